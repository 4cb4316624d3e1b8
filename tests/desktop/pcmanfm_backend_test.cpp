/*
 * Starts pcmanfm as a child process, waits for its desktop window, and then builds the backend
 * from what the process scan finds. The result of Apply is checked in the configuration file and
 * on the screen, both by polling, because pcmanfm does its part in its own time. The child is held
 * by an object whose destructor ends it, even when an assertion leaves the test early.
 */
#include "core/platform/desktops/process_scan.h"
#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/system/child_process.h"
#include "desktop_test_support.h"
#include "support/temp_dir.h"
#include "support/test_pictures.h"
#include "support/text_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>

// LXDE end to end: the real `pcmanfm --desktop` draws the desktop on a private Xvfb, the
// backend hands it the picture, and the screen and pcmanfm's configuration show it.

namespace
{
constexpr std::uint32_t kYellow = 0xffff00;

class KeptProgram
{
  public:
    explicit KeptProgram(std::vector<std::string> argv)
    {
        std::string error;
        m_pid = StartProgram(argv, error);
    }
    ~KeptProgram()
    {
        // The check matters: kill with -1 would signal every process the user may signal. waitpid
        // then reaps the child so that no zombie remains.
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }

  private:
    pid_t m_pid = -1;
};

// Waits (without asserting anything about time) until `ready` holds or 30 s have passed.
template <typename F> bool WaitFor(F ready)
{
    // 300 rounds of 100 ms make the 30 s; the time spent inside ready() comes on top.
    for (int i = 0; i < 300; ++i)
    {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
} // namespace

TEST(LxdeBackend, RealPcmanfmDesktopShowsThePicture)
{
    const ScreenSize screen = RootScreenSize();
    ASSERT_GT(screen.width, 0) << "no X server";
    TempDir dir;
    const std::string path = dir / "pic \xC3\xA4 #1 it's $HOME.bmp";
    test_pictures::WriteFile(path, test_pictures::Bmp24(64, 48, test_pictures::Solid(kYellow)));

    // Nothing may run pcmanfm --desktop yet, or the later scan would prove nothing about the child
    // started here.
    EXPECT_FALSE(ScanUserProcesses().pcmanfmDesktop.has_value());
    EXPECT_FALSE(MakeLxdeBackend(std::nullopt)->Available());

    KeptProgram desktop({"pcmanfm", "--desktop", "--profile", "LXDE"});
    ASSERT_TRUE(desktop.Started()) << "pcmanfm is needed";
    // Ready once its screen-sized desktop window is mapped.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            // On a 1280x1024 screen this looks for ("pcmanfm" "Pcmanfm")  1280x1024+0+0, with the
            // two blanks xwininfo prints before the geometry.
            const std::string window = "(\"pcmanfm\" \"Pcmanfm\")  " +
                                       std::to_string(screen.width) + "x" +
                                       std::to_string(screen.height) + "+0+0";
            return RunProgram({"xwininfo", "-root", "-children"}, std::chrono::seconds(5))
                       .output.find(window) != std::string::npos;
        }))
        << "pcmanfm --desktop did not map its desktop window";

    const ProcessScan scan = ScanUserProcesses();
    ASSERT_TRUE(scan.pcmanfmDesktop.has_value());
    EXPECT_EQ("LXDE", scan.pcmanfmDesktop->profile);
    auto backend = MakeLxdeBackend(scan.pcmanfmDesktop);
    ASSERT_TRUE(backend->Available());
    WallpaperResult r = backend->Apply(path);
    ASSERT_TRUE(r.ok) << r.detail;

    const std::string config = PrivateHome() + "/config/pcmanfm/LXDE/desktop-items-0.conf";
    EXPECT_TRUE(WaitFor(
        [&] { return ReadTextFile(config).find("wallpaper=" + path + "\n") != std::string::npos; }))
        << ReadTextFile(config);
    // The picture is a single colour, so the centre pixel is yellow whether it is centred or
    // stretched.
    const int x = screen.width / 2, y = screen.height / 2;
    EXPECT_TRUE(WaitFor([&] { return RootPixelAt(x, y) == kYellow; }))
        << std::hex << RootPixelAt(x, y);
}
