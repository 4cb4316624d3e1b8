#include "core/app/globals.h"
#include "core/app/locked_file_update.h"
#include "core/app/message_box.h"
#include "core/app/settings.h"
#include "core/app/start_up.h"
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/utils.h>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

/// The whole file in one read of one open file, as a starting instance reads it; false when
/// there is no file.
bool ReadWhole(const std::string& path, std::string& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.clear();
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        bytes.append(buf, static_cast<size_t>(n));
    close(fd);
    return true;
}

/// What the settings text `bytes` holds for `key`, read as the program reads its file, or "".
wxString ValueIn(const std::string& bytes, const wxString& key)
{
    wxStringInputStream in(wxString(bytes.data(), wxConvAuto(), bytes.size()));
    wxFileConfig stored(in);
    return stored.Read(key, wxString());
}

/// The names in `dir`, hidden ones too.
std::set<std::string> Names(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str()))
    {
        while (const dirent* entry = readdir(d))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(d);
    }
    return names;
}

bool Send(int fd)
{
    return write(fd, "x", 1) == 1;
}

/// Waits up to 10 s for a byte on `fd`: true when one came, false at the end of the pipe or
/// when none came in time.
bool Receive(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    char byte;
    return poll(&ready, 1, 10000) == 1 && read(fd, &byte, 1) == 1;
}

/// Runs `body` in a child process (another running instance of the program) and returns the
/// child's pid; the child's exit code is what `body` returns.
template <typename Body> pid_t InAnotherProcess(Body body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    return child;
}

int ExitCodeOf(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class SettingsTest : public ::testing::Test
{
  protected:
    void Open()
    {
        m_settings = OpenSettings(m_dir / "local.ini", m_dir / "global.ini");
        Settings = m_settings.get();
        ReadSettings();
    }
    /// Another instance's settings object on the same files (its own copy of what they hold).
    std::unique_ptr<wxFileConfig> OpenAnother() const
    {
        return OpenSettings(m_dir / "local.ini", m_dir / "global.ini");
    }
    void TearDown() override
    {
        FinishBackgroundSaves();
        Settings = nullptr;
        SetFileUpdateStepHook({});
        TakeKeptMessageBoxes();
    }

    TempDir m_dir;
    std::unique_ptr<wxFileConfig> m_settings;
};
} // namespace

TEST_F(SettingsTest, FirstStartGivesTheDefaultsAndCreatesNoFile)
{
    LastFolder = "/somewhere";
    LastNumber = 7;
    StartWithNewPic = IncludeSubDirs = true;
    Open();
    EXPECT_EQ(wxGetHomeDir(), LastFolder);
    EXPECT_EQ(-2, LastNumber);
    EXPECT_FALSE(StartWithNewPic);
    EXPECT_FALSE(IncludeSubDirs);
    m_settings.reset();
    EXPECT_FALSE(Exists(m_dir / "local.ini"));
}

TEST_F(SettingsTest, LocalValuesWinOverGlobalOnesPerKey)
{
    m_dir.File("global.ini", "[Last]\nLastNumber=5\nLastFolder=/global/pics\n[Config]\n"
                             "IncludeSubDirs=1\n");
    m_dir.File("local.ini", "[Last]\nLastFolder=/local/pics\n");
    Open();
    EXPECT_EQ("/local/pics", LastFolder);
    EXPECT_EQ(5, LastNumber);
    EXPECT_TRUE(IncludeSubDirs);
}

TEST_F(SettingsTest, ExpandsEnvironmentVariablesAndKeepsBackslashes)
{
    wxSetEnv("ZELK_TEST_PICS", "/mnt/bilder");
    m_dir.File("local.ini", "[Last]\nLastFolder=$ZELK_TEST_PICS/urlaub\n");
    Open();
    EXPECT_EQ("/mnt/bilder/urlaub", LastFolder);

    SaveLastFolder("C:\\Bilder\\Sommer");
    EXPECT_EQ("C:\\Bilder\\Sommer", LastFolder);
    Open();
    EXPECT_EQ("C:\\Bilder\\Sommer", LastFolder);
}

