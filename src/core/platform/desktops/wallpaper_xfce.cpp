/*
 * Sets the wallpaper of an Xfce session by writing xfconf properties over the session D-Bus.
 * Apply() reads the backdrop keys that exist, falls back to keys built from a monitor layout when
 * there are none, then writes the path to each one, plus a style where the picture would otherwise
 * stay hidden. The xfconf calls go through CallBus(), which leaves the remote error name in
 * m_lastRemoteError, so that a profile without backdrops can be told from a real failure. The
 * connection made by Available() is kept for these calls.
 */
#include "core/platform/desktops/dbus_names.h"
#include "core/platform/desktops/wallpaper_backend_testing.h"
#include "core/platform/desktops/xfce_screen_layout.h"
#include "core/platform/system/glib_ptr.h"

#include <functional>
#include <gio/gio.h>
#include <map>

// xfdesktop reads its backdrop from the xfconf channel "xfce4-desktop" and repaints when a
// property there changes. Keys look like
//   /backdrop/screen0/monitor<OUTPUT>/workspace<N>/last-image   (a plain path)
//   /backdrop/screen0/monitor<OUTPUT>/workspace<N>/image-style  (0 none ... 5 zoomed)
// where OUTPUT is the connector name without white space (monitorHDMI-1), not an index.

