/*
 * Drives the wallpaper service into sessions it cannot serve, then tests two helpers: starting
 * child processes and scanning for programs that draw the desktop. The service tests describe a
 * session through environment variables, which belong to the whole process, so they clear the real
 * session first and restore it at the end of the scope. The scan tests build a small imitation of
 * /proc in a temporary folder and hand its path to ScanProcesses. The signal test alters this
 * process's own signal state and puts it back before it checks anything.
 */
#include "core/platform/desktops/process_scan.h"
#include "core/platform/desktops/wallpaper_service.h"
#include "core/platform/system/child_process.h"
#include "support/temp_dir.h"
#include "support/test_pictures.h"
#include "support/text_file.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// How the service reports desktops it cannot serve, and the helpers the backends rely on.

namespace
{
// Sets environment variables for one test and restores them afterwards.
class EnvOverride
{
  public:
    // A null value removes the variable, which lets a table row say "not set" without a branch in
    // the test.
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer from getenv. nullopt keeps "was not set" apart from "was set but empty".
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride()
    {
        // Undoing runs newest first because a name can be saved twice. If XDG_CURRENT_DESKTOP was
        // GNOME, ClearSession saves GNOME and the later Set saves nullopt; going backwards unsets
        // it and then brings GNOME back, while going forwards would leave it unset.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

  private:
    // One entry per Set call, in call order and with repeated names kept; the destructor depends
    // on both.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Keeps the desktop the tests happen to run on from influencing the result. The removed values
// live in env, so they return when the caller's object goes out of scope.
void ClearSession(EnvOverride& env)
{
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XDG_SESSION_DESKTOP", "KDE_FULL_SESSION",
          "SWAYSOCK", "HYPRLAND_INSTANCE_SIGNATURE", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
          "DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        env.Set(name, nullptr);
}
} // namespace

TEST(WallpaperServiceDesktops, UnservedSessionFailsWithCodeZeroNamingTheDesktop)
{
    TempDir dir;
    const std::string path = dir / "ok.bmp";
    // A readable picture makes sure the failures below come from the session and not from the
    // picture.
    test_pictures::WriteFile(path, test_pictures::Bmp24(64, 48, test_pictures::Solid(0x336699)));
    struct Case
    {
        // In these first four fields null means the variable stays unset.
        const char* xdg;
        const char* swaysock;
        const char* bus;
        const char* display;
        const char* named;  // in the detail, for standard error
        const char* reason; // the box's secondary text
    };
    const Case cases[] = {
        {"Deepin", nullptr, nullptr, nullptr, "Deepin",
         "Für Deepin kann Zelk kein Hintergrundbild setzen."},
        // sway named, but its socket is gone and there is no Wayland display for swaybg.
        {"sway", "/nonexistent/sway-ipc.sock", nullptr, nullptr, "sway detected",
         "sway erkannt, aber der IPC-Socket von sway und swaybg sind nicht verfügbar."},
        {"XFCE", nullptr, "unix:path=/nonexistent/bus", nullptr, "XFCE detected",
         "XFCE erkannt, aber xfconfd ist nicht verfügbar."},
        {nullptr, nullptr, nullptr, nullptr, "no graphical session",
         "Keine grafische Sitzung gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)."},
        {nullptr, nullptr, nullptr, ":98765", "X11 without a desktop detected",
         "X11 ohne Arbeitsumgebung erkannt, aber der X-Server ist nicht verfügbar."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.named);
        // Created anew for each row, so one row's variables are undone before the next begins.
        // ClearSession has to run before the Set calls or it would wipe the row's own values.
        EnvOverride env;
        ClearSession(env);
        env.Set("XDG_CURRENT_DESKTOP", c.xdg);
        env.Set("SWAYSOCK", c.swaysock);
        env.Set("DBUS_SESSION_BUS_ADDRESS", c.bus);
        env.Set("DISPLAY", c.display);
        WallpaperResult r = SetDesktopWallpaper(path);
        EXPECT_FALSE(r.ok);
        // Code 0 sets an unserved desktop apart from a picture failure, such as the code 2 for a
        // missing file in the next test.
        EXPECT_EQ(0, r.code);
        EXPECT_NE(std::string::npos, r.detail.find(c.named)) << r.detail;
        // The detail has to stay on one line.
        EXPECT_EQ(std::string::npos, r.detail.find('\n')) << r.detail;
        EXPECT_EQ(c.reason, r.reason);
    }
}

TEST(WallpaperServiceDesktops, PictureIsCheckedBeforeAnyBackend)
{
    EnvOverride env;
    ClearSession(env);
    // A desktop that cannot be served makes the order visible: if the backend were chosen first,
    // the reasons below would speak of Deepin instead of the picture.
    env.Set("XDG_CURRENT_DESKTOP", "Deepin");
    TempDir dir;
    WallpaperResult r = SetDesktopWallpaper(dir / "missing.bmp");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(2, r.code);
    EXPECT_EQ("Die Bilddatei existiert nicht.", r.reason);
    // The folder and the text file both carry a .bmp name, so the ending alone cannot satisfy the
    // check; what is really on disk has to be looked at.
    mkdir((dir / "folder.bmp").c_str(), 0755);
    EXPECT_EQ("Der Name gehört zu einem Ordner, nicht zu einem Bild.",
              SetDesktopWallpaper(dir / "folder.bmp").reason);
    std::ofstream(dir / "text.bmp") << "no picture";
    EXPECT_EQ("Die Datei ist kein lesbares BMP- oder JPEG-Bild.",
              SetDesktopWallpaper(dir / "text.bmp").reason);
}

TEST(ChildProcess, ReportsMissingProgramTimeoutAndPassesBytesUnchanged)
{
    ProgramRun missing = RunProgram({"zelk-no-such-helper"}, std::chrono::seconds(5));
    EXPECT_EQ(ProgramRun::Status::NotStarted, missing.status);

    // Ignores SIGTERM: only SIGKILL ends it.
    ProgramRun stuck = RunProgram({"sh", "-c", "trap '' TERM; while :; do sleep 1; done"},
                                  std::chrono::milliseconds(300));
    EXPECT_EQ(ProgramRun::Status::TimedOut, stuck.status);

    // A shell would change the double space, $HOME, the quotes, # and the separators. \xC3\xA4 is
    // valid UTF-8 but the lone \xE9 is not, so a detour through a text conversion would show up
    // too.
    const std::string weird = "/p/a  $HOME 'b' \"c\" #1 \xC3\xA4 \xE9;|&.bmp";
    // printf with %s adds no line break, so the output can be compared byte for byte.
    ProgramRun echo = RunProgram({"printf", "%s", weird}, std::chrono::seconds(5));
    EXPECT_EQ(ProgramRun::Status::Exited, echo.status);
    EXPECT_EQ(weird, echo.output);
}

namespace
{
// The standard signals (1 to 31) in a SigBlk or SigIgn line of /proc/PID/status; glibc itself
// ignores two of its own real-time signals in a program it starts.
unsigned long StandardSignals(const std::string& status, const std::string& field)
{
    const std::size_t at = status.find(field + ":\t");
    // All bits set makes a missing line fail the comparison with 0; returning 0 would let an empty
    // status text pass.
    if (at == std::string::npos)
        return ~0ul;
    // The 2 skips the colon and the tab: for SigBlk the 16 digits start 8 characters after the
    // match.
    return std::stoul(status.substr(at + field.size() + 2, 16), nullptr, 16) & 0x7ffffffful;
}
} // namespace

TEST(ChildProcess, StartsProgramsWithNoSignalHeldOrIgnored)
{
    // As during a change with -e: the quit signals held, and a signal ignored.
    sigset_t quit, before;
    sigemptyset(&quit);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&quit, signal);
    // A child inherits the signal mask of the thread that starts it, and exec keeps it. Without a
    // reset in the launcher, the programs below would start with these three signals blocked.
    pthread_sigmask(SIG_BLOCK, &quit, &before);
    struct sigaction ignore = {}, previousPipe = {};
    // Exec returns caught signals to their default but leaves ignored ones ignored, so SIG_IGN is
    // the setting that can leak into a program.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previousPipe);

