#!/usr/bin/env python3
"""Makes the game's own little videos and sounds with the ffmpeg command.

Everything is drawn and synthesised from ffmpeg's built-in sources (lavfi),
so nothing comes from outside the project. Run it from anywhere:

    content/tools/make_media.py            # writes content/video and content/sound
    content/tools/make_media.py --check    # says what it would write, and the sizes

Outputs:
    video/win.webm    about 2 s at 1696x954, 25 fps: a smiling sun bounces over a
                      sky of turning rays and falling confetti, and winks once
    sound/wink.ogg    a short rising "bling" to go with the wink
    sound/moving.wav  a soft purr of exactly one second that loops seamlessly,
                      for while the child's finger is moving
    sound/music.ogg   a gentle music-box tune of eight seconds over soft low
                      notes, looping seamlessly: the menu's and the stages' music
    sound/cheer.ogg   a quick, bright rising arpeggio for a reward
"""

import argparse
import pathlib
import re
import shutil
import subprocess
import sys

CONTENT = pathlib.Path(__file__).resolve().parent.parent

# The pictures are drawn on a 320 x 180 grid and rendered finer, at least at
# the largest size they are shown: the win video fills an 800 x 450 card of
# the interface, which is 1686 x 949 pixels on a 2560 x 1600 screen.
GRID_WIDTH, GRID_HEIGHT = 320, 180
RATE, SECONDS = 25, 2


def video_size(finer):
    """The pixel size of a video drawn on the grid `finer` times finer (even
    sides, as the encoder needs)."""
    return 2 * round(GRID_WIDTH * finer / 2), 2 * round(GRID_HEIGHT * finer / 2)


WIN_FINER = 5.3
WIDTH, HEIGHT = video_size(WIN_FINER)


def on_grid(expression, finer):
    """A geq expression written in grid pixels, for a picture `finer` times
    finer: X, Y, W and H are read in grid pixels (the source's own pixel
    lookups r(X,Y), g(X,Y), b(X,Y) keep real ones)."""
    scaled = re.sub(r"\b([XYWH])\b", lambda m: f"({m.group(1)}/{finer})", expression)
    return re.sub(r"\b([rgb])\(\(X/[0-9.]+\),\(Y/[0-9.]+\)\)", r"\1(X,Y)", scaled)

# Colours (r, g, b).
SKY_TOP = (120, 190, 250)
SKY_BOTTOM = (200, 235, 255)
RAY = (255, 248, 210)
FACE = (255, 208, 60)
FEATURE = (110, 60, 25)
CHEEK = (255, 150, 120)
CONFETTI = [(255, 110, 170), (90, 200, 120), (80, 140, 255)]


def sun_expression(channel):
    """One colour channel of the picture, as a geq expression of X, Y and T."""
    c = channel

    def pick(colours):
        # Confetti colour by column: ld(4) holds the column number.
        first, second, third = (col[c] for col in colours)
        return f"if(eq(mod(ld(4),3),0),{first},if(eq(mod(ld(4),3),1),{second},{third}))"

    sky = f"({SKY_TOP[c]}+({SKY_BOTTOM[c]}-{SKY_TOP[c]})*Y/H)"
    setup = ";".join([
        # Sun centre: sways across once and bounces twice in two seconds, so
        # the clip loops without a jump.
        "st(0,W/2+60*sin(PI*T))",
        "st(1,H/2+18-42*abs(sin(PI*T)))",
        "st(2,hypot(X-ld(0),Y-ld(1)))",
        # Eyes, the right one closed between 1.1 s and 1.5 s, and the smile.
        "st(5,lt(hypot(X-ld(0)+12,Y-ld(1)+9),5))",
        "st(6,if(between(T,1.1,1.5),"
        "lt(abs(Y-ld(1)+8),1.6)*lt(abs(X-ld(0)-12),6),"
        "lt(hypot(X-ld(0)-12,Y-ld(1)+9),5)))",
        "st(7,between(ld(2),17,21)*gt(Y-ld(1),5))",
        "st(8,lt(hypot(X-ld(0)+21,Y-ld(1)-6),5)+lt(hypot(X-ld(0)-21,Y-ld(1)-6),5))",
        # Confetti: columns 16 px wide falling at one of three speeds, each a
        # whole number of 45 px rows per second.
        "st(4,floor(X/16))",
        "st(3,lt(mod(X,16),5)*lt(mod(Y-T*22.5*(2+mod(ld(4)*7,3))+ld(4)*23,45),5))",
        # Rays turning slowly behind the sun.
        "st(9,gt(sin(8*atan2(Y-ld(1),X-ld(0))+PI*T),0.55))",
    ])
    picture = (
        f"if(gt(ld(5)+ld(6)+ld(7),0),{FEATURE[c]},"
        f"if(lt(ld(2),34),if(ld(8),{CHEEK[c]},{FACE[c]}),"
        f"if(ld(3),{pick(CONFETTI)},"
        f"if(ld(9),{RAY[c]},{sky}))))"
    )
    return f"{setup};{picture}"


def run(args, output):
    command = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", *args,
               "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
               "-map_metadata", "-1", str(output)]
    subprocess.run(command, check=True)


def encode(graph, seconds, output):
    # VP8 in WebM. One thread and no hidden reference frames: the same bytes
    # on every run, and one packet per shown frame.
    run(["-f", "lavfi", "-i", graph, "-c:v", "libvpx", "-b:v", "300k", "-crf", "12",
         "-auto-alt-ref", "0", "-g", str(RATE * seconds), "-threads", "1"], output)