namespace
{
constexpr const char* kService = "org.xfce.Xfconf";
constexpr const char* kObject = "/org/xfce/Xfconf";
constexpr const char* kInterface = "org.xfce.Xfconf";
constexpr const char* kChannel = "xfce4-desktop";
constexpr const char* kBase = "/backdrop";
constexpr const char* kImageSuffix = "/last-image";
constexpr const char* kStyleSuffix = "/image-style";
constexpr int kZoomed = 5;

// "/backdrop/.../workspace0/last-image" -> "/backdrop/.../workspace0/image-style"
std::string StyleKeyFor(const std::string& imageKey)
{
    // The key must end in "/last-image", which is not checked here: its last 11 characters are cut
    // off whatever they are. The keys in the images map meet this.
    return imageKey.substr(0, imageKey.size() - std::char_traits<char>::length(kImageSuffix)) +
           kStyleSuffix;
}

bool EndsWith(const std::string& s, const std::string& suffix)
{
    // The size test has to come first, as the unsigned subtraction would wrap around for a string
    // shorter than the suffix.
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class XfceBackend final : public WallpaperBackend
{
  public:
    using LayoutSource = std::function<XfceScreenLayout()>;

    // The layout function is only stored here. It runs when a profile turns out to have no
    // backdrop keys, so the usual case never asks for a layout.
    explicit XfceBackend(LayoutSource layout)
        : WallpaperBackend(BackendKind::Xfce), m_layout(std::move(layout))
    {
    }

    // xfconfd is bus-activatable wherever it is installed, so a reachable service says nothing
    // about the session; the detection decides "XFCE" from the environment. Here only the bus
    // and the service (running or activatable) are checked.
    bool Available() override
    {
        // The text is dropped, as callers get a plain yes or no.
        std::string error;
        m_bus = ConnectSessionBus(error);
        return m_bus && (BusNameHasOwner(m_bus.get(), kService) ||
                         BusNameActivatable(m_bus.get(), kService));
    }

    WallpaperResult Apply(const std::string& absolutePath) override
    {
        // Connects on demand, so Apply() also works when nobody called Available() before.
        if (!m_bus && !Available())
            return Fail("no session bus or no " + std::string(kService),
                        FailureReason::ServiceNotOnBus, {"xfconfd"});
        // xfconf properties are GVariant strings, which must be UTF-8.
        if (!g_utf8_validate(absolutePath.c_str(), -1, nullptr))
            return Fail("last-image holds UTF-8 text, and the path is not valid UTF-8",
                        FailureReason::KeyNeedsUtf8, {"last-image"});

        std::map<std::string, int> images; // last-image key -> image-style of that backdrop
        std::string error;
        // A missing channel or property counts as a successful read with no images, so only real
        // failures end here.
        if (!ReadBackdropImages(images, error))
            return Refused(error);
        if (images.empty())
            AddFreshProfileKeys(images);
        // Still empty means that the layout named no monitors, as QueryXfceScreenLayout() does
        // without an X display.
        if (images.empty())
            return Fail("a fresh profile without backdrop keys, and no monitor names known",
                        FailureReason::XfceNoBackdrops);

        // Stops at the first write that fails. Keys written before it keep the new path, as
        // nothing is rolled back.
        for (const auto& [imageKey, style] : images)
        {
            // The new variant is floating and SetProperty() packs it into its arguments, which
            // take it over, so it needs no unref here.
            if (!SetProperty(imageKey, g_variant_new_string(absolutePath.c_str()), error))
                return Refused(error);
            // Style 0 ("none") or no style at all would show no picture.
            if (style == 0 &&
                !SetProperty(StyleKeyFor(imageKey), g_variant_new_int32(kZoomed), error))
                return Refused(error);
        }
        return WallpaperResult::Success();
    }

  private:
    // A floating `args` is consumed by the call, even when it fails. GDBus checks the answer
    // against `replyType`, so on success `reply` has that shape and can be unpacked without
    // another test.
    bool CallBus(const char* dest, const char* path, const char* iface, const char* method,
                 GVariant* args, const char* replyType, GVariantPtr& reply, std::string& error)
    {
        GErrorGuard err;
        reply.reset(g_dbus_connection_call_sync(m_bus.get(), dest, path, iface, method, args,
                                                G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE,
                                                kServiceTimeoutMillis, nullptr, &err.error));
        if (!reply)
        {
            error = std::string(method) + ": " + err.Message();
            // Only errors sent by the other side carry a D-Bus name. A local one, such as a
            // timeout, leaves m_lastRemoteError as it was, so a caller that looks at it must clear
            // it first.
            if (err.error && g_dbus_error_is_remote_error(err.error))
            {
                // GLib hands out a newly allocated string here, hence the owner.
                GCharPtr name(g_dbus_error_get_remote_error(err.error));
                m_lastRemoteError = name ? name.get() : "";
            }
            return false;
        }
        return true;
    }

    bool ReadBackdropImages(std::map<std::string, int>& images, std::string& error)
    {
        GVariantPtr reply;
        // Without this, a name left by an earlier call could make a timeout look like a fresh
        // profile.
        m_lastRemoteError.clear();
        if (!CallBus(kService, kObject, kInterface, "GetAllProperties",
                     g_variant_new("(ss)", kChannel, kBase), "(a{sv})", reply, error))
        {
            // A profile xfdesktop has not written yet has no /backdrop at all.
            return m_lastRemoteError == "org.xfce.Xfconf.Error.PropertyNotFound" ||
                   m_lastRemoteError == "org.xfce.Xfconf.Error.ChannelNotFound";
        }
        // The reply is a tuple with one member, the dictionary from property name to boxed value.
        GVariantPtr dict(g_variant_get_child_value(reply.get(), 0));
        // Styles are gathered apart and joined after the loop, because a style may come before its
        // image in the dictionary.
        std::map<std::string, int> styles;
        GVariantIter it;
        g_variant_iter_init(&it, dict.get());
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        // "&s" lends a pointer into the dictionary, and the loop call itself releases `value` on
        // the next round. Leaving the loop early would therefore need an unref of `value`.
        while (g_variant_iter_loop(&it, "{&sv}", &key, &value))
        {
            const std::string k = key;
            if (EndsWith(k, kImageSuffix))
                images.emplace(k, 0);
            else if (EndsWith(k, kStyleSuffix) && g_variant_is_of_type(value, G_VARIANT_TYPE_INT32))
                styles[k] = g_variant_get_int32(value);
        }
        // A backdrop with image-style 3 keeps 3 and is left alone by Apply(). One whose style is
        // missing or not an int32 gets 0, the same as "none", and is later set to 5.
        for (auto& [imageKey, style] : images)
        {
            auto found = styles.find(StyleKeyFor(imageKey));
            style = found == styles.end() ? 0 : found->second;
        }
        return true;
    }

    // What xfdesktop would write on its first start: one backdrop per output and workspace.
    void AddFreshProfileKeys(std::map<std::string, int>& images)
    {
        // Two monitors with 4 workspaces give 8 keys, each with style 0 so that Apply() writes an
        // image-style as well.
        const XfceScreenLayout layout = m_layout();
        for (const std::string& monitor : layout.monitorNames)
        {
            // A layout with 0 workspaces still gets workspace0.
            for (int w = 0; w < std::max(1, layout.workspaces); ++w)
            {
                images.emplace("/backdrop/screen0/monitor" + monitor + "/workspace" +
                                   std::to_string(w) + kImageSuffix,
                               0);
            }
        }
    }

    bool SetProperty(const std::string& key, GVariant* value, std::string& error)
    {
        // The reply is an empty tuple and only its arrival matters.
        GVariantPtr reply;
        if (CallBus(kService, kObject, kInterface, "SetProperty",
                    g_variant_new("(ssv)", kChannel, key.c_str(), value), "()", reply, error))
            return true;
        // Puts the key in front of the method name CallBus() added, so the text shows which
        // backdrop was refused.
        error = key + ": " + error;
        return false;
    }

    static WallpaperResult Fail(const std::string& why, FailureReason reason,
                                std::vector<std::string> arguments = {})
    {
        // The code is 0 because these failures have no errno; `reason` and `arguments` tell them
        // apart.
        return WallpaperResult::Failure(0, "xfconf " + why, reason, std::move(arguments));
    }

    static WallpaperResult Refused(const std::string& error)
    {
        return Fail(error, FailureReason::XfconfError, {error});
    }

    LayoutSource m_layout;
    GObjectPtr<GDBusConnection> m_bus;
    // D-Bus name of the last remote error, written by CallBus() and read only by
    // ReadBackdropImages().
    std::string m_lastRemoteError;
};
} // namespace

std::unique_ptr<WallpaperBackend> MakeXfceBackend()
{
    return std::make_unique<XfceBackend>(QueryXfceScreenLayout);
}

std::unique_ptr<WallpaperBackend> MakeXfceBackend(XfceScreenLayout freshProfileLayout)
{
    // The lambda holds its own copy of the layout, so the backend can outlive the argument and
    // opens no X display.
    return std::make_unique<XfceBackend>([freshProfileLayout] { return freshProfileLayout; });
}