    // Both ways of starting a program; each reports its own signal state.
    const ProgramRun run =
        RunProgram({"grep", "-E", "^Sig(Blk|Ign):", "/proc/self/status"}, std::chrono::seconds(10));
    std::string error;
    const pid_t kept = StartProgram({"sleep", "30"}, error);
    std::string keptStatus;
    // sleep prints nothing about itself, so its status is read from outside. Waiting for state S,
    // for up to 100 times 20 ms, avoids judging a child that is still being set up.
    for (int i = 0; i < 100 && keptStatus.find("State:\tS") == std::string::npos; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        keptStatus = ReadTextFile("/proc/" + std::to_string(kept) + "/status");
    }
    kill(kept, SIGTERM); // ends it only if SIGTERM reaches it
    int status = 0;
    // Waits at most about 5 seconds, far less than the 30 of the sleep, so an end seen here comes
    // from the signal and not from sleep running out.
    for (int i = 0; i < 250 && !ReapIfExited(kept, status); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // Restored ahead of the checks, so that neither they nor later tests run with the altered
    // signals.
    sigaction(SIGPIPE, &previousPipe, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    EXPECT_EQ(0ul, StandardSignals(run.output, "SigBlk")) << run.output;
    EXPECT_EQ(0ul, StandardSignals(run.output, "SigIgn")) << run.output;
    EXPECT_EQ(0ul, StandardSignals(keptStatus, "SigBlk")) << keptStatus;
    EXPECT_EQ(0ul, StandardSignals(keptStatus, "SigIgn")) << keptStatus;
    // A status still at its initial 0 reads as a normal exit, so this also fails if the child was
    // never reaped.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "sleep ignored SIGTERM";
}

TEST(ProcessScan, FindsDesktopProcessesOfThisUserOnly)
{
    TempDir proc;
    struct Fake
    {
        const char* pid;
        const char* comm;
        std::string cmdline; // NUL-separated
    };
    using namespace std::string_literals;
    // The s suffix builds each std::string with its full length; a plain literal would be cut at
    // the first NUL. The two profiles are spelled differently on purpose: as a separate argument
    // for pcmanfm and joined with = for pcmanfm-qt.
    const Fake fakes[] = {
        {"100", "pcmanfm", "pcmanfm\0--desktop\0--profile\0LXDE-pi\0"s},
        {"101", "pcmanfm-qt", "pcmanfm-qt\0--desktop\0--profile=lxqt\0"s},
        {"102", "xfdesktop", "xfdesktop\0"s},
        {"103", "swaybg", "swaybg\0-i\0/x.bmp\0"s},
        // File manager windows, not the desktop.
        {"104", "pcmanfm", "pcmanfm\0/home\0"s},
        {"105", "nautilus", "nautilus\0--new-window\0"s},
        {"106", "nemo", "nemo\0/home\0"s},
        {"107", "caja", "caja\0--no-desktop\0"s},
        // sway's own background: its swaybg is sway's to manage, never ours to end.
        {"109", "swaybg", "swaybg\0-o\0HEADLESS-1\0-i\0/y.bmp\0"s},
    };
    for (const Fake& f : fakes)
    {
        const std::string dir = proc / f.pid;
        mkdir(dir.c_str(), 0755);
        std::ofstream(dir + "/comm") << f.comm << "\n";
        std::ofstream(dir + "/cmdline", std::ios::binary) << f.cmdline;
        // sway hands its own swaybg the connection to it.
        if (std::string(f.pid) == "109")
            std::ofstream(dir + "/environ", std::ios::binary) << "WAYLAND_SOCKET=5\0"s;
    }
    // The fake entries belong to whoever runs the test, so a scan for getuid() accepts them and
    // the scan for getuid() + 1 further down finds nothing.
    ProcessScan mine = ScanProcesses(proc.Path(), getuid());
    ASSERT_TRUE(mine.pcmanfmDesktop.has_value());
    EXPECT_EQ(100, mine.pcmanfmDesktop->pid);
    EXPECT_EQ("LXDE-pi", mine.pcmanfmDesktop->profile);
    ASSERT_TRUE(mine.pcmanfmQtDesktop.has_value());
    EXPECT_EQ("lxqt", mine.pcmanfmQtDesktop->profile);
    std::vector<std::string> drawing = mine.drawing;
    // Sorted because the order in which a folder lists its entries is not fixed.
    std::sort(drawing.begin(), drawing.end());
    EXPECT_EQ((std::vector<std::string>{"pcmanfm", "pcmanfm-qt", "xfdesktop"}), drawing);
    // A swaybg is reported by its pid and not among the drawing programs. 109 is left out here and
    // shows up only through compositorSwaybg.
    EXPECT_EQ(std::vector<pid_t>{103}, mine.swaybgPids);
    EXPECT_TRUE(mine.compositorSwaybg);

    ProcessScan other = ScanProcesses(proc.Path(), getuid() + 1);
    EXPECT_TRUE(other.drawing.empty());
    EXPECT_FALSE(other.pcmanfmDesktop.has_value());
}

TEST(ProcessScan, IgnoresDesktopsOfTheSameUserOnAnotherDisplay)
{
    TempDir proc;
    using namespace std::string_literals;
    const struct
    {
        const char* pid;
        const char* comm;
        std::string environ;
    } fakes[] = {
        {"200", "xfdesktop", "HOME=/h\0DISPLAY=:7\0"s},
        {"201", "plasmashell", "DISPLAY=:3.0\0"s}, // the same display, another screen number
        {"202", "mate-session", "HOME=/h\0"s},     // no display at all
        // Two compositors of the same user, each with its wayland-1 in its own runtime folder.
        {"203", "swaybg", "WAYLAND_DISPLAY=wayland-1\0XDG_RUNTIME_DIR=/run/a\0"s},
        {"204", "swaybg", "XDG_RUNTIME_DIR=/run/b\0WAYLAND_DISPLAY=wayland-1\0"s},
    };
    for (const auto& f : fakes)
    {
        const std::string dir = proc / f.pid;
        mkdir(dir.c_str(), 0755);
        std::ofstream(dir + "/comm") << f.comm << "\n";
        std::ofstream(dir + "/cmdline", std::ios::binary) << f.comm << '\0';
        std::ofstream(dir + "/environ", std::ios::binary) << f.environ;
    }
    // :3 has to match plasmashell's :3.0, since the part after the dot is only the screen. A
    // process that names no display does not match, although it might belong here.
    const ProcessScan onThree = ScanProcesses(proc.Path(), getuid(), {"DISPLAY", ":3", ""});
    EXPECT_FALSE(onThree.Draws("xfdesktop"));
    EXPECT_TRUE(onThree.Draws("plasmashell"));
    EXPECT_FALSE(onThree.Draws("mate-session"));

    // The counter-check: without a display to compare, all three are found, so the two missing
    // above were dropped for their display and not for their names.
    const ProcessScan unfiltered = ScanProcesses(proc.Path(), getuid());
    EXPECT_TRUE(unfiltered.Draws("xfdesktop") && unfiltered.Draws("plasmashell") &&
                unfiltered.Draws("mate-session"));

    // Both swaybg entries name wayland-1, so only the runtime folder can tell them apart. 204 also
    // lists its variables in reverse order, which must not matter.
    const ProcessScan inB =
        ScanProcesses(proc.Path(), getuid(), {"WAYLAND_DISPLAY", "wayland-1", "/run/b"});
    EXPECT_EQ(std::vector<pid_t>{204}, inB.swaybgPids);
    // plasmashell names an X display only, and that is no evidence for a Wayland session.
    EXPECT_FALSE(inB.Draws("plasmashell"));
}

TEST(ProcessScan, CajaDrawsOnlyWhileItOwnsADesktopWindow)
{
    TempDir proc;
    const std::string dir = proc / "300";
    mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/comm") << "caja\n";
    // The command line denies drawing the desktop, yet the last of the three scans below expects
    // that it does: owning a desktop window decides, not the option.
    std::ofstream(dir + "/cmdline", std::ios::binary) << "caja" << '\0' << "--no-desktop" << '\0';

    int asked = 0;
    // Builds a stand-alone callback that returns a fixed list of window owners. The list is copied
    // into it, while asked is shared by reference to count the calls across all scans.
    auto owners = [&asked](std::vector<pid_t> pids)
    {
        return [&asked, pids]
        {
            ++asked;
            return pids;
        };
    };
    // No owner at all, then a foreign one (301), then a list in which 300 comes second: the pid
    // has to be in the list, and its position does not matter.
    EXPECT_FALSE(ScanProcesses(proc.Path(), getuid(), {}, owners({})).Draws("caja"));
    EXPECT_FALSE(ScanProcesses(proc.Path(), getuid(), {}, owners({301})).Draws("caja"));
    EXPECT_TRUE(ScanProcesses(proc.Path(), getuid(), {}, owners({299, 300})).Draws("caja"));
    // One question per scan, also when the answer is no. The count staying at 3 after the scan
    // without caja shows that the callback was not used there.
    EXPECT_EQ(3, asked);

    // The X server is asked only when such a file manager runs.
    TempDir noCaja;
    mkdir((noCaja / "400").c_str(), 0755);
    std::ofstream(noCaja / "400/comm") << "xfdesktop\n";
    EXPECT_TRUE(ScanProcesses(noCaja.Path(), getuid(), {}, owners({})).Draws("xfdesktop"));
    EXPECT_EQ(3, asked);
}

// A compositor's own environment names no Wayland display (it creates the socket), so it is
// known by the socket it listens on; one nested in the X server of another session is not.
TEST(ProcessScan, KnowsTheCompositorByTheWaylandSocketItListensOn)
{
    TempDir proc;
    mkdir((proc / "net").c_str(), 0755);
    // Inodes 4242 and 4243 share the path of wayland-1, but only the first is the listening
    // socket; the other is a connected end. The path alone would therefore take clients for the
    // compositor. The last row has no path, as unnamed sockets do.
    std::ofstream(proc / "net/unix")
        << "Num       RefCount Protocol Flags    Type St Inode Path\n"
           "0000000000000000: 00000002 00000000 00010000 0001 01 4242 /run/a/wayland-1\n"
           "0000000000000000: 00000003 00000000 00000000 0001 03 4243 /run/a/wayland-1\n"
           "0000000000000000: 00000002 00000000 00010000 0001 01 77 /run/a/wayland-2\n"
           "0000000000000000: 00000002 00000000 00000000 0002 01 78\n";
    using namespace std::string_literals;
    const struct
    {
        const char* pid;
        const char* comm;
        std::string environ;
        const char* socketInode; // one open socket
    } fakes[] = {
        {"300", "gnome-shell", "HOME=/h\0"s, "4242"},
        {"301", "kwin_wayland", "HOME=/h\0"s, "77"},  // another display's compositor
        {"302", "sway", "DISPLAY=:0\0"s, "4243"},     // a client of wayland-1, nested in :0
        {"303", "plasmashell", "HOME=/h\0"s, "4243"}, // a client: no evidence by its socket
    };
    for (const auto& f : fakes)
    {
        const std::string dir = proc / f.pid;
        mkdir(dir.c_str(), 0755);
        mkdir((dir + "/fd").c_str(), 0755);
        std::ofstream(dir + "/comm") << f.comm << "\n";
        std::ofstream(dir + "/cmdline", std::ios::binary) << f.comm << '\0';
        std::ofstream(dir + "/environ", std::ios::binary) << f.environ;
        // Imitates an open descriptor in /proc, where the link text carries the inode. The target
        // does not exist, so the text has to be read and not followed.
        ASSERT_EQ(0, symlink(("socket:["s + f.socketInode + "]").c_str(), (dir + "/fd/3").c_str()));
    }
    // Folder and name give /run/a/wayland-1, whose listener has inode 4242, held by gnome-shell.
    // kwin_wayland listens on another socket, and the other two hold only the client end 4243.
    const ProcessScan onWayland1 =
        ScanProcesses(proc.Path(), getuid(), {"WAYLAND_DISPLAY", "wayland-1", "/run/a"});
    EXPECT_EQ(std::vector<std::string>{"gnome-shell"}, onWayland1.drawing);
    // An absolute display name is already the socket's path, so no runtime folder is needed; it
    // leads to inode 77 and kwin_wayland.
    const ProcessScan onAbsolute2 =
        ScanProcesses(proc.Path(), getuid(), {"WAYLAND_DISPLAY", "/run/a/wayland-2", ""});
    EXPECT_EQ(std::vector<std::string>{"kwin_wayland"}, onAbsolute2.drawing);
    // sway names :0 only because it runs in a window there, so it must not pass for the desktop of
    // that X session.
    EXPECT_TRUE(ScanProcesses(proc.Path(), getuid(), {"DISPLAY", ":0", ""}).drawing.empty());
}
