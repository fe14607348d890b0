#!/usr/bin/env python3
"""Writes the children's screens (content/scenes/): the "Who is playing?"
screen of big animal pictures, and its language table. The pictures are
drawn by make_children_art.py; the menu's picture of the current child is
written with the menu by make_screens.py.

    python3 content/tools/make_children_screens.py           # rewrites the files
    python3 content/tools/make_children_screens.py --check   # exits 1 if a file is out of date
"""

import filecmp
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_screens  # noqa: E402
from make_screens import (TAP, TOUCH, base_scene, canvas, change_language, image,  # noqa: E402
                          label, rect, text)

PICKER = "WhoIsPlaying"
# As many slots as children may be (platform/children.h).
MAX_CHILDREN = 12
# Each picture is a button this many units on a side; the component lays
# them out in rows SPACING apart, which fits three rows of four on every
# landscape shape (the smallest canvas is 1108 x 644 units).
PICTURE = 190
SPACING = 205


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
        objects.append({"name": name, "parent": "Interface", "components": [
            rect((0.5, 0.5), (0, -20), (PICTURE, PICTURE)),
            image("art/children/cat.png"),
            {"kind": "Button", "fields": {"onClick": [
                TAP, {"object": "Picker", "method": "Choose", "argument": i}]}}]})
    # The way back plays on as the child who played last.
    back = make_screens.back_arrow(make_screens.MENU)
    for component in back["components"]:
        if component["kind"] == "Button":
            component["fields"]["onClick"].insert(0, {"object": "Picker", "method": "KeepCurrent"})
    objects.append(back)
    objects.append({"name": "Picker", "components": [
        {"kind": "WhoIsPlaying", "fields": {"slots": slots, "nextScene": make_screens.MENU,
                                            "spacing": SPACING}}]})
    make_screens.write_screen(PICKER, objects)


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
            rect((0.5, 0.5), (x, -60), (150, TOUCH + 10)), image("art/ui/button.png"),
            {"kind": "Button", "fields": {"onClick": [
                {"object": GATE, "method": "Answer", "argument": i}]}}]})
        objects.append({"name": "Digit", "parent": path, "components": [
            rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), text("", 52)]})
    return objects


AREA = "Grownups"
AREA_BUTTON = (240, TOUCH)
COLUMNS = [-390, -130, 130, 390]


def area():
    objects = base_scene("Grown-ups", "grownups-title")
    slots = []
    for i in range(MAX_CHILDREN):
        slots.append(f"Interface/Child{i + 1}")
        objects.append({"name": f"Child{i + 1}", "parent": "Interface", "components": [
            rect((0.5, 0.5), (0, 170), (TOUCH, TOUCH)), image("art/children/cat.png"),
            {"kind": "Button", "fields": {"onClick": [
                {"object": "Area", "method": "SelectChild", "argument": i}]}}]})
    # The boards and screens reached from here show the chosen child's store.
    for (name, table, value, scene), x in zip(
            [("Records", "records-title", "Records", "Records"),
             ("Taketurn", "taketurn-title", "Take turns", "TaketurnBoard"),
             ("Settings", "settings-title", "Settings", "Settings"),
             ("Language", "language-short", "Language", "Language")], COLUMNS):
        button = with_label(name, "Interface", (x, -40), AREA_BUTTON, table, value)
        button[0]["components"] += [
            {"kind": "ChangeScene", "fields": {"nameGame": ""}},
            {"kind": "Button", "fields": {"onClick": [
                {"object": "Interface/" + name, "method": "changeScene", "argument": scene}]}}]
        objects += button
    for (name, table, value, method), x in zip(
            [("AddChild", "add-child", "Add a child", "AddChild"),
             ("ChangePicture", "change-picture", "Change picture", "ChangePicture"),
             ("Remove", "remove-child", "Remove", "AskRemove"),
             ("ConfirmRemove", "confirm-remove", "Yes, remove", "ConfirmRemove")], COLUMNS):
        button = with_label(name, "Interface", (x, -144), AREA_BUTTON, table, value)
        button[0]["components"].append({"kind": "Button", "fields": {"onClick": [
            {"object": "Area", "method": method}]}})
        objects += button
    objects[-2]["components"][1]["fields"]["color"] = [1.0, 0.62, 0.52, 1.0]
    # Each volume's label, its two buttons and its value; the music's packed
    # closer so its label stays inside the panel on a 4:3 screen.
    for prefix, table, value, x, dx in [("Music", "music", "Music", -470, (190, 280, 370)),
                                        ("Effects", "effects", "Sound effects", 0,
                                         (250, 350, 450))]:
        objects.append(label(prefix + "Label", "Interface", value, (x, -245), (200, 60), 28,
                             [change_language("lang/" + table + ".language.json")],
                             anchor=(0.5, 0.5)))
        for sign, at in [("Down", dx[0]), ("Up", dx[2])]:
            name = prefix + sign
            objects.append({"name": name, "parent": "Interface", "components": [
                rect((0.5, 0.5), (x + at, -245), (TOUCH, TOUCH)),
                image("art/ui/button-square.png"),
                {"kind": "Button", "fields": {"onClick": [
                    {"object": "Area", "method": prefix + sign}]}}]})
            objects.append({"name": "Sign", "parent": "Interface/" + name, "components": [
                rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                text("-" if sign == "Down" else "+", 44)]})
        objects.append({"name": prefix + "Volume", "parent": "Interface", "components": [
            rect((0.5, 0.5), (x + dx[1], -245), (100, 60)), text("100", 32)]})
    # Right of the children's rows, clear of the kiosk corners.
    button = with_label("Progress", "Interface", (405, 200), (180, TOUCH), "progress-title",
                        "Progress")
    button[0]["components"] += [
        {"kind": "ChangeScene", "fields": {"nameGame": ""}},
        {"kind": "Button", "fields": {"onClick": [
            {"object": "Interface/Progress", "method": "changeScene", "argument": PROGRESS}]}}]
    objects += button
    button = with_label("Gallery", "Interface", (405, 96), (180, TOUCH), "gallery-title",
                        "Pictures")
    button[0]["components"] += [
        {"kind": "ChangeScene", "fields": {"nameGame": ""}},
        {"kind": "Button", "fields": {"onClick": [
            {"object": "Interface/Gallery", "method": "changeScene", "argument": GALLERY}]}}]
    objects += button
    # Export, left of the children's rows, and where it wrote, right of the title.
    button = with_label("Export", "Interface", (-405, 96), (180, TOUCH), "export", "Export")
    button[0]["components"].append({"kind": "Button", "fields": {"onClick": [
        {"object": "Area", "method": "Export"}]}})
    objects += button
    objects[3]["components"][0]["fields"]["sizeDelta"] = [300, 60]
    objects.append({"name": "ExportPath", "parent": "Interface", "components": [
        rect((1, 1), (-60, -70), (560, 30), (1, 0.5)), text("", 18, align=2)]})
    objects.append({"name": "Area", "components": [
        {"kind": "GrownupsArea", "fields": {
            "childSlots": slots, "slotSpacing": 104, "rowTop": 200, "confirmRemove": "Interface/ConfirmRemove",
            "musicVolume": "Interface/MusicVolume", "effectsVolume": "Interface/EffectsVolume"}},
        {"kind": "ExportRecords", "fields": {"shownPath": "Interface/ExportPath"}}]})
    make_screens.write_screen(AREA, objects)


