#!/usr/bin/env python3
"""Writes the colouring and matching categories: their scenes, their art and
the input scripts that play them to the end.

    Pictures                the picture screen: an alarm clock, a ball and a
                            fan, each not done or done, a reset and a menu button
    ColorAlarmClock, ColorBall, ColorFan
                            a colouring stage per picture, back to Pictures
    Coloring.SHAPE          the colouring stage after the five-picture drawing
                            stage (a house), back to the menu
    Main.SHAPE, Main2.SHAPE the matching stages: pictures onto their shadows,
                            the second back to the menu

SHAPE is each screen-shape code (18_10, 16_9, 4_3); the variants of a scene
come from one description, laid out for that shape's width. Everything is
generated, so change it here and run the tool again:

    python3 content/tools/make_colouring_scenes.py           # scenes, scripts, art
    python3 content/tools/make_colouring_scenes.py --check   # exits 1 if a scene or
                                                             # script is out of date
    python3 content/tools/make_colouring_scenes.py --no-art  # scenes and scripts only

--check compares the scenes, scripts and language tables and checks that
every picture exists; drawing the pictures takes a while, so it does not
redraw them. See docs/colouring-and-matching.md.
"""

import json
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_drawing_art import (UI_DETAIL, WORLD_DETAIL, cloud, flower, hex_colour,  # noqa: E402
                              scaled, sprite_path, sun, world_sprite)
from make_screens import TOUCH, back_arrow, image, rect, text, ui_point  # noqa: E402
from make_screens import canvas as ui_canvas  # noqa: E402
from make_screens import stage_progress  # noqa: E402
from make_stages import (REWARD_SECONDS, comp, float_text, hint_hand, music, obj,  # noqa: E402
                         scene_text, sprite, world_reward)
from make_media import WIDTH as VIDEO_WIDTH  # noqa: E402
from input_script import InputScript  # noqa: E402
from tool_files import write_or_check  # noqa: E402
ART = "art/colouring"
PIXELS_PER_UNIT = 100  # how the engine reads a picture file as a sprite
CAMERA_SIZE = 5.0  # half the visible height, in world units

# Screen-shape code -> the narrowest screen the variant serves, which its
# layout fits.
SHAPES = {
    "18_10": (1800, 1000),
    "16_9": (1700, 1000),
    "4_3": (1300, 1000),
}
# Screen-shape code -> the screen the scripts are written for. The launcher
# counts 1800x1000 as 16:9 (the camera's single-precision 1.8 is a little
# below 1.8 once widened), so the 18:10 scripts play on 2000x1000, where the
# scene keeps its layout in the middle of a wider view.
SCRIPT_SCREENS = {
    "18_10": (2000, 1000),
    "16_9": (1280, 720),
    "4_3": (1024, 768),
}
# The picture screen and the picture stages have no shape code: they are laid
# out for the narrowest shape, so they fit every one.
NARROWEST = "4_3"

INK = "#3A3F6B"
BACKGROUND = "#FFF6E0"
SHADOW = "#C9C2B4"
REWARD_VIDEO = "video/win.webm"  # 2 s
MENU = "Mainmenu"


# --- Shapes, as signed distances in world units (negative inside) -------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hx, hy, radius=0.0):
    def d(x, y):
        qx = abs(x - cx) - (hx - radius)
        qy = abs(y - cy) - (hy - radius)
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return d


def triangle(a, b, c):
    """Inside all three edges (corners a little rounder than exact)."""
    edges = []
    for p, q in ((a, b), (b, c), (c, a)):
        nx, ny = q[1] - p[1], p[0] - q[0]
        length = math.hypot(nx, ny)
        edges.append((p, nx / length, ny / length))
    # (dy, -dx) points out of a counter-clockwise triangle; flip it for a clockwise one.
    sign = 1.0 if (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) > 0 else -1.0
    return lambda x, y: max(sign * ((x - p[0]) * nx + (y - p[1]) * ny) for p, nx, ny in edges)


def both(d1, d2):
    return lambda x, y: max(d1(x, y), d2(x, y))


def segment(a, b, width):
    """A stroke from a to b, drawn only in the outline."""
    def d(x, y):
        ax, ay = x - a[0], y - a[1]
        bx, by = b[0] - a[0], b[1] - a[1]
        t = max(0.0, min(1.0, (ax * bx + ay * by) / (bx * bx + by * by)))
        return math.hypot(ax - bx * t, ay - by * t) - width / 2
    return d


# --- Pictures ------------------------------------------------------------------

