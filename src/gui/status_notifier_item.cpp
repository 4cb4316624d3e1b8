#include "gui/status_notifier_item.h"

#include "core/platform/system/glib_ptr.h"
#include "gui/dbus_property_answers.h"
#include "gui/double_click.h"
#include "gui/double_click_time.h"
#include "gui/foreign_menu_window.h"
#include "gui/host_menu_hold.h"
#include "gui/program_icon.h"
#include "gui/status_notifier_format.h"
#include "gui/tray_request_gate.h"

#include <cstdlib>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/taskbar.h>

namespace
{
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";
// The bus daemon that does not answer within this must not hold up the window's start.
constexpr int kCallTimeoutMillis = 1000;
// How long the tray waits for the watcher's answers before it shows its icon elsewhere (or
// none), and the pause before a refused registration is tried again.
constexpr guint kSettleMillis = 1000;
constexpr int kRegisterTries = 3;
// How often a watcher may drop the running item before it stops registering again.
constexpr int kRegisterAgainTimes = 3;
// How often the screen is looked at while a host's menu of the item is open.
constexpr guint kMenuLookMillis = 500;

// The item's interface, as hosts call it.
constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Whether the session bus can be reached without starting one. GIO would otherwise launch a
// bus daemon of its own through X11 (dbus-launch), which outlives the program.
bool SessionBusKnown()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (!runtimeDir || !*runtimeDir)
        return false;
    struct stat info;
    const std::string socket = std::string(runtimeDir) + "/bus";
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid();
}

// The sizes of the logo the item offers. Hosts draw tray icons at 16 to 48 pixels (64 on a
// screen of double density) and scale from the next larger picture. The program's 128 and 256
// pixel pictures are left out: some hosts (XFCE's) read every property again with each new
// tooltip, once a second while the change timer runs, and with them that would be 341 KiB of
// pixels a second instead of 21.
constexpr int kOfferedLogoSizes[] = {16, 32, 64};

// The logo in the offered sizes, largest last, as IconPixmap holds it.
GVariant* LogoPixmaps()
{
    GVariantBuilder pictures;
    g_variant_builder_init(&pictures, G_VARIANT_TYPE("a(iiay)"));
    for (int size : kOfferedLogoSizes)
    {
        const ItemPixmap pixmap = ToItemPixmap(ProgramBitmap(size).ConvertToImage());
        if (pixmap.argb.empty())
            continue;
        GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap.argb.data(),
                                                    pixmap.argb.size(), 1);
        g_variant_builder_add(&pictures, "(ii@ay)", pixmap.width, pixmap.height, bytes);
    }
    return g_variant_ref_sink(g_variant_builder_end(&pictures));
}

GVariant* NoPixmaps()
{
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

// The installed program puts its logo into the icon theme; a host then draws it from there at
// the size it needs. Run from the build tree, the pictures alone must do.
const char* LogoIconName()
{
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    return theme && gtk_icon_theme_has_icon(theme, "zelk") ? "zelk" : "";
}
} // namespace

class StatusNotifierItem::Connection
{
  public:
    Connection(wxTaskBarIcon& tray, int activateCommand, std::function<wxMenu*()> buildMenu,
               std::function<void()> stateChanged, GDBusConnection* bus)
        : m_tray(tray), m_activateCommand(activateCommand), m_buildMenu(std::move(buildMenu)),
          m_stateChanged(std::move(stateChanged)), m_bus(bus), m_pixmaps(LogoPixmaps()),
          m_iconName(LogoIconName()), m_answers(bus, kItemPath, kItemInterface)
    {
    }

    ~Connection()
    {
        g_cancellable_cancel(m_watcherCalls.get());
        for (guint source : {m_settleTimer, m_retry, m_menuTimer})
        {
            if (source)
                g_source_remove(source);
        }
        if (m_watch)
            g_bus_unwatch_name(m_watch);
        for (guint subscription : m_subscriptions)
            g_dbus_connection_signal_unsubscribe(m_bus.get(), subscription);
        for (const auto& [item, line] : m_lines)
            g_signal_handlers_disconnect_by_data(item, this);
        if (m_root)
            g_signal_handlers_disconnect_by_data(m_root.get(), this);
        m_menuServer.reset();
        if (m_objectId)
            g_dbus_connection_unregister_object(m_bus.get(), m_objectId);
        if (!m_busName.empty())
            ReleaseBusName();
    }

