#!/usr/bin/python3
"""Reads a rescue file with omg: its lump names and sizes, then the level's
records as omg decodes them.

usage: omg_rescue.py FILE.WAD LEVEL

Prints "LUMP name size" per directory entry in order, then one line per
record: "THING x y angle type flags", "LINEDEF a b flags action tag front
back", "SIDEDEF xoff yoff upper lower middle sector", "VERTEX x y", "SECTOR
floor ceiling floortex ceiltex light type tag".
"""
import sys

import omg
import omg.mapedit
from omg.wadio import WadIO


def main():
    path, level = sys.argv[1], sys.argv[2]
    io = WadIO(path)
    out = ["LUMP %s %d" % (e.name, e.size) for e in io.entries]
    io.close()
    m = omg.mapedit.MapEditor(omg.WAD(path).maps[level])
    out += ["THING %d %d %d %d %d" % (t.x, t.y, t.angle, t.type, t.flags) for t in m.things]
    out += ["LINEDEF %d %d %d %d %d %d %d" % (l.vx_a, l.vx_b, l.flags, l.action, l.tag, l.front, l.back)
            for l in m.linedefs]
    out += ["SIDEDEF %d %d %s %s %s %d" % (s.off_x, s.off_y, s.tx_up, s.tx_low, s.tx_mid, s.sector)
            for s in m.sidedefs]
    out += ["VERTEX %d %d" % (v.x, v.y) for v in m.vertexes]
    out += ["SECTOR %d %d %s %s %d %d %d" % (s.z_floor, s.z_ceil, s.tx_floor, s.tx_ceil, s.light, s.type, s.tag)
            for s in m.sectors]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
