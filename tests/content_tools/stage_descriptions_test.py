#!/usr/bin/env python3
"""The tracing-stage tool refuses every kind of mistaken description with one
line naming the stage and the field (never a traceback), a fourth stage
added to a category plays before the take-turn slide and records, and
--check fails on a file a tool wrote once and no longer writes.

    python3 tests/content_tools/stage_descriptions_test.py
"""

import contextlib
import io
import os
import pathlib
import sys
import tempfile
import unittest
from unittest import mock

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "content" / "tools"
sys.path.insert(0, str(TOOLS))

import make_stages  # noqa: E402
import tool_files  # noqa: E402
from make_stages import Arc, Category, Straight, Wave  # noqa: E402

GOOD = [Straight("Linear", [(-6, 2), (6, 2)], points=10)]


class MistakenDescriptions(unittest.TestCase):
    def refusal(self, categories):
        """The one line the tool prints refusing `categories`."""
        err = io.StringIO()
        with mock.patch.object(make_stages, "CATEGORIES", categories), \
                contextlib.redirect_stderr(err), self.assertRaises(SystemExit) as stop:
            make_stages.check_descriptions()
        self.assertEqual(stop.exception.code, 1)
        lines = err.getvalue().splitlines()
        self.assertEqual(len(lines), 1, err.getvalue())
        return lines[0]

    def test_each_mistake_is_one_line_naming_the_stage_and_the_field(self):
        cases = [
            ("one waypoint", [("StageA", [Straight("Linear", [(0, 0)])])],
             "stage StageA: strokes[0].waypoints:"),
            ("no path points", [("StageA", [Straight("Linear", [(-6, 2), (6, 2)], points=0)])],
             "stage StageA: strokes[0].points:"),
            ("an unknown kind", [("StageA", GOOD + [Straight("Linear5", [(-6, 0), (6, 0)])])],
             "stage StageA: strokes[1].kind: unknown kind \"Linear5\""),
            ("three points on a line", [("StageA", [Arc([(-5, 0), (0, 0), (5, 0)])])],
             "stage StageA: strokes[0].control:"),
            ("a name with a space", [("Stage A", GOOD)], "stage 'Stage A': name:"),
            ("a name with a shape code", [("StageA.16_9", GOOD)], "stage 'StageA.16_9': name:"),
            ("a name used twice", [("StageA", GOOD), ("StageA", GOOD)],
             "stage StageA: name: already used"),
            ("the slide's name", [("StageSlide", GOOD)], "stage StageSlide: name: already used"),
            ("a point off screen", [("StageA", [Straight("Linear", [(-6, 2), (6, 5.5)])])],
             "stage StageA: strokes[0].waypoints: the path point"),
            # On an 18:10 screen, but beyond the 16:9 view's edge.
            ("a point off the 16:9 screen only",
             [("StageA", [Straight("Linear", [(-8.95, 0), (0, 0)], points=4)])],
             "off the 16_9 screen"),
            ("a wave off screen",
             [("StageA", [Wave((-6, 0), (0, 12), 96, amplitude=6, frequency=1)])],
             "stage StageA: strokes[0].origin, domain, amplitude:"),
            ("an empty domain", [("StageA", [Wave((-6, 0), (3, 3), 96, 1, 1)])],
             "stage StageA: strokes[0].domain:"),
            ("no strokes", [("StageA", [])], "stage StageA: strokes:"),
        ]
        for what, stages, expected in cases:
            with self.subTest(what):
                line = self.refusal([Category("Straight", stages)])
                self.assertTrue(line.startswith("make_stages.py: "), line)
                self.assertIn(expected, line)

    def test_a_category_needs_stages_and_a_menu_button(self):
        self.assertIn("category Straight: stages:", self.refusal([Category("Straight", [])]))
        self.assertIn("category Zigzags: name: no menu button",
                      self.refusal([Category("Zigzags", [("StageA", GOOD)])]))

    def test_the_shipped_descriptions_pass(self):
        make_stages.check_descriptions()


