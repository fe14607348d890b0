#!/usr/bin/env bash
# The game installed as a user installs it, then run from there headless:
#   install_test.sh destdir BUILD SOURCE SANITIZED   `cmake --install` into a temporary root
#   install_test.sh deb BUILD SOURCE SANITIZED       the Debian package (cpack), unpacked with dpkg -x
# SANITIZED is 1 for a sanitizer build, whose program is position-dependent
# and holds its source files' paths in the sanitizers' reports: the checks of
# those two are left to the other builds (./check runs Install.deb on the
# release build too).
# Checks that every installed piece is in place, that the program reads the
# installed content (not the source tree's) and keeps its data under the XDG
# data folder, and that a few frames of the menu run and draw. The package's
# description is read back whole, and lintian (when installed) finds no
# error and no warning in it.
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
sanitized=${4:-0}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$mode" in
  destdir)
    DESTDIR=$root cmake --install "$build" --prefix /usr >"$tmp/install.log" ||
      { cat "$tmp/install.log"; fail "cmake --install"; }
    ;;
  deb)
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
      { cat "$tmp/cpack.log"; fail "cpack"; }
    deb=$(ls "$tmp"/pkg/fingertrail_*.deb)
    info=$(dpkg-deb --field "$deb" Package Section Depends)
    grep -q '^Package: fingertrail$' <<<"$info" || fail "package name: $info"
    grep -q '^Section: games$' <<<"$info" || fail "section: $info"
    # The library scan found the shared libraries; the fonts are named by hand.
    for dep in libsdl2 libsqlite3 libavcodec fonts-noto-core fonts-noto-cjk libgl1-mesa-dri; do
      grep -q "$dep" <<<"$info" || fail "Depends lacks $dep: $info"
    done
    # The long description as written, `;` and all (CMake splits a list there).
    dpkg-deb --field "$deb" Description | tail -n +2 | sed 's/^ //' >"$tmp/description"
    diff -u "$source/install/description" "$tmp/description" || fail "the package's description"
    if command -v lintian >/dev/null; then
      suppress=()
      [ "$sanitized" = 1 ] && suppress=(--suppress-tags hardening-no-pie)
      lintian --pedantic --fail-on error,warning "${suppress[@]}" "$deb" >"$tmp/lintian.log" 2>&1 ||
        { cat "$tmp/lintian.log"; fail "lintian"; }
    fi
    dpkg -x "$deb" "$root"
    ;;
  *) fail "unknown mode $mode" ;;
esac

usr=$root/usr
program=$usr/games/fingertrail
content=$usr/share/fingertrail/content
doc=$usr/share/doc/fingertrail
[ -x "$program" ] || fail "no program at $program"
[ -f "$content/scenes/Mainmenu.json" ] || fail "no scenes under $content"
[ ! -e "$content/tools" ] || fail "the content tools were installed"
[ ! -e "$content/scripts" ] || fail "the test input scripts were installed"
desktop=$usr/share/applications/fingertrail.desktop
grep -q '^Exec=fingertrail$' "$desktop" || fail "desktop entry"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop entry: $out"
fi
for size in 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/fingertrail.png
  [ "$(head -c 24 "$icon" | od -An -tx1 -j 16 -N 8 | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
    fail "no $size x $size PNG icon at $icon"
done
grep -q '<svg' "$usr/share/icons/hicolor/scalable/apps/fingertrail.svg" || fail "no scalable icon"
for file in README.md guide.md input-scripts.md copyright changelog.gz; do
  [ -s "$doc/$file" ] || fail "no $file in $doc"
done
grep -q '^License: GPL-3+$' "$doc/copyright" || fail "copyright"
# The kiosk session's unit is installed (a stand enables it; nothing here does).
grep -q '^ExecStart=/usr/bin/cage -- /usr/games/fingertrail --kiosk$' \
  "$usr/lib/systemd/system/fingertrail-kiosk@.service" || fail "the kiosk unit"
man=$(zcat "$usr/share/man/man6/fingertrail.6.gz")
for part in --headless F12 /usr/share/doc/fingertrail/; do
  grep -qF -- "$part" <<<"$man" || fail "the man page lacks $part"
done
# Builds in different folders make the same program: it holds neither the
# source tree's path nor the build folder's.
if [ "$sanitized" != 1 ]; then
  for dir in "$source" "$build"; do
    ! grep -qaF "$dir" "$program" || fail "the program holds the path $dir"
  done
fi

# The installed program reads the installed content: a missing scene is
# looked for there (a path is quoted by its last 64 bytes).
set +e
"$program" --headless --scene NoSuchScene --data "$tmp/data" 2>"$tmp/err"
status=$?
set -e
[ "$status" -eq 3 ] || fail "missing scene: status $status"
grep -qF "/share/fingertrail/content/scenes/NoSuchScene.json" "$tmp/err" || fail "content not from the install: $(cat "$tmp/err")"

# Data goes to $XDG_DATA_HOME/fingertrail, else ~/.local/share/fingertrail.
mkdir -p "$tmp/home"
HOME=$tmp/home XDG_DATA_HOME=$tmp/xdg "$program" --headless --frames 5 \
  --screenshot "$tmp/shot.png" 2>"$tmp/err" || { cat "$tmp/err"; fail "run with XDG_DATA_HOME"; }
[ -f "$tmp/xdg/fingertrail/settings.db" ] || fail "no store under XDG_DATA_HOME"
[ -s "$tmp/shot.png" ] || fail "no screenshot"
grep -q 'finished after 5 frames in scene "Mainmenu"' "$tmp/err" || fail "run: $(cat "$tmp/err")"
(unset XDG_DATA_HOME; HOME=$tmp/home "$program" --headless --frames 3 2>"$tmp/err") ||
  { cat "$tmp/err"; fail "run without XDG_DATA_HOME"; }
[ -f "$tmp/home/.local/share/fingertrail/settings.db" ] || fail "no store under ~/.local/share"
echo "installed by $mode and ran headless"