    // Exports the item and its menu, then follows the watcher as it comes and goes. False
    // where the bus refuses.
    bool Start()
    {
        if (!ExportItem())
            return false;
        PublishProperties();
        ExportMenu();
        FollowWatcher();
        return true;
    }

    bool IsShown() const { return m_shown; }
    bool IsSettled() const { return m_settled; }
    bool KdeWatcherWithoutHost() const { return m_watcherInKded && !m_hostRegistered; }

    void SetTooltip(const wxString& text)
    {
        m_tooltipText = text;
        ShowTooltip();
    }

  private:
    // ---------------------------------------------------------------- the item on the bus

    // Hosts fetch the tooltip again at NewToolTip, and show it again where the pointer was
    // last, over an open menu of the item as well (XFCE's panel): while the item's menu is
    // open, a new text waits for the menu to close. Only a watcher's hosts listen; without
    // one, the signal would only wake the bus.
    void ShowTooltip()
    {
        ItemTooltip tooltip = ToItemTooltip(m_tooltipText, m_tooltipHost);
        if (tooltip == m_tooltip && !m_tooltipWaiting)
            return;
        m_tooltip = std::move(tooltip);
        PublishProperties();
        m_tooltipWaiting = m_menuOpen || !m_registered;
        if (!m_tooltipWaiting)
            EmitSignal("NewToolTip");
    }

