/*
 * Runs the KDE backend against a fake plasmashell that lives in the same process but on its own
 * thread, with its own GLib main loop and bus connection. The peer's constructor blocks until that
 * thread has won the bus name or given up, so a test checks Owned() before it calls Apply. Apply's
 * call arrives on the peer's thread, which stores the script under a mutex and then answers with
 * an error or a preset text; the test compares the WallpaperResult, and in one case the stored
 * script, with what it expects.
 */
#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/system/glib_ptr.h"

#include <condition_variable>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

// The KDE backend's own checks against a recording peer: a small GDBus service on a private
// session bus that owns org.kde.plasmashell, answers evaluateScript with a given text (what the
// script printed) and keeps the script it got. The real plasmashell is in the end-to-end tests.

namespace
{
const char kIntrospection[] = "<node><interface name='org.kde.PlasmaShell'>"
                              "<method name='evaluateScript'>"
                              "<arg type='s' name='script' direction='in'/>"
                              "<arg type='s' direction='out'/></method>"
                              "</interface></node>";

class RecordingPlasmaShell
{
  public:
    // The default text reports one desktop set, which the backend takes as success. With
    // failScripts the printed text is never sent.
    explicit RecordingPlasmaShell(bool failScripts, std::string printed = "zelk-desktops-set:1\n")
        : m_fail(failScripts), m_printed(std::move(printed))
    {
        // Started in the body, not in the initializer list: Run uses the mutex, the condition
        // variable and m_state, which are declared after m_thread and so would not be constructed
        // yet.
        m_thread = std::thread([this] { Run(); });
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate also covers a thread that finished its setup before this wait began, when
        // its notification would otherwise be missed.
        m_ready.wait(lock, [this] { return m_state != State::Starting; });
    }
    ~RecordingPlasmaShell()
    {
        g_main_context_invoke(
            m_context,
            [](gpointer loop) -> gboolean
            {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        // Run and OnCall work on this object's members, so the thread must end before they are
        // destroyed. Run closes the connection on its way out, which gives the bus name back for
        // the next peer.
        m_thread.join();
    }
    bool Owned()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_state == State::Owned;
    }
    std::string Script()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_script;
    }

  private:
    enum class State
    {
        Starting,
        Owned,
        Failed
    };

