#!/usr/bin/env python3
"""Makes the videos of the stage flow with the ffmpeg command: the count-in
before a category, the short loading clip, and the menu's tutorial.

Drawn from ffmpeg's built-in sources (lavfi) and one system font, so nothing
comes from outside the project:

    content/tools/make_flow_media.py           # writes content/video/
    content/tools/make_flow_media.py --check   # lists the outputs, writes nothing

Outputs (1376x774, 25 fps, VP8 in WebM; drawn on a 320 x 180 grid):
    video/count.webm     3 s: "3", "2", "1", one a second, in a ring that
                         closes as each second runs out
    video/loading.webm   1 s: three dots that hop one after the other
    video/tutorial.webm  4 s: a finger dot walks along a dotted line, left to
                         right, the line filling in behind it
"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_media import RATE, encode, make_outputs, on_grid, video_size  # noqa: E402

FONT = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
SKY = "0xFFF4DC"
# Shown on 640 x 360 interface units, 1349 x 759 pixels on a 2560 x 1600 screen.
FINER = 4.3
WIDTH, HEIGHT = video_size(FINER)


def make_count_video(output):
    seconds = 3
    # The ring: pixels within 52..60 px of the centre, shown over the part of
    # the circle that the current second has not used up yet.
    ring = ("if(between(hypot(X-W/2,Y-H/2),52,60)*"
            "gt(mod(atan2(X-W/2,H/2-Y)+2*PI,2*PI),2*PI*mod(T,1)),{on},{off})")
    graph = (f"color=c={SKY}:s={WIDTH}x{HEIGHT}:r={RATE}:d={seconds},format=gbrp,"
             f"geq=r='{on_grid(ring.format(on=91, off='r(X,Y)'), FINER)}'"
             f":g='{on_grid(ring.format(on=111, off='g(X,Y)'), FINER)}'"
             f":b='{on_grid(ring.format(on=214, off='b(X,Y)'), FINER)}',"
             f"drawtext=fontfile={FONT}:text='%{{eif\\:3-floor(t)\\:d}}':"
             f"fontsize={round(84 * FINER)}:"
             f"fontcolor=0x3A3F6B:x=(w-text_w)/2:y=(h-text_h)/2-{round(6 * FINER)},format=yuv420p")
    encode(graph, seconds, output)


def make_loading_video(output):
    seconds = 1
    # Dot i (i = 0, 1, 2) hops during its third of the second.
    dot = ("lt(hypot(X-(W/2-50+50*{i}),Y-(H/2-22*max(0,sin(3*PI*(T-{i}/3)))"
           "*between(T,{i}/3,({i}+1)/3))),14)")
    inside = "+".join(dot.format(i=i) for i in range(3))
    expr = "if(gt({inside},0),{on},{off})"
    graph = (f"color=c={SKY}:s={WIDTH}x{HEIGHT}:r={RATE}:d={seconds},format=gbrp,"
             f"geq=r='{on_grid(expr.format(inside=inside, on=91, off=255), FINER)}'"
             f":g='{on_grid(expr.format(inside=inside, on=111, off=244), FINER)}'"
             f":b='{on_grid(expr.format(inside=inside, on=214, off=220), FINER)}',format=yuv420p")
    encode(graph, seconds, output)


def make_tutorial_video(output):
    seconds = 4
    # The finger's x runs from 40 to 280 px over the first 3.5 s, then rests.
    finger = "(40+240*min(1,T/3.5))"
    line = "lt(abs(Y-H/2),4)*between(X,40,280)"
    dashes = f"lt(mod(X-40,24),14)+lt(X,{finger})"
    expr = (f"if(lt(hypot(X-{finger},Y-H/2),16),{{finger}},"
            f"if({line}*gt({dashes},0),{{line}},{{sky}}))")
    colours = {"r": (233, 91, 255), "g": (75, 111, 244), "b": (95, 214, 220)}
    parts = ":".join(f"{channel}='{on_grid(expr.format(finger=f, line=l, sky=s), FINER)}'"
                     for channel, (f, l, s) in colours.items())
    graph = (f"color=c={SKY}:s={WIDTH}x{HEIGHT}:r={RATE}:d={seconds},format=gbrp,geq={parts},"
             "format=yuv420p")
    encode(graph, seconds, output)


OUTPUTS = [
    ("video/count.webm", make_count_video),
    ("video/loading.webm", make_loading_video),
    ("video/tutorial.webm", make_tutorial_video),
]


def main():
    make_outputs("make_flow_media", __doc__.splitlines()[0], OUTPUTS, show_total=False)


if __name__ == "__main__":
    main()
