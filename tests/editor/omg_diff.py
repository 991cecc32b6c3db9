#!/usr/bin/python3
"""Reads saved levels with python3-omg and lists how they differ from a base.

Usage: omg_diff.py BASE.WAD CASE.WAD...

Each WAD holds one level.  For every CASE a line "== NAME" (the file name
without .WAD) is printed, then one line per difference from BASE in the
level's THINGS, LINEDEFS, SIDEDEFS, VERTEXES and SECTORS, in record order:

  LUMP INDEX FIELD OLD NEW     a field that differs (numbers as signed 16-bit)
  LUMP INDEX added             a record past the end of BASE's lump
  LUMP INDEX removed           a record of BASE past the end of CASE's lump

VERTEXES are compared only as far as the base's LINEDEFS use them (the node
builder appends Vertices of its own).
"""
import os
import sys

import omg
import omg.mapedit

FIELDS = {
    'THINGS': ('things', [('x', 'x'), ('y', 'y'), ('angle', 'angle'), ('type', 'type'), ('flags', 'flags')]),
    'LINEDEFS': ('linedefs', [('start', 'vx_a'), ('end', 'vx_b'), ('flags', 'flags'), ('type', 'action'),
                              ('tag', 'tag'), ('front', 'front'), ('back', 'back')]),
    'SIDEDEFS': ('sidedefs', [('xoff', 'off_x'), ('yoff', 'off_y'), ('upper', 'tx_up'), ('lower', 'tx_low'),
                              ('middle', 'tx_mid'), ('sector', 'sector')]),
    'VERTEXES': ('vertexes', [('x', 'x'), ('y', 'y')]),
    'SECTORS': ('sectors', [('floor', 'z_floor'), ('ceiling', 'z_ceil'), ('floortex', 'tx_floor'),
                            ('ceiltex', 'tx_ceil'), ('light', 'light'), ('special', 'type'), ('tag', 'tag')]),
}
ORDER = ['THINGS', 'LINEDEFS', 'SIDEDEFS', 'VERTEXES', 'SECTORS']


def value(v):
    if isinstance(v, (bytes, bytearray)):
        return v.rstrip(b'\0').decode('latin-1')
    if isinstance(v, str):
        return v
    v = int(v) & 0xFFFF
    return str(v - 0x10000 if v >= 0x8000 else v)


def level(path):
    wad = omg.WAD(path)
    names = list(wad.maps.keys())
    if len(names) != 1:
        raise SystemExit('%s: %d levels' % (path, len(names)))
    return omg.mapedit.MapEditor(wad.maps[names[0]])


def used_vertexes(m):
    return max([max(ld.vx_a, ld.vx_b) for ld in m.linedefs] + [-1]) + 1


def diff(base, case):
    out = []
    for lump in ORDER:
        attr, fields = FIELDS[lump]
        a, b = getattr(base, attr), getattr(case, attr)
        if lump == 'VERTEXES':
            n = used_vertexes(base)
            a, b = a[:n], b[:max(n, used_vertexes(case))]
        for i in range(max(len(a), len(b))):
            if i >= len(a):
                out.append('%s %d added' % (lump, i))
            elif i >= len(b):
                out.append('%s %d removed' % (lump, i))
            else:
                for name, omgname in fields:
                    va, vb = value(getattr(a[i], omgname)), value(getattr(b[i], omgname))
                    if va != vb:
                        out.append('%s %d %s %s %s' % (lump, i, name, va, vb))
    return out


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    base = level(sys.argv[1])
    for path in sys.argv[2:]:
        print('== %s' % os.path.splitext(os.path.basename(path))[0])
        for line in diff(base, level(path)):
            print(line)
    return 0


if __name__ == '__main__':
    sys.exit(main())
