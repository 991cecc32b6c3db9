#!/usr/bin/python3
"""Reads the levels of an edited WAD with python3-omg and checks them.

Usage: check_levels.py FILE.WAD

For every level: omg's map editor reads it; every LineDef names two
Vertices that exist and lie apart, a first SideDef that exists and a second
one that exists or is none; every SideDef names a Sector that exists; and
the BSP data, REJECT and BLOCKMAP pass tests/nodes/check_bsp.py.  Prints

  LEVEL: ok LINEDEFS SIDEDEFS SECTORS      (or LEVEL: BROKEN: reasons)

per level, then a summary, and exits 1 when a level is broken.
"""
import os
import sys

import omg
import omg.mapedit

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'nodes'))
import check_bsp  # noqa: E402

NONE = 0xFFFF


def check_map(m):
    errors = []
    nv, ns, nsec = len(m.vertexes), len(m.sidedefs), len(m.sectors)
    for i, ld in enumerate(m.linedefs):
        if ld.vx_a >= nv or ld.vx_b >= nv:
            errors.append('LineDef %d names Vertex %d/%d of %d' % (i, ld.vx_a, ld.vx_b, nv))
            continue
        a, b = m.vertexes[ld.vx_a], m.vertexes[ld.vx_b]
        if (a.x, a.y) == (b.x, b.y):
            errors.append('LineDef %d has no length' % i)
        if ld.front == NONE or ld.front >= ns:
            errors.append('LineDef %d has no first SideDef (%d)' % (i, ld.front))
        if ld.back != NONE and ld.back >= ns:
            errors.append('LineDef %d names SideDef %d of %d' % (i, ld.back, ns))
    for i, sd in enumerate(m.sidedefs):
        if sd.sector >= nsec:
            errors.append('SideDef %d names Sector %d of %d' % (i, sd.sector, nsec))
    return errors


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    wad = omg.WAD(sys.argv[1])
    good = bad = 0
    for name in wad.maps.keys():
        m = omg.mapedit.MapEditor(wad.maps[name])
        errors = check_map(m) + check_bsp.check_level(wad.maps[name])
        if errors:
            bad += 1
            print('%s: BROKEN: %s' % (name, '; '.join(errors[:5])))
        else:
            good += 1
            print('%s: ok %d %d %d' % (name, len(m.linedefs), len(m.sidedefs), len(m.sectors)))
    print('edit check: %d levels sound, %d broken' % (good, bad))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