PROGRESS = "Progress"
CHART_COLUMNS = [-405, -135, 135, 405]
CHART_ROWS = [85, -185]


def progress():
    """A chart per records board row, four by two, each under its stage's
    name in the chosen language (children/progress_chart.h)."""
    objects = base_scene("Progress", "progress-title")
    objects[-1] = make_screens.back_arrow(AREA)
    for n, stage in enumerate(make_screens.STAGES):
        x, y = CHART_COLUMNS[n % 4], CHART_ROWS[n // 4]
        name = "Chart" + stage
        path = "Interface/" + name
        objects.append({"name": name, "parent": "Interface", "components": [
            rect((0.5, 0.5), (x, y), (240, 150)), image(raycast=False),
            {"kind": "ProgressChart", "fields": {
                "stage": stage, "image": path, "width": 480, "height": 300,
                "firstDate": path + "/First", "lastDate": path + "/Last",
                "slowest": path + "/Slowest"}}]})
        objects.append(label("Title", path, stage, (0, 100), (250, 40), 24,
                             [change_language("lang/stage-" + stage.lower() + ".language.json")],
                             anchor=(0.5, 0.5), pivot=(0.5, 0.5)))
        objects[-1]["components"][1]["fields"]["alignment"] = 1
        objects.append({"name": "First", "parent": path, "components": [
            rect((0.5, 0.5), (-60, -92), (130, 30)), text("", 18, align=0)]})
        objects.append({"name": "Last", "parent": path, "components": [
            rect((0.5, 0.5), (60, -92), (130, 30)), text("", 18, align=2)]})
        objects.append({"name": "Slowest", "parent": path, "components": [
            rect((0.5, 0.5), (0, 62), (230, 26)), text("", 16, align=2)]})
    make_screens.write_screen(PROGRESS, objects)


GALLERY = "ChildPictures"
# The colouring stages keep their pictures under these names (make_colouring_scenes.py).
KEPT = ["AlarmClock", "Ball", "Fan"]


def gallery():
    """The chosen child's coloured pictures side by side
    (children/child_gallery.h)."""
    objects = base_scene("Pictures", "gallery-title")
    objects[-1] = make_screens.back_arrow(AREA)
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
    picker()
    area()
    progress()
    gallery()


def check():
    real = make_screens.CONTENT
    with tempfile.TemporaryDirectory() as scratch:
        saved = sys.stdout
        sys.stdout = open(os.devnull, "w")
        try:
            make_screens.CONTENT = scratch
            write_everything()
        finally:
            sys.stdout.close()
            sys.stdout = saved
            make_screens.CONTENT = real
        stale = []
        for folder, _, names in os.walk(scratch):
            for name in names:
                relative = os.path.relpath(os.path.join(folder, name), scratch)
                target = os.path.join(real, relative)
                if not os.path.exists(target) or not filecmp.cmp(os.path.join(folder, name), target,
                                                                 shallow=False):
                    stale.append(relative)
    if stale:
        print("out of date:", ", ".join(sorted(stale)))
        sys.exit(1)


if __name__ == "__main__":
    if "--check" in sys.argv[1:]:
        check()
    else:
        write_everything()
