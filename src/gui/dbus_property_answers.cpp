/*
 * Reads property calls off a D-Bus connection in a message filter and answers them from a stored
 * dictionary, before GDBus dispatches them to the object. Publish replaces the dictionary on the
 * caller's thread while OnMessage reads it on the worker thread; both meet in Shared, whose mutex
 * guards only that pointer. A message that OnMessage returns goes on its normal way, and a null
 * return means that it was consumed here.
 */
#include "gui/dbus_property_answers.h"

#include "core/platform/system/glib_ptr.h"

#include <mutex>
#include <utility>

// The path and interface are set before the filter is installed and not changed afterwards, so the
// worker reads them without the lock.
struct DbusPropertyAnswers::Shared
{
    std::string path;
    std::string interface;
    std::mutex mutex;
    GVariantPtr properties; // a{sv}; guarded by mutex

    // Hands out a reference of its own, so a reply can be built without the lock while Publish
    // swaps in newer values. Null before the first Publish.
    GVariantPtr Current()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return GVariantPtr(properties ? g_variant_ref(properties.get()) : nullptr);
    }
};

namespace
{
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";

// The body of the answer to a Get or GetAll call, or null where the call is not one for these
// properties.
GVariant* AnswerBody(const char* method, GVariant* arguments, const std::string& interface,
                     GVariant* properties)
{
    // A D-Bus message without arguments has a null body.
    if (!arguments)
        return nullptr;
    const std::string_view call(method ? method : "");
    if (call == "GetAll" && g_variant_is_of_type(arguments, G_VARIANT_TYPE("(s)")))
    {
        const gchar* asked = nullptr;
        g_variant_get(arguments, "(&s)", &asked);
        return interface == asked ? g_variant_new("(@a{sv})", properties) : nullptr;
    }
    if (call == "Get" && g_variant_is_of_type(arguments, G_VARIANT_TYPE("(ss)")))
    {
        const gchar* asked = nullptr;
        const gchar* name = nullptr;
        g_variant_get(arguments, "(&s&s)", &asked, &name);
        if (interface != asked)
            return nullptr;
        GVariantPtr value(g_variant_lookup_value(properties, name, nullptr));
        // An unpublished name gives null, which lets the call pass on. The new tuple is floating,
        // so the caller must sink it.
        return value ? g_variant_new("(v)", value.get()) : nullptr;
    }
    return nullptr;
}

// Runs on GDBus's worker thread for every message in and out of the connection.
GDBusMessage* OnMessage(GDBusConnection* bus, GDBusMessage* message, gboolean incoming,
                        gpointer data)
{
    auto& shared = *static_cast<DbusPropertyAnswers::Shared*>(data);
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
        g_strcmp0(g_dbus_message_get_interface(message), kPropertiesInterface) != 0 ||
        g_strcmp0(g_dbus_message_get_path(message), shared.path.c_str()) != 0)
        return message;
    const GVariantPtr properties = shared.Current();
    if (!properties)
        return message;
    GVariant* body =
        AnswerBody(g_dbus_message_get_member(message), g_dbus_message_get_body(message),
                   shared.interface, properties.get());
    if (!body)
        return message;
    if (g_dbus_message_get_flags(message) & G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED)
    {
        // Nobody waits for a reply, so the floating body is sunk and released here, which frees
        // it.
        g_variant_unref(g_variant_ref_sink(body));
    }
    else
    {
        GObjectPtr<GDBusMessage> reply(g_dbus_message_new_method_reply(message));
        // Takes over the floating body, so it needs no release of its own.
        g_dbus_message_set_body(reply.get(), body);
        g_dbus_connection_send_message(bus, reply.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                       nullptr);
    }
    // A filter owns the message it is given and must release it when it returns null.
    g_object_unref(message); // answered: the object's handlers never see it
    return nullptr;
}
} // namespace

DbusPropertyAnswers::DbusPropertyAnswers(GDBusConnection* bus, std::string path,
                                         std::string interface)
    : m_bus(bus), m_shared(new Shared{std::move(path), std::move(interface), {}, nullptr})
{
    // The filter may still run for a moment after it is removed: GDBus frees its data after.
    m_filter = g_dbus_connection_add_filter(
        m_bus, &OnMessage, m_shared, [](gpointer data) { delete static_cast<Shared*>(data); });
}

DbusPropertyAnswers::~DbusPropertyAnswers()
{
    g_dbus_connection_remove_filter(m_bus, m_filter);
}

void DbusPropertyAnswers::Publish(GVariant* properties)
{
    // Declared before the lock and so destroyed after it: the old values, swapped into it, are
    // released once the mutex is free.
    GVariantPtr next(g_variant_ref_sink(properties));
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->properties.swap(next);
}
