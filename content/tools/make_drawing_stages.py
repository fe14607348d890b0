#!/usr/bin/env python3
"""Writes the drawing category: its scenes, its art and the input scripts
that play it to the end.

    MainStageCircle.SHAPE   a point stage: rub along the dashed sun, wiping
                            away its dots; when the last one is gone the sun
                            shows, the star video plays, then
    MainStageRub.SHAPE      a rubbing stage: rub the dashed flower until enough
                            of it shows and press the tick; the coverage check
                            decides, then the star video, then
    MainStageFive.SHAPE     five small pictures, each finished when its dots
                            are wiped away; the fifth records the "Drawing"
                            time, the star video plays, then Coloring.SHAPE

SHAPE is each screen-shape code (18_10, 16_9, 4_3); the three variants of a
scene come from one description, laid out for that shape's width. The scripts
(content/scripts/Drawing.SHAPE.script) press the menu's "Drawing" button and
play the three stages. Everything is generated, so change it here and run the
tool again:

    python3 content/tools/make_drawing_stages.py           # scenes, scripts, art
    python3 content/tools/make_drawing_stages.py --check   # exits 1 if a scene or
                                                           # script is out of date
    python3 content/tools/make_drawing_stages.py --no-art  # scenes and scripts only

--check compares the scenes and scripts and checks that every picture exists;
drawing the pictures takes a while, so it does not redraw them. See
docs/drawing.md.
"""

import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_colouring_scenes import circle  # noqa: E402
from make_drawing_art import (UI_DETAIL, WORLD_DETAIL, hex_colour, scaled,  # noqa: E402
                              sprite_path, world_sprite)
from make_screens import canvas as ui_canvas  # noqa: E402
from make_screens import MENU, back_arrow, image, menu_button_centre, rect, ui_point  # noqa: E402
from make_screens import stage_progress  # noqa: E402
from make_stages import (comp, float_text, hint_hand, music, obj, scene_text, sprite,  # noqa: E402
                         world_reward)
from make_media import WIDTH as VIDEO_WIDTH  # noqa: E402
from input_script import InputScript  # noqa: E402
from tool_files import write_or_check  # noqa: E402
ART = "art/drawing"
PPU = 100  # how the engine reads a picture file as a sprite
CAMERA_SIZE = 5.0
KERNELS = "kernels/OutMaskAbsDiff.kernels.json"
STAR_VIDEO = "video/win.webm"  # 2 s
VIDEO_FRAMES = 120

# Screen-shape code -> the screen the scripts are written for.
SHAPES = {"18_10": (2000, 1000), "16_9": (1920, 1080), "4_3": (1024, 768)}
# Screen-shape code -> width to height of the narrowest screen the layout fits,
# where it is narrower than the scripts' screen: the 18:10 variants serve
# every screen wider than 1.8 (1800x1000 itself counts as 16:9).
NARROWEST = {"18_10": 1.8, "16_9": 1.7, "4_3": 1.3}

INK = "#4A4F86"
BACKGROUND = "#FFF4DC"
BRUSH = 72  # texels of the mask per side: a child's fingertip and a bit more
# The pictures are described in texels at PPU and drawn WORLD_DETAIL times
# that (their sprite files say so); the mask is the dash picture's size, so
# the brush has as many more texels.
BRUSH_TEXELS = round(BRUSH * WORLD_DETAIL)
RUB_SHARE_LEFT = 40  # percent of the start-up difference left when done


# --- Pictures: signed distances in texels of their own picture ------------------

def polygon(points):
    """Signed distance to a closed polygon (negative inside)."""
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                inside = not inside
        return -best if inside else best
    return d


def regular(cx, cy, r, sides, turn=0.0):
    return [(cx + r * math.cos(turn + 2 * math.pi * k / sides),
             cy + r * math.sin(turn + 2 * math.pi * k / sides)) for k in range(sides)]


