// Settings files a user may end up with: a directory in its place, binary garbage, one endless
// line, a file only root may read. Reading gives the defaults (or the values that do parse),
// never crashes, and a run that only reads leaves the file exactly as it was.

#include "core/app/globals.h"
#include "core/app/settings.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <wx/fileconf.h>
#include <wx/utils.h>

namespace
{
std::string Snapshot(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return "<missing>";
    if (S_ISDIR(st.st_mode))
        return "<directory>";
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Opens the settings on `dir`'s files, reads them into the globals, then closes them again.
void ReadOnce(const TempDir& dir)
{
    std::unique_ptr<wxFileConfig> settings = OpenSettings(dir / "local.ini", dir / "global.ini");
    Settings = settings.get();
    ReadSettings();
    Settings = nullptr;
}

std::string BinaryGarbage()
{
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919 + i / 13) & 0xFF); // NULs and invalid UTF-8 too
    return bytes;
}

TEST(HostileSettings, BrokenFilesGiveTheDefaultsAndStayUntouched)
{
    struct Case
    {
        const char* name;
        std::function<void(const TempDir&)> make;
        int wantNumber; // LastNumber read back: -2 is the default
    };
    const Case kCases[] = {
        {"a directory", [](const TempDir& d) { d.Folder("local.ini"); }, -2},
        {"binary garbage", [](const TempDir& d) { d.File("local.ini", BinaryGarbage()); }, -2},
        {"one endless line",
         [](const TempDir& d)
         { d.File("local.ini", "[Last]\nLastFolder=" + std::string(1 << 20, 'x')); },
         -2},
        {"numbers out of range and a broken header",
         [](const TempDir& d)
         { d.File("local.ini", "[Last\nLastNumber=99999999999999999999\n[Last]\nLastNumber=4\n"); },
         4},
        {"a global file that is a directory", [](const TempDir& d) { d.Folder("global.ini"); }, -2},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        const std::string before = Snapshot(dir / "local.ini");
        LastNumber = 123;
        ReadOnce(dir);
        EXPECT_EQ(c.wantNumber, LastNumber);
        EXPECT_EQ(before, Snapshot(dir / "local.ini"));
    }
}

TEST(HostileSettings, UnreadableFileGivesTheDefaultsAndStaysUntouched)
{
    TempDir dir;
    const std::string file = dir.File("local.ini", "[Last]\nLastNumber=9\n");
    ASSERT_EQ(0, chmod(file.c_str(), 0));
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (uid == 0)
    {
        // Root reads every file: read as an ordinary user instead.
        const passwd* nobody = getpwnam("nobody");
        if (!nobody)
            GTEST_SKIP() << "running as root and there is no user 'nobody'";
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
    }
    const pid_t child = fork();
    if (child == 0)
    {
        if (geteuid() != uid && (setgid(gid) != 0 || setuid(uid) != 0))
            _exit(200);
        LastNumber = 123;
        ReadOnce(dir);
        _exit(LastNumber == -2 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the reading child crashed";
    if (WEXITSTATUS(status) == 200)
        GTEST_SKIP() << "cannot switch to user 'nobody'";
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the unreadable file did not give the default number";
    ASSERT_EQ(0, chmod(file.c_str(), 0644));
    EXPECT_EQ("[Last]\nLastNumber=9\n", Snapshot(file));
}
} // namespace
