"""The shared parts of playing the game in a window with the X server's
mouse, used by scripts/mouse-play (every category, shape and language) and
scripts/children-mouse (several children and the grown-ups' area): an X
server of its own (Xvfb), the program in a window writing its scene dumps,
the mouse (xdotool), reading where things are from the newest dump, and a
player that presses what it finds there and plays any stage by its hint.
"""

import json
import math
import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# Window sizes of the three screen shapes (the scene suffix follows the
# window's width-to-height ratio: 1.8 or more .18_10, 1.7 or more .16_9,
# 1.3 or more .4_3).
SHAPES = {"16_9": (1280, 720), "18_10": (1320, 720), "4_3": (960, 720)}
LANGUAGES = {"th": "Thai", "en": "English", "zh": "Chinese"}
# The tracing help levels: 1 free, 2 near the line, 3 on the line.
LEVELS = ("1", "2", "3")
# The menu button of each category.
CATEGORIES = {
    "Straight": "Interface/Straight",
    "Diagonals": "Interface/Diagonals",
    "Curves": "Interface/Curves",
    "Drawing": "Interface/Drawing",
    "Matching": "Interface/Matching",
    "Colouring": "Interface/Colouring",
}
TRACING = ("Straight", "Diagonals", "Curves")

DUMP_EVERY = 3  # frames between scene dumps
DUMP_FRAMES = 40000  # dumps are asked for up to this frame
SCENE_PATIENCE = 60.0  # seconds a scene may go without progress
CASE_LIMIT = 600.0  # seconds for a whole case
TICK = 0.02  # seconds between mouse moves


class Stuck(Exception):
    """The case cannot go on; the message says where and why."""


# ---------------------------------------------------------------------------
# The X server, the game and the mouse


