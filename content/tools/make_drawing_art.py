#!/usr/bin/env python3
"""Draws the pictures of the drawing example scene into content/art/, each
with its sprite file (WORLD_PIXELS_PER_UNIT).

Simple shapes in friendly colours, drawn from their geometry: every pixel is
the average of 4 x 4 samples, so edges come out smooth. Only the standard
library: the PNG files are written by hand with zlib.

    python3 content/tools/make_drawing_art.py   # rewrites content/art/*.png
"""

import functools
import json
import math
import multiprocessing
import os
import struct
import zlib

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art")
SAMPLES = 4

# Pictures are drawn large enough to stay sharp on a 2560 x 1600 screen. The
# interface shows one of its units as at most 2.11 pixels there (a 1280 x 720
# reference, matched halfway between width and height: make_screens.py), so
# interface pictures are drawn UI_DETAIL pixels per unit of the rectangle
# they fill.
UI_DETAIL = 2.25
# The cameras show 10 world units of the screen's height, 160 pixels per unit
# on a 1600-pixel-high screen: world pictures are drawn at this many pixels
# per unit (their sprite files say so, so their world size is unchanged).
WORLD_PIXELS_PER_UNIT = 200
# The world pictures' shapes are described in pixels at 100 per unit (what
# the engine makes of a plain picture file) and drawn WORLD_DETAIL times that.
WORLD_DETAIL = WORLD_PIXELS_PER_UNIT / 100


def _scanlines(rows, width):
    """The PNG image data at its smallest of four ways to filter the rows: none,
    each byte less its left neighbour, less the byte above, or per row the one
    of those that leaves the most zero bytes. Flat art usually packs best
    unfiltered, gradients filtered."""
    stride = width * 4
    high = int.from_bytes(b"\x80" * stride, "big")
    low = high ^ ((1 << (8 * stride)) - 1)

    def minus(a, b):
        # Bytewise (a - b) mod 256 of two equal-length byte strings at once.
        x, y = int.from_bytes(a, "big"), int.from_bytes(b, "big")
        return (((x | high) - (y & low)) ^ ((x ^ ~y) & high)).to_bytes(stride, "big")

    ways = [bytearray(), bytearray(), bytearray(), bytearray()]
    above = bytes(stride)
    for row in rows:
        choices = [(0, row), (1, minus(row, bytes(4) + row[:-4])), (2, minus(row, above))]
        for way, (kind, data) in zip(ways, choices + [max(choices, key=lambda c: c[1].count(0))]):
            way.append(kind)
            way += data
        above = row
    return min((zlib.compress(bytes(way), 9) for way in ways), key=len)


def write_png(path, width, height, pixels):
    """pixels: a list of rows, top row first, each bytes of RGBA (or a list of
    (r, g, b, a) tuples)."""
    rows = [bytes(row) if isinstance(row, (bytes, bytearray)) else bytes(v for px in row for v in px)
            for row in pixels]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", _scanlines(rows, width))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


# The picture being drawn, set before the worker processes fork so they share
# it without pickling the shade function.
_SHADE = None
# Worker processes that draw rows of one picture at once (the machines that
# run the tools are shared).
JOBS = 3


# Corner samples this close (under half a step of 8 bits) count as agreeing.
_NEAR = 0.5 / 255


