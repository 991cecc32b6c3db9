/*
 * Builds the WAD the 3D view tests open: graphics whose texel values give away where on a texture,
 * flat or sky a pixel came from, and a level of rooms laid side by side along x. MakeWad calls
 * AddGraphics and then MakeLevel, and writes each level lump as the raw bytes of its record vector
 * after an E1M1 marker. The texel helpers are shared with the tests, so the pixels a test expects
 * are computed the same way the pictures were filled. TestLook tells the view which of the sprites
 * written here each Thing type uses.
 */
#include "room_wad.h"

#include <cstring>

#include "textures/picture_builder.h"

namespace roomtest {

using pictest::Grid;
using wadbuilder::Bytes;

int WallTexel(int row)
{
    // Wall rows 0-127 give texels 16-143. The WALLX range (160-223), sky range (232-239) and floor
    // range (240-255) never overlap it, so a pixel's value shows which texture it came from.
    return 16 + row;
}
int WallxTexel(int column)
{
    return 160 + column;
}
int SkyTexel(int column)
{
    // One texel per 32 columns of the 256-wide sky; for example, column 85 gives 232 + 2 = 234.
    return 232 + column / 32;
}
int FloorTexel(int x, int y)
{
    // The 64 x 64 flat in 4 x 4 blocks of 16 units; for example, (20, 20) gives 240 + 1 + 4 = 245.
    return 240 + x / 16 + 4 * (y / 16);
}

view3d::ThingLook TestLook(const Thing &t)
{
    view3d::ThingLook look;
    // Types 1000, 1003 and 1004 use TSTA, 1001 uses TSTB, and 1002 uses TSTC. The name only counts
    // after the range check below.
    const char *sprite = t.type == 1000 || t.type >= 1003 ? "TSTA" : t.type == 1001 ? "TSTB" : "TSTC";
    // Types outside 1000-1004 get a default ThingLook with no sprite name copied in.
    if (t.type < 1000 || t.type > 1004)
        return look;
    std::memcpy(look.sprite, sprite, 4);
    // 1003 is the hanging Thing and 1004 the bright one; every test sprite gets height 48.
    look.hangs = t.type == 1003;
    look.height = 48;
    look.bright = t.type == 1004;
    return look;
}

namespace {

template <class T>
Bytes RecordBytes(const std::vector<T> &v)
{
    // The bytes are the in-memory layout of T, so the lump holds exactly what the vector holds, in
    // the host's byte order.
    const uint8_t *p = reinterpret_cast<const uint8_t *>(v.data());
    return Bytes(p, p + v.size() * sizeof(T));
}

Grid Filled(int w, int h, int texel)
{
    return Grid(w, h, texel);
}

void Name8(char *dst, const std::string &name)
{
    // Zero-filled first, so names shorter than 8 are padded with zeros. Longer names are cut at 8
    // and then carry no terminator.
    std::memset(dst, 0, 8);
    std::memcpy(dst, name.data(), std::min<std::size_t>(8, name.size()));
}

} // namespace

void AddGraphics(wadbuilder::WadBuilder &w, Maps maps)
{
    Bytes playpal(768 * 14);
    // Within each of the 14 palettes, entry j has red, green and blue all equal to j.
    for (int i = 0; i < 768 * 14; i++)
        playpal[i] = static_cast<uint8_t>((i / 3) % 256);
    w.Add("PLAYPAL", playpal);
    Bytes colormap(256 * 34);
    for (int m = 0; m < 34; m++)
        for (int i = 0; i < 256; i++)
            colormap[256 * m + i] = static_cast<uint8_t>(maps == Maps::Texels ? i : m);
    w.Add("COLORMAP", colormap);

    Grid wall(64, 128), wallx(64, 64), grate(64, 64), sky(256, 128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 64; x++)
            wall.at(x, y) = WallTexel(y);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            wallx.at(x, y) = WallxTexel(x);
            // Rows 0-15 and 48-63 are bars; rows 16-47 are clear.
            grate.at(x, y) = y < 16 ? GRATE_TOP : y < 48 ? pictest::CLEAR : GRATE_BOTTOM;
        }
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 256; x++)
            sky.at(x, y) = SkyTexel(x);
    // WALLX is made of two patches side by side, to show composition.
    Grid left(32, 64), right(32, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 32; x++) {
            left.at(x, y) = WallxTexel(x);
            right.at(x, y) = WallxTexel(32 + x);
        }
    w.Add("PNAMES", pictest::MakePnames({"PWALL", "PLEFT", "PRIGHT", "PGRATE", "PSKY"}));
    // Each patch triple reads as x, y and PNAMES index: WALLX puts PLEFT at x 0 and PRIGHT at x
    // 32.
    w.Add("TEXTURE1", pictest::MakeTextureLump({{"WALL", 64, 128, {{0, 0, 0}}},
                                                {"WALLX", 64, 64, {{0, 0, 1}, {32, 0, 2}}},
                                                {"GRATE", 64, 64, {{0, 0, 3}}},
                                                {"SKY1", 256, 128, {{0, 0, 4}}}}));
    w.Marker("P_START");
    w.Add("PWALL", pictest::MakePicture(wall));
    w.Add("PLEFT", pictest::MakePicture(left));
    w.Add("PRIGHT", pictest::MakePicture(right));
    w.Add("PGRATE", pictest::MakePicture(grate));
    w.Add("PSKY", pictest::MakePicture(sky));
    w.Marker("P_END");

    Bytes floor(4096);
    // Flats are 64 x 64 bytes stored row by row, so (x, y) is byte 64y + x.
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            floor[64 * y + x] = static_cast<uint8_t>(FloorTexel(x, y));
    w.Marker("F_START");
    w.Add("FLOOR", floor);
    w.Add("CEIL", Bytes(4096, CEIL_TEXEL));
    w.Add("FLOOR2", Bytes(4096, FLOOR2_TEXEL));
    w.Add("CEIL2", Bytes(4096, CEIL2_TEXEL));
    w.Add("F_SKY1", Bytes(4096, SKYFLAT_TEXEL));
    w.Marker("F_END");

    // Sprites stand on their bottom row, centred: left offset 8, top 32.
    w.Marker("S_START");
    // TSTAA1 to TSTAA8: rotation r is filled with SPRITE_ROT_TEXEL + r - 1, so the pixel names the
    // rotation drawn.
    for (int r = 1; r <= 8; r++)
        w.Add("TSTAA" + std::to_string(r), pictest::MakePicture(Filled(16, 32, SPRITE_ROT_TEXEL + r - 1), 8, 32));
    Grid hole(16, 32, SPRITE_HOLE_TEXEL);
    // Rows 8-15 of TSTB are clear, so whatever is behind the sprite shows through them.
    for (int y = 8; y < 16; y++)
        for (int x = 0; x < 16; x++)
            hole.at(x, y) = pictest::CLEAR;
    w.Add("TSTBA0", pictest::MakePicture(hole, 8, 32));
    Grid halves(16, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 16; x++)
            halves.at(x, y) = x < 8 ? SPRITE_LEFT : SPRITE_RIGHT;
    for (const char *name : {"TSTCA1", "TSTCA3", "TSTCA4", "TSTCA5", "TSTCA6", "TSTCA7"})
        w.Add(name, pictest::MakePicture(Filled(16, 32, SPRITE_ONE), 8, 32));
    // One lump named for rotations 2 and 8; its two colour halves show whether it was mirrored.
    w.Add("TSTCA2A8", pictest::MakePicture(halves, 8, 32));
    w.Marker("S_END");
}

