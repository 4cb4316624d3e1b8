#!/usr/bin/env python3
"""Asks the X server (DISPLAY) what the usual command-line tools cannot report.

  xquery.py pixmap-size ID      prints WIDTHxHEIGHT of a live drawable; exit 1 if the ID is dead
  xquery.py selection-owner SEL prints the owner window of a selection (0 when it has none)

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


def main(argv):
    if len(argv) != 3 or argv[1] not in ("pixmap-size", "selection-owner"):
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
        else:
            atom = xlib.XInternAtom(display, argv[2].encode(), 0)
            print(xlib.XGetSelectionOwner(display, atom))
        return 0
    finally:
        xlib.XCloseDisplay(display)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
