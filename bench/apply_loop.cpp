// Applies one picture to the X root window many times in a row through the program's own
// backend, and prints a sample line every EVERY changes:
//   CHANGES RSS_KIB SERVER_CLIENTS SERVER_PIXMAPS SERVER_PIXMAP_BYTES
// Memory that grows here (ours or the server's) is a leak in the change path.
#include "core/platform/desktops/wallpaper_backend.h"
#include "server_resources.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
long ResidentKib()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool PrintSample(Display* display, long changes)
{
    ServerResources resources;
    if (!QueryServerResources(display, resources))
    {
        std::fprintf(stderr, "apply_loop: the server lacks the X-Resource extension\n");
        return false;
    }
    std::printf("%ld %ld %d %ld %llu\n", changes, ResidentKib(), resources.clients,
                resources.pixmaps, resources.pixmapBytes);
    std::fflush(stdout);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s ABSOLUTE_PICTURE COUNT EVERY\n", argv[0]);
        return 2;
    }
    const std::string picture = argv[1];
    const long count = std::atol(argv[2]);
    const long every = std::max(1L, std::atol(argv[3]));
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "apply_loop: cannot open display %s\n", XDisplayName(nullptr));
        return 1;
    }
    const std::unique_ptr<WallpaperBackend> backend = MakeX11RootBackend();
    int status = PrintSample(display, 0) ? 0 : 1;
    for (long i = 1; status == 0 && i <= count; ++i)
    {
        const WallpaperResult result = backend->Apply(picture);
        if (!result.ok)
        {
            std::fprintf(stderr, "apply_loop: change %ld failed: %s\n", i, result.detail.c_str());
            status = 1;
        }
        else if (i % every == 0 && !PrintSample(display, i))
        {
            status = 1;
        }
    }
    XCloseDisplay(display);
    return status;
}
