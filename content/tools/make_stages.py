#!/usr/bin/env python3
"""Writes the example tracing stages and the input scripts that trace them.

Every stage is described once, in STAGES below; this tool turns each
description into its scene file (content/scenes/NAME.json) and an input
script (content/scripts/NAME.script) in which one finger goes down on the
follower and moves along the dotted path, one path point per frame, to the
end of every stroke. The scenes are generated, so change them here and run
the tool again rather than editing the JSON by hand:

    python3 content/tools/make_stages.py           # rewrites the scenes and scripts
    python3 content/tools/make_stages.py --check   # exits 1 if a file is out of date

The path points are worked out here the way the strokes lay them in the game
(straight segments, the arc through three control points, the sampled sine),
so the script's finger stays on the line. Where exactly the finger is does
not decide anything: every frame on which it moves over the stage moves the
follower one point on.

See docs/adding-a-stage.md.
"""

import json
import math
import sys
from dataclasses import dataclass

import stage_checks

from make_screens import back_arrow  # noqa: E402
from make_screens import canvas as ui_canvas  # noqa: E402
from make_screens import stage_progress  # noqa: E402
from tool_files import write_or_check

MUSIC = "sound/music.ogg"  # the gentle loop the menu plays too
CAMERA_SIZE = 5.0  # half the screen height, in world units
# Frames from one stroke's end to the finger going down on the next: the
# hand-over waits one wink (0.35 s, 21 frames at 60 fps), and the next
# stroke places its follower on the frame after.
HANDOVER_WAIT = 36
FIRST_TOUCH = 10  # the frame the finger first goes down

LINE_COLOUR = "#5B6FD6"
TRACK_COLOUR = "#F1DDB8"
# The tracing guide's pictures: a warm trail unlike the blue dashes and the
# pale backgrounds, green arrows for the way to go (at the start, and back
# to the follower), and a soft yellow glow.
TRAIL_COLOUR = "#FF7A45C0"
ARROW_COLOUR = "#2E9E5B"
GLOW_COLOUR = "#FFD23C90"


# --- Stage descriptions ------------------------------------------------------

@dataclass
class Straight:
    """A straight stroke through waypoints, `points` path points per segment."""
    kind: str  # "Linear" .. "Linear4"
    waypoints: list
    points: int = 50

    @property
    def end_kind(self):
        return "StrokeEnd" + self.kind[len("Linear"):]


@dataclass
class Arc:
    """An arc stroke through three control points, `step` path points."""
    control: list
    step: int = 60
    kind: str = "ScriptTester"
    end_kind: str = "StrokeEnd"


@dataclass
class Wave:
    """A wave stroke: amplitude * sin(frequency * t + phase) for t over the
    domain, `samples` steps, placed at `origin`."""
    origin: tuple
    domain: tuple
    samples: int
    amplitude: float
    frequency: float
    phase: float = 0.0
    kind: str = "SineFunctionSampler"
    end_kind: str = "StrokeEnd"


@dataclass
class Stage:
    name: str
    record: str  # the stage name its records are stored under
    next_scene: str
    strokes: list
    stage3: bool = False
    taketurn_scene: str = ""
    background: str = "#FFF4DC"
    starts_timer: bool = False  # the category's first stage
    records: bool = True  # the category's last stage
    place: tuple = (0, 1)  # its index among the category's stages, and their number


@dataclass
class Slide:
    name: str
    next_scene: str
    ends: list
    points: int = 50
    background: str = "#E6F3FF"


# --- Screen shapes ------------------------------------------------------------

@dataclass
class Shape:
    """A screen-shape variant: its code, the screen its scripts are written
    for, and the width to height of the narrowest screen it is laid out for
    (by default the scripts' own)."""
    code: str
    screen: tuple
    narrowest: float = 0.0

    @property
    def screen_half_width(self):
        """The half width of the camera's view on the scripts' screen."""
        return CAMERA_SIZE * self.screen[0] / self.screen[1]

    @property
    def half_width(self):
        """The half width of the view the layout keeps on screen."""
        return CAMERA_SIZE * self.narrowest if self.narrowest else self.screen_half_width

    @property
    def squeeze(self):
        """How much the stage's x coordinates shrink to fit: the stages are
        laid out for 16:9 and kept as they are on wider screens."""
        return min(1.0, self.half_width / (CAMERA_SIZE * 16 / 9))


# Every stage, count, loading and take-turn scene exists once per shape,
# generated from the one description below, as "NAME.CODE". The 18:10
# variants serve every screen wider than 1.8 (1800x1000 itself counts as 16:9,
# flow/scene_shape.h), so their scenery keeps within a view 1.8 times as wide
# as high; their scripts play on 2000x1000.
SHAPES = [Shape("18_10", (2000, 1000), narrowest=1.8), Shape("16_9", (1920, 1080)),
          Shape("4_3", (1024, 768))]


