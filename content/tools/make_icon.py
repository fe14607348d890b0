#!/usr/bin/env python3
"""Draws the game's desktop icon into content/art/icon/: the ladybug of the
tracing stages at the end of a dotted wave, on a rounded cream tile.

The same way as the other art tools (their PNG writer, 4 x 4 sampling and
ladybug), at the sizes desktops ask of a hicolor icon (48, 64, 128 and 256
pixels: fingertrail-SIZE.png), and the same shapes as a scalable picture
(fingertrail.svg). The game's window takes the 64-pixel one as its icon.

    python3 content/tools/make_icon.py   # rewrites content/art/icon/
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_drawing_art import hex_colour, in_circle, write_pictures  # noqa: E402
from make_stage_art import INK, ladybug  # noqa: E402

ICONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art", "icon")
SIZE = 256  # the picture is designed at this size and scaled to the others
PNG_SIZES = (48, 64, 128, 256)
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


def scaled_to(size):
    return lambda x, y: icon(x * SIZE / size, y * SIZE / size)


# The same picture as shapes. SVG's y grows downwards; the picture above is
# drawn with y up, so every shape is placed in a group flipped at the top.
def circle(x, y, r, colour):
    return f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{r:g}" fill="{colour}"/>'


def svg_ladybug():
    """The ladybug of make_stage_art in its own 100 x 100 box, y up, painted
    from the back (the rim) to the front (the eyes)."""
    spots = [(36, 56, 7), (64, 56, 7), (32, 34, 6), (68, 34, 6), (44, 20, 5), (56, 20, 5)]
    shapes = [circle(50, 44, 38.5, "#9c1f18"), circle(50, 44, 36, "#e63b2e"),
              circle(34, 64, 5, "#ff9b8f")]
    shapes += [circle(sx, sy, r, INK) for sx, sy, r in spots]
    shapes.append(f'<rect x="48.4" y="10" width="3.2" height="70" fill="{INK}"/>')
    for side in (-1, 1):
        shapes.append(f'<line x1="50" y1="90" x2="{50 + side * 8}" y2="98" stroke="{INK}" '
                      'stroke-width="2.83"/>')
        shapes.append(circle(50 + side * 14, 96.5, 3, INK))
    shapes.append(circle(50, 78, 17, INK))
    shapes.append('<path d="M 44 72.71 A 8 8 0 0 1 56 72.71" fill="none" stroke="#ff8fa3" '
                  'stroke-width="2"/>')
    for ex in (41, 59):
        shapes += [circle(ex, 82, 5.5, "#ffffff"), circle(ex + 1, 82, 2.5, INK)]
    return shapes


def svg():
    cx, cy, size = BUG
    inner = TILE_RADIUS - 8
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}">',
        f'<g transform="translate(0 {SIZE}) scale(1 -1)">',
        f'<rect width="{SIZE}" height="{SIZE}" rx="{TILE_RADIUS}" fill="#f2a94a"/>',
        f'<rect x="8" y="8" width="{SIZE - 16}" height="{SIZE - 16}" rx="{inner}" fill="#fdf3dc"/>',
        circle(DOTS[0][0], DOTS[0][1], 11, "#3fb45a"),
    ]
    lines += [circle(x, y, 6.5, "#3a4fa8") for x, y in DOTS]
    # Bug coordinates turn by the walking angle and scale from 100 to `size`.
    lines.append(f'<g transform="translate({cx:g} {cy:g}) rotate(-35) scale({size / 100:g}) '
                 'translate(-50 -50)">')
    lines += svg_ladybug()
    lines += ["</g>", "</g>", "</svg>"]
    return "\n".join(lines) + "\n"


def main():
    write_pictures(ICONS, [(f"fingertrail-{n}", n, n, scaled_to(n)) for n in PNG_SIZES])
    path = os.path.join(ICONS, "fingertrail.svg")
    with open(path, "w") as out:
        out.write(svg())
    print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
