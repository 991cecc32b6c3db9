#!/bin/sh
# Ten quick clicks in a real SDL window, driven by X events: E1M1 open in
# Things mode, Shift held, ten left clicks along a row of the map, each a
# press and a release sent back to back (as a touchpad's taps come), then
# F2.  Meant to run inside an X server (xvfb-run -a sh clicks_sdl.sh ...).
#
# Usage: clicks_sdl.sh ZOVEK WADFILE OUTDIR
#
# Writes in OUTDIR: E1M1.WAD (the saved level), start.png (E1M1 opened),
# clicked.png (the window after the clicks), console.txt.  Exits non-zero when a step fails.
set -u
. "$(cd "$(dirname "$0")" && pwd)/../support/x_window.sh"
zovek="$1" wad="$2" out="$3"
config="$(cd "$(dirname "$0")/../.." && pwd)/scripts/freedoom1.ini"

fifo="$out/stdin"
mkfifo "$fifo"
printf 'leak:libdbus-1.so\nleak:libubsan.so\n' >"$out/lsan.supp"
cd "$out" || exit 1
XDG_STATE_HOME="$out/state" LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$out/lsan.supp" \
ZOVEK_RENDERER=surface ZOVEK_BACKEND=sdl ZOVEK_SCALE=1 SDL_AUDIODRIVER=dummy \
    "$zovek" -w "$wad" -config "$config" -pickupwait -1 <"$fifo" >"$out/console.txt" 2>&1 &
pid=$!
exec 3>"$fifo"

fail() {
    echo "clicks_sdl: $*" >&2
    kill "$pid" 2>/dev/null
    exit 1
}

printf 'EDIT 1 1\n' >&3
win=$(find_window) || fail "no window appeared"
xdotool windowfocus --sync "$win" 2>/dev/null
# The editor has started once its window stops changing; it puts the
# pointer where it was then, so the pointer is moved over the map after.
shot "$out/start.png" || fail "screenshot failed"
xdotool mousemove --window "$win" 300 250
sleep 0.3
xdotool key t
sleep 0.5

# Each click a press and a release with nothing in between; one after the
# other as fast as xdotool goes.
xdotool keydown shift
sleep 0.3
i=0
while [ $i -lt 10 ]; do
    xdotool mousemove --window "$win" $((120 + 16 * i)) 240 click 1
    i=$((i + 1))
done
sleep 0.5
xdotool keyup shift
sleep 1
import -window "$win" "PNG24:$out/clicked.png" || fail "screenshot failed"

xdotool key F2
sleep 0.5
xdotool key Return
sleep 0.5
xdotool key y
i=0
while [ ! -s "$out/E1M1.WAD" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
[ -s "$out/E1M1.WAD" ] || fail "F2 wrote no E1M1.WAD"
sleep 0.5
xdotool key Escape
i=0
while xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && [ $i -lt 150 ]; do
    sleep 0.1
    i=$((i + 1))
done
printf 'Q\n' >&3
exec 3>&-
i=0
while kill -0 "$pid" 2>/dev/null; do
    [ $i -lt 300 ] || fail "the shell did not quit"
    sleep 0.1
    i=$((i + 1))
done
wait "$pid"