# --- The categories -------------------------------------------------------------

@dataclass
class Category:
    """A tracing category: the menu's launcher starts "Count" + name, whose
    count video leads to "Loading" + name, which loads the first stage. The
    stages follow one another, any number of them; the last is the take-turn
    stage (the slide follows it in take-turn mode) and goes back to the menu. The category is timed as a whole: its first stage
    starts the stage timer and its last records the time under `name`."""
    name: str  # the launcher's nameGame and the records' stage name
    stages: list  # (scene base name, strokes)


CATEGORIES = [
    Category("Straight", [
        ("StageStraight1", [
            Straight("Linear", [(-6, 2), (6, 2)], points=60),
            # Two segments of one straight line: the path chains them.
            Straight("Linear2", [(-6, -2), (0, -2), (6, -2)], points=30),
        ]),
        ("StageStraight2", [
            Straight("Linear", [(-3, 3.5), (-3, -3.5)], points=50),
            Straight("Linear2", [(3, 3.5), (3, -3.5)], points=50),
        ]),
        ("StageStraight3", [
            Straight("Linear", [(-6, 3), (6, 3)], points=50),
            Straight("Linear2", [(-6, 0), (6, 0)], points=50),
            Straight("Linear3", [(-6, -3), (6, -3)], points=50),
        ]),
    ]),
    Category("Diagonals", [
        ("StageDiagonal1", [Straight("Linear", [(-5.5, 3), (5.5, -3)], points=60)]),
        ("StageDiagonal2", [Straight("Linear", [(-5.5, -3), (5.5, 3)], points=60)]),
        ("StageDiagonal3", [
            Straight("Linear", [(-6, 2), (-3, -2), (0, 2), (3, -2), (6, 2)], points=20),
        ]),
    ]),
    Category("Curves", [
        # The top point has the largest angle, so it is the middle: the arc
        # runs from the left point over the top to the right one.
        ("StageCurve1", [Arc([(0, 3), (-5, -2), (5, -2)], step=60)]),
        # Two waves over 12 units; 96 steps of exactly 0.125.
        ("StageCurve2", [Wave(origin=(-6, 0), domain=(0, 12), samples=96, amplitude=1.5,
                              frequency=math.pi / 3)]),
        # One and a half slower, taller waves.
        ("StageCurve3", [Wave(origin=(-6, 0), domain=(0, 12), samples=96, amplitude=2.5,
                              frequency=math.pi / 4)]),
    ]),
]

# The take-turn break after each category's last stage; back to the menu.
SLIDE = Slide("StageSlide", "Mainmenu", [(-5, -1), (5, -1)], points=50)
MENU = "Mainmenu"
COUNT_VIDEO = "video/count.webm"  # 3 s
LOADING_VIDEO = "video/loading.webm"  # 1 s


def shaped(name, shape):
    return name if name == MENU else f"{name}.{shape.code}"


def category_stages(category):
    """The category's stages as Stage descriptions, in play order."""
    stages = []
    last = len(category.stages) - 1
    for i, (name, strokes) in enumerate(category.stages):
        next_scene = MENU if i == last else category.stages[i + 1][0]
        # The take-turn slide follows the category's last stage, however many
        # it has (the third of the three-stage categories).
        stages.append(Stage(name, category.name, next_scene, strokes, stage3=i == last,
                            taketurn_scene=SLIDE.name if i == last else "",
                            starts_timer=i == 0, records=i == last,
                            place=(i, len(category.stages))))
    return stages


ARC_TOP_DROP = 1.0  # world units the top of a squeezed arc comes down, per unit of squeeze


def squeezed(stroke, f):
    """The stroke with its x coordinates scaled by f (1 leaves it alone)."""
    if f == 1.0:
        return stroke
    if isinstance(stroke, Straight):
        return Straight(stroke.kind, [(x * f, y) for x, y in stroke.waypoints], stroke.points)
    if isinstance(stroke, Arc):
        # An arc keeps its shape, both coordinates scaled (scaling x alone
        # would put its ends below the centre of the circle through its
        # points, and the arc would be drawn the other way round, through
        # the bottom of the screen). Its top comes down a little more, so
        # its ends stay clearly above that centre in single precision too.
        (tx, ty), *ends = [(x * f, y * f) for x, y in stroke.control]
        return Arc([(tx, ty - ARC_TOP_DROP * (1 - f)), *ends], stroke.step)
    # A wave over a shorter domain, with its frequency raised to match.
    return Wave((stroke.origin[0] * f, stroke.origin[1]),
                (stroke.domain[0] * f, stroke.domain[1] * f), stroke.samples, stroke.amplitude,
                stroke.frequency / f, stroke.phase)


# --- Path points, as the strokes lay them ---------------------------------------

