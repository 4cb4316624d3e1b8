/*
 * Ties each Xlib or XRandR resource to a scope. The unique_ptr aliases call the matching free
 * function when they are destroyed or reset, and skip it when they hold null. XGcGuard also needs
 * the connection to free its context, so it keeps a display pointer it does not own. Locals are
 * destroyed in reverse order, so declare the XDisplayPtr before any XGcGuard that uses it.
 */
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <memory>

/// Owners for Xlib resources, so that every early return cleans up.
struct XDisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using XDisplayPtr = std::unique_ptr<Display, XDisplayCloser>;

struct XImageDestroyer
{
    void operator()(XImage* image) const { XDestroyImage(image); } // frees image->data too
};
using XImagePtr = std::unique_ptr<XImage, XImageDestroyer>;

/// Frees what XGetWindowProperty, XQueryTree and similar calls hand out.
struct XFreeDeleter
{
    // Taking void* lets one deleter serve any XFreePtr<T>, as XFree needs no type.
    void operator()(void* data) const
    {
        if (data)
            XFree(data);
    }
};
template <typename T> using XFreePtr = std::unique_ptr<T, XFreeDeleter>;

struct XRRMonitorsDeleter
{
    void operator()(XRRMonitorInfo* monitors) const { XRRFreeMonitors(monitors); }
};
using XRRMonitorsPtr = std::unique_ptr<XRRMonitorInfo, XRRMonitorsDeleter>;

struct XRRScreenResourcesDeleter
{
    void operator()(XRRScreenResources* resources) const { XRRFreeScreenResources(resources); }
};
using XRRScreenResourcesPtr = std::unique_ptr<XRRScreenResources, XRRScreenResourcesDeleter>;

struct XRROutputInfoDeleter
{
    void operator()(XRROutputInfo* output) const { XRRFreeOutputInfo(output); }
};
using XRROutputInfoPtr = std::unique_ptr<XRROutputInfo, XRROutputInfoDeleter>;

/// A graphics context on a connection that outlives it.
class XGcGuard
{
  public:
    XGcGuard(Display* display, Drawable drawable)
        : m_display(display), m_gc(XCreateGC(display, drawable, 0, nullptr))
    {
    }
    ~XGcGuard() { XFreeGC(m_display, m_gc); }
    // A copy would free the same graphics context twice.
    XGcGuard(const XGcGuard&) = delete;
    XGcGuard& operator=(const XGcGuard&) = delete;

    GC Get() const { return m_gc; }

  private:
    Display* m_display;
    GC m_gc;
};
