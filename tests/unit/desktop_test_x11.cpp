// Xlib defines macros (None, Status...) that clash with GoogleTest, so the X11 part of the test
// support lives apart from it.
#include "desktop_test_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

long PrivateXServer::PixelAt(int x, int y) const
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
