#!/usr/bin/env python3
"""Draws the pictures of the drawing example scene into content/art/.

Simple shapes in friendly colours, drawn from their geometry: every pixel is
the average of 4 x 4 samples, so edges come out smooth. Only the standard
library: the PNG files are written by hand with zlib.

    python3 content/tools/make_drawing_art.py   # rewrites content/art/*.png
"""

import math
import os
import struct
import zlib

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art")
SAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: a list of rows, top row first, each a list of (r, g, b, a) bytes."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def render(width, height, shade):
    """shade(x, y) gives (r, g, b, a) in 0..1 at a point, y up from the bottom,
    or None for nothing there. Returns rows top first."""
    rows = []
    for row in range(height):
        line = []
        for col in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = col + (sx + 0.5) / SAMPLES
                    y = height - row - (sy + 0.5) / SAMPLES
                    c = shade(x, y)
                    if c is not None:
                        r, g, b, a = c
                        # Average colour weighted by alpha, so edges do not darken.
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            if acc[3] > 0:
                rgb = [acc[i] / acc[3] for i in range(3)]
            else:
                rgb = [0.0, 0.0, 0.0]
            line.append(tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in rgb + [a]))
        rows.append(line)
    return rows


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


def write_pictures(folder, pictures):
    """Draws each (name, width, height, shade) into folder/name.png."""
    os.makedirs(folder, exist_ok=True)
    for name, width, height, shade in pictures:
        path = os.path.join(folder, name + ".png")
        write_png(path, width, height, render(width, height, shade))
        print("wrote", os.path.relpath(path))


def main():
    write_pictures(ART, [
        ("sun", 200, 200, sun),
        ("flower", 160, 160, flower),
        ("cloud", 240, 140, cloud),
        ("picture", 400, 300, picture),
        ("rubbed", 400, 300, rubbed),
    ])


if __name__ == "__main__":
    main()
