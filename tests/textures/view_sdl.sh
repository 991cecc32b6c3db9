#!/bin/sh
# Runs the shell's VIEW command in a real SDL window and drives it with X
# events.  Meant to run inside an X server (xvfb-run -a sh view_sdl.sh ...).
#
# Usage: view_sdl.sh ZOVEK WADFILE OUTDIR
#
# Writes OUTDIR/list.png (the window when the viewer has opened),
# OUTDIR/typed.png (after typing "trooa1"), OUTDIR/console.txt (what the
# shell printed) and OUTDIR/windows.txt (the program's windows once Esc was
# pressed).  Exits non-zero when a step fails.
set -u
. "$(cd "$(dirname "$0")" && pwd)/../support/x_window.sh"
zovek="$1" wad="$2" out="$3"

fifo="$out/stdin"
mkfifo "$fifo"

# In a sanitizer build, leak checking stays on for the program's own memory;
# the D-Bus connection that SDL's start-up opens is never released (its
# blocks that the first one holds show with a cut stack ending in the
# sanitizer runtime).
printf 'leak:libdbus-1.so\nleak:libubsan.so\n' >"$out/lsan.supp"
# The software renderer keeps the GL driver (and its unnamed leaks) out of
# the sanitizer build.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$out/lsan.supp" \
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 ZOVEK_BACKEND=sdl ZOVEK_SCALE=1 SDL_AUDIODRIVER=dummy "$zovek" -w "$wad" <"$fifo" >"$out/console.txt" 2>&1 &
pid=$!
exec 3>"$fifo"

fail() {
    echo "view_sdl: $*" >&2
    kill "$pid" 2>/dev/null
    exit 1
}

printf 'VIEW\n' >&3
win=$(find_window) || fail "no window appeared"
# The pointer goes to the window's corner (the program draws its own pointer
# where X has it), which also gives the window the keyboard.
xdotool mousemove --window "$win" 2 2
xdotool windowfocus --sync "$win" 2>/dev/null
shot "$out/list.png" || fail "screenshot failed"

xdotool type --delay 60 trooa1
shot "$out/typed.png" || fail "screenshot failed"

xdotool key Escape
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
