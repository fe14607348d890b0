#!/usr/bin/env bash
# The game installed as a user installs it, then run from there headless:
#   install_test.sh destdir BUILD   `cmake --install` into a temporary root
#   install_test.sh deb BUILD       the Debian package (cpack), unpacked with dpkg -x
# Checks that every installed piece is in place, that the program reads the
# installed content (not the source tree's) and keeps its data under the XDG
# data folder, and that a few frames of the menu run and draw.
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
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
    dpkg -x "$deb" "$root"
    ;;
  *) fail "unknown mode $mode" ;;
esac

usr=$root/usr
program=$usr/bin/fingertrail
content=$usr/share/fingertrail/content
[ -x "$program" ] || fail "no program at $program"
[ -f "$content/scenes/Mainmenu.json" ] || fail "no scenes under $content"
[ ! -e "$content/tools" ] || fail "the content tools were installed"
grep -q '^Exec=fingertrail$' "$usr/share/applications/fingertrail.desktop" ||
  fail "desktop entry"
icon=$usr/share/icons/hicolor/256x256/apps/fingertrail.png
[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "icon is no PNG"
zcat "$usr/share/man/man6/fingertrail.6.gz" | grep -q -- '--headless' || fail "man page"

# The installed program reads the installed content: a missing scene is
# looked for there.
set +e
"$program" --headless --scene NoSuchScene --data "$tmp/data" 2>"$tmp/err"
status=$?
set -e
[ "$status" -eq 3 ] || fail "missing scene: status $status"
grep -qF "$content/scenes/NoSuchScene.json" "$tmp/err" || fail "content not from the install: $(cat "$tmp/err")"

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
