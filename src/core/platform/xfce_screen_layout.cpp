/*
 * Opens its own X connection, collects the names of the outputs in use, then reads the workspace
 * count from the root window. Each X resource sits in a unique_ptr declared after the connection,
 * so it is freed before the display closes. Without a display the default layout comes back, with
 * one workspace.
 */
#include "core/platform/xfce_screen_layout.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <cctype>
#include <memory>

namespace
{
// Upper bound of the clamp: a count of 5000 becomes 64, and 0 becomes 1.
constexpr int kMaxWorkspaces = 64;

struct DisplayCloser
{
    void operator()(Display* d) const { XCloseDisplay(d); }
};
struct ResourcesFree
{
    void operator()(XRRScreenResources* r) const { XRRFreeScreenResources(r); }
};
struct OutputInfoFree
{
    void operator()(XRROutputInfo* o) const { XRRFreeOutputInfo(o); }
};
struct XFreeDeleter
{
    void operator()(unsigned char* p) const { XFree(p); }
};

int NumberOfDesktops(Display* d, Window root)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* raw = nullptr;
    // True means do not create the atom; None then proves that no window has the property.
    Atom atom = XInternAtom(d, "_NET_NUMBER_OF_DESKTOPS", True);
    if (atom == None || XGetWindowProperty(d, root, atom, 0, 1, False, XA_CARDINAL, &type, &format,
                                           &items, &after, &raw) != Success)
        return 1;
    std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
    // A missing property still returns Success, but with type None and no items.
    if (type != XA_CARDINAL || format != 32 || items != 1)
        return 1;
    // Xlib delivers format 32 items as longs, 8 bytes each on 64-bit Linux, hence the cast.
    return static_cast<int>(*reinterpret_cast<unsigned long*>(data.get()));
}
} // namespace

XfceScreenLayout QueryXfceScreenLayout()
{
    XfceScreenLayout layout;
    // A separate connection: this must not disturb the toolkit's own.
    std::unique_ptr<Display, DisplayCloser> d(XOpenDisplay(nullptr));
    if (!d)
        return layout;
    Window root = DefaultRootWindow(d.get());
    int eventBase = 0, errorBase = 0;
    if (XRRQueryExtension(d.get(), &eventBase, &errorBase))
    {
        std::unique_ptr<XRRScreenResources, ResourcesFree> res(
            XRRGetScreenResourcesCurrent(d.get(), root));
        for (int i = 0; res && i < res->noutput; ++i)
        {
            std::unique_ptr<XRROutputInfo, OutputInfoFree> out(
                XRRGetOutputInfo(d.get(), res.get(), res->outputs[i]));
            // A connected output without a CRTC shows no picture, so it is skipped.
            if (!out || out->connection != RR_Connected || out->crtc == None)
                continue;
            std::string name;
            for (int c = 0; c < out->nameLen; ++c)
            {
                // "HDMI 1" becomes "HDMI1"; the cast keeps bytes above 127 from reaching isspace
                // as negative values.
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
