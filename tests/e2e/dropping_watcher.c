// A StatusNotifierWatcher with a host that drops the items it takes, as GNOME's AppIndicator
// extension does with an item it failed to set up: it answers RegisterStatusNotifierItem,
// announces the item as registered and then, a moment later, as unregistered, although the
// item is still on the bus. Usage: dropping_watcher DROPS (how many registrations it drops
// before it keeps one; "always" for all). It prints "registered NAME" for each registration; it
// ends on SIGTERM.
#include <gio/gio.h>
#include <glib-unix.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char kPath[] = "/StatusNotifierWatcher";
static const char kInterface[] = "org.kde.StatusNotifierWatcher";
static const char kXml[] =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg name='service' type='s' direction='in'/>"
    "</method>"
    "<method name='RegisterStatusNotifierHost'><arg name='service' type='s' direction='in'/>"
    "</method>"
    "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    "<property name='ProtocolVersion' type='i' access='read'/>"
    "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    "<signal name='StatusNotifierItemUnregistered'><arg type='s'/></signal>"
    "<signal name='StatusNotifierHostRegistered'/>"
    "</interface></node>";

static int drops_left; // negative: drop every registration
// Names of the items currently announced, which the RegisteredStatusNotifierItems property
// returns. The array owns its strings. Its users all run on the main loop, so no lock is needed.
static GPtrArray* items;

// Broadcast to all listeners, as no destination is given. It fits only the two item signals, which
// carry one string.
static void Emit(GDBusConnection* bus, const char* signal, const char* item)
{
    g_dbus_connection_emit_signal(bus, NULL, kPath, kInterface, signal, g_variant_new("(s)", item),
                                  NULL);
}

// What the delayed drop needs. It holds its own reference to the bus and its own copy of the name,
// and OnDrop releases both.
typedef struct
{
    GDBusConnection* bus;
    char* item;
} Drop;

static gboolean OnDrop(gpointer data)
{
    Drop* drop = data;
    // Searched by name because other drops may have moved the entries since. Removal frees the
    // array's string and puts the last entry in the gap, so order is not kept; drop->item is a
    // separate copy and still valid for the signal below.
    for (guint i = 0; i < items->len; ++i)
    {
        if (strcmp(g_ptr_array_index(items, i), drop->item) == 0)
        {
            g_ptr_array_remove_index_fast(items, i);
            break;
        }
    }
    Emit(drop->bus, "StatusNotifierItemUnregistered", drop->item);
    g_object_unref(drop->bus);
    g_free(drop->item);
    g_free(drop);
    return G_SOURCE_REMOVE;
}

// Serves both methods. A service that starts with a slash is a path and gets the caller's bus name
// in front: sender :1.7 with /Item becomes :1.7/Item. Other names are kept as given.
static void OnMethodCall(GDBusConnection* bus, const gchar* sender, const gchar* path,
                         const gchar* interface, const gchar* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer data)
{
    (void)path, (void)interface, (void)data;
    const gchar* service = NULL;
    g_variant_get(parameters, "(&s)", &service);
    // Answered first, so the caller gets its reply before the registered signal. Both methods
    // return nothing, and registering a host needs no more than this.
    g_dbus_method_invocation_return_value(invocation, NULL);
    if (strcmp(method, "RegisterStatusNotifierItem") != 0)
        return;
    // As GNOME's extension names an item: the name it gave, or the sender and the path given.
    char* item = service[0] == '/' ? g_strconcat(sender, service, NULL) : g_strdup(service);
    printf("registered %s\n", item);
    // Output to a pipe is buffered, so without the flush a waiting reader would not see the line
    // yet.
    fflush(stdout);
    // The array now owns item. It stays valid for the rest of this function because OnDrop can run
    // only after control is back in the main loop.
    g_ptr_array_add(items, item);
    Emit(bus, "StatusNotifierItemRegistered", item);
    if (drops_left == 0)
        return;
    // With DROPS 2 the counter goes 2, 1, 0 over two dropped registrations, and the third leaves
    // at the check above and is kept. A negative value is not counted down.
    if (drops_left > 0)
        --drops_left;
    Drop* drop = g_new(Drop, 1);
    drop->bus = g_object_ref(bus);
    drop->item = g_strdup(item);
    g_timeout_add(200, OnDrop, drop);
}

static GVariant* OnGetProperty(GDBusConnection* bus, const gchar* sender, const gchar* path,
                               const gchar* interface, const gchar* name, GError** error,
                               gpointer data)
{
    (void)bus, (void)sender, (void)path, (void)interface, (void)error, (void)data;
    if (strcmp(name, "IsStatusNotifierHostRegistered") == 0)
        return g_variant_new_boolean(TRUE);
    if (strcmp(name, "ProtocolVersion") == 0)
        return g_variant_new_int32(0);
    // Only RegisteredStatusNotifierItems is left here: GDBus refuses properties that the interface
    // description does not list.
    GVariantBuilder names;
    g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
    for (guint i = 0; i < items->len; ++i)
        g_variant_builder_add(&names, "s", (const char*)g_ptr_array_index(items, i));
    return g_variant_builder_end(&names);
}

static void OnNameLost(GDBusConnection* bus, const gchar* name, gpointer loop)
{
    (void)bus;
    fprintf(stderr, "dropping_watcher: could not own %s\n", name);
    g_main_loop_quit(loop);
}

// Called from the main loop and not inside a signal handler, so using GLib here is allowed.
static gboolean OnTerm(gpointer loop)
{
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: dropping_watcher DROPS|always\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, and then every registration is kept.
    drops_left = strcmp(argv[1], "always") == 0 ? -1 : atoi(argv[1]);
    items = g_ptr_array_new_with_free_func(g_free);
    GError* error = NULL;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
    if (!bus)
    {
        fprintf(stderr, "dropping_watcher: no session bus: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, NULL);
    static const GDBusInterfaceVTable vtable = {OnMethodCall, OnGetProperty, NULL, {0}};
    // The object is in place before the name is requested, so a client that sees the watcher
    // appear can call it at once.
    g_dbus_connection_register_object(bus, kPath, node->interfaces[0], &vtable, NULL, NULL, NULL);
    GMainLoop* loop = g_main_loop_new(NULL, FALSE);
    g_bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher",
                                 G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, NULL, OnNameLost, loop, NULL);
    g_unix_signal_add(SIGTERM, OnTerm, loop);
    g_main_loop_run(loop);
    return 0;
}
