#pragma once

// Counts what the X server holds, through the X-Resource extension: the pixmaps of every
// client and the bytes they take. A wallpaper setter that forgets to free the previous root
// pixmap shows up here as a count that grows with every change.

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

struct ServerResources
{
    int clients = 0;
    long pixmaps = 0;
    unsigned long long pixmapBytes = 0;
};

inline bool QueryServerResources(Display* display, ServerResources& out)
{
    int eventBase = 0, errorBase = 0;
    if (!XResQueryExtension(display, &eventBase, &errorBase))
        return false;
    XResClient* clients = nullptr;
    int count = 0;
    // These calls return a nonzero Status on success, unlike the protocol's Success (0).
    if (!XResQueryClients(display, &count, &clients))
        return false;
    const Atom pixmapAtom = XInternAtom(display, "PIXMAP", False);
    out = ServerResources{};
    out.clients = count;
    for (int i = 0; i < count; ++i)
    {
        XResType* types = nullptr;
        int typeCount = 0;
        if (XResQueryClientResources(display, clients[i].resource_base, &typeCount, &types))
        {
            for (int t = 0; t < typeCount; ++t)
                if (types[t].resource_type == pixmapAtom)
                    out.pixmaps += types[t].count;
            XFree(types);
        }
        unsigned long bytes = 0;
        if (XResQueryClientPixmapBytes(display, clients[i].resource_base, &bytes))
            out.pixmapBytes += bytes;
    }
    XFree(clients);
    return true;
}
