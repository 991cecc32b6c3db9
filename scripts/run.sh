#!/bin/sh
# Sets up the machine, builds ZOVEK and runs it on HERETIC1.WAD when it is in
# the current directory (or named by HERETIC_WAD), else on freedoom1.wad.  The
# main WAD decides the game (Heretic, Doom or Doom II) and with it the
# catalogues and the default textures.  Further arguments are passed to zovek
# (a -w among them names another main WAD, freedoom2.wad for Doom II).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
wad="${HERETIC_WAD:-}"
if [ -z "$wad" ] && [ -f HERETIC1.WAD ]; then wad=HERETIC1.WAD; fi
if [ -z "$wad" ]; then wad=/usr/share/games/doom/freedoom1.wad; fi
exec "$root/build/zovek" -w "$wad" "$@"
