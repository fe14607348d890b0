#!/usr/bin/env python3
"""Writes the children's screens (content/scenes/): the "Who is playing?"
screen of big animal pictures, and its language table. The pictures are
drawn by make_children_art.py; the menu's picture of the current child is
written with the menu by make_screens.py.

    python3 content/tools/make_children_screens.py           # rewrites the files
    python3 content/tools/make_children_screens.py --check   # exits 1 if a file is out of date
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_screens  # noqa: E402
from make_screens import (TAP, TOUCH, base_scene, canvas, change_language, image,  # noqa: E402
                          label, rect, text)

PICKER = "WhoIsPlaying"
# As many slots as children may be (platform/children.h).
MAX_CHILDREN = 12
# Each picture is a button this many units on a side; the component lays
# them out in rows SPACING apart round ROWS_MIDDLE, and three rows (nine
# children or more) smaller and closer, so that from the top of the first to
# the bottom of the last they take ROWS_HEIGHT: below the title and above the
# bottom margin on the shortest canvas (644 units tall), four a row inside the
# narrowest (1094 wide).
PICTURE = 190
SPACING = 205
ROWS_HEIGHT = 526
ROWS_MIDDLE = -32


def picker():
    objects = [
        {"name": "Main Camera", "position": [0, 0, -10],
         "components": [{"kind": "Camera", "fields": {"orthographicSize": 5,
                                                      "background": "#F9F1DC"}}]},
        *make_screens.press_sound(),
        {"name": "Interface", "components": [canvas()]},
        make_screens.centred_title("Who is playing?", "who-is-playing", -50, (700, 56), 40),
    ]
    slots = []
    for i in range(MAX_CHILDREN):
        name = f"Child{i + 1}"
        slots.append("Interface/" + name)
        objects += child_slot(name, (0, ROWS_MIDDLE), PICTURE, 32,
                              [TAP, {"object": "Picker", "method": "Choose", "argument": i}])
    # The way back plays on as the child who played last.
    back = make_screens.back_arrow(make_screens.MENU)
    for component in back["components"]:
        if component["kind"] == "Button":
            component["fields"]["onClick"].insert(0, {"object": "Picker", "method": "KeepCurrent"})
    objects.append(back)
    objects.append({"name": "Picker", "components": [
        {"kind": "WhoIsPlaying", "fields": {"slots": slots, "nextScene": make_screens.MENU,
                                            "spacing": SPACING, "height": ROWS_HEIGHT,
                                            "middle": ROWS_MIDDLE}}]})
    make_screens.write_screen(PICKER, objects)


def child_slot(name, pos, side, strip, on_click):
    """A child's button, `side` units square: their animal above a strip
    `strip` units tall that holds their name, for a child who has one
    (children/child_name.h); the animal stays what a child looks for. The
    component places the button and gives it its animal and name."""
    path = "Interface/" + name
    return [
        {"name": name, "parent": "Interface", "components": [
            rect((0.5, 0.5), pos, (side, side)), image("art/ui/clear.png"),
            {"kind": "Button", "fields": {"onClick": on_click}}]},
        {"name": "Animal", "parent": path, "components": [
            rect((0, 0), (0, strip / 2), (-strip, -strip), anchor_max=(1, 1)),
            image("art/children/cat.png", raycast=False)]},
        {"name": "Name", "parent": path, "components": [
            rect((0, 0), (0, 0), (0, strip), (0.5, 0), anchor_max=(1, 0)), text("", 20)]},
    ]


GATE = "Interface/Padlock"
ANSWER_X = [-255, -85, 85, 255]


def with_label(name, parent, pos, size, table, value, font=28, anchor=(0.5, 0.5)):
    """A button picture with a label in the chosen language on it."""
    return [
        {"name": name, "parent": parent, "components": [rect(anchor, pos, size),
                                                        image("art/ui/button.png")]},
        {"name": "Label", "parent": parent + "/" + name, "components": [
            rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), text(value, font),
            change_language("lang/" + table + ".language.json")]},
    ]


def gate_objects():
    """The menu's padlock, bottom right, and the question it asks once held
    (children/grownups_gate.h), on a canvas of its own above the menu, so
    the question's backdrop takes every press the answers do not."""
    objects = [{"name": "Padlock", "parent": "Interface", "components": [
        rect((1, 0), (-30, 30), (TOUCH, TOUCH), (1, 0)),
        image("art/children/padlock.png"),
        {"kind": "GrownupsGate", "fields": {
            "holdSeconds": 3.0, "question": "Gate/Question", "words": "Gate/Question/Words",
            "answers": [f"Gate/Question/Answer{i + 1}/Digit" for i in range(4)],
            "areaScene": AREA}}]},
        {"name": "Gate", "components": [canvas(10)]},
        {"name": "Question", "parent": "Gate", "active": False, "components": [
            rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))]},
        {"name": "Backdrop", "parent": "Gate/Question", "components": [
            rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
            image(colour=(0.16, 0.14, 0.2, 0.45), raycast=True),
            {"kind": "Button", "fields": {"onClick": [{"object": GATE, "method": "Close"}]}}]},
        {"name": "Card", "parent": "Gate/Question", "components": [
            rect((0.5, 0.5), (0, 0), (760, 320)), image("art/ui/question.png", raycast=False)]},
        {"name": "Words", "parent": "Gate/Question", "components": [
            rect((0.5, 0.5), (0, 75), (700, 90)), text("", 60)]},
    ]
    for i, x in enumerate(ANSWER_X):
        path = f"Gate/Question/Answer{i + 1}"
        objects.append({"name": f"Answer{i + 1}", "parent": "Gate/Question", "components": [
            rect((0.5, 0.5), (x, -60), make_screens.GATE_ANSWER),
            image("art/ui/button-answer.png"),
            {"kind": "Button", "fields": {"onClick": [
                {"object": GATE, "method": "Answer", "argument": i}]}}]})
        objects.append({"name": "Digit", "parent": path, "components": [
            rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), text("", 52)]})
    return objects


