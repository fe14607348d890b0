#!/usr/bin/env python3
"""Draws the game's desktop icon into content/art/icon.png: the ladybug of the
tracing stages at the end of a dotted wave, on a rounded cream tile.

The same way as the other art tools (their PNG writer, 4 x 4 sampling and
ladybug), at 256 x 256, the largest size desktops ask of a hicolor icon.

    python3 content/tools/make_icon.py   # rewrites content/art/icon.png
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_drawing_art import hex_colour, in_circle, write_pictures  # noqa: E402
from make_stage_art import ladybug  # noqa: E402

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art")
SIZE = 256
TILE_RADIUS = 48
BUG = (178.0, 150.0, 96.0)  # centre x, centre y and size of the ladybug


def wave_y(x):
    """The traced wave: from the lower left up towards the ladybug."""
    return 62 + (x - 26) * 0.55 + 22 * math.sin((x - 26) / 112 * 2 * math.pi)


# Dots along the wave, evenly spaced by arc length, up to where the bug stands.
def wave_dots():
    dots, last, x = [], None, 26.0
    while x < BUG[0] - 44:
        point = (x, wave_y(x))
        if last is None or math.dist(point, last) >= 19:
            dots.append(point)
            last = point
        x += 0.5
    return dots


DOTS = wave_dots()


def tile(x, y):
    """A rounded square, cream with a warm rim."""
    dx = max(TILE_RADIUS - x, 0, x - (SIZE - TILE_RADIUS))
    dy = max(TILE_RADIUS - y, 0, y - (SIZE - TILE_RADIUS))
    d = math.hypot(dx, dy)
    if d > TILE_RADIUS or x < 0 or y < 0 or x > SIZE or y > SIZE:
        return None
    if d > TILE_RADIUS - 8 or x < 8 or y < 8 or x > SIZE - 8 or y > SIZE - 8:
        return hex_colour("#f2a94a")
    return hex_colour("#fdf3dc")


def icon(x, y):
    cx, cy, size = BUG
    # The ladybug, turned to walk up and right along the wave.
    angle = math.radians(35)
    u, v = x - cx, y - cy
    bx = (u * math.cos(angle) - v * math.sin(angle)) * 100 / size + 50
    by = (u * math.sin(angle) + v * math.cos(angle)) * 100 / size + 50
    if 0 <= bx <= 100 and 0 <= by <= 100:
        bug = ladybug(bx, by)
        if bug is not None:
            return bug
    if any(in_circle(x, y, px, py, 6.5) for px, py in DOTS):
        return hex_colour("#3a4fa8")
    if in_circle(x, y, DOTS[0][0], DOTS[0][1], 11):
        return hex_colour("#3fb45a")
    return tile(x, y)


def main():
    write_pictures(ART, [("icon", SIZE, SIZE, icon)])


if __name__ == "__main__":
    main()
