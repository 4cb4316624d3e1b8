/*
 * Lays out small process trees in the form of /proc in a temporary folder and checks what
 * ScanProcesses reports from them. A numbered folder is one process, described by its comm file
 * and, where the case needs them, cmdline, environ and fd links. The scan takes the tree and a
 * user id, then optionally a display to filter by (variable, value, runtime folder) and a callback
 * that returns the pids owning a desktop window.
 */
#include "core/platform/desktops/process_scan.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
    // The s suffix keeps the embedded NULs; a plain literal would end at the first one and lose
    // the arguments. 100 and 101 give the profile in two forms, as an argument of its own and
    // after an equals sign.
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
    ProcessScan mine = ScanProcesses(proc.Path(), getuid());
    ASSERT_TRUE(mine.pcmanfmDesktop.has_value());
    EXPECT_EQ(100, mine.pcmanfmDesktop->pid);
    EXPECT_EQ("LXDE-pi", mine.pcmanfmDesktop->profile);
    ASSERT_TRUE(mine.pcmanfmQtDesktop.has_value());
    EXPECT_EQ("lxqt", mine.pcmanfmQtDesktop->profile);
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::vector<std::string> drawing = mine.drawing;
    std::sort(drawing.begin(), drawing.end());
    EXPECT_EQ((std::vector<std::string>{"pcmanfm", "pcmanfm-qt", "xfdesktop"}), drawing);
    // swaybg is reported apart from the drawing list: 103 by its pid, and 109, the one with
    // WAYLAND_SOCKET, only through the compositorSwaybg flag.
    EXPECT_EQ(std::vector<pid_t>{103}, mine.swaybgPids);
    EXPECT_TRUE(mine.compositorSwaybg);

    // The tree has no status files, so only the owner of the files can tell whose process it is.
    // Another user id must therefore find nothing.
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
    // The filter :3 has to accept the :3.0 of 201, while 200 is on :7 and nothing ties 202 to a
    // display.
    const ProcessScan onThree = ScanProcesses(proc.Path(), getuid(), {"DISPLAY", ":3", ""});
    EXPECT_FALSE(onThree.Draws("xfdesktop"));
    EXPECT_TRUE(onThree.Draws("plasmashell"));
    EXPECT_FALSE(onThree.Draws("mate-session"));

    // Without a filter the environ does not count, so all three are found, even the one that names
    // no display.
    const ProcessScan unfiltered = ScanProcesses(proc.Path(), getuid());
    EXPECT_TRUE(unfiltered.Draws("xfdesktop") && unfiltered.Draws("plasmashell") &&
                unfiltered.Draws("mate-session"));

    // 203 and 204 have the same WAYLAND_DISPLAY, so only the runtime folder tells them apart. They
    // list the two variables in opposite order, which must not matter.
    const ProcessScan inB =
        ScanProcesses(proc.Path(), getuid(), {"WAYLAND_DISPLAY", "wayland-1", "/run/b"});
    EXPECT_EQ(std::vector<pid_t>{204}, inB.swaybgPids);
    EXPECT_FALSE(inB.Draws("plasmashell"));
}

TEST(ProcessScan, CajaDrawsOnlyWhileItOwnsADesktopWindow)
{
    TempDir proc;
    const std::string dir = proc / "300";
    mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/comm") << "caja\n";
    // The same command line serves all three scans below, so --no-desktop does not decide whether
    // caja draws; the window owners do.
    std::ofstream(dir + "/cmdline", std::ios::binary) << "caja" << '\0' << "--no-desktop" << '\0';

    int asked = 0;
    // Makes a callback that returns the given pids and counts its calls. It copies pids, a
    // parameter that is gone once this lambda returns, but refers to asked, so that all callbacks
    // share one count.
    auto owners = [&asked](std::vector<pid_t> pids)
    {
        return [&asked, pids]
        {
            ++asked;
            return pids;
        };
    };
    // Three answers for pid 300: no owner, a different process, and a list with 300 in second
    // place. Each scan asks once.
    EXPECT_FALSE(ScanProcesses(proc.Path(), getuid(), {}, owners({})).Draws("caja"));
    EXPECT_FALSE(ScanProcesses(proc.Path(), getuid(), {}, owners({301})).Draws("caja"));
    EXPECT_TRUE(ScanProcesses(proc.Path(), getuid(), {}, owners({299, 300})).Draws("caja"));
    EXPECT_EQ(3, asked);

    // The X server is asked only when such a file manager runs.
    TempDir noCaja;
    // 400 has neither cmdline nor environ, so comm alone is enough to recognise xfdesktop.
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
    // 4242 and 4243 share a path, but only 4242 has the flag 00010000, which marks a listening
    // socket; a match by path alone would take clients for the compositor. The last row has no
    // path, as with unnamed sockets.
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
        // The link points at nothing that exists; its text alone carries the inode, which leads to
        // the row in net/unix.
        ASSERT_EQ(0, symlink(("socket:["s + f.socketInode + "]").c_str(), (dir + "/fd/3").c_str()));
    }
    // Folder and name join to /run/a/wayland-1, whose listening inode 4242 is held by gnome-shell.
    const ProcessScan onWayland1 =
        ScanProcesses(proc.Path(), getuid(), {"WAYLAND_DISPLAY", "wayland-1", "/run/a"});
    EXPECT_EQ(std::vector<std::string>{"gnome-shell"}, onWayland1.drawing);
    // An absolute WAYLAND_DISPLAY is already the whole path, so the runtime folder stays empty. It
    // leads to inode 77 and thus to kwin_wayland.
    const ProcessScan onAbsolute2 =
        ScanProcesses(proc.Path(), getuid(), {"WAYLAND_DISPLAY", "/run/a/wayland-2", ""});
    EXPECT_EQ(std::vector<std::string>{"kwin_wayland"}, onAbsolute2.drawing);
    // sway has DISPLAY=:0 in its environ, yet the result is empty, because that variable names the
    // display it is nested in.
    EXPECT_TRUE(ScanProcesses(proc.Path(), getuid(), {"DISPLAY", ":0", ""}).drawing.empty());
}
