#!/usr/bin/env python3
"""Writes the main menu and the screens that show and change what the game
keeps: the records board, the take-turn board, the settings screen and the
language screen (content/scenes/), their language tables (content/lang/)
and their pictures (content/art/ui/, content/art/menu/).

The screens are generated so their many rows stay consistent; edit this
file, not the JSON, and run it again:

    python3 content/tools/make_screens.py           # rewrites the files
    python3 content/tools/make_screens.py --check   # exits 1 if a file is out of date
"""

import filecmp
import json
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_drawing_art import UI_DETAIL, hex_colour, scaled, write_pictures  # noqa: E402
import make_menu_art  # noqa: E402
from make_stage_art import in_polygon, star_points  # noqa: E402
from make_menu_art import card as rounded  # noqa: E402

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
MENU = "Mainmenu"
STAGES = ["Straight", "Diagonals", "Curves", "AlarmClock", "Ball", "Fan", "Drawing", "Coloring"]
INK = "#3A3F6B"

# Every interface is laid out in units of a 1280 x 720 screen and scaled with
# the screen halfway (in log space) between following its width and its
# height, so its proportions hold on every size and shape. Whatever must stay
# on screen fits the smallest canvas that gives: 1108 x 831 units on a 4:3
# screen, 1431 x 644 on a 20:9 one.
REFERENCE = (1280, 720)
MATCH = 0.5
# Buttons a child presses are at least this many units on each side: a tenth
# of the shorter side is 83 units on a 4:3 screen (the most of any shape).
TOUCH = 96
GATE_ANSWER = (150, TOUCH + 10)  # a number button of the grown-ups' gate
# The way back is the same round arrow on every screen a child stays on (the
# menu excepted): BACK units square, BACK_MARGIN in from the top-left corner
# at every shape. The kiosk's hold-to-leave corner is the top-right one,
# where no screen puts a control.
BACK = TOUCH
BACK_MARGIN = 40  # inside the screens' panels, whose edge is 30 units in


def canvas(order=0):
    """The canvas component of an interface laid out for REFERENCE."""
    return {"kind": "Canvas", "fields": {"sortingOrder": order,
                                         "referenceResolution": list(REFERENCE),
                                         "matchWidthOrHeight": MATCH}}


def ui_scale(screen):
    """Screen pixels per interface unit on a screen of (width, height) pixels."""
    width, height = screen
    log_w = math.log2(width / REFERENCE[0])
    log_h = math.log2(height / REFERENCE[1])
    return 2 ** (log_w + (log_h - log_w) * MATCH)


def ui_point(screen, anchor, offset):
    """The screen pixel (origin bottom-left) `offset` units from `anchor`
    (0..1 of the screen) on a screen of (width, height) pixels."""
    s = ui_scale(screen)
    return (round(anchor[0] * screen[0] + offset[0] * s, 1),
            round(anchor[1] * screen[1] + offset[1] * s, 1))


# ---------------------------------------------------------------- pictures

def badge(width, height, colours):
    """A rounded badge striped in the given colours, top to bottom."""
    base = rounded(width, height, 18, "#ffffff", "#3a3f6b")

    def shade(x, y):
        c = base(x, y)
        if c is None or c[:3] == hex_colour("#3a3f6b")[:3]:
            return c
        stripe = int((height - y) / height * len(colours))
        return hex_colour(colours[min(stripe, len(colours) - 1)])

    return shade


def ring(width, height, radius, colour, thickness=8):
    """The outline of a rounded rectangle, clear inside: marks what is chosen."""

    def shade(x, y):
        band = make_menu_art.rounded_band(x, y, width, height, radius, thickness)
        return hex_colour(colour) if band else None

    return shade


def spot(shade_below, cx, cy, r, colour):
    """A round spot of colour over another picture."""

    def shade(x, y):
        c = shade_below(x, y)
        if c is not None and math.hypot(x - cx, y - cy) <= r:
            return hex_colour(colour)
        return c

    return shade


def segment_distance(x, y, a, b):
    """Distance from (x, y) to the segment from a to b."""
    (ax, ay), (bx, by) = a, b
    t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)
    t = max(0.0, min(1.0, t))
    return math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay)))


def switch_picture(width, height, on):
    """A switch that reads on or off at a glance, without words: on is green
    with the knob at the right and a tick, off is grey with the knob at the
    left and a cross."""
    r = height / 2
    track = rounded(width, height, r, "#5cbf71" if on else "#cfcac3", "#2f7d45" if on else "#8f8a83")
    knob_x = width - r if on else r
    mark_x = r + 4 if on else width - r - 4

    def shade(x, y):
        c = track(x, y)
        if c is None:
            return None
        d = math.hypot(x - knob_x, y - r)
        if d <= r - 7:
            return hex_colour("#ffffff")
        if d <= r - 4:
            return hex_colour("#2f7d45" if on else "#8f8a83")
        u, v = x - mark_x, y - r
        if on:
            # A tick: a short stroke down to the right, then a long one up.
            if segment_distance(u, v, (-12, 2), (-4, -7)) < 3.5 or \
                    segment_distance(u, v, (-4, -7), (12, 11)) < 3.5:
                return hex_colour("#ffffff")
        elif segment_distance(u, v, (-10, -10), (10, 10)) < 3.5 or \
                segment_distance(u, v, (-10, 10), (10, -10)) < 3.5:
            return hex_colour("#6f6a63")
        return c

    return shade