AREA = "Grownups"
# The area is made for each shape of screen, as the stages are (AREA + "." +
# code, docs/flow.md): what must stay inside the panel's rim (35 units in from
# the screen's edge) is laid out for the smallest canvas each serves, in
# layout units from the middle of the screen:
#   4_3   1094 x 738 (usable x 511, y 333),
#   16_9  1252 x 717 (x 590, y 322),
#   18_10 1288 x 644 (x 608, y 286).
# Every one holds two rows of six children below the title, the side buttons
# beside them, the two rows of four buttons and the volumes.
AREA_SHAPES = {
    "4_3": {"slot": TOUCH, "spacing": 104, "row_top": 200, "side": (180, TOUCH), "side_x": 415,
            "button": (232, TOUCH), "columns": [-375, -125, 125, 375], "rows": [-20, -128],
            "volume_y": -236, "volume_size": TOUCH, "music_x": -470, "effects_x": 0,
            "music_dx": (190, 280, 370), "effects_dx": (250, 350, 450)},
    "16_9": {"slot": TOUCH, "spacing": 104, "row_top": 200, "side": (180, TOUCH), "side_x": 480,
             "button": (240, TOUCH), "columns": [-390, -130, 130, 390], "rows": [-20, -126],
             "volume_y": -232, "volume_size": TOUCH, "music_x": -500, "effects_x": 60,
             "music_dx": (190, 280, 370), "effects_dx": (250, 350, 450)},
    # The shortest: children and buttons 88 units tall (the least a finger
    # needs there is 72).
    "18_10": {"slot": 88, "spacing": 96, "row_top": 170, "side": (180, 88), "side_x": 508,
              "button": (240, 88), "columns": [-390, -130, 130, 390], "rows": [-26, -124],
              "volume_y": -222, "volume_size": 88, "music_x": -500, "effects_x": 60,
              "music_dx": (190, 280, 370), "effects_dx": (250, 350, 450)},
}


# The area's messages of a change that cannot be made: twelve children
# already, an add that failed, a removal that failed.
AREA_MESSAGES = [
    ("Full", "children-full", ["มีเด็กได้มากที่สุด 12 คน", "Twelve children is the most there can be",
                               "最多只能有12个孩子"]),
    ("NotAdded", "child-not-added", ["เพิ่มเด็กไม่ได้ ลองอีกครั้ง",
                                     "The child could not be added; try again",
                                     "无法添加孩子，请再试一次"]),
    ("NotRemoved", "child-not-removed", ["ลบไม่ได้ เด็กคนนี้กำลังเล่นอยู่ที่อื่น",
                                         "Not removed: the child is playing elsewhere",
                                         "无法删除：这个孩子正在别处玩"]),
]


