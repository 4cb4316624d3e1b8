#!/usr/bin/python3
"""Reads a running program's windows as a screen reader does, through the accessibility bus
(AT-SPI, at-spi2-core; pyatspi from python3-pyatspi).

  atspi_read.py tree APP      one line per object of the application whose name is APP (any
                              case), depth-first in the tree's order:
                              DEPTH|ROLE|NAME|DESCRIPTION|STATES|X,Y,W,H
                              (name and description with line breaks as "\\n")
  atspi_read.py focused APP   ROLE|NAME of the object that has the keyboard focus
  atspi_read.py tabs APP N    presses Tab N times (xdotool, into the active window) and prints
                              the focused object's ROLE|NAME after each, once the focus moved
  atspi_read.py cut APP       one line per showing text that is not all on screen: a character
                              that lies outside its own object or outside its window, or a line
                              its object cannot show ("ROLE|NAME|what"); nothing when every
                              text shows in full

Exits 2 when no application of that name is on the bus.
"""

import subprocess
import sys
import time

import pyatspi


def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and (app.name or "").lower() == name.lower():
            return app
    return None


def walk(obj, depth=0):
    yield obj, depth
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def focused(app):
    """The focused object; only what shows is searched (a closed menu holds many items)."""
    def search(obj):
        state = obj.getState()
        if state.contains(pyatspi.STATE_FOCUSED):
            return obj
        if obj.getRole() != pyatspi.ROLE_APPLICATION and not state.contains(pyatspi.STATE_SHOWING):
            return None
        for i in range(obj.childCount):
            child = obj.getChildAtIndex(i)
            found = search(child) if child is not None else None
            if found is not None:
                return found
        return None
    found = search(app)
    return "%s|%s" % (found.getRoleName(), flat(found.name)) if found is not None else ""


def flat(text):
    return (text or "").replace("\n", "\\n").replace("|", "/")


def extents(obj):
    try:
        e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height
    except NotImplementedError:
        return None


def states(obj):
    s = obj.getState()
    names = []
    for state, word in ((pyatspi.STATE_SHOWING, "showing"), (pyatspi.STATE_FOCUSABLE, "focusable"),
                        (pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_ENABLED, "enabled")):
        if s.contains(state):
            names.append(word)
    return ",".join(names)


def inside(inner, outer, slack=1):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return (x >= ox - slack and y >= oy - slack and x + w <= ox + ow + slack
            and y + h <= oy + oh + slack)


def text_cuts(obj, window_box):
    """What of the object's text does not show, as short phrases."""
    try:
        text = obj.queryText()
    except NotImplementedError:
        return []
    content = text.getText(0, -1)
    box = extents(obj)
    if not content.strip() or box is None:
        return []
    cuts = []
    for i, char in enumerate(content):
        if char.isspace():
            continue
        x, y, w, h = text.getCharacterExtents(i, pyatspi.DESKTOP_COORDS)
        if w <= 0 or h <= 0:
            cuts.append("character %d '%s' has no place on screen" % (i, char))
        elif not inside((x, y, w, h), box):
            cuts.append("character %d '%s' at %d,%d %dx%d lies outside its box %d,%d %dx%d"
                        % ((i, char, x, y, w, h) + box))
        elif window_box and not inside((x, y, w, h), window_box):
            cuts.append("character %d '%s' lies outside the window" % (i, char))
        if cuts:
            break
    return cuts


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    command, name = sys.argv[1], sys.argv[2]
    app = find_app(name)
    if app is None:
        sys.exit(2)
    if command == "tree":
        for obj, depth in walk(app):
            box = extents(obj)
            print("%d|%s|%s|%s|%s|%s" % (depth, obj.getRoleName(), flat(obj.name),
                                         flat(obj.description), states(obj),
                                         "%d,%d,%d,%d" % box if box else ""))
    elif command == "focused":
        print(focused(app))
    elif command == "tabs":
        for _ in range(int(sys.argv[3])):
            before = focused(app)
            subprocess.run(["xdotool", "key", "Tab"], check=True)
            deadline = time.monotonic() + 5
            now = focused(app)
            # On its way the focus may rest nowhere for a moment.
            while now in (before, "") and time.monotonic() < deadline:
                time.sleep(0.1)
                now = focused(app)
            print(now, flush=True)
    elif command == "cut":
        window_box = None
        for obj, depth in walk(app):
            if depth == 1:
                window_box = extents(obj)
            if depth >= 1 and obj.getState().contains(pyatspi.STATE_SHOWING):
                for cut in text_cuts(obj, window_box):
                    print("%s|%s|%s" % (obj.getRoleName(), flat(obj.name), cut))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