    void Run()
    {
        m_context = g_main_context_new();
        // GDBus delivers calls to the context that is the thread's default at registration.
        // Without this push, OnCall would be queued on the global context, which m_loop does not
        // run.
        g_main_context_push_thread_default(m_context);
        m_loop = g_main_loop_new(m_context, FALSE);
        // A connection of its own, as plasmashell is another process.
        GErrorGuard err;
        GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        GObjectPtr<GDBusConnection> bus(g_dbus_connection_new_for_address_sync(
            address.get(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &err.error));
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable = {
            &RecordingPlasmaShell::OnCall, nullptr, nullptr, {}};
        // Registered before the name is requested, so that whoever sees the name on the bus also
        // finds the object. An id of 0 means failure and skips the request.
        guint object =
            bus ? g_dbus_connection_register_object(bus.get(), "/PlasmaShell", info->interfaces[0],
                                                    &vtable, this, nullptr, nullptr)
                : 0;
        bool owned = false;
        if (object)
        {
            GVariantPtr reply(g_dbus_connection_call_sync(
                bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.kde.plasmashell", 4u /* do not queue */),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, nullptr));
            // Stays 0 when the call fails. If another process holds the name the bus answers 3, as
            // the request forbids queueing, so both cases end in State::Failed.
            guint32 answer = 0;
            if (reply)
                g_variant_get(reply.get(), "(u)", &answer);
            owned = answer == 1; // primary owner
        }
        {
            // m_context and m_loop are set before this lock is taken, so the constructing thread
            // sees them once it has read the new state.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_state = owned ? State::Owned : State::Failed;
        }
        m_ready.notify_all();
        if (owned)
            g_main_loop_run(m_loop);
        if (object)
            g_dbus_connection_unregister_object(bus.get(), object);
        if (bus)
            g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
        g_dbus_node_info_unref(info);
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* method, GVariant* params, GDBusMethodInvocation* invocation,
                       gpointer self)
    {
        auto* me = static_cast<RecordingPlasmaShell*>(self);
        const gchar* script = nullptr;
        // "&s" borrows the text from params, so it is not freed here; the line below copies it
        // into m_script.
        g_variant_get(params, "(&s)", &script);
        {
            // Stored before the reply is sent, so Script() already holds the text when Apply
            // returns. A further call would overwrite it.
            std::lock_guard<std::mutex> lock(me->m_mutex);
            me->m_script = std::string(method) + ":" + script;
        }
        if (me->m_fail)
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.DBus.Error.Failed", "Widgets are locked");
        else
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(s)", me->m_printed.c_str()));
    }

    // m_fail and m_printed are set before the thread starts and not changed afterwards, so OnCall
    // reads them without the lock.
    bool m_fail;
    std::string m_printed;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    State m_state = State::Starting;
    std::string m_script;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
};
} // namespace

TEST(KdeBackendTest, SendsScriptWithEncodedUriToRecordingPeer)
{
    RecordingPlasmaShell shell(false);
    ASSERT_TRUE(shell.Owned());
    auto backend = MakeKdeBackend();
    ASSERT_TRUE(backend->Available());
    // The name mixes characters that need escaping in a file URI: the double quote becomes %22, a
    // space %20, the two UTF-8 bytes of the umlaut %C3%A4, # %23 and % %25. The apostrophe stays
    // as it is.
    WallpaperResult r = backend->Apply("/tmp/we\"ird 'pic \xC3\xA4 #1 100%.jpg");
    ASSERT_TRUE(r.ok) << r.detail;
    const std::string script = shell.Script();
    EXPECT_EQ(0u, script.find("evaluateScript:")) << script;
    for (const char* part :
         {"for (const d of desktops())", "d.wallpaperPlugin = \"org.kde.image\";",
          "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", "
          "\"General\"];",
          "d.writeConfig(\"Image\", "
          "\"file:///tmp/we%22ird%20'pic%20%C3%A4%20%231%20100%25.jpg\");"})
    {
        EXPECT_NE(std::string::npos, script.find(part)) << part << "\n" << script;
    }
}

TEST(KdeBackendTest, ScriptErrorFromRecordingPeerIsCodeZero)
{
    RecordingPlasmaShell shell(true);
    ASSERT_TRUE(shell.Owned());
    WallpaperResult r = MakeKdeBackend()->Apply("/tmp/a.bmp");
    EXPECT_FALSE(r.ok);
    // An error sent by the peer is reported as code 0, with the peer's own message carried in
    // detail.
    EXPECT_EQ(0, r.code);
    EXPECT_NE(std::string::npos, r.detail.find("Widgets are locked")) << r.detail;
}

// Plasma answers a script that ran over no desktop (its shell failed to load) without an error.
TEST(KdeBackendTest, AnswerWithoutADesktopSetIsAFailure)
{
    const struct
    {
        const char* printed;
        FailureReason reason;
    } cases[] = {
        {"zelk-desktops-set:0\n", FailureReason::PlasmaNoDesktop},
        {"", FailureReason::PlasmaNotConfirmed},
        {"zelk-desktops-set:\n", FailureReason::PlasmaNotConfirmed},
    };
    for (const auto& c : cases)
    {
        // A new peer for each case: the previous one was destroyed at the end of the last round
        // and had to leave the bus first, or Owned() would be false here.
        RecordingPlasmaShell shell(false, c.printed);
        ASSERT_TRUE(shell.Owned());
        WallpaperResult r = MakeKdeBackend()->Apply("/tmp/a.bmp");
        EXPECT_FALSE(r.ok) << c.printed;
        EXPECT_EQ(c.reason, r.reason) << c.printed;
    }
}

TEST(KdeBackendTest, NotAvailableWithoutPlasmashell)
{
    // Needs a bus on which nothing owns org.kde.plasmashell. Apply is called although Available()
    // is false, to show that it fails cleanly by itself.
    auto backend = MakeKdeBackend();
    EXPECT_FALSE(backend->Available());
    WallpaperResult r = backend->Apply("/tmp/a.bmp");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(0, r.code);
}
