#!/usr/bin/env python3
"""Draws the pictures of the example tracing stages into content/art/stage/.

The same way as make_drawing_art.py (whose PNG writer and 4 x 4 sampling it
uses): simple shapes in friendly colours, from their geometry only.

    python3 content/tools/make_stage_art.py   # rewrites content/art/stage/*.png

Outputs (sizes in pixels at 100 per world unit; the world pictures are drawn
WORLD_DETAIL times as large, each with a sprite file of WORLD_PIXELS_PER_UNIT):
    follower.png  a ladybug, 100 x 100, who walks the dotted line
    start.png     a green start dot with a white ring, 64 x 64
    goal.png      a yellow star at the end of the stage, 96 x 96
    knob.png      the round handle of the take-turn slide, 120 x 120
    card.png      the card the win video is shown on, drawn 320 x 180 and
                  written at the size of the 800 x 450 unit rectangle it fills
                  (UI_DETAIL pixels per unit)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_drawing_art import (UI_DETAIL, hex_colour, in_circle, scaled,  # noqa: E402
                              write_pictures, write_world_pictures)

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art", "stage")

INK = "#2b2230"


def ladybug(x, y):
    """A round red ladybug seen from above, head up, 100 x 100."""
    cx, cy = 50.0, 44.0
    # Eyes and mouth on the black head.
    if in_circle(x, y, 41, 82, 5.5) or in_circle(x, y, 59, 82, 5.5):
        if in_circle(x, y, 42, 82, 2.5) or in_circle(x, y, 60, 82, 2.5):
            return hex_colour(INK)
        return hex_colour("#ffffff")
    head = in_circle(x, y, 50, 78, 17)
    if head:
        d = math.hypot(x - 50, y - 78)
        if 7 <= d <= 9 and y < 73 and abs(x - 50) < 6:
            return hex_colour("#ff8fa3")
        return hex_colour(INK)
    # Antennae.
    for side in (-1, 1):
        ax = 50 + side * 14
        if abs((x - 50) * 0.9 - side * (y - 90) * 0.9) < 1.8 and 90 <= y <= 98 and \
                side * (x - 50) >= 0:
            return hex_colour(INK)
        if in_circle(x, y, ax, 98 - 1.5, 3):
            return hex_colour(INK)
    d = math.hypot(x - cx, y - cy)
    if d <= 36:
        # The line between the wings and the spots.
        if abs(x - cx) < 1.6 and y > cy - 34:
            return hex_colour(INK)
        spots = [(36, 56, 7), (64, 56, 7), (32, 34, 6), (68, 34, 6), (44, 20, 5), (56, 20, 5)]
        if any(in_circle(x, y, sx, sy, r) for sx, sy, r in spots):
            return hex_colour(INK)
        # A light spot up left makes the back round.
        if in_circle(x, y, 34, 64, 5):
            return hex_colour("#ff9b8f")
        return hex_colour("#e63b2e")
    if d <= 38.5:
        return hex_colour("#9c1f18")
    return None


def start(x, y):
    """A green dot with a white ring, 64 x 64."""
    d = math.hypot(x - 32, y - 32)
    if d <= 18:
        return hex_colour("#3fb45a")
    if d <= 24:
        return hex_colour("#ffffff")
    if d <= 29:
        return hex_colour("#3fb45a")
    return None


def star_points(cx, cy, outer, inner):
    """The ten corners of a five-pointed star, one point straight up."""
    corners = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.pi / 2 + k * math.pi / 5
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return corners


def in_polygon(x, y, corners):
    inside = False
    for (x0, y0), (x1, y1) in zip(corners, corners[1:] + corners[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


STAR = star_points(48, 46, 45, 19)
STAR_INSIDE = star_points(48, 46, 38, 15.5)


def goal(x, y):
    """A yellow star with an orange rim, 96 x 96, one point up."""
    if in_polygon(x, y, STAR_INSIDE):
        if in_circle(x, y, 42, 50, 3.5) or in_circle(x, y, 54, 50, 3.5):
            return hex_colour(INK)
        return hex_colour("#ffd23c")
    if in_polygon(x, y, STAR):
        return hex_colour("#f28c1e")
    return None


def knob(x, y):
    """The take-turn slide's handle: an orange disc with a white arrow, 120 x 120."""
    d = math.hypot(x - 60, y - 60)
    if d > 54:
        return None
    if d > 49:
        return hex_colour("#c8561a")
    # Arrow pointing right: a bar and a head.
    if 30 <= x <= 66 and abs(y - 60) <= 8:
        return hex_colour("#ffffff")
    if 62 <= x <= 90 and abs(y - 60) <= (90 - x) * 0.85:
        return hex_colour("#ffffff")
    return hex_colour("#ff8a3d")


CARD_STAR = star_points(160, 88, 62, 26)


def card(x, y):
    """A white card with rounded corners, an orange rim and a big star: what
    the finale shows between the wink and the win video, 320 x 180."""
    r = 22.0
    # Distance outside the rounded rectangle (0 inside).
    qx = max(abs(x - 160) - (160 - r), 0.0)
    qy = max(abs(y - 90) - (90 - r), 0.0)
    outside = math.hypot(qx, qy) - r
    if outside > 0:
        return None
    if outside > -7:
        return hex_colour("#f28c1e")
    if in_polygon(x, y, CARD_STAR):
        return hex_colour("#ffd23c")
    return hex_colour("#fffaf0")


CARD_UNITS = (800, 450)  # the card's rectangle in the stages' interface


def main():
    write_world_pictures(ART, "art/stage", [
        ("follower", 100, 100, ladybug),
        ("start", 64, 64, start),
        ("goal", 96, 96, goal),
        ("knob", 120, 120, knob),
    ])
    write_pictures(ART, scaled([("card", 320, 180, card)], CARD_UNITS[0] / 320 * UI_DETAIL))


if __name__ == "__main__":
    main()
