#pragma once

#include "core/platform/process_scan.h"

#include <string>
#include <vector>

/// The environment variables that tell which desktop session this program runs in.
/// Read once per change: a program started from a menu and one started from a terminal may
/// see different values.
struct SessionEnvironment
{
    std::string xdgCurrentDesktop; // colon-separated, e.g. "ubuntu:GNOME"
    std::string desktopSession;    // may be a path such as /usr/share/xsessions/plasmax11
    std::string xdgSessionDesktop;
    std::string kdeFullSession;
    std::string swaySock;
    std::string hyprlandInstanceSignature;
    std::string waylandDisplay;
    std::string xdgSessionType;
    std::string display;
};

SessionEnvironment ReadSessionEnvironment();

/// The mechanisms the program knows, one backend each.
enum class BackendKind
{
    Gnome,
    Cinnamon,
    Mate,
    Xfce,
    Kde,
    Lxde,
    Lxqt,
    Sway,
    Hyprpaper,
    Swaybg,
    X11Root
};

struct DesktopDetection
{
    /// The desktop as recognised, for messages: "GNOME", "XFCE", "Deepin", "X11 without a
    /// desktop", ...
    std::string desktop;
    /// Backends to try, best first; the first available one is used. Empty when the program
    /// cannot serve this desktop.
    std::vector<BackendKind> candidates;
};

/// Decides the backends for a session. Order: the sway socket, the Hyprland signature, the
/// XDG_CURRENT_DESKTOP tokens, the session names, KDE_FULL_SESSION, the running processes; only
/// when none of these names a desktop, swaybg on Wayland or the root window on X11.
DesktopDetection DetectDesktop(const SessionEnvironment& env, const ProcessScan& processes);

/// Short name of a backend kind for diagnostics, e.g. "gnome".
const char* BackendKindName(BackendKind kind);
