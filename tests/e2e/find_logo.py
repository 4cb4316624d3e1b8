#!/usr/bin/env python3
"""Finds the program's logo in a screenshot, as a tray host draws it at any size.

  find_logo.py PICTURE [X Y W H]

Prints "X Y W H" of the box around the logo's orange badge and green hill (the two colours no
panel theme uses), in the picture's coordinates, or nothing (exit 1) when the picture does not
show both. Only pixels inside the optional region count. Reads any picture ImageMagick reads.
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays as it is
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from ppm import ppm_header  # noqa: E402

# The logo's two marker colours and how far a scaled, blended pixel may stray from them.
MARKERS = {"orange": (243, 114, 44), "green": (42, 157, 92)}
TOLERANCE = 40
# At 16 px, the smallest size hosts draw, each colour still covers more than this many pixels.
MIN_PIXELS = 4


def read_ppm(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    _, width, height, _, start = ppm_header(data)
    return width, height, data[start:]


def near(pixel, colour):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(pixel, colour))


def main():
    width, height, pixels = read_ppm(sys.argv[1])
    x0, y0, w, h = (int(v) for v in sys.argv[2:6]) if len(sys.argv) >= 6 else (0, 0, width,
                                                                                height)
    found = {name: [] for name in MARKERS}
    for y in range(max(0, y0), min(height, y0 + h)):
        row = y * width * 3
        for x in range(max(0, x0), min(width, x0 + w)):
            i = row + x * 3
            pixel = pixels[i:i + 3]
            for name, colour in MARKERS.items():
                if near(pixel, colour):
                    found[name].append((x, y))
    if any(len(points) < MIN_PIXELS for points in found.values()):
        return 1
    points = found["orange"] + found["green"]
    left = min(x for x, _ in points)
    top = min(y for _, y in points)
    right = max(x for x, _ in points)
    bottom = max(y for _, y in points)
    print(left, top, right - left + 1, bottom - top + 1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
