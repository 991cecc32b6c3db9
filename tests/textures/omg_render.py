#!/usr/bin/python3
"""Independent rendering of flats, pictures and wall textures with omg.

Usage: omg_render.py WADFILE OUTDIR KIND:NAME ...

KIND is "flat", "pic" or "tex".  For each item OUTDIR/KIND_NAME.ref is
written: width and height as two little-endian int32, then width*height
bytes of palette indexes and width*height bytes of coverage (1 = drawn,
0 = transparent), rows top to bottom.

Textures are taken from TEXTURE1 first, then TEXTURE2; each patch is placed
with its origin relative to the texture's top-left, later patches over
earlier ones, everything cut to the texture's width and height.  Patch lumps
are looked up by name in the whole directory, the first entry of a name
winning, as a search of the directory from its start finds them.
"""
import struct
import sys

import omg
import omg.txdef


def picture_pixels(data):
    g = omg.Graphic(data)
    return g.width, g.height, g.to_pixels()


def texture_defs(wad, lumpname):
    if lumpname not in wad.txdefs:
        return {}
    t = omg.txdef.Textures()
    t._from_lumps(wad.txdefs[lumpname], wad.txdefs["PNAMES"])
    return t


def main():
    wadfile, outdir, items = sys.argv[1], sys.argv[2], sys.argv[3:]
    wad = omg.WAD(wadfile)
    # Every lump by name, for patches that live outside the patch markers.
    raw = omg.WadIO(wadfile)
    lumps = {}
    for i, entry in enumerate(raw.entries):
        lumps.setdefault(entry.name.upper(), i)
    tex1 = texture_defs(wad, "TEXTURE1")
    tex2 = texture_defs(wad, "TEXTURE2")

    for item in items:
        kind, name = item.split(":", 1)
        if kind == "flat":
            data = wad.flats[name].data[:4096]
            width, height = 64, len(data) // 64
            index = bytes(data[: width * height])
            cover = bytes([1]) * (width * height)
        elif kind == "pic":
            width, height, pixels = picture_pixels(raw.read(lumps[name]))
            index = bytes(p if p is not None else 0 for p in pixels)
            cover = bytes(0 if p is None else 1 for p in pixels)
        elif kind == "tex":
            tdef = tex1.get(name) or tex2[name]
            width, height = tdef.width, tdef.height
            index = bytearray(width * height)
            cover = bytearray(width * height)
            for patch in tdef.patches:
                pw, ph, pixels = picture_pixels(raw.read(lumps[patch.name.upper()]))
                for py in range(ph):
                    y = patch.y + py
                    if y < 0 or y >= height:
                        continue
                    for px in range(pw):
                        x = patch.x + px
                        p = pixels[py * pw + px]
                        if p is None or x < 0 or x >= width:
                            continue
                        index[y * width + x] = p
                        cover[y * width + x] = 1
        else:
            raise SystemExit("unknown kind " + kind)
        with open("%s/%s_%s.ref" % (outdir, kind, name), "wb") as f:
            f.write(struct.pack("<ii", width, height))
            f.write(bytes(index))
            f.write(bytes(cover))


if __name__ == "__main__":
    main()
