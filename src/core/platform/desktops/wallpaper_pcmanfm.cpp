#include "core/platform/desktops/desktop_windows.h"
#include "core/platform/desktops/pcmanfm_config.h"
#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/system/child_process.h"
#include "core/platform/system/full_io.h"
#include "core/platform/system/glib_ptr.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

// LXDE's pcmanfm and LXQt's pcmanfm-qt draw the desktop themselves; a second invocation with
// --set-wallpaper hands the picture to the running desktop instance and exits. Without such an
// instance pcmanfm never exits (even SIGTERM does not end it), so it is only called while one
// runs, and always under a SIGKILL deadline. pcmanfm's second invocation only writes its
// arguments into the desktop instance's socket: it exits 0 even while that instance is stalled,
// which carries the change out when (and if) it goes on. So what pcmanfm took is read back from
// the settings it saves.

namespace
{
constexpr std::chrono::milliseconds kTimeout{5000};
constexpr std::chrono::milliseconds kPollStep{50};

// pcmanfm-qt's compiled-in mode is "none", a plain colour with no picture; the mode its own
// default profile ships with is "stretch".
constexpr const char* kLxqtShowingMode = "stretch";

enum class Flavour
{
    Lxde,
    Lxqt
};

std::string UserConfigDir()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return config;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

bool IsDirectory(const std::string& path)
{
    return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR);
}

// The settings.conf pcmanfm-qt reads for `profile`: the user's profile folder, or, where the
// user has none, the first system one (XDG_CONFIG_DIRS).
std::string PcmanfmQtSettingsFile(const std::string& profile)
{
    const std::string tail = "/pcmanfm-qt/" + profile;
    std::string dir = UserConfigDir() + tail;
    if (!IsDirectory(dir))
    {
        const char* dirs = std::getenv("XDG_CONFIG_DIRS");
        GStrvPtr systemDirs(g_strsplit(dirs && *dirs ? dirs : "/etc/xdg", ":", -1));
        for (gchar** d = systemDirs.get(); *d; ++d)
        {
            if (**d && IsDirectory(*d + tail))
            {
                dir = *d + tail;
                break;
            }
        }
    }
    return dir + "/settings.conf";
}

// The desktop windows (one per monitor) the process `pid` owns now.
int DesktopWindowsOf(pid_t pid)
{
    const std::vector<pid_t> owners = QueryDesktopWindowOwners();
    return static_cast<int>(std::count(owners.begin(), owners.end(), pid));
}

class PcmanfmBackend final : public WallpaperBackend
{
  public:
    PcmanfmBackend(Flavour flavour, std::optional<DesktopInstance> desktop)
        : WallpaperBackend(flavour == Flavour::Lxde ? BackendKind::Lxde : BackendKind::Lxqt),
          m_flavour(flavour), m_desktop(std::move(desktop))
    {
    }

    bool Available() override { return m_desktop.has_value(); }

    WallpaperResult Apply(const std::string& absolutePath) override
    {
        if (!m_desktop)
            return Fail("no desktop instance (" + Program() + " --desktop) is running",
                        FailureReason::DesktopNotRunning, {Program()});
        if (m_flavour == Flavour::Lxqt)
            return ApplyLxqt(absolutePath);
        return ApplyLxde(absolutePath);
    }

  private:
    std::string Program() const { return m_flavour == Flavour::Lxde ? "pcmanfm" : "pcmanfm-qt"; }

    // The profile as pcmanfm names its folder: "default" when none was given.
    std::string ProfileName() const
    {
        return m_desktop->profile.empty() ? "default" : m_desktop->profile;
    }

