/*
 * Drives the XFCE backend against a live xfconfd and compares the properties it leaves behind. The
 * fixture opens the session bus and resets everything under /backdrop before each test; Set then
 * prepares a profile, the backend's Apply changes it, and All reads the whole tree back as text
 * for one map comparison. Both helpers go through Call, which turns a D-Bus error into a test
 * failure unless the caller accepts a missing property. The tests share one daemon, so they depend
 * on that reset.
 */
#include "core/platform/desktops/wallpaper_backend_testing.h"
#include "core/platform/system/glib_ptr.h"
#include "support/temp_dir.h"

#include <cstring>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <map>

// The XFCE backend against the real xfconfd (package xfconf), bus-activated on a private
// session bus with its own HOME, as xfdesktop would see it.

namespace
{
const char* const kChannel = "xfce4-desktop";

class XfconfTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        GErrorGuard err;
        m_bus.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err.error));
        ASSERT_TRUE(m_bus) << err.Message();
        // Each test starts from a fresh profile (an already fresh one answers PropertyNotFound).
        Call("ResetProperty", g_variant_new("(ssb)", kChannel, "/backdrop", TRUE), "()", true);
    }

    // Returns null after an error, and the EXPECT does not stop the test, so a caller that uses
    // the reply must check it. With notFoundIsFine a missing property gives null without a
    // failure.
    GVariantPtr Call(const char* method, GVariant* args, const char* replyType,
                     bool notFoundIsFine = false)
    {
        GErrorGuard err;
        GVariantPtr reply(g_dbus_connection_call_sync(
            m_bus.get(), "org.xfce.Xfconf", "/org/xfce/Xfconf", "org.xfce.Xfconf", method, args,
            G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, &err.error));
        // GDBus puts the remote error's name into the message text, so searching the message is
        // enough to recognise it.
        const bool notFound =
            err.error && strstr(err.Message(), "org.xfce.Xfconf.Error.PropertyNotFound");
        EXPECT_TRUE(reply || (notFound && notFoundIsFine))
            << method << ": " << err.Message() << " (is xfconf installed?)";
        return reply;
    }

    void Set(const std::string& key, GVariant* value)
    {
        Call("SetProperty", g_variant_new("(ssv)", kChannel, key.c_str(), value), "()");
    }

    // Every property under /backdrop, printed as GVariant text.
    std::map<std::string, std::string> All()
    {
        std::map<std::string, std::string> all;
        GVariantPtr reply =
            Call("GetAllProperties", g_variant_new("(ss)", kChannel, "/backdrop"), "(a{sv})", true);
        // No property under /backdrop counts as an empty map, which is what a fresh profile looks
        // like.
        if (!reply)
            return all;
        // The reply is a tuple with the dictionary as its one member.
        GVariantPtr dict(g_variant_get_child_value(reply.get(), 0));
        GVariantIter it;
        g_variant_iter_init(&it, dict.get());
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        // g_variant_iter_loop frees value before each next step, so it must not be freed here, and
        // leaving the loop early would leak it. The key is borrowed and copied into the map.
        while (g_variant_iter_loop(&it, "{&sv}", &key, &value))
        {
            // Printed without type annotations: a string comes out in quotes, the integer 5 as 5,
            // a boolean as false.
            GCharPtr text(g_variant_print(value, FALSE));
            all[key] = text.get();
        }
        return all;
    }

    // Backdrop("HDMI-1", 0) gives /backdrop/screen0/monitorHDMI-1/workspace0.
    static std::string Backdrop(const char* monitor, int workspace)
    {
        return std::string("/backdrop/screen0/monitor") + monitor + "/workspace" +
               std::to_string(workspace);
    }

    // Supplies picture paths only; no test here creates the file it names.
    TempDir m_dir;
    GObjectPtr<GDBusConnection> m_bus;
};
} // namespace