TEST_F(SettingsTest, NumbersThatDoNotParseGiveTheDefaults)
{
    m_dir.File("local.ini", "[Last]\nLastNumber=zwei\n[Config]\nStartWithNewPic=7\n");
    Open();
    EXPECT_EQ(-2, LastNumber);
    EXPECT_TRUE(StartWithNewPic); // any stored nonzero number reads as true
}

TEST_F(SettingsTest, EveryWriteReachesTheFileAtOnce)
{
    Open();
    ASSERT_TRUE(WriteSetting("Last/LastNumber", 12));
    ASSERT_TRUE(WriteSetting("Config/IncludeSubDirs", true));
    // Still open: nothing waits for a normal exit.
    const std::string text = ReadFile(m_dir / "local.ini");
    EXPECT_NE(std::string::npos, text.find("[Last]\nLastNumber=12\n")) << text;
    EXPECT_NE(std::string::npos, text.find("[Config]\nIncludeSubDirs=1\n")) << text;
}

TEST_F(SettingsTest, ReadingNeverRewritesAFile)
{
    const std::string garbage = "\x01\x02 not an ini file [[[\n=== \n";
    m_dir.File("local.ini", garbage);
    Open();
    m_settings.reset();
    EXPECT_EQ(garbage, ReadFile(m_dir / "local.ini"));
}

// Regression: each instance wrote its whole file from memory, so the folder another instance
// had stored (a second start with -f) was undone by the first one's next change.
TEST_F(SettingsTest, AnInstanceHoldingOldValuesKeepsWhatAnotherStored)
{
    m_dir.File("local.ini", "[Last]\nLastFolder=/old\nLastNumber=1\n[Config]\nStartWithNewPic=1\n");
    std::unique_ptr<wxFileConfig> first = OpenAnother();
    std::unique_ptr<wxFileConfig> second = OpenAnother();
    Settings = second.get();
    ASSERT_TRUE(WriteSetting("Last/LastFolder", wxString("/new")));
    Settings = first.get(); // still holds /old
    ASSERT_TRUE(WriteSetting("Last/LastNumber", 5));
    first.reset();
    second.reset();

    Open();
    EXPECT_EQ("/new", LastFolder);
    EXPECT_EQ(5, LastNumber);
    EXPECT_TRUE(StartWithNewPic);
}

// Regression: a save that failed left the settings object dirty, and closing it at the end of
// the run wrote the whole file from memory, over what another instance had stored meanwhile.
TEST_F(SettingsTest, EndingARunAfterAFailedSaveWritesNothing)
{
    m_dir.Folder("local.ini"); // the save below cannot replace a directory
    Open();
    EXPECT_FALSE(WriteSetting("Last/LastNumber", 5));
    ASSERT_EQ(0, rmdir((m_dir / "local.ini").c_str()));
    std::unique_ptr<wxFileConfig> another = OpenAnother();
    Settings = another.get();
    ASSERT_TRUE(WriteSetting("Last/LastFolder", wxString("/stored/by/another")));

    Settings = m_settings.release();
    EndRun();
    const std::string text = ReadFile(m_dir / "local.ini");
    EXPECT_EQ("[Last]\nLastFolder=/stored/by/another\n", text);
}

