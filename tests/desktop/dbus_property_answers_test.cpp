/*
 * Checks which property reads DbusPropertyAnswers answers from its published values and which
 * still reach the exported object's handler. PublishTitle hands over a set of values; Read sends a
 * call from m_host to m_item and runs m_context until the reply is in. The handler counts its
 * calls in m_handlerCalls, which tells the tests who answered. The last test makes a blocking call
 * instead, so that the handler cannot run at all.
 */
#include "core/platform/system/glib_ptr.h"
#include "gui/dbus_property_answers.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// Property reads answered on GDBus's worker thread, over the private session bus: an object
// exported with a handler of its own, read from a second connection as a tray host reads it.

namespace
{
// SetUp takes the interfaces by position: 0 is the one with published values, 1 is one that
// DbusPropertyAnswers is not created for.
const char kIntrospection[] = "<node>"
                              "<interface name='org.example.Item'>"
                              "<property name='Title' type='s' access='read'/>"
                              "<property name='Count' type='i' access='read'/>"
                              "</interface>"
                              "<interface name='org.example.Other'>"
                              "<property name='Name' type='s' access='read'/>"
                              "</interface>"
                              "</node>";
constexpr const char* kPath = "/Item";

// Opens a connection of its own on each call, where g_bus_get_sync would return one shared by the
// process; item and host thus get different unique names. The message bus flag makes GDBus
// register with the bus, which assigns that name. The result is null on failure, which SetUp
// asserts against.
GDBusConnection* NewConnection()
{
    GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    return g_dbus_connection_new_for_address_sync(
        address.get(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

// Both interfaces exported on one connection, their handler answering "handler", 7 and "other"
// and counting its calls; a host on another connection; all dispatched in one main context of
// the test's own, which runs only while a call waits for its answer.
class DbusPropertyAnswersTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Pushed before anything is registered or called: GDBus delivers handler calls and
        // asynchronous replies to the context that is the thread's default at that moment.
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
        m_item.reset(NewConnection());
        m_host.reset(NewConnection());
        ASSERT_TRUE(m_item && m_host) << "no private session bus";
        m_info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        // The method and set slots stay null because the interfaces declare no methods and only
        // readable properties.
        static const GDBusInterfaceVTable vtable = {nullptr, &OnGetProperty, nullptr, {}};
        for (int i = 0; i < 2; ++i)
        {
            m_objects[i] = g_dbus_connection_register_object(
                m_item.get(), kPath, m_info->interfaces[i], &vtable, this, nullptr, nullptr);
            ASSERT_NE(m_objects[i], 0u);
        }
        m_answers = std::make_unique<DbusPropertyAnswers>(m_item.get(), kPath, "org.example.Item");
    }

    void TearDown() override
    {
        // The order matters. The answers hold to the raw m_item connection, so they go first, and
        // the objects are unregistered while that connection still exists. TearDown also runs
        // after a failed assertion in SetUp, hence the checks for ids still 0 and a null m_info.
        m_answers.reset();
        for (guint object : m_objects)
        {
            if (object)
                g_dbus_connection_unregister_object(m_item.get(), object);
        }
        if (m_info)
            g_dbus_node_info_unref(m_info);
        m_host.reset();
        m_item.reset();
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*,
                                   const gchar* interface, const gchar* name, GError**,
                                   gpointer self)
    {
        // A plain int is enough: the handler is dispatched in m_context, which only the test's
        // thread iterates.
        ++static_cast<DbusPropertyAnswersTest*>(self)->m_handlerCalls;
        if (g_str_equal(interface, "org.example.Other"))
            return g_variant_new_string("other");
        return g_str_equal(name, "Count") ? g_variant_new_int32(7)
                                          : g_variant_new_string("handler");
    }

    // Publishes a set holding Title alone. Count is left out, so that the tests have a declared
    // property without a published value.
    void PublishTitle(const char* title)
    {
        GVariantBuilder all;
        g_variant_builder_init(&all, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&all, "{sv}", "Title", g_variant_new_string(title));
        m_answers->Publish(g_variant_builder_end(&all));
    }

    // A host's call of org.freedesktop.DBus.Properties: the answer as GVariant prints it, or the
    // error's D-Bus name.
    std::string Read(const char* method, GVariant* arguments)
    {
        // Lives on the stack, which works because Read does not return before the callback has set
        // done.
        struct Pending
        {
            bool done = false;
            std::string answer;
        } pending;
        // The call takes over the floating arguments, so callers need not free them. After 5000 ms
        // without a reply it fails with a timeout, so the loop below ends in that case too.
        g_dbus_connection_call(
            m_host.get(), g_dbus_connection_get_unique_name(m_item.get()), kPath,
            "org.freedesktop.DBus.Properties", method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE,
            5000, nullptr,
            [](GObject* host, GAsyncResult* result, gpointer data)
            {
                auto& pending = *static_cast<Pending*>(data);
                GErrorGuard err;
                GVariantPtr reply(
                    g_dbus_connection_call_finish(G_DBUS_CONNECTION(host), result, &err.error));
                // Replies are tuples, so a Count of 7 prints as "(<7>,)". A failure that did not
                // come over D-Bus, such as the local timeout, has no remote name; the error's
                // message is used then.
                GCharPtr text(reply ? g_variant_print(reply.get(), FALSE)
                                    : g_dbus_error_get_remote_error(err.error));
                pending.answer = text ? text.get() : err.Message();
                pending.done = true;
            },
            &pending);
        // Each pass may block until something is ready. The same loop also runs OnGetProperty, so
        // a read passed to the handler can complete.
        while (!pending.done)
            g_main_context_iteration(m_context, TRUE);
        return pending.answer;
    }

    std::string GetTitle()
    {
        return Read("Get", g_variant_new("(ss)", "org.example.Item", "Title"));
    }

    GMainContext* m_context = nullptr;
    GObjectPtr<GDBusConnection> m_item;
    GObjectPtr<GDBusConnection> m_host;
    GDBusNodeInfo* m_info = nullptr;
    // Registration ids; 0 means not registered, as GDBus never returns it for success.
    guint m_objects[2] = {0, 0};
    std::unique_ptr<DbusPropertyAnswers> m_answers;
    int m_handlerCalls = 0;
};

TEST_F(DbusPropertyAnswersTest, PublishedPropertiesAnsweredOthersPassedToTheObject)
{
    PublishTitle("published");
    // The last column is the number of handler calls that one read causes. GetAll on the Item
    // interface lists Title alone, since the published set is the whole answer and Count is not
    // filled in from the handler. GDBus itself rejects the undeclared "Missing", so the handler is
    // not called there.
    const struct
    {
        const char* method;
        GVariant* arguments;
        const char* answer;
        int handlerCalls;
    } cases[] = {
        {"GetAll", g_variant_new("(s)", "org.example.Item"), "({'Title': <'published'>},)", 0},
        {"Get", g_variant_new("(ss)", "org.example.Item", "Title"), "(<'published'>,)", 0},
        // Not published: the object's own handler answers.
        {"Get", g_variant_new("(ss)", "org.example.Item", "Count"), "(<7>,)", 1},
        {"Get", g_variant_new("(ss)", "org.example.Other", "Name"), "(<'other'>,)", 1},
        {"GetAll", g_variant_new("(s)", "org.example.Other"), "({'Name': <'other'>},)", 1},
        {"Get", g_variant_new("(ss)", "org.example.Item", "Missing"),
         "org.freedesktop.DBus.Error.InvalidArgs", 0},
    };
    for (const auto& c : cases)
    {
        // The counter runs on through all the cases, so each one is judged by the difference: the
        // third read takes it from 0 to 1, the fourth from 1 to 2.
        const int before = m_handlerCalls;
        EXPECT_EQ(Read(c.method, c.arguments), c.answer) << c.method;
        EXPECT_EQ(m_handlerCalls - before, c.handlerCalls) << c.method << " " << c.answer;
    }
}

TEST_F(DbusPropertyAnswersTest, EachReadSeesTheLastPublished)
{
    EXPECT_EQ(GetTitle(), "(<'handler'>,)"); // nothing published yet
    PublishTitle("one");
    EXPECT_EQ(GetTitle(), "(<'one'>,)");
    PublishTitle("two");
    EXPECT_EQ(GetTitle(), "(<'two'>,)");
    // Destroyed while the object stays registered, so the next read must reach the handler again.
    // TearDown's own reset then finds a null pointer and does nothing.
    m_answers.reset();
    EXPECT_EQ(GetTitle(), "(<'handler'>,)"); // gone with its filter
}

TEST_F(DbusPropertyAnswersTest, AnsweredWhileTheExportingThreadIsBusy)
{
    PublishTitle("published");
    // The object's own handler runs only in the test's context, which nothing iterates while
    // this call blocks: without the answers it would time out.
    GErrorGuard err;
    GVariantPtr reply(g_dbus_connection_call_sync(
        m_host.get(), g_dbus_connection_get_unique_name(m_item.get()), kPath,
        "org.freedesktop.DBus.Properties", "GetAll", g_variant_new("(s)", "org.example.Item"),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &err.error));
    ASSERT_TRUE(reply) << err.Message();
    GCharPtr text(g_variant_print(reply.get(), FALSE));
    EXPECT_STREQ(text.get(), "({'Title': <'published'>},)");
    // Rules out that the reply came from the handler.
    EXPECT_EQ(m_handlerCalls, 0);
}
} // namespace
