/*
 * Checks how DetectDesktop turns a session's environment values and a process scan into an ordered
 * list of wallpaper backends and a desktop name. The tests build both inputs by hand, so the
 * expected results do not depend on the desktop they run under. The DesktopDetection tests pin
 * down single sessions: named desktops, bare X11, bare Wayland, unsupported desktops and running
 * processes. The DesktopTable and BackendTable tests instead walk KnownDesktops and KnownBackends,
 * so a row added there is checked without a new test case.
 */
#include "core/platform/desktops/desktop_detection.h"
#include "core/platform/desktops/desktop_table.h"
#include "core/platform/desktops/wallpaper_backend.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using K = BackendKind;

// Joins the backend names in list order, so one string comparison covers both content and order:
// Budgie followed by Gnome reads "budgie,gnome". An empty list gives an empty string.
std::string Names(const std::vector<BackendKind>& kinds)
{
    std::string text;
    for (BackendKind k : kinds)
        text += (text.empty() ? "" : ",") + std::string(BackendOf(k).name);
    return text;
}

// Display and session type are both set, so an empty xdg and session still describe an X11
// session, just one that names no desktop. Fields not set here keep their defaults.
SessionEnvironment X11With(std::string xdg, std::string session = "")
{
    SessionEnvironment env;
    env.xdgCurrentDesktop = std::move(xdg);
    env.desktopSession = std::move(session);
    env.display = ":0";
    env.xdgSessionType = "x11";
    return env;
}

struct Case
{
    const char* name;
    SessionEnvironment env;
    std::vector<BackendKind> want;
    const char* desktop; // what a failure message names
};

// With an empty scan the environment is the only evidence DetectDesktop gets.
const ProcessScan kNoProcesses;
} // namespace

