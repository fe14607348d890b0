"""The mistakes a tracing stage description can hold, refused before anything
is written: each one is one line naming the stage and the field, so a
description the game would refuse when the scene loads (or a stage that
could never be finished) never reaches content/.

make_stages.py calls check() with its own descriptions and helpers.
"""

import math
import re

# Letters, digits, '_' and '-': the scene-name rule (docs/scenes.md) less
# the '.', which joins a base name to its shape code.
NAME = re.compile(r"[A-Za-z0-9_-]+")
STRAIGHT_KINDS = ("Linear", "Linear2", "Linear3", "Linear4")
# The fields that place each kind of stroke on the screen.
PLACED_BY = {"Straight": "waypoints", "Arc": "control", "Wave": "origin, domain, amplitude"}
# A path point on the view's very edge is still under a finger.
EDGE = 0.0


class DescriptionError(Exception):
    """One mistake in a description: `where` names the stage (or category)
    and the field."""

    def __init__(self, where, field, problem):
        super().__init__(f"{where}: {field}: {problem}")


def _point_list(value):
    try:
        return [(float(x), float(y)) for x, y in value]
    except (TypeError, ValueError):
        return None


def _count(value):
    return isinstance(value, int) and not isinstance(value, bool)


def check_stroke(where, field, stroke):
    """The stroke's own fields: what each kind needs to lay a path at all."""
    kind = type(stroke).__name__
    if kind == "Straight":
        if stroke.kind not in STRAIGHT_KINDS:
            raise DescriptionError(where, field + ".kind",
                                   f'unknown kind "{stroke.kind}" (one of '
                                   + ", ".join(STRAIGHT_KINDS) + ")")
        points = _point_list(stroke.waypoints)
        if points is None or len(points) < 2:
            raise DescriptionError(where, field + ".waypoints",
                                   "a straight stroke needs two (x, y) waypoints or more")
        for a, b in zip(points, points[1:]):
            if a == b:
                raise DescriptionError(where, field + ".waypoints",
                                       f"two waypoints in a row at {a}: a segment of no length")
        if not _count(stroke.points) or stroke.points < 1:
            raise DescriptionError(where, field + ".points",
                                   f"{stroke.points!r}: each segment needs one path point or more")
    elif kind == "Arc":
        points = _point_list(stroke.control)
        if points is None or len(points) != 3:
            raise DescriptionError(where, field + ".control", "an arc needs three (x, y) control points")
        (x0, y0), (x1, y1), (x2, y2) = points
        twice_area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        longest = max(math.dist(points[0], points[1]), math.dist(points[1], points[2]),
                      math.dist(points[2], points[0]))
        if longest == 0 or abs(twice_area) <= 1e-9 * longest * longest:
            raise DescriptionError(where, field + ".control",
                                   f"{points} lie on one line: no arc passes through them")
        if not _count(stroke.step) or stroke.step < 2:
            raise DescriptionError(where, field + ".step",
                                   f"{stroke.step!r}: an arc needs two path points or more")
    elif kind == "Wave":
        if not _count(stroke.samples) or stroke.samples < 1:
            raise DescriptionError(where, field + ".samples",
                                   f"{stroke.samples!r}: a wave needs one sample or more")
        lo, hi = stroke.domain
        if not hi > lo:
            raise DescriptionError(where, field + ".domain",
                                   f"{stroke.domain}: the domain must run from low to high")
        for name in ("amplitude", "frequency", "phase"):
            if not math.isfinite(getattr(stroke, name)):
                raise DescriptionError(where, field + "." + name, "not a finite number")
    else:
        raise DescriptionError(where, field, f"{stroke!r} is no Straight, Arc or Wave")


def check_on_screen(where, field, path, shape, camera_size):
    """Every path point within the view the shape keeps on screen, so the
    finger can reach every one."""
    half_w, half_h = shape.half_width - EDGE, camera_size - EDGE
    for x, y in path:
        if abs(x) > half_w or abs(y) > half_h:
            raise DescriptionError(
                where, field,
                f"the path point ({x:.2f}, {y:.2f}) is off the {shape.code} screen "
                f"(x within {half_w:.2f}, y within {half_h:.2f} of the middle): "
                "the stage could never be finished")


def check(categories, shapes, camera_size, squeezed, path_of, has_menu_button, taken_names):
    """Raises DescriptionError for the first mistake in `categories`.
    `taken_names` are the scene base names the tool writes besides the
    stages (the slide, the count and loading scenes)."""
    seen = {name: "another scene of the tool" for name in taken_names}
    for category in categories:
        where = f"category {category.name}"
        if not has_menu_button(category.name):
            raise DescriptionError(where, "name",
                                   "no menu button starts it (CATEGORY_GRID in make_screens.py)")
        if not category.stages:
            raise DescriptionError(where, "stages", "a category needs one stage or more")
        for name, strokes in category.stages:
            if not isinstance(name, str) or not NAME.fullmatch(name):
                raise DescriptionError(f"stage {name!r}", "name",
                                       "letters, digits, '_' and '-' only (the tool adds the "
                                       "shape code after a '.')")
            if name in seen:
                raise DescriptionError(f"stage {name}", "name",
                                       f"already used by {seen[name]}: one would overwrite the other")
            seen[name] = f"a stage of {category.name}"
            where = f"stage {name}"
            if not strokes:
                raise DescriptionError(where, "strokes", "a stage needs one stroke or more")
            for i, stroke in enumerate(strokes):
                check_stroke(where, f"strokes[{i}]", stroke)
            for shape in shapes:
                for i, stroke in enumerate(strokes):
                    field = f"strokes[{i}].{PLACED_BY[type(stroke).__name__]}"
                    laid = squeezed(stroke, shape.squeeze)
                    # A straight stroke's follower starts on its first waypoint.
                    path = list(getattr(laid, "waypoints", [])[:1]) + path_of(laid)
                    check_on_screen(where, field, path, shape, camera_size)
