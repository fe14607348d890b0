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
from make_screens import TAP, canvas, change_language, image, label, rect  # noqa: E402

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
        {"name": "Tap", "components": [
            {"kind": "AudioSource", "fields": {"clip": "sound/wink.ogg"}}]},
        {"name": "Sound", "components": [
            {"kind": "SoundSetting", "fields": {"SFXkey": "SFX", "MusicKey": "Music",
                                                "SFX": "Tap", "Music": "Tap"}}]},
        {"name": "Interface", "components": [canvas()]},
        label("Title", "Interface", "Who is playing?", (0, -50), (700, 56), 40,
              [change_language("lang/who-is-playing.language.json")], anchor=(0.5, 1),
              pivot=(0.5, 0.5)),
    ]
    objects[-1]["components"][1]["fields"]["alignment"] = 1
    slots = []
    for i in range(MAX_CHILDREN):
        name = f"Child{i + 1}"
        slots.append("Interface/" + name)
        objects.append({"name": name, "parent": "Interface", "components": [
            rect((0.5, 0.5), (0, -20), (PICTURE, PICTURE)),
            image("art/children/cat.png"),
            {"kind": "Button", "fields": {"onClick": [
                TAP, {"object": "Picker", "method": "Choose", "argument": i}]}}]})
    objects.append({"name": "Picker", "components": [
        {"kind": "WhoIsPlaying", "fields": {"slots": slots, "nextScene": make_screens.MENU,
                                            "spacing": SPACING}}]})
    make_screens.write_screen(PICKER, objects)


def write_everything():
    make_screens.write_table("who-is-playing", ["ใครจะเล่น", "Who is playing?", "谁来玩？"])
    picker()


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