class Region:
    """A paintable area: its shape, the box its collider covers, its colour in
    the finished picture, whether it lies in front of its neighbours, and where
    the scripts rub it (its middle, unless a front neighbour covers that)."""

    def __init__(self, name, shape, bounds, colour, front=False, rub_at=None):
        self.name, self.shape, self.bounds = name, shape, bounds
        self.colour, self.front = colour, front
        self.rub_at = rub_at or ((bounds[0] + bounds[2]) / 2, (bounds[1] + bounds[3]) / 2)


class Picture:
    def __init__(self, name, key, regions, lines=(), centre=(1.0, -0.2)):
        self.name, self.key, self.regions = name, key, regions
        self.lines = list(lines)  # outline-only strokes (hands, blades)
        self.centre = centre  # where the picture sits in a colouring stage

    def bounds(self):
        xs = [v for r in self.regions for v in (r.bounds[0], r.bounds[2])]
        ys = [v for r in self.regions for v in (r.bounds[1], r.bounds[3])]
        return min(xs), min(ys), max(xs), max(ys)


OUTLINE = 0.07  # world units either side of an edge

PICTURES = [
    Picture("AlarmClock", "AlarmClock", [
        Region("BellLeft", circle(-1.55, 2.0, 0.75), (-2.3, 1.25, -0.8, 2.75), "#FFD23C", True),
        Region("BellRight", circle(1.55, 2.0, 0.75), (0.8, 1.25, 2.3, 2.75), "#FFD23C", True),
        Region("Body", circle(0.0, -0.2, 2.2), (-2.2, -2.4, 2.2, 2.0), "#E8423F",
               rub_at=(0.0, -2.0)),
        Region("Face", circle(0.0, -0.2, 1.5), (-1.5, -1.7, 1.5, 1.3), "#FFF3C4", True),
    ], lines=[segment((0, -0.2), (0, 0.9), 0.14), segment((0, -0.2), (0.75, -0.45), 0.14),
              circle(0.0, -0.2, 0.12)]),
    Picture("Ball", "Ball", [
        Region("Left", both(circle(0, 0, 2.4), lambda x, y: x + 0.8), (-2.4, -2.4, -0.8, 2.4),
               "#3F7BE8"),
        Region("Middle", both(circle(0, 0, 2.4), lambda x, y: abs(x) - 0.8),
               (-0.8, -2.4, 0.8, 2.4), "#FFD23C"),
        Region("Right", both(circle(0, 0, 2.4), lambda x, y: 0.8 - x), (0.8, -2.4, 2.4, 2.4),
               "#E8423F"),
    ], centre=(1.0, 0.0)),
    Picture("Fan", "Fan", [
        Region("Guard", circle(0.0, 1.0, 1.9), (-1.9, -0.9, 1.9, 2.9), "#7CC98B",
               rub_at=(-1.2, 2.0)),
        Region("Hub", circle(0.0, 1.0, 0.55), (-0.55, 0.45, 0.55, 1.55), "#FF9A2E", True),
        Region("Pole", box(0.0, -1.3, 0.45, 0.9), (-0.45, -2.2, 0.45, -0.4), "#8FA3B8", True),
        Region("Base", box(0.0, -2.6, 1.6, 0.45, 0.3), (-1.6, -3.05, 1.6, -2.15), "#3F7BE8"),
    ], lines=[segment((0, 1.0), (0.0 + 1.3 * math.cos(a), 1.0 + 1.3 * math.sin(a)), 0.12)
              for a in (math.pi / 2, math.pi / 2 + 2 * math.pi / 3, math.pi / 2 + 4 * math.pi / 3)]),
    Picture("House", None, [
        Region("Roof", triangle((-2.6, 0.5), (2.6, 0.5), (0.0, 2.8)), (-2.6, 0.5, 2.6, 2.8),
               "#E8423F", rub_at=(0.0, 1.2)),
        Region("Walls", box(0.0, -1.05, 2.0, 1.55), (-2.0, -2.6, 2.0, 0.5), "#FFD23C",
               rub_at=(-1.2, -2.0)),
        Region("Door", box(0.8, -1.75, 0.5, 0.85), (0.3, -2.6, 1.3, -0.9), "#8C5A3C", True),
        Region("Window", box(-0.9, -0.7, 0.6, 0.5), (-1.5, -1.2, -0.3, -0.2), "#BFE6FF", True),
    ], centre=(1.0, -0.1)),
]
BY_NAME = {p.name: p for p in PICTURES}

