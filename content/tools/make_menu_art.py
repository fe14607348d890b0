"""Pictures of the main menu and the screens' back button, drawn from simple
shapes: the category buttons (pictures, no words), the round buttons of the
bottom bar, the take-turn picture in the three language colour schemes, and
the background that fades in. make_screens.py writes them."""

import math

from make_drawing_art import hex_colour, in_circle, in_triangle

INK = "#3A3F6B"
LINE = "#5B6FD6"
FOLLOWER = "#E94B5F"


def over(*layers):
    """The first layer (top first) that has something at a point."""

    def shade(x, y):
        for layer in layers:
            c = layer(x, y)
            if c is not None:
                return c
        return None

    return shade


def rounded_band(x, y, width, height, radius, edge):
    """None outside a rounded rectangle; inside it, whether (x, y) lies within
    `edge` of its outline."""
    dx = max(radius - x, 0, x - (width - radius))
    dy = max(radius - y, 0, y - (height - radius))
    d = math.hypot(dx, dy)
    if d > radius:
        return None
    return d > radius - edge or min(x, y, width - x, height - y) < edge


def card(width, height, radius, colour, border=None, edge=5):
    """A rounded rectangle, optionally with a darker border."""

    def shade(x, y):
        band = rounded_band(x, y, width, height, radius, edge)
        if band is None:
            return None
        return hex_colour(border if border and band else colour)

    return shade


def disc(cx, cy, r, colour, border=None, edge=5):
    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        return hex_colour(border if border and d > r - edge else colour)

    return shade


def dots(points, r, colour):
    """Round dots at the points: a dotted line."""

    def shade(x, y):
        return hex_colour(colour) if any(in_circle(x, y, px, py, r) for px, py in points) else None

    return shade


def along(x0, y0, x1, y1, n):
    return [(x0 + (x1 - x0) * i / (n - 1), y0 + (y1 - y0) * i / (n - 1)) for i in range(n)]


def shape_of(test, colour):
    def shade(x, y):
        return hex_colour(colour) if test(x, y) else None

    return shade


def star(cx, cy, outer, inner, colour):
    def test(x, y):
        a = math.atan2(y - cy, x - cx) - math.pi / 2
        k = (a / (2 * math.pi / 5)) % 1.0
        # Radius of the star's edge at this angle: a straight line between tips.
        t = abs(k - 0.5) * 2
        edge = inner + (outer - inner) * t ** 1.6
        return math.hypot(x - cx, y - cy) <= edge

    return shape_of(test, colour)


# --- Category buttons, 200 x 160 --------------------------------------------------

W, H = 200, 160


def category(colour, border, *marks):
    return over(*marks, card(W, H, 28, colour, border))


def straight():
    return category("#DDF1FF", "#5B8CC2", disc(46, 108, 12, FOLLOWER),
                    dots(along(46, 108, 160, 108, 8), 6, LINE),
                    dots(along(40, 56, 160, 56, 8), 6, LINE))


def diagonals():
    return category("#E4F7E0", "#4F9A55", disc(44, 120, 12, FOLLOWER),
                    dots(along(44, 120, 156, 40, 9), 6, LINE),
                    dots(along(100, 130, 160, 76, 5), 6, LINE))


def curves():
    wave = [(36 + i * 8, 80 + 36 * math.sin(i * 8 / 128 * 2 * math.pi)) for i in range(17)]
    return category("#FFF0D9", "#D08A2E", disc(wave[0][0], wave[0][1], 12, FOLLOWER),
                    dots(wave, 6, LINE))


def drawing():
    ring = [(100 + 44 * math.cos(a * math.pi / 8), 80 + 44 * math.sin(a * math.pi / 8))
            for a in range(16)]
    def pencil(x, y):
        # Along the pencil (u, from its tip at (118, 34) up and to the right)
        # and across it (v).
        u = ((x - 118) + (y - 34)) / math.sqrt(2)
        v = ((y - 34) - (x - 118)) / math.sqrt(2)
        if 0 <= u <= 20 and abs(v) <= u * 9 / 20:
            return hex_colour(INK if u <= 8 else "#F8D9A8")
        if 20 < u <= 84 and abs(v) <= 9:
            return hex_colour("#FFC64A" if u < 76 else "#E94B5F")
        return None

    return category("#F4E6FF", "#8B5CC2", pencil, dots(ring, 6, LINE))


def matching():
    hole = lambda x, y: 26 <= math.hypot(x - 140, y - 80) <= 32  # noqa: E731
    return category("#FFE3E6", "#C2505F", shape_of(hole, INK), disc(60, 80, 30, "#FFB020"),
                    shape_of(lambda x, y: in_triangle(x, y, (96, 92), (96, 68), (112, 80)),
                             INK))


def colouring():
    spots = [(70, 100, "#E94B5F"), (100, 112, "#FFC64A"), (130, 100, "#4F9A55"),
             (90, 66, "#5B6FD6")]
    blob = lambda x, y: ((x - 100) / 62) ** 2 + ((y - 84) / 48) ** 2 <= 1  # noqa: E731
    thumb = lambda x, y: in_circle(x, y, 128, 64, 11)  # noqa: E731
    return category("#E9FFF7", "#2E9A86",
                    *[disc(px, py, 11, c) for px, py, c in spots],
                    shape_of(lambda x, y: blob(x, y) and not thumb(x, y), "#F8E1B8"))


