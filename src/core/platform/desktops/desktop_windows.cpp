#include "core/platform/desktops/desktop_windows.h"

#include "core/platform/system/x11_error_trap.h"
#include "core/platform/system/x11_guards.h"

#include <X11/Xatom.h>
#include <algorithm>

namespace
{
// The 32-bit items of a window property (Xlib hands them out as longs), empty when the window
// lacks it or has gone.
std::vector<unsigned long> LongProperty(Display* display, Window window, Atom property, Atom type,
                                        long maxItems)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType,
                           &format, &count, &after, &raw) != Success)
        return {};
    XFreePtr<unsigned char> data(raw);
    if (actualType != type || format != 32 || !data)
        return {};
    const auto* items = reinterpret_cast<const unsigned long*>(data.get());
    return std::vector<unsigned long>(items, items + count);
}

// The top-level windows: the root's children, and the client windows a window manager lists
// (it puts each client into a frame of its own).
std::vector<Window> TopLevelWindows(Display* display, Window root)
{
    std::vector<Window> windows;
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count))
    {
        XFreePtr<Window> owned(children);
        windows.assign(children, children + count);
    }
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    for (unsigned long client : LongProperty(display, root, clientList, XA_WINDOW, 1 << 16))
        windows.push_back(static_cast<Window>(client));
    return windows;
}
} // namespace

std::vector<pid_t> QueryDesktopWindowOwners()
{
    std::vector<pid_t> owners;
    // A separate connection: this must not disturb the toolkit's own.
    XDisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return owners;
    Display* d = display.get();
    // Windows may vanish while they are looked at; their errors are expected and ignored.
    XErrorTrap trap(d);
    const Window root = DefaultRootWindow(d);
    const Atom windowType = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom desktopType = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    for (Window window : TopLevelWindows(d, root))
    {
        const std::vector<unsigned long> types = LongProperty(d, window, windowType, XA_ATOM, 16);
        if (std::find(types.begin(), types.end(), desktopType) == types.end())
            continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        const std::vector<unsigned long> pid = LongProperty(d, window, pidAtom, XA_CARDINAL, 1);
        if (!pid.empty())
            owners.push_back(static_cast<pid_t>(pid.front()));
    }
    return owners;
}