# The swatches, top to bottom.
SWATCHES = [("Red", "#E8423F"), ("Yellow", "#FFD23C"), ("Blue", "#3F7BE8"),
            ("Green", "#4CB84C"), ("Orange", "#FF9A2E"), ("Pink", "#FF7EB6")]
# The column stays below the way back in the top-left corner, whose lower
# edge comes down to 2.1 world units from the top on the widest screen (the
# interface grows with the width as well as the height, the world with the
# height only), and above the bottom edge's margin.
SWATCH_STEP = 1.21  # world units between swatch centres
SWATCH_SIZE = 1.15  # more than a tenth of the screen's height (1 world unit)
SWATCH_SLIDE = 0.5  # how far a picked swatch slides out towards the picture
PALETTE_RIM = 0.12  # the palette round the swatches, picked or not
SWATCH_PIXELS = round(SWATCH_SIZE * PIXELS_PER_UNIT)
PALETTE_PIXELS = (round((SWATCH_SIZE + SWATCH_SLIDE + 2 * PALETTE_RIM) * PIXELS_PER_UNIT),
                  round((5 * SWATCH_STEP + SWATCH_SIZE + 2 * PALETTE_RIM) * PIXELS_PER_UNIT))


def outline_shade(picture, scale, origin):
    """The picture's edges in ink, clear elsewhere; (scale pixels per unit,
    origin the world point of pixel (0, 0))."""
    ink = hex_colour(INK)

    def shade(px, py):
        x, y = origin[0] + px / scale, origin[1] + py / scale
        for r in picture.regions:
            if abs(r.shape(x, y)) <= OUTLINE:
                return ink
        for line in picture.lines:
            if line(x, y) <= 0:
                return ink
        return None
    return shade


def filled_shade(picture, scale, origin, colour_of):
    """The whole picture: front regions over back ones, edges on top."""
    edges = outline_shade(picture, scale, origin)
    order = [r for r in picture.regions if r.front] + [r for r in picture.regions if not r.front]

    def shade(px, py):
        edge = edges(px, py)
        if edge is not None:
            return edge
        x, y = origin[0] + px / scale, origin[1] + py / scale
        for r in order:
            if r.shape(x, y) <= 0:
                return colour_of(r)
        return None
    return shade


def region_shade(region):
    """A white mask of one region over its collider's box, tinted in the game."""
    x0, y0 = region.bounds[0], region.bounds[1]

    def shade(px, py):
        x, y = x0 + px / PIXELS_PER_UNIT, y0 + py / PIXELS_PER_UNIT
        return (1.0, 1.0, 1.0, 1.0) if region.shape(x, y) <= 0 else None
    return shade


def outline_bounds(picture):
    """The picture's box with room for the ink on its outer edges."""
    x0, y0, x1, y1 = picture.bounds()
    pad = 2 * OUTLINE
    return x0 - pad, y0 - pad, x1 + pad, y1 + pad


THUMB = 240  # pixels: the pictures on the picture screen and the pieces


def thumb_frame(picture):
    x0, y0, x1, y1 = picture.bounds()
    side = max(x1 - x0, y1 - y0) * 1.06
    scale = THUMB / side
    return scale, ((x0 + x1) / 2 - side / 2, (y0 + y1) / 2 - side / 2)


def swatch_shade(px, py):
    """A round blob of paint with a soft rim; white, so its renderer tints it."""
    k = SWATCH_PIXELS / 125  # drawn for 125 pixels
    r = math.hypot(px - 62.5 * k, py - 62.5 * k)
    if r > 60 * k:
        return None
    if r > 52 * k:
        return (0.78, 0.78, 0.78, 1.0)
    if math.hypot(px - 45 * k, py - 80 * k) < 12 * k:
        return (1.0, 1.0, 1.0, 1.0)  # a shine
    return (0.92, 0.92, 0.92, 1.0)


def palette_shade(px, py):
    (w, h), rad = PALETTE_PIXELS, 40
    dx = max(rad - px, 0, px - (w - rad))
    dy = max(rad - py, 0, py - (h - rad))
    d = math.hypot(dx, dy)
    if d > rad:
        return None
    return hex_colour("#FFFFFF", 0.85) if d < rad - 6 else hex_colour("#D9C7A0")


def shadow_of(shade_fn):
    grey = hex_colour(SHADOW)
    return lambda x, y: grey if shade_fn(x, y) is not None else None


