#pragma once

#include <functional>
#include <string_view>

// Whether the toolkit can show a message box in this session, decided before it is loaded.
//
// GTK opens the first display it can reach, in the order GDK_BACKEND gives (by default Wayland,
// then X11), and shows a box there. A Wayland compositor without a seat (no input at all, as
// weston's headless backend) still lets GTK start, but opening a modal box then crashes inside
// the toolkit, which grabs the seat's input first. Where no display can be reached at all,
// GTK cannot start. In both cases a box must not be tried.

/// What a probe found of one kind of display.
enum class DisplayReach
{
    Unreachable,  // GTK would go on to the next backend
    WithoutInput, // reachable, but without a seat: a box would crash the toolkit
    Usable
};

struct DisplayProbes
{
    std::function<DisplayReach()> wayland;
    std::function<DisplayReach()> x11;
};

/// Walks the backends as GDK does for `gdkBackend` (GDK_BACKEND, empty when unset: Wayland,
/// then X11) and tells whether a box can open on the first display that answers. A backend
/// that cannot be probed here (broadway) is left to the toolkit to try; names GTK does not
/// know are skipped, as GTK skips them.
bool BoxesCanOpen(std::string_view gdkBackend, const DisplayProbes& probes);

/// The same for this session: GDK_BACKEND and the real Wayland and X11 probes. The answer is
/// taken once and kept.
bool SessionCanShowBoxes();

/// Whether the toolkit can open a window at all in this session: a display it reaches, with
/// input or without. Asked anew on each call.
bool SessionReachesADisplay();
