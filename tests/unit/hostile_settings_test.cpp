// Settings files a user may end up with: a directory in its place, binary garbage, one endless
// line, a file only root may read, a read-only file, links. Reading gives the defaults (or the
// values that do parse), never crashes, and a run that only reads leaves the file exactly as it
// was. A save that cannot be done leaves everything as it was and shows the warning box.

#include "core/app/globals.h"
#include "core/app/message_box.h"
#include "core/app/settings.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <pwd.h>
#include <sstream>
#include <sys/resource.h>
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

namespace
{
/// Everything in `dir`, below it too, with the type, mode and owner of each entry and the content
/// of each file or link, so that any change shows.
std::string Describe(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str()))
    {
        while (const dirent* entry = readdir(d))
            names.push_back(entry->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names)
    {
        const std::string path = dir + "/" + name;
        struct stat st;
        if (name == "." || name == ".." || lstat(path.c_str(), &st) != 0)
            continue;
        text += name + " mode " + std::to_string(st.st_mode) + " owner " +
                std::to_string(st.st_uid) + ": ";
        if (S_ISLNK(st.st_mode))
        {
            char target[4096];
            const ssize_t n = readlink(path.c_str(), target, sizeof target);
            text += "link to " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
        }
        else if (S_ISDIR(st.st_mode))
            text += "{" + Describe(path) + "}";
        else if (S_ISREG(st.st_mode))
            text += Snapshot(path);
        text += "\n";
    }
    return text;
}

/// Makes this (child) process one that the file system restricts: root becomes the user
/// "nobody" (false when there is no such user or the switch is not allowed); anyone else already
/// is such a process.
bool BecomeOrdinaryUser()
{
    if (geteuid() != 0)
        return true;
    const passwd* nobody = getpwnam("nobody");
    return nobody && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
}

/// The owner of the files an ordinary user would own in the cases below: "nobody" when the tests
/// run as root (see `BecomeOrdinaryUser`), the caller otherwise.
void GiveToOrdinaryUser(const std::string& path)
{
    if (geteuid() == 0)
    {
        EXPECT_EQ(0, chown(path.c_str(), 65534, 65534));
    }
}

enum SaveOutcome
{
    kRefusedWithTheBox = 0,
    kStored = 1,
    kWrongBoxes = 2,
    kCannotPrepare = 77,
};

