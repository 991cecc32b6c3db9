#!/bin/sh
# Edits E1M1 in a real SDL window, driven by X events: a Vertex dragged with
# the right button, F2, the pointer thrown out of the window at the left
# edge (the map scrolls on), the wheel, F7 (the window closes while a
# stand-in engine runs, and comes back), and Esc with its question.  Meant
# to run inside an X server (xvfb-run -a sh edit_sdl.sh ...).
#
# Usage: edit_sdl.sh ZOVEK WADFILE OUTDIR
#
# Writes in OUTDIR: E1M1.WAD (the saved level), start.png (E1M1 opened),
# dragged.png (after the drag), saved.png (after F2), outside.png (a second
# after the pointer left the window at the left), wheel.png (after two wheel
# steps up), played.png (the window back after F7), engine.txt (the
# stand-in engine's arguments), question.png (Esc with unsaved changes),
# console.txt and windows.txt (the program's windows once the editor was
# left).  Exits non-zero when a step fails.
set -u
. "$(cd "$(dirname "$0")" && pwd)/../support/x_window.sh"
zovek="$1" wad="$2" out="$3"
# The run command's configuration for freedoom1.wad: default textures it has.
config="$(cd "$(dirname "$0")/../.." && pwd)/scripts/freedoom1.ini"

# The stand-in game engine: notes its arguments and takes half a second.
printf '#!/bin/sh\necho "$@" >"%s/engine.txt"\nsleep 0.5\n' "$out" >"$out/engine.sh"
chmod +x "$out/engine.sh"

fifo="$out/stdin"
mkfifo "$fifo"
# In a sanitizer build, leak checking stays on for the program's own memory:
# the D-Bus connection of SDL's start-up is never released, and the window's
# surface, named (it is what the measure picks under Xvfb), keeps the GL
# driver (which leaves blocks behind and is unloaded before they could be
# named) out of the process.
printf 'leak:libdbus-1.so\nleak:libubsan.so\n' >"$out/lsan.supp"
cd "$out" || exit 1
ZOVEK_ENGINE="$out/engine.sh" XDG_STATE_HOME="$out/state" LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$out/lsan.supp" \
ZOVEK_RENDERER=surface ZOVEK_BACKEND=sdl ZOVEK_SCALE=1 SDL_AUDIODRIVER=dummy "$zovek" -w "$wad" -config "$config" -pickupwait -1 <"$fifo" \
    >"$out/console.txt" 2>&1 &
pid=$!
exec 3>"$fifo"

fail() {
    echo "edit_sdl: $*" >&2
    kill "$pid" 2>/dev/null
    exit 1
}

printf 'EDIT 1 1\n' >&3
win=$(find_window) || fail "no window appeared"
xdotool mousemove --window "$win" 300 250
xdotool windowfocus --sync "$win" 2>/dev/null
shot "$out/start.png" || fail "screenshot failed"

# N: Vertex 0 becomes current, the view is centred on it and the pointer put
# on it, at (227, 267) of the 640x480 window.  Dragged 10 right and 5 up.
xdotool key n
sleep 0.5
xdotool mousemove --window "$win" 227 267
sleep 0.3
xdotool mousedown 3
sleep 0.3
xdotool mousemove --window "$win" 232 265
sleep 0.2
xdotool mousemove --window "$win" 237 262
sleep 0.3
xdotool mouseup 3
shot "$out/dragged.png" || fail "screenshot failed"

# F2: the file name as offered, and yes to the rebuild.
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
shot "$out/saved.png" || fail "screenshot failed"

# Thrown out of the window at the left: the map scrolls while it is there.
xdotool mousemove --window "$win" 300 250
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$X" -gt 0 ] || fail "the window leaves no room at its left"
xdotool mousemove 0 $((Y + 250))
sleep 1
import -window "$win" "PNG24:$out/outside.png" || fail "screenshot failed"
xdotool mousemove --window "$win" 300 250
sleep 0.5

# Two wheel steps up over the map: 1:8 -> 1:7 -> 1:6.
xdotool click 4
sleep 0.3
xdotool click 4
shot "$out/wheel.png" || fail "screenshot failed"

# F7: the window closes while the engine runs and opens again on the same
# view.
xdotool key F7
i=0
while xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && [ $i -lt 100 ]; do
    sleep 0.05
    i=$((i + 1))
done
# The window may be gone before the engine has started and written.
i=0
while [ ! -s "$out/engine.txt" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
[ -s "$out/engine.txt" ] || fail "F7 ran no engine"
win=$(find_window) || fail "no window after the game"
xdotool mousemove --window "$win" 300 250
xdotool windowfocus --sync "$win" 2>/dev/null
shot "$out/played.png" || fail "screenshot failed"

# A change, then Esc: the question; N stays, Esc again and Y leaves.
xdotool key o
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key Escape
shot "$out/question.png" || fail "screenshot failed"
xdotool key n
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key y
i=0
while xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && [ $i -lt 150 ]; do
    sleep 0.1
    i=$((i + 1))
done
xdotool search --onlyvisible --pid "$pid" >"$out/windows.txt" 2>/dev/null

printf 'Q\n' >&3
exec 3>&-
i=0
while kill -0 "$pid" 2>/dev/null; do
    [ $i -lt 300 ] || fail "the shell did not quit"
    sleep 0.1
    i=$((i + 1))
done
wait "$pid"