def area(code):
    shape = AREA_SHAPES[code]
    objects = base_scene("Grown-ups", "grownups-title")
    slots = []
    for i in range(MAX_CHILDREN):
        slots.append(f"Interface/Child{i + 1}")
        objects += child_slot(f"Child{i + 1}", (0, shape["row_top"]), shape["slot"], 22,
                              [{"object": "Area", "method": "SelectChild", "argument": i}])
    # The boards and screens reached from here show the chosen child's store;
    # their way back leads here.
    columns = shape["columns"]
    for (name, table, value, scene), x in zip(
            [("Records", "records-title", "Records", "Records"),
             ("Taketurn", "taketurn-title", "Take turns", "TaketurnBoard"),
             ("Settings", "settings-title", "Settings", "Settings"),
             ("Language", "language-short", "Language", "Language")], columns):
        button = with_label(name, "Interface", (x, shape["rows"][0]), shape["button"], table,
                            value)
        button[0]["components"] += [
            {"kind": "ChangeScene", "fields": {"nameGame": ""}},
            {"kind": "Button", "fields": {"onClick": [
                {"object": "Interface/" + name, "method": "changeScene", "argument": scene}]}}]
        objects += button
    for (name, table, value, method), x in zip(
            [("AddChild", "add-child", "Add a child", "AddChild"),
             ("ChangePicture", "change-picture", "Change picture", "ChangePicture"),
             ("Remove", "remove-child", "Remove", "AskRemove"),
             ("ConfirmRemove", "confirm-remove", "Yes, remove", "ConfirmRemove")], columns):
        button = with_label(name, "Interface", (x, shape["rows"][1]), shape["button"], table,
                            value)
        button[0]["components"].append({"kind": "Button", "fields": {"onClick": [
            {"object": "Area", "method": method}]}})
        objects += button
    objects[-2]["components"][1]["fields"]["color"] = [1.0, 0.62, 0.52, 1.0]
    objects += name_button((columns[3], shape["rows"][1]), shape["button"])
    # Each volume's label, its two buttons and its value; the music's packed
    # closer so its label stays inside the panel on a 4:3 screen.
    y, size = shape["volume_y"], shape["volume_size"]
    for prefix, table, value, x, dx in [
            ("Music", "music", "Music", shape["music_x"], shape["music_dx"]),
            ("Effects", "effects", "Sound effects", shape["effects_x"], shape["effects_dx"])]:
        objects.append(label(prefix + "Label", "Interface", value, (x, y), (200, 60), 28,
                             [change_language("lang/" + table + ".language.json")],
                             anchor=(0.5, 0.5)))
        for sign, at in [("Down", dx[0]), ("Up", dx[2])]:
            name = prefix + sign
            objects.append({"name": name, "parent": "Interface", "components": [
                rect((0.5, 0.5), (x + at, y), (size, size)),
                image("art/ui/button-square.png"),
                {"kind": "Button", "fields": {"onClick": [
                    {"object": "Area", "method": prefix + sign}]}}]})
            objects.append({"name": "Sign", "parent": "Interface/" + name, "components": [
                rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                text("-" if sign == "Down" else "+", 44)]})
        objects.append({"name": prefix + "Volume", "parent": "Interface", "components": [
            rect((0.5, 0.5), (x + dx[1], y), (100, 60)), text("100", 32)]})
    # Right of the children's rows, clear of the kiosk corner; Export on the
    # left, below the way back.
    side_x, top, second = shape["side_x"], shape["row_top"], shape["row_top"] - shape["spacing"]
    button = with_label("Progress", "Interface", (side_x, top), shape["side"], "progress-title",
                        "Progress")
    button[0]["components"] += [
        {"kind": "ChangeScene", "fields": {"nameGame": ""}},
        {"kind": "Button", "fields": {"onClick": [
            {"object": "Interface/Progress", "method": "changeScene", "argument": PROGRESS}]}}]
    objects += button
    button = with_label("Gallery", "Interface", (side_x, second), shape["side"], "gallery-title",
                        "Pictures")
    button[0]["components"] += [
        {"kind": "ChangeScene", "fields": {"nameGame": ""}},
        {"kind": "Button", "fields": {"onClick": [
            {"object": "Interface/Gallery", "method": "changeScene", "argument": GALLERY}]}}]
    objects += button
    # Export, and where it wrote, right of the title.
    button = with_label("Export", "Interface", (-side_x, second), shape["side"], "export",
                        "Export")
    button[0]["components"].append({"kind": "Button", "fields": {"onClick": [
        {"object": "Area", "method": "HideMessage"}, {"object": "Area", "method": "Export"}]}})
    objects += button
    objects[3]["components"][0]["fields"]["sizeDelta"] = [300, 60]
    objects.append({"name": "ExportPath", "parent": "Interface", "components": [
        rect((1, 1), (-60, -70), (560, 30), (1, 0.5)), text("", 18, align=2)]})
    # An add or a removal that cannot be made says so on the export path's
    # line, one message at a time (the path is cleared while one shows).
    for name, table, texts in AREA_MESSAGES:
        make_screens.write_table(table, texts)
        objects.append({"name": name, "parent": "Interface", "active": False, "components": [
            rect((1, 1), (-60, -70), (560, 30), (1, 0.5)), text(texts[1], 22, MESSAGE_INK, 2),
            change_language("lang/" + table + ".language.json")]})
    objects.append({"name": "Area", "components": [
        {"kind": "GrownupsArea", "fields": {
            "childSlots": slots, "slotSpacing": shape["spacing"], "rowTop": top,
            "confirmRemove": "Interface/ConfirmRemove",
            "musicVolume": "Interface/MusicVolume", "effectsVolume": "Interface/EffectsVolume",
            "nameChild": "Interface/Name", "full": "Interface/Full",
            "notAdded": "Interface/NotAdded", "notRemoved": "Interface/NotRemoved",
            "exportPath": "Interface/ExportPath"}},
        {"kind": "ExportRecords", "fields": {"shownPath": "Interface/ExportPath"}}]})
    make_screens.write_screen(AREA + "." + code, objects)