def straight_path(stroke):
    points = []
    for (x0, y0), (x1, y1) in zip(stroke.waypoints, stroke.waypoints[1:]):
        n = stroke.points
        for i in range(1, n + 1):
            t = i / n
            points.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t))
    return points


def triangle_angles(p0, p1, p2):
    d01, d20, d12 = math.dist(p0, p1), math.dist(p2, p0), math.dist(p1, p2)
    a0 = math.acos((d01 ** 2 + d20 ** 2 - d12 ** 2) / (2 * d01 * d20))
    a1 = math.acos((d01 ** 2 + d12 ** 2 - d20 ** 2) / (2 * d01 * d12))
    return [a0, a1, math.pi - a0 - a1]


def circle_through(a, b, c):
    (x1, y1), (x2, y2), (x3, y3) = a, b, c
    s1, s2, s3 = x1 * x1 + y1 * y1, x2 * x2 + y2 * y2, x3 * x3 + y3 * y3
    big_a = x1 * (y2 - y3) - y1 * (x2 - x3) + x2 * y3 - y2 * x3
    big_b = s1 * (y3 - y2) + s2 * (y1 - y3) + s3 * (y2 - y1)
    big_c = s1 * (x2 - x3) + s2 * (x3 - x1) + s3 * (x1 - x2)
    big_d = s1 * (y2 * x3 - x2 * y3) + s2 * (x1 * y3 - y1 * x3) + s3 * (y1 * x2 - x1 * y2)
    centre = (-big_b / (2 * big_a), -big_c / (2 * big_a))
    radius = math.sqrt((big_b ** 2 + big_c ** 2 - 4 * big_a * big_d) / (4 * big_a ** 2))
    return centre, radius


def arc_path(stroke):
    p = stroke.control[:3]
    angles = triangle_angles(*p)
    middle = 0
    for i in (1, 2):
        if angles[i] > angles[middle]:
            middle = i
    start, end = p[(middle + 1) % 3], p[(middle + 2) % 3]
    (cx, cy), r = circle_through(start, p[middle], end)

    def angle(q):
        a = math.atan2(q[1] - cy, q[0] - cx)
        return a + 2 * math.pi if a < 0 else a

    a0, a1 = angle(start), angle(end)
    delta = (a1 - a0) / (stroke.step - 1)
    return [(cx + r * math.cos(a0 + i * delta), cy + r * math.sin(a0 + i * delta))
            for i in range(stroke.step)]


def wave_path(stroke):
    lo, hi = stroke.domain
    step = (hi - lo) / stroke.samples
    ox, oy = stroke.origin
    points = []
    for i in range(stroke.samples):  # the last sample is not a path point
        t = step * i + lo
        points.append((t + ox, stroke.amplitude * math.sin(stroke.frequency * t + stroke.phase)
                       + oy))
    return points


def path_of(stroke):
    if isinstance(stroke, Straight):
        return straight_path(stroke)
    if isinstance(stroke, Arc):
        return arc_path(stroke)
    return wave_path(stroke)


def slide_path(slide):
    (x0, y0), (x1, y1) = slide.ends
    n = slide.points
    return [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(1, n + 1)]


def screen(point, shape):
    """World x, y to screen pixels through the stage camera at (0, 0), on the
    screen the shape's scripts are written for."""
    width, height = shape.screen
    scale = height / (2 * CAMERA_SIZE)
    return (round(width / 2 + point[0] * scale, 1), round(height / 2 + point[1] * scale, 1))


# --- Scene objects ------------------------------------------------------------

def obj(name, components=(), parent=None, position=(0, 0, 0), active=True, scale=None):
    o = {"name": name}
    if parent:
        o["parent"] = parent
    if not active:
        o["active"] = False
    o["position"] = [float_text(v) for v in (list(position) + [0] * 3)[:3]]
    if scale:
        o["scale"] = list(scale)
    o["components"] = list(components)
    return o


def comp(kind, **fields):
    return {"kind": kind, "fields": fields}


def float_text(v):
    """Whole numbers as ints, others rounded to what a float keeps."""
    v = round(float(v), 6)
    return int(v) if v == int(v) else v


def sprite(path, order, color=None):
    fields = {"sprite": path, "sortingOrder": order}
    if color:
        fields["color"] = color
    return comp("SpriteRenderer", **fields)


def camera(background):
    return obj("Main Camera", [comp("Camera", orthographicSize=CAMERA_SIZE, background=background)],
               position=(0, 0, -10))


def scenery(shape):
    """The sun, the cloud and the flower, kept near the corners of the view.
    The sun stands right of the way back in the top-left corner and above the
    highest stroke (y 3.5), 1.2 units across."""
    w = shape.half_width
    return [
        obj("Sun", [sprite("art/sun.sprite.json", 0)], position=(-(w - 3.6), 4.2),
            scale=[0.6, 0.6, 1]),
        obj("Cloud", [sprite("art/cloud.sprite.json", 1)], position=(w - 2.0, 4.0)),
        obj("Flower", [sprite("art/flower.sprite.json", 0)], position=(w - 1.0, -4.1),
            scale=[0.8, 0.8, 1]),
    ]


