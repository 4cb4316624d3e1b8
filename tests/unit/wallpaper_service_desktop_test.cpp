#include "desktop_test_support.h"
#include "core/platform/child_process.h"
#include "core/platform/process_scan.h"
#include "core/platform/wallpaper_service.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// How the service reports desktops it cannot serve, and the helpers the backends rely on.

namespace
{
// Sets environment variables for one test and restores them afterwards.
class EnvOverride
{
  public:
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

void ClearSession(EnvOverride& env)
{
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XDG_SESSION_DESKTOP",
                             "KDE_FULL_SESSION", "SWAYSOCK", "HYPRLAND_INSTANCE_SIGNATURE",
                             "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY"})
        env.Set(name, nullptr);
}
} // namespace

TEST(WallpaperServiceDesktops, UnservedSessionFailsWithCodeZeroNamingTheDesktop)
{
    ScratchDir dir;
    const std::string path = dir / "ok.bmp";
    WriteSolidBmp(path, 0x336699);
    struct Case
    {
        const char* xdg;
        const char* swaysock;
        const char* named;
    };
    const Case cases[] = {
        {"Deepin", nullptr, "Deepin"},
        // sway named, but its socket is gone and there is no Wayland display for swaybg.
        {"sway", "/nonexistent/sway-ipc.sock", "sway detected"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.named);
        EnvOverride env;
        ClearSession(env);
        env.Set("XDG_CURRENT_DESKTOP", c.xdg);
        env.Set("SWAYSOCK", c.swaysock);
        WallpaperResult r = SetDesktopWallpaper(path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(0, r.code);
        EXPECT_NE(std::string::npos, r.detail.find(c.named)) << r.detail;
        EXPECT_EQ(std::string::npos, r.detail.find('\n')) << r.detail;
    }
}

TEST(WallpaperServiceDesktops, PictureIsCheckedBeforeAnyBackend)
{
    EnvOverride env;
    ClearSession(env);
    env.Set("XDG_CURRENT_DESKTOP", "Deepin");
    ScratchDir dir;
    WallpaperResult r = SetDesktopWallpaper(dir / "missing.bmp");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(2, r.code);
}

TEST(ChildProcess, ReportsMissingProgramTimeoutAndPassesBytesUnchanged)
{
    ProgramRun missing = RunProgram({"zelk-no-such-helper"}, std::chrono::seconds(5));
    EXPECT_EQ(ProgramRun::Status::NotStarted, missing.status);

    // Ignores SIGTERM: only SIGKILL ends it.
    ProgramRun stuck = RunProgram({"sh", "-c", "trap '' TERM; while :; do sleep 1; done"},
                                  std::chrono::milliseconds(300));
    EXPECT_EQ(ProgramRun::Status::TimedOut, stuck.status);

    const std::string weird = "/p/a  $HOME 'b' \"c\" #1 \xC3\xA4 \xE9;|&.bmp";
    ProgramRun echo = RunProgram({"printf", "%s", weird}, std::chrono::seconds(5));
    EXPECT_EQ(ProgramRun::Status::Exited, echo.status);
    EXPECT_EQ(weird, echo.output);
}

TEST(ProcessScan, FindsDesktopProcessesOfThisUserOnly)
{
    ScratchDir proc;
    struct Fake
    {
        const char* pid;
        const char* comm;
        std::string cmdline; // NUL-separated
    };
    using namespace std::string_literals;
    const Fake fakes[] = {
        {"100", "pcmanfm", "pcmanfm\0--desktop\0--profile\0LXDE-pi\0"s},
        {"101", "pcmanfm-qt", "pcmanfm-qt\0--desktop\0--profile=lxqt\0"s},
        {"102", "xfdesktop", "xfdesktop\0"s},
        {"103", "swaybg", "swaybg\0-i\0/x.bmp\0"s},
        {"104", "pcmanfm", "pcmanfm\0/home\0"s}, // a file manager window, not the desktop
    };
    for (const Fake& f : fakes)
    {
        const std::string dir = proc / f.pid;
        mkdir(dir.c_str(), 0755);
        std::ofstream(dir + "/comm") << f.comm << "\n";
        std::ofstream(dir + "/cmdline", std::ios::binary) << f.cmdline;
    }
    ProcessScan mine = ScanProcesses(proc.Path(), getuid());
    EXPECT_EQ(std::optional<std::string>("LXDE-pi"), mine.pcmanfmDesktopProfile);
    EXPECT_EQ(std::optional<std::string>("lxqt"), mine.pcmanfmQtDesktopProfile);
    EXPECT_TRUE(mine.xfdesktop);
    EXPECT_EQ(std::vector<pid_t>{103}, mine.swaybgPids);
    EXPECT_FALSE(mine.plasmashell);

    ProcessScan other = ScanProcesses(proc.Path(), getuid() + 1);
    EXPECT_FALSE(other.xfdesktop);
    EXPECT_FALSE(other.pcmanfmDesktopProfile.has_value());
}

TEST(ProcessScan, IgnoresDesktopsOfTheSameUserOnAnotherDisplay)
{
    ScratchDir proc;
    using namespace std::string_literals;
    const struct
    {
        const char* pid;
        const char* comm;
        std::string environ;
    } fakes[] = {
        {"200", "xfdesktop", "HOME=/h\0DISPLAY=:7\0"s},
        {"201", "plasmashell", "DISPLAY=:3.0\0"s}, // the same display, another screen number
        {"202", "caja", "HOME=/h\0"s},             // no display at all
    };
    for (const auto& f : fakes)
    {
        const std::string dir = proc / f.pid;
        mkdir(dir.c_str(), 0755);
        std::ofstream(dir + "/comm") << f.comm << "\n";
        std::ofstream(dir + "/cmdline", std::ios::binary) << f.comm << '\0';
        std::ofstream(dir + "/environ", std::ios::binary) << f.environ;
    }
    const ProcessScan onThree = ScanProcesses(proc.Path(), getuid(), {"DISPLAY", ":3"});
    EXPECT_FALSE(onThree.xfdesktop);
    EXPECT_TRUE(onThree.plasmashell);
    EXPECT_FALSE(onThree.mate);

    const ProcessScan unfiltered = ScanProcesses(proc.Path(), getuid());
    EXPECT_TRUE(unfiltered.xfdesktop && unfiltered.plasmashell && unfiltered.mate);
}