def tracing_help_picture(size, level):
    """A choice of the tracing help control without words: a card with a
    dashed line across it and a warm band round the line as wide as the
    finger may stray, from the whole card (free) to a thin band (on the
    line); the game's own choice shows three steps going up."""
    r = 20
    card_shade = rounded(size, size, r, "#fffdf7", "#9aa4d9")
    middle = size / 2
    band = {1: size, 2: 18, 3: 8}.get(level)

    def shade(x, y):
        c = card_shade(x, y)
        if c is None or c == hex_colour("#9aa4d9"):
            return c
        if level == 0:
            # Three steps, each higher, with a dashed line climbing them.
            for i, top in enumerate((34, 52, 70)):
                left = 18 + i * 22
                if left <= x < left + 18 and size - top <= y < size - 16:
                    return hex_colour(["#ffd7c2", "#ffb08a", "#ff7a45"][i])
            return c
        if abs(y - middle) <= band / 2 and 10 < x < size - 10:
            c = hex_colour("#ffd7c2")
        if abs(y - middle) <= 3.5 and 14 < x < size - 14 and int((x - 14) // 9) % 2 == 0:
            return hex_colour("#5b6fd6")
        return c

    return shade


def interface_pictures():
    """(name, width, height, shade) of art/ui/, sized in interface units."""
    return [
        # Language badges: three calm colour schemes, nothing more.
        ("badge-th", 160, 96, badge(160, 96, ["#e94b5f", "#ffffff", "#3a4fa8", "#ffffff", "#e94b5f"])),
        ("badge-en", 160, 96, badge(160, 96, ["#3a4fa8", "#ffffff", "#e94b5f"])),
        ("badge-ch", 160, 96, spot(badge(160, 96, ["#e94b5f"]), 42, 62, 16, "#ffd23c")),
        ("panel", 1220, 660, rounded(1220, 660, 40, "#fff6e0", "#d9c7a0")),
        ("ring", 160, 96, ring(160, 96, 18, "#f2a900")),
        ("clear", 4, 4, lambda x, y: None),
        ("button", 240, 96, rounded(240, 96, 26, "#8fd19e", "#3f8f55")),
        # A square one, for buttons as wide as tall: the wide one squeezed
        # thins its border.
        ("button-square", TOUCH, TOUCH, rounded(TOUCH, TOUCH, 26, "#8fd19e", "#3f8f55")),
        # The grown-ups' gate's answers, each of its own shape for the same
        # reason.
        ("button-answer", *GATE_ANSWER, rounded(*GATE_ANSWER, 26, "#8fd19e", "#3f8f55")),
        ("switch-on", 192, 96, switch_picture(192, 96, True)),
        ("switch-off", 192, 96, switch_picture(192, 96, False)),
        ("button-clear", 240, 96, rounded(240, 96, 26, "#f28b6b", "#b8482c")),
        ("question", 760, 320, rounded(760, 320, 32, "#fffdf7", "#d9c7a0")),
        *TRACING_HELP_PICTURES,
        *PROGRESS_PICTURES,
    ]


def progress_star(kind):
    """A small star of the stage progress row: "done" golden, "current"
    white with a golden rim, "todo" pale."""
    outer = star_points(20, 20, 19, 8)
    inner = star_points(20, 20, 14, 5.9)
    rim, fill = {"done": ("#e08e00", "#ffd23c"), "current": ("#e08e00", "#fffdf7"),
                 "todo": ("#d9cfbd", "#f4eee2")}[kind]

    def shade(x, y):
        if not in_polygon(x, y, outer):
            return None
        return hex_colour(fill if in_polygon(x, y, inner) else rim)

    return shade


PROGRESS_STAR = 40  # units on each side
PROGRESS_GAP = 8
PROGRESS_PICTURES = [("progress-" + kind, PROGRESS_STAR, PROGRESS_STAR, progress_star(kind))
                     for kind in ("done", "current", "todo")]


def stage_progress(count, stage, reward="Interface/Reward", flags=None, parent="Interface"):
    """Where the child is in the category (flow/stage_progress.h): one small
    star per stage in a row at the top middle of the screen, clear of the way
    back at the top left and the kiosk corner at the top right, and above
    every path, target and button of the stages."""
    group = parent + "/Progress"
    width = count * PROGRESS_STAR + (count - 1) * PROGRESS_GAP
    fields = {"stars": [f"{group}/Star{i + 1}" for i in range(count)], "stage": stage,
              "done": "art/ui/progress-done.png", "current": "art/ui/progress-current.png",
              "todo": "art/ui/progress-todo.png"}
    if reward:
        fields["reward"] = reward
    if flags:
        fields["doneFlags"] = list(flags)
    objects = [{"name": "Progress", "parent": parent,
                "components": [rect((0.5, 1), (0, -12), (width, PROGRESS_STAR), (0.5, 1)),
                               {"kind": "StageProgress", "fields": fields}]}]
    for i in range(count):
        kind = "done" if i < stage else "current" if i == stage else "todo"
        objects.append({"name": f"Star{i + 1}", "parent": group,
                        "components": [rect((0, 0.5), (i * (PROGRESS_STAR + PROGRESS_GAP), 0),
                                            (PROGRESS_STAR, PROGRESS_STAR), (0, 0.5)),
                                       image(f"art/ui/progress-{kind}.png", raycast=False)]})
    return objects


# The tracing help control's pictures: the game's own choice, then levels 1 to 3.
TRACING_HELP_SIZE = 88
TRACING_HELP_PICTURES = [
    ("tracing-help-" + name, TRACING_HELP_SIZE, TRACING_HELP_SIZE,
     tracing_help_picture(TRACING_HELP_SIZE, level))
    for level, name in enumerate(["auto", "1", "2", "3"])
] + [("tracing-help-ring", TOUCH + 12, TOUCH + 12, ring(TOUCH + 12, TOUCH + 12, 26, "#f2a900"))]


def picture_sets():
    """(folder under content/, pictures) for every picture this tool draws:
    the interface ones UI_DETAIL pixels per unit, the menu's background as
    big as the screen it covers."""
    return [
        ("art/ui", scaled(interface_pictures(), UI_DETAIL)),
        ("art/menu", scaled(make_menu_art.buttons(), UI_DETAIL)),
        ("art/menu", [("background", *make_menu_art.BACKGROUND_SIZE,
                       make_menu_art.background(*make_menu_art.BACKGROUND_SIZE))]),
    ]


def write_art(drawn_in=None):
    """Draws the pictures, or with `drawn_in` (a content folder) lists the
    ones missing there instead (drawing takes minutes), and writes the
    background's sprite file."""
    missing = []
    for folder, pictures in picture_sets():
        if drawn_in is None:
            write_pictures(os.path.join(CONTENT, folder), pictures)
        else:
            missing += [f"{folder}/{name}.png" for name, _, _, _ in pictures
                        if not os.path.exists(os.path.join(drawn_in, folder, name + ".png"))]
    # The background is one world unit wide at scale 1, so the menu's Scaler
    # stretches it to the width of the screen.
    menu = os.path.join(CONTENT, "art", "menu")
    os.makedirs(menu, exist_ok=True)
    with open(os.path.join(menu, "background.sprite.json"), "w", encoding="utf-8") as out_file:
        json.dump({"texture": "art/menu/background.png",
                   "pixelsPerUnit": make_menu_art.BACKGROUND_SIZE[0]}, out_file, indent=1)
        out_file.write("\n")
    return missing


# ---------------------------------------------------------------- scenes

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), pivot=(0.5, 0.5), anchor_max=None):
    return {"kind": "RectTransform", "fields": {
        "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
        "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def text(value, size=28, colour=INK, align=1):
    return {"kind": "Text", "fields": {"text": value, "fontSize": size, "color": colour,
                                       "alignment": align}}


def image(sprite=None, colour=(1, 1, 1, 1), raycast=True):
    fields = {"color": list(colour), "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
    return {"kind": "Image", "fields": fields}


def change_language(table, key=""):
    return {"kind": "ChangeLanguage", "fields": {"languageObject": table, "key": key}}


def back_arrow(target=MENU, parent="Interface", to_opener=False):
    """The way back: the round arrow in the top-left corner, which loads
    `target` at once, or with `to_opener` the screen this one was opened
    from (the menu or the grown-ups' area), `target` when it was reached
    another way. Every screen and stage a child can stay on places it
    with this one call, under its canvas (`parent`, a canvas laid out by
    canvas()), so it looks and sits the same everywhere."""
    path = parent + "/Back"
    method = "goBack" if to_opener else "changeScene"
    return {"name": "Back", "parent": parent,
            "components": [rect((0, 1), (BACK_MARGIN, -BACK_MARGIN), (BACK, BACK), (0, 1)),
                           image("art/menu/back.png"),
                           {"kind": "ChangeScene", "fields": {"nameGame": ""}},
                           {"kind": "Button", "fields": {"onClick": [
                               {"object": path, "method": method, "argument": target}]}}]}


TITLE_X = BACK_MARGIN + BACK + 24  # the screens' titles start right of the back button


def base_scene(title, table, width=600, background="#FDF3DC", to_opener=False):
    """A screen's camera, canvas, panel, title in the chosen language and the
    way back to the menu (with `to_opener`, to the screen that opened it)."""
    return [
        {"name": "Main Camera", "position": [0, 0, -10],
         "components": [{"kind": "Camera", "fields": {"orthographicSize": 5,
                                                      "background": background}}]},
        {"name": "Interface", "components": [canvas()]},
        {"name": "Panel", "parent": "Interface",
         "components": [rect((0, 0), (0, 0), (-60, -60), anchor_max=(1, 1)),
                        image("art/ui/panel.png", raycast=False)]},
        label("Title", "Interface", title, (TITLE_X, -70), (width, 60), 40,
              [change_language("lang/" + table + ".language.json")]),
        back_arrow(to_opener=to_opener),
    ]


def label(name, parent, value, pos, size=(200, 44), font=26, extra=(), colour=INK, anchor=(0, 1),
          pivot=(0, 0.5)):
    return {"name": name, "parent": parent,
            "components": [rect(anchor, pos, size, pivot), text(value, font, colour, 0)] + list(extra)}


def press_sound(music="Tap"):
    """The soft "bling" of a press and the switches' SoundSetting, which mutes
    it and the object named `music` (the press itself where a screen has no
    music of its own)."""
    return [
        {"name": "Tap", "components": [
            {"kind": "AudioSource", "fields": {"clip": "sound/wink.ogg"}}]},
        {"name": "Sound", "components": [
            {"kind": "SoundSetting", "fields": {"SFXkey": "SFX", "MusicKey": "Music",
                                                "SFX": "Tap", "Music": music}}]},
    ]


def centred_title(value, table, y, size, font):
    """A title centred at the top of the screen, in the chosen language."""
    title = label("Title", "Interface", value, (0, y), size, font,
                  [change_language("lang/" + table + ".language.json")], anchor=(0.5, 1),
                  pivot=(0.5, 0.5))
    title["components"][1]["fields"]["alignment"] = 1
    return title


def write_screen(name, objects):
    """Writes a screen whose labels follow the stored language number."""
    write_scene(name, objects + [{"name": "Languages", "components": [language_manager()]}])


def write_scene(name, objects):
    os.makedirs(os.path.join(CONTENT, "scenes"), exist_ok=True)
    path = os.path.join(CONTENT, "scenes", name + ".json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump({"version": 1, "objects": objects}, out, ensure_ascii=False, indent=1)
        out.write("\n")


def write_table(name, texts, images=None, pressed=None):
    table = {"Text": texts}
    if images:
        table["ImageLanguage"] = images
    if pressed:
        table["PressImage"] = pressed
    os.makedirs(os.path.join(CONTENT, "lang"), exist_ok=True)
    with open(os.path.join(CONTENT, "lang", name + ".language.json"), "w", encoding="utf-8") as out:
        json.dump(table, out, ensure_ascii=False, indent=1)
        out.write("\n")


def language_manager(number=0):
    return {"kind": "Langugemanager", "fields": {"LanguageNumber": number}}


# Each board row's stage in the three languages; the stored keys keep the
# stage names of STAGES.
STAGE_TITLES = {
    "Straight": ["เส้นตรง", "Straight lines", "直线"],
    "Diagonals": ["เส้นเฉียง", "Diagonal lines", "斜线"],
    "Curves": ["เส้นโค้ง", "Curves", "曲线"],
    "AlarmClock": ["นาฬิกาปลุก", "Alarm clock", "闹钟"],
    "Ball": ["ลูกบอล", "Ball", "球"],
    "Fan": ["พัดลม", "Fan", "风扇"],
    "Drawing": ["วาดภาพ", "Drawing", "画画"],
    # Matching stages record here too: the board has no row of their own.
    "Coloring": ["ระบายสีและจับคู่", "Colouring and matching", "涂色和配对"],
}


NAME_X = -500  # the records board's stage names, from the middle of the screen
COLUMN = 160  # the width of each of its time and date columns


def records_board():
    objects = base_scene("Records", "records-title", to_opener=True)
    # When a time starts, said under the title: a tracing game is timed as a
    # whole, from the start of its first stage to the end of its last.
    write_table("records-timer", ["เวลานับตั้งแต่เริ่มด่านแรกของเกมจนจบด่านสุดท้าย",
                                  "Each time runs from the start of a game's first stage to the end of its last",
                                  "每个用时从游戏第一关开始计到最后一关结束"])
    objects.append(label("TimerNote", "Interface", "", (TITLE_X, -114), (800, 34), 22,
                         [change_language("lang/records-timer.language.json")], colour="#7a6f5a"))
    # Columns from the middle of the screen, so the board fits a 4:3 screen
    # (1108 units wide, the panel 1048 of them) and stays centred on a wider
    # one: the stage names from NAME_X, the longest ("Colouring and matching")
    # about 270 units, then four columns COLUMN wide, the last ending well
    # inside the panel.
    columns = [("LastTime", -180), ("LastDate", -10), ("BestTime", 170), ("BestDate", 340)]
    headers = {"LastTime": ("Last time", "last-time"), "LastDate": ("Date", "date"),
               "BestTime": ("Best time", "best-time"), "BestDate": ("Date", "date")}
    for key, x in columns:
        value, table = headers[key]
        objects.append(label("Header" + key, "Interface", value, (x, -160), (COLUMN, 40), 24,
                             [change_language("lang/" + table + ".language.json")],
                             colour="#7a6f5a", anchor=(0.5, 1)))
    board = {key: [] for key, _ in columns}
    for row, stage in enumerate(STAGES):
        # Eight rows above the Clear button even on a 20:9 screen (644 units tall).
        y = -200 - row * 40
        table = "stage-" + stage.lower()
        write_table(table, STAGE_TITLES[stage])
        objects.append(label("Stage" + str(row), "Interface", STAGE_TITLES[stage][0],
                             (NAME_X, y), (columns[0][1] - NAME_X, 42), 24,
                             [change_language("lang/" + table + ".language.json")],
                             anchor=(0.5, 1)))
        for key, x in columns:
            objects.append(label(key + str(row), "Interface", "", (x, y), (COLUMN, 42), 24,
                                 anchor=(0.5, 1)))
            board[key].append("Interface/" + key + str(row))
    objects.append({"name": "Board", "components": [{"kind": "LoadData", "fields": board}]})
    # Clear only asks. The question's Keep button lies where Clear was, so a
    # second tap there keeps everything; clearing is the other button, in the
    # middle of the question; an unanswered question closes after 8 seconds.
    # Inside the panel (whose edge is 30 units in from the screen's), clear of
    # its rim.
    clear_rect = rect((1, 0), (-70, 40), (240, TOUCH), (1, 0))
    objects.append({"name": "Clear", "parent": "Interface",
                    "components": [clear_rect, image("art/ui/button-clear.png"),
                                   {"kind": "Button", "fields": {"onClick": [
                                       {"object": "Confirmation", "method": "Ask"}]}}]})
    objects.append(button_label("Interface/Clear", "Clear", "clear"))
    write_table("clear-question", ["ล้างข้อมูลทั้งหมดหรือไม่", "Clear everything?", "全部清除吗?"])
    write_table("clear-what", ["เวลาทุกด่าน การผลัดกันเล่น ภาษา และสวิตช์ทั้งหมด",
                               "Every time, the take-turn log, the language and the switches",
                               "所有用时、轮流记录、语言和所有开关"])
    write_table("clear-confirm", ["ล้างทั้งหมด", "Clear all", "全部清除"])
    write_table("clear-keep", ["เก็บไว้", "Keep", "保留"])
    objects.append({"name": "Question", "parent": "Interface",
                    "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                                   image(colour=(0.16, 0.14, 0.2, 0.45), raycast=False)]})
    objects.append({"name": "Box", "parent": "Interface/Question",
                    "components": [rect((0.5, 0.5), (0, 20), (760, 320)),
                                   image("art/ui/question.png", raycast=False)]})
    for name, y, size, table in [("Text", -70, 34, "clear-question"), ("What", -130, 24, "clear-what")]:
        objects.append({"name": name, "parent": "Interface/Question/Box",
                        "components": [rect((0.5, 1), (0, y), (700, 50)), text("", size, INK, 1),
                                       change_language("lang/" + table + ".language.json")]})
    objects.append({"name": "Confirm", "parent": "Interface/Question/Box",
                    "components": [rect((0.5, 0), (0, 40), (240, TOUCH), (0.5, 0)),
                                   image("art/ui/button-clear.png"),
                                   {"kind": "Button", "fields": {"onClick": [
                                       {"object": "Confirmation", "method": "Confirm"}]}}]})
    objects.append(button_label("Interface/Question/Box/Confirm", "Clear all", "clear-confirm"))
    objects.append({"name": "Keep", "parent": "Interface/Question",
                    "components": [clear_rect, image("art/ui/button.png"),
                                   {"kind": "Button", "fields": {"onClick": [
                                       {"object": "Confirmation", "method": "Cancel"}]}}]})
    objects.append(button_label("Interface/Question/Keep", "Keep", "clear-keep"))
    objects.append({"name": "Confirmation", "components": [
        {"kind": "ConfirmClear", "fields": {"board": "Board", "question": "Interface/Question",
                                            "timeout": 8}}]})
    write_screen("Records", objects)


def button_label(parent, value, table):
    """The label of a button, filling it, in the chosen language."""
    return {"name": "Label", "parent": parent,
            "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                           text(value, 28, INK),
                           change_language("lang/" + table + ".language.json")]}


def taketurn_board():
    objects = base_scene("Take turns", "taketurn-title", to_opener=True)
    for name, x, value, table in [("HeaderDate", 160, "Date", "date"),
                                  ("HeaderGames", 460, "Games", "games-header"),
                                  ("HeaderWaiting", 760, "Waiting time", "waiting-time")]:
        objects.append(label(name, "Interface", value, (x, -130), (260, 40), 24,
                             [change_language("lang/" + table + ".language.json")],
                             colour="#7a6f5a"))
    board = {"PlayDate": [], "IntervalAfter": [], "WaitingTime": []}
    for slot in range(1, 4):
        y = -200 - (slot - 1) * 80
        objects.append(label("PlayDate" + str(slot), "Interface", "", (160, y), (260, 50), 30))
        # The stored games text feeds the board; the label beside it shows it
        # in the chosen language, or blank while the row is empty.
        objects.append(label("IntervalAfter" + str(slot), "Interface", "", (460, y), (220, 50), 30,
                             colour="#00000000"))
        objects.append(label("Games" + str(slot), "Interface", "", (460, y), (220, 50), 30,
                             [change_language("lang/games.language.json", "Taketurngames" + str(slot))]))
        objects.append(label("WaitingTime" + str(slot), "Interface", "", (760, y), (260, 50), 30))
        for key in board:
            board[key].append("Interface/" + key + str(slot))
    objects.append({"name": "Board", "components": [{"kind": "LoadTaketurn", "fields": board}]})
    write_screen("TaketurnBoard", objects)


def settings_screen():
    objects = base_scene("Settings", "settings-title", to_opener=True)
    objects.append({"name": "Music", "components": [
        {"kind": "AudioSource", "fields": {"clip": MUSIC, "loop": True}}]})
    objects.append({"name": "Effects", "components": [
        {"kind": "AudioSource", "fields": {"clip": "sound/wink.ogg"}}]})
    objects.append({"name": "Sound", "components": [
        {"kind": "SoundSetting", "fields": {"SFXkey": "SFX", "MusicKey": "Music",
                                            "SFX": "Effects", "Music": "Music"}}]})
    switches = [("MusicSwitch", "Music", "lang/music.language.json", {"Music": "Music"}),
                ("EffectsSwitch", "SFX", "lang/effects.language.json", {"SFX": "Effects"}),
                ("TaketurnSwitch", "Sharing", "lang/taketurn-mode.language.json", {})]
    for row, (name, key, table, sources) in enumerate(switches):
        y = -220 - row * 110
        objects.append(label(name + "Label", "Interface", key, (200, y), (420, 60), 32,
                             [change_language(table)]))
        # The off picture stays; the on picture over it is the switch's own
        # image, shown while the switch is on. The press lands on the frame.
        objects.append({"name": name + "Frame", "parent": "Interface",
                        "components": [rect((0, 1), (700, y), (2 * TOUCH, TOUCH), (0, 0.5)),
                                       image("art/ui/switch-off.png")]})
        objects.append({"name": name, "parent": "Interface/" + name + "Frame",
                        "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                                       image("art/ui/switch-on.png", raycast=False),
                                       {"kind": "SaveSetting", "fields": {"saveKey": key}},
                                       {"kind": "LoadSetting", "fields": sources},
                                       {"kind": "Button", "fields": {
                                           "targetGraphic": "Interface/" + name + "Frame",
                                           "onClick": [
                                               {"object": "Interface/" + name + "Frame/" + name,
                                                "method": "saveSetting"},
                                               {"object": "Interface/" + name + "Frame/" + name,
                                                "method": "loadSetting"}]}}]})
    objects += tracing_help_control(-220 - len(switches) * 110)
    write_screen("Settings", objects)


def tracing_help_control(y, parent="Interface"):
    """The tracing help row: its label, then one picture button per choice
    (tracing/tracing_help_choice.h), a ring round the stored one. Everything
    hangs from one group object, so the row can stand on another screen."""
    group = parent + "/TracingHelp"
    objects = [{"name": "TracingHelp", "parent": parent,
                "components": [rect((0, 1), (200, y), (900, TOUCH + 12), (0, 0.5))]},
               label("Label", group, "Tracing help", (0, 0), (340, 60), 32,
                     [change_language("lang/tracing-help.language.json")], anchor=(0, 0.5))]
    for value, name in enumerate(["Auto", "Level1", "Level2", "Level3"]):
        button = group + "/" + name
        picture = "art/ui/tracing-help-" + ("auto" if value == 0 else str(value)) + ".png"
        objects.append({"name": name, "parent": group,
                        "components": [rect((0, 0.5), (360 + value * 120, 0), (TOUCH, TOUCH),
                                            (0, 0.5)),
                                       image(picture),
                                       {"kind": "TracingHelpChoice",
                                        "fields": {"value": value, "mark": button + "/Ring"}},
                                       {"kind": "Button", "fields": {"onClick": [
                                           {"object": button, "method": "Choose"}]}}]})
        objects.append({"name": "Ring", "parent": button,
                        "components": [rect((0.5, 0.5), (0, 0), (TOUCH + 12, TOUCH + 12)),
                                       image("art/ui/tracing-help-ring.png", raycast=False)]})
    return objects


def language_screen():
    """Three language badges, one choice: a press stores the language number
    and selects it in the running game, so the labels (which follow the
    stored number) and the rings (which follow the game's selection) always
    agree."""
    objects = base_scene("", "language-title", width=700, to_opener=True)
    badges = ["art/ui/badge-th.png", "art/ui/badge-en.png", "art/ui/badge-ch.png"]
    names = ["ภาษาไทย", "English", "中文"]
    for number, (name, picture) in enumerate(zip(["Thai", "English", "Chinese"], badges)):
        x = -300 + number * 300
        path = "Interface/" + name
        objects.append({"name": name, "parent": "Interface",
                        "components": [rect((0.5, 0.5), (x, 60), (200, 120)),
                                       image(picture),
                                       {"kind": "Button", "fields": {"onClick": [
                                           {"object": path, "method": "SelectLanguageNumber"}]}},
                                       language_manager(number)]})
        # The ring round the chosen badge; the other badges show a clear picture.
        objects.append({"name": "Ring", "parent": path,
                        "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                                       {"kind": "LocalizableImage", "fields": {
                                           "sprite": "art/ui/clear.png", "raycastTarget": False,
                                           "languageToSpriteTupleArray": [
                                               {"language": n, "sprite": "art/ui/ring.png"
                                                if n == number else "art/ui/clear.png"}
                                               for n in range(3)]}}]})
        objects.append({"name": "Name", "parent": path,
                        "components": [rect((0.5, 0), (0, -30), (240, 44)), text(names[number], 30)]})
    objects.append(label("LastGames", "Interface", "", (80, 120), (500, 44), 28,
                         [change_language("lang/games.language.json", "Taketurngames1")],
                         anchor=(0, 0)))
    write_scene("Language", objects)


def write_tables():
    write_table("records-title", ["บันทึกเวลา", "Records", "记录"])
    write_table("taketurn-title", ["ผลัดกันเล่น", "Take turns", "轮流玩"])
    write_table("settings-title", ["ตั้งค่า", "Settings", "设置"])
    write_table("language-title", ["เลือกภาษา", "Choose a language", "选择语言"])
    write_table("clear", ["ล้าง", "Clear", "清除"])
    write_table("last-time", ["เวลาล่าสุด", "Last time", "上次用时"])
    write_table("best-time", ["เวลาดีที่สุด", "Best time", "最佳用时"])
    write_table("date", ["วันที่", "Date", "日期"])
    write_table("games-header", ["จำนวนเกม", "Games", "游戏"])
    write_table("waiting-time", ["เวลารอ", "Waiting time", "等待时间"])
    write_table("music", ["เพลง", "Music", "音乐"])
    write_table("effects", ["เสียงประกอบ", "Sound effects", "音效"])
    write_table("taketurn-mode", ["ผลัดกันเล่น", "Take turns", "轮流玩"])
    write_table("tracing-help", ["ช่วยลากเส้น", "Tracing help", "描线帮助"])
    write_table("games", ["3 เกม", "3 games", "3 游戏"])
    write_table("menu-title", ["เลือกเกม", "Choose a game", "选择游戏"])
    taketurn = ["art/menu/taketurn-th.png", "art/menu/taketurn-en.png", "art/menu/taketurn-ch.png"]
    write_table("taketurn-picture", ["", "", ""], taketurn, taketurn)


# ---------------------------------------------------------------- the main menu

# The category buttons: 200 x 160 pixels, placed from the middle of the
# screen, so the grid fits every landscape shape and a portrait screen too.
# The tracing categories' input scripts press them here (make_stages.py).
CATEGORY_SIZE = (200, 160)
CATEGORY_GRID = [("Straight", -220, 95), ("Diagonals", 0, 95), ("Curves", 220, 95),
                 ("Drawing", -220, -85), ("Matching", 0, -85), ("Colouring", 220, -85)]
# The round buttons along the bottom: 96 x 96, 70 pixels above the bottom edge.
BAR = [("Records", "records"), ("TaketurnBoard", "taketurn"), ("Settings", "settings"),
       ("Language", "language"), ("Tutorial", "tutorial")]
BAR_Y, BAR_STEP = 70, 120
# The music of the menu and the settings screen (the stages have the same).
MUSIC = "sound/music.ogg"
# What every menu button's press plays first.
TAP = {"object": "Tap", "method": "Play"}


def menu_button_centre(name, screen):
    """The screen pixel (origin bottom-left) at the centre of a menu button
    on a screen of `screen` (width, height) pixels."""
    for category, x, y in CATEGORY_GRID:
        if category == name:
            return ui_point(screen, (0.5, 0.5), (x, y))
    for i, (target, _) in enumerate(BAR):
        if target == name:
            return ui_point(screen, (0.5, 0), ((i - 2) * BAR_STEP, BAR_Y))
    raise KeyError(name)


def main_menu():
    objects = [
        {"name": "Main Camera", "position": [0, 0, -10],
         "components": [{"kind": "Camera", "fields": {"orthographicSize": 5,
                                                      "background": "#F9F1DC"}}]},
        # The background picture, stretched to the screen's width, fades in.
        {"name": "Background", "components": [
            {"kind": "SpriteRenderer", "fields": {"sprite": "art/menu/background.sprite.json",
                                                  "color": [1, 1, 1, 0], "sortingOrder": 0}},
            {"kind": "Scaler"}, {"kind": "FadeBG"}]},
        {"name": "Menu", "components": [{"kind": "ResetGame"}]},
        # The music, and the soft "bling" of a press, both following the
        # switches of the settings screen.
        {"name": "Music", "components": [
            {"kind": "AudioSource", "fields": {"clip": MUSIC, "loop": True}}]},
        *press_sound(music="Music"),
        {"name": "Interface", "components": [canvas()]},
        centred_title("Choose a game", "menu-title", -60, (700, 64), 44),
    ]
    for name, x, y in CATEGORY_GRID:
        path = "Interface/" + name
        # Colouring opens its picture screen; the others start their category.
        if name == "Colouring":
            launcher = {"kind": "ChangeScene", "fields": {"nameGame": ""}}
            click = {"object": path, "method": "changeScene", "argument": "Pictures"}
        else:
            launcher = {"kind": "ChangeScene", "fields": {"nameGame": name}}
            click = {"object": path, "method": "ChangeFirstScene"}
        objects.append({"name": name, "parent": "Interface", "components": [
            rect((0.5, 0.5), (x, y), CATEGORY_SIZE),
            image("art/menu/" + name.lower() + ".png"),
            launcher,
            {"kind": "Button", "fields": {"onClick": [TAP, click]}}]})
    for i, (target, picture) in enumerate(BAR):
        path = "Interface/" + target + "Button"
        if target == "Tutorial":
            extra = [{"kind": "TutorialMenu", "fields": {"TutorialVideo": "TutorialVideo"}}]
            clicks = [{"object": path, "method": "PlayTutorialVideo"},
                      {"object": "Interface/TutorialScreen", "method": "SetEnabled",
                       "argument": True}]
        else:
            extra = [{"kind": "ChangeScene", "fields": {"nameGame": ""}}]
            clicks = [{"object": path, "method": "changeScene", "argument": target}]
        objects.append({"name": target + "Button", "parent": "Interface", "components": [
            rect((0.5, 0), ((i - 2) * BAR_STEP, BAR_Y), (96, 96)),
            image("art/menu/" + picture + ".png"), *extra,
            {"kind": "Button", "fields": {"onClick": [TAP, *clicks]}}]})
    # The take-turn picture, in the top-right corner while take-turn mode is on.
    objects.append({"name": "TaketurnPicture", "parent": "Interface", "components": [
        rect((1, 1), (-30, -30), (120, 72), (1, 1)),
        {"kind": "LocalizableImage", "fields": {
            "sprite": "art/menu/taketurn-th.png", "raycastTarget": False,
            "languageToSpriteTupleArray": [
                {"language": n, "sprite": "art/menu/taketurn-" + code + ".png"}
                for n, code in enumerate(["th", "en", "ch"])]}},
        change_language("lang/taketurn-picture.language.json"),
        {"kind": "SwitchShere"}]})
    # The current child's picture, top left where screens have their way
    # back, leads back to the "Who is playing?" screen; only shown while
    # there are two children or more (children/child_badge.h).
    objects.append({"name": "ChildBadge", "parent": "Interface", "components": [
        rect((0, 1), (BACK_MARGIN, -BACK_MARGIN), (TOUCH, TOUCH), (0, 1)),
        image("art/children/cat.png"),
        {"kind": "ChildBadge", "fields": {"pickerScene": "WhoIsPlaying"}},
        {"kind": "Button", "fields": {"onClick": [
            TAP, {"object": "Interface/ChildBadge", "method": "ShowPicker"}]}}]})
    # The way into the grown-ups' area: the padlock, bottom right.
    from make_children_screens import gate_objects
    objects += gate_objects()
    # The tutorial plays over the middle of the menu and hides when it ends;
    # presses go through it to the buttons.
    objects.append({"name": "TutorialScreen", "parent": "Interface", "components": [
        rect((0.5, 0.5), (0, 5), (640, 360)),
        {"kind": "Image", "enabled": False, "fields": {"raycastTarget": False}}]})
    objects.append({"name": "TutorialVideo", "components": [
        {"kind": "VideoPlayer", "fields": {
            "clip": "video/tutorial.webm", "targetImage": "Interface/TutorialScreen",
            "loopPointReached": [{"object": "Interface/TutorialScreen", "method": "SetEnabled",
                                  "argument": False}]}}]})
    write_screen(MENU, objects)


def write_everything(drawn_in=None):
    missing = write_art(drawn_in)
    write_tables()
    records_board()
    taketurn_board()
    settings_screen()
    language_screen()
    main_menu()
    return missing


def check_written(write):
    """Runs write(real content folder) with CONTENT a scratch folder and its
    output silenced, then exits 1 naming every file it wrote that content/
    lacks or holds otherwise, and the names write() gave back itself."""
    global CONTENT
    real = CONTENT
    with tempfile.TemporaryDirectory() as scratch:
        saved = sys.stdout
        sys.stdout = open(os.devnull, "w")
        try:
            CONTENT = scratch
            stale = list(write(real) or [])
        finally:
            sys.stdout.close()
            sys.stdout = saved
            CONTENT = real
        for folder, _, names in os.walk(scratch):
            for name in names:
                made = os.path.join(folder, name)
                relative = os.path.relpath(made, scratch)
                target = os.path.join(real, relative)
                if not os.path.exists(target) or not filecmp.cmp(made, target, shallow=False):
                    stale.append(relative)
    if stale:
        print("out of date:", ", ".join(sorted(stale)))
        sys.exit(1)


def check():
    """Writes the text files into a scratch folder and compares them with
    content/; of the pictures, only says which are missing."""
    check_written(lambda real: write_everything(drawn_in=real))


if __name__ == "__main__":
    if "--check" in sys.argv[1:]:
        check()
    else:
        write_everything()