TEST(DesktopDetection, MapsEveryKnownSessionToItsBackends)
{
    SessionEnvironment sway;
    sway.swaySock = "/run/user/1000/sway-ipc.1000.42.sock";
    sway.xdgCurrentDesktop = "sway";
    sway.waylandDisplay = "wayland-1";
    SessionEnvironment hypr;
    hypr.hyprlandInstanceSignature = "abc_123";
    hypr.xdgCurrentDesktop = "Hyprland";
    hypr.waylandDisplay = "wayland-1";
    // The same candidates are expected as with the socket, so the desktop token alone must be
    // enough to choose sway.
    SessionEnvironment swayWithoutSocket;
    swayWithoutSocket.xdgCurrentDesktop = "sway";
    swayWithoutSocket.waylandDisplay = "wayland-1";
    SessionEnvironment kdeFlag = X11With("");
    kdeFlag.kdeFullSession = "true";
    // No session type is given and both displays are set, so the GNOME token has to decide
    // whatever the displays suggest.
    SessionEnvironment gnomeWayland;
    gnomeWayland.xdgCurrentDesktop = "GNOME";
    gnomeWayland.waylandDisplay = "wayland-0";
    gnomeWayland.display = ":0"; // Xwayland
    // X11With leaves the desktop token and the session name empty, so xdgSessionDesktop has to
    // decide alone.
    SessionEnvironment xdgSessionDesktop = X11With("");
    xdgSessionDesktop.xdgSessionDesktop = "xfce";

    // A backend is expected once per list even when several tokens are given:
    // "Unity:Unity7:ubuntu" wants Gnome a single time, while "Budgie:GNOME" wants two backends in
    // the order of its tokens.
    const Case cases[] = {
        {"GNOME", X11With("GNOME"), {K::Gnome}, "GNOME"},
        {"ubuntu:GNOME", X11With("ubuntu:GNOME"), {K::Gnome}, "GNOME"},
        {"GNOME-Classic:GNOME", X11With("GNOME-Classic:GNOME"), {K::Gnome}, "GNOME"},
        {"GNOME-Flashback:GNOME", X11With("GNOME-Flashback:GNOME"), {K::Gnome}, "GNOME"},
        {"Unity:Unity7:ubuntu", X11With("Unity:Unity7:ubuntu"), {K::Gnome}, "GNOME"},
        {"Budgie:GNOME", X11With("Budgie:GNOME"), {K::Budgie, K::Gnome}, "Budgie"},
        {"DESKTOP_SESSION budgie-desktop", X11With("", "budgie-desktop"), {K::Budgie}, "Budgie"},
        {"Pantheon", X11With("Pantheon"), {K::Gnome}, "GNOME"},
        {"gnome lower case", X11With("gnome"), {K::Gnome}, "GNOME"},
        {"X-Cinnamon", X11With("X-Cinnamon"), {K::Cinnamon}, "Cinnamon"},
        {"Cinnamon", X11With("Cinnamon"), {K::Cinnamon}, "Cinnamon"},
        {"MATE", X11With("MATE"), {K::Mate}, "MATE"},
        {"XFCE", X11With("XFCE"), {K::Xfce}, "XFCE"},
        {"KDE", X11With("KDE"), {K::Kde}, "KDE Plasma"},
        {"LXDE", X11With("LXDE"), {K::Lxde}, "LXDE"},
        {"LXQt", X11With("LXQt"), {K::Lxqt}, "LXQt"},
        {"GNOME on Wayland", gnomeWayland, {K::Gnome}, "GNOME"},
        {"SWAYSOCK", sway, {K::Sway, K::Swaybg}, "sway"},
        {"sway without socket", swayWithoutSocket, {K::Sway, K::Swaybg}, "sway"},
        {"Hyprland", hypr, {K::Hyprpaper, K::Swaybg}, "Hyprland"},
        // Session names, also given as a path or in XDG_SESSION_DESKTOP.
        {"DESKTOP_SESSION gnome", X11With("", "gnome"), {K::Gnome}, "GNOME"},
        {"DESKTOP_SESSION ubuntu", X11With("", "ubuntu"), {K::Gnome}, "GNOME"},
        {"DESKTOP_SESSION gnome-xorg", X11With("", "gnome-xorg"), {K::Gnome}, "GNOME"},
        {"DESKTOP_SESSION plasma", X11With("", "plasma"), {K::Kde}, "KDE Plasma"},
        {"DESKTOP_SESSION path",
         X11With("", "/usr/share/xsessions/plasmax11"),
         {K::Kde},
         "KDE Plasma"},
        {"DESKTOP_SESSION xfce", X11With("", "xfce"), {K::Xfce}, "XFCE"},
        {"DESKTOP_SESSION xubuntu", X11With("", "xubuntu"), {K::Xfce}, "XFCE"},
        {"DESKTOP_SESSION mate", X11With("", "mate"), {K::Mate}, "MATE"},
        {"DESKTOP_SESSION cinnamon", X11With("", "cinnamon"), {K::Cinnamon}, "Cinnamon"},
        {"DESKTOP_SESSION LXDE", X11With("", "LXDE"), {K::Lxde}, "LXDE"},
        {"DESKTOP_SESSION Lubuntu", X11With("", "Lubuntu"), {K::Lxde}, "LXDE"},
        {"DESKTOP_SESSION lxqt", X11With("", "lxqt"), {K::Lxqt}, "LXQt"},
        {"XDG_SESSION_DESKTOP xfce", xdgSessionDesktop, {K::Xfce}, "XFCE"},
        {"KDE_FULL_SESSION", kdeFlag, {K::Kde}, "KDE Plasma"},
        // The first token names the desktop; later evidence only adds fall-backs.
        {"desktop then session", X11With("XFCE", "mate"), {K::Xfce, K::Mate}, "XFCE"},
        // Window managers without a desktop: the root window on X11.
        {"DESKTOP_SESSION openbox", X11With("", "openbox"), {K::X11Root}, "X11 without a desktop"},
        {"DESKTOP_SESSION i3", X11With("i3", "i3"), {K::X11Root}, "X11 without a desktop"},
        {"X11 without a desktop", X11With(""), {K::X11Root}, "X11 without a desktop"},
        {"nothing at all",
         SessionEnvironment{},
         {},
         "no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DesktopDetection got = DetectDesktop(c.env, kNoProcesses);
        EXPECT_EQ(Names(c.want), Names(got.candidates));
        EXPECT_EQ(c.desktop, got.desktop);
    }
}

TEST(DesktopDetection, WaylandWithoutKnownCompositorUsesSwaybgNeverTheRootWindow)
{
    for (const char* xdg : {"", "labwc:wlroots", "wayfire", "river"})
    {
        SCOPED_TRACE(xdg);
        SessionEnvironment env;
        env.xdgCurrentDesktop = xdg;
        env.waylandDisplay = "wayland-0";
        env.display = ":1"; // Xwayland is there, but its root window is never shown
        env.xdgSessionType = "wayland";
        EXPECT_EQ("swaybg", Names(DetectDesktop(env, kNoProcesses).candidates));
    }
    // A session that says it is X11 keeps the root window even if WAYLAND_DISPLAY leaked in.
    SessionEnvironment env = X11With("");
    // xdgSessionType is still "x11" from X11With, and that outranks the mere presence of a Wayland
    // display. With the type "wayland" and both displays set, the loop above expects swaybg
    // instead.
    env.waylandDisplay = "wayland-0";
    EXPECT_EQ("x11-root", Names(DetectDesktop(env, kNoProcesses).candidates));
}

TEST(DesktopDetection, UnsupportedDesktopIsNamedAndGetsNoCandidate)
{
    // Pairs of desktop token and reported name. Two tokens may share a name: DDE is reported as
    // Deepin.
    const std::pair<const char*, const char*> cases[] = {{"Deepin", "Deepin"},
                                                         {"DDE", "Deepin"},
                                                         {"Enlightenment", "Enlightenment"},
                                                         {"COSMIC", "COSMIC"}};
    for (const auto& [xdg, name] : cases)
    {
        SCOPED_TRACE(xdg);
        DesktopDetection got = DetectDesktop(X11With(xdg), kNoProcesses);
        EXPECT_TRUE(got.candidates.empty()); // never the root window under a desktop's window
        // A session with no display at all yields an empty list too, so the flag and the name are
        // what tell an unsupported desktop apart.
        EXPECT_TRUE(got.unsupported);
        EXPECT_EQ(name, got.desktop);
    }
    // A supported token later in the list still wins.
    EXPECT_EQ("gnome", Names(DetectDesktop(X11With("Deepin:GNOME"), kNoProcesses).candidates));
}

TEST(DesktopDetection, ProcessesDecideOnlyWhenTheEnvironmentNamesNoDesktop)
{
    struct ProcCase
    {
        const char* name;
        std::vector<std::string> drawing; // what the scan found drawing the background
        const char* want;
        // The default lets rows leave the swaybg pids out; the last row sets one to show that a
        // running swaybg does not count as a desktop.
        std::vector<pid_t> swaybg = {};
    };
    const ProcCase cases[] = {
        {"plasmashell", {"plasmashell"}, "kde"},
        {"gnome-shell", {"gnome-shell"}, "gnome"},
        {"gala", {"gala"}, "gnome"},
        {"budgie-wm", {"budgie-wm"}, "budgie"},
        {"cinnamon", {"cinnamon"}, "cinnamon"},
        {"nemo-desktop", {"nemo-desktop"}, "cinnamon"},
        {"mate-session", {"mate-session"}, "mate"},
        {"caja drawing the desktop", {"caja"}, "mate"},
        {"xfdesktop", {"xfdesktop"}, "xfce"},
        {"pcmanfm --desktop", {"pcmanfm"}, "lxde"},
        {"pcmanfm-qt --desktop", {"pcmanfm-qt"}, "lxqt"},
        // A file manager window (caja, nautilus, nemo, pcmanfm without --desktop) draws no
        // desktop: the scan does not report it, and the window manager's root window is used.
        {"no desktop process", {}, "x11-root"},
        {"swaybg alone is no desktop", {}, "x11-root", {42}},
    };
    for (const ProcCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProcessScan processes;
        processes.drawing = c.drawing;
        processes.swaybgPids = c.swaybg;
        // The session name openbox leads to no desktop and would end in x11-root, so any other
        // result comes from the scan.
        EXPECT_EQ(c.want, Names(DetectDesktop(X11With("", "openbox"), processes).candidates));
        // The same scan must change nothing once the environment names GNOME. The exact comparison
        // also rejects an added fall-back: with plasmashell running, "gnome,kde" would fail.
        EXPECT_EQ("gnome", Names(DetectDesktop(X11With("GNOME"), processes).candidates));
    }
}

// The table is the one place that names desktops; these hold for every row, so a new row
// cannot silently break another.
TEST(DesktopTable, EveryNameFindsItsOwnDesktop)
{
    for (const DesktopEntry& desktop : KnownDesktops())
    {
        SCOPED_TRACE(desktop.name);
        // Either list may be empty, but not both. A row that has only processes fails as well,
        // since the environment could not name it.
        EXPECT_FALSE(desktop.desktopTokens.empty() && desktop.sessionNames.empty())
            << "a desktop nothing can name";
        // Every name, written out (a wildcard's stem), must reach this row and not an earlier
        // one whose pattern swallows it.
        for (const char* token : desktop.desktopTokens)
        {
            std::string name = token;
            // The star is replaced by a letter so that the pattern has to match a longer name:
            // "abc*" is tried as "abcx". The empty check comes first because back() on an empty
            // string is undefined.
            if (!name.empty() && name.back() == '*')
                name = name.substr(0, name.size() - 1) + "x";
            SCOPED_TRACE(name);
            // The session name is left empty so that only the token can lead to the row; the loop
            // below does the reverse.
            EXPECT_EQ(desktop.name, DetectDesktop(X11With(name), kNoProcesses).desktop);
        }
        for (const char* session : desktop.sessionNames)
        {
            std::string name = session;
            if (!name.empty() && name.back() == '*')
                name = name.substr(0, name.size() - 1) + "x";
            SCOPED_TRACE(name);
            EXPECT_EQ(desktop.name, DetectDesktop(X11With("", name), kNoProcesses).desktop);
        }
        for (const DesktopProcess& process : desktop.processes)
        {
            SCOPED_TRACE(process.name);
            // /proc/PID/comm holds at most 15 characters: a longer name never matches.
            EXPECT_LE(std::strlen(process.name), 15u);
            ProcessScan scan;
            // A scan with this one process, next to a session name that leads to no desktop,
            // leaves the process as the only way to reach the row.
            scan.drawing = {process.name};
            EXPECT_EQ(desktop.name, DetectDesktop(X11With("", "openbox"), scan).desktop);
        }
    }
}

TEST(DesktopTable, NamesAndProcessesBelongToOneDesktopEach)
{
    // Both sets live across the whole table, so insert reports a repeat in a later row as well as
    // one in the same row.
    std::set<std::string> tokens, processes;
    for (const DesktopEntry& desktop : KnownDesktops())
    {
        for (const char* token : desktop.desktopTokens)
        {
            // Detection accepts "gnome" as well as "GNOME", so tokens that differ only in case
            // count as the same. A wildcard is compared as plain text here; an earlier row's
            // pattern that covers a later row's token shows up in EveryNameFindsItsOwnDesktop.
            std::string lower = token;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            EXPECT_TRUE(tokens.insert(lower).second) << token << " names two desktops";
        }
        for (const DesktopProcess& process : desktop.processes)
            EXPECT_TRUE(processes.insert(process.name).second) << process.name << " twice";
    }
}

TEST(DesktopTable, EveryBackendServesSomeSession)
{
    // Collects the backends that the desktops list, then looks for backend rows outside that set,
    // which would have no session to serve.
    std::set<BackendKind> used;
    for (const DesktopEntry& desktop : KnownDesktops())
        used.insert(desktop.backends.begin(), desktop.backends.end());
    used.insert(BackendKind::X11Root); // the fall-back of X11 without a desktop
    for (const BackendRow& row : KnownBackends())
        EXPECT_EQ(1u, used.count(row.kind)) << row.name;
}

// A row whose maker builds another row's backend would apply the wrong mechanism under the
// right name in every message.
TEST(BackendTable, EachRowMakesItsOwnBackendUnderItsOwnName)
{
    std::set<std::string> names;
    for (const BackendRow& row : KnownBackends())
    {
        // Empty arguments will do because only Kind and Name are called on the result; no
        // wallpaper is set.
        const std::unique_ptr<WallpaperBackend> backend = row.make({}, {});
        // ASSERT ends the test on a null result, since the next checks dereference the pointer.
        ASSERT_TRUE(backend) << row.name;
        EXPECT_EQ(row.kind, backend->Kind()) << row.name;
        EXPECT_STREQ(row.name, backend->Name());
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " names two backends";
        EXPECT_STRNE("", row.service) << row.name;
    }
}