def star_points(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.pi / 2 + math.pi * k / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def dashed(d, cx, cy, width, dashes):
    """A dashed outline of the shape `d`: dashes by angle round (cx, cy)."""
    ink = hex_colour(INK)

    def shade(x, y):
        if abs(d(x, y)) > width / 2:
            return None
        a = math.atan2(y - cy, x - cx) / (2 * math.pi) * dashes
        return ink if (a - math.floor(a)) < 0.6 else None
    return shade


def filled(d, colour, outline=INK, width=6.0, extra=None):
    fill = hex_colour(colour)
    edge = hex_colour(outline)

    def shade(x, y):
        v = d(x, y)
        if v > width / 2:
            return None
        if extra:
            c = extra(x, y)
            if c is not None and v < -width / 2:
                return c
        return edge if v > -width / 2 else fill
    return shade


# The sun of the point stage: 400 x 400, its circle of radius 130 round the middle.
SUN_SIZE = 400
SUN_R = 130
SUN_DOTS = 12


def sun_face(x, y):
    eye = hex_colour("#6B3B1F")
    if math.hypot(x - 155, y - 225) < 14 or math.hypot(x - 245, y - 225) < 14:
        return eye
    if abs(math.hypot(x - 200, y - 205) - 70) < 6 and y < 180:
        return eye
    if math.hypot(x - 130, y - 175) < 20 or math.hypot(x - 270, y - 175) < 20:
        return hex_colour("#FF9F6B")
    return None


def sun_rays(x, y):
    r = math.hypot(x - 200, y - 200)
    a = math.atan2(y - 200, x - 200) / (2 * math.pi) * 12
    return SUN_R + 22 < r < 190 and abs(a - round(a)) < 0.12


def sun_fill(x, y):
    c = filled(circle(200, 200, SUN_R), "#FFD23C", "#F39C12", 8.0, sun_face)(x, y)
    if c is None and sun_rays(x, y):
        return hex_colour("#F7B733")
    return c


def sun_dash(x, y):
    return dashed(circle(200, 200, SUN_R), 200, 200, 9.0, 24)(x, y)


# The flower of the rubbing stage: 400 x 400.
def flower_fill(x, y):
    if math.hypot(x - 200, y - 230) < 42:
        return hex_colour("#FFC93C")
    for k in range(6):
        a = math.pi / 2 + k * math.pi / 3
        if math.hypot(x - 200 - 78 * math.cos(a), y - 230 - 78 * math.sin(a)) < 50:
            return hex_colour("#FF6F91" if k % 2 == 0 else "#FF9671")
    if abs(x - 200) < 10 and 40 < y < 185:
        return hex_colour("#3FAE5A")
    if math.hypot((x - 250) / 2.0, y - 100) < 22 or math.hypot((x - 150) / 2.0, y - 120) < 22:
        return hex_colour("#5FBF52")
    return None


def flower_dash(x, y):
    """The flower's shapes as dashed outlines."""
    ink = hex_colour(INK)
    rings = [(200, 230, 42)] + [(200 + 78 * math.cos(math.pi / 2 + k * math.pi / 3),
                                 230 + 78 * math.sin(math.pi / 2 + k * math.pi / 3), 50)
                                for k in range(6)]
    for cx, cy, r in rings:
        d = math.hypot(x - cx, y - cy) - r
        if abs(d) < 4.5:
            a = math.atan2(y - cy, x - cx) / (2 * math.pi) * 14
            return ink if (a - math.floor(a)) < 0.6 else None
    if (abs(abs(x - 200) - 10) < 4 and 40 < y < 185 and (y // 14) % 2 == 0):
        return ink
    return None


# The five pictures of the last stage: 200 x 200 each, with their dots.
SMALL = 200


def five_pictures():
    """(name, shape distance, fill colour, dot points in texels)."""
    c = SMALL / 2
    ball = circle(c, c, 70)
    ball_dots = [(c + 70 * math.cos(2 * math.pi * k / 6), c + 70 * math.sin(2 * math.pi * k / 6))
                 for k in range(6)]
    square = regular(c, c, 90, 4, math.pi / 4)
    tri = regular(c, c - 10, 88, 3, math.pi / 2)
    diamond = regular(c, c, 85, 4)
    star = star_points(c, c - 4, 88, 40)

    def corners_and_middles(pts):
        out = []
        for i, p in enumerate(pts):
            q = pts[(i + 1) % len(pts)]
            out += [p, ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)]
        return out
    return [
        ("ball", ball, "#4FC3F7", ball_dots),
        ("box", polygon(square), "#FF8A65", corners_and_middles(square)),
        ("tent", polygon(tri), "#81C784", corners_and_middles(tri)),
        ("kite", polygon(diamond), "#BA68C8", corners_and_middles(diamond)),
        ("star", polygon(star), "#FFD54F", star[0::2]),
    ]


def dot_shade(x, y):
    d = math.hypot(x - 24, y - 24)
    if d < 20:
        return hex_colour("#FF7043") if d < 15 else hex_colour("#FFFFFF")
    return None


def glow_shade(x, y):
    d = math.hypot(x - 230, y - 230)
    if d > 228:
        return None
    return (1.0, 0.97, 0.85, max(0.0, min(1.0, (228 - d) / 60)))


def tick_shade(x, y):
    if math.hypot(x - 60, y - 60) > 56:
        return None
    on_tick = (abs((y - 52) - (x - 50) * -1.0) < 9 and 28 < x < 52) or \
              (abs((y - 52) - (x - 50) * 1.3) < 9 and 48 < x < 88)
    return hex_colour("#FFFFFF") if on_tick else hex_colour("#43A047")


def brush_shade(x, y):
    return (1.0, 1.0, 1.0, 1.0)


def round_brush_shade(x, y):
    """A disc as wide as the brush: the sun stage stamps only its texels
    (useBrushShape), so the sun shows through in round patches."""
    r = BRUSH_TEXELS / 2
    return (1.0, 1.0, 1.0, 1.0) if math.hypot(x + 0.5 - r, y + 0.5 - r) <= r else None


def world_art():
    """(path, width, height, shade) of the world pictures, in texels at PPU."""
    files = [
        (f"{ART}/sun-dash.png", SUN_SIZE, SUN_SIZE, sun_dash),
        (f"{ART}/sun-fill.png", SUN_SIZE, SUN_SIZE, sun_fill),
        (f"{ART}/flower-dash.png", 400, 400, flower_dash),
        (f"{ART}/flower-fill.png", 400, 400, flower_fill),
        (f"{ART}/dot.png", 48, 48, dot_shade),
        (f"{ART}/glow.png", 460, 460, glow_shade),
    ]
    for name, d, colour, _ in five_pictures():
        files.append((f"{ART}/{name}-dash.png", SMALL, SMALL,
                      dashed(d, SMALL / 2, SMALL / 2, 7.0, 20)))
        files.append((f"{ART}/{name}-fill.png", SMALL, SMALL, filled(d, colour)))
    return files


def art_files():
    # The tick is an interface picture, TICK[2] units square, described on 120.
    tick = scaled([(f"{ART}/tick.png", 120, 120, tick_shade)], TICK[2] / 120 * UI_DETAIL)
    return (scaled(world_art(), WORLD_DETAIL) + tick +
            [(f"{ART}/brush.png", BRUSH_TEXELS, BRUSH_TEXELS, brush_shade),
             (f"{ART}/brush-round.png", BRUSH_TEXELS, BRUSH_TEXELS, round_brush_shade)])


# --- Scenes -----------------------------------------------------------------------

def shaped(base, shape):
    return f"{base}.{shape}"


def half_width(shape):
    w, h = SHAPES[shape]
    return CAMERA_SIZE * NARROWEST.get(shape, w / h)


def world(texel, size):
    """A texel of a picture of `size` centred on the origin, in world units."""
    return ((texel[0] - size / 2) / PPU, (texel[1] - size / 2) / PPU)


def camera():
    return obj("Main Camera", [comp("Camera", orthographicSize=CAMERA_SIZE,
                                    background=BACKGROUND)], position=(0, 0, -10))


# The star video's frames (100 pixels a world unit) shown 8 x 4.5 world units.
STAR_SCREEN_SCALE = float_text(800 / VIDEO_WIDTH)


def star_video():
    """The star video and its screen; with the screen, three stars that pop in
    along its top and the cheer. The cheer follows the effects switch."""
    return [
        obj("StarScreen", [comp("SpriteRenderer", sortingOrder=20)], position=(0, 0, -1), active=False,
            scale=[STAR_SCREEN_SCALE, STAR_SCREEN_SCALE, 1]),
        *world_reward("StarScreen", middle=(0, 2.5), parent_scale=STAR_SCREEN_SCALE),
        obj("Star", [comp("VideoPlayer", clip=STAR_VIDEO, targetRenderer="StarScreen")]),
        *music([("SoundCheer", "StarScreen/Cheer")]),
    ]


def reward(picture):
    """The clock card and finished picture the completion shows, and the star
    video."""
    return [
        obj("ClockBG", [sprite(f"{ART}/glow.sprite.json", 5)], active=False),
        obj("ClockFade", [sprite(sprite_path(picture), 6)], active=False),
        *star_video(),
    ]


def canvas(kind, name, next_scene, brush="brush", **extra):
    fields = dict(textureBrush=f"{ART}/{brush}.png", textureBrushPivotX=BRUSH_TEXELS // 2,
                  textureBrushPivotY=BRUSH_TEXELS // 2, revealMask="Canvas", dashRenderer="Dash",
                  fillRenderer="Fill", kernelProgram=KERNELS, ClockBG="ClockBG",
                  ClockFade="ClockFade", StarVideo="Star", StarPlayer="StarScreen",
                  nextScene=next_scene, **extra)
    return [
        obj("Dash", [sprite(f"{ART}/{name}-dash.sprite.json", 1)]),
        obj("Fill", [comp("SpriteRenderer", sprite=f"{ART}/{name}-fill.sprite.json", sortingOrder=2,
                          maskInteraction=1)]),
        # The canvas stays at the origin: the pointer maps to the mask from there.
        obj("Canvas", [comp("SpriteMask"), comp(kind, **fields)]),
    ]


def common(stage):
    """The shared counter, the stage timer and the interface with the way
    back to the menu, which leaves the shared counter where it was."""
    return [obj("Score", [comp("CheckScoreChangeScene")]),
            obj("Timer", [comp("SaveData", nameStage=stage)]),
            obj("Interface", [ui_canvas()]),
            back_arrow(MENU)]


def sun_dots():
    out = []
    for k in range(SUN_DOTS):
        a = math.pi / 2 - 2 * math.pi * k / SUN_DOTS
        out.append(world((200 + SUN_R * math.cos(a), 200 + SUN_R * math.sin(a)), SUN_SIZE))
    return out


def dot(name, at, kind, **fields):
    return obj(name, [sprite(f"{ART}/dot.sprite.json", 8), comp("CircleCollider2D", radius=0.3),
                      comp(kind, **fields)], position=(at[0], at[1], 0))


# The hint in the dot stages goes round a whole picture (the sun's line is
# about 8 world units long) in one pass.
DOTS_REACH = 9
DOTS_SECONDS = 3


# The drawing category's stages: the sun, the flower, the five pictures and
# the colouring page after them (make_colouring_scenes.py).
DRAWING_STAGES = 4


def circle_scene(shape):
    objects = [camera(), *common("Drawing"),
               obj("StartTimer", [comp("StartStageTimer", saveData="Timer")]),
               # A round brush stamped in its own shape: the sun shows
               # through in round patches with smooth edges.
               *canvas("ScrubbableSprite1", "sun", shaped("MainStageRub", shape),
                       brush="brush-round", useBrushShape=True, point=SUN_DOTS,
                       acceptableErrorPercentage=0),
               *reward(f"{ART}/sun-fill.png"),
               *stage_progress(DRAWING_STAGES, 0, reward="ClockBG")]
    for k, at in enumerate(sun_dots()):
        objects.append(dot(f"Dot{k + 1}", at, "DrawByCollider"))
    # The hand goes round the sun from the first dot still there, over the
    # dots left, as the child must.
    objects.append(hint_hand("dots", **{"from": [f"Dot{k + 1}" for k in range(SUN_DOTS)]},
                             reach=DOTS_REACH, seconds=DOTS_SECONDS, until=["ClockBG"]))
    return {"version": 1, "objects": objects}


TICK = (-40, 40, 150)  # from the bottom-right corner: x, y, size in interface units
RUB_SECONDS = 3  # one pass of the hint: rubbing the flower, then the tick


def rub_scene(shape):
    objects = [camera(), *common("Drawing"),
               *canvas("ScrubbableSprite", "flower", shaped("MainStageFive", shape),
                       acceptableErrorPercentage=RUB_SHARE_LEFT),
               *reward(f"{ART}/flower-fill.png"),
               *stage_progress(DRAWING_STAGES, 1, reward="ClockBG"),
               # The tick starts the canvas's check; pressed too early it
               # wobbles ("not yet") and the hand shows what is left to do.
               obj("Done", [rect((1, 0), TICK[:2], (TICK[2], TICK[2]), pivot=(1, 0)),
                            image(f"{ART}/tick.png"),
                            comp("Button", onClick=[{"object": "Interface/Done",
                                                     "method": "Press"}]),
                            comp("TickPress", canvas="Canvas", hint="Hand")],
                   parent="Interface"),
               # Rubbing across the flower, then the press on the tick.
               hint_hand("rub", **{"from": ["Canvas"]}, to=["Interface/Done"], reach=1.7,
                         seconds=RUB_SECONDS, until=["ClockBG"])]
    return {"version": 1, "objects": objects}


def five_x(shape, k):
    """Where picture k of five stands: spread over the shape's width."""
    step = (half_width(shape) - 1.6) / 2
    return (k - 2) * step


def five_y(k):
    return 0.9 if k % 2 == 0 else -1.3


def five_scene(shape):
    objects = [camera(), *common("Drawing")]
    every_dot = []
    picture_of_dot = []
    for k, (name, _, _, dots) in enumerate(five_pictures()):
        x, y = five_x(shape, k), five_y(k)
        picture = f"Picture{k + 1}"
        objects += [
            obj(picture, [sprite(f"{ART}/{name}-dash.sprite.json", 1),
                          comp("CompleteDrawing", showFinish=f"{picture}/Done",
                               countSprite=len(dots))], position=(x, y, 0)),
            obj("Done", [sprite(f"{ART}/{name}-fill.sprite.json", 2)], parent=picture,
                active=False),
        ]
        for j, texel in enumerate(dots):
            dx, dy = world(texel, SMALL)
            objects.append(dot(f"{picture}Dot{j + 1}", (x + dx, y + dy), "CheckDrawByCollider2",
                               completeDrawing=picture, saveData="Timer",
                               StarPlayer="StarScreen", StarVideo="Star",
                               rewardSeconds=float_text(VIDEO_FRAMES / 60)))
            every_dot.append(f"{picture}Dot{j + 1}")
            picture_of_dot.append(picture)
    # The fifth picture's reward: the star video, its stars and the cheer.
    objects += star_video()
    objects += stage_progress(DRAWING_STAGES, 2, reward="StarScreen")
    # The hand goes round the first picture with dots still there, over them.
    objects.append(hint_hand("dots", **{"from": every_dot}, to=picture_of_dot, reach=DOTS_REACH,
                             seconds=DOTS_SECONDS, until=["StarScreen"]))
    return {"version": 1, "objects": objects}


# --- Scripts ----------------------------------------------------------------------

MENU_TAP = 5
FIRST_FRAME = 20  # the first stage's input starts here, well after it loaded
STEP = 0.12  # world units the finger moves per frame


def drawing_script(shape):
    s = InputScript(SHAPES[shape], CAMERA_SIZE)
    x, y = menu_button_centre("Drawing", (s.width, s.height))
    s.comment("Mainmenu: the Drawing button.")
    s.lines += [f"at {MENU_TAP} pointer down {x} {y}", f"at {MENU_TAP + 1} pointer up {x} {y}"]
    s.frame = FIRST_FRAME
    s.comment(f"{shaped('MainStageCircle', shape)}: round the sun over every dot, then hold.")
    dots = sun_dots()
    s.pointer_drag(dots + [dots[0]], STEP, hold=5)
    s.frame += VIDEO_FRAMES + 20
    s.comment(f"{shaped('MainStageRub', shape)}: rub the flower row by row, then the tick.")
    rows = []
    for k in range(9):
        yy = 1.6 - k * 0.4
        rows += [(-1.7, yy), (1.7, yy)] if k % 2 == 0 else [(1.7, yy), (-1.7, yy)]
    s.pointer_drag(rows, STEP)
    tx, ty = ui_point((s.width, s.height), (1, 0), (TICK[0] - TICK[2] / 2, TICK[1] + TICK[2] / 2))
    s.lines += [f"at {s.frame} pointer down {float_text(tx)} {float_text(ty)}",
                f"at {s.frame + 1} pointer up {float_text(tx)} {float_text(ty)}"]
    s.frame += 3 * 60 + VIDEO_FRAMES + 30
    s.comment(f"{shaped('MainStageFive', shape)}: every picture's dots, one picture at a time.")
    for k, (name, _, _, dots5) in enumerate(five_pictures()):
        px, py = five_x(shape, k), five_y(k)
        pts = [(px + (t[0] - SMALL / 2) / PPU, py + (t[1] - SMALL / 2) / PPU) for t in dots5]
        s.pointer_drag(pts + [pts[0]], STEP, hold=2)
        s.frame += 5
    s.comment(f"The stars, then Coloring.{shape} loads after the fifth picture.")
    s.frame += VIDEO_FRAMES
    return s


# --- Writing ----------------------------------------------------------------------

def outputs():
    files = {}
    for shape in SHAPES:
        files[f"scenes/{shaped('MainStageCircle', shape)}.json"] = scene_text(circle_scene(shape))
        files[f"scenes/{shaped('MainStageRub', shape)}.json"] = scene_text(rub_scene(shape))
        files[f"scenes/{shaped('MainStageFive', shape)}.json"] = scene_text(five_scene(shape))
        w, h = SHAPES[shape]
        script = drawing_script(shape)
        files[f"scripts/Drawing.{shape}.script"] = script.text([
            f"Drawing from the menu on a {w}x{h} screen: the three drawing stages.",
            "Written by content/tools/make_drawing_stages.py.",
            f"The run is over by frame {script.frame}."])
    for picture, _, _, _ in world_art():
        files[sprite_path(picture)] = world_sprite(picture)
    return files


def main():
    write_or_check(__doc__.splitlines()[0], outputs, art_files)


if __name__ == "__main__":
    main()