class AFourthStage(unittest.TestCase):
    """A stage added at the end of a category, as docs/adding-a-stage.md adds
    a fourth straight one: in take-turn mode the run plays it before the
    slide, and it is the one that records the category."""

    def test_the_slide_and_the_record_follow_the_last_stage(self):
        import json
        straight = make_stages.CATEGORIES[0]
        before = [name for name, _ in straight.stages]
        added = "StageAddedByTheTest"
        longer = Category(straight.name, straight.stages + [
            (added, [Straight("Linear", [(-6, 2), (-2, -2), (2, 2), (6, -2)], points=20)]),
        ])
        with mock.patch.object(make_stages, "CATEGORIES", [longer] + make_stages.CATEGORIES[1:]):
            make_stages.check_descriptions()
            files = make_stages.outputs()
        for code in ("18_10", "16_9", "4_3"):
            with self.subTest(code):
                def finale(name):
                    scene = json.loads(files[f"scenes/{name}.{code}.json"])
                    return next(c["fields"] for o in scene["objects"] if o["name"] == "Finale"
                                for c in o["components"] if c["kind"] == "PlayEndVideo")
                previous, last = finale(before[-1]), finale(added)
                self.assertEqual(previous["NextScene"], f"{added}.{code}")
                self.assertFalse(previous["Stage3"])
                self.assertNotIn("saveData", previous)
                self.assertEqual(last["NextScene"], "Mainmenu")
                self.assertTrue(last["Stage3"])
                self.assertEqual(last["TaketurnScene"], f"StageSlide.{code}")
                self.assertIn("saveData", last)
                # The category's run plays every stage, then the slide.
                tour = files[f"scripts/Straight.{code}.script"]
                parts = [line[2:line.index(", from frame")] for line in tour.splitlines()
                         if ", from frame" in line]
                self.assertEqual(parts, [f"{n}.{code}" for n in before + [added, "StageSlide"]])
        listing = json.loads(files["tools/written/make_stages.categories.json"])
        self.assertEqual(listing["categories"][0]["stages"], before + [added])


class FilesNoLongerWritten(unittest.TestCase):
    def run_tool(self, content, texts, *args):
        out = io.StringIO()
        with mock.patch.object(tool_files, "CONTENT", content), \
                mock.patch.object(sys, "argv", ["make_example.py", *args]), \
                contextlib.redirect_stdout(out):
            try:
                tool_files.write_or_check("example", lambda: texts)
                return 0, out.getvalue()
            except SystemExit as stop:
                return stop.code, out.getvalue()

    def test_a_renamed_stage_leaves_no_file_and_check_sees_one_left(self):
        with tempfile.TemporaryDirectory() as folder:
            content = pathlib.Path(folder)
            old = {"scenes/Old.json": "{}\n", "scripts/Old.script": "# old\n"}
            new = {"scenes/New.json": "{}\n", "scripts/New.script": "# new\n"}
            self.assertEqual(self.run_tool(content, old)[0], 0)
            self.assertEqual(self.run_tool(content, old, "--check")[0], 0)
            # Renamed in the description, not written again: --check fails
            # and names the old file.
            status, said = self.run_tool(content, new, "--check")
            self.assertEqual(status, 1)
            self.assertIn("scenes/Old.json (no longer written", said)
            # Written again: the old files go, and --check passes.
            self.assertEqual(self.run_tool(content, new)[0], 0)
            self.assertFalse((content / "scenes" / "Old.json").exists())
            self.assertTrue((content / "scenes" / "New.json").exists())
            self.assertEqual(self.run_tool(content, new, "--check")[0], 0)
            # A file of the list removed by hand is only out of date.
            os.remove(content / "scenes" / "New.json")
            self.assertEqual(self.run_tool(content, new, "--check")[0], 1)


if __name__ == "__main__":
    unittest.main()
