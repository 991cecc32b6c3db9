#!/bin/sh
# Frames of the editor's 3D view in a real window: E1M1 of freedoom1.wad
# (or the level given) open at 640x480, the view opened at player 1's
# start (Shift+F6), then KEYS turns (the Left key, each one frame drawn and
# presented) typed at RATE keys a second.  Prints the wall time, the
# program's cpu time over the turns, and from them the frames a second the
# program draws and the most it could draw on one core.  Run it inside an X
# server:
#
#   xvfb-run -a -s '-screen 0 1280x1024x24' sh bench/view3d_fps.sh build/zovek \
#       /usr/share/games/doom/freedoom1.wad [LEVEL] [KEYS] [RATE]
set -u
. "$(cd "$(dirname "$0")" && pwd)/../tests/support/x_window.sh"
zovek="$(realpath "$1")" wad="$(realpath "$2")" level="${3:-1 1}" keys="${4:-300}" rate="${5:-60}"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
config="$(cd "$(dirname "$0")/.." && pwd)/scripts/freedoom1.ini"

mkfifo "$dir/stdin"
cd "$dir" || exit 1
XDG_STATE_HOME="$dir/state" ZOVEK_BACKEND=sdl ZOVEK_SCALE=1 SDL_AUDIODRIVER=dummy \
    "$zovek" -w "$wad" -config "$config" <"$dir/stdin" >"$dir/console.txt" 2>&1 &
pid=$!
exec 3>"$dir/stdin"
printf 'EDIT %s\n' "$level" >&3

if ! win=$(find_window); then
    echo "view3d_fps: no window appeared" >&2
    cat "$dir/console.txt" >&2
    kill "$pid" 2>/dev/null
    exit 1
fi
sleep 2
# The window of the editor (the search may first have found one that went).
win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1)
xdotool mousemove --window "$win" 320 240
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key shift+F6
sleep 2
shots="${VIEW3D_FPS_SHOTS:-}"  # a folder: the screen before and after the turns
[ -n "$shots" ] && import -window root "$shots/view3d_fps_before.png"

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
delay=$((1000 / rate))
t0=$(ticks)
s0=$(date +%s.%N)
xdotool key --delay "$delay" --repeat "$keys" Left
sleep 0.5
t1=$(ticks)
s1=$(date +%s.%N)
[ -n "$shots" ] && import -window root "$shots/view3d_fps_after.png"
echo "$t0 $t1 $s0 $s1 $hz $keys" | awk '{ cpu = ($2 - $1) / $5; wall = $4 - $3 - 0.5;
    printf "3D view: %d frames in %.2f s (%.1f a second), %.2f s of cpu: %.2f ms a frame, at most %.0f a second\n",
           $6, wall, $6 / wall, cpu, 1000 * cpu / $6, $6 / cpu }'

xdotool key F6 2>/dev/null
sleep 0.3
xdotool key Escape 2>/dev/null
sleep 0.5
xdotool key y 2>/dev/null
printf 'Q\n' >&3
exec 3>&-
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
