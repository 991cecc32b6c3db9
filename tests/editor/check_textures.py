#!/usr/bin/python3
"""Checks that a saved level names only textures and flats its main WAD has.

Usage: check_textures.py IWAD FILE.WAD LEVEL

Both files are read with python3-omg.  Every wall texture of the level's
SideDefs (upper, lower and middle, "-" aside) must be a texture of the
main WAD's TEXTURE1/TEXTURE2, and every floor and ceiling of its Sectors a
flat of the main WAD: the game refuses a level that names one it lacks.
Prints "LEVEL: textures ok (walls ..., flats ...)" or what is missing, and
exits 1 then.
"""
import sys

import omg
import omg.mapedit
import omg.txdef


def name(s):
    return s.rstrip('\0') if isinstance(s, str) else s.decode('latin-1').rstrip('\0')


def main():
    iwad_path, path, level = sys.argv[1], sys.argv[2], sys.argv[3]
    iwad = omg.WAD(iwad_path)
    textures = set(omg.txdef.Textures(iwad.txdefs).keys())
    flats = set(iwad.flats.keys())
    wad = omg.WAD(path)
    if level not in wad.maps:
        print('%s: WRONG: not in %s' % (level, path))
        return 1
    m = omg.mapedit.MapEditor(wad.maps[level])
    walls = set()
    for sd in m.sidedefs:
        for t in (sd.tx_up, sd.tx_low, sd.tx_mid):
            if name(t) != '-':
                walls.add(name(t))
    floors = set()
    for s in m.sectors:
        floors.add(name(s.tx_floor))
        floors.add(name(s.tx_ceil))
    missing = sorted(walls - textures) + sorted(floors - flats)
    if missing or not walls or not floors:
        print('%s: WRONG: missing from %s: %s' % (level, iwad_path, ' '.join(missing) or '(no textures)'))
        return 1
    print('%s: textures ok (walls %s, flats %s)' % (level, ' '.join(sorted(walls)), ' '.join(sorted(floors))))
    return 0


if __name__ == '__main__':
    sys.exit(main())
