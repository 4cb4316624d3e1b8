"""Prints what the X server (DISPLAY) holds for its clients, through the X-Resource extension:
the number of clients, how many of them own pixmaps of at least the given size in bytes, and
the pixmap bytes of all clients; and the size of the root pixmap that _XROOTPMAP_ID and
ESETROOT_PMAP_ID name, read with the server grabbed so that no setter changes it meanwhile.

Usage: python3 xres_summary.py MIN_PIXMAP_BYTES
Output: "clients=N big_pixmap_clients=M pixmap_bytes=B root_pixmap=WxH" (root_pixmap=none when
the two properties differ, are missing or name a pixmap that does not exist)
"""
import ctypes
import ctypes.util
import sys


class XResClient(ctypes.Structure):
    _fields_ = [("resource_base", ctypes.c_ulong), ("resource_mask", ctypes.c_ulong)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
x_errors = []
# Xlib's default handler would end the process on BadDrawable; a dead pixmap is an answer here.
keep_handler = ERROR_HANDLER(lambda _display, _event: x_errors.append(True) or 0)


def root_pixmap_size(xlib, display):
    xa_pixmap = 20
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
        ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong))]
    xlib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
    xlib.XSetErrorHandler.argtypes = [ERROR_HANDLER]
    xlib.XGrabServer.argtypes = [ctypes.c_void_p]
    xlib.XUngrabServer.argtypes = [ctypes.c_void_p]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XSetErrorHandler(keep_handler)
    root = xlib.XDefaultRootWindow(display)

    def read(name):
        atom = xlib.XInternAtom(display, name, 1)
        if not atom:
            return None
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        items, rest = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ulong)()
        if xlib.XGetWindowProperty(display, root, atom, 0, 1, 0, xa_pixmap, ctypes.byref(kind),
                                   ctypes.byref(fmt), ctypes.byref(items), ctypes.byref(rest),
                                   ctypes.byref(data)) != 0 or not data:
            return None
        value = data[0] if kind.value == xa_pixmap and fmt.value == 32 and items.value == 1 else None
        xlib.XFree(data)
        return value

    xlib.XGrabServer(display)
    try:
        pixmap = read(b"_XROOTPMAP_ID")
        if pixmap is None or pixmap != read(b"ESETROOT_PMAP_ID"):
            return "none"
        values = [ctypes.c_ulong()] + [ctypes.c_int(), ctypes.c_int()] + \
            [ctypes.c_uint() for _ in range(4)]
        ok = xlib.XGetGeometry(display, pixmap, *[ctypes.byref(v) for v in values])
        xlib.XSync(display, 0)
        if not ok or x_errors:
            return "none"
        return f"{values[3].value}x{values[4].value}"
    finally:
        xlib.XUngrabServer(display)
        xlib.XSync(display, 0)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    min_bytes = int(argv[1])
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xres = ctypes.CDLL(ctypes.util.find_library("XRes") or "libXRes.so.1")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xres.XResQueryClients.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.POINTER(XResClient))]
    xres.XResQueryClientPixmapBytes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                                ctypes.POINTER(ctypes.c_ulong)]
    display = xlib.XOpenDisplay(None)
    if not display:
        print("xres_summary: cannot open display", file=sys.stderr)
        return 1
    root_pixmap = root_pixmap_size(xlib, display)
    count = ctypes.c_int(0)
    clients = ctypes.POINTER(XResClient)()
    if not xres.XResQueryClients(display, ctypes.byref(count), ctypes.byref(clients)):
        print("xres_summary: X-Resource query failed", file=sys.stderr)
        return 1
    big = 0
    total = 0
    for i in range(count.value):
        used = ctypes.c_ulong(0)
        xres.XResQueryClientPixmapBytes(display, clients[i].resource_base, ctypes.byref(used))
        total += used.value
        if used.value >= min_bytes:
            big += 1
    xlib.XFree(clients)
    xlib.XCloseDisplay(display)
    # This query's own connection is one of the clients; leave it out.
    print(f"clients={count.value - 1} big_pixmap_clients={big} pixmap_bytes={total} "
          f"root_pixmap={root_pixmap}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
