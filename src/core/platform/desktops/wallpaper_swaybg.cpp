#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/system/child_process.h"
#include "core/platform/system/glib_ptr.h"

#include <cstdlib>
#include <signal.h>
#include <sys/wait.h>
#include <thread>

// Other wlroots compositors have no "set the wallpaper" request: a client must draw on the
// background layer and keep running. swaybg does that; ending it removes the picture.

namespace
{
constexpr std::chrono::milliseconds kSettleTime{400};
constexpr std::chrono::milliseconds kPollStep{20};

class SwaybgBackend final : public WallpaperBackend
{
  public:
    SwaybgBackend(std::vector<int> previousPids, bool compositorSwaybg)
        : WallpaperBackend(BackendKind::Swaybg), m_previous(std::move(previousPids)),
          m_compositorSwaybg(compositorSwaybg)
    {
    }

    bool Available() override
    {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const GCharPtr program(g_find_program_in_path("swaybg"));
        return wayland && *wayland && program;
    }

    WallpaperResult Apply(const std::string& absolutePath) override
    {
        // The compositor's own background lies above every swaybg started after it, and is
        // not ours to end: a new one would change nothing on the screen.
        if (m_compositorSwaybg)
            return Fail("would be covered by the swaybg the compositor runs itself",
                        FailureReason::SwaybgCoveredByCompositor);
        std::string error;
        pid_t pid = StartProgram({"swaybg", "-o", "*", "-i", absolutePath, "-m", "fill"}, error);
        if (pid < 0)
            return Fail("cannot start " + error, FailureReason::ProgramNotStarted,
                        {"swaybg", error});

        // swaybg gives no sign of being ready. One that cannot reach the compositor (or lacks
        // layer-shell) ends at once, so a short wait tells a working one from a failed one.
        const auto deadline = std::chrono::steady_clock::now() + kSettleTime;
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (ReapIfExited(pid, status))
            {
                return Fail(WIFEXITED(status)
                                ? "ended at once with status " + std::to_string(WEXITSTATUS(status))
                                : "ended at once by a signal",
                            FailureReason::SwaybgEndedAtOnce);
            }
            std::this_thread::sleep_for(kPollStep);
        }
        // Only now that the new picture is up, end the instances that drew the old one.
        for (int old : m_previous)
        {
            if (old != pid)
                kill(old, SIGTERM);
        }
        return WallpaperResult::Success();
    }

  private:
    static WallpaperResult Fail(const std::string& why, FailureReason reason,
                                std::vector<std::string> arguments = {})
    {
        return WallpaperResult::Failure(0, "swaybg " + why, reason, std::move(arguments));
    }

    std::vector<int> m_previous;
    bool m_compositorSwaybg;
};
} // namespace

std::unique_ptr<WallpaperBackend> MakeSwaybgBackend(std::vector<int> previousPids,
                                                    bool compositorSwaybg)
{
    return std::make_unique<SwaybgBackend>(std::move(previousPids), compositorSwaybg);
}