def world_art():
    """(path under content, width, height, shade) of the pictures only the
    world shows, in pixels at PIXELS_PER_UNIT."""
    files = []
    for p in PICTURES:
        for r in p.regions:
            w = round((r.bounds[2] - r.bounds[0]) * PIXELS_PER_UNIT)
            h = round((r.bounds[3] - r.bounds[1]) * PIXELS_PER_UNIT)
            files.append((f"{ART}/{p.name}-{r.name}.png", w, h, region_shade(r)))
        x0, y0, x1, y1 = outline_bounds(p)
        w, h = round((x1 - x0) * PIXELS_PER_UNIT), round((y1 - y0) * PIXELS_PER_UNIT)
        files.append((f"{ART}/{p.name}-outline.png", w, h,
                      outline_shade(p, PIXELS_PER_UNIT, (x0, y0))))
    files.append((f"{ART}/swatch.png", SWATCH_PIXELS, SWATCH_PIXELS, swatch_shade))
    files.append((f"{ART}/palette.png", *PALETTE_PIXELS, palette_shade))
    # The shadows of the pictures make_drawing_art.py draws.
    files += [(f"{ART}/{name}-shadow.png", w, h, shadow_of(shade_fn))
              for name, w, h, shade_fn in (("sun", 200, 200, sun), ("flower", 160, 160, flower),
                                           ("cloud", 240, 140, cloud))]
    return files


def thumb_art():
    """(path under content, width, height, shade) of the pictures on the
    picture screen's cards, THUMB pixels square; the done pictures and the
    shadows are the matching scenes' pieces and places too."""
    files = []
    for p in PICTURES:
        scale, origin = thumb_frame(p)
        files.append((f"{ART}/{p.name}-done.png", THUMB, THUMB,
                      filled_shade(p, scale, origin, lambda r: hex_colour(r.colour))))
        files.append((f"{ART}/{p.name}-todo.png", THUMB, THUMB,
                      filled_shade(p, scale, origin, lambda r: hex_colour("#FFFFFF"))))
        files.append((f"{ART}/{p.name}-shadow.png", THUMB, THUMB,
                      shadow_of(filled_shade(p, scale, origin, lambda r: hex_colour("#FFFFFF")))))
    return files


def thumb_pixels():
    """The cards' pictures are drawn for the cards' CARD_SIZE units; as pieces
    they keep THUMB / PIXELS_PER_UNIT world units."""
    return round(CARD_SIZE * UI_DETAIL)


def art_files():
    """(path under content, width, height, shade) of every picture."""
    return scaled(world_art(), WORLD_DETAIL) + scaled(thumb_art(), thumb_pixels() / THUMB)


def sprite_files():
    """{path: text} of the sprite files the scenes name for the pictures."""
    files = {sprite_path(p): world_sprite(p) for p, _, _, _ in world_art()}
    for p in PICTURES:
        for kind in ("done", "shadow"):
            picture = f"{ART}/{p.name}-{kind}.png"
            files[sprite_path(picture)] = world_sprite(
                picture, pixels_per_unit=thumb_pixels() / (THUMB / PIXELS_PER_UNIT))
    return files


# --- Scene pieces ------------------------------------------------------------------

def tagged(o, tag):
    o["tag"] = tag
    return o


def camera():
    return obj("Main Camera", [comp("Camera", orthographicSize=CAMERA_SIZE, background=BACKGROUND)],
               position=(0, 0, -10))


def half_width(shape):
    w, h = SHAPES[shape]
    return CAMERA_SIZE * w / h


def swatch_x(shape):
    """(resting x, picked x) of the swatch column at the left edge."""
    # The pot's box, which reaches back under its resting place, stays on
    # screen with a margin.
    rest = -half_width(shape) + 1.4
    return rest, rest + SWATCH_SLIDE


# The column sits below the middle, so the top pot stays clear of the way back.
SWATCH_DROP = 0.8


def swatch_y(index):
    return (len(SWATCHES) - 1) / 2 * SWATCH_STEP - index * SWATCH_STEP - SWATCH_DROP


def region_path(region):
    return f"Picture/{region.name}"


