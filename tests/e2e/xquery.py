#!/usr/bin/env python3
"""Asks the X server (DISPLAY) what the usual command-line tools cannot report.

  xquery.py pixmap-size ID      prints WIDTHxHEIGHT of a live drawable; exit 1 if the ID is dead
  xquery.py selection-owner SEL prints the owner window of a selection (0 when it has none)
  xquery.py root-pixmap         prints _XROOTPMAP_ID, ESETROOT_PMAP_ID (0 when unset) and the
                                first one's WIDTHxHEIGHT (or "dead"), read with the server
                                grabbed, so that no wallpaper change can free the pixmap between
                                reading its name and asking for it

Uses only libX11 through ctypes, so the end-to-end tests need no extra Python modules.
"""

import ctypes
import ctypes.util
import sys

xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XGetSelectionOwner.restype = ctypes.c_ulong
xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
xlib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGrabServer.argtypes = [ctypes.c_void_p]
xlib.XUngrabServer.argtypes = [ctypes.c_void_p]
xlib.XFree.argtypes = [ctypes.c_void_p]
xlib.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p,
    ctypes.c_void_p]

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
xlib.XSetErrorHandler.argtypes = [ERROR_HANDLER]
errors = []


def remember_error(_display, _event):
    # Xlib's default handler would end the process on BadDrawable; a dead ID is an answer here.
    errors.append(True)
    return 0


keep_handler = ERROR_HANDLER(remember_error)


def pixmap_size(display, drawable):
    root = ctypes.c_ulong()
    x, y = ctypes.c_int(), ctypes.c_int()
    width, height, border, depth = (ctypes.c_uint() for _ in range(4))
    refs = [ctypes.byref(v) for v in (root, x, y, width, height, border, depth)]
    ok = xlib.XGetGeometry(display, drawable, *refs)
    xlib.XSync(display, 0)
    if not ok or errors:
        return None
    return f"{width.value}x{height.value}"


def pixmap_property(display, name):
    """The pixmap ID a root window property holds, 0 when it is unset or of another kind."""
    atom = xlib.XInternAtom(display, name, 0)
    actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
    count, remaining = ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    status = xlib.XGetWindowProperty(
        display, xlib.XDefaultRootWindow(display), atom, 0, 1, 0, 0, ctypes.byref(actual_type),
        ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(remaining),
        ctypes.byref(data))
    value = 0
    if status == 0 and data.value:
        if actual_format.value == 32 and count.value == 1:
            value = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
        xlib.XFree(data)
    return value


def root_pixmap(display):
    xlib.XGrabServer(display)
    try:
        xroot = pixmap_property(display, b"_XROOTPMAP_ID")
        eset = pixmap_property(display, b"ESETROOT_PMAP_ID")
        size = pixmap_size(display, xroot) if xroot else None
    finally:
        xlib.XUngrabServer(display)
        xlib.XSync(display, 0)
    return f"{xroot:#x} {eset:#x} {size or 'dead'}"


def main(argv):
    if argv[1:] == ["root-pixmap"]:
        argv = argv + [""]
    if len(argv) != 3 or argv[1] not in ("pixmap-size", "selection-owner", "root-pixmap"):
        sys.exit(__doc__)
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("xquery: cannot open the X display")
    xlib.XSetErrorHandler(keep_handler)
    try:
        if argv[1] == "pixmap-size":
            size = pixmap_size(display, int(argv[2], 0))
            if size is None:
                return 1
            print(size)
        elif argv[1] == "root-pixmap":
            print(root_pixmap(display))
        else:
            atom = xlib.XInternAtom(display, argv[2].encode(), 0)
            print(xlib.XGetSelectionOwner(display, atom))
        return 0
    finally:
        xlib.XCloseDisplay(display)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
