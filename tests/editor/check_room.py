#!/usr/bin/python3
"""Checks a level drawn from nothing as one room, with python3-omg.

Usage: check_room.py FILE.WAD LEVEL WALL FLOOR CEILING

The level must hold one closed room: N Vertices, N one-sided impassable
LineDefs that form a single loop, each with a first SideDef on Sector 0
whose middle texture is WALL (upper and lower "-"), facing into the room;
one Sector with the floor FLOOR and the ceiling CEILING; and one Thing, a
player 1 start (type 1), inside the room.  Prints "LEVEL: room ok" or
"LEVEL: WRONG: reasons" and exits 1 when anything is wrong.
"""
import sys

import omg
import omg.mapedit

NONE = 0xFFFF


def name(s):
    return s.rstrip('\0') if isinstance(s, str) else s.decode('latin-1').rstrip('\0')


def inside(x, y, m):
    """Even-odd test of (x, y) against the LineDefs."""
    n = False
    for ld in m.linedefs:
        a, b = m.vertexes[ld.vx_a], m.vertexes[ld.vx_b]
        if (a.y > y) != (b.y > y):
            cx = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y)
            if cx > x:
                n = not n
    return n


def check(m, wall, floor, ceiling):
    errors = []
    nl = len(m.linedefs)
    if nl < 3 or len(m.vertexes) != nl:
        errors.append('%d LineDefs, %d Vertices' % (nl, len(m.vertexes)))
    if len(m.sectors) != 1 or len(m.sidedefs) != nl:
        return errors + ['%d Sectors, %d SideDefs' % (len(m.sectors), len(m.sidedefs))]
    if len(m.things) != 1 or m.things[0].type != 1:
        return errors + ['Things: %s' % [t.type for t in m.things]]
    t = m.things[0]
    if not inside(t.x, t.y, m):
        errors.append('the player start (%d, %d) is outside the room' % (t.x, t.y))
    # One loop: every Vertex starts one LineDef and ends one.
    starts = sorted(ld.vx_a for ld in m.linedefs)
    ends = sorted(ld.vx_b for ld in m.linedefs)
    if starts != list(range(nl)) or ends != list(range(nl)):
        errors.append('the LineDefs form no single loop')
    for i, ld in enumerate(m.linedefs):
        if ld.back != NONE or ld.front >= len(m.sidedefs) or not ld.impassable or ld.two_sided:
            errors.append('LineDef %d: front %d back %d flags %d' % (i, ld.front, ld.back, ld.flags))
            continue
        sd = m.sidedefs[ld.front]
        if sd.sector != 0 or name(sd.tx_mid) != wall or name(sd.tx_up) != '-' or name(sd.tx_low) != '-':
            errors.append('SideDef %d: sector %d, %s %s %s' % (ld.front, sd.sector, name(sd.tx_up),
                                                              name(sd.tx_mid), name(sd.tx_low)))
        # The front (right-hand) side looks at the player start.
        a, b = m.vertexes[ld.vx_a], m.vertexes[ld.vx_b]
        if (b.x - a.x) * (t.y - a.y) - (b.y - a.y) * (t.x - a.x) >= 0:
            errors.append('LineDef %d faces away from the room' % i)
    s = m.sectors[0]
    if name(s.tx_floor) != floor or name(s.tx_ceil) != ceiling or s.z_ceil <= s.z_floor:
        errors.append('Sector 0: %s %s %d..%d' % (name(s.tx_floor), name(s.tx_ceil), s.z_floor, s.z_ceil))
    return errors


def main():
    if len(sys.argv) != 6:
        print(__doc__)
        return 2
    level = sys.argv[2]
    wad = omg.WAD(sys.argv[1])
    if level not in wad.maps:
        print('%s: WRONG: no such level' % level)
        return 1
    errors = check(omg.mapedit.MapEditor(wad.maps[level]), *sys.argv[3:6])
    print('%s: %s' % (level, 'WRONG: ' + '; '.join(errors) if errors else 'room ok'))
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