def picture_objects(picture):
    """The picture's regions (white overlays, clear until painted) and its outline."""
    cx, cy = picture.centre
    objects = [obj("Picture", position=(cx, cy))]
    for r in picture.regions:
        x0, y0, x1, y1 = r.bounds
        objects.append(tagged(obj(r.name, [
            comp("SpriteRenderer", sprite=f"{ART}/{picture.name}-{r.name}.sprite.json",
                 color=[1, 1, 1, 0], sortingOrder=3 if r.front else 2),
            # Front regions sit nearer the camera, so the ray meets them first
            # where their boxes overlap a neighbour's.
            comp("BoxCollider", size=[float_text(x1 - x0), float_text(y1 - y0), 1]),
            # The colour of the swatch that shows picked at the start, so
            # rubbing before any pick colours the area with it.
            comp("Paint", color=SWATCHES[0][1]),
        ], parent="Picture", position=((x0 + x1) / 2, (y0 + y1) / 2, 0 if r.front else 1)),
            "isPaint"))
        # Where the hint hand rubs the region: its middle, unless a region
        # in front covers that.
        objects.append(obj("RubAt", parent=region_path(r),
                           position=(r.rub_at[0] - (x0 + x1) / 2, r.rub_at[1] - (y0 + y1) / 2)))
    x0, y0, x1, y1 = outline_bounds(picture)
    objects.append(obj("Outline", [sprite(f"{ART}/{picture.name}-outline.sprite.json", 5)],
                       parent="Picture", position=((x0 + x1) / 2, (y0 + y1) / 2)))
    return objects


def swatch_objects(picture, shape):
    rest, picked = swatch_x(shape)
    objects = [obj("Palette", [sprite(f"{ART}/palette.sprite.json", 0)],
                   position=(rest + SWATCH_SLIDE / 2, -SWATCH_DROP, 2)),
               obj("Swatches")]
    regions = [region_path(r) for r in picture.regions]
    for i, (name, colour) in enumerate(SWATCHES):
        # The collider reaches back under the resting place, so the finger
        # that picked a swatch is still on it once it has slid out. The first
        # swatch starts out picked: its colour is the areas' own.
        objects.append(tagged(obj(name, [
            sprite(f"{ART}/swatch.sprite.json", 6, colour),
            comp("BoxCollider", center=[-SWATCH_SLIDE / 2, 0, 0],
                 size=[SWATCH_SIZE + SWATCH_SLIDE, SWATCH_SIZE, 1]),
            comp("GetColor", paint=regions, SelectColor=colour, SelectPos=float_text(picked),
                 UnSelectPos=float_text(rest)),
        ], parent="Swatches", position=(picked if i == 0 else rest, swatch_y(i))), "Paint"))
    return objects


# The reward video's frames (100 pixels a world unit) shown 8 x 4.5 world units.
REWARD_SCREEN_SCALE = float_text(800 / VIDEO_WIDTH)


def reward_objects(flag_binding=None):
    """The reward video on a card over the stage, hidden until the picture is
    done; with it, three stars that pop in along its top and the cheer,
    which follows the effects switch."""
    video = {"clip": REWARD_VIDEO, "targetRenderer": "RewardScreen"}
    if flag_binding:
        video["loopPointReached"] = flag_binding
    return [
        obj("RewardScreen", [comp("SpriteRenderer", sortingOrder=20)], position=(0, 0, -1),
            active=False, scale=[REWARD_SCREEN_SCALE, REWARD_SCREEN_SCALE, 1]),
        *world_reward("RewardScreen", middle=(0, 2.5), parent_scale=REWARD_SCREEN_SCALE),
        obj("Reward", [comp("VideoPlayer", **video)]),
        *music([("SoundCheer", "RewardScreen/Cheer")]),
    ]


def colouring_scene(picture, shape, stage, next_scene, flag_key=None, progress=None):
    """`progress`: the (number of stages, this one's index, stored flags or
    None) of the progress stars."""
    objects = [camera(), *picture_objects(picture), *swatch_objects(picture, shape)]
    binding = None
    if flag_key:
        # The picture counts as done once its reward video has played; the
        # child's colouring is kept then, for the picture screen's done card.
        objects.append(obj("Flag", [comp("CheckDraw", Key=flag_key)]))
        objects.append(obj("Keep", [comp("KeepPicture", Key=flag_key, size=KEPT_PICTURE,
                                         sprites=[region_path(r) for r in picture.regions]
                                         + ["Picture/Outline"])]))
        binding = [{"object": "Flag", "method": "SaveIsDraw"},
                   {"object": "Keep", "method": "SavePicture"}]
    objects += reward_objects(binding)
    objects += leave_objects(next_scene)
    if progress:
        count, index, flags = progress
        objects += stage_progress(count, index, reward="RewardScreen", flags=flags)
    # The hand picks each region's own colour and rubs the region, the
    # first one not yet coloured in full.
    objects.append(hint_hand("pick", **{"from": [f"Swatches/{swatch_of(r)}"
                                                 for r in picture.regions]},
                             to=[f"{region_path(r)}/RubAt" for r in picture.regions], reach=0.5,
                             until=["RewardScreen"]))
    objects += [
        obj("Timer", [comp("SaveData", nameStage=stage)]),
        obj("Check", [comp("CheckColor", sprites=[region_path(r) for r in picture.regions],
                           nextScene=next_scene, Color="Swatches", BoardColor="Palette",
                           VideoPlay="RewardScreen", video="Reward", saveData="Timer",
                           isTimeStamp=True)]),
    ]
    return {"version": 1, "objects": objects}


