#!/usr/bin/python3
"""Independent reading of a WAD's levels and name lists with omg.

Prints, per level ExMy:
  LEVEL name things linedefs sidedefs vertexes sectors minx miny maxx maxy
  V x y            one line per Vertex that a LineDef uses, in file order
  L start end      one line per LineDef, with the Vertex numbers closed up
then the sorted wall texture list ("-" plus TEXTURE1 and TEXTURE2 names) as
TEX lines and the sorted flat list (between F1_START/F1_END and
F2_START/F2_END) as FLAT lines.
"""
import re
import sys

import omg
import omg.mapedit
import omg.txdef


def main():
    wad = omg.WAD(sys.argv[1])
    out = []
    for name in wad.maps.keys():
        if not re.fullmatch(r"E\dM\d", name):
            continue
        m = omg.mapedit.MapEditor(wad.maps[name])
        used = sorted({v for ld in m.linedefs for v in (ld.vx_a, ld.vx_b)})
        newnum = {old: new for new, old in enumerate(used)}
        verts = [m.vertexes[v] for v in used]
        if verts:
            bounds = (min(v.x for v in verts), min(v.y for v in verts),
                      max(v.x for v in verts), max(v.y for v in verts))
        else:
            bounds = (0, 0, 0, 0)
        out.append("LEVEL %s %d %d %d %d %d %d %d %d %d" % (
            (name, len(m.things), len(m.linedefs), len(m.sidedefs), len(used),
             len(m.sectors)) + bounds))
        out.extend("V %d %d" % (v.x, v.y) for v in verts)
        out.extend("L %d %d" % (newnum[ld.vx_a], newnum[ld.vx_b]) for ld in m.linedefs)

    # Each lump on its own, so that a name in both lumps stays twice.
    names = [b"-"]
    for lump in ("TEXTURE1", "TEXTURE2"):
        if lump in wad.txdefs:
            tex = omg.txdef.Textures(wad.txdefs[lump], wad.txdefs["PNAMES"])
            names.extend(n.encode("latin-1") for n in tex.keys())
    out.extend("TEX " + n.decode("latin-1") for n in sorted(names))

    # omg groups the flats between F_START and F_END, dropping every marker.
    flats = sorted(n.encode("latin-1") for n in wad.flats.keys())
    out.extend("FLAT " + n.decode("latin-1") for n in flats)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
