/*
 * Checks what SetDesktopWallpaper reports when the session offers no usable desktop or the picture
 * is unusable, and which German sentence FailureReasonText makes of that result. Each test
 * replaces the session's environment variables for its own duration, so the outcome does not
 * depend on the desktop it runs on. The sentence is compared whole, while the detail is only
 * searched for a fragment.
 */
#include "core/engine/failure_reason_text.h"
#include "core/platform/desktops/wallpaper_service.h"
#include "support/temp_dir.h"
#include "support/test_pictures.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// How the service reports desktops it cannot serve, and that it checks the picture first.

namespace
{
// Sets environment variables for one test and restores them afterwards.
class EnvOverride
{
  public:
    // Null stands for "unset". Every call records the previous state, even if the same name was
    // changed before.
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride()
    {
        // Backwards, so that the oldest entry for a name is applied last and wins. In forward
        // order the state left by ClearSession would overwrite the real value.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Needs to run before a test sets its own variables, since it removes those names as well.
void ClearSession(EnvOverride& env)
{
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XDG_SESSION_DESKTOP", "KDE_FULL_SESSION",
          "SWAYSOCK", "HYPRLAND_INSTANCE_SIGNATURE", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
          "DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        env.Set(name, nullptr);
}
} // namespace

TEST(WallpaperServiceDesktops, UnservedSessionFailsWithCodeZeroNamingTheDesktop)
{
    TempDir dir;
    const std::string path = dir / "ok.bmp";
    test_pictures::WriteFile(path, test_pictures::Bmp24(64, 48, test_pictures::Solid(0x336699)));
    struct Case
    {
        const char* xdg;
        const char* swaysock;
        const char* bus;
        const char* display;
        const char* named;  // in the detail, for standard error
        const char* reason; // the box's secondary text
    };
    // The rows go from a desktop without support, through two known ones that cannot be reached,
    // to no session at all and a lone X display with no server behind it.
    const Case cases[] = {
        {"Deepin", nullptr, nullptr, nullptr, "Deepin",
         "Für Deepin kann Zelk kein Hintergrundbild setzen."},
        // sway named, but its socket is gone and there is no Wayland display for swaybg.
        {"sway", "/nonexistent/sway-ipc.sock", nullptr, nullptr, "sway detected",
         "sway erkannt, aber der IPC-Socket von sway und swaybg sind nicht verfügbar."},
        {"XFCE", nullptr, "unix:path=/nonexistent/bus", nullptr, "XFCE detected",
         "XFCE erkannt, aber xfconfd ist nicht verfügbar."},
        {nullptr, nullptr, nullptr, nullptr, "no graphical session",
         "Keine grafische Sitzung gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)."},
        {nullptr, nullptr, nullptr, ":98765", "X11 without a desktop detected",
         "X11 ohne Arbeitsumgebung erkannt, aber der X-Server ist nicht verfügbar."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.named);
        // Its destructor ends each round with the original environment, so no row sees variables
        // from the one before.
        EnvOverride env;
        ClearSession(env);
        env.Set("XDG_CURRENT_DESKTOP", c.xdg);
        env.Set("SWAYSOCK", c.swaysock);
        env.Set("DBUS_SESSION_BUS_ADDRESS", c.bus);
        env.Set("DISPLAY", c.display);
        WallpaperResult r = SetDesktopWallpaper(path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(0, r.code);
        // Only a fragment is required here, so the rest of the detail may change without breaking
        // the test.
        EXPECT_NE(std::string::npos, r.detail.find(c.named)) << r.detail;
        EXPECT_EQ(std::string::npos, r.detail.find('\n')) << r.detail;
        // The sentence is derived from the result alone, so the result has to carry enough to tell
        // these five cases apart.
        EXPECT_EQ(c.reason, FailureReasonText(r));
    }
}

TEST(WallpaperServiceDesktops, PictureIsCheckedBeforeAnyBackend)
{
    EnvOverride env;
    ClearSession(env);
    // With this desktop every attempt fails anyway; a sentence about the picture therefore proves
    // that the picture was examined first.
    env.Set("XDG_CURRENT_DESKTOP", "Deepin");
    TempDir dir;
    WallpaperResult r = SetDesktopWallpaper(dir / "missing.bmp");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(2, r.code);
    EXPECT_EQ("Die Bilddatei existiert nicht.", FailureReasonText(r));
    // A folder exists under its name, so a mere existence test would let it through.
    mkdir((dir / "folder.bmp").c_str(), 0755);
    EXPECT_EQ("Der Name gehört zu einem Ordner, nicht zu einem Bild.",
              FailureReasonText(SetDesktopWallpaper(dir / "folder.bmp")));
    // The name fits and the file can be opened, so only its content can give it away.
    std::ofstream(dir / "text.bmp") << "no picture";
    EXPECT_EQ("Die Datei ist kein lesbares BMP- oder JPEG-Bild.",
              FailureReasonText(SetDesktopWallpaper(dir / "text.bmp")));
}