TEST_F(XfconfTest, UpdatesEveryMonitorAndWorkspace)
{
    // Two monitors by connector name, two workspaces, as xfdesktop 4.18 writes them; one
    // backdrop with style "none", one without a style, two with styles the user chose.
    Set(Backdrop("HDMI-1", 0) + "/last-image", g_variant_new_string("/old/a.png"));
    Set(Backdrop("HDMI-1", 0) + "/image-style", g_variant_new_int32(0));
    Set(Backdrop("HDMI-1", 1) + "/last-image", g_variant_new_string("/old/b.png"));
    Set(Backdrop("eDP-1", 0) + "/last-image", g_variant_new_string("/old/c.png"));
    Set(Backdrop("eDP-1", 0) + "/image-style", g_variant_new_int32(3));
    Set(Backdrop("eDP-1", 1) + "/last-image", g_variant_new_string("/old/d.png"));
    Set(Backdrop("eDP-1", 1) + "/image-style", g_variant_new_int32(4));
    Set("/backdrop/single-workspace-mode", g_variant_new_boolean(FALSE));

    const std::string path = m_dir / "pic \xC3\xA4 #1 it's $HOME.jpg";
    // The layout for a fresh profile must not be used when keys exist.
    auto backend = MakeXfceBackend(XfceScreenLayout{{"WRONG-1"}, 1});
    ASSERT_TRUE(backend->Available());
    WallpaperResult r = backend->Apply(path);
    ASSERT_TRUE(r.ok) << r.detail;

    // Quoted by the same GLib function that All() uses, because the path holds an apostrophe and
    // GLib then prints double quotes around the text.
    GCharPtr quoted(g_variant_print(g_variant_new_string(path.c_str()), FALSE));
    // Style 0 and the missing style both become 5, while the chosen 3 and 4 stay. Comparing whole
    // maps also shows that no key for WRONG-1 appeared and that the unrelated boolean was left
    // alone.
    std::map<std::string, std::string> want = {
        {Backdrop("HDMI-1", 0) + "/last-image", quoted.get()},
        {Backdrop("HDMI-1", 0) + "/image-style", "5"},
        {Backdrop("HDMI-1", 1) + "/last-image", quoted.get()},
        {Backdrop("HDMI-1", 1) + "/image-style", "5"},
        {Backdrop("eDP-1", 0) + "/last-image", quoted.get()},
        {Backdrop("eDP-1", 0) + "/image-style", "3"},
        {Backdrop("eDP-1", 1) + "/last-image", quoted.get()},
        {Backdrop("eDP-1", 1) + "/image-style", "4"},
        {"/backdrop/single-workspace-mode", "false"},
    };
    EXPECT_EQ(want, All());
}

TEST_F(XfconfTest, FreshProfileGetsKeysForEveryOutputAndWorkspace)
{
    ASSERT_TRUE(All().empty());
    const std::string path = m_dir / "fresh.bmp";
    auto backend = MakeXfceBackend(XfceScreenLayout{{"HDMI-1", "DP-2"}, 2});
    WallpaperResult r = backend->Apply(path);
    ASSERT_TRUE(r.ok) << r.detail;

    // Two outputs times two workspaces with two keys each: eight entries, and nothing else may
    // exist.
    std::map<std::string, std::string> want;
    for (const char* monitor : {"HDMI-1", "DP-2"})
    {
        for (int w = 0; w < 2; ++w)
        {
            want[Backdrop(monitor, w) + "/last-image"] = "'" + path + "'";
            want[Backdrop(monitor, w) + "/image-style"] = "5";
        }
    }
    EXPECT_EQ(want, All());
}

TEST_F(XfconfTest, NonUtf8PathIsRefusedWithCodeZero)
{
    Set(Backdrop("HDMI-1", 0) + "/last-image", g_variant_new_string("/old/a.png"));
    // A lone E9 byte is not valid UTF-8, and D-Bus strings must be. The backend has to refuse the
    // path before it touches the stored picture.
    WallpaperResult r = MakeXfceBackend(XfceScreenLayout{{"HDMI-1"}, 1})->Apply(m_dir / "\xE9.bmp");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(0, r.code);
    EXPECT_EQ("'/old/a.png'", All()[Backdrop("HDMI-1", 0) + "/last-image"]);
}
