#!/usr/bin/env python3
"""Draws the children's pictures: twelve animal faces, each on a round
backdrop of its own colour, so a child who cannot read finds theirs by its
animal and colour alone (content/art/children/). Their order is the picture
number kept in the children's index: change it only by adding at the end.

    python3 content/tools/make_children_art.py   # rewrites content/art/children/
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_drawing_art import UI_DETAIL, hex_colour, in_circle, in_triangle, scaled, write_pictures  # noqa: E402
from make_menu_art import over  # noqa: E402

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art", "children")
INK = "#3A3F6B"
# The pictures fill buttons of SIZE x SIZE interface units.
SIZE = 160

# name, backdrop, head, ears, muzzle, nose
ANIMALS = [
    ("cat", "#FFD36E", "#F2994A", "pointed", "#FFE8CC", "#E94B5F"),
    ("dog", "#9AD0F5", "#B07A4F", "floppy", "#F1DCC4", "#3A3F6B"),
    ("rabbit", "#F7B6D2", "#F4F4F4", "long", "#FFFFFF", "#F28AB2"),
    ("bear", "#B9E4A8", "#8C5A3C", "round", "#D9B38C", "#3A3F6B"),
    ("fox", "#FFF1B8", "#F47B2A", "pointed", "#FFFFFF", "#3A3F6B"),
    ("owl", "#C9B8F0", "#9B7653", "tufts", "#F3E3C3", "#F2B233"),
    ("frog", "#FFC9A8", "#5DBB63", "eyes", "#A8E0A0", "#3A3F6B"),
    ("mouse", "#A8E6E0", "#A7A9B4", "big", "#E6E6EC", "#F28AB2"),
    ("lion", "#F9E07A", "#E9A93B", "mane", "#F8D9A0", "#8C5A3C"),
    ("panda", "#D6F0B0", "#FFFFFF", "black", "#FFFFFF", "#3A3F6B"),
    ("pig", "#BCD7FF", "#F7A8B8", "pointed", "#F28AB2", "#D66A85"),
    ("duck", "#B5EAF7", "#FFD84A", "none", "#FFD84A", "#F28A2E"),
]


def face(backdrop, head, ears, muzzle, nose):
    """A face in a SIZE x SIZE square, y up: backdrop disc, ears, head,
    eyes, muzzle and nose."""
    c = SIZE / 2
    head_y = c - 6
    r = SIZE * 0.30

    def colour(hex_text):
        return lambda x, y: hex_colour(hex_text)

    def shape(test, hex_text):
        return lambda x, y: hex_colour(hex_text) if test(x, y) else None

    layers = []
    # Eyes, pupils and their shine come first (on top).
    eye_dx, eye_y = r * 0.42, head_y + r * 0.18
    for side in (-1, 1):
        ex = c + side * eye_dx
        layers.append(shape(lambda x, y, ex=ex: in_circle(x, y, ex - 2, eye_y + 3, 3), "#FFFFFF"))
        layers.append(shape(lambda x, y, ex=ex: in_circle(x, y, ex, eye_y, 7), INK))
    # Nose (a beak for the duck and the owl) and the muzzle around it.
    if ears in ("none", "tufts"):
        layers.append(shape(lambda x, y: in_triangle(x, y, (c - 11, head_y - 2), (c + 11, head_y - 2),
                                                     (c, head_y - 20)), nose))
    else:
        layers.append(shape(lambda x, y: ((x - c) / 9) ** 2 + ((y - head_y + 6) / 6) ** 2 <= 1, nose))
        layers.append(shape(lambda x, y: ((x - c) / (r * 0.5)) ** 2 +
                            ((y - head_y + 12) / (r * 0.36)) ** 2 <= 1, muzzle))
    if ears == "black":
        # The panda's eye patches.
        for side in (-1, 1):
            ex = c + side * eye_dx
            layers.append(shape(lambda x, y, ex=ex: ((x - ex) / 12) ** 2 + ((y - eye_y + 2) / 15) ** 2
                                <= 1, INK))
    layers.append(shape(lambda x, y: in_circle(x, y, c, head_y, r), head))
    # Ears behind the head.
    for side in (-1, 1):
        if ears == "pointed":
            ax = c + side * r * 0.62
            layers.append(shape(lambda x, y, ax=ax, s=side: in_triangle(
                x, y, (ax - 18, head_y + r * 0.55), (ax + 18, head_y + r * 0.55),
                (ax + s * 6, head_y + r * 1.35)), head))
        elif ears == "floppy":
            ax = c + side * r * 0.95
            layers.append(shape(lambda x, y, ax=ax: ((x - ax) / 14) ** 2 + ((y - head_y - 4) / 30) ** 2
                                <= 1, "#7A5236"))
        elif ears == "long":
            ax = c + side * r * 0.4
            layers.append(shape(lambda x, y, ax=ax: ((x - ax) / 9) ** 2 +
                                ((y - head_y - r * 1.2) / 22) ** 2 <= 1, "#F7B6D2"))
            layers.append(shape(lambda x, y, ax=ax: ((x - ax) / 15) ** 2 +
                                ((y - head_y - r * 1.2) / 30) ** 2 <= 1, head))
        elif ears in ("round", "big", "black", "eyes"):
            # The frog's "ears" are the bumps its eyes sit in.
            size = {"big": 20, "eyes": 18}.get(ears, 13)
            ax = c + side * r * 0.75
            ear = INK if ears == "black" else head
            layers.append(shape(lambda x, y, ax=ax, size=size: in_circle(x, y, ax, head_y + r * 0.78, size),
                                ear))
        elif ears == "tufts":
            ax = c + side * r * 0.6
            layers.append(shape(lambda x, y, ax=ax, s=side: in_triangle(
                x, y, (ax - 12, head_y + r * 0.6), (ax + 12, head_y + r * 0.6),
                (ax + s * 14, head_y + r * 1.2)), head))
    if ears == "mane":
        layers.append(shape(lambda x, y: in_circle(x, y, c, head_y, r * 1.35) and
                            math.cos(8 * math.atan2(y - head_y, x - c)) > -0.6
                            or in_circle(x, y, c, head_y, r * 1.18), "#C0652B"))
    layers.append(shape(lambda x, y: in_circle(x, y, c, c, c - 4), backdrop))
    layers.append(shape(lambda x, y: in_circle(x, y, c, c, c), INK))
    return over(*layers)


def pictures():
    return [(name, SIZE, SIZE, face(*rest)) for name, *rest in ANIMALS]


def padlock(width=SIZE, height=SIZE):
    """The grown-ups' padlock: a shackle over a body with a keyhole."""
    c = width / 2

    def shade(x, y):
        if in_circle(x, y, c, 62, 9) or in_triangle(x, y, (c - 5, 62), (c + 5, 62), (c, 40)):
            return hex_colour(INK)
        if 26 <= y <= 96 and c - 48 <= x <= c + 48:
            return hex_colour("#F2B233")
        d = math.hypot(x - c, y - 96)
        if y >= 96 and 26 <= d <= 38:
            return hex_colour("#8E95A8")
        if y < 96 and y > 84 and (abs(x - c - 32) <= 6 or abs(x - c + 32) <= 6):
            return hex_colour("#8E95A8")
        return None

    return shade


def main():
    write_pictures(ART, scaled(pictures() + [("padlock", SIZE, SIZE, padlock())], UI_DETAIL))


if __name__ == "__main__":
    main()
