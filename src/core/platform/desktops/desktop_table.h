#pragma once

#include "core/platform/desktops/desktop_detection.h"

#include <string>
#include <vector>

/// What shows that a running process of a desktop is what draws the background. A file
/// manager that some desktops use to draw it may as well run as a plain window elsewhere.
enum class DrawingEvidence
{
    Runs,            // it exists only as the desktop's shell or background
    DesktopArgument, // it draws only when started with --desktop (pcmanfm, pcmanfm-qt)
    DesktopWindow,   // it draws only while it has a mapped desktop window (caja)
    // It is the Wayland compositor itself and counts only while it listens on the session's
    // Wayland socket: its own environment names no Wayland display (it creates one), and it
    // may run nested in another session's X server.
    Compositor
};

struct DesktopProcess
{
    const char* name; // as in /proc/PID/comm, at most 15 characters
    DrawingEvidence evidence;
};

/// One desktop: everything that names it, and the backends that serve it.
/// Names are compared without regard to case; a trailing '*' matches any rest.
struct DesktopEntry
{
    const char* name;                  // for messages, e.g. "KDE Plasma"
    std::vector<BackendKind> backends; // best first; empty: known, but not served
    /// A variable only this desktop's own session has (its IPC socket): set, it decides before
    /// anything else.
    std::string SessionEnvironment::*socketVariable;
    /// A variable that says "true" in this desktop's sessions; weaker than the session names.
    std::string SessionEnvironment::*flagVariable;
    std::vector<const char*> desktopTokens; // tokens of XDG_CURRENT_DESKTOP
    std::vector<const char*> sessionNames;  // DESKTOP_SESSION, XDG_SESSION_DESKTOP
    /// Running processes that show the desktop draws the background; asked only when the
    /// environment names no desktop.
    std::vector<DesktopProcess> processes;
};

/// Every desktop the program knows. The order matters where names overlap: the first entry
/// that matches a name wins ("ubuntu-mate" is MATE before "ubuntu*" is GNOME), and the
/// processes are asked in this order.
const std::vector<DesktopEntry>& KnownDesktops();

/// Whether `value` matches `pattern`: equal without regard to case, or, for a pattern ending
/// in '*', starting with the rest of it.
bool MatchesName(const std::string& value, const char* pattern);
