#include "core/platform/desktops/desktop_windows.h"
#include "core/platform/desktops/pcmanfm_config.h"
#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/system/child_process.h"
#include "core/platform/system/full_io.h"
#include "core/platform/system/glib_ptr.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <thread>

// LXDE's pcmanfm and LXQt's pcmanfm-qt draw the desktop themselves; a second invocation with
// --set-wallpaper hands the picture to the running desktop instance and exits. Without such an
// instance pcmanfm never exits (even SIGTERM does not end it), so it is only called while one
// runs, and always under a SIGKILL deadline.

namespace
{
constexpr std::chrono::milliseconds kTimeout{5000};
constexpr std::chrono::milliseconds kDesktopChangeTimeout{15000};
constexpr std::chrono::milliseconds kExitGrace{2000};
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

// The desktop windows the processes `pids` own now.
int DesktopWindowsOf(std::initializer_list<pid_t> pids)
{
    const std::vector<pid_t> owners = QueryDesktopWindowOwners();
    return static_cast<int>(std::count_if(
        owners.begin(), owners.end(),
        [&](pid_t owner) { return std::find(pids.begin(), pids.end(), owner) != pids.end(); }));
}

bool HasEnded(pid_t pid)
{
    // A process that has ended but was not collected by its parent has no command line left.
    return (kill(pid, 0) != 0 && errno == ESRCH) ||
           ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline").empty();
}

template <typename Condition> bool WaitUntil(std::chrono::milliseconds limit, Condition done)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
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
        // pcmanfm hands the picture to the first monitor's desktop only.
        if (DesktopWindowsOf({m_desktop->pid}) > 1)
            return ApplyLxdeToEveryMonitor(absolutePath);
        // Without --wallpaper-mode pcmanfm keeps the user's mode (and turns "color" into "fit"
        // by itself).
        return SetWallpaper({"--set-wallpaper=" + absolutePath});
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
        const std::string mode =
            PcmanfmQtWallpaperMode(ReadWholeFile(PcmanfmQtSettingsFile(ProfileName())));
        if (mode == "none")
            args.insert(args.end(), {"--wallpaper-mode", kLxqtShowingMode});
        return SetWallpaper(args);
    }

    // pcmanfm takes a picture for the other monitors only from their desktop-items-N.conf, read
    // when it builds its desktops. So the desktop is taken down, every monitor's file gets the
    // picture, and the desktop is built again, as the user's own pcmanfm if it stays running
    // (it has windows open), else as a new one.
    WallpaperResult ApplyLxdeToEveryMonitor(const std::string& absolutePath) const
    {
        const pid_t old = m_desktop->pid;
        const int monitors = DesktopWindowsOf({old});
        const ProgramRun off = RunProgram(Command({"--desktop-off"}), kTimeout);
        if (off.status != ProgramRun::Status::Exited || off.exitCode != 0)
        {
            const std::string why = DescribeFailedRun(off, kTimeout);
            return Fail("--desktop-off: " + why, FailureReason::CommandFailed,
                        {"pcmanfm --desktop-off", why});
        }
        // Its desktops save their settings as they go; only then are the files ours to change.
        if (!WaitUntil(kDesktopChangeTimeout, [&] { return DesktopWindowsOf({old}) == 0; }))
            return Fail("--desktop-off: the desktop windows stayed",
                        FailureReason::PcmanfmDesktopStayed);

        const WallpaperResult written = WriteEveryMonitor(absolutePath, monitors);
        // Whatever became of the files, the desktop must come back.
        const bool shown = ShowDesktopAgain(old);
        if (!written.ok)
            return written;
        if (!shown)
            return Fail("--desktop: no desktop window appeared",
                        FailureReason::PcmanfmDesktopNotBack);
        return WallpaperResult::Success();
    }

    WallpaperResult WriteEveryMonitor(const std::string& absolutePath, int monitors) const
    {
        const std::string dir = UserConfigDir() + "/pcmanfm/" + ProfileName();
        g_mkdir_with_parents(dir.c_str(), 0700);
        for (int i = 0; i < monitors; ++i)
        {
            const std::string file = dir + "/desktop-items-" + std::to_string(i) + ".conf";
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

    // The old instance either ends now (nothing else of it was open) or keeps running; a
    // --desktop sent to it while it is ending would be lost, so that is waited for first.
    bool ShowDesktopAgain(pid_t old) const
    {
        WaitUntil(kExitGrace, [&] { return HasEnded(old); });
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            std::string error;
            const pid_t started = StartProgram(Command({"--desktop"}), error);
            if (started < 0)
                return false;
            if (WaitUntil(kDesktopChangeTimeout,
                          [&] {
                              return DesktopWindowsOf({old, started}) > 0;
                          }))
                return true;
            // Sent to an instance that was ending after all: now it has ended.
            if (!HasEnded(old))
                return false;
        }
        return false;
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