/// Saves "Last/LastNumber" in a child process (prepared by `prepare`, e.g. as another user)
/// with the settings object `settings` has open, and tells what became of it.
int SaveInAChild(wxFileConfig* settings, const std::function<bool()>& prepare)
{
    const pid_t child = fork();
    if (child == 0)
    {
        if (prepare && !prepare())
            _exit(kCannotPrepare);
        Settings = settings;
        if (WriteSetting("Last/LastNumber", 12345))
            _exit(kStored);
        const std::vector<MessageBoxRequest> boxes = TakeKeptMessageBoxes();
        const bool warned = boxes.size() == 1 && boxes[0].text == "Speichern fehlgeschlagen!" &&
                            boxes[0].caption == "Zelk Warnung" &&
                            boxes[0].style == (wxOK | wxICON_ERROR);
        _exit(warned ? kRefusedWithTheBox : kWrongBoxes);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Regression: a save into a directory's place left a temporary file per try (with the mode of
// the directory); a read-only file and a link to a device were replaced by a new file, the
// latter with the device's mode 0666.
TEST(HostileSettings, AFailedSaveLeavesEverythingAsItWasAndShowsTheWarning)
{
    const std::string kText = "[Last]\nLastNumber=1\n";
    struct Case
    {
        const char* name;
        // Puts the case in the place of local.ini (or around it) once the settings are read.
        std::function<void(const TempDir&)> make;
        // Prepares the saving process (it runs as root otherwise).
        std::function<bool()> prepare = {};
    };
    const Case kCases[] = {
        {"a directory", [](const TempDir& d) { d.Folder("local.ini/inside"); }},
        {"a read-only file (root would be allowed to write it)",
         [&](const TempDir& d) { chmod(d.File("local.ini", kText).c_str(), 0444); }},
        {"a read-only file of an ordinary user",
         [&](const TempDir& d)
         {
             const std::string file = d.File("local.ini", kText);
             chmod(file.c_str(), 0444);
             GiveToOrdinaryUser(file);
             chmod(d.Path().c_str(), 0777);
         },
         BecomeOrdinaryUser},
        {"a read-only folder",
         [&](const TempDir& d)
         {
             chmod(d.File("local.ini", kText).c_str(), 0666);
             chmod(d.Path().c_str(), 0555);
         },
         BecomeOrdinaryUser},
        {"a full disk", [&](const TempDir& d) { d.File("local.ini", kText); },
         []
         {
             // The file size limit makes the write fail as a full disk does (EFBIG for ENOSPC).
             signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{8, 8};
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         }},
        {"a link to a device",
         [](const TempDir& d) { EXPECT_EQ(0, symlink("/dev/zero", (d / "local.ini").c_str())); }},
        {"a link to a folder",
         [](const TempDir& d)
         {
             d.Folder("elsewhere");
             EXPECT_EQ(0, symlink("elsewhere", (d / "local.ini").c_str()));
         }},
        {"a link to nothing",
         [](const TempDir& d) { EXPECT_EQ(0, symlink("missing.ini", (d / "local.ini").c_str())); }},
        {"a link to itself",
         [](const TempDir& d) { EXPECT_EQ(0, symlink("local.ini", (d / "local.ini").c_str())); }},
        {"a FIFO", [](const TempDir& d) { EXPECT_EQ(0, mkfifo((d / "local.ini").c_str(), 0600)); }},
        {"UTF-16 cut in the middle of a character",
         [](const TempDir& d) { d.File("local.ini", std::string("\xff\xfe[\0L\0a", 7)); }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File("local.ini", kText);
        std::unique_ptr<wxFileConfig> settings = OpenSettings(file, dir / "global.ini");
        unlink(file.c_str());
        c.make(dir);
        const std::string before = Describe(dir.Path());

        const int outcome = SaveInAChild(settings.get(), c.prepare);
        if (outcome == kCannotPrepare)
        {
            std::cout << "skipped: cannot switch to user 'nobody'\n";
            continue;
        }
        EXPECT_EQ(kRefusedWithTheBox, outcome) << "1: it was stored, 2: not the one warning box";
        EXPECT_EQ(before, Describe(dir.Path()));
    }
}

// A link in the file's place is the user's own doing (nobody else may write into their home),
// often to a copy that a dotfile manager keeps: the save goes to that copy and keeps the link.
TEST(HostileSettings, ALinkToAFileIsWrittenThroughAndStaysALink)
{
    TempDir dir;
    const std::string real = dir.File("dotfiles/zelk.ini", "[Last]\nLastFolder=/kept\n");
    ASSERT_EQ(0, chmod(real.c_str(), 0640));
    ASSERT_EQ(0, symlink("dotfiles/zelk.ini", (dir / "local.ini").c_str()));
    std::unique_ptr<wxFileConfig> settings = OpenSettings(dir / "local.ini", dir / "global.ini");
    Settings = settings.get();
    EXPECT_TRUE(WriteSetting("Last/LastNumber", 7));
    Settings = nullptr;

    const std::string root = Describe(dir.Path());
    EXPECT_NE(std::string::npos, root.find("local.ini mode " + std::to_string(S_IFLNK | 0777)))
        << root;
    EXPECT_NE(std::string::npos, root.find(": link to dotfiles/zelk.ini\n")) << root;
    EXPECT_EQ("zelk.ini mode " + std::to_string(S_IFREG | 0640) + " owner " +
                  std::to_string(geteuid()) + ": [Last]\nLastFolder=/kept\nLastNumber=7\n\n",
              Describe(dir / "dotfiles"));
}
} // namespace