def button(name, parent, anchor, pos, size, picture, bindings, label=None):
    objects = [obj(name, [rect(anchor, pos, size), image(picture),
                          comp("Button", onClick=bindings)], parent=parent)]
    if label:
        objects.append(obj("Label", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                                     text(label[0], 28, INK),
                                     comp("ChangeLanguage", languageObject=label[1], key="")],
                           parent=f"{parent}/{name}"))
    return objects


def load(scene):
    return {"object": "Scenes", "method": "changeScene", "argument": scene}


def leave_objects(scene):
    """The way back in the top-left corner: a child can leave a stage before
    it is done (no record, nothing stored)."""
    return [obj("Scenes", [comp("ChangeScene")]),
            obj("Interface", [ui_canvas()]),
            back_arrow(scene),
            obj("Languages", [comp("Langugemanager", LanguageNumber=0)])]


# Texels a side of the child's kept picture: the done card is CARD_SIZE
# interface units, some 560 pixels on a 2560 x 1600 screen.
KEPT_PICTURE = 512
CARD_X = [-340, 0, 340]  # interface units from the screen centre
CARD_Y = 30
CARD_SIZE = 280
RESET_BUTTON = (-24, 24, 260, TOUCH)  # from the bottom-right corner


def pictures_scene():
    objects = [
        camera(),
        obj("Scenes", [comp("ChangeScene")]),
        obj("Interface", [ui_canvas()]),
        obj("Title", [rect((0.5, 1), (0, -70), (800, 70)), text("Colouring", 44, INK),
                      comp("ChangeLanguage", languageObject="lang/pictures-title.language.json",
                           key="")], parent="Interface"),
    ]
    done = []
    for x, name in zip(CARD_X, ["AlarmClock", "Ball", "Fan"]):
        card = f"Interface/{name}"
        objects.append(obj(name, [rect((0.5, 0.5), (x, CARD_Y), (CARD_SIZE, CARD_SIZE)),
                                  comp("CheckDraw", Key=name, ButtonBFDraw=f"{card}/NotDone",
                                       ButtonAFDraw=f"{card}/Done")], parent="Interface"))
        for state, active in (("NotDone", True), ("Done", False)):
            components = [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                          image(f"{ART}/{name}-{'todo' if state == 'NotDone' else 'done'}.png"),
                          comp("Button", onClick=[load("Color" + name)])]
            if state == "Done":
                # The child's own colouring, once kept; the ready-made picture until then.
                components.append(comp("ShowKeptPicture", Key=name))
            o = obj(state, components, parent=card, active=active)
            objects.append(o)
        done.append(f"{card}/Done")
    # The closing video covers the pictures; the buttons after it stay on top.
    objects.append(obj("Ending", [rect((0.5, 0.5), (0, 20), (800, 450)),
                                  image(None, raycast=False)], parent="Interface", active=False))
    objects.append(obj("Closing", [comp("VideoPlayer", clip=REWARD_VIDEO,
                                        targetImage="Interface/Ending")]))
    objects.append(obj("AllDone", [comp("CheckIsPaint", AFColor=done,
                                        videoDisplay="Interface/Ending", video="Closing")]))
    objects.append(obj("Reset", [comp("CheckDraw", Key="AlarmClock")]))
    objects.append(back_arrow(MENU))
    x, y, w, h = RESET_BUTTON
    objects += button("StartAgain", "Interface", (1, 0), (x - w / 2, y + h / 2), (w, h),
                      "art/ui/button.png",
                      [{"object": "Reset", "method": "ResetIsDraw"}, load("Pictures")],
                      ("Start again", "lang/start-again.language.json"))
    objects.append(obj("Languages", [comp("Langugemanager", LanguageNumber=0)]))
    return {"version": 1, "objects": objects}


# --- Matching ------------------------------------------------------------------------

PIECE_SIZE = 2.2  # world units: the pieces' 2D colliders and the places' boxes
# World units a held piece's collider reaches further on every side, so a
# quick drag (a tenth of a second from column to column, three or four units
# a frame at 30 frames a second) keeps the finger over the piece.
GRAB_MARGIN = 4.0


