// The least a StatusNotifierItem with a countdown in its tooltip can cost: an item with a 1x1
// picture and nothing else that announces a new tooltip once a second, as the program's does
// while its change timer runs. What the session bus and the host spend on it is the floor of
// any item that keeps its tooltip's countdown current. bench/tray_idle.sh runs it in place of
// the program (it takes the program's arguments and ignores them); it ends on SIGTERM or SIGINT.
#include <gio/gio.h>
#include <glib-unix.h>
#include <stdio.h>
#include <unistd.h>

// The contract the object is registered under: main parses it and hands its single interface to
// GDBus, which looks up property reads and method calls here before it runs get_property or
// method_call. A property added here also needs a branch in get_property that returns exactly the
// declared type.
static const char kXml[] =
    "<node><interface name='org.kde.StatusNotifierItem'>"
    "<property name='Category' type='s' access='read'/>"
    "<property name='Id' type='s' access='read'/>"
    "<property name='Title' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='IconName' type='s' access='read'/>"
    "<property name='IconPixmap' type='a(iiay)' access='read'/>"
    "<property name='ToolTip' type='(sa(iiay)ss)' access='read'/>"
    "<property name='ItemIsMenu' type='b' access='read'/>"
    "<method name='Activate'><arg type='i' direction='in'/><arg type='i' direction='in'/></method>"
    "<signal name='NewToolTip'/>"
    "</interface></node>";

// State shared by main and the callbacks. It needs no lock because the callbacks all run on the
// thread that iterates the main loop.
static GDBusConnection* bus;
static char name[64];
static int seconds_left = 3600;
// Written by main and tick, read by get_property whenever a host asks for the tooltip.
static char countdown[16];

// Builds an array with one entry: width 1, height 1 and four bytes in the order alpha, red, green,
// blue, so an opaque dark cyan. The @ in the format takes the byte array as a ready-made GVariant,
// which the builder then owns.
static GVariant* pixmaps(void)
{
    static const guchar argb[4] = {255, 0, 128, 128};
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
    g_variant_builder_add(&list, "(ii@ay)", 1, 1,
                          g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb, 4, 1));
    return g_variant_builder_end(&list);
}

// Answers each property read with a new floating GVariant, which GDBus takes over, so nothing is
// freed here.
static GVariant* get_property(GDBusConnection* c, const gchar* s, const gchar* p, const gchar* i,
                              const gchar* property, GError** e, gpointer d)
{
    (void)c, (void)s, (void)p, (void)i, (void)e, (void)d;
    if (g_str_equal(property, "Category"))
        return g_variant_new_string("ApplicationStatus");
    if (g_str_equal(property, "Id") || g_str_equal(property, "Title"))
        return g_variant_new_string("floor");
    if (g_str_equal(property, "Status"))
        return g_variant_new_string("Active");
    if (g_str_equal(property, "IconPixmap"))
        return pixmaps();
    // The tooltip is icon name, icon pictures, title and text. The empty picture array must name
    // its element type, as there is no child to infer it from.
    if (g_str_equal(property, "ToolTip"))
        return g_variant_new("(s@a(iiay)ss)", "",
                             g_variant_new_array(G_VARIANT_TYPE("(iiay)"), NULL, 0), "Zelk",
                             countdown);
    if (g_str_equal(property, "ItemIsMenu"))
        return g_variant_new_boolean(FALSE);
    // Of the declared properties only IconName gets this far, and its type is a string.
    return g_variant_new_string("");
}

// Activate is the one declared method. It does nothing, but it must still be answered, or the
// caller would wait until its call times out; NULL sends an empty reply.
static void method_call(GDBusConnection* c, const gchar* s, const gchar* p, const gchar* i,
                        const gchar* m, GVariant* a, GDBusMethodInvocation* invocation, gpointer d)
{
    (void)c, (void)s, (void)p, (void)i, (void)m, (void)a, (void)d;
    g_dbus_method_invocation_return_value(invocation, NULL);
}

// Runs once a second. The text is renewed before the signal goes out, because NewToolTip carries
// no data and a host has to read ToolTip back to see the change. The first tick turns 3600 into
// 3599, shown as 59:59.
static gboolean tick(gpointer data)
{
    (void)data;
    --seconds_left;
    g_snprintf(countdown, sizeof countdown, "%02d:%02d", seconds_left / 60, seconds_left % 60);
    g_dbus_connection_emit_signal(bus, NULL, "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                  "NewToolTip", NULL, NULL);
    return G_SOURCE_CONTINUE;
}

// Runs when the watcher is already on the bus and again each time it gets a new owner, so the item
// registers anew after a watcher restart. It sends the item's bus name, which main must have
// filled in by then.
static void watcher_appeared(GDBusConnection* c, const gchar* n, const gchar* owner, gpointer d)
{
    (void)n, (void)d;
    g_dbus_connection_call(c, owner, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                           "RegisterStatusNotifierItem", g_variant_new("(s)", name), NULL,
                           G_DBUS_CALL_FLAGS_NONE, -1, NULL, NULL, NULL);
}

// GLib calls this from the main loop rather than inside the signal handler, so it may use ordinary
// GLib functions.
static gboolean quit(gpointer loop)
{
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
}

int main(void)
{
    GError* error = NULL;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
    if (!bus)
    {
        fprintf(stderr, "sni_floor: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, NULL);
    static const GDBusInterfaceVTable vtable = {method_call, get_property, NULL, {0}};
    g_dbus_connection_register_object(bus, "/StatusNotifierItem", node->interfaces[0], &vtable,
                                      NULL, NULL, NULL);
    // The process id keeps the names of several running items apart: process 4321 gets
    // org.kde.StatusNotifierItem-4321-1.
    g_snprintf(name, sizeof name, "org.kde.StatusNotifierItem-%d-1", (int)getpid());
    g_bus_own_name_on_connection(bus, name, G_BUS_NAME_OWNER_FLAGS_NONE, NULL, NULL, NULL, NULL);
    g_snprintf(countdown, sizeof countdown, "60:00");
    // Watched only after the object, the name and the first countdown text are set up, since a
    // registered item may be queried at once.
    g_bus_watch_name_on_connection(bus, "org.kde.StatusNotifierWatcher",
                                   G_BUS_NAME_WATCHER_FLAGS_NONE, watcher_appeared, NULL, NULL,
                                   NULL);
    GMainLoop* loop = g_main_loop_new(NULL, FALSE);
    g_timeout_add_seconds(1, tick, NULL);
    g_unix_signal_add(SIGTERM, quit, loop);
    g_unix_signal_add(SIGINT, quit, loop);
    g_main_loop_run(loop);
    return 0;
}
