#!/usr/bin/env python3
"""Draws the hint hand and the reward's star into content/art/hint/.

The same flat style as the other art tools (their PNG writer and 4 x 4
sampling): simple shapes in friendly colours, from their geometry only. Both
are drawn large, so that they stay sharp where they are shown biggest (a
2560 x 1600 screen shows the hand about 280 pixels tall and a reward star
up to 380 pixels wide).

    python3 content/tools/make_hint_art.py           # rewrites the pictures
    python3 content/tools/make_hint_art.py --check   # exits 1 if one is missing

Outputs:
    hand.png          a hand pointing up, 360 x 440
    hand.sprite.json  its sprite: the pivot on the fingertip, 250 pixels per
                      world unit (so the hand is 1.76 units tall in a stage)
    star.png          the reward's star, 512 x 512
"""

import json
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_drawing_art import hex_colour  # noqa: E402
from make_stage_art import in_polygon, star_points  # noqa: E402
from tool_files import write_or_check  # noqa: E402

ART = "art/hint"
INK = "#6b3f2a"
SKIN = "#ffd3b0"
SKIN_LIGHT = "#ffe6d1"
NAIL = "#fff1ea"
SLEEVE = "#5b6fd6"
SLEEVE_DARK = "#3e4fa8"

HAND_SIZE = (360, 440)
FINGERTIP = (150, 410)  # the pixel the hand points with: the sprite's pivot
HAND_PIXELS_PER_UNIT = 250


def capsule(ax, ay, bx, by, r):
    """Signed distance to a round-ended stroke from a to b."""
    def d(x, y):
        px, py = x - ax, y - ay
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, (px * ex + py * ey) / (ex * ex + ey * ey)))
        return math.hypot(px - ex * t, py - ey * t) - r
    return d


def rounded_box(cx, cy, hx, hy, r):
    def d(x, y):
        qx = abs(x - cx) - (hx - r)
        qy = abs(y - cy) - (hy - r)
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


FINGER = capsule(150, 255, 150, 392, 33)
PALM = rounded_box(195, 185, 100, 82, 44)
KNUCKLES = [disc(218, 262, 31), disc(268, 255, 30), disc(309, 238, 27)]
THUMB = capsule(118, 180, 66, 236, 29)
SLEEVE_SHAPE = rounded_box(200, 62, 98, 46, 16)
NAIL_SHAPE = rounded_box(150, 388, 18, 22, 14)
EDGE = 6.5  # half the outline's width
CREASES = [capsule(243, 236, 243, 266, 0), capsule(289, 226, 289, 256, 0),
           capsule(104, 196, 128, 168, 0)]


def hand_distance(x, y):
    return min(f(x, y) for f in [FINGER, PALM, THUMB, *KNUCKLES])


def hand(x, y):
    """A hand pointing up with its index finger, the other fingers folded,
    in a blue sleeve; 360 x 440."""
    s = SLEEVE_SHAPE(x, y)
    if s <= 0:
        return hex_colour(SLEEVE_DARK) if s > -EDGE else hex_colour(SLEEVE)
    d = hand_distance(x, y)
    if d > EDGE:
        return None
    if d > -EDGE:
        return hex_colour(INK)
    # Short creases between the folded fingers, and the thumb's edge.
    for crease in CREASES:
        if crease(x, y) < EDGE * 0.5:
            return hex_colour(INK)
    if NAIL_SHAPE(x, y) <= 0:
        return hex_colour(NAIL)
    # Light from the top left rounds the finger and the palm.
    if FINGER(x, y) < -18 and x < 146 and y > 240:
        return hex_colour(SKIN_LIGHT)
    return hex_colour(SKIN)


REWARD_STAR = star_points(128, 122, 120, 50)
REWARD_STAR_INSIDE = star_points(128, 122, 100, 41)


# The star is described on 256 x 256 and drawn larger: the stages' interface
# shows it up to 180 units wide, 380 pixels on a 2560 x 1600 screen.
STAR_SIZE = 512


def star(x, y):
    """A golden star with an orange rim and a shine, one point up; 256 x 256."""
    if in_polygon(x, y, REWARD_STAR_INSIDE):
        if math.hypot(x - 98, y - 158) < 14:
            return hex_colour("#fff6c8")
        return hex_colour("#ffd23c")
    if in_polygon(x, y, REWARD_STAR):
        return hex_colour("#f28c1e")
    return None


def hand_sprite():
    w, h = HAND_SIZE
    return json.dumps({
        "texture": f"{ART}/hand.png",
        "pivot": [round(FINGERTIP[0] / w, 4), round(FINGERTIP[1] / h, 4)],
        "pixelsPerUnit": HAND_PIXELS_PER_UNIT,
    }, indent=2) + "\n"


def texts():
    return {f"{ART}/hand.sprite.json": hand_sprite()}


def pictures():
    return [
        (f"{ART}/hand.png", *HAND_SIZE, hand),
        (f"{ART}/star.png", STAR_SIZE, STAR_SIZE,
         lambda x, y: star(x * 256 / STAR_SIZE, y * 256 / STAR_SIZE)),
    ]


def main():
    write_or_check(__doc__.splitlines()[0], texts, pictures)


if __name__ == "__main__":
    main()