class Pair:
    """A piece and its place: one tag, the piece's picture, the place's shadow."""

    def __init__(self, tag, picture, shadow):
        self.tag, self.picture, self.shadow = tag, picture, shadow


def picture_pair(name):
    return Pair(name, f"{ART}/{name}-done.sprite.json", f"{ART}/{name}-shadow.sprite.json")


MATCHING = [
    # (scene base, pairs top to bottom on the left, the places' order on the right, next)
    ("Main", [picture_pair("AlarmClock"), picture_pair("Ball"), picture_pair("Fan")],
     [2, 0, 1], "Main2"),
    ("Main2", [Pair("Sun", "art/sun.sprite.json", f"{ART}/sun-shadow.sprite.json"),
               Pair("Flower", "art/flower.sprite.json", f"{ART}/flower-shadow.sprite.json"),
               Pair("Cloud", "art/cloud.sprite.json", f"{ART}/cloud-shadow.sprite.json")],
     [1, 2, 0], None),
]
ROW_Y = [3.0, 0.0, -3.0]
MATCHING_RECORD = "Coloring"  # the board has no matching row: see the docs


def piece_x(shape):
    return -half_width(shape) * 0.5


def place_x(shape):
    return half_width(shape) * 0.5


def matching_scene(base, pairs, order, next_base, shape):
    px, qx = piece_x(shape), place_x(shape)
    # Each stage is timed from its own start, so every record is one stage's time.
    objects = [camera(), obj("Timer", [comp("SaveData", nameStage=MATCHING_RECORD)]),
               obj("StartTimer", [comp("StartStageTimer", saveData="Timer")])]
    places = []
    for row, i in enumerate(order):
        pair = pairs[i]
        name = pair.tag + "Place"
        objects.append(tagged(obj(name, [
            comp("SpriteRenderer", sprite=pair.picture, sortingOrder=2),
            comp("BoxCollider", size=[PIECE_SIZE + 0.2, PIECE_SIZE + 0.2, 1]),
        ], position=(qx, ROW_Y[row], 1)), pair.tag))
        objects[-1]["components"][0]["enabled"] = False
        objects.append(obj("Shadow", [sprite(pair.shadow, 1)], parent=name))
        places.append(name)
    for row, pair in enumerate(pairs):
        objects.append(tagged(obj(pair.tag + "Piece", [
            sprite(pair.picture, 10),
            comp("BoxCollider2D", size=[PIECE_SIZE, PIECE_SIZE]),
            # A matched piece goes: its picture shows on its place instead.
            comp("Darging", grabMargin=GRAB_MARGIN, hideOnMatch=True),
        ], position=(px, ROW_Y[row])), pair.tag))
    next_scene = f"{next_base}.{shape}" if next_base else MENU
    # The stars and the cheer between the two columns, on when every piece is placed.
    objects.append(obj("Reward", active=False))
    objects += world_reward("Reward", width=4.8, star=2.0)
    objects += music([("SoundCheer", "Reward/Cheer")])
    objects += leave_objects(MENU)
    objects += stage_progress(len(MATCHING), [m[0] for m in MATCHING].index(base), reward="Reward")
    objects.append(hint_hand("drag", **{"from": [p.tag + "Piece" for p in pairs]},
                             to=[p.tag + "Place" for p in pairs]))
    objects.append(obj("Check", [comp("CheckMatching", sprites=places, nextScene=next_scene,
                                      saveData="Timer", reward="Reward",
                                      rewardSeconds=REWARD_SECONDS)]))
    return {"version": 1, "objects": objects}


# --- Input scripts --------------------------------------------------------------------

# The colouring pictures are done in any order: a star each, filled by its
# drawn flag. The house is the drawing category's fourth and last stage.
PICTURE_FLAGS = ["AlarmClock", "Ball", "Fan"]
DRAWING_PROGRESS = (4, 3, None)


def script_for(shape):
    """An input script for the shape's screen; the scripts begin at frame 10."""
    return InputScript(SCRIPT_SCREENS[shape], CAMERA_SIZE, frame=10)


def script_text(script, heading):
    # The scenario tests run a script for this many frames.
    return script.text(heading, ending=[f"The run is over by frame {script.frame}."])


RUB_FRAMES = 75  # a little over a second on each region
REWARD_WAIT = 150  # the reward video (2 s) and the next scene's first frames
LOAD_WAIT = 8