def interface(extra=()):
    """A canvas with the finale's background: a card in the middle of the
    screen, clear until the wink, when it turns opaque; the win video then
    plays on it while the stage stays in view around it. In the top-left
    corner, the way back to the menu (a tap there moves no follower: only a
    moving finger does)."""
    return [
        obj("Interface", [ui_canvas()]),
        back_arrow(MENU),
        obj("Background", [
            comp("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5],
                 anchoredPosition=[0, 0], sizeDelta=[800, 450]),
            comp("Image", sprite="art/stage/card.png", color=[1, 1, 1, 0], raycastTarget=False),
        ], parent="Interface"),
        *extra,
    ]


def music(effects):
    """The stage's music, and a `SoundSetting` for each effects source (name,
    source path): when the stage starts, the music plays or stays off, and
    each effect is muted or not, as the settings screen's switches say."""
    return [
        obj("Music", [comp("AudioSource", clip=MUSIC, loop=True)]),
        *[obj(name, [comp("SoundSetting", SFXkey="SFX", MusicKey="Music", SFX=source,
                          Music="Music")]) for name, source in effects],
    ]


HAND = "art/hint/hand.sprite.json"  # drawn by make_hint_art.py
HINT_IDLE = 5  # seconds without a touch before the hand shows again


def hint_hand(gesture, **fields):
    """The hand that shows what to do (flow/hint.h): over everything in the
    world, with no collider, so it never takes a touch."""
    return obj("Hand", [sprite(HAND, 30), comp("Hint", gesture=gesture, idleSeconds=HINT_IDLE,
                                                 **fields)])


CHEER = "sound/cheer.ogg"
STAR = "art/hint/star.png"  # 512 x 512, drawn by make_hint_art.py
STAR_PIXELS = 512
# The reward's three stars, left to right: (x, y, size), each popping in a
# little after the one before.
STAR_ROW = [(-1, -0.12, 0.8), (0, 0, 1.0), (1, -0.12, 0.8)]
STAR_STAGGER = 0.15  # seconds between the stars' pops
REWARD_SECONDS = 2.0  # how long a stage without a reward video shows its reward


# Where the interface reward's middle star stands, in units above the middle
# of the screen: along the top of the finale's card, or, on the take-turn
# slide, which has a clock at the top of the screen and no card, a little
# above the rail, so the stars never cover the clock on any shape.
CARD_STARS = 215
SLIDE_STARS = 40


def ui_reward(parent="Interface", middle=CARD_STARS):
    """The reward of an interface: three stars that pop in at `middle` (the
    top of the finale's card) and the cheer, switched on together at the end."""
    objects = [obj("Reward", [
        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
             anchoredPosition=[0, 0], sizeDelta=[0, 0]),
        comp("AudioSource", clip=CHEER, playOnAwake=True),
    ], parent=parent, active=False)]
    for i, (x, y, size) in enumerate(STAR_ROW):
        side = round(180 * size)
        objects.append(obj(f"Star{i + 1}", [
            comp("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5],
                 anchoredPosition=[float_text(250 * x), float_text(middle + 250 * y)],
                 sizeDelta=[side, side]),
            comp("Image", sprite=STAR, raycastTarget=False),
            comp("PopIn", delay=float_text(STAR_STAGGER * i)),
        ], parent=f"{parent}/Reward"))
    return objects


def world_reward(parent, middle=(0, 0), width=5.2, star=1.6, parent_scale=1.0):
    """The reward in the world: the cheer and three stars that pop in over
    `middle`, `width` world units from the first to the last, the middle one
    `star` units wide, as children of `parent` (whose scale `parent_scale`
    they undo), which the stage switches on at its end."""
    f = 1.0 / parent_scale
    objects = [obj("Cheer", [comp("AudioSource", clip=CHEER, playOnAwake=True)], parent=parent)]
    for i, (x, y, size) in enumerate(STAR_ROW):
        s = float_text(star * size * 100 / STAR_PIXELS * f)
        objects.append(obj(f"Star{i + 1}", [
            sprite(STAR, 25), comp("PopIn", delay=float_text(STAR_STAGGER * i)),
        ], parent=parent, position=((middle[0] + x * width / 2) * f,
                                    (middle[1] + y * star * 1.5) * f, -0.1), scale=[s, s, 1]))
    return objects


