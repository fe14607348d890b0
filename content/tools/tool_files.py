"""Writing what a content tool makes, or checking that it is up to date.

Every scene tool ends the same way: write each text file it makes (or, with
--check, report the ones that differ) and draw each picture (with --check,
only report the missing ones: drawing them takes minutes, and the text
files are what change with a description). --no-art writes the text files
and only reports missing pictures, for a change to scenes or scripts alone.
"""

import argparse
import pathlib
import sys

from make_drawing_art import render, write_png

CONTENT = pathlib.Path(__file__).resolve().parent.parent


def write_or_check(description, texts, pictures=lambda: ()):
    """texts() gives {path under content/: text}; pictures() gives
    (path under content/, width, height, shade) rows to draw with render()."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 if a file differs from what would be written")
    parser.add_argument("--no-art", action="store_true",
                        help="write the scenes and scripts only; exit 1 if a picture is missing")
    options = parser.parse_args()
    stale = []
    for relative, text in texts().items():
        target = CONTENT / relative
        if options.check:
            if not target.exists() or target.read_text() != text:
                stale.append(relative)
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text)
        print("wrote", relative)
    for relative, width, height, shade in pictures():
        target = CONTENT / relative
        if options.check or options.no_art:
            if not target.exists():
                stale.append(relative)
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        write_png(str(target), width, height, render(width, height, shade))
        print("wrote", relative)
    if stale:
        print("out of date:", ", ".join(stale))
        sys.exit(1)
