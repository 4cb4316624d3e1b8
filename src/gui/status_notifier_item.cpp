#include "gui/status_notifier_item.h"

#include "core/platform/system/glib_ptr.h"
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
// A watcher or the bus that does not answer within this must not hold up the window's start.
constexpr int kCallTimeoutMillis = 1000;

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
               std::function<void()> shownChanged, GDBusConnection* bus)
        : m_tray(tray), m_activateCommand(activateCommand), m_buildMenu(std::move(buildMenu)),
          m_shownChanged(std::move(shownChanged)), m_bus(bus), m_cancel(g_cancellable_new()),
          m_pixmaps(LogoPixmaps()), m_iconName(LogoIconName())
    {
    }

    ~Connection()
    {
        g_cancellable_cancel(m_cancel.get());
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

    // Exports the item and its menu, and registers with the watcher that is there now; the
    // calls wait for their answers, so that a hidden start already knows whether the item is
    // shown. Then follows the watcher as it comes and goes. False where the bus refuses.
    bool Start()
    {
        if (!ExportItem())
            return false;
        ExportMenu();
        const std::string owner = WatcherOwnerNow();
        if (!owner.empty())
        {
            m_watcherOwner = owner;
            m_registered = RegisterNow();
            m_hostRegistered = m_registered && HostRegisteredNow();
        }
        FollowWatcher();
        m_shown = ComputeShown();
        return true;
    }

    bool IsShown() const { return m_shown; }

    void SetTooltip(const wxString& text)
    {
        ItemTooltip tooltip = ToItemTooltip(text);
        if (tooltip.title == m_tooltip.title && tooltip.description == m_tooltip.description)
            return;
        m_tooltip = std::move(tooltip);
        // Only a watcher's hosts listen; without one, the signal would only wake the bus.
        if (m_registered)
            EmitSignal("NewToolTip");
    }

  private:
    // ---------------------------------------------------------------- the item on the bus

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
        m_objectId = g_dbus_connection_register_object(
            m_bus.get(), kItemPath, g_dbus_node_info_lookup_interface(node, kItemInterface),
            &vtable, this, nullptr, &err.error);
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
            PostCommand(TrayRequestGate::Kind::Activate, m_activateCommand);
        else if (method == "ContextMenu")
            PostMenu();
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
        static_cast<Connection*>(self)->RebuildMenu();
        return FALSE;
    }

    static gboolean OnMenuOpened(DbusmenuMenuitem*, const gchar*, GVariant*, guint, gpointer self)
    {
        static_cast<Connection*>(self)->RebuildMenu();
        return FALSE; // the library's own handling goes on
    }

    static void OnMenuLineChosen(DbusmenuMenuitem* item, guint, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        for (const auto& [exported, line] : connection.m_lines)
        {
            if (exported == item && !line.separator)
                connection.PostCommand(TrayRequestGate::Kind::MenuLine, line.command);
        }
    }

    // -------------------------------------------------------------------- the watcher

    std::string WatcherOwnerNow()
    {
        GVariantPtr reply(g_dbus_connection_call_sync(
            m_bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "GetNameOwner", g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(s)"),
            G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMillis, nullptr, nullptr));
        if (!reply)
            return {};
        const gchar* owner = nullptr;
        g_variant_get(reply.get(), "(&s)", &owner);
        return owner;
    }

    GVariant* RegisterArguments() const { return g_variant_new("(s)", m_busName.c_str()); }

    bool RegisterNow()
    {
        GErrorGuard err;
        GVariantPtr reply(g_dbus_connection_call_sync(
            m_bus.get(), m_watcherOwner.c_str(), kWatcherPath, kWatcherInterface,
            "RegisterStatusNotifierItem", RegisterArguments(), nullptr,
            G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMillis, nullptr, &err.error));
        if (!reply)
            wxLogDebug("StatusNotifierItem: register with the watcher: %s", err.Message());
        return reply != nullptr;
    }

    GVariant* HostPropertyArguments() const
    {
        return g_variant_new("(ss)", kWatcherInterface, "IsStatusNotifierHostRegistered");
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

    bool HostRegisteredNow()
    {
        GVariantPtr reply(g_dbus_connection_call_sync(
            m_bus.get(), m_watcherOwner.c_str(), kWatcherPath, "org.freedesktop.DBus.Properties",
            "Get", HostPropertyArguments(), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
            kCallTimeoutMillis, nullptr, nullptr));
        return HostRegisteredIn(reply.get());
    }

    void FollowWatcher()
    {
        m_watch = g_bus_watch_name_on_connection(
            m_bus.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
            &Connection::OnWatcherAppeared, &Connection::OnWatcherVanished, this, nullptr);
        for (const char* signal :
             {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
            m_subscriptions.push_back(g_dbus_connection_signal_subscribe(
                m_bus.get(), kWatcherName, kWatcherInterface, signal, kWatcherPath, nullptr,
                G_DBUS_SIGNAL_FLAGS_NONE, &Connection::OnHostSignal, this, nullptr));
    }

    static void OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        if (connection.m_watcherOwner == owner)
            return; // the one registered with at the start
        connection.m_watcherOwner = owner;
        connection.m_registered = false;
        connection.m_hostRegistered = false;
        connection.Update();
        g_dbus_connection_call(connection.m_bus.get(), owner, kWatcherPath, kWatcherInterface,
                               "RegisterStatusNotifierItem", connection.RegisterArguments(),
                               nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMillis,
                               connection.m_cancel.get(), &Connection::OnRegistered, self);
    }

    static void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        connection.m_watcherOwner.clear();
        connection.m_registered = false;
        connection.m_hostRegistered = false;
        connection.Update();
    }

    static void OnRegistered(GObject* bus, GAsyncResult* result, gpointer self)
    {
        GErrorGuard err;
        GVariantPtr reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &err.error));
        if (g_error_matches(err.error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            return; // the item is gone
        Connection& connection = *static_cast<Connection*>(self);
        if (!reply)
        {
            wxLogDebug("StatusNotifierItem: register with the watcher: %s", err.Message());
            return;
        }
        connection.m_registered = true;
        connection.AskHostRegistered();
    }

    static void OnHostSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* signal, GVariant*, gpointer self)
    {
        Connection& connection = *static_cast<Connection*>(self);
        if (std::string_view(signal) == "StatusNotifierHostRegistered")
        {
            connection.m_hostRegistered = true;
            connection.Update();
        }
        else
        {
            connection.AskHostRegistered(); // other hosts may remain
        }
    }

    void AskHostRegistered()
    {
        if (m_watcherOwner.empty())
            return;
        g_dbus_connection_call(m_bus.get(), m_watcherOwner.c_str(), kWatcherPath,
                               "org.freedesktop.DBus.Properties", "Get", HostPropertyArguments(),
                               G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                               kCallTimeoutMillis, m_cancel.get(), &Connection::OnHostAnswer, this);
    }

    static void OnHostAnswer(GObject* bus, GAsyncResult* result, gpointer self)
    {
        GErrorGuard err;
        GVariantPtr reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &err.error));
        if (g_error_matches(err.error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            return;
        Connection& connection = *static_cast<Connection*>(self);
        connection.m_hostRegistered = HostRegisteredIn(reply.get());
        connection.Update();
    }

    bool ComputeShown() const
    {
        return !m_watcherOwner.empty() && m_registered && m_hostRegistered;
    }

    void Update()
    {
        const bool shown = ComputeShown();
        if (shown == m_shown)
            return;
        m_shown = shown;
        m_shownChanged();
    }

    wxTaskBarIcon& m_tray;
    int m_activateCommand;
    std::function<wxMenu*()> m_buildMenu;
    std::function<void()> m_shownChanged;
    std::shared_ptr<TrayRequestGate> m_gate = std::make_shared<TrayRequestGate>();
    GObjectPtr<GDBusConnection> m_bus;
    GObjectPtr<GCancellable> m_cancel;
    GVariantPtr m_pixmaps;
    const char* m_iconName;

    std::string m_busName;
    guint m_objectId = 0;
    GObjectPtr<DbusmenuServer> m_menuServer;
    GObjectPtr<DbusmenuMenuitem> m_root;
    std::vector<std::pair<DbusmenuMenuitem*, ItemMenuLine>> m_lines; // held by m_root
    ItemTooltip m_tooltip{"Zelk", ""};

    guint m_watch = 0;
    std::vector<guint> m_subscriptions;
    std::string m_watcherOwner; // unique name of the watcher registered with; empty: none
    bool m_registered = false;
    bool m_hostRegistered = false;
    bool m_shown = false;
};

StatusNotifierItem::StatusNotifierItem(wxTaskBarIcon& tray, int activateCommand,
                                       std::function<wxMenu*()> buildMenu,
                                       std::function<void()> shownChanged)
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
                                                   std::move(shownChanged), bus);
    if (connection->Start())
        m_connection = std::move(connection);
}

StatusNotifierItem::~StatusNotifierItem() = default;

bool StatusNotifierItem::IsShown() const
{
    return m_connection && m_connection->IsShown();
}

void StatusNotifierItem::SetTooltip(const wxString& text)
{
    if (m_connection)
        m_connection->SetTooltip(text);
}
