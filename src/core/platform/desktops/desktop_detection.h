#pragma once

#include "core/platform/desktops/backend_table.h"
#include "core/platform/desktops/process_scan.h"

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

struct DesktopDetection
{
    /// The desktop as recognised, for messages: "GNOME", "XFCE", "Deepin", "X11 without a
    /// desktop", ...
    std::string desktop;
    /// Backends to try, best first; the first available one is used. Empty when the program
    /// cannot serve this desktop.
    std::vector<BackendKind> candidates;
    /// A desktop the program knows but does not serve (rather than no session at all).
    bool unsupported = false;
    /// The same in German for the failure box: a desktop's own name, or what was found instead.
    std::string label = desktop;
};

/// Decides the backends for a session from the desktop table (desktop_table.h). Order: the
/// compositors' own sockets (sway, Hyprland), the XDG_CURRENT_DESKTOP tokens, the session names,
/// KDE_FULL_SESSION, the processes that draw the background; only when none of these names a
/// desktop, swaybg on Wayland or the root window on X11.
DesktopDetection DetectDesktop(const SessionEnvironment& env, const ProcessScan& processes);