# --- Round buttons, 96 x 96 -----------------------------------------------------

R = 96


def round_button(*marks):
    return over(*marks, disc(48, 48, 47, "#FFFFFF", "#3A3F6B", edge=4))


def records_icon():
    return round_button(star(48, 46, 32, 14, "#FFB020"))


def taketurn_icon():
    person = lambda cx, colour: over(disc(cx, 62, 10, colour),  # noqa: E731
                                     shape_of(lambda x, y: ((x - cx) / 15) ** 2 +
                                              ((y - 28) / 20) ** 2 <= 1 and y <= 44, colour))
    return round_button(person(34, "#5B6FD6"), person(62, "#E94B5F"))


def settings_icon():
    def gear(x, y):
        d = math.hypot(x - 48, y - 48)
        a = math.atan2(y - 48, x - 48)
        edge = 28 + 5 * (1 if math.cos(8 * a) > 0 else -1)
        return 10 <= d <= edge

    return round_button(shape_of(gear, "#6F7A8F"))


def language_icon():
    bubble = lambda x, y: (((x - 48) / 30) ** 2 + ((y - 54) / 22) ** 2 <= 1  # noqa: E731
                           or in_triangle(x, y, (30, 42), (40, 36), (24, 20)))
    return round_button(dots([(36, 54), (48, 54), (60, 54)], 4.5, "#FFFFFF"),
                        shape_of(bubble, "#2E9A86"))


def tutorial_icon():
    return round_button(shape_of(lambda x, y: in_triangle(x, y, (38, 28), (38, 68), (72, 48)),
                                 "#E94B5F"))


def back_icon():
    arrow = lambda x, y: (in_triangle(x, y, (22, 48), (46, 72), (46, 24))  # noqa: E731
                          or (44 <= x <= 74 and 40 <= y <= 56))
    return round_button(shape_of(arrow, INK))


# --- The take-turn picture and the background -------------------------------------

def taketurn_picture(colours):
    """Two children side by side on a badge striped in a language's colours."""
    base = card(120, 72, 16, "#FFFFFF", INK, edge=4)

    def stripes(x, y):
        if base(x, y) is None or min(x, y, 120 - x, 72 - y) < 4:
            return None
        return hex_colour(colours[min(int((72 - y) / 72 * len(colours)), len(colours) - 1)],
                          0.55)

    child = lambda cx, colour: over(disc(cx, 50, 9, colour),  # noqa: E731
                                    shape_of(lambda x, y: ((x - cx) / 13) ** 2 +
                                             ((y - 18) / 18) ** 2 <= 1 and y <= 34, colour))
    return over(child(44, "#3A4FA8"), child(76, "#E94B5F"), stripes, base)


def background(width, height):
    """Sky, two rows of hills and a few clouds: the middle of a 320 x 320
    scene, as tall as its width allows. At 4:3 or wider it covers the screen
    once scaled to its width, on every landscape shape we ship."""
    s = width / 320
    below = (320 - height / s) / 2  # the scene's rows left out at the bottom

    def shade(x, y):
        x, y = x / s, y / s + below
        if y <= 70 + 14 * math.sin(x / 40):
            return hex_colour("#8ED17A")
        if y <= 100 + 20 * math.sin(x / 55 + 1.5):
            return hex_colour("#B5E3A0")
        for cx, cy, r in [(60, 250, 16), (78, 256, 20), (96, 250, 14), (230, 280, 14),
                          (246, 286, 18), (262, 280, 12)]:
            if in_circle(x, y, cx, cy, r):
                return hex_colour("#FFFFFF")
        t = y / 320
        return (1.0 - 0.25 * t, 0.96 - 0.1 * t, 0.86 + 0.12 * t, 1.0)

    return shade


# The background is drawn as wide as the widest screen we make the art for,
# and 4:3, the narrowest shape.
BACKGROUND_SIZE = (2560, 1920)


def buttons():
    """(name, width, height, shade) for the interface pictures under art/menu/,
    sized in interface units."""
    out = [(name, W, H, make()) for name, make in
           [("straight", straight), ("diagonals", diagonals), ("curves", curves),
            ("drawing", drawing), ("matching", matching), ("colouring", colouring)]]
    out += [(name, R, R, make()) for name, make in
            [("records", records_icon), ("taketurn", taketurn_icon),
             ("settings", settings_icon), ("language", language_icon),
             ("tutorial", tutorial_icon), ("back", back_icon)]]
    schemes = {"th": ["#e94b5f", "#ffffff", "#3a4fa8", "#ffffff", "#e94b5f"],
               "en": ["#3a4fa8", "#ffffff", "#e94b5f"], "ch": ["#e94b5f", "#ffd23c", "#e94b5f"]}
    out += [(f"taketurn-{code}", 120, 72, taketurn_picture(c)) for code, c in schemes.items()]
    return out
