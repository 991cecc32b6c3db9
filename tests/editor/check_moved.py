#!/usr/bin/python3
"""Compares a level of a patch WAD with the same level of the main WAD.

Usage: check_moved.py IWAD PATCH LEVEL DX DY

Both levels are read with python3-omg.  The check passes when the patch's
level has the same Things, LineDefs (flags, types, tags, SideDef numbers)
and Sectors, and its LineDefs' end points are the main WAD's with exactly
one point moved by (DX, DY): the one Vertex a drag moved.  Prints
"moved: ok (X,Y) -> (X+DX,Y+DY), N LineDefs" or why not, and exits 1 then.
"""
import sys
from collections import Counter

import omg
import omg.mapedit


def level(path, name):
    wad = omg.WAD(path)
    if name not in wad.maps:
        raise SystemExit('moved: %s has no level %s' % (path, name))
    return omg.mapedit.MapEditor(wad.maps[name])


def ends(m):
    return [((m.vertexes[l.vx_a].x, m.vertexes[l.vx_a].y), (m.vertexes[l.vx_b].x, m.vertexes[l.vx_b].y))
            for l in m.linedefs]


def main():
    iwad, patch, name, dx, dy = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
    a, b = level(iwad, name), level(patch, name)
    fail = []
    if len(a.linedefs) != len(b.linedefs):
        fail.append('%d LineDefs, was %d' % (len(b.linedefs), len(a.linedefs)))
    for what in ('things', 'sectors', 'sidedefs'):
        if [vars(x) for x in getattr(a, what)] != [vars(x) for x in getattr(b, what)]:
            fail.append('%s differ' % what)
    la = [(l.flags, l.action, l.tag, l.front, l.back) for l in a.linedefs]
    lb = [(l.flags, l.action, l.tag, l.front, l.back) for l in b.linedefs]
    if la != lb:
        fail.append('LineDef properties differ')
    moved = set()
    if not fail:
        for (sa, ea), (sb, eb) in zip(ends(a), ends(b)):
            for p, q in ((sa, sb), (ea, eb)):
                if p != q:
                    moved.add((p, q))
        if len(moved) != 1:
            fail.append('%d points moved: %s' % (len(moved), sorted(moved)[:4]))
        else:
            (p, q), = moved
            if (q[0] - p[0], q[1] - p[1]) != (dx, dy):
                fail.append('moved by (%d,%d), not (%d,%d)' % (q[0] - p[0], q[1] - p[1], dx, dy))
    if fail:
        print('moved: FAILS: ' + '; '.join(fail))
        return 1
    (p, q), = moved
    print('moved: ok (%d,%d) -> (%d,%d), %d LineDefs' % (p[0], p[1], q[0], q[1], len(b.linedefs)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