def _render_rows(task):
    width, height, first, last = task
    shade = _SHADE
    corners = [(sx, sy) for sy in (0, SAMPLES - 1) for sx in (0, SAMPLES - 1)]
    inner = [(sx, sy) for sy in range(SAMPLES) for sx in range(SAMPLES)
             if (sx, sy) not in corners]
    rows = []
    for row in range(first, last):
        line = bytearray()
        for col in range(width):
            def at(sx, sy):
                return shade(col + (sx + 0.5) / SAMPLES, height - row - (sy + 0.5) / SAMPLES)

            seen = [at(sx, sy) for sx, sy in corners]
            # Where the four corner samples agree the pixel is flat (or a smooth
            # gradient, whose mean they give): shapes here are never thinner
            # than the gap between them, under a pixel.
            if all(c == seen[0] for c in seen):
                c = seen[0]
                if c is None:
                    line += b"\0\0\0\0"
                else:
                    line += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in c)
                continue
            if None not in seen and all(max(abs(a - b) for a, b in zip(c, seen[0])) < _NEAR
                                        for c in seen):
                line += bytes(int(round(max(0.0, min(1.0, sum(c[i] for c in seen) / 4)) * 255))
                              for i in range(4))
                continue
            seen += [at(sx, sy) for sx, sy in inner]
            acc = [0.0, 0.0, 0.0, 0.0]
            for c in seen:
                if c is not None:
                    r, g, b, a = c
                    # Average colour weighted by alpha, so edges do not darken.
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / len(seen)
            rgb = [acc[i] / acc[3] for i in range(3)] if acc[3] > 0 else [0.0, 0.0, 0.0]
            line += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in rgb + [a])
        rows.append(bytes(line))
    return rows


