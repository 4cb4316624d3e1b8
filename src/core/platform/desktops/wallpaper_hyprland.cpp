#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/system/child_process.h"
#include "core/platform/system/glib_ptr.h"

// Hyprland's own wallpaper daemon, hyprpaper, is driven through `hyprctl hyprpaper ...`:
// preload the picture, show it on every monitor (empty monitor name), then unload the pictures
// no longer shown. hyprpaper's commands changed between releases, so any failure counts as an
// error and the program does not guess at older syntaxes.

namespace
{
constexpr std::chrono::milliseconds kTimeout{5000};

class HyprpaperBackend final : public WallpaperBackend
{
  public:
    explicit HyprpaperBackend(bool hyprpaperRunning)
        : WallpaperBackend(BackendKind::Hyprpaper), m_running(hyprpaperRunning)
    {
    }

    bool Available() override
    {
        const GCharPtr program(g_find_program_in_path("hyprctl"));
        return m_running && program;
    }

    WallpaperResult Apply(const std::string& absolutePath) override
    {
        std::string error;
        if (!Hyprctl({"preload", absolutePath}, error) ||
            !Hyprctl({"wallpaper", "," + absolutePath}, error))
            return WallpaperResult::Failure(0, "hyprctl hyprpaper " + error,
                                            FailureReason::WallpaperRefused, {"hyprpaper", error});
        // Freeing the old pictures is housekeeping: the new one is already shown.
        Hyprctl({"unload", "all"}, error);
        return WallpaperResult::Success();
    }

  private:
    static bool Hyprctl(const std::vector<std::string>& args, std::string& error)
    {
        std::vector<std::string> argv{"hyprctl", "hyprpaper"};
        argv.insert(argv.end(), args.begin(), args.end());
        ProgramRun run = RunProgram(argv, kTimeout);
        // hyprctl exits 0 even when hyprpaper refuses, so its answer must be "ok".
        std::string answer = run.output;
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' '))
            answer.pop_back();
        if (run.status == ProgramRun::Status::Exited && run.exitCode == 0 && answer == "ok")
            return true;
        error = args[0] + ": " +
                (run.status == ProgramRun::Status::Exited && run.exitCode == 0
                     ? "answered \"" + answer.substr(0, answer.find('\n')) + "\""
                     : DescribeFailedRun(run, kTimeout));
        return false;
    }

    bool m_running;
};
} // namespace

std::unique_ptr<WallpaperBackend> MakeHyprpaperBackend(bool hyprpaperRunning)
{
    return std::make_unique<HyprpaperBackend>(hyprpaperRunning);
}