view3d::LevelLumps MakeLevel(const Corridor &c)
{
    view3d::LevelLumps L;
    const int n = static_cast<int>(c.rooms.size());
    // Room i spans xs[i] to xs[i + 1] in x and c.y0 to c.y1 in y.
    std::vector<int> xs{c.x0};
    for (const Room &r : c.rooms)
        xs.push_back(r.x1);
    // Vertices: (xs[k], y0) is 2k, (xs[k], y1) is 2k + 1.
    for (int x : xs) {
        L.vertexes.push_back({static_cast<int16_t>(x), static_cast<int16_t>(c.y0)});
        L.vertexes.push_back({static_cast<int16_t>(x), static_cast<int16_t>(c.y1)});
    }
    auto south = [](int k) { return static_cast<int16_t>(2 * k); };
    auto north = [](int k) { return static_cast<int16_t>(2 * k + 1); };
    for (const Room &r : c.rooms) {
        Sector s{};
        s.floorh = static_cast<int16_t>(r.floor);
        s.ceilh = static_cast<int16_t>(r.ceil);
        Name8(s.floort, r.floorflat);
        Name8(s.ceilt, r.ceilflat);
        s.light = static_cast<int16_t>(r.light);
        L.sectors.push_back(s);
    }
    // Outer walls get "-" as upper and lower and c.wall as middle, with the wall offsets. Sides
    // between rooms get c.upper, c.lower, c.middle and the inner offsets. Returns the new
    // SideDef's index.
    auto side = [&](int sector, bool outer) {
        SideDef sd{};
        sd.sector = static_cast<int16_t>(sector);
        Name8(sd.tex1, outer ? "-" : c.upper);
        Name8(sd.tex2, outer ? "-" : c.lower);
        Name8(sd.tex3, outer ? c.wall : c.middle);
        sd.xoff = outer ? c.wallXoff : c.innerXoff;
        sd.yoff = outer ? c.wallYoff : c.innerYoff;
        L.sidedefs.push_back(sd);
        return static_cast<int16_t>(L.sidedefs.size() - 1);
    };
    auto line = [&](int16_t a, int16_t b, int16_t flags, int16_t s1, int16_t s2) {
        LineDef ld{};
        ld.start = a;
        ld.end = b;
        ld.flags = flags;
        ld.sidedef1 = s1;
        ld.sidedef2 = s2;
        L.linedefs.push_back(ld);
        return static_cast<int16_t>(L.linedefs.size() - 1);
    };
    // Per room: its south and north walls; then the west and east ends and
    // the lines between rooms.
    std::vector<int16_t> southLine(n), northLine(n), westLine(n + 1);
    for (int i = 0; i < n; i++) {
        // The south line runs west and the north line runs east, so each line's right-hand side
        // lies inside room i.
        southLine[i] = line(south(i + 1), south(i), c.wallFlags, side(i, true), -1);
        northLine[i] = line(north(i), north(i + 1), c.wallFlags, side(i, true), -1);
    }
    for (int k = 0; k <= n; k++) {
        // The west end runs north and the east end runs south, so both face into their rooms. Each
        // inner line runs north: its first SideDef is room k to the east, its second room k - 1 to
        // the west.
        if (k == 0)
            westLine[k] = line(south(0), north(0), c.wallFlags, side(0, true), -1);
        else if (k == n)
            westLine[k] = line(north(n), south(n), c.wallFlags, side(n - 1, true), -1);
        else
            westLine[k] = line(south(k), north(k), static_cast<int16_t>(view3d::LINE_TWO_SIDED | c.innerFlags),
                               side(k, false), side(k - 1, false));
    }
    // Subsector i: south wall, west side, north wall, east side.
    for (int i = 0; i < n; i++) {
        const uint16_t first = static_cast<uint16_t>(L.segs.size());
        const LineDef &s = L.linedefs[southLine[i]], &nl = L.linedefs[northLine[i]];
        // Angles use 65536 to a turn: 32768 means west, 16384 north, 0 east, 49152 south. The
        // fifth field is the side, and it is 1 where the seg runs against an inner line.
        L.segs.push_back({s.start, s.end, 32768, southLine[i], 0, 0});
        L.segs.push_back({south(i), north(i), 16384, westLine[i], 0, 0});
        L.segs.push_back({nl.start, nl.end, 0, northLine[i], 0, 0});
        if (i == n - 1)
            L.segs.push_back({north(n), south(n), 49152, westLine[n], 0, 0});
        else
            L.segs.push_back({north(i + 1), south(i + 1), 49152, westLine[i + 1], 1, 0});
        // Each subsector has exactly 4 segs, with the count stored first and then the first seg's
        // index.
        L.subsectors.push_back({static_cast<uint16_t>(L.segs.size() - first), first});
    }
    // Nodes: the line before room k+1 splits rooms k.. from k+1..; written
    // children first, so the root (splitting after room 0) is last.
    for (int k = n - 1; k >= 1; k--) {
        view3d::BspNode node{};
        node.x = static_cast<int16_t>(xs[k]);
        node.y = static_cast<int16_t>(c.y0);
        node.dx = 0;
        // The partition runs north along x = xs[k], so its right side is east.
        node.dy = static_cast<int16_t>(c.y1 - c.y0);
        // Right (east): rooms k..n-1; left (west): room k-1.
        const int16_t box[2][4] = {{static_cast<int16_t>(c.y1), static_cast<int16_t>(c.y0),
                                    static_cast<int16_t>(xs[k]), static_cast<int16_t>(xs[n])},
                                   {static_cast<int16_t>(c.y1), static_cast<int16_t>(c.y0),
                                    static_cast<int16_t>(xs[k - 1]), static_cast<int16_t>(xs[k])}};
        std::memcpy(node.box, box, sizeof box);
        // A child carrying kSubsectorBit names a subsector; otherwise it is the index of a node.
        node.child[0] = k == n - 1 ? static_cast<uint16_t>(view3d::kSubsectorBit | k)
                                   : static_cast<uint16_t>(L.nodes.size() - 1);
        node.child[1] = static_cast<uint16_t>(view3d::kSubsectorBit | (k - 1));
        L.nodes.push_back(node);
    }
    L.things = c.things;
    return L;
}

wadbuilder::WadBuilder MakeWad(const Corridor &c, Maps maps)
{
    wadbuilder::WadBuilder w("IWAD");
    AddGraphics(w, maps);
    const view3d::LevelLumps L = MakeLevel(c);
    w.Marker("E1M1");
    w.Add("THINGS", RecordBytes(L.things));
    w.Add("LINEDEFS", RecordBytes(L.linedefs));
    w.Add("SIDEDEFS", RecordBytes(L.sidedefs));
    w.Add("VERTEXES", RecordBytes(L.vertexes));
    w.Add("SEGS", RecordBytes(L.segs));
    w.Add("SSECTORS", RecordBytes(L.subsectors));
    w.Add("NODES", RecordBytes(L.nodes));
    w.Add("SECTORS", RecordBytes(L.sectors));
    // REJECT and BLOCKMAP are written empty; only the lumps above carry level data.
    w.Add("REJECT", Bytes());
    w.Add("BLOCKMAP", Bytes());
    return w;
}

} // namespace roomtest
