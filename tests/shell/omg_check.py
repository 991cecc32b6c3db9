"""Reads the files that a zovek session wrote with python3-omg and checks them
against freedoom1.wad and the patches the session opened.

usage: omg_check.py FREEDOOM PATCH1 PATCH2 FULL GROUP MYPAL THINGS PAL
"""
import sys

import omg
from omg.wadio import WadIO


def entries(path):
    io = WadIO(path)
    out = [(e.name, io.read(i)) for i, e in enumerate(io.entries)]
    io.close()
    return out


def merge(master, patch):
    """The master directory after a patch: levels as blocks, others by name.
    Entries are (name, data, from_patch)."""
    names = [n for n, _, _ in master]
    pending = 0
    pos = None
    for name, data in patch:
        if pending:
            pos += 1
            assert names[pos] == name, (name, names[pos])
            master[pos] = (name, data, True)
            pending -= 1
            continue
        if name in names:
            pos = names.index(name)
            master[pos] = (name, data, True)
            if name[0] == 'E' and len(name) > 2 and name[2] == 'M':
                pending = 10
        else:
            master.append((name, data, True))
            names.append(name)
    return master


def main():
    freedoom, p1, p2, full, group, mypal, things, pal = sys.argv[1:9]
    base = entries(freedoom)
    expect = merge([(n, d, False) for n, d in base], entries(p1))
    expect = merge(expect, entries(p2))

    with open(full, 'rb') as f:
        assert f.read(4) == b'IWAD'
    got = entries(full)
    assert len(got) == len(expect), (len(got), len(expect))
    for i, (g, e) in enumerate(zip(got, expect)):
        assert g == e[:2], (i, g[0], e[0])

    with open(group, 'rb') as f:
        assert f.read(4) == b'PWAD'
    ingroup = [(n, d) for n, d, from_patch in expect if from_patch]
    assert entries(group) == ingroup, ([n for n, _ in entries(group)], [n for n, _ in ingroup])

    # The maps decode: the patched E1M1 holds freedoom's E1M2.
    fullmap = omg.MapEditor(omg.WAD(full).maps['E1M1'])
    srcmap = omg.MapEditor(omg.WAD(freedoom).maps['E1M2'])
    assert len(fullmap.vertexes) == len(srcmap.vertexes)
    assert len(fullmap.linedefs) == len(srcmap.linedefs)
    assert [(t.x, t.y, t.type) for t in fullmap.things] == [(t.x, t.y, t.type) for t in srcmap.things]

    playpal = dict(base)['PLAYPAL']
    assert entries(mypal) == [('MYPAL', playpal)]
    e1m1things = base[[n for n, _ in base].index('E1M1') + 1]
    assert e1m1things[0] == 'THINGS'
    assert entries(things) == [e1m1things]
    with open(pal, 'rb') as f:
        assert f.read() == playpal
    print('omg: all checks passed')


if __name__ == '__main__':
    main()