def stroke_fields(stroke, line, follower, next_line, last):
    fields = {
        "playEndVideo": "Finale",
        "MainObject": follower,
        "CurrentLine": line,
        "NextLine": next_line,
        "WinkSound": "Wink",
        "help": "Help",
    }
    if last:
        fields["strokeEnd"] = "Decorations"
    if isinstance(stroke, Straight):
        fields["Posiotions"] = [f"{line}/Point{i + 1}" for i in range(len(stroke.waypoints))]
        fields["numPoints"] = stroke.points
    elif isinstance(stroke, Arc):
        fields["controlPointTransformList"] = [f"{line}/Control{i + 1}"
                                               for i in range(len(stroke.control))]
        fields["step"] = stroke.step
        fields["arcRenderer"] = line
    else:
        fields.update({
            "domainMin": stroke.domain[0],
            "domainMax": stroke.domain[1],
            "displayColor": LINE_COLOUR,
            "displaySampleCount": stroke.samples,
            "amplitude": stroke.amplitude,
            "frequency": round(stroke.frequency, 9),
            "phase": stroke.phase,
        })
    return fields


def stroke_objects(stage, index, stroke, path):
    """The stroke's object (dotted line and stroke component), its follower
    and its waypoints or control points as children."""
    line = f"Line{index + 1}"
    follower = f"{line}/Follower"
    last = index == len(stage.strokes) - 1
    next_line = None if last else f"Line{index + 2}"
    origin = stroke.origin if isinstance(stroke, Wave) else (0, 0)

    def local(p):
        return (p[0] - origin[0], p[1] - origin[1])

    objects = [obj(line, [
        comp("PolylineRenderer", width=0.16, color=LINE_COLOUR, dashLength=0.28, gapLength=0.2,
             sortingOrder=2),
        comp(stroke.kind, **stroke_fields(stroke, line, follower, next_line, last)),
    ], position=origin, active=index == 0)]
    # The follower of every stroke but the last ends its stroke without the
    # finale hook: only the last one's end starts the stage finale.
    controller = "anim/follower.anim.json" if last else "anim/follower-handover.anim.json"
    objects.append(obj("Follower", [
        sprite("art/stage/follower.sprite.json", 5),
        comp("Animator", controller=controller),
        comp("AudioSource", clip="sound/moving.wav", loop=True),
    ], parent=line, position=local(path[0])))
    # The goal star at the stroke's own end: a child of the stroke, it shows
    # only while that stroke is the one to trace.
    objects.append(obj("Goal", [sprite("art/stage/goal.sprite.json", 3)], parent=line,
                       position=local(path[-1])))
    if isinstance(stroke, Straight):
        for i, p in enumerate(stroke.waypoints):
            objects.append(obj(f"Point{i + 1}", parent=line, position=local(p)))
    elif isinstance(stroke, Arc):
        for i, p in enumerate(stroke.control):
            objects.append(obj(f"Control{i + 1}", parent=line, position=local(p)))
    return objects


def track(name, points, parent="Track"):
    return obj(name, [comp("PolylineRenderer", points=[[float_text(x), float_text(y), 0]
                                                       for x, y in points],
                           width=0.55, color=TRACK_COLOUR, sortingOrder=1)], parent=parent)


def variant(stage, shape):
    """The stage as it is laid out for one screen shape, with shaped names."""
    return Stage(shaped(stage.name, shape), stage.record, shaped(stage.next_scene, shape),
                 [squeezed(s, shape.squeeze) for s in stage.strokes], stage.stage3,
                 shaped(stage.taketurn_scene, shape) if stage.taketurn_scene else "",
                 stage.background, stage.starts_timer, stage.records, stage.place)


