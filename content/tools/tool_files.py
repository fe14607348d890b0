"""Writing what a content tool makes, or checking that it is up to date.

Every scene tool ends the same way: write each text file it makes (or, with
--check, report the ones that differ) and draw each picture (with --check,
only report the missing ones: drawing them takes minutes, and the text
files are what change with a description). --no-art writes the text files
and only reports missing pictures, for a change to scenes or scripts alone.

Each tool keeps the list of the files it writes in content/tools/written/
(TOOL.txt). Writing removes the files of the last list that the tool no
longer makes (a renamed or removed stage leaves nothing behind); --check
fails while such a file is still there or the list is not the tool's own.
"""

import argparse
import os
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
    made = dict(texts())
    drawn = list(pictures())
    stale += forget_unmade(sorted(set(made) | {row[0] for row in drawn}), options.check)
    for relative, text in made.items():
        target = CONTENT / relative
        if options.check:
            if not target.exists() or target.read_text() != text:
                stale.append(relative)
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text)
        print("wrote", relative)
    for relative, width, height, shade in drawn:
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


def written_list():
    """content/tools/written/TOOL.txt, TOOL the running tool's name."""
    tool = pathlib.Path(sys.argv[0]).stem
    return CONTENT / "tools" / "written" / f"{tool}.txt"


def forget_unmade(files, check):
    """The tool writes `files` (paths under content/). Files of the last list
    it no longer makes are removed, or with --check reported; so is a list
    that is not this one. Returns what --check found out of date."""
    listing = written_list()
    text = "".join(f"{f}\n" for f in files)
    before = listing.read_text().split() if listing.exists() else []
    gone = [f for f in before if f not in set(files) and (CONTENT / f).exists()]
    if check:
        stale = [f"{f} (no longer written: remove it or run the tool)" for f in gone]
        if not listing.exists() or listing.read_text() != text:
            stale.append(os.path.relpath(listing, CONTENT))
        return stale
    for f in gone:
        (CONTENT / f).unlink()
        print("removed", f)
    listing.parent.mkdir(parents=True, exist_ok=True)
    listing.write_text(text)
    return []
