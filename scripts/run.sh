#!/bin/sh
# Sets up the machine, builds ZOVEK and runs it on HERETIC1.WAD when it is in
# the current directory (or named by HERETIC_WAD), else on freedoom1.wad with
# the configuration scripts/freedoom1.ini (default textures it has), unless
# the arguments name a configuration file.  Further arguments are passed to
# zovek.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
wad="${HERETIC_WAD:-}"
if [ -z "$wad" ] && [ -f HERETIC1.WAD ]; then wad=HERETIC1.WAD; fi
if [ -z "$wad" ]; then
  wad=/usr/share/games/doom/freedoom1.wad
  for arg in "$@"; do
    if [ "$arg" = "-config" ]; then
      exec "$root/build/zovek" -w "$wad" "$@"
    fi
  done
  exec "$root/build/zovek" -config "$root/scripts/freedoom1.ini" -w "$wad" "$@"
fi
exec "$root/build/zovek" -w "$wad" "$@"
