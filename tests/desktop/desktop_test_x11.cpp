// Xlib defines macros (None, Status...) that clash with GoogleTest, so the X11 part of the test
// support lives apart from it.
#include "desktop_test_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

long RootPixelAt(int x, int y)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return -1;
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    long pixel = img ? static_cast<long>(XGetPixel(img, 0, 0) & 0xffffff) : -1;
    if (img)
        XDestroyImage(img);
    XCloseDisplay(d);
    return pixel;
}

ScreenSize RootScreenSize()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return {};
    ScreenSize size{DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    XCloseDisplay(d);
    return size;
}
