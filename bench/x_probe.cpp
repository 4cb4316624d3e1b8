// Reads facts back from the X server for the harness:
//   x_probe centre    the mean colour of the 32x32 block at the centre of the root window,
//                     as "R G B" (what a wallpaper setter drew there)
//   x_probe pixmaps   "CLIENTS PIXMAPS PIXMAP_BYTES" summed over all clients
#include "server_resources.h"

#include <X11/Xutil.h>
#include <cstdio>
#include <cstring>

namespace
{
// Averages each colour channel on a 0 to 255 scale whatever the visual's depth, so results from
// different screens can be compared.
int PrintCentre(Display* display)
{
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    constexpr int kBlock = 32;
    // On a 1920x1080 screen the block starts at 944,524. The screen must be at least 32 pixels
    // each way, as XGetImage rejects a rectangle that reaches outside it. A window mapped over the
    // centre would be read in place of the wallpaper.
    const int x0 = DisplayWidth(display, screen) / 2 - kBlock / 2;
    const int y0 = DisplayHeight(display, screen) / 2 - kBlock / 2;
    XImage* image = XGetImage(display, root, x0, y0, kBlock, kBlock, AllPlanes, ZPixmap);
    if (!image)
    {
        std::fprintf(stderr, "x_probe: XGetImage of the root window failed\n");
        return 1;
    }
    Visual* visual = DefaultVisual(display, screen);
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    double sums[3] = {0, 0, 0};
    for (int y = 0; y < kBlock; ++y)
        for (int x = 0; x < kBlock; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            for (int c = 0; c < 3; ++c)
            {
                // Shifts the mask down to its lowest set bit, which gives both the channel's
                // position and its largest value. For a 5-6-5 green mask of 0x07E0 the shift is 5
                // and the mask becomes 63, so a full green of 63 scales to 255.
                unsigned long mask = masks[c];
                int shift = 0;
                while (mask && !(mask & 1))
                {
                    mask >>= 1;
                    ++shift;
                }
                sums[c] += static_cast<double>((pixel >> shift) & mask) * 255.0 / mask;
            }
        }
    XDestroyImage(image);
    std::printf("%.0f %.0f %.0f\n", sums[0] / (kBlock * kBlock), sums[1] / (kBlock * kBlock),
                sums[2] / (kBlock * kBlock));
    return 0;
}

// Prints only after the whole query has succeeded, so on failure standard output stays empty and
// the exit status is 1.
int PrintPixmaps(Display* display)
{
    ServerResources resources;
    if (!QueryServerResources(display, resources))
    {
        std::fprintf(stderr, "x_probe: the server lacks the X-Resource extension\n");
        return 1;
    }
    std::printf("%d %ld %llu\n", resources.clients, resources.pixmaps, resources.pixmapBytes);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // The word is checked before the display is opened, so wrong usage gives 2 even without an X
    // server, while a failed probe gives 1.
    if (argc != 2 || (std::strcmp(argv[1], "centre") != 0 && std::strcmp(argv[1], "pixmaps") != 0))
    {
        std::fprintf(stderr, "usage: %s centre|pixmaps\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "x_probe: cannot open display %s\n", XDisplayName(nullptr));
        return 1;
    }
    // The check above lets only two words through, so anything but centre means pixmaps here.
    const int status =
        std::strcmp(argv[1], "centre") == 0 ? PrintCentre(display) : PrintPixmaps(display);
    XCloseDisplay(display);
    return status;
}
