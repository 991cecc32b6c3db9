// The level of the 3D view: reading a level's lumps from a WAD, and
// preparing any level source for drawing.
#include "view3d/view_level.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "view3d/view_graphics.h"

namespace view3d {

namespace {

// Copies the whole records of an entry into v.
template <class T>
void ReadRecords(MDirPtr m, std::vector<T> *v)
{
    // Cleared first, so a missing or unusable entry leaves the vector empty.
    v->clear();
    if (m == nullptr || m->wadfile == nullptr || m->dir.size <= 0 || m->dir.start < 0)
        return;
    int64_t size = m->dir.size;
    // With a known file size, the entry is cut to the bytes that exist. An unknown (negative) size
    // is not clipped.
    if (m->wadfile->filesize >= 0)
        size = std::min<int64_t>(size, m->wadfile->filesize - m->dir.start);
    if (size < static_cast<int64_t>(sizeof(T)))
        return;
    // Only whole records are kept: 25 bytes of 10-byte records give 2 records and a read of 20
    // bytes. The bytes are copied as they are, so T must match the record's layout in the file.
    v->resize(static_cast<std::size_t>(size) / sizeof(T));
    BasicWadSeek(m->wadfile, m->dir.start);
    BasicWadRead(m->wadfile, v->data(), static_cast<long>(v->size() * sizeof(T)));
}

bool SameName8(const char *a, const char *b)
{
    // Compares at most 8 characters, ignoring case. It stops at the first NUL both names share, so
    // anything after it does not count.
    for (int i = 0; i < 8; i++) {
        const int ca = std::toupper(static_cast<unsigned char>(a[i]));
        const int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
    return true;
}

} // namespace

LevelSource LevelLumps::Source() const
{
    // Fills a LevelSource with the eight tables read by ReadLevelLumps.
    LevelSource s;
    s.vertexes = vertexes;
    s.linedefs = linedefs;
    s.sidedefs = sidedefs;
    s.sectors = sectors;
    s.things = things;
    s.segs = segs;
    s.subsectors = subsectors;
    s.nodes = nodes;
    return s;
}

bool ReadLevelLumps(MDirPtr marker, LevelLumps *out, std::string *error)
{
    static const char *const needed[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                         "SEGS",   "SSECTORS", "NODES",    "SECTORS"};
    // Every lump is checked before any is read, so a failure leaves out untouched. The error names
    // the first missing lump in this list's order.
    for (const char *name : needed)
        if (FindLevelLump(marker, name) == nullptr) {
            *error = std::string("the level has no ") + name;
            return false;
        }
    // A short or empty lump is not an error; it gives fewer records or none.
    ReadRecords(FindLevelLump(marker, "THINGS"), &out->things);
    ReadRecords(FindLevelLump(marker, "LINEDEFS"), &out->linedefs);
    ReadRecords(FindLevelLump(marker, "SIDEDEFS"), &out->sidedefs);
    ReadRecords(FindLevelLump(marker, "VERTEXES"), &out->vertexes);
    ReadRecords(FindLevelLump(marker, "SEGS"), &out->segs);
    ReadRecords(FindLevelLump(marker, "SSECTORS"), &out->subsectors);
    ReadRecords(FindLevelLump(marker, "NODES"), &out->nodes);
    ReadRecords(FindLevelLump(marker, "SECTORS"), &out->sectors);
    return true;
}

const char *DoomSkyTexture(const char *levelname)
{
    static const char *const skies[] = {"SKY1", "SKY2", "SKY3", "SKY4"};
    // ExMy takes its sky from the episode digit 1..4.
    if (levelname[0] == 'E' && levelname[2] == 'M' && levelname[1] >= '1' && levelname[1] <= '4')
        return skies[levelname[1] - '1'];
    if (std::strncmp(levelname, "MAP", 3) == 0) {
        // MAP01 to MAP11 give SKY1, MAP12 to MAP20 SKY2, and MAP21 on SKY3. For example, MAP15
        // gives SKY2. A non-numeric suffix gives 0 from atoi, so SKY1.
        const int map = std::atoi(levelname + 3);
        return map < 12 ? skies[0] : map < 21 ? skies[1] : skies[2];
    }
    return skies[0];
}

ViewLevel::ViewLevel(const LevelSource &src, ViewGraphics &gfx, const LevelLook &look)
{
    const int numVertexes = static_cast<int>(src.vertexes.size());
    const int numSectors = static_cast<int>(src.sectors.size());
    const int numSides = static_cast<int>(src.sidedefs.size());
    const int numLines = static_cast<int>(src.linedefs.size());
    // Names are looked up in the graphics once here, so drawing uses numbers only.
    skyTexture = gfx.TextureNumber(look.skyTexture);
    skyMid = look.skyMid;
    frontsOnly = look.frontsOnly;

    sectors.resize(static_cast<std::size_t>(numSectors));
    for (int i = 0; i < numSectors; i++) {
        const Sector &s = src.sectors[i];
        Sec &d = sectors[i];
        d.floor = s.floorh;
        d.ceil = s.ceilh;
        // The sky test compares the raw flat name separately, so a sky flag is set whether or not
        // the flat lookup succeeds.
        d.skyfloor = SameName8(s.floort, look.skyFlat);
        d.skyceil = SameName8(s.ceilt, look.skyFlat);
        // The 8-byte fields need not end in a NUL, so each is copied into a 9-byte buffer whose
        // last byte stays 0.
        char name[9] = {};
        std::memcpy(name, s.floort, 8);
        d.floorflat = gfx.FlatNumber(name);
        std::memcpy(name, s.ceilt, 8);
        d.ceilflat = gfx.FlatNumber(name);
        d.light = s.light;
    }

    sides.resize(static_cast<std::size_t>(numSides));
    for (int i = 0; i < numSides; i++) {
        const SideDef &s = src.sidedefs[i];
        Side &d = sides[i];
        char name[9] = {};
        std::memcpy(name, s.tex1, 8);
        d.upper = gfx.TextureNumber(name);
        std::memcpy(name, s.tex2, 8);
        d.lower = gfx.TextureNumber(name);
        std::memcpy(name, s.tex3, 8);
        d.middle = gfx.TextureNumber(name);
        d.xoff = s.xoff;
        d.yoff = s.yoff;
        // An out-of-range sector becomes -1, and any seg on such a side is left undrawn below.
        d.sector = s.sector >= 0 && s.sector < numSectors ? s.sector : -1;
    }

    // For each sidedef, the first linedef that names it.
    sideLinedef.assign(static_cast<std::size_t>(numSides), -1);
    for (int i = 0; i < numLines; i++)
        for (int16_t sd : {src.linedefs[i].sidedef1, src.linedefs[i].sidedef2})
            if (sd >= 0 && sd < numSides && sideLinedef[sd] < 0)
                sideLinedef[sd] = static_cast<int16_t>(i);

    // Segs keep their numbers (subsectors name them by range); one that
    // names nothing valid stays with side -1 and is never drawn.
    segs.resize(src.segs.size());
    for (std::size_t i = 0; i < src.segs.size(); i++) {
        const BspSeg &s = src.segs[i];
        Seg &d = segs[i];
        // A seg with a bad vertex or linedef keeps side -1, so it is never drawn.
        if (s.start < 0 || s.start >= numVertexes || s.end < 0 || s.end >= numVertexes || s.linedef < 0 ||
            s.linedef >= numLines)
            continue;
        const Vertex &a = src.vertexes[s.start], &b = src.vertexes[s.end];
        d.x1 = a.x;
        d.y1 = a.y;
        d.x2 = b.x;
        d.y2 = b.y;
        // The length and the offset are kept in map units for laying textures along the seg.
        d.length = std::hypot(d.x2 - d.x1, d.y2 - d.y1);
        d.offset = s.offset;
        // -1 when the seg runs east-west (equal y, which a zero-length seg also matches), 1 when
        // it runs north-south (equal x), 0 when diagonal.
        d.axis = a.y == b.y ? -1 : a.x == b.x ? 1 : 0;
        const LineDef &ld = src.linedefs[s.linedef];
        d.linedef = s.linedef;
        d.flags = ld.flags;
        // A nonzero side means the seg lies along the linedef's second sidedef, with the first as
        // its back.
        const int16_t side = s.side ? ld.sidedef2 : ld.sidedef1;
        const int16_t other = s.side ? ld.sidedef1 : ld.sidedef2;
        // linedef and flags are already set here, but a seg with a bad side keeps side -1.
        if (side < 0 || side >= numSides || sides[side].sector < 0)
            continue;
        d.side = side;
        d.front = sides[side].sector;
        // The game gives a line a back only when it is flagged two-sided.
        if ((ld.flags & LINE_TWO_SIDED) && other >= 0 && other < numSides && sides[other].sector >= 0) {
            d.backside = other;
            d.back = sides[other].sector;
        }
    }

    subs.resize(src.subsectors.size());
    for (std::size_t i = 0; i < src.subsectors.size(); i++) {
        const BspSubsector &s = src.subsectors[i];
        Sub &d = subs[i];
        // The range is clamped to the segs that exist. The subsector's sector is its first seg
        // with a valid front, or stays at its default when it has none.
        d.first = std::min<int>(s.firstseg, static_cast<int>(segs.size()));
        d.count = std::min<int>(s.numsegs, static_cast<int>(segs.size()) - d.first);
        for (int k = d.first; k < d.first + d.count; k++)
            if (segs[k].front >= 0) {
                d.sector = segs[k].front;
                break;
            }
    }

    nodes.resize(src.nodes.size());
    for (std::size_t i = 0; i < src.nodes.size(); i++) {
        const BspNode &s = src.nodes[i];
        Node &d = nodes[i];
        d.x = s.x;
        d.y = s.y;
        d.dx = s.dx;
        d.dy = s.dy;
        for (int k = 0; k < 2; k++) {
            for (int e = 0; e < 4; e++)
                d.box[k][e] = s.box[k][e];
            // Children keep their raw values: those with kSubsectorBit name subsectors, the others
            // nodes.
            d.child[k] = s.child[k];
        }
    }
    // The last node is the root. With no nodes but at least one subsector, subsector 0 is the
    // whole tree; otherwise root keeps its initial value.
    if (!nodes.empty())
        root = static_cast<uint32_t>(nodes.size() - 1);
    else if (!subs.empty())
        root = kSubsectorBit;

    // Must follow the tree's setup above, because SectorAt walks nodes and subs to place each
    // Thing.
    sectorThings.assign(static_cast<std::size_t>(numSectors), {});
    // Without a things callback, no Things are kept.
    if (look.things) {
        for (std::size_t i = 0; i < src.things.size(); i++) {
            const Thing &t = src.things[i];
            Thng d;
            d.look = look.things(t);
            // A Thing whose look has an empty sprite name is not drawn, and is not kept.
            if (d.look.sprite[0] == 0)
                continue;
            d.x = t.xpos;
            d.y = t.ypos;
            d.angle = t.angle;
            // index keeps the Thing's number in the source, which picking reports.
            d.index = static_cast<int>(i);
            d.sector = SectorAt(d.x, d.y);
            // A Thing outside every sector is dropped. Each kept Thing is listed under its sector
            // by its index in things.
            if (d.sector < 0)
                continue;
            sectorThings[d.sector].push_back(static_cast<int>(things.size()));
            things.push_back(d);
        }
    }
}

int ViewLevel::SubsectorAt(double x, double y) const
{
    uint32_t n = root;
    if (n == kNoRoot)
        return -1;
    // A tree that loops never ends a walk of more steps than it has nodes.
    for (std::size_t steps = 0; steps <= nodes.size(); steps++) {
        // A child with kSubsectorBit ends the walk; an out-of-range subsector number gives -1.
        if (n & kSubsectorBit) {
            const uint32_t s = n & ~static_cast<uint32_t>(kSubsectorBit);
            return s < subs.size() ? static_cast<int>(s) : -1;
        }
        if (n >= nodes.size())
            return -1;
        const Node &node = nodes[n];
        // OnFront picks child 0 for a point in front of the partition, and child 1 otherwise.
        n = node.child[OnFront(node, x, y) ? 0 : 1];
    }
    // Reached only when the steps run out, which happens when the walk has gone round a loop in
    // the tree. For example, with one node, step 0 reads the node and step 1 finds the subsector.
    return -1;
}

} // namespace view3d
