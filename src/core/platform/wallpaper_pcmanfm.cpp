#include "core/platform/child_process.h"
#include "core/platform/wallpaper_backend.h"

// LXDE's pcmanfm and LXQt's pcmanfm-qt draw the desktop themselves; a second invocation with
// --set-wallpaper hands the picture to the running desktop instance and exits. Without such an
// instance pcmanfm never exits (even SIGTERM does not end it), so it is only called while one
// runs, and always under a SIGKILL deadline.

namespace
{
constexpr std::chrono::milliseconds kTimeout{5000};

enum class Flavour
{
    Lxde,
    Lxqt
};

class PcmanfmBackend final : public WallpaperBackend
{
  public:
    PcmanfmBackend(Flavour flavour, std::optional<std::string> desktopProfile)
        : m_flavour(flavour), m_profile(std::move(desktopProfile))
    {
    }

    const char* Name() const override { return m_flavour == Flavour::Lxde ? "lxde" : "lxqt"; }

    bool Available() override { return m_profile.has_value(); }

    WallpaperResult Apply(const std::string& absolutePath) override
    {
        if (!m_profile)
            return Fail("no desktop instance (" + Program() + " --desktop) is running");
        // The path is one argv element: spaces, quotes, '#', '$' and any bytes pass unchanged.
        std::vector<std::string> argv{Program()};
        if (m_flavour == Flavour::Lxde)
        {
            if (!m_profile->empty())
                argv.push_back("--profile=" + *m_profile);
            // Without --wallpaper-mode pcmanfm keeps the user's mode (and turns "color" into
            // "fit" by itself).
            argv.push_back("--set-wallpaper=" + absolutePath);
        }
        else
        {
            if (!m_profile->empty())
                argv.push_back("--profile=" + *m_profile);
            argv.push_back("--set-wallpaper");
            argv.push_back(absolutePath);
        }
        // Both exit 0 for a missing or broken file; the file was checked before.
        ProgramRun run = RunProgram(argv, kTimeout);
        if (run.status != ProgramRun::Status::Exited || run.exitCode != 0)
            return Fail(DescribeFailedRun(run, kTimeout));
        return WallpaperResult::Success();
    }

  private:
    std::string Program() const { return m_flavour == Flavour::Lxde ? "pcmanfm" : "pcmanfm-qt"; }

    WallpaperResult Fail(const std::string& why) const
    {
        return WallpaperResult::Failure(0, Program() + " --set-wallpaper: " + why);
    }

    Flavour m_flavour;
    std::optional<std::string> m_profile;
};
} // namespace

std::unique_ptr<WallpaperBackend> MakeLxdeBackend(std::optional<std::string> desktopProfile)
{
    return std::make_unique<PcmanfmBackend>(Flavour::Lxde, std::move(desktopProfile));
}

std::unique_ptr<WallpaperBackend> MakeLxqtBackend(std::optional<std::string> desktopProfile)
{
    return std::make_unique<PcmanfmBackend>(Flavour::Lxqt, std::move(desktopProfile));
}
