#!/bin/sh
# The cpu the editor takes while nothing happens: E1M5 of freedoom1.wad open
# at 1024x768 in a real window, the pointer resting over the map.  After the
# window has settled, the program's cpu time (user + system) over SECONDS
# (default 10) is printed as a share of one core.  Run it inside an X server:
#
#   xvfb-run -a -s '-screen 0 1280x1024x24' sh bench/idle_cpu.sh build/zovek \
#       /usr/share/games/doom/freedoom1.wad [SECONDS]
#
# Extra environment (ZOVEK_RENDERER, ...) is passed on to the program.
set -u
. "$(cd "$(dirname "$0")" && pwd)/../tests/support/x_window.sh"
zovek="$(realpath "$1")" wad="$(realpath "$2")" seconds="${3:-10}"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
config="$(cd "$(dirname "$0")/.." && pwd)/scripts/freedoom1.ini"

mkfifo "$dir/stdin"
cd "$dir" || exit 1
XDG_STATE_HOME="$dir/state" ZOVEK_BACKEND=sdl ZOVEK_SCALE=1 SDL_AUDIODRIVER=dummy \
    "$zovek" -w "$wad" -config "$config" -v 4 <"$dir/stdin" >"$dir/console.txt" 2>&1 &
pid=$!
exec 3>"$dir/stdin"
printf 'EDIT 1 5\n' >&3

if ! win=$(find_window); then
    echo "idle_cpu: no window appeared" >&2
    cat "$dir/console.txt" >&2
    kill "$pid" 2>/dev/null
    exit 1
fi
xdotool mousemove --window "$win" 400 300
sleep 3

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
s1=$(date +%s.%N)
echo "$t0 $t1 $s0 $s1 $hz" | awk '{ cpu = ($2 - $1) / $5; wall = $4 - $3;
    printf "idle editor: %.2f s of cpu in %.1f s: %.2f %% of a core\n", cpu, wall, 100 * cpu / wall }'

xdotool key --window "$win" Escape 2>/dev/null
sleep 0.5
xdotool key --window "$win" y 2>/dev/null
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