    bool ExportItem()
    {
        GErrorGuard err;
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemXml, &err.error);
        if (!node)
        {
            wxLogDebug("StatusNotifierItem: interface description: %s", err.Message());
            return false;
        }
        static const GDBusInterfaceVTable vtable = {
            &Connection::OnMethodCall, &Connection::OnGetProperty, nullptr, {}};
        GDBusInterfaceInfo* interface = g_dbus_node_info_lookup_interface(node, kItemInterface);
        for (GDBusPropertyInfo** property = interface->properties; *property; ++property)
            m_propertyNames.emplace_back((*property)->name);
        m_objectId = g_dbus_connection_register_object(m_bus.get(), kItemPath, interface, &vtable,
                                                       this, nullptr, &err.error);
        g_dbus_node_info_unref(node);
        if (!m_objectId)
        {
            wxLogDebug("StatusNotifierItem: export %s: %s", kItemPath, err.Message());
            return false;
        }
        // The name the protocol asks for: the process and a number unique within it.
        static int itemsMade = 0;
        const std::string name = std::string("org.kde.StatusNotifierItem-") +
                                 std::to_string(getpid()) + "-" + std::to_string(++itemsMade);
        GVariantPtr reply(g_dbus_connection_call_sync(
            m_bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", name.c_str(), 4u /* do not queue */),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMillis, nullptr,
            &err.error));
        guint32 result = 0;
        if (reply)
            g_variant_get(reply.get(), "(u)", &result);
        if (result != 1 /* primary owner */)
        {
            wxLogDebug("StatusNotifierItem: request the name %s: %s", name, err.Message());
            return false;
        }
        m_busName = name;
        return true;
    }

    void ReleaseBusName()
    {
        GVariantPtr reply(g_dbus_connection_call_sync(
            m_bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "ReleaseName", g_variant_new("(s)", m_busName.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
            kCallTimeoutMillis, nullptr, nullptr));
    }

    void EmitSignal(const char* name)
    {
        g_dbus_connection_emit_signal(m_bus.get(), nullptr, kItemPath, kItemInterface, name,
                                      nullptr, nullptr);
    }

    GVariant* Property(const char* name) const
    {
        const std::string_view property(name);
        if (property == "Category")
            return g_variant_new_string("ApplicationStatus");
        if (property == "Id")
            return g_variant_new_string("zelk");
        if (property == "Title")
            return g_variant_new_string("Zelk");
        if (property == "Status")
            return g_variant_new_string("Active");
        if (property == "WindowId")
            return g_variant_new_int32(0);
        if (property == "IconName")
            return g_variant_new_string(m_iconName);
        if (property == "IconPixmap")
            return g_variant_ref(m_pixmaps.get());
        if (property == "OverlayIconPixmap" || property == "AttentionIconPixmap")
            return NoPixmaps();
        if (property == "ToolTip")
            return g_variant_new("(s@a(iiay)ss)", "", NoPixmaps(), m_tooltip.title.c_str(),
                                 m_tooltip.description.c_str());
        if (property == "ItemIsMenu")
            return g_variant_new_boolean(FALSE); // a left click activates, the menu is separate
        if (property == "Menu")
            return g_variant_new_object_path(kMenuPath);
        // IconThemePath, OverlayIconName, AttentionIconName, AttentionMovieName
        return g_variant_new_string("");
    }

    // What hosts read: all properties at once, again after each signal of a change. The
    // answers come from GDBus's own thread, without waking the toolkit's.
    void PublishProperties()
    {
        GVariantBuilder all;
        g_variant_builder_init(&all, G_VARIANT_TYPE("a{sv}"));
        for (const std::string& name : m_propertyNames)
            g_variant_builder_add(&all, "{sv}", name.c_str(), Property(name.c_str()));
        m_answers.Publish(g_variant_builder_end(&all));
    }

    static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* name, GError**, gpointer self)
    {
        return static_cast<Connection*>(self)->Property(name);
    }

    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                             gpointer self)
    {
        // Answered first: the events run from the toolkit's queue, and the menu one opens
        // would otherwise keep the host waiting for as long as it stays open.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        static_cast<Connection*>(self)->Dispatch(method);
    }

    void Dispatch(std::string_view method)
    {
        if (method == "Activate")
        {
            // A click on the icon closes its menu, also with a host that did not say so.
            MenuClosed();
            // The hosts call it for each click: a double click shows or hides the window once.
            if (m_activations.StartsGesture(ActivationGesture::Clock::now(), DoubleClickTime()))
                PostCommand(TrayRequestGate::Kind::Activate, m_activateCommand);
        }
        else if (method == "ContextMenu")
        {
            MenuClosed(); // the host's own menu, if it had one open, is gone
            PostMenu();
        }
        // SecondaryActivate (a middle click) and Scroll: the icon has nothing for them.
    }

    // Each request runs from the toolkit's queue, as the tray's own events do, once the gate
    // lets it through; the gate hears when it is done. The gate lives on in the queued call
    // should the tray go while the request runs (its Exit line).
    void PostCommand(TrayRequestGate::Kind kind, int command)
    {
        if (!m_gate->Admit(kind, TrayRequestGate::Clock::now()))
            return;
        m_tray.CallAfter(
            [tray = &m_tray, gate = m_gate, kind, command]
            {
                wxCommandEvent event(wxEVT_MENU, command);
                tray->ProcessEvent(event);
                gate->Finish(kind);
            });
    }

    // The tray's menu: the toolkit's handler of a click opens it and returns once it closes.
    void PostMenu()
    {
        if (!m_gate->Admit(TrayRequestGate::Kind::Menu, TrayRequestGate::Clock::now()))
            return;
        m_tray.CallAfter(
            [tray = &m_tray, gate = m_gate]
            {
                wxTaskBarIconEvent event(wxEVT_TASKBAR_CLICK, tray);
                tray->ProcessEvent(event);
                gate->Finish(TrayRequestGate::Kind::Menu);
            });
    }

    // ----------------------------------------------------------------------- the menu

    void ExportMenu()
    {
        m_menuServer.reset(dbusmenu_server_new(kMenuPath));
        m_root.reset(dbusmenu_menuitem_new());
        g_signal_connect(m_root.get(), DBUSMENU_MENUITEM_SIGNAL_ABOUT_TO_SHOW,
                         G_CALLBACK(&Connection::OnMenuAboutToShow), this);
        g_signal_connect(m_root.get(), DBUSMENU_MENUITEM_SIGNAL_EVENT "::opened",
                         G_CALLBACK(&Connection::OnMenuOpened), this);
        g_signal_connect(m_root.get(), DBUSMENU_MENUITEM_SIGNAL_EVENT "::closed",
                         G_CALLBACK(&Connection::OnMenuClosed), this);
        RebuildMenu();
        dbusmenu_server_set_root(m_menuServer.get(), m_root.get());
    }

    // The tray builds its menu afresh each time it opens, and so does the exported one. A
    // host that already holds the lines keeps them where nothing changed, so that a click
    // never names a line that was just replaced.
    void RebuildMenu()
    {
        std::unique_ptr<wxMenu> menu(m_buildMenu());
        if (!menu)
            return;
        std::vector<ItemMenuLine> lines = ToItemMenuLines(*menu);
        bool same = lines.size() == m_lines.size();
        for (std::size_t i = 0; same && i < lines.size(); ++i)
            same = lines[i] == m_lines[i].second;
        if (same)
            return;

        for (const auto& [item, line] : m_lines)
        {
            g_signal_handlers_disconnect_by_data(item, this);
            dbusmenu_menuitem_child_delete(m_root.get(), item);
        }
        m_lines.clear();
        for (const ItemMenuLine& line : lines)
        {
            DbusmenuMenuitem* item = dbusmenu_menuitem_new();
            if (line.separator)
                dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE,
                                               DBUSMENU_CLIENT_TYPES_SEPARATOR);
            else
                dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL,
                                               line.label.c_str());
            g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                             G_CALLBACK(&Connection::OnMenuLineChosen), this);
            dbusmenu_menuitem_child_append(m_root.get(), item);
            g_object_unref(item); // the root holds it
            m_lines.emplace_back(item, line);
        }
    }

    static gboolean OnMenuAboutToShow(DbusmenuMenuitem*, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        connection.MenuOpened();
        connection.RebuildMenu();
        return FALSE;
    }

    static gboolean OnMenuOpened(DbusmenuMenuitem*, const gchar*, GVariant*, guint, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        connection.MenuOpened();
        connection.RebuildMenu();
        return FALSE; // the library's own handling goes on
    }

    static gboolean OnMenuClosed(DbusmenuMenuitem*, const gchar*, GVariant*, guint, gpointer self)
    {
        static_cast<Connection*>(self)->MenuClosed();
        return FALSE;
    }

    // Some hosts report that the menu closed (the "closed" event); XFCE's only that it is
    // about to open. A line chosen or the next click on the icon closes it too, and so does
    // its window leaving the screen (a menu left with Escape).
    void MenuOpened()
    {
        m_menuOpen = true;
        m_menuHold.Open(HostMenuHold::Clock::now());
        if (!m_menuTimer)
            m_menuTimer = g_timeout_add(kMenuLookMillis, &Connection::OnMenuLook, this);
    }

    static gboolean OnMenuLook(gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        if (connection.m_menuHold.StillOpen(ForeignMenuWindowOnScreen(),
                                            HostMenuHold::Clock::now()))
            return G_SOURCE_CONTINUE;
        connection.m_menuTimer = 0;
        connection.MenuClosed();
        return G_SOURCE_REMOVE;
    }

    void MenuClosed()
    {
        if (m_menuTimer)
            g_source_remove(m_menuTimer);
        m_menuTimer = 0;
        m_menuOpen = false;
        if (m_tooltipWaiting)
            ShowTooltip();
    }

    static void OnMenuLineChosen(DbusmenuMenuitem* item, guint, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        connection.MenuClosed();
        for (const auto& [exported, line] : connection.m_lines)
        {
            if (exported == item && !line.separator)
                connection.PostCommand(TrayRequestGate::Kind::MenuLine, line.command);
        }
    }

    // -------------------------------------------------------------------- the watcher
    //
    // Nothing here waits for the watcher: a watcher that hangs (a stopped panel) must not hold
    // up the program, and one that answers late still registers the item. So the calls carry
    // no time-out, their answers arrive whenever they come, and until they do the item's state
    // is unsettled. After kSettleMillis the tray stops waiting for them (an XEmbed icon in the
    // meantime); an answer that comes later still counts, and the icon moves to the item.

    void FollowWatcher()
    {
        BeginAsking();
        m_watch = g_bus_watch_name_on_connection(
            m_bus.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
            &Connection::OnWatcherAppeared, &Connection::OnWatcherVanished, this, nullptr);
        for (const char* signal :
             {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
            m_subscriptions.push_back(g_dbus_connection_signal_subscribe(
                m_bus.get(), kWatcherName, kWatcherInterface, signal, kWatcherPath, nullptr,
                G_DBUS_SIGNAL_FLAGS_NONE, &Connection::OnHostSignal, this, nullptr));
        m_subscriptions.push_back(g_dbus_connection_signal_subscribe(
            m_bus.get(), kWatcherName, kWatcherInterface, "StatusNotifierItemUnregistered",
            kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Connection::OnItemUnregistered, this,
            nullptr));
    }

    // A question to the watcher is out: unsettled until its answer, or until kSettleMillis.
    void BeginAsking()
    {
        m_asking = true;
        m_waitedLongEnough = false;
        if (m_settleTimer)
            g_source_remove(m_settleTimer);
        m_settleTimer = g_timeout_add(kSettleMillis, &Connection::OnWaitedLongEnough, this);
    }

    void EndAsking()
    {
        m_asking = false;
        if (m_settleTimer)
            g_source_remove(m_settleTimer);
        m_settleTimer = 0;
    }

    static gboolean OnWaitedLongEnough(gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        connection.m_settleTimer = 0;
        connection.m_waitedLongEnough = true;
        connection.Update();
        return G_SOURCE_REMOVE;
    }

    // Answers to the calls made for one watcher; a watcher that goes or is replaced cancels
    // them, so that a late answer of the old one cannot count for the new one.
    void ForgetWatcher()
    {
        g_cancellable_cancel(m_watcherCalls.get());
        m_watcherCalls.reset(g_cancellable_new());
        if (m_retry)
            g_source_remove(m_retry);
        m_retry = 0;
        m_watcherOwner.clear();
        m_watcherInKded = false;
        m_registerByPath = false;
        m_registered = false;
        m_hostRegistered = false;
        m_registerTries = 0;
        m_registeredAgain = 0;
    }

    static void OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        connection.ForgetWatcher();
        connection.m_watcherOwner = owner;
        const std::string process = connection.ProcessNameOf(owner);
        connection.m_watcherInKded = process.rfind("kded", 0) == 0;
        connection.m_registerByPath = process == "gnome-shell";
        if (connection.m_watcherInKded)
            connection.FollowHostNames();
        // LXQt's panel, its own watcher, shows the tooltip's title alone.
        connection.m_tooltipHost =
            process == "lxqt-panel" ? TooltipHost::TitleOnly : TooltipHost::TitleAndDescription;
        connection.m_tooltip = ToItemTooltip(connection.m_tooltipText, connection.m_tooltipHost);
        connection.PublishProperties();
        connection.BeginAsking();
        connection.Register();
        connection.Update();
    }

    // The name of the process that owns a bus name ("" where unknown).
    std::string ProcessNameOf(const char* busName)
    {
        GVariantPtr reply(g_dbus_connection_call_sync(
            m_bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "GetConnectionUnixProcessID", g_variant_new("(s)", busName), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMillis, nullptr, nullptr));
        if (!reply)
            return {};
        guint32 pid = 0;
        g_variant_get(reply.get(), "(u)", &pid);
        const std::string path = "/proc/" + std::to_string(pid) + "/comm";
        gchar* comm = nullptr;
        if (!g_file_get_contents(path.c_str(), &comm, nullptr, nullptr))
            return {};
        std::string name = g_strchomp(comm);
        g_free(comm);
        return name;
    }

    // The name a StatusNotifierHost owns on the bus while it runs.
    static bool IsHostName(const char* name)
    {
        return g_str_has_prefix(name, "org.kde.StatusNotifierHost-") ||
               g_str_has_prefix(name, "org.freedesktop.StatusNotifierHost-");
    }

    // KDE's watcher lives in kded and says a host is registered also while no host runs
    // (plasmashell down). The hosts it serves own a name of their own on the bus, which they
    // give up when they end.
    bool HostNameOnBus()
    {
        GVariantPtr reply(g_dbus_connection_call_sync(
            m_bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "ListNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
            kCallTimeoutMillis, nullptr, nullptr));
        if (!reply)
            return false;
        GVariantIter* names = nullptr;
        g_variant_get(reply.get(), "(as)", &names);
        bool found = false;
        const gchar* name = nullptr;
        while (!found && g_variant_iter_loop(names, "&s", &name))
            found = IsHostName(name);
        g_variant_iter_free(names);
        return found;
    }

    // Hosts that come and go, where the watcher does not tell.
    void FollowHostNames()
    {
        if (m_hostNameSubscription)
            return;
        m_hostNameSubscription = g_dbus_connection_signal_subscribe(
            m_bus.get(), "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
            "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Connection::OnNameOwner,
            this, nullptr);
        m_subscriptions.push_back(m_hostNameSubscription);
    }

    static void OnNameOwner(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar*, GVariant* parameters, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        const gchar* name = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &name, nullptr, nullptr);
        if (connection.m_registered && IsHostName(name))
            connection.AskHostRegistered();
    }

    bool HostShows(bool watcherSaysRegistered)
    {
        if (!watcherSaysRegistered)
            return false;
        return !m_watcherInKded || HostNameOnBus();
    }

    static void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        connection.ForgetWatcher();
        connection.MenuClosed();
        connection.EndAsking();
        connection.Update();
    }

    // The item names itself by its bus name, as the protocol has it, or by its object path,
    // which watchers take as the sender's (libappindicator's form, which every watcher
    // knows). GNOME's AppIndicator extension (46, Debian 12) gets the path: for an item named
    // by a bus name it also watches that name, and where the bus daemon's answer on the name
    // comes in after the item's answer on its properties (seen under load), it forgets the
    // item's id and menu and fails to read them again: the icon or its menu is lost.
    void Register()
    {
        ++m_registerTries;
        const char* name = m_registerByPath ? kItemPath : m_busName.c_str();
        g_dbus_connection_call(m_bus.get(), m_watcherOwner.c_str(), kWatcherPath, kWatcherInterface,
                               "RegisterStatusNotifierItem", g_variant_new("(s)", name), nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, G_MAXINT, m_watcherCalls.get(),
                               &Connection::OnRegistered, this);
    }

    static void OnRegistered(GObject* bus, GAsyncResult* result, gpointer self)
    {
        GErrorGuard err;
        GVariantPtr reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &err.error));
        if (g_error_matches(err.error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            return; // the item or that watcher is gone
        Connection& connection = *static_cast<Connection*>(self);
        if (!reply)
        {
            wxLogDebug("StatusNotifierItem: register with the watcher: %s", err.Message());
            // A watcher still starting up may refuse at first: asked again a little later.
            if (connection.m_registerTries < kRegisterTries)
                connection.m_retry = g_timeout_add(kSettleMillis, &Connection::OnRetry, self);
            else
                connection.EndAsking();
            connection.Update();
            return;
        }
        connection.m_registered = true;
        connection.AskHostRegistered();
        // The hosts read every property of an item the watcher announces to them.
        connection.m_tooltipWaiting = false;
    }

    static gboolean OnRetry(gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        connection.m_retry = 0;
        if (!connection.m_watcherOwner.empty() && !connection.m_registered)
            connection.Register();
        return G_SOURCE_REMOVE;
    }

    // Watchers announce an item as gone when its program ends; GNOME's AppIndicator extension
    // also when it failed to read the item's properties (Register tells of its race), and then
    // shows nothing. So an item that is still here registers again, a few times for one
    // watcher, so that a host that always drops it cannot keep it registering. A registration
    // the watcher refuses is tried again in OnRegistered.
    static void OnItemUnregistered(GDBusConnection* bus, const gchar*, const gchar*, const gchar*,
                                   const gchar*, GVariant* parameters, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        if (!connection.m_registered || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)")))
            return;
        const gchar* item = nullptr;
        g_variant_get(parameters, "(&s)", &item);
        const gchar* unique = g_dbus_connection_get_unique_name(bus);
        if (!WatcherNamesItem(item, connection.m_busName, unique ? unique : ""))
            return;
        wxLogDebug("StatusNotifierItem: the watcher dropped the item");
        connection.m_registered = false;
        if (connection.m_registeredAgain < kRegisterAgainTimes)
        {
            ++connection.m_registeredAgain;
            connection.m_registerTries = 0;
            // Unsettled until the answer: no other icon shows for the moment in between.
            connection.BeginAsking();
            connection.Register();
        }
        connection.Update();
    }

    static void OnHostSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* signal, GVariant*, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        if (std::string_view(signal) == "StatusNotifierHostRegistered")
        {
            connection.m_hostRegistered = connection.HostShows(true);
            connection.Update();
        }
        else if (connection.m_registered)
        {
            connection.AskHostRegistered(); // other hosts may remain
        }
    }

    void AskHostRegistered()
    {
        if (m_watcherOwner.empty())
            return;
        BeginAsking();
        g_dbus_connection_call(
            m_bus.get(), m_watcherOwner.c_str(), kWatcherPath, "org.freedesktop.DBus.Properties",
            "Get", g_variant_new("(ss)", kWatcherInterface, "IsStatusNotifierHostRegistered"),
            G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, G_MAXINT, m_watcherCalls.get(),
            &Connection::OnHostAnswer, this);
    }

    static void OnHostAnswer(GObject* bus, GAsyncResult* result, gpointer self)
    {
        GErrorGuard err;
        GVariantPtr reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &err.error));
        if (g_error_matches(err.error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            return;
        Connection& connection = *static_cast<Connection*>(self);
        connection.m_hostRegistered = connection.HostShows(HostRegisteredIn(reply.get()));
        connection.EndAsking();
        connection.Update();
    }

    static bool HostRegisteredIn(GVariant* reply)
    {
        if (!reply)
            return false;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        const bool registered =
            g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
        g_variant_unref(value);
        return registered;
    }

    bool ComputeShown() const
    {
        return !m_watcherOwner.empty() && m_registered && m_hostRegistered;
    }

    bool ComputeSettled() const { return !m_asking || m_waitedLongEnough; }

    void Update()
    {
        const bool shown = ComputeShown();
        const bool settled = ComputeSettled();
        if (shown == m_shown && settled == m_settled)
            return;
        m_shown = shown;
        m_settled = settled;
        m_stateChanged();
    }

    wxTaskBarIcon& m_tray;
    int m_activateCommand;
    std::function<wxMenu*()> m_buildMenu;
    std::function<void()> m_stateChanged;
    std::shared_ptr<TrayRequestGate> m_gate = std::make_shared<TrayRequestGate>();
    ActivationGesture m_activations;
    GObjectPtr<GDBusConnection> m_bus;
    GVariantPtr m_pixmaps;
    const char* m_iconName;
    DbusPropertyAnswers m_answers;
    std::vector<std::string> m_propertyNames;

    std::string m_busName;
    guint m_objectId = 0;
    GObjectPtr<DbusmenuServer> m_menuServer;
    GObjectPtr<DbusmenuMenuitem> m_root;
    std::vector<std::pair<DbusmenuMenuitem*, ItemMenuLine>> m_lines; // held by m_root
    wxString m_tooltipText = wxT("Zelk");
    TooltipHost m_tooltipHost = TooltipHost::TitleAndDescription;
    ItemTooltip m_tooltip{"Zelk", ""};
    bool m_tooltipWaiting = false; // a new tooltip not yet signalled
    bool m_menuOpen = false;       // the exported menu, as the host reported it
    HostMenuHold m_menuHold;
    guint m_menuTimer = 0; // looks at the screen while the menu is open

    guint m_watch = 0;
    std::vector<guint> m_subscriptions;
    std::string m_watcherOwner; // unique name of the watcher registered with; empty: none
    GObjectPtr<GCancellable> m_watcherCalls{g_cancellable_new()};
    int m_registerTries = 0;
    int m_registeredAgain = 0; // after the watcher dropped the item
    guint m_retry = 0;
    bool m_watcherInKded = false;
    bool m_registerByPath = false; // see Register
    guint m_hostNameSubscription = 0;
    bool m_registered = false;
    bool m_hostRegistered = false;
    bool m_asking = false;           // a question to the watcher awaits its answer
    bool m_waitedLongEnough = false; // for that answer
    guint m_settleTimer = 0;
    bool m_shown = false;
    bool m_settled = false;
};