def render(width, height, shade):
    """shade(x, y) gives (r, g, b, a) in 0..1 at a point, y up from the bottom,
    or None for nothing there. Every pixel is the average of SAMPLES x SAMPLES
    samples. Returns rows of RGBA bytes, top first."""
    global _SHADE
    _SHADE = shade
    try:
        if width * height < 20000 or JOBS < 2:
            return _render_rows((width, height, 0, height))
        step = max(1, height // (JOBS * 8))
        tasks = [(width, height, r, min(r + step, height)) for r in range(0, height, step)]
        with multiprocessing.get_context("fork").Pool(JOBS) as pool:
            return [row for part in pool.map(_render_rows, tasks) for row in part]
    finally:
        _SHADE = None


def scaled(pictures, factor):
    """(name, width, height, shade) rows drawn `factor` times larger: the same
    shapes, with more pixels. Sizes are rounded to whole pixels."""
    def bigger(shade):
        return lambda x, y: shade(x / factor, y / factor)

    return [(name, round(w * factor), round(h * factor), bigger(shade))
            for name, w, h, shade in pictures]


@functools.lru_cache(maxsize=None)
def hex_colour(text, alpha=1.0):
    return (int(text[1:3], 16) / 255, int(text[3:5], 16) / 255, int(text[5:7], 16) / 255, alpha)


def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    has_neg = d1 < 0 or d2 < 0 or d3 < 0
    has_pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (has_neg and has_pos)


def sun(x, y):
    """A smiling sun with twelve rays, 200 x 200."""
    cx, cy = 100.0, 100.0
    dx, dy = x - cx, y - cy
    dist = math.hypot(dx, dy)
    if dist <= 58:
        # Eyes and smile.
        if in_circle(x, y, 80, 115, 7) or in_circle(x, y, 120, 115, 7):
            return hex_colour("#6b3e1f")
        if 28 <= dist <= 36 and dy < -8 and abs(dx) < 30:
            return hex_colour("#6b3e1f")
        if in_circle(x, y, 68, 92, 9) or in_circle(x, y, 132, 92, 9):
            return hex_colour("#ffa36b")
        return hex_colour("#ffd23c")
    angle = math.atan2(dy, dx)
    ray = (angle / (2 * math.pi) * 12) % 1.0
    # Each ray narrows from 0.5 of its sector at the disc to a point.
    if 62 <= dist <= 96:
        half = 0.25 * (96 - dist) / 34
        if abs(ray - 0.5) <= half:
            return hex_colour("#ff9a2e")
    return None


def flower(x, y):
    """Six pink petals round a yellow heart, 160 x 160."""
    cx, cy = 80.0, 80.0
    if in_circle(x, y, cx, cy, 22):
        return hex_colour("#ffd84a")
    for k in range(6):
        a = k * math.pi / 3
        if in_circle(x, y, cx + 44 * math.cos(a), cy + 44 * math.sin(a), 30):
            return hex_colour("#ff7eb6")
    return None


def cloud(x, y):
    """A round white cloud, 240 x 140."""
    puffs = [(60, 55, 40), (110, 80, 52), (165, 65, 42), (195, 45, 30), (40, 38, 28)]
    if any(in_circle(x, y, px, py, r) for px, py, r in puffs) or (40 <= x <= 200 and 12 <= y <= 50):
        return hex_colour("#ffffff")
    return None


def picture(x, y):
    """A little landscape to rub into view, 400 x 300: sky, hills, a house, a tree."""
    # House: red walls, brown roof, a door and a window.
    if 220 <= x <= 310 and 90 <= y <= 160:
        if 252 <= x <= 276 and 90 <= y <= 135:
            return hex_colour("#7a4a2a")
        if 284 <= x <= 302 and 128 <= y <= 148:
            return hex_colour("#bfe6ff")
        return hex_colour("#e8544e")
    if in_triangle(x, y, (210, 160), (320, 160), (265, 205)):
        return hex_colour("#8c5a3c")
    # Tree: a trunk and a round top.
    if 98 <= x <= 112 and 95 <= y <= 140:
        return hex_colour("#7a4a2a")
    if in_circle(x, y, 105, 160, 32):
        return hex_colour("#3fae5a")
    # Hills.
    if y <= 95 + 18 * math.sin(x / 60.0):
        return hex_colour("#7ccf5b")
    if y <= 120 + 25 * math.sin(x / 90.0 + 2.0):
        return hex_colour("#5fbf52")
    # Sun in the corner and the sky, lighter towards the horizon.
    if in_circle(x, y, 350, 255, 24):
        return hex_colour("#ffd23c")
    t = y / 300.0
    return (0.62 + 0.2 * (1 - t), 0.83 + 0.1 * (1 - t), 1.0, 1.0)


def rubbed(x, y):
    """Where the picture has been rubbed into view, 400 x 300: a wiggly track
    of round strokes. Opaque inside, clear outside."""
    for k in range(14):
        t = k / 13.0
        px = 40 + 320 * t
        py = 150 + 80 * math.sin(t * 2.6 * math.pi)
        if in_circle(x, y, px, py, 46):
            return (1.0, 1.0, 1.0, 1.0)
    return None


def sprite_path(picture):
    """The sprite file of a world picture: art/x.png -> art/x.sprite.json."""
    return picture[:-len(".png")] + ".sprite.json"


def world_sprite(picture, pivot=None, pixels_per_unit=WORLD_PIXELS_PER_UNIT):
    """The text of the sprite file of a world picture drawn WORLD_DETAIL times
    its size: WORLD_PIXELS_PER_UNIT, so it keeps its size in the world."""
    fields = {"texture": picture}
    if pivot is not None:
        fields["pivot"] = list(pivot)
    fields["pixelsPerUnit"] = pixels_per_unit
    return json.dumps(fields, indent=2) + "\n"


def write_world_pictures(folder, content_folder, pictures):
    """Draws world pictures (name, width, height, shade), described at 100
    pixels per unit, WORLD_DETAIL times as large into folder/name.png, each
    with its sprite file; content_folder is folder's path under content/."""
    write_pictures(folder, scaled(pictures, WORLD_DETAIL))
    for name, _, _, _ in pictures:
        path = os.path.join(folder, name + ".sprite.json")
        with open(path, "w", encoding="utf-8") as out:
            out.write(world_sprite(f"{content_folder}/{name}.png"))
        print("wrote", os.path.relpath(path))


def write_pictures(folder, pictures):
    """Draws each (name, width, height, shade) into folder/name.png."""
    os.makedirs(folder, exist_ok=True)
    for name, width, height, shade in pictures:
        path = os.path.join(folder, name + ".png")
        write_png(path, width, height, render(width, height, shade))
        print("wrote", os.path.relpath(path))


def main():
    write_world_pictures(ART, "art", [
        ("sun", 200, 200, sun),
        ("flower", 160, 160, flower),
        ("cloud", 240, 140, cloud),
        ("picture", 400, 300, picture),
        ("rubbed", 400, 300, rubbed),
    ])


if __name__ == "__main__":
    main()
