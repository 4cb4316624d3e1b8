"""Prints what the X server (DISPLAY) holds for its clients, through the X-Resource extension:
the number of clients, and how many of them own pixmaps of at least the given size in bytes.

Usage: python3 xres_summary.py MIN_PIXMAP_BYTES
Output: "clients=N big_pixmap_clients=M pixmap_bytes=B"
"""
import ctypes
import ctypes.util
import sys


class XResClient(ctypes.Structure):
    _fields_ = [("resource_base", ctypes.c_ulong), ("resource_mask", ctypes.c_ulong)]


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
    print(f"clients={count.value - 1} big_pixmap_clients={big} pixmap_bytes={total}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