NAME_SCREEN = "ChildName"
# The name screen's keys: KEY units square, KEY_STEP apart, in four rows of at
# most eleven above a row of the screen's own buttons; all of it fits the
# narrowest canvas (1094 units wide, x within 526 of the middle after the
# margin) and the shortest (644 tall, y within 306), clear of the way back.
KEY = 88
KEY_STEP = 94
KEY_ROWS = [116, 22, -72, -166]
BOTTOM_ROW = -260
FIELD_Y = 252
# The pages of keys: a keyboard's Latin letters with the digits above them,
# the Thai consonants, and the Thai vowels, marks and digits. The Thai pages
# type what a Thai keyboard does, one code point a key (a vowel or tone mark
# after its consonant); Chinese is typed with a keyboard's input method.
NAME_PAGES = [
    ("Latin", "ABC", ["1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"], None),
    ("ThaiConsonants", "กขค", ["กขฃคฅฆงจฉชซ", "ฌญฎฏฐฑฒณดตถ", "ทธนบปผฝพฟภม", "ยรลวศษสหฬอฮ"], "K"),
    ("ThaiVowels", "สระ", ["๑๒๓๔๕๖๗๘๙๐", "ะาำิีึืุูั", "เแโใไ็่้๊๋", "์ๆฯฤฦๅ"], "V"),
]
MESSAGE_INK = "#8E2A1C"  # a refusal, dark red on the screen's cream
# The Thai vowels and marks that sit on a consonant: their keys show them on
# a dotted circle, as a Thai keyboard's do.
THAI_MARKS = set("ัิีึืุู็่้๊๋์")


def key_label(key):
    return "\u25cc" + key if key in THAI_MARKS else key