def start_xvfb(width, height):
    """An X server of its own on a free display; returns (process, ":N")."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(
        # -noreset: the server would start afresh when its last client goes
        # (between the category's game and the first back game) and refuse
        # connections meanwhile.
        ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


class Game:
    """The program in a window: its scene dumps and its window's place."""

    def __init__(self, program, display, size, folder, fullscreen=False, scene=None, data=None):
        self.display = display
        self.folder = folder
        folder.mkdir(parents=True, exist_ok=True)
        self.live = folder / "live.json"
        self.env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        self.env.pop("SDL_VIDEODRIVER", None)
        self.env.pop("SDL_RENDER_DRIVER", None)
        # Full screen takes the display's size (no --size), as a player's
        # `fingertrail --fullscreen` does.
        shape = ["--fullscreen"] if fullscreen else ["--size", f"{size[0]}x{size[1]}"]
        args = [str(program), *shape, "--data", str(data or folder / "data"), "--log", str(folder / "game.log")]
        if scene:
            args += ["--scene", scene]
        for frame in range(DUMP_EVERY, DUMP_FRAMES, DUMP_EVERY):
            args += ["--dump-scene-at", f"{frame}:{self.live}"]
        self.output = open(folder / "game.out", "w")
        self.process = subprocess.Popen(args, env=self.env, stdout=self.output, stderr=subprocess.STDOUT)
        self.window = None
        self.origin = (0, 0)
        self.size = size
        self.last = None
        self.last_frame = -1

    def xdotool(self, *args):
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        # A search that finds nothing says so with status 1; anything else
        # failing would leave the mouse other than the player believes.
        if done.returncode != 0 and args[0] != "search":
            raise RuntimeError(f"xdotool {' '.join(args)}: status {done.returncode}: {done.stderr.strip()}")
        return done.stdout

    def find_window(self, timeout=30.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.process.poll() is not None:
                raise Stuck(f"the game ended before its window showed (status {self.process.returncode})")
            ids = self.xdotool("search", "--name", "^Fingertrail$").split()
            if ids:
                self.window = ids[0]
                geometry = {}
                for line in self.xdotool("getwindowgeometry", "--shell", self.window).splitlines():
                    key, _, value = line.partition("=")
                    geometry[key] = int(value) if value.isdigit() else value
                self.origin = (geometry.get("X", 0), geometry.get("Y", 0))
                self.size = (geometry.get("WIDTH", self.size[0]), geometry.get("HEIGHT", self.size[1]))
                return
            time.sleep(0.2)
        raise Stuck("no window showed")

    def dump(self):
        """The latest scene dump (the same one again when no newer is written)."""
        if self.process.poll() is not None:
            raise Stuck(f"the game ended (status {self.process.returncode})")
        try:
            text = self.live.read_text()
            dump = json.loads(text)
        except (OSError, ValueError):
            return self.last
        self.last = dump
        self.last_frame = dump.get("frame", -1)
        return dump

    def fresh_dump(self, timeout=5.0):
        """A dump of a frame after the one seen last."""
        seen = self.last_frame
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            dump = self.dump()
            if dump and dump.get("frame", -1) > seen:
                return dump
            time.sleep(0.01)
        raise Stuck("the game wrote no scene dump for five seconds (frozen?)")

    def screenshot(self, file):
        x, y = self.origin
        subprocess.run(
            ["ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-video_size", f"{self.size[0]}x{self.size[1]}",
             "-i", f"{self.display}+{x},{y}", "-frames:v", "1", str(file)],
            env=self.env, capture_output=True)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.output.close()


class Mouse:
    """The X server's pointer and left button, in the game's screen pixels
    (origin bottom-left, as the scene dump gives them)."""

    def __init__(self, game):
        self.game = game
        self.at = None
        self.down = False
        self.on_tick = lambda: None  # called at every step of a glide

    def move(self, p):
        x, y = p
        ox, oy = self.game.origin
        width, height = self.game.size
        x = min(max(x, 1.0), width - 2.0)
        y = min(max(y, 1.0), height - 2.0)
        self.game.xdotool("mousemove", str(round(ox + x)), str(round(oy + height - y)))
        self.at = (x, y)

    def press(self):
        if not self.down:
            self.game.xdotool("mousedown", "1")
            self.down = True

    def release(self):
        if self.down:
            self.game.xdotool("mouseup", "1")
            self.down = False

    def glide(self, to, seconds=0.4, pressed=False):
        """Moves to `to` in small steps over about `seconds`."""
        start = self.at or to
        steps = max(1, int(seconds / TICK))
        for i in range(1, steps + 1):
            t = i / steps
            self.move((start[0] + (to[0] - start[0]) * t, start[1] + (to[1] - start[1]) * t))
            self.on_tick()
            time.sleep(TICK)

    def tap(self, p):
        self.glide(p, 0.2)
        self.press()
        time.sleep(0.12)
        self.release()


# ---------------------------------------------------------------------------
# Reading the scene dump


def same_scene(name, wanted):
    """A scene by its name as loaded: `wanted` itself or its variant for the
    screen's shape (Grownups.4_3 for Grownups)."""
    return name == wanted or name.startswith(wanted + ".")


def active_scene(dump):
    for scene in dump["scenes"]:
        if scene.get("active"):
            return scene
    raise Stuck("no active scene in the dump")


def objects(dump):
    return {o["path"]: o for o in active_scene(dump)["objects"]}


def component(obj, kind):
    for c in obj["components"]:
        if c["kind"] == kind:
            return c
    return None


def find_component(dump, test):
    """(object, component) pairs of the active scene, on active objects,
    whose component passes `test`."""
    out = []
    for o in active_scene(dump)["objects"]:
        if not o["activeInHierarchy"]:
            continue
        for c in o["components"]:
            if test(c):
                out.append((o, c))
    return out


def centre(obj):
    """The screen pixel of an object: its interface rectangle's middle, or
    where its position falls through the camera."""
    if obj.get("rect"):
        x, y, w, h = obj["rect"]
        return (x + w / 2, y + h / 2)
    return tuple(obj["screen"])


class View:
    """World to screen through the main camera (orthographic), as the game's."""

    def __init__(self, dump, size):
        self.width, self.height = size
        self.cx, self.cy, self.half = 0.0, 0.0, 5.0
        for o in active_scene(dump)["objects"]:
            cam = component(o, "Camera")
            if cam and o["activeInHierarchy"]:
                self.cx, self.cy = o["position"][0], o["position"][1]
                self.half = cam["fields"].get("orthographicSize", 5.0)
                break

    def screen(self, p):
        scale = self.height / (2 * self.half)
        return (self.width / 2 + (p[0] - self.cx) * scale, self.height / 2 + (p[1] - self.cy) * scale)

    def pixels(self, world_length):
        return world_length * self.height / (2 * self.half)


def text_language(text):
    if any("\u0e00" <= ch <= "\u0e7f" for ch in text):
        return "th"
    if any("\u4e00" <= ch <= "\u9fff" for ch in text):
        return "zh"
    if any(ch.isascii() and ch.isalpha() for ch in text):
        return "en"
    return "?"


# ---------------------------------------------------------------------------
# The player


class Player:
    def __init__(self, game, folder):
        self.game = game
        self.mouse = Mouse(game)
        self.folder = folder
        self.scenes = []  # every scene seen, in order
        self.shots = 0
        self.shot_due = None
        self.notes = []  # what went wrong on the way, though the case went on
        self.mouse.on_tick = self.shot_if_due

    # -- waiting

    def fresh(self):
        """A new scene dump; a new scene gets its screenshot a second in."""
        dump = self.game.fresh_dump()
        self.note_scene(dump)
        return dump

    def scene_name(self, dump):
        return active_scene(dump)["name"]

    def wait_for(self, test, what, timeout=SCENE_PATIENCE):
        """Waits until test(dump) holds; returns that dump."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            dump = self.fresh()
            if test(dump):
                return dump
            time.sleep(0.05)
        raise Stuck(f"in {self.scene_name(self.game.dump())}: {what}")

    def note_scene(self, dump):
        name = self.scene_name(dump)
        if not self.scenes or self.scenes[-1] != name:
            self.scenes.append(name)
            self.shot_due = time.monotonic() + 1.5
        self.shot_if_due()

    def shot_if_due(self):
        """Each new scene's screenshot, a moment after it came."""
        if self.shot_due and time.monotonic() >= self.shot_due:
            self.shot_due = None
            self.screenshot(self.scenes[-1])

    def screenshot(self, label):
        self.shots += 1
        self.game.screenshot(self.folder / f"{self.shots:02d}-{label}.png")

    def settle(self, name, seconds=0.8):
        """Waits for scene `name` and lets it settle (fades, first frames)."""
        dump = self.wait_for(lambda d: same_scene(self.scene_name(d), name), f"waiting for {name}")
        time.sleep(seconds)
        return self.fresh()

    def reachable(self, dump, path):
        """The screen pixel of object `path`; stuck when it is off the screen,
        where no player can reach it."""
        found = objects(dump).get(path)
        if not found or not found["activeInHierarchy"]:
            raise Stuck(f"in {self.scene_name(dump)}: no {path} to press")
        x, y = centre(found)
        width, height = self.game.size
        if not (0 <= x < width and 0 <= y < height):
            raise Stuck(f"in {self.scene_name(dump)}: {path} is off the {width}x{height} screen, "
                        f"at ({x:.0f}, {y:.0f})")
        return (x, y)

    def press_object(self, path, dump=None):
        dump = dump or self.fresh()
        self.mouse.tap(self.reachable(dump, path))

    # -- the menu and the language

    def choose_language(self, code):
        self.settle("Mainmenu", 1.2)
        self.press_object("Interface/LanguageButton")
        dump = self.settle("Language")
        self.press_object("Interface/" + LANGUAGES[code], dump)
        time.sleep(0.5)
        self.press_object("Interface/Back")
        dump = self.settle("Mainmenu", 1.0)
        title = component(objects(dump)["Interface/Title"], "Text")["fields"]["text"]
        shown = text_language(title)
        if shown != code:
            raise Stuck(f"in Mainmenu: the title is {title!r} after choosing {LANGUAGES[code]}")

    def choose_level(self, level):
        """Chooses tracing help level `level` on the settings screen and
        checks that its ring shows."""
        self.settle("Mainmenu", 1.0)
        self.press_object("Interface/SettingsButton")
        dump = self.settle("Settings")
        choice = "Interface/TracingHelp/Level" + level
        self.press_object(choice, dump)
        time.sleep(0.5)
        ring = objects(self.fresh()).get(choice + "/Ring")
        if not ring or not ring["components"][1]["enabled"]:
            raise Stuck(f"in Settings: level {level} pressed, but its ring does not show")
        self.press_object("Interface/Back")
        self.settle("Mainmenu", 1.0)

    # -- a category from the menu back to the menu

    def play_category(self, category, deadline):
        dump = self.fresh()
        self.press_object(CATEGORIES[category], dump)
        left_menu = self.wait_for(lambda d: self.scene_name(d) != "Mainmenu", "the category did not start", 20)
        del left_menu
        while True:
            if time.monotonic() > deadline:
                raise Stuck(f"in {self.scene_name(self.game.dump())}: the case ran out of time")
            dump = self.fresh()
            self.note_scene(dump)
            name = self.scene_name(dump)
            if name == "Mainmenu":
                return
            self.play_scene(name, dump)

    def play_scene(self, name, dump):
        """Plays what scene `name` asks for, then waits for the next scene."""
        if name.startswith(("Count", "Loading")):
            self.wait_for(lambda d: self.scene_name(d) != name, "the count or loading screen did not end")
            return
        if name == "Pictures":
            self.pictures(dump)
            return
        time.sleep(0.6)
        dump = self.fresh()
        hint = find_component(dump, lambda c: c["kind"] == "Hint")
        walkers = self.walkers(dump)
        if walkers:
            self.trace(name)
        elif hint:
            gesture = hint[0][1]["fields"]
            if gesture["gesture"] in ("rub", "dots"):
                self.rub(name, gesture)
            elif gesture["gesture"] == "pick":
                self.pick(name, gesture)
            elif gesture["gesture"] == "drag":
                self.drag(name, gesture)
            else:
                raise Stuck(f"in {name}: a hint of an unknown gesture {gesture['gesture']!r}")
        else:
            raise Stuck(f"in {name}: nothing says what to do (no hint, no stroke)")
        self.mouse.release()
        self.wait_for(lambda d: self.scene_name(d) != name, "played, but the next scene did not come")

    # -- tracing and the take-turn slide: follow the walker

    @staticmethod
    def walkers(dump):
        def walker(c):
            f = c["fields"]
            return "MainObject" in f and "pathRenderer" in f and "currentPosition" in f
        return find_component(dump, walker)

    def walking(self, dump):
        """The stroke to trace now: (its points on screen, the follower's
        point, the follower on screen), or None between strokes."""
        view = View(dump, self.game.size)
        objs = objects(dump)
        for o, c in self.walkers(dump):
            f = c["fields"]
            path = objs.get(f["pathRenderer"])
            follower = objs.get(f["MainObject"])
            line = path and component(path, "PolylineRenderer")
            if not line or not follower:
                continue
            points = [view.screen(p) for p in line["fields"]["points"]]
            at = f["currentPosition"]
            if points and at < len(points) - 1:
                return points, at, view.screen(follower["position"])
        return None

    def trace(self, name):
        lead = 4  # path points the mouse keeps ahead of the follower
        speed = 22.0  # pixels per tick at most
        last_progress = time.monotonic()
        last_at = None
        wiggle = 1
        while True:
            dump = self.game.dump()
            self.note_scene(dump)
            if self.scene_name(dump) != name:
                return
            now = self.walking(dump)
            if now is None:
                # Between strokes (the wink), or the last stroke done: lift.
                self.mouse.release()
                if time.monotonic() - last_progress > SCENE_PATIENCE:
                    raise Stuck(f"in {name}: no stroke to trace and no next scene")
                time.sleep(0.05)
                continue
            points, at, follower = now
            if last_at != at:
                last_at = at
                last_progress = time.monotonic()
            elif time.monotonic() - last_progress > 10.0:
                raise Stuck(f"in {name}: the follower stays on point {at} of {len(points)} while the mouse moves")
            if not self.mouse.down:
                self.mouse.glide(follower, 0.3)
                self.mouse.press()
            target = points[min(at + lead, len(points) - 1)]
            x, y = self.mouse.at
            dx, dy = target[0] - x, target[1] - y
            d = math.hypot(dx, dy)
            if d > speed:
                x, y = x + dx * speed / d, y + dy * speed / d
            elif d > 2:
                x, y = target
            else:
                # Ahead of the follower already: keep moving a little so
                # every frame sees the finger move.
                wiggle = -wiggle
                x, y = target[0] + 2 * wiggle, target[1] + 2 * wiggle
            self.mouse.move((x, y))
            time.sleep(TICK)

    # -- rubbing: wipe the dots away, or rub a picture into view

    def rub(self, name, hint):
        dump = self.fresh()
        view = View(dump, self.game.size)
        objs = objects(dump)
        targets = [objs[p] for p in hint["from"] if p in objs]
        dots = [o for o in targets if component(o, "CircleCollider2D")]
        if dots:
            self.wipe_dots(name, hint)
        else:
            for attempt in range(3):
                for o in targets:
                    self.rub_area(centre(o), view.pixels(hint["reach"] * (1.15 + 0.25 * attempt)))
                done = find_component(self.fresh(), lambda c: c["kind"] == "Button")
                ticks = [o for o, c in done if o["path"].endswith("/Done")]
                if ticks:
                    self.mouse.tap(centre(ticks[0]))
                try:
                    self.wait_for(lambda d: self.scene_name(d) != name or self.reward_on(d), "", 6.0)
                    return
                except Stuck:
                    continue
            raise Stuck(f"in {name}: rubbed three times and pressed the tick, no reward")

    @staticmethod
    def reward_on(dump):
        objs = objects(dump)
        return any(objs[p]["activeInHierarchy"] for p in ("ClockBG", "RewardScreen", "StarScreen") if p in objs)

    def rub_area(self, middle, half):
        """Rubs a square of side 2*half around `middle`, row by row."""
        rows = max(4, int(2 * half / 18))
        left, right = middle[0] - half, middle[0] + half
        self.mouse.glide((left, middle[1] + half), 0.3)
        self.mouse.press()
        for r in range(rows + 1):
            y = middle[1] + half - 2 * half * r / rows
            xs = (left, right) if r % 2 == 0 else (right, left)
            self.mouse.glide((xs[0], y), 0.03, pressed=True)
            self.mouse.glide((xs[1], y), 0.25, pressed=True)
        self.mouse.release()

    def wipe_dots(self, name, hint):
        """Wipes every dot of the hint away, nearest first, holding the button
        while the dots are close together, then holds a moment (a stage may
        finish while the button is still held)."""
        start = time.monotonic()
        while time.monotonic() - start < SCENE_PATIENCE:
            dump = self.fresh()
            if self.scene_name(dump) != name or self.reward_on(dump):
                break
            objs = objects(dump)
            left = [self.reachable(dump, p) for p in hint["from"] if p in objs and objs[p]["activeInHierarchy"]]
            if not left:
                # Every dot gone: hold still (with a tiny move) until the
                # stage says it is done.
                if not self.mouse.down:
                    self.mouse.press()
                self.mouse.move((self.mouse.at[0] + 1, self.mouse.at[1]))
                time.sleep(0.1)
                continue
            here = self.mouse.at or left[0]
            nearest = min(left, key=lambda p: math.hypot(p[0] - here[0], p[1] - here[1]))
            far = math.hypot(nearest[0] - here[0], nearest[1] - here[1]) > View(dump, self.game.size).pixels(1.5)
            if far:
                self.mouse.release()
            self.mouse.glide(nearest, 0.25 if far else 0.12)
            self.mouse.press()
            # A small circle over the dot.
            for k in range(8):
                a = 2 * math.pi * k / 8
                self.mouse.move((nearest[0] + 8 * math.cos(a), nearest[1] + 8 * math.sin(a)))
                time.sleep(TICK)
        time.sleep(1.0)
        self.mouse.release()

    # -- colouring: a swatch, then hold on its region until it is coloured

    def pick(self, name, hint):
        for swatch, spot in zip(hint["from"], hint["to"]):
            dump = self.fresh()
            if self.scene_name(dump) != name:
                return
            region = spot.rsplit("/", 1)[0] if spot.endswith("/RubAt") else spot
            self.press_object(swatch, dump)
            time.sleep(0.2)
            self.mouse.glide(self.reachable(dump, spot), 0.3)
            self.mouse.press()
            end = time.monotonic() + 6.0
            while time.monotonic() < end:
                now = self.fresh()
                if self.scene_name(now) != name:
                    return  # the last region done: the reward, the next scene
                # Done when the region's overlay is opaque: that is what the
                # picture's check counts (its colour's alpha, not Paint's a).
                overlay = component(objects(now)[region], "SpriteRenderer")
                if overlay and overlay["fields"]["color"][3] >= 1.0:
                    break
                time.sleep(0.05)
            else:
                self.mouse.release()
                raise Stuck(f"in {name}: {region} held for six seconds and not coloured")
            self.mouse.release()
            time.sleep(0.2)

    # -- matching: drag each piece onto its place

    def drag(self, name, hint):
        for piece, place in zip(hint["from"], hint["to"]):
            for attempt in range(1, 4):
                dump = self.fresh()
                if self.scene_name(dump) != name:
                    return
                objs = objects(dump)
                if piece not in objs or place not in objs or self.matched(objs[place]):
                    break
                self.mouse.glide(self.reachable(dump, piece), 0.3)
                self.mouse.press()
                time.sleep(0.1)
                before = self.fresh()["frame"]
                self.mouse.glide(self.reachable(dump, place), 0.8, pressed=True)
                frames = self.fresh()["frame"] - before
                time.sleep(0.1)
                self.mouse.release()
                time.sleep(0.3)
                now = self.fresh()
                if self.scene_name(now) != name or self.matched(objects(now)[place]):
                    break
                self.notes.append(f"{name}: {piece} not on {place} after drag {attempt} "
                                  f"(0.8 s over about {frames} frames)")

    @staticmethod
    def matched(place):
        """A place shows its picture once its piece is dropped on it."""
        picture = component(place, "SpriteRenderer")
        return bool(picture and picture["enabled"])

    # -- the way back

    def go_back(self, stage):
        """Presses the stage's back arrow; stuck unless it leads where its
        button says (the menu, or the picture screen from a picture)."""
        dump = self.settle(stage)
        back = objects(dump).get("Interface/Back")
        button = back and component(back, "Button")
        if not button:
            raise Stuck(f"in {stage}: no way back (Interface/Back)")
        target = button["fields"]["onClick"][0]["argument"]
        self.press_object("Interface/Back", dump)
        self.wait_for(lambda d: same_scene(self.scene_name(d), target), f"the back arrow did not lead to {target}",
                      20)

    # -- the colouring pictures: each card in turn until all are done

    def pictures(self, dump):
        time.sleep(0.8)
        dump = self.fresh()
        cards = [o for o in active_scene(dump)["objects"]
                 if o["path"].endswith("/NotDone") and o["activeInHierarchy"]]
        if not cards:
            # All coloured: the closing video, then the menu.
            self.wait_for(lambda d: self.scene_name(d) != "Pictures", "all pictures done, the menu did not come")
            return
        self.mouse.tap(centre(cards[0]))
        self.wait_for(lambda d: self.scene_name(d) != "Pictures", "a picture card did not open its picture", 20)


def require_tools(script, program):
    """Exits with one line when Xvfb, xdotool or ffmpeg is missing, or the
    program is not there to run."""
    missing = [tool for tool in ("Xvfb", "xdotool", "ffmpeg") if not shutil.which(tool)]
    if missing:
        sys.exit(f"{script}: {', '.join(missing)} not found; install with: sudo apt install "
                 + " ".join({"Xvfb": "xvfb", "xdotool": "xdotool", "ffmpeg": "ffmpeg"}[t] for t in missing))
    if not os.access(program, os.X_OK):
        sys.exit(f"{script}: no program at {program}; build it first (cmake --preset release && "
                 "cmake --build --preset release --target fingertrail)")
    # The program reads the scenes from the source tree: scenes newer than
    # the program may name objects and components it does not know yet.
    scenes = ROOT / "content" / "scenes"
    newest = max((f.stat().st_mtime for f in scenes.glob("*.json")), default=0)
    if program.resolve().is_relative_to(ROOT) and newest > program.stat().st_mtime:
        print(f"{script}: warning: content/scenes/ is newer than {program}; rebuild it "
              "(cmake --build --preset release --target fingertrail)", file=sys.stderr)