def swatch_of(region):
    """The swatch of the region's colour in the finished picture."""
    return next((name for name, colour in SWATCHES if colour == region.colour), SWATCHES[0][0])


def colour_in(script, picture, shape):
    """Picks a swatch for each region and rubs it until it is done; then waits
    for the reward video and the next scene."""
    rest, _ = swatch_x(shape)
    cx, cy = picture.centre
    for i, r in enumerate(picture.regions):
        name, _ = next((s for s in SWATCHES if s[1] == r.colour), SWATCHES[i % len(SWATCHES)])
        index = [s[0] for s in SWATCHES].index(name)
        script.comment(f"{r.name}: the {name.lower()} swatch, then rub.")
        script.tap((rest, swatch_y(index)))
        script.hold((cx + r.rub_at[0], cy + r.rub_at[1]), RUB_FRAMES)
    script.comment("Done: the reward video, then the next scene.")
    script.frame += REWARD_WAIT


def card_pixel(script, index):
    return ui_point((script.width, script.height), (0.5, 0.5), (CARD_X[index], CARD_Y))


def pictures_script(shape, names):
    s = script_for(shape)
    for name in names:
        index = ["AlarmClock", "Ball", "Fan"].index(name)
        s.comment(f"The {name} card on the picture screen.")
        s.tap_pixel(*card_pixel(s, index), LOAD_WAIT)
        colour_in(s, BY_NAME[name], NARROWEST)
    if len(names) == 3:
        s.comment("All three done: the closing video, then the menu.")
        s.frame += REWARD_WAIT
    return s


def coloring_script(shape):
    s = script_for(shape)
    colour_in(s, BY_NAME["House"], shape)
    return s


def matching_script(shape):
    s = script_for(shape)
    for base, pairs, order, _ in MATCHING:
        s.comment(f"{base}: each piece onto its place.")
        for row, pair in enumerate(pairs):
            place_row = order.index(row)
            s.touch_drag((piece_x(shape), ROW_Y[row]), (place_x(shape), ROW_Y[place_row]))
        s.comment("Done: the stars and the cheer, then the next scene.")
        s.frame += round(REWARD_SECONDS * 60) + LOAD_WAIT
    return s


# --- Writing ------------------------------------------------------------------------

def table(texts):
    return json.dumps({"Text": texts}, ensure_ascii=False, indent=1) + "\n"


def outputs():
    files = {}
    narrow = NARROWEST
    files["scenes/Pictures.json"] = scene_text(pictures_scene())
    for name in ("AlarmClock", "Ball", "Fan"):
        files[f"scenes/Color{name}.json"] = scene_text(
            colouring_scene(BY_NAME[name], narrow, name, "Pictures", flag_key=name,
                            progress=(len(PICTURE_FLAGS), PICTURE_FLAGS.index(name),
                                      PICTURE_FLAGS)))
    for shape in SHAPES:
        files[f"scenes/Coloring.{shape}.json"] = scene_text(
            colouring_scene(BY_NAME["House"], shape, "Coloring", MENU,
                            progress=DRAWING_PROGRESS))
        for base, pairs, order, next_base in MATCHING:
            files[f"scenes/{base}.{shape}.json"] = scene_text(
                matching_scene(base, pairs, order, next_base, shape))
        w, h = SCRIPT_SCREENS[shape]
        heading = [f"Written by content/tools/make_colouring_scenes.py for a {w}x{h} screen."]
        files[f"scripts/Pictures.{shape}.script"] = script_text(
            pictures_script(shape, ["AlarmClock", "Ball", "Fan"]),
            ["From the picture screen: colours the alarm clock, the ball and the fan."] + heading)
        files[f"scripts/Pictures-first.{shape}.script"] = script_text(
            pictures_script(shape, ["AlarmClock"]),
            ["From the picture screen: colours the alarm clock only."] + heading)
        files[f"scripts/Coloring.{shape}.script"] = script_text(
            coloring_script(shape), [f"Coloring.{shape}: colours the house."] + heading)
        files[f"scripts/Main.{shape}.script"] = script_text(
            matching_script(shape), [f"Main.{shape} and Main2.{shape}: every piece onto its place."]
            + heading)
    files["lang/pictures-title.language.json"] = table(["ระบายสี", "Colouring", "涂色"])
    files["lang/start-again.language.json"] = table(["เริ่มใหม่", "Start again", "重新开始"])
    files.update(sprite_files())
    return files


def main():
    write_or_check(__doc__.splitlines()[0], outputs, art_files)


if __name__ == "__main__":
    main()
