#!/usr/bin/python3
"""Checks that a saved level holds the main WAD's Things and N more.

Usage: check_things.py IWAD PATCH LEVEL N

Both levels are read with python3-omg.  The check passes when the patch's
level has the main WAD's Things, in order, followed by exactly N new ones,
each at a position of its own.  Prints "things: ok, N added" or why not,
and exits 1 then.
"""
import sys

import omg
import omg.mapedit


def things(path, name):
    wad = omg.WAD(path)
    if name not in wad.maps:
        raise SystemExit('things: %s has no level %s' % (path, name))
    return [(t.x, t.y, t.type) for t in omg.mapedit.MapEditor(wad.maps[name]).things]


def main():
    iwad, patch, name, n = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    old, new = things(iwad, name), things(patch, name)
    if new[:len(old)] != old:
        raise SystemExit('things: the level\'s own Things changed')
    added = new[len(old):]
    if len(added) != n:
        raise SystemExit('things: %d added, not %d' % (len(added), n))
    if len({(x, y) for x, y, _ in added}) != n:
        raise SystemExit('things: the %d new Things share positions: %s' % (n, added))
    print('things: ok, %d added' % n)


main()
