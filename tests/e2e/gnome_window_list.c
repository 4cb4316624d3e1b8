// Prints GNOME Shell's window list (org.gnome.Shell.Introspect.GetWindows), one window a line:
// "TITLE|is-hidden|has-focus" with true or false. The shell answers that call only to a few
// allow-listed bus names, so this program takes one of them, the GNOME portal's, on the session
// bus first (a private test bus: no portal runs there). Exit code 1 when the shell does not
// answer within 10 s.
#include <gio/gio.h>
#include <stdio.h>

static const char kAllowedName[] = "org.freedesktop.impl.portal.desktop.gnome";

static gboolean BooleanOf(GVariant* properties, const char* name)
{
    gboolean value = FALSE;
    return g_variant_lookup(properties, name, "b", &value) && value;
}

int main(void)
{
    GError* error = NULL;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
    if (!bus)
    {
        fprintf(stderr, "gnome_window_list: no session bus: %s\n", error->message);
        return 1;
    }
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", kAllowedName, 4 /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, NULL, &error);
    guint32 reply = 0;
    if (owned)
        g_variant_get(owned, "(u)", &reply);
    if (reply != 1 /* primary owner */)
    {
        fprintf(stderr, "gnome_window_list: cannot own %s\n", kAllowedName);
        return 1;
    }
    // The shell learns the name's new owner from the bus's signal, a moment later.
    GVariant* windows = NULL;
    for (int attempt = 0; attempt < 100 && !windows; attempt++)
    {
        g_clear_error(&error);
        windows = g_dbus_connection_call_sync(
            bus, "org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect",
            "org.gnome.Shell.Introspect", "GetWindows", NULL, G_VARIANT_TYPE("(a{ta{sv}})"),
            G_DBUS_CALL_FLAGS_NONE, 2000, NULL, &error);
        if (!windows)
            g_usleep(100 * 1000);
    }
    if (!windows)
    {
        fprintf(stderr, "gnome_window_list: %s\n", error->message);
        return 1;
    }
    GVariant* list = g_variant_get_child_value(windows, 0);
    GVariantIter iter;
    guint64 id = 0;
    GVariant* properties = NULL;
    g_variant_iter_init(&iter, list);
    while (g_variant_iter_next(&iter, "{t@a{sv}}", &id, &properties))
    {
        const char* title = "";
        g_variant_lookup(properties, "title", "&s", &title);
        printf("%s|%s|%s\n", title, BooleanOf(properties, "is-hidden") ? "true" : "false",
               BooleanOf(properties, "has-focus") ? "true" : "false");
        g_variant_unref(properties);
    }
    g_variant_unref(list);
    g_variant_unref(windows);
    g_object_unref(bus);
    return 0;
}
