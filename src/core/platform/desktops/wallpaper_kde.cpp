#include "core/platform/desktops/dbus_names.h"
#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/system/glib_ptr.h"

#include <gio/gio.h>

// Plasma (5 and 6) takes the wallpaper through its desktop scripting interface. Plasma owns
// ~/.config/plasma-org.kde.plasma.desktop-appletsrc, so that file is never edited directly.

namespace
{
constexpr const char* kService = "org.kde.plasmashell";
constexpr const char* kObject = "/PlasmaShell";
constexpr const char* kInterface = "org.kde.PlasmaShell";
constexpr int kCallTimeoutMillis = 5000;

// The URI goes inside a double-quoted script string. After percent-encoding it holds no '"',
// '\\' or line break, so it needs no further escaping.
std::string WallpaperScript(const std::string& uri)
{
    return "for (const d of desktops()) {\n"
           "    d.wallpaperPlugin = \"org.kde.image\";\n"
           "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    d.writeConfig(\"Image\", \"" +
           uri + "\");\n}\n";
}

class KdeBackend final : public WallpaperBackend
{
  public:
    KdeBackend() : WallpaperBackend(BackendKind::Kde) {}

    // plasmashell is not bus-activatable, so an owner of its name means a running desktop.
    bool Available() override
    {
        std::string error;
        m_bus = ConnectSessionBus(error);
        return m_bus && BusNameHasOwner(m_bus.get(), kService);
    }

    WallpaperResult Apply(const std::string& absolutePath) override
    {
        if (!m_bus && !Available())
            return Fail("no session bus or no " + std::string(kService),
                        FailureReason::ServiceNotOnBus, {"plasmashell"});
        GErrorGuard uriErr;
        GCharPtr uri(g_filename_to_uri(absolutePath.c_str(), nullptr, &uriErr.error));
        if (!uri)
            return Fail(std::string("cannot make a file URI: ") + uriErr.Message(),
                        FailureReason::NoFileUri, {uriErr.Message()});

        const std::string script = WallpaperScript(uri.get());
        GErrorGuard err;
        // A script error, locked widgets and a kiosk policy all come back as a D-Bus error.
        GVariantPtr reply(g_dbus_connection_call_sync(
            m_bus.get(), kService, kObject, kInterface, "evaluateScript",
            g_variant_new("(s)", script.c_str()), G_VARIANT_TYPE("(s)"),
            G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMillis, nullptr, &err.error));
        if (!reply)
            return Fail(std::string("evaluateScript: ") + err.Message(),
                        FailureReason::WallpaperRefused, {"plasmashell", err.Message()});
        return WallpaperResult::Success();
    }

  private:
    static WallpaperResult Fail(const std::string& why, FailureReason reason,
                                std::vector<std::string> arguments = {})
    {
        return WallpaperResult::Failure(0, "plasmashell " + why, reason, std::move(arguments));
    }

    GObjectPtr<GDBusConnection> m_bus;
};
} // namespace

std::unique_ptr<WallpaperBackend> MakeKdeBackend()
{
    return std::make_unique<KdeBackend>();
}