def stage_scene(stage, shape):
    paths = [path_of(s) for s in stage.strokes]
    first = stage.strokes[0]
    start = first.waypoints[0] if isinstance(first, Straight) else paths[0][0]
    last_line = f"Line{len(stage.strokes)}"
    last_follower = f"{last_line}/Follower"
    end_kind = stage.strokes[-1].end_kind
    objects = [
        camera(stage.background),
        # The stage collider that every touch ray meets.
        obj("Board", [comp("BoxCollider", size=[float_text(2 * shape.screen_half_width), 10, 1])]),
        *scenery(shape),
        obj("Track"),
        *[track(f"Stroke{i + 1}", ([s.waypoints[0]] if isinstance(s, Straight) else []) + p)
          for i, (s, p) in enumerate(zip(stage.strokes, paths))],
        # Under the dashes, over the track: the line ahead of the follower
        # glows while the finger strays from it.
        line_picture("Glow", GLOW_COLOUR, 0.7, 1),
        obj("Start", [sprite("art/stage/start.sprite.json", 3)], position=start),
    ]
    for i, (stroke, path) in enumerate(zip(stage.strokes, paths)):
        objects += stroke_objects(stage, i, stroke, path)
    objects += [
        # The last stroke hides these when its follower reaches the end, and
        # stops the follower's moving sound.
        obj("Decorations", [comp(end_kind, item=["Start", f"{last_line}/Goal", "Track",
                                                 "Cloud", last_follower])]),
        obj("Wink", [comp("AudioSource", clip="sound/wink.ogg")]),
        *music([("Sound", "Wink")] + [(f"Sound{i + 1}", f"Line{i + 1}/Follower")
                                      for i in range(len(stage.strokes))]
               + [("SoundCheer", "Interface/Reward")]),
        obj("Timer", [comp("SaveData", nameStage=stage.record)]
            + ([comp("StartStageTimer", saveData="Timer")] if stage.starts_timer else [])),
        *interface(ui_reward()),
        *stage_progress(stage.place[1], stage.place[0]),
        obj("WinVideo", [comp("VideoPlayer", clip="video/win.webm",
                              targetImage="Interface/Background")]),
        obj("Finale", [comp("PlayEndVideo",
                            WinVideo="WinVideo",
                            Line=f"Line{len(stage.strokes)}",
                            MainObject=last_follower,
                            Background="Interface/Background",
                            WinkSound="Wink",
                            DeactiveObj=["Board", "Hand"],
                            ActiveObj=["Interface/Reward"],
                            **({"saveData": "Timer"} if stage.records else {}),
                            NextScene=stage.next_scene,
                            Stage3=stage.stage3,
                            TaketurnScene=stage.taketurn_scene)]),
        hint_hand("trace", strokes=[f"Line{i + 1}" for i in range(len(stage.strokes))],
                  reach=3.5),
        *tracing_help(stage),
    ]
    return {"version": 1, "objects": objects}


def line_picture(name, colour, width, order, parent=None):
    """A solid line the tracing guide draws, hidden until it lays its points."""
    return obj(name, [comp("PolylineRenderer", width=width, color=colour, sortingOrder=order)],
               parent=parent)


def tracing_help(stage):
    """The stage's tracing level and its guide (tracing/tracing_help.h): the
    child's trail, the arrow that points the way at the start of a stroke and
    the one from a straying finger to the follower, over the dashes and the
    goal, under the follower."""
    return [
        obj("Help", [
            comp("TracingHelp", category=stage.record, firstStage=stage.starts_timer,
                 lastStage=stage.records, reward="Interface/Reward", guide="Help"),
            comp("TracingGuide", trail="Help/Trail", arrow="Help/Arrow", glow="Glow",
                 pointer="Help/Pointer", hint="Hand"),
        ]),
        line_picture("Trail", TRAIL_COLOUR, 0.22, 4, parent="Help"),
        line_picture("Arrow", ARROW_COLOUR, 0.14, 4, parent="Help"),
        line_picture("Pointer", ARROW_COLOUR, 0.14, 4, parent="Help"),
    ]


def slide_scene(slide, shape):
    path = slide_path(slide)
    clock_label = obj("ClockLabel", [
        comp("RectTransform", anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1],
             anchoredPosition=[0, -60], sizeDelta=[400, 80]),
        comp("Text", text="00:00:00", fontSize=56, color="#3A3F6B", alignment=1),
    ], parent="Interface")
    return {"version": 1, "objects": [
        camera(slide.background),
        *scenery(shape),
        obj("Rail", [comp("PolylineRenderer",
                          points=[[float_text(x), float_text(y), 0]
                                  for x, y in [slide.ends[0], slide.ends[1]]],
                          width=0.55, color="#CFE2F5", sortingOrder=1)]),
        obj("Ends"),
        obj("Left", parent="Ends", position=slide.ends[0]),
        obj("Right", parent="Ends", position=slide.ends[1]),
        obj("Goal", [sprite("art/stage/goal.sprite.json", 3)], position=slide.ends[1]),
        # The handle: dragged along its own dotted path, which it gathers up.
        obj("Slider", [
            sprite("art/stage/knob.sprite.json", 5),
            comp("BoxCollider", size=[1.2, 1.2, 1]),
            comp("PolylineRenderer", width=0.16, color=LINE_COLOUR, dashLength=0.28,
                 gapLength=0.2, sortingOrder=2),
            comp("TaketurnSlide", Posiotions=["Ends/Left", "Ends/Right"],
                 numPoints=slide.points, MainObject="Slider", nextScene=slide.next_scene,
                 saveTaketurn="Clock", reward="Interface/Reward",
                 rewardSeconds=REWARD_SECONDS),
        ], position=path[0]),
        *interface([clock_label, *ui_reward(middle=SLIDE_STARS)]),
        *music([("SoundCheer", "Interface/Reward")]),
        obj("Clock", [comp("SaveTaketurn", Timetext="Interface/ClockLabel")]),
        hint_hand("drag", **{"from": ["Slider"]}, to=["Ends/Right"]),
    ]}