def make_win_video(output):
    graph = (f"color=c=black:s={WIDTH}x{HEIGHT}:r={RATE}:d={SECONDS},format=gbrp,"
             f"geq=r='{on_grid(sun_expression(0), WIN_FINER)}'"
             f":g='{on_grid(sun_expression(1), WIN_FINER)}'"
             f":b='{on_grid(sun_expression(2), WIN_FINER)}',"
             "format=yuv420p")
    encode(graph, SECONDS, output)


def make_wink_sound(output):
    # Two rising partials with a quick fade; a 5 ms fade-in avoids a click.
    tone = ("min(1,t*200)*(0.45*sin(2*PI*(880*t+900*t*t))*exp(-9*t)"
            "+0.18*sin(2*PI*(1760*t+1800*t*t))*exp(-12*t))")
    run(["-f", "lavfi", "-i", f"aevalsrc=exprs='{tone}':s=22050:d=0.35", "-c:a", "libvorbis",
         "-q:a", "3"], output)


def make_moving_sound(output):
    # Every frequency is a whole number of cycles per second: one second
    # (22050 samples) loops without a seam.
    tone = "0.22*sin(2*PI*330*t)*(0.6+0.4*sin(2*PI*6*t))+0.08*sin(2*PI*660*t)"
    run(["-f", "lavfi", "-i", f"aevalsrc=exprs='{tone}':s=22050:d=1", "-c:a", "pcm_s16le"],
        output)


def note_frequency(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def note_term(start, length, midi, level, decay, attack=80.0, release=20.0, overtone=0.3):
    """One note as an aevalsrc term: a sine and a softer octave above, a quick
    fade-in, an exponential decay, and a fade to silence by its end."""
    f = round(note_frequency(midi), 3)
    end = round(start + length, 4)
    u = f"(t-{start})"
    shape = f"min(1,{u}*{attack})*min(1,({end}-t)*{release})*exp(-{decay}*{u})"
    return (f"between(t,{start},{end})*{level}*{shape}"
            f"*(sin(2*PI*{f}*{u})+{overtone}*sin(4*PI*{f}*{u}))")


# The tune: (beat, MIDI note, beats) over sixteen beats of half a second,
# in the pentatonic scale of C so no two notes clash.
MUSIC_BEAT = 0.5
MUSIC_TUNE = [
    (0, 76, 1), (1, 79, 1), (2, 81, 1), (3, 79, 1),
    (4, 76, 1), (5, 74, 1), (6, 72, 2),
    (8, 74, 1), (9, 76, 1), (10, 79, 1), (11, 81, 1),
    (12, 79, 1), (13, 76, 1), (14, 74, 2),
]
# Soft low notes under it, one a bar: C, A, F, G.
MUSIC_BASS = [(0, 48, 4), (4, 45, 4), (8, 41, 4), (12, 43, 4)]


def make_music(output):
    # Every note has faded to silence by its own end and the last ends on
    # the loop's last sample, so the clip loops without a seam.
    beats = 16
    terms = [note_term(b * MUSIC_BEAT, n * MUSIC_BEAT, midi, 0.16, 2.2)
             for b, midi, n in MUSIC_TUNE]
    terms += [note_term(b * MUSIC_BEAT, n * MUSIC_BEAT, midi, 0.12, 0.5, attack=6.0,
                        release=4.0, overtone=0.15)
              for b, midi, n in MUSIC_BASS]
    run(["-f", "lavfi", "-i",
         f"aevalsrc=exprs='{'+'.join(terms)}':s=22050:d={beats * MUSIC_BEAT}",
         "-c:a", "libvorbis", "-q:a", "3"], output)


def make_cheer_sound(output):
    # C, E, G and the high C, one after another, then a last sparkle.
    notes = [(0.0, 72), (0.08, 76), (0.16, 79), (0.24, 84), (0.40, 88)]
    terms = [note_term(start, 0.9 - start, midi, 0.2, 4.5, attack=300.0, release=30.0)
             for start, midi in notes]
    run(["-f", "lavfi", "-i", f"aevalsrc=exprs='{'+'.join(terms)}':s=22050:d=0.9",
         "-c:a", "libvorbis", "-q:a", "3"], output)


OUTPUTS = [
    ("video/win.webm", make_win_video),
    ("sound/wink.ogg", make_wink_sound),
    ("sound/moving.wav", make_moving_sound),
    ("sound/music.ogg", make_music),
    ("sound/cheer.ogg", make_cheer_sound),
]


def make_outputs(tool, description, outputs, show_total):
    """The command line of a media tool: makes each (path, maker) of `outputs`
    under content/, or with --check only lists them, with their sizes."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--check", action="store_true", help="list the outputs, write nothing")
    options = parser.parse_args()
    if shutil.which("ffmpeg") is None:
        sys.exit(f"{tool}: the ffmpeg command is needed")
    total = 0
    for relative, make in outputs:
        output = CONTENT / relative
        if not options.check:
            output.parent.mkdir(parents=True, exist_ok=True)
            make(output)
        size = output.stat().st_size if output.exists() else 0
        total += size
        print(f"{relative}: {size} bytes")
    if show_total:
        print(f"total: {total} bytes")


def main():
    make_outputs("make_media", __doc__.splitlines()[0], OUTPUTS, show_total=True)


if __name__ == "__main__":
    main()
