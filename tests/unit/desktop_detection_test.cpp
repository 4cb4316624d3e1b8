#include "core/platform/desktop_detection.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using K = BackendKind;

std::string Names(const std::vector<BackendKind>& kinds)
{
    std::string text;
    for (BackendKind k : kinds)
        text += (text.empty() ? "" : ",") + std::string(BackendKindName(k));
    return text;
}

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
    SessionEnvironment swayWithoutSocket;
    swayWithoutSocket.xdgCurrentDesktop = "sway";
    swayWithoutSocket.waylandDisplay = "wayland-1";
    SessionEnvironment kdeFlag = X11With("");
    kdeFlag.kdeFullSession = "true";
    SessionEnvironment gnomeWayland;
    gnomeWayland.xdgCurrentDesktop = "GNOME";
    gnomeWayland.waylandDisplay = "wayland-0";
    gnomeWayland.display = ":0"; // Xwayland
    SessionEnvironment xdgSessionDesktop = X11With("");
    xdgSessionDesktop.xdgSessionDesktop = "xfce";

    const Case cases[] = {
        {"GNOME", X11With("GNOME"), {K::Gnome}, "GNOME"},
        {"ubuntu:GNOME", X11With("ubuntu:GNOME"), {K::Gnome}, "GNOME"},
        {"GNOME-Classic:GNOME", X11With("GNOME-Classic:GNOME"), {K::Gnome}, "GNOME"},
        {"GNOME-Flashback:GNOME", X11With("GNOME-Flashback:GNOME"), {K::Gnome}, "GNOME"},
        {"Unity:Unity7:ubuntu", X11With("Unity:Unity7:ubuntu"), {K::Gnome}, "GNOME"},
        {"Budgie:GNOME", X11With("Budgie:GNOME"), {K::Gnome}, "GNOME"},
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
    env.waylandDisplay = "wayland-0";
    EXPECT_EQ("x11-root", Names(DetectDesktop(env, kNoProcesses).candidates));
}

TEST(DesktopDetection, UnsupportedDesktopIsNamedAndGetsNoCandidate)
{
    for (const char* xdg : {"Deepin", "DDE", "Enlightenment", "COSMIC"})
    {
        SCOPED_TRACE(xdg);
        DesktopDetection got = DetectDesktop(X11With(xdg), kNoProcesses);
        EXPECT_TRUE(got.candidates.empty()); // never the root window under a desktop's window
        EXPECT_EQ(xdg, got.desktop);
    }
    // A supported token later in the list still wins.
    EXPECT_EQ("gnome", Names(DetectDesktop(X11With("Deepin:GNOME"), kNoProcesses).candidates));
}

TEST(DesktopDetection, ProcessesDecideOnlyWhenTheEnvironmentNamesNoDesktop)
{
    struct ProcCase
    {
        const char* name;
        void (*set)(ProcessScan&);
        const char* want;
    };
    const ProcCase cases[] = {
        {"plasmashell", [](ProcessScan& p) { p.plasmashell = true; }, "kde"},
        {"gnome-shell", [](ProcessScan& p) { p.gnomeShell = true; }, "gnome"},
        {"cinnamon", [](ProcessScan& p) { p.cinnamon = true; }, "cinnamon"},
        {"caja", [](ProcessScan& p) { p.mate = true; }, "mate"},
        {"xfdesktop", [](ProcessScan& p) { p.xfdesktop = true; }, "xfce"},
        {"pcmanfm --desktop", [](ProcessScan& p) { p.pcmanfmDesktopProfile = "LXDE"; }, "lxde"},
        {"pcmanfm-qt --desktop", [](ProcessScan& p) { p.pcmanfmQtDesktopProfile = ""; }, "lxqt"},
        // A window manager with pcmanfm drawing the desktop: the root window would be hidden.
        {"swaybg alone is no desktop", [](ProcessScan& p) { p.swaybgPids = {42}; }, "x11-root"},
    };
    for (const ProcCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProcessScan processes;
        c.set(processes);
        EXPECT_EQ(c.want, Names(DetectDesktop(X11With("", "openbox"), processes).candidates));
        EXPECT_EQ("gnome", Names(DetectDesktop(X11With("GNOME"), processes).candidates));
    }
}
