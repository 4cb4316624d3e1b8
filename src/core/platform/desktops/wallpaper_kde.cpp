#include "core/platform/desktops/dbus_names.h"
#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/system/glib_ptr.h"

#include <cstdlib>
#include <cstring>
#include <gio/gio.h>

// Plasma (5 and 6) takes the wallpaper through its desktop scripting interface. Plasma owns
// ~/.config/plasma-org.kde.plasma.desktop-appletsrc, so that file is never edited directly.

namespace
{
constexpr const char* kService = "org.kde.plasmashell";
constexpr const char* kObject = "/PlasmaShell";
constexpr const char* kInterface = "org.kde.PlasmaShell";

// evaluateScript answers with what the script printed: the script prints how many desktops
// (one per screen and activity) took the picture after this marker.
constexpr const char* kCountMarker = "zelk-desktops-set:";

// The URI goes inside a double-quoted script string. After percent-encoding it holds no '"',
// '\\' or line break, so it needs no further escaping.
std::string WallpaperScript(const std::string& uri)
{
    return "let set = 0;\n"
           "for (const d of desktops()) {\n"
           "    d.wallpaperPlugin = \"org.kde.image\";\n"
           "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    d.writeConfig(\"Image\", \"" +
           uri +
           "\");\n"
           "    ++set;\n"
           "}\n"
           "print(\"" +
           kCountMarker + "\" + set);\n";
}

// The number of desktops the script reports, or -1 when the answer carries no count.
int DesktopsSet(const std::string& output)
{
    const std::size_t marker = output.rfind(kCountMarker);
    if (marker == std::string::npos)
        return -1;
    const char* digits = output.c_str() + marker + std::strlen(kCountMarker);
    if (*digits < '0' || *digits > '9')
        return -1;
    return static_cast<int>(std::strtol(digits, nullptr, 10));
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
            G_DBUS_CALL_FLAGS_NO_AUTO_START, kServiceTimeoutMillis, nullptr, &err.error));
        // A time-out is no refusal: the script may still run once plasmashell answers again.
        if (!reply && g_error_matches(err.error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
            return Fail(std::string("evaluateScript: no answer within ") +
                            std::to_string(kServiceTimeoutMillis / 1000) + " s",
                        FailureReason::PlasmaNoAnswer,
                        {std::to_string(kServiceTimeoutMillis / 1000)});
        if (!reply)
            return Fail(std::string("evaluateScript: ") + err.Message(),
                        FailureReason::WallpaperRefused, {"plasmashell", err.Message()});
        const char* output = nullptr;
        g_variant_get(reply.get(), "(&s)", &output);
        const int set = DesktopsSet(output);
        if (set == 0)
            return Fail("evaluateScript: no desktop to set (desktops() is empty)",
                        FailureReason::PlasmaNoDesktop);
        if (set < 0)
            return Fail(std::string("evaluateScript: the answer names no desktop set: ") + output,
                        FailureReason::PlasmaNotConfirmed);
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
