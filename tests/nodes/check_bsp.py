#!/usr/bin/python3
"""Structural check of the levels of a WAD, read with python3-omg.

Usage: check_bsp.py FILE.WAD [LEVEL...]

For every level (or the ones named): each seg names valid Vertices and a
LineDef side that exists, the subsectors cover SEGS exactly and in order,
every node child is valid and used once, the root is the last node, REJECT
has (sectors^2 + 7) / 8 bytes, and BLOCKMAP's offsets and lists are sound.
Prints one line per level and exits 1 when any level is broken.
"""
import struct
import sys

import omg


def words(data, fmt, size):
    return [struct.unpack_from(fmt, data, i) for i in range(0, len(data) - len(data) % size, size)]


def check_level(group):
    errors = []
    lump = {name: group[name].data for name in group.keys() if name != '_HEADER_'}
    for name, size in (('LINEDEFS', 14), ('SIDEDEFS', 30), ('VERTEXES', 4), ('SECTORS', 26),
                       ('SEGS', 12), ('SSECTORS', 4), ('NODES', 28)):
        if name not in lump:
            return ['no %s lump' % name]
        if len(lump[name]) % size:
            errors.append('%s size %d is not a multiple of %d' % (name, len(lump[name]), size))
    linedefs = words(lump['LINEDEFS'], '<7h', 14)
    nvertexes = len(lump['VERTEXES']) // 4
    nsidedefs = len(lump['SIDEDEFS']) // 30
    nsectors = len(lump['SECTORS']) // 26
    segs = words(lump['SEGS'], '<hhHhhH', 12)
    ssectors = words(lump['SSECTORS'], '<hh', 4)
    nodes = words(lump['NODES'], '<14h', 28)

    for i, (start, end, _angle, ld, flip, _dist) in enumerate(segs):
        if not (0 <= start < nvertexes and 0 <= end < nvertexes):
            errors.append('seg %d names Vertex %d/%d of %d' % (i, start, end, nvertexes))
        if not 0 <= ld < len(linedefs):
            errors.append('seg %d names LineDef %d of %d' % (i, ld, len(linedefs)))
        elif flip not in (0, 1) or linedefs[ld][5 + flip] < 0 or linedefs[ld][5 + flip] >= nsidedefs:
            errors.append('seg %d names side %d of LineDef %d, which has none' % (i, flip, ld))

    first = 0
    for i, (num, start) in enumerate(ssectors):
        if num < 1 or start != first:
            errors.append('subsector %d: %d segs from %d, expected from %d' % (i, num, start, first))
            break
        first += num
    if first != len(segs) and not errors:
        errors.append('subsectors cover %d of %d segs' % (first, len(segs)))

    if not nodes and len(ssectors) != 1:
        errors.append('no nodes but %d subsectors' % len(ssectors))
    used_nodes = [0] * len(nodes)
    used_ss = [0] * len(ssectors)
    for i, node in enumerate(nodes):
        for child in (node[12], node[13]):
            c = child & 0xFFFF
            if c & 0x8000:
                if (c & 0x7FFF) >= len(ssectors):
                    errors.append('node %d names subsector %d of %d' % (i, c & 0x7FFF, len(ssectors)))
                else:
                    used_ss[c & 0x7FFF] += 1
            elif c >= i:
                errors.append('node %d names node %d, not an earlier one' % (i, c))
            else:
                used_nodes[c] += 1
    if nodes:
        if used_nodes[-1] != 0:
            errors.append('the last node is not the root')
        if any(n != 1 for n in used_nodes[:-1]) or any(n != 1 for n in used_ss):
            errors.append('nodes or subsectors not used exactly once')

    if len(lump.get('REJECT', b'')) != (nsectors * nsectors + 7) // 8:
        errors.append('REJECT has %d bytes for %d sectors' % (len(lump.get('REJECT', b'')), nsectors))

    bm = lump.get('BLOCKMAP', b'')
    if len(bm) < 8:
        errors.append('BLOCKMAP too short')
    else:
        cols, rows = struct.unpack_from('<hh', bm, 4)
        nwords = len(bm) // 2
        if cols <= 0 or rows <= 0 or 4 + cols * rows > nwords:
            errors.append('BLOCKMAP header %d x %d does not fit its %d words' % (cols, rows, nwords))
        else:
            bw = struct.unpack_from('<%dh' % nwords, bm)
            for b in range(cols * rows):
                off = bw[4 + b]
                if not 4 + cols * rows <= off < nwords or bw[off] != 0:
                    errors.append('block %d: bad list offset %d' % (b, off))
                    break
                k = off + 1
                while k < nwords and bw[k] != -1:
                    if not 0 <= bw[k] < len(linedefs):
                        errors.append('block %d names LineDef %d' % (b, bw[k]))
                        break
                    k += 1
                if k >= nwords:
                    errors.append('block %d: list without end' % b)
                    break
    return errors


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    wad = omg.WAD(sys.argv[1])
    names = sys.argv[2:] or list(wad.maps.keys())
    good = bad = 0
    for name in names:
        if name not in wad.maps:
            print('%s: missing' % name)
            bad += 1
            continue
        errors = check_level(wad.maps[name])
        if errors:
            bad += 1
            print('%s: BROKEN: %s' % (name, '; '.join(errors[:5])))
        else:
            good += 1
            print('%s: ok' % name)
    print('bsp check: %d levels valid, %d broken' % (good, bad))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
