/*
 * Asks the session bus who owns a name and which names it can start. Both queries go through one
 * blocking helper, and a failed call reads as "no", so callers cannot tell an error from a
 * negative answer.
 */
#include "core/platform/desktops/dbus_names.h"

namespace
{
// A call to the bus daemon itself; nullptr when it fails.
GVariantPtr CallBusDaemon(GDBusConnection* bus, const char* method, GVariant* args,
                          const char* replyType)
{
    // No error is collected, since callers only test for nullptr. A reply of another type than
    // replyType also counts as a failure.
    return GVariantPtr(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, args,
        G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, kServiceTimeoutMillis, nullptr,
        nullptr));
}
} // namespace

GObjectPtr<GDBusConnection> ConnectSessionBus(std::string& error)
{
    GErrorGuard err;
    GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err.error));
    if (!bus)
        error = err.Message();
    return bus;
}

bool BusNameHasOwner(GDBusConnection* bus, const char* name)
{
    GVariantPtr reply = CallBusDaemon(bus, "NameHasOwner", g_variant_new("(s)", name), "(b)");
    // Stays FALSE when the call failed.
    gboolean owned = FALSE;
    if (reply)
        g_variant_get(reply.get(), "(b)", &owned);
    return owned;
}

bool BusNameActivatable(GDBusConnection* bus, const char* name)
{
    GVariantPtr reply = CallBusDaemon(bus, "ListActivatableNames", nullptr, "(as)");
    if (!reply)
        return false;
    GVariantPtr names(g_variant_get_child_value(reply.get(), 0));
    GVariantIter it;
    g_variant_iter_init(&it, names.get());
    const gchar* listed = nullptr;
    // "&s" lends a pointer into `names` instead of a copy, so nothing needs freeing, even on the
    // early return.
    while (g_variant_iter_next(&it, "&s", &listed))
    {
        if (g_strcmp0(listed, name) == 0)
            return true;
    }
    return false;
}