// Two running instances store their own key, over and over, while this process reads the file
// as a third instance starting would. The file's name is watched with inotify, so no moment in
// which it is missing can slip by; and every read finds every key, none older than before.
TEST_F(SettingsTest, TwoInstancesSavingTogetherNeverLeaveTheFileMissingNorLoseAKey)
{
    constexpr int kSaves = 60;
    const std::string file = m_dir.File(
        "local.ini", "[Last]\nLastFolder=/pics/0\nLastNumber=0\n[Config]\nStartWithNewPic=1\n");
    const int events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_LE(0, events);
    ASSERT_LE(0, inotify_add_watch(events, m_dir.Path().c_str(), IN_DELETE | IN_MOVED_FROM));

    const auto savesInALoop = [this](const wxString& key, auto valueOf)
    {
        return InAnotherProcess(
            [&]
            {
                std::unique_ptr<wxFileConfig> settings = OpenAnother();
                Settings = settings.get();
                for (int i = 1; i <= kSaves; ++i)
                {
                    if (!WriteSetting(key, valueOf(i)))
                        return 1;
                }
                return 0;
            });
    };
    const pid_t folders =
        savesInALoop("Last/LastFolder", [](int i) { return wxString::Format("/pics/%d", i); });
    const pid_t numbers = savesInALoop("Last/LastNumber", [](int i) { return i; });

    long lastFolder = 0;
    long lastNumber = 0;
    std::string problem;
    const auto look = [&]
    {
        std::string bytes;
        if (!ReadWhole(file, bytes))
            return problem = "the file was missing";
        long folder = -1;
        long number = -1;
        if (!ValueIn(bytes, "Last/LastFolder").AfterLast('/').ToLong(&folder) ||
            !ValueIn(bytes, "Last/LastNumber").ToLong(&number) ||
            ValueIn(bytes, "Config/StartWithNewPic") != "1")
            return problem = "a key was lost:\n" + bytes;
        if (folder < lastFolder || number < lastNumber)
            return problem = "a value went back:\n" + bytes;
        lastFolder = folder;
        lastNumber = number;
        return problem;
    };
    const pid_t instances[] = {folders, numbers};
    int exitCodes[] = {-1, -1};
    bool ended[] = {false, false};
    int reads = 0;
    for (; !(ended[0] && ended[1]) && look().empty(); ++reads)
    {
        for (int i : {0, 1})
        {
            int status = 0;
            if (!ended[i] && waitpid(instances[i], &status, WNOHANG) == instances[i])
            {
                ended[i] = true;
                exitCodes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
    }
    for (int i : {0, 1})
    {
        if (!ended[i])
            exitCodes[i] = ExitCodeOf(instances[i]);
        EXPECT_EQ(0, exitCodes[i]) << "a save of instance " << i << " failed";
    }
    EXPECT_EQ("", problem) << "after " << reads << " reads";

    int nameGone = 0; // times local.ini was removed or moved away
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = read(events, buf, sizeof buf)) > 0;)
    {
        for (char* at = buf; at < buf + n;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            nameGone += event->len && std::string(event->name) == "local.ini";
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(events);
    EXPECT_EQ(0, nameGone) << "times the file was missing";
    EXPECT_EQ("", look());
    EXPECT_EQ(kSaves, lastFolder);
    EXPECT_EQ(kSaves, lastNumber);
    EXPECT_EQ((std::set<std::string>{"local.ini", ".local.ini.lock"}), Names(m_dir.Path()))
        << "a file was left behind";
}

// The moment a lost update needs: this instance has read the file and not yet put the new one
// in place when another instance saves. That one has to wait, and then build on this one's
// file, not on the file it found when it began to wait (replaced by then).
TEST_F(SettingsTest, ASaveWaitsForOneInProgressAndBuildsOnItsResult)
{
    m_dir.File("local.ini", "[Last]\nLastFolder=/old\nLastNumber=1\n");
    int go[2];
    int waiting[2];
    ASSERT_EQ(0, pipe2(go, O_CLOEXEC));
    ASSERT_EQ(0, pipe2(waiting, O_CLOEXEC));
    const pid_t another = InAnotherProcess(
        [&]
        {
            std::unique_ptr<wxFileConfig> settings = OpenAnother();
            Settings = settings.get();
            if (!Receive(go[0]))
                return 3;
            bool told = false;
            SetFileUpdateStepHook(
                [&](FileUpdateStep step)
                {
                    if (step == FileUpdateStep::LockBusy && !told)
                        told = Send(waiting[1]);
                });
            return WriteSetting("Last/LastFolder", wxString("/new")) ? 0 : 1;
        });
    close(waiting[1]);

    Open();
    std::string seen = "this save never read the file";
    SetFileUpdateStepHook(
        [&](FileUpdateStep step)
        {
            if (step != FileUpdateStep::Read)
                return;
            // Bounded: if the other save does not wait for us, it ends and closes the pipe.
            seen = Send(go[1]) && Receive(waiting[0]) ? "the other save waited"
                                                      : "the other save did not wait";
        });
    EXPECT_TRUE(WriteSetting("Last/LastNumber", 2));
    SetFileUpdateStepHook({});
    close(go[1]);
    EXPECT_EQ("the other save waited", seen);
    EXPECT_EQ(0, ExitCodeOf(another)) << "the other instance's save failed";
    close(go[0]);
    close(waiting[0]);

    Open();
    EXPECT_EQ("/new", LastFolder);
    EXPECT_EQ(2, LastNumber);
}

// At each step of a save the file's name holds the old content or the new one, complete; the
// new content is in a file of its own until it takes the name in one step.
TEST_F(SettingsTest, EveryStepOfASaveLeavesTheOldFileOrTheNew)
{
    const std::string file = m_dir.File("local.ini", "[Last]\nLastNumber=1\n");
    Open();
    std::vector<std::string> seen;
    SetFileUpdateStepHook(
        [&](FileUpdateStep step)
        {
            const char* const kNames[] = {"lock busy", "read", "temp written", "replaced"};
            seen.push_back(std::string(kNames[static_cast<int>(step)]) + ": " +
                           std::to_string(Names(m_dir.Path()).size()) + " files, " +
                           ReadFile(file));
        });
    ASSERT_TRUE(WriteSetting("Last/LastNumber", 2));
    // Beside the file its lock file, which stays.
    const std::vector<std::string> want = {
        "read: 2 files, [Last]\nLastNumber=1\n",
        "temp written: 3 files, [Last]\nLastNumber=1\n", // the new content beside the old
        "replaced: 2 files, [Last]\nLastNumber=2\n",     // renamed over the old name
    };
    EXPECT_EQ(want, seen);
}

TEST_F(SettingsTest, KeepsTheModeAndOwnerOfTheFileAndCreatesANewOnePrivate)
{
    struct Case
    {
        const char* name;
        mode_t mode; // 0: no file before the save
        mode_t want;
    };
    const Case kCases[] = {
        {"no file yet", 0, 0600},
        {"a file only its owner reads", 0600, 0600},
        {"a file its group reads", 0640, 0640},
        {"a file anyone may write", 0666, 0666},
    };
    const mode_t oldMask = umask(022);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = m_dir / "local.ini";
        unlink(file.c_str());
        if (c.mode)
        {
            ASSERT_EQ(0, chmod(m_dir.File("local.ini", "[Last]\nLastNumber=1\n").c_str(), c.mode));
        }
        Open();
        ASSERT_TRUE(WriteSetting("Last/LastNumber", 2));
        struct stat st;
        ASSERT_EQ(0, stat(file.c_str(), &st));
        EXPECT_EQ(c.want, st.st_mode & 07777);
    }
    umask(oldMask);

    // Root saving a user's file leaves it the user's.
    if (geteuid() != 0)
        return;
    const std::string file = m_dir.File("local.ini", "[Last]\nLastNumber=1\n");
    ASSERT_EQ(0, chown(file.c_str(), 65534, 65534));
    Open();
    ASSERT_TRUE(WriteSetting("Last/LastNumber", 2));
    struct stat st;
    ASSERT_EQ(0, stat(file.c_str(), &st));
    EXPECT_EQ(65534u, st.st_uid);
    EXPECT_EQ(65534u, st.st_gid);
}

// Regression: a file with a UTF-16 byte-order mark was written back in UTF-16 without its
// mark, which the next start could not read: the folder was lost.
TEST_F(SettingsTest, AFileInAnotherEncodingStaysReadableAfterASave)
{
    const std::wstring text = L"[Last]\r\nLastFolder=/bilder/M\u00fcll\r\nLastNumber=3\r\n";
    const auto utf16 = [&](bool bigEndian)
    {
        std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
        for (wchar_t c : text) // all below U+0100
        {
            const char unit[2] = {static_cast<char>(c & 0xff), '\0'};
            bytes += bigEndian ? std::string{unit[1], unit[0]} : std::string(unit, 2);
        }
        return bytes;
    };
    const auto utf8 = [&] { return std::string(wxString(text).utf8_str()); };
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case kCases[] = {
        {"UTF-16 little-endian with its mark", utf16(false)},
        {"UTF-16 big-endian with its mark", utf16(true)},
        {"UTF-8 with a mark", "\xef\xbb\xbf" + utf8()},
        {"UTF-8", utf8()},
        {"Latin-1", std::string(wxString(text).mb_str(wxConvISO8859_1))},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        m_dir.File("local.ini", c.bytes);
        Open();
        ASSERT_EQ(L"/bilder/M\u00fcll", LastFolder) << "the test's file does not read as meant";
        ASSERT_TRUE(WriteSetting("Last/LastNumber", 4));
        LastFolder.clear();
        Open();
        EXPECT_EQ(L"/bilder/M\u00fcll", LastFolder);
        EXPECT_EQ(4, LastNumber);
    }
}

// A lock on the settings file needs no more than read access, so anyone who may read it (another
// user, a 0644 file) could hold it: saves must neither wait for such a lock nor fail, also when
// the lock is on a file that has since been replaced under the name.
TEST_F(SettingsTest, ALockSomeoneElseHoldsOnTheFileHoldsNoSaveUp)
{
    struct Case
    {
        const char* name;
        bool replacedSince;
    };
    const Case kCases[] = {
        {"a lock on the file", false},
        {"a lock on the file, which is replaced while the save would wait", true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = m_dir.File("local.ini", "[Last]\nLastNumber=1\n");
        ASSERT_EQ(0, chmod(file.c_str(), 0644));
        // Another open file of the same file: its flock excludes ours as another process's does.
        const int held = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_LE(0, held);
        ASSERT_EQ(0, flock(held, LOCK_EX | LOCK_NB));
        m_dir.File("replacement.ini", "[Last]\nLastNumber=3\n");
        bool replaced = false;
        SetFileUpdateStepHook(
            [&](FileUpdateStep step)
            {
                if (step == FileUpdateStep::LockBusy && c.replacedSince && !replaced)
                    replaced = rename((m_dir / "replacement.ini").c_str(), file.c_str()) == 0;
            });
        Open();
        EXPECT_TRUE(WriteSetting("Last/LastNumber", 2));
        SetFileUpdateStepHook({});
        close(held);
        Open();
        EXPECT_EQ(2, LastNumber);
    }
}

// While the window runs, a save that has to wait for its turn (another instance, stopped while it
// holds the lock) must not hold up the window's thread: the values go to a thread of their own,
// are saved in their order once the lock is free, and none is lost. A failed one still gets its
// warning box.
TEST_F(SettingsTest, SavesInTheBackgroundNeverWaitOnTheCallersThreadAndLoseNothing)
{
    const std::string file = m_dir.File("local.ini", "[Last]\nLastNumber=1\n");
    Open();
    // Another open file of the lock file: its flock excludes ours as another process's does.
    const int held = open((m_dir / ".local.ini.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_LE(0, held);
    ASSERT_EQ(0, flock(held, LOCK_EX | LOCK_NB));
    std::atomic<bool> waiting{false};
    SetFileUpdateStepHook(
        [&](FileUpdateStep step)
        {
            if (step == FileUpdateStep::LockBusy)
                waiting = true;
        });
    SaveSettingsInBackground();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(WriteSetting("Last/LastNumber", 2));
    EXPECT_TRUE(WriteSetting("Config/IncludeSubDirs", true));
    EXPECT_TRUE(WriteSetting("Last/LastNumber", 3));
    SaveLastFolder("/bilder");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    for (int i = 0; i < 500 && !waiting; ++i)
        usleep(10000);
    EXPECT_TRUE(waiting) << "the save did not wait for the lock";
    EXPECT_EQ("[Last]\nLastNumber=1\n", ReadFile(file));
    close(held);
    FinishBackgroundSaves();
    SetFileUpdateStepHook({});
    EXPECT_FALSE(HasKeptMessageBoxes());
    Open();
    EXPECT_EQ(3, LastNumber);
    EXPECT_TRUE(IncludeSubDirs);
    EXPECT_EQ("/bilder", LastFolder);

    // A file that cannot be replaced: the save fails, and the box comes at the latest when the
    // saves are finished.
    ASSERT_EQ(0, unlink(file.c_str()));
    ASSERT_EQ(0, mkdir(file.c_str(), 0700));
    SaveSettingsInBackground();
    EXPECT_TRUE(WriteSetting("Last/LastNumber", 4));
    FinishBackgroundSaves();
    const std::vector<MessageBoxRequest> boxes = TakeKeptMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Speichern fehlgeschlagen!", boxes[0].text);
}

// A save killed half-way leaves its temporary file; the next save removes every one of them
// that no save in progress holds, and nothing else.
TEST_F(SettingsTest, ASaveRemovesTheTemporaryFilesOfKilledSaves)
{
    m_dir.File("local.ini", "[Last]\nLastNumber=1\n");
    m_dir.File(".local.ini.Ab3xY9", "[Last]\nLastNumber=");
    m_dir.File(".local.ini.000000", "");
    const std::string live = m_dir.File(".local.ini.q1W2e3", "[Last]\n");
    const int liveSave = open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_LE(0, liveSave);
    ASSERT_EQ(0, flock(liveSave, LOCK_EX | LOCK_NB));
    // Not names of this file's temporary files.
    m_dir.File(".local.ini.notours", "x");
    m_dir.File(".other.ini.Ab3xY9", "x");
    m_dir.File("local.ini.Ab3xY9", "x");
    m_dir.Folder(".local.ini.dir123");

    Open();
    ASSERT_TRUE(WriteSetting("Last/LastNumber", 2));
    close(liveSave);
    const std::set<std::string> want = {
        "local.ini",         ".local.ini.lock",  ".local.ini.q1W2e3", ".local.ini.notours",
        ".other.ini.Ab3xY9", "local.ini.Ab3xY9", ".local.ini.dir123",
    };
    EXPECT_EQ(want, Names(m_dir.Path()));
}

// With HOME empty or relative, the settings file would land in "/" or in the working folder:
// the home then comes from the password database, as GLib's own fallback does.
TEST_F(SettingsTest, AnEmptyOrRelativeHomeGivesTheHomeOfThePasswordDatabase)
{
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(nullptr, user);
    const std::string want = std::string(user->pw_dir) + "/Zelk_Settings.ini";
    const char* const saved = std::getenv("HOME");
    const std::string oldHome = saved ? saved : "";
    for (const char* home : {"", "relative/home", "."})
    {
        SCOPED_TRACE(std::string("HOME=") + home);
        setenv("HOME", home, 1);
        EXPECT_EQ(want, std::string(OpenSettings()->LocalFile().fn_str()));
    }
    setenv("HOME", "/some/absolute/home", 1);
    EXPECT_EQ("/some/absolute/home/Zelk_Settings.ini",
              std::string(OpenSettings()->LocalFile().fn_str()));
    if (saved)
        setenv("HOME", oldHome.c_str(), 1);
    else
        unsetenv("HOME");
}