def name_screen():
    """The grown-ups' name screen (children/name_entry.h): the chosen child's
    animal and their name in a field, the pages of keys, Space, Delete,
    Cancel and Done, and the messages of a refused name. Its way back (and
    Cancel) leads to the screen that opened it, the grown-ups' area."""
    entry = "Entry"
    objects = [
        {"name": "Main Camera", "position": [0, 0, -10],
         "components": [{"kind": "Camera", "fields": {"orthographicSize": 5,
                                                      "background": "#FDF3DC"}}]},
        *make_screens.press_sound(),
        {"name": "Interface", "components": [canvas()]},
        make_screens.back_arrow(to_opener=True),
        {"name": "Picture", "parent": "Interface", "components": [
            rect((0.5, 0.5), (-350, FIELD_Y), (80, 80)),
            image("art/children/cat.png", raycast=False)]},
        {"name": "FieldBox", "parent": "Interface", "components": [
            rect((0.5, 0.5), (80, FIELD_Y), (740, 80)), image("art/ui/question.png", raycast=False)]},
        {"name": "Field", "parent": "Interface/FieldBox", "components": [
            rect((0, 0), (0, 0), (-40, 0), anchor_max=(1, 1)), text("|", 32, align=0)]},
    ]
    messages = {}
    for name, table, texts in [
            ("TooLong", "name-too-long", ["ชื่อยาวได้ไม่เกิน 20 ตัวอักษร",
                                          "A name has at most 20 letters", "名字最多20个字"]),
            ("Taken", "name-taken", ["เด็กอีกคนใช้ชื่อนี้แล้ว",
                                     "Another child already has this name",
                                     "另一个孩子已经用了这个名字"]),
            ("NotText", "name-not-text", ["ใช้ชื่อนี้ไม่ได้", "This name cannot be used",
                                          "不能使用这个名字"]),
            ("Invisible", "name-invisible", ["ชื่อต้องมีตัวอักษรที่มองเห็นได้",
                                             "A name needs a letter that shows",
                                             "名字要有看得见的字"]),
            ("NotSaved", "name-not-saved", ["บันทึกชื่อไม่ได้", "The name could not be saved",
                                            "名字无法保存"])]:
        make_screens.write_table(table, texts)
        messages[name] = "Interface/" + name
        objects.append({"name": name, "parent": "Interface", "active": False, "components": [
            rect((0.5, 0.5), (80, 190), (740, 36)), text(texts[1], 22, MESSAGE_INK),
            change_language("lang/" + table + ".language.json")]})
    pages = []
    for page, _, rows, prefix in NAME_PAGES:
        pages.append("Interface/" + page)
        objects.append({"name": page, "parent": "Interface", "components": [
            rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))]})
        number = 0
        for keys, y in zip(rows, KEY_ROWS):
            for i, key in enumerate(keys):
                number += 1
                name = key if prefix is None else f"{prefix}{number}"
                objects.append({"name": name, "parent": "Interface/" + page, "components": [
                    rect((0.5, 0.5), ((i - (len(keys) - 1) / 2) * KEY_STEP, y), (KEY, KEY)),
                    image("art/ui/button-square.png"),
                    {"kind": "Button", "fields": {"onClick": [
                        TAP, {"object": entry, "method": "Press", "argument": key}]}}]})
                objects.append({"name": "Label", "parent": f"Interface/{page}/{name}",
                                "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                                               text(key_label(key), 36)]})
    # The bottom row: the pages, then Space, Delete, Cancel and Done.
    row = [(f"Page{page}", KEY, None, label_text, {"object": entry, "method": "ShowPage",
                                                  "argument": n})
           for n, (page, label_text, _, _) in enumerate(NAME_PAGES)]
    for name, table, texts, width, call in [
            ("Space", "name-space", ["เว้นวรรค", "Space", "空格"], 190,
             {"object": entry, "method": "Type", "argument": " "}),
            ("Delete", "name-delete", ["ลบ", "Delete", "退格"], 150,
             {"object": entry, "method": "Delete"}),
            ("Cancel", "name-cancel", ["ยกเลิก", "Cancel", "取消"], 150,
             {"object": "Interface/Back", "method": "goBack", "argument": make_screens.MENU}),
            ("Done", "name-done", ["เสร็จ", "Done", "完成"], 150,
             {"object": entry, "method": "Done"})]:
        make_screens.write_table(table, texts)
        row.append((name, width, table, texts[1], call))
    x = -(sum(item[1] for item in row) + (len(row) - 1) * 6) / 2
    for name, width, table, value, call in row:
        if table:
            button = with_label(name, "Interface", (x + width / 2, BOTTOM_ROW), (width, KEY),
                                table, value)
        else:
            button = [
                {"name": name, "parent": "Interface", "components": [
                    rect((0.5, 0.5), (x + width / 2, BOTTOM_ROW), (width, KEY)),
                    image("art/ui/button-square.png")]},
                {"name": "Label", "parent": "Interface/" + name, "components": [
                    rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), text(value, 28)]}]
        button[0]["components"].append({"kind": "Button", "fields": {"onClick": [TAP, call]}})
        objects += button
        x += width + 6
    objects.append({"name": entry, "components": [
        {"kind": "NameEntry", "fields": {
            "field": "Interface/FieldBox/Field", "picture": "Interface/Picture",
            "tooLong": messages["TooLong"], "taken": messages["Taken"],
            "notText": messages["NotText"],
            "invisible": messages["Invisible"], "notSaved": messages["NotSaved"],
            "pages": pages, "back": "Interface/Back"}}]})
    make_screens.write_screen(NAME_SCREEN, objects)


def name_button(pos, size):
    """The area's way to the name screen of the chosen child. "Yes, remove"
    takes its place while a removal is asked (children/grownups_area.h)."""
    button = with_label("Name", "Interface", pos, size, "child-name", "Name")
    button[0]["components"] += [
        {"kind": "ChangeScene", "fields": {"nameGame": ""}},
        {"kind": "Button", "fields": {"onClick": [
            {"object": "Interface/Name", "method": "changeScene", "argument": NAME_SCREEN}]}}]
    return button


PROGRESS = "Progress"
# Four charts CHART wide side by side, their names and dates inside the
# panel's rim on the narrowest canvas (x 511 units from the middle) and the
# lower dates above its rim on the shortest (y 286).
CHART = (230, 150)
CHART_COLUMNS = [-375, -125, 125, 375]
CHART_ROWS = [95, -170]


def progress():
    """A chart per records board row, four by two, each under its stage's
    name in the chosen language (children/progress_chart.h)."""
    objects = base_scene("Progress", "progress-title", to_opener=True)
    for n, stage in enumerate(make_screens.STAGES):
        x, y = CHART_COLUMNS[n % 4], CHART_ROWS[n // 4]
        name = "Chart" + stage
        path = "Interface/" + name
        objects.append({"name": name, "parent": "Interface", "components": [
            rect((0.5, 0.5), (x, y), CHART), image(raycast=False),
            {"kind": "ProgressChart", "fields": {
                "stage": stage, "image": path, "width": 2 * CHART[0], "height": 2 * CHART[1],
                "firstDate": path + "/First", "lastDate": path + "/Last",
                "slowest": path + "/Slowest"}}]})
        objects.append(label("Title", path, stage, (0, 100), (250, 40), 24,
                             [change_language("lang/stage-" + stage.lower() + ".language.json")],
                             anchor=(0.5, 0.5), pivot=(0.5, 0.5)))
        objects[-1]["components"][1]["fields"]["alignment"] = 1
        # The dates under the chart's two ends, the slowest time in its top
        # right corner, inside it.
        edge = CHART[0] / 2
        objects.append({"name": "First", "parent": path, "components": [
            rect((0.5, 0.5), (-edge + 65, -92), (130, 30)), text("", 18, align=0)]})
        objects.append({"name": "Last", "parent": path, "components": [
            rect((0.5, 0.5), (edge - 65, -92), (130, 30)), text("", 18, align=2)]})
        objects.append({"name": "Slowest", "parent": path, "components": [
            rect((0.5, 0.5), (0, 62), (CHART[0] - 16, 26)), text("", 16, align=2)]})
    make_screens.write_screen(PROGRESS, objects)


GALLERY = "ChildPictures"
# The colouring stages keep their pictures under these names (make_colouring_scenes.py).
KEPT = ["AlarmClock", "Ball", "Fan"]


def gallery():
    """The chosen child's coloured pictures side by side
    (children/child_gallery.h)."""
    objects = base_scene("Pictures", "gallery-title", to_opener=True)
    slots = []
    for i, name in enumerate(KEPT):
        slots.append("Interface/" + name)
        objects.append({"name": name, "parent": "Interface", "components": [
            rect((0.5, 0.5), ((i - 1) * 330, -20), (300, 300)),
            image("art/ui/question.png", raycast=False)]})
    objects.append({"name": "Gallery", "components": [
        {"kind": "ChildGallery", "fields": {"names": KEPT, "slots": slots}}]})
    make_screens.write_screen(GALLERY, objects)


def write_everything():
    table = make_screens.write_table
    table("who-is-playing", ["ใครจะเล่น", "Who is playing?", "谁来玩？"])
    table("grownups-title", ["ผู้ปกครอง", "Grown-ups", "家长"])
    table("language-short", ["ภาษา", "Language", "语言"])
    table("add-child", ["เพิ่มเด็ก", "Add a child", "添加孩子"])
    table("change-picture", ["เปลี่ยนรูป", "Change picture", "换图片"])
    table("remove-child", ["ลบ", "Remove", "删除"])
    table("confirm-remove", ["ลบเลย", "Yes, remove", "确认删除"])
    table("progress-title", ["ความก้าวหน้า", "Progress", "进步"])
    table("gallery-title", ["รูปของเด็ก", "Pictures", "图画"])
    table("export", ["ส่งออก", "Export", "导出"])
    table("child-name", ["ตั้งชื่อ", "Name", "名字"])
    picker()
    for code in AREA_SHAPES:
        area(code)
    progress()
    gallery()
    name_screen()


def check():
    make_screens.check_written(lambda real: write_everything())


if __name__ == "__main__":
    if "--check" in sys.argv[1:]:
        check()
    else:
        write_everything()
