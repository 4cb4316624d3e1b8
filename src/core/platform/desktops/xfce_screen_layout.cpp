/*
 * Finds out which monitors and how many workspaces an X session has, over a short-lived connection
 * of its own. Output names come from RandR and the workspace count from a root window property;
 * each has a fallback, so once a display opens the result holds at least one monitor and one
 * workspace.
 */
#include "core/platform/desktops/xfce_screen_layout.h"

#include "core/platform/system/x11_guards.h"

#include <X11/Xatom.h>
#include <algorithm>
#include <cctype>

namespace
{
constexpr int kMaxWorkspaces = 64;

int NumberOfDesktops(Display* d, Window root)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* raw = nullptr;
    // True means the atom is looked up but not created; None then says that no client has ever
    // used it.
    Atom atom = XInternAtom(d, "_NET_NUMBER_OF_DESKTOPS", True);
    if (atom == None || XGetWindowProperty(d, root, atom, 0, 1, False, XA_CARDINAL, &type, &format,
                                           &items, &after, &raw) != Success)
        return 1;
    // Owned before the checks, so the buffer is freed on a mismatch too.
    XFreePtr<unsigned char> data(raw);
    if (type != XA_CARDINAL || format != 32 || items != 1)
        return 1;
    // Xlib delivers 32-bit items as C longs, which take 8 bytes on 64-bit systems, so reading an
    // int array would be wrong.
    return static_cast<int>(*reinterpret_cast<unsigned long*>(data.get()));
}
} // namespace

XfceScreenLayout QueryXfceScreenLayout()
{
    XfceScreenLayout layout;
    // A separate connection: this must not disturb the toolkit's own.
    XDisplayPtr d(XOpenDisplay(nullptr));
    if (!d)
        return layout;
    Window root = DefaultRootWindow(d.get());
    int eventBase = 0, errorBase = 0;
    if (XRRQueryExtension(d.get(), &eventBase, &errorBase))
    {
        XRRScreenResourcesPtr res(XRRGetScreenResourcesCurrent(d.get(), root));
        for (int i = 0; res && i < res->noutput; ++i)
        {
            XRROutputInfoPtr out(XRRGetOutputInfo(d.get(), res.get(), res->outputs[i]));
            // An output without a CRTC is plugged in but switched off, so it shows no desktop.
            if (!out || out->connection != RR_Connected || out->crtc == None)
                continue;
            std::string name;
            for (int c = 0; c < out->nameLen; ++c)
            {
                if (!std::isspace(static_cast<unsigned char>(out->name[c])))
                    name += out->name[c];
            }
            layout.monitorNames.push_back(name);
        }
    }
    // Without RandR xfdesktop falls back to the monitor's index.
    if (layout.monitorNames.empty())
        layout.monitorNames.push_back("0");
    // A bogus property must not make us write thousands of keys.
    layout.workspaces = std::clamp(NumberOfDesktops(d.get(), root), 1, kMaxWorkspaces);
    return layout;
}
