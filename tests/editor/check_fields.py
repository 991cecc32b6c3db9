#!/usr/bin/python3
"""Checks edited levels field by field against the original with python3-omg.

Usage: check_fields.py IWAD FILE.WAD EXPECTED

EXPECTED has one line per object that an edit changed or added:

  LEVEL KIND INDEX field=value field=value ...

KIND is linedef (fields a, b: the "x,y" of its Vertices; flags, action,
tag, front, back: -1 for none), sidedef (off_x, off_y, tx_up, tx_low,
tx_mid, sector) or sector (z_floor, z_ceil, tx_floor, tx_ceil, light, type,
tag).  For each level named there, every object of FILE.WAD must have the
listed values, and every object that is not listed must equal the same
object of IWAD (LineDef ends compared by position).  Prints

  LEVEL: N objects as expected, M fields checked   (or LEVEL: WRONG: reasons)

and exits 1 when anything differs.
"""
import sys

import omg
import omg.mapedit

NONE = 0xFFFF


def records(m):
    def side(n):
        return -1 if n == NONE else n

    def vertex(n):
        v = m.vertexes[n]
        return '%d,%d' % (v.x, v.y)

    out = {'linedef': [], 'sidedef': [], 'sector': []}
    for ld in m.linedefs:
        out['linedef'].append({'a': vertex(ld.vx_a), 'b': vertex(ld.vx_b), 'flags': str(ld.flags),
                               'action': str(ld.action), 'tag': str(ld.tag), 'front': str(side(ld.front)),
                               'back': str(side(ld.back))})
    for sd in m.sidedefs:
        out['sidedef'].append({'off_x': str(sd.off_x), 'off_y': str(sd.off_y), 'tx_up': sd.tx_up,
                               'tx_low': sd.tx_low, 'tx_mid': sd.tx_mid, 'sector': str(sd.sector)})
    for s in m.sectors:
        out['sector'].append({'z_floor': str(s.z_floor), 'z_ceil': str(s.z_ceil), 'tx_floor': s.tx_floor,
                              'tx_ceil': s.tx_ceil, 'light': str(s.light), 'type': str(s.type),
                              'tag': str(s.tag)})
    return out


def read_expected(path):
    expected = {}
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            level, kind, index = words[0], words[1], int(words[2])
            fields = dict(w.split('=', 1) for w in words[3:])
            expected.setdefault(level, {}).setdefault(kind, {})[index] = fields
    return expected


def check_level(original, edited, expected):
    errors = []
    objects = fields = 0
    before, after = records(original), records(edited)
    for kind in ('linedef', 'sidedef', 'sector'):
        listed = expected.get(kind, {})
        for index, rec in enumerate(after[kind]):
            objects += 1
            if index in listed:
                want = listed[index]
                for name, value in want.items():
                    fields += 1
                    if rec.get(name) != value:
                        errors.append('%s %d %s is %s, not %s' % (kind, index, name, rec.get(name), value))
            elif index < len(before[kind]):
                for name, value in before[kind][index].items():
                    fields += 1
                    if rec[name] != value:
                        errors.append('%s %d %s changed from %s to %s' % (kind, index, name, value, rec[name]))
            else:
                errors.append('%s %d is new but not expected' % (kind, index))
        for index in listed:
            if index >= len(after[kind]):
                errors.append('%s %d is missing' % (kind, index))
    return errors, objects, fields


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    iwad, wad = omg.WAD(sys.argv[1]), omg.WAD(sys.argv[2])
    expected = read_expected(sys.argv[3])
    bad = 0
    for level in sorted(expected):
        if level not in wad.maps:
            print('%s: WRONG: not in %s' % (level, sys.argv[2]))
            bad += 1
            continue
        errors, objects, fields = check_level(omg.mapedit.MapEditor(iwad.maps[level]),
                                              omg.mapedit.MapEditor(wad.maps[level]), expected[level])
        if errors:
            bad += 1
            print('%s: WRONG: %s' % (level, '; '.join(errors[:8])))
        else:
            print('%s: %d objects as expected, %d fields checked' % (level, objects, fields))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
