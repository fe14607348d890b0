"""Input scripts (docs/input-scripts.md) as the scene tools write them: lines
at frames for one screen size, with world points turned into that screen's
pixels the way the stages' camera shows them (`camera_size` world units
above and below the middle, the view as wide as the screen makes it)."""

import math

from make_stages import float_text


class InputScript:
    def __init__(self, screen, camera_size, frame=0):
        self.width, self.height = screen
        self.camera_size = camera_size
        self.lines = []
        self.frame = frame  # the frame the next line is written at

    def pixel(self, at):
        """The screen pixel over world point `at`, to a tenth of a pixel."""
        scale = self.height / (2 * self.camera_size)
        return (round(self.width / 2 + at[0] * scale, 1),
                round(self.height / 2 + at[1] * scale, 1))

    def comment(self, words):
        self.lines.append(f"# {words}")

    def at(self, text):
        self.lines.append(f"at {self.frame} {text}")

    # --- Finger 0 -----------------------------------------------------------------

    def tap_pixel(self, x, y, wait):
        """Down, up two frames later, then `wait` frames."""
        self.at(f"touch 0 began {x} {y}")
        self.frame += 2
        self.at(f"touch 0 ended {x} {y}")
        self.frame += wait

    def tap(self, point, wait=4):
        self.tap_pixel(*self.pixel(point), wait)

    def hold(self, point, frames, wait=4):
        x, y = self.pixel(point)
        self.at(f"touch 0 began {x} {y}")
        self.frame += frames
        self.at(f"touch 0 ended {x} {y}")
        self.frame += wait

    def touch_drag(self, start, end, wait=6):
        """From `start` to `end` in a straight line, about 0.3 world units a
        frame, then lifted and `wait` frames."""
        x, y = self.pixel(start)
        self.at(f"touch 0 began {x} {y}")
        steps = max(2, int(math.dist(start, end) / 0.3) + 1)
        for k in range(1, steps + 1):
            self.frame += 1
            p = (start[0] + (end[0] - start[0]) * k / steps,
                 start[1] + (end[1] - start[1]) * k / steps)
            x, y = self.pixel(p)
            self.at(f"touch 0 moved {x} {y}")
        self.frame += 1
        self.at(f"touch 0 ended {x} {y}")
        self.frame += wait

    # --- The pointer -------------------------------------------------------------

    def pointer(self, action, at):
        x, y = self.pixel(at)
        self.at(f"pointer {action} {float_text(x)} {float_text(y)}")

    def pointer_drag(self, points, step, hold=0):
        """Down on the first point, one step of at most `step` world units per
        frame to the next ones, `hold` frames still at the end, then up."""
        self.pointer("down", points[0])
        last = points[0]
        for p in points[1:]:
            steps = max(1, math.ceil(math.dist(last, p) / step))
            for s in range(1, steps + 1):
                self.frame += 1
                self.pointer("move", (last[0] + (p[0] - last[0]) * s / steps,
                                      last[1] + (p[1] - last[1]) * s / steps))
            last = p
        self.frame += hold + 1
        self.pointer("up", last)
        self.frame += 1

    def text(self, heading, ending=()):
        """The script: the heading and the ending as comments round its lines."""
        return "\n".join([f"# {line}" for line in heading] + self.lines
                         + [f"# {line}" for line in ending]) + "\n"