def video_screen(name, clip, background, behaviour, size=(640, 360), looping=False):
    """A screen that shows one video in the middle, scaled to `size` interface units,
    with the component that decides where it leads."""
    return {"version": 1, "objects": [
        camera(background),
        obj("Interface", [ui_canvas()]),
        obj("Screen", [
            comp("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0.5, 0.5],
                 anchoredPosition=[0, 0], sizeDelta=list(size)),
            comp("Image", color=[1, 1, 1, 1], raycastTarget=False),
        ], parent="Interface"),
        obj(name, [comp("VideoPlayer", clip=clip, playOnAwake=True, isLooping=looping,
                        targetImage="Interface/Screen"), behaviour]),
    ]}


def count_scene(category, shape):
    """The count-in before a category: 3, 2, 1, then its loading screen."""
    return video_screen("CountVideo", COUNT_VIDEO, "#FFF4DC", comp(
        "CountVideo", video="CountVideo", NextScene=shaped("Loading" + category.name, shape)))


def loading_scene(category, shape):
    """Reads the category's first stage in the background while a short clip
    plays, and goes on when the clip ends."""
    first = shaped(category.stages[0][0], shape)
    return video_screen("LoadingVideo", LOADING_VIDEO, "#FFF4DC",
                        comp("LoadingScript", loadscene=first, video="LoadingVideo"),
                        size=(320, 180))


# --- Input scripts --------------------------------------------------------------

# Frames from the follower's last step to the next scene's first frame: the
# wink (0.35 s) and the win video (2 s) at 60 fps, the scene load at the end
# of the frame on which the video ends, as measured on the example stages.
FINALE_FRAMES = 143
# Frames the take-turn slide's reward stays before the next scene.
REWARD_FRAMES = round(REWARD_SECONDS * 60)
# Frames the whole-run script leaves between a scene's first frame and the
# frame its own script begins at, in case the finale comes a little later.
TOUR_MARGIN = 20
# A category run from the menu: the press on the category's button (down on
# this frame, up on the next, which clicks), the count scene's first frame two
# frames later, and the frames the count and loading scenes are on screen.
MENU_TAP = 5
COUNT_FRAMES = 180
LOADING_FRAMES = 60


@dataclass
class Script:
    """Script lines at frames counted from the scene's first frame, and the
    frame on which the scene hands over to the next one."""
    lines: list  # (frame or None for a comment, text)
    leaves_at: int


def trace_lines(path, frame, shape, finger=0):
    """A finger down on path point 0 and one point further on each frame.
    Returns the lines and the frame of the last move."""
    x, y = screen(path[0], shape)
    lines = [(frame, f"touch {finger} began {x} {y}")]
    for p in path[1:]:
        frame += 1
        x, y = screen(p, shape)
        lines.append((frame, f"touch {finger} moved {x} {y}"))
    return lines, frame


def stage_script(stage, shape):
    out = []
    frame = FIRST_TOUCH
    for i, stroke in enumerate(stage.strokes):
        path = path_of(stroke)
        out.append((None, f"Line{i + 1}: {len(path)} points, {len(path) - 1} moving frames."))
        lines, frame = trace_lines(path, frame, shape)
        out += lines
        last_move = frame
        frame += 1
        x, y = screen(path[-1], shape)
        out.append((frame, f"touch 0 ended {x} {y}"))
        if i + 1 < len(stage.strokes):
            out.append((None, "The wink, then the next stroke takes over."))
            frame += HANDOVER_WAIT
    out.append((None, "The finale: the wink, the record, the win video, the next scene."))
    return Script(out, last_move + FINALE_FRAMES - 1)


def slide_script(slide, shape):
    path = slide_path(slide)
    out = [(None, "The press frame is the first drag frame; the handle moves one point per"),
           (None, "frame while the finger is held, and the finger follows it.")]
    lines, frame = trace_lines(path[:-1], FIRST_TOUCH, shape)
    out += lines
    # Held until the handle reaches the last point on the frame after the last
    # move; the slide then logs the turn, shows its reward, and the next scene
    # loads when the reward has had its time.
    x, y = screen(path[-1], shape)
    out.append((frame + 2, f"touch 0 ended {x} {y}"))
    out.append((None, "The reward: the stars and the cheer, then the next scene."))
    return Script(out, frame + 1 + REWARD_FRAMES)


def script_text(heading, script, offset=0):
    out = [f"# {line}" for line in heading]
    for frame, text in script.lines:
        out.append(f"# {text}" if frame is None else f"at {frame + offset} {text}")
    return out


def single_script(name, what, script, shape):
    heading = [f"{name}: {what}",
               "Written by content/tools/make_stages.py; run it again after changing the stage.",
               f"Screen {shape.screen[0]}x{shape.screen[1]}; one path point per frame."]
    return "\n".join(script_text(heading, script)) + "\n"


