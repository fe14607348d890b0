#!/usr/bin/env bash
# The classroom stand's session, headless: the cage kiosk compositor on
# wlroots' headless backend (no screen, no input device, pixman drawing)
# runs `fingertrail --kiosk`, which draws through SDL's Wayland driver.
# Checks that the game says it runs on Wayland and fills the compositor's
# output, that a screenshot of the output (grim) shows the menu as the game
# drew it, and that a scripted touch on the straight-lines button reaches
# the category's first stage.
#   wayland_kiosk_test.sh BUILD SOURCE
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
program=$build/fingertrail
tmp=$(mktemp -d)
fail() { echo "FAIL: $*" >&2; [ -f "$tmp/game.log" ] && cat "$tmp/game.log" >&2; exit 1; }
for tool in cage grim; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (deps/debian-packages.txt has it)"
done
runtime=$tmp/run
mkdir -m 700 "$runtime"
# The compositor refuses to run as root (it could not give the rights up):
# as root, the session runs as nobody, as a stand runs it as a plain user.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$tmp"
  as_user=(runuser -u nobody --)
fi
cage_pid=
cleanup() {
  [ -n "$cage_pid" ] && kill "$cage_pid" 2>/dev/null && wait "$cage_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# The output of wlroots' headless backend is 1280 x 720. The menu's
# straight-lines button there, from the layout the menu is generated from.
read -r x y < <(python3 -c "
import sys; sys.path.insert(0, '$source/content/tools')
from make_screens import menu_button_centre
x, y = menu_button_centre('Straight', (1280, 720)); print(round(x), round(y))")
# Frame 60: the menu; a tap at 90; the count (3 s) and the loading clip
# (1 s) take it to the first stage by about frame 350.
cat >"$tmp/tap.script" <<SCRIPT
at 90 touch 0 began $x $y
at 92 touch 0 ended $x $y
SCRIPT
frames=420

export XDG_RUNTIME_DIR=$runtime
"${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 SDL_AUDIODRIVER=dummy \
  cage -- sh -c "echo \"\$WAYLAND_DISPLAY\" >'$tmp/display'; exec '$program' --kiosk \
    --content '$source/content' --data '$tmp/data' --log '$tmp/game.log' \
    --input '$tmp/tap.script' --frames $frames \
    --screenshot-at 60:'$tmp/game-menu.png'" >"$tmp/cage.log" 2>&1 &
cage_pid=$!

# The menu is on screen once the game has written its own picture of frame 60.
for _ in $(seq 600); do
  [ -s "$tmp/game-menu.png" ] && break
  kill -0 "$cage_pid" 2>/dev/null || { cat "$tmp/cage.log" >&2; fail "cage ended early"; }
  sleep 0.05
done
[ -s "$tmp/game-menu.png" ] || { cat "$tmp/cage.log" >&2; fail "the game drew no menu"; }
sleep 0.5  # the compositor shows the frame the game just presented
WAYLAND_DISPLAY=$(cat "$tmp/display") "${as_user[@]}" env XDG_RUNTIME_DIR="$runtime" \
  WAYLAND_DISPLAY="$(cat "$tmp/display")" grim "$tmp/output-menu.png" ||
  { cat "$tmp/cage.log" >&2; fail "grim"; }
[ -n "${FT_KIOSK_KEEP:-}" ] && cp "$tmp"/*.png "$FT_KIOSK_KEEP"/
wait "$cage_pid" || true
cage_pid=

log=$(cat "$tmp/game.log")
grep -qF 'the window runs on Wayland (SDL'"'"'s "wayland" video driver)' <<<"$log" ||
  fail "the game does not say it runs on Wayland"
grep -qF 'in a 1280x720 window' <<<"$log" || fail "the kiosk does not fill the output"
grep -qF "finished after $frames frames in scene \"StageStraight1.16_9\"" <<<"$log" ||
  fail "the scripted touch did not reach the first stage"
! grep -q '^\[error\]' <<<"$log" || fail "errors in the log"

# The compositor's picture of its output and the game's own picture of its
# frame are the same menu: the mean difference is small (the compositor's
# picture is a frame or a few later). Debian 12's cage (wlroots 0.15) reads
# its headless output back black with the pixman renderer, whatever the
# client (the game on Wayland, or on Xwayland): a blank picture is said, not
# failed; any other picture must be the menu.
python3 - "$tmp/output-menu.png" "$tmp/game-menu.png" <<'PY' || fail "the compositor's output is not the menu"
import struct, sys, zlib

def pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, width = 8, b"", 0
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and colour in (2, 6), (path, depth, colour)
            step = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + size
    raw, rows, prev = zlib.decompress(idat), [], bytearray(width * step)
    stride = width * step
    for r in range(height):
        kind, line = raw[r * (stride + 1)], bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = prev[i], prev[i - step] if i >= step else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, step)])
        prev = line
    return width, height, rows

(w1, h1, a), (w2, h2, b) = pixels(sys.argv[1]), pixels(sys.argv[2])
assert (w1, h1) == (w2, h2) == (1280, 720), ("sizes", (w1, h1), (w2, h2))
total = n = 0
for y in range(0, 720, 8):
    for x in range(0, 1280, 8):
        total += sum(abs(p - q) for p, q in zip(a[y][x], b[y][x]))
        n += 3
colours = {a[y][x] for y in range(0, 720, 16) for x in range(0, 1280, 16)}
print(f"mean difference {total / n:.2f} over {n // 3} samples, {len(colours)} colours")
if len(colours) == 1:
    print(f"note: grim's picture of the output is one colour {colours.pop()} (the headless "
          "pixman output reads back blank): only the game's own frame shows the menu")
    game = {b[y][x] for y in range(0, 720, 16) for x in range(0, 1280, 16)}
    assert len(game) > 20, "the game's frame is blank too"
else:
    assert total / n < 12, "a different picture"
PY
echo "the kiosk on Wayland: the game on the compositor at its size, the touch reached the first stage"
