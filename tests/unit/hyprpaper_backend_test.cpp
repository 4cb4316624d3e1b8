/*
 * Checks which commands the hyprpaper backend sends and how it judges the reply. A fixture puts
 * its script in front of PATH and the tests compare the log the script leaves, one line per call
 * with one bracket pair per argument. PATH belongs to the whole process, so the fixture must exist
 * before the backend looks for the command and live until its last call.
 */
#include "core/platform/desktops/wallpaper_backend.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Hyprland is not packaged in Debian 12: the hyprpaper backend runs against a recording
// `hyprctl` placed first in PATH, which logs its arguments and answers like hyprctl.

namespace
{
class RecordingHyprctl
{
  public:
    explicit RecordingHyprctl(const char* answer)
    {
        const std::string script = m_dir / "hyprctl";
        {
            // The inner block closes the stream before the script is run: a half-flushed script
            // would misbehave, and Linux refuses to execute a file still open for writing.
            std::ofstream out(script);
            // The answer stands in single quotes in the script, so it must not contain one itself.
            out << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> \"" << Log()
                << "\"; done\necho >> \"" << Log() << "\"\necho '" << answer << "'\n";
        }
        chmod(script.c_str(), 0755);
        const char* old = std::getenv("PATH");
        m_oldPath = old ? old : "";
        setenv("PATH", (m_dir.Path() + ":" + m_oldPath).c_str(), 1);
    }
    ~RecordingHyprctl() { setenv("PATH", m_oldPath.c_str(), 1); }
    std::string Log() const { return m_dir / "log"; }

  private:
    TempDir m_dir;
    std::string m_oldPath;
};
} // namespace

TEST(HyprpaperBackend, SendsPreloadWallpaperUnloadToRecordingHyprctl)
{
    RecordingHyprctl hyprctl("ok");
    auto backend = MakeHyprpaperBackend(true);
    ASSERT_TRUE(backend->Available());
    // Space, comma, # and $HOME must arrive unchanged within one argument, which shows that no
    // shell splits or expands the path.
    WallpaperResult r = backend->Apply("/p/my pic, #1 $HOME.jpg");
    ASSERT_TRUE(r.ok) << r.detail;
    EXPECT_EQ("[hyprpaper][preload][/p/my pic, #1 $HOME.jpg]\n"
              "[hyprpaper][wallpaper][,/p/my pic, #1 $HOME.jpg]\n"
              "[hyprpaper][unload][all]\n",
              ReadTextFile(hyprctl.Log()));
}

TEST(HyprpaperBackend, RefusalFromRecordingHyprctlIsCodeZero)
{
    // The script exits with 0 here too, so only the printed text tells a refusal from success.
    RecordingHyprctl hyprctl("could not connect to /tmp/hypr/.hyprpaper.sock");
    WallpaperResult r = MakeHyprpaperBackend(true)->Apply("/p/a.jpg");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(0, r.code);
    EXPECT_NE(std::string::npos, r.detail.find("could not connect")) << r.detail;
}

TEST(HyprpaperBackend, NotAvailableWithoutHyprpaperOrHyprctl)
{
    EXPECT_FALSE(MakeHyprpaperBackend(false)->Available());
    RecordingHyprctl hyprctl("ok");
    // The fixture's destructor also undoes this change.
    setenv("PATH", "/nonexistent", 1); // no hyprctl anywhere
    EXPECT_FALSE(MakeHyprpaperBackend(true)->Available());
}