StatusNotifierItem::StatusNotifierItem(wxTaskBarIcon& tray, int activateCommand,
                                       std::function<wxMenu*()> buildMenu,
                                       std::function<void()> stateChanged)
{
    if (!SessionBusKnown())
        return;
    GErrorGuard err;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err.error);
    if (!bus)
    {
        wxLogDebug("StatusNotifierItem: session bus: %s", err.Message());
        return;
    }
    // A session bus that goes away takes the icon with it, not the program (GIO's shared
    // connection would otherwise end the process).
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    auto connection = std::make_unique<Connection>(tray, activateCommand, std::move(buildMenu),
                                                   std::move(stateChanged), bus);
    if (connection->Start())
        m_connection = std::move(connection);
}

StatusNotifierItem::~StatusNotifierItem() = default;

bool StatusNotifierItem::IsShown() const
{
    return m_connection && m_connection->IsShown();
}

bool StatusNotifierItem::KdeWatcherWithoutHost() const
{
    return m_connection && m_connection->KdeWatcherWithoutHost();
}

bool StatusNotifierItem::IsSettled() const
{
    return !m_connection || m_connection->IsSettled();
}

void StatusNotifierItem::SetTooltip(const wxString& text)
{
    if (m_connection)
        m_connection->SetTooltip(text);
}