    std::vector<std::string> Command(const std::vector<std::string>& args) const
    {
        std::vector<std::string> argv{Program()};
        if (!m_desktop->profile.empty())
            argv.push_back("--profile=" + m_desktop->profile);
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    // The path is one argv element: spaces, quotes, '#', '$' and any bytes pass unchanged.
    WallpaperResult SetWallpaper(const std::vector<std::string>& args) const
    {
        // Both exit 0 for a missing or broken file; the file was checked before.
        const ProgramRun run = RunProgram(Command(args), kTimeout);
        if (run.status != ProgramRun::Status::Exited || run.exitCode != 0)
        {
            const std::string why = DescribeFailedRun(run, kTimeout);
            return Fail("--set-wallpaper: " + why, FailureReason::CommandFailed,
                        {Program() + " --set-wallpaper", why});
        }
        return WallpaperResult::Success();
    }

    WallpaperResult ApplyLxqt(const std::string& absolutePath) const
    {
        std::vector<std::string> args{"--set-wallpaper", absolutePath};
        // Mode "none" shows only the background colour, the picture never.
        if (PcmanfmQtWallpaperMode(ReadWholeFile(PcmanfmQtSettingsFile(ProfileName()))) != "none")
            return SetWallpaper(args);
        args.insert(args.end(), {"--wallpaper-mode", kLxqtShowingMode});
        const WallpaperResult shown = SetWallpaper(args);
        if (!shown.ok)
            return shown;
        // pcmanfm-qt 1.2 draws the mode it is given but keeps the one it started with, and
        // saves that one (now, and again when it quits): after its next start the desktop would
        // show no picture. Nothing short of its own preferences dialog or a restart of the
        // user's desktop process changes that; so the change is reported as not kept. It saves
        // before it answers the call, so the file tells already.
        if (PcmanfmQtWallpaperMode(ReadWholeFile(PcmanfmQtSettingsFile(ProfileName()))) == "none")
            return Fail("--wallpaper-mode: the desktop shows the picture but saved mode none",
                        FailureReason::PcmanfmQtModeNotKept);
        return WallpaperResult::Success();
    }

    // pcmanfm hands the picture to the first monitor's desktop only, and takes the other
    // monitors' pictures only from their desktop-items-N.conf, read when it builds their
    // desktops, i.e. when it starts. Taking the user's desktop down and up again would end their
    // pcmanfm (unless it has other windows open) and leave a stalled one to switch its desktop
    // off later. So the first monitor is set now, the others' files are written for the next
    // start, and the change is reported as not shown everywhere.
    WallpaperResult ApplyLxde(const std::string& absolutePath) const
    {
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        const int monitors = DesktopWindowsOf(m_desktop->pid);
        // Without --wallpaper-mode pcmanfm keeps the user's mode (and turns "color" into "fit"
        // by itself).
        const WallpaperResult sent = SetWallpaper({"--set-wallpaper=" + absolutePath});
        if (!sent.ok)
            return sent;
        if (!FirstMonitorTook(absolutePath, deadline))
            return Fail("--set-wallpaper: the desktop did not take the picture within " +
                            std::to_string(kTimeout.count()) + " ms",
                        FailureReason::PcmanfmNoAnswer, {std::to_string(kTimeout.count() / 1000)});
        if (monitors <= 1)
            return WallpaperResult::Success();
        const WallpaperResult written = WriteOtherMonitors(absolutePath, monitors);
        if (!written.ok)
            return written;
        return Fail("--set-wallpaper: only the first of " + std::to_string(monitors) +
                        " monitors shows the picture before pcmanfm starts again",
                    FailureReason::PcmanfmOtherMonitorsLater);
    }

    // pcmanfm's settings of the profile, and of one monitor's desktop in it.
    std::string ProfileDir() const { return UserConfigDir() + "/pcmanfm/" + ProfileName(); }
    std::string MonitorSettingsFile(int monitor) const
    {
        return ProfileDir() + "/desktop-items-" + std::to_string(monitor) + ".conf";
    }

    // Whether the first monitor's settings name the picture by `deadline` (at least a second
    // after the call): pcmanfm saves them a moment after it took it. It writes the value as it
    // is, without the key file's escapes.
    bool FirstMonitorTook(const std::string& absolutePath,
                          std::chrono::steady_clock::time_point deadline) const
    {
        const std::string file = MonitorSettingsFile(0);
        const std::string line = "\nwallpaper=" + absolutePath + "\n";
        deadline = std::max(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(1));
        while (("\n" + ReadWholeFile(file)).find(line) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(kPollStep);
        }
        return true;
    }

    // The first monitor's file is pcmanfm's own: it saves it after --set-wallpaper. It rewrites
    // another monitor's file only when that desktop's settings change (then with its picture).
    WallpaperResult WriteOtherMonitors(const std::string& absolutePath, int monitors) const
    {
        g_mkdir_with_parents(ProfileDir().c_str(), 0700);
        for (int i = 1; i < monitors; ++i)
        {
            const std::string file = MonitorSettingsFile(i);
            const std::optional<std::string> text =
                WithDesktopWallpaper(ReadWholeFile(file), absolutePath);
            if (!text)
                return Fail("desktop-items: the path is not valid UTF-8, which pcmanfm reads",
                            FailureReason::PcmanfmNeedsUtf8);
            GErrorGuard err;
            if (!g_file_set_contents(file.c_str(), text->data(), static_cast<gssize>(text->size()),
                                     &err.error))
                return Fail("cannot write " + file + ": " + err.Message(),
                            FailureReason::PcmanfmSettingsNotWritten, {err.Message()});
        }
        return WallpaperResult::Success();
    }

    WallpaperResult Fail(const std::string& why, FailureReason reason,
                         std::vector<std::string> arguments = {}) const
    {
        return WallpaperResult::Failure(0, Program() + " " + why, reason, std::move(arguments));
    }

    Flavour m_flavour;
    std::optional<DesktopInstance> m_desktop;
};
} // namespace

std::unique_ptr<WallpaperBackend> MakeLxdeBackend(std::optional<DesktopInstance> desktop)
{
    return std::make_unique<PcmanfmBackend>(Flavour::Lxde, std::move(desktop));
}

std::unique_ptr<WallpaperBackend> MakeLxqtBackend(std::optional<DesktopInstance> desktop)
{
    return std::make_unique<PcmanfmBackend>(Flavour::Lxqt, std::move(desktop));
}