def tour_script(category, shape, scripts):
    """One run of a category from the menu: the press on its button, the
    count and loading screens, then each stage's own script (the take-turn
    slide after the third), started TOUR_MARGIN frames after its scene loads."""
    from make_screens import menu_button_centre
    x, y = menu_button_centre(category.name, shape.screen)
    out = [f"# {category.name} from the menu on a {shape.screen[0]}x{shape.screen[1]} screen: "
           + ", ".join(name for name, _ in scripts) + ".",
           "# Written by content/tools/make_stages.py from the scripts of the stages.",
           f"# {MENU}: the category's button.",
           f"at {MENU_TAP} pointer down {x} {y}",
           f"at {MENU_TAP + 1} pointer up {x} {y}"]
    offset = MENU_TAP + 2 + COUNT_FRAMES + LOADING_FRAMES
    for name, script in scripts:
        out += script_text([f"{name}, from frame {offset}."], script, offset)
        offset += script.leaves_at + 1 + TOUR_MARGIN
    return "\n".join(out) + "\n"


# --- Writing ------------------------------------------------------------------

def scene_text(scene):
    """JSON with two-space indents; lists of plain numbers (positions,
    colours, points) and lists of names stay on one line."""

    def write(value, depth):
        pad = "  " * (depth + 1)
        if isinstance(value, dict):
            if not value:
                return "{}"
            items = [f"{pad}{json.dumps(k)}: {write(v, depth + 1)}" for k, v in value.items()]
            return "{\n" + ",\n".join(items) + "\n" + "  " * depth + "}"
        if isinstance(value, list):
            if not value:
                return "[]"
            if all(not isinstance(v, (list, dict)) for v in value):
                return "[" + ", ".join(json.dumps(v) for v in value) + "]"
            items = [pad + write(v, depth + 1) for v in value]
            return "[\n" + ",\n".join(items) + "\n" + "  " * depth + "]"
        return json.dumps(value, ensure_ascii=False)

    return write(scene, 0) + "\n"


def categories_listing():
    """The categories and their stages in play order, with the take-turn
    scene after the last: what the tests read instead of a list of their own."""
    listing = {"slide": SLIDE.name, "menu": MENU,
               "categories": [{"name": c.name, "stages": [name for name, _ in c.stages]}
                              for c in CATEGORIES],
               "shapes": [shape.code for shape in SHAPES]}
    return json.dumps(listing, indent=2) + "\n"


def outputs():
    files = {"tools/written/make_stages.categories.json": categories_listing()}
    for shape in SHAPES:
        slide = Slide(shaped(SLIDE.name, shape), SLIDE.next_scene,
                      [(x * shape.squeeze, y) for x, y in SLIDE.ends], SLIDE.points)
        files[f"scenes/{slide.name}.json"] = scene_text(slide_scene(slide, shape))
        slide_run = slide_script(slide, shape)
        files[f"scripts/{slide.name}.script"] = single_script(
            slide.name, "drags the handle from its start to the end of the slide.", slide_run,
            shape)
        for category in CATEGORIES:
            files[f"scenes/{shaped('Count' + category.name, shape)}.json"] = scene_text(
                count_scene(category, shape))
            files[f"scenes/{shaped('Loading' + category.name, shape)}.json"] = scene_text(
                loading_scene(category, shape))
            run = []
            for stage in (variant(s, shape) for s in category_stages(category)):
                files[f"scenes/{stage.name}.json"] = scene_text(stage_scene(stage, shape))
                script = stage_script(stage, shape)
                files[f"scripts/{stage.name}.script"] = single_script(
                    stage.name, "traces every stroke from its follower to its end.", script,
                    shape)
                run.append((stage.name, script))
                if stage.stage3:
                    # Take-turn mode is on until "Sharing" is stored as another number.
                    run.append((slide.name, slide_run))
            # The margin keeps each stage's own frames clear of the one before,
            # so the stages' scripts can be laid one after the other.
            files[f"scripts/{shaped(category.name, shape)}.script"] = tour_script(
                category, shape, run)
    return files


def check_descriptions():
    """Refuses a mistaken description with one line naming the stage and the
    field (stage_checks.py), before anything is written."""
    from make_screens import menu_button_centre

    def has_menu_button(name):
        try:
            menu_button_centre(name, SHAPES[0].screen)
            return True
        except KeyError:
            return False

    taken = [SLIDE.name] + [prefix + c.name for c in CATEGORIES for prefix in ("Count", "Loading")]
    try:
        stage_checks.check(CATEGORIES, SHAPES, CAMERA_SIZE, squeezed, path_of, has_menu_button,
                           taken)
    except stage_checks.DescriptionError as mistake:
        print(f"make_stages.py: {mistake}", file=sys.stderr)
        sys.exit(1)


def main():
    check_descriptions()
    write_or_check(__doc__.splitlines()[0], outputs)


if __name__ == "__main__":
    main()
