// What the 3D view draws: a level's records and its BSP in the game's lump
// form, as read-only spans, and the prepared level the renderer walks.
//
// The input can come from a WAD's own lumps (ReadLevelLumps) or from any
// other source that fills a LevelSource, such as a node builder's output.
// Nothing in it is trusted: a number that names no record is skipped, so a
// damaged level draws less but never reads outside its arrays.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "level/levels.h"
#include "wad/wads.h"

namespace view3d {

class ViewGraphics;

#pragma pack(push, 1)
// A SEGS record: a piece of one side of a LineDef.
struct BspSeg {
    int16_t start, end;  // Vertex numbers
    uint16_t angle;      // binary angle of the LineDef side (not used to draw)
    int16_t linedef;
    int16_t side;    // 0: the LineDef's first SideDef, 1: its second
    int16_t offset;  // distance from the start of the LineDef side to `start`
};
// An SSECTORS record: a convex run of segs.
struct BspSubsector {
    uint16_t numsegs;
    uint16_t firstseg;
};
// A NODES record: a partition line, the bounding boxes of its two sides
// (top, bottom, left, right) and its children, right side first; a child
// with kSubsectorBit set names a subsector.
struct BspNode {
    int16_t x, y, dx, dy;
    int16_t box[2][4];
    uint16_t child[2];
};
#pragma pack(pop)
static_assert(sizeof(BspSeg) == 12);
static_assert(sizeof(BspSubsector) == 4);
static_assert(sizeof(BspNode) == 28);

constexpr uint16_t kSubsectorBit = 0x8000;
enum BoxEdge { BOX_TOP = 0, BOX_BOTTOM = 1, BOX_LEFT = 2, BOX_RIGHT = 3 };

// LineDef flag bits the view uses.
constexpr int16_t LINE_TWO_SIDED = 0x0004;
constexpr int16_t LINE_UPPER_UNPEGGED = 0x0008;
constexpr int16_t LINE_LOWER_UNPEGGED = 0x0010;

// A level as the view reads it.  Vertex numbers include the Vertices that
// the BSP added where it split segs.
struct LevelSource {
    std::span<const Vertex> vertexes;
    std::span<const LineDef> linedefs;
    std::span<const SideDef> sidedefs;
    std::span<const Sector> sectors;
    std::span<const Thing> things;
    std::span<const BspSeg> segs;
    std::span<const BspSubsector> subsectors;
    std::span<const BspNode> nodes;
};

// A level's lumps copied out of a WAD, exactly as stored there.
struct LevelLumps {
    std::vector<Vertex> vertexes;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Sector> sectors;
    std::vector<Thing> things;
    std::vector<BspSeg> segs;
    std::vector<BspSubsector> subsectors;
    std::vector<BspNode> nodes;
    LevelSource Source() const;
};

// Reads the level whose marker entry of the master directory is given (a
// record cut short at the end of its lump is dropped).  False, with the
// reason, when a lump the view needs is missing.
bool ReadLevelLumps(MDirPtr marker, LevelLumps *out, std::string *error);

// How a Thing looks in the view.  An empty sprite name: not drawn.
struct ThingLook {
    char sprite[5] = {};  // the four-letter sprite name
    char frame = 'A';
    bool hangs = false;   // hangs from the ceiling: its top `height` below it
    int16_t height = 0;
    bool bright = false;  // drawn at full light
};
using ThingLooks = std::function<ThingLook(const Thing &)>;

// What a level shows beyond its records: its Things' sprites and its sky.
struct LevelLook {
    ThingLooks things;                // null: no Things drawn
    char skyTexture[9] = "SKY1";      // the wall texture of the sky
    double skyMid = 100;              // sky texture row at the view's horizon
    char skyFlat[9] = "F_SKY1";       // the flat that shows the sky
    // Every Thing shows its front, whichever way it faces (the game shows
    // the side that faces the eye).
    bool frontsOnly = false;
};

// The sky texture of a Doom level (ExMy or MAPxx by name).
const char *DoomSkyTexture(const char *levelname);

// The level prepared for drawing: coordinates as doubles, names resolved to
// the graphics' numbers, every reference checked, each subsector's Sector
// and each Sector's Things found.  Holds no pointer into the source.
class ViewLevel {
public:
    struct Sec {
        double floor = 0, ceil = 0;
        int floorflat = 0, ceilflat = 0;  // ViewGraphics flat numbers, -1 none
        int light = 0;
        bool skyceil = false, skyfloor = false;
    };
    struct Side {
        int upper = 0, lower = 0, middle = 0;  // ViewGraphics texture numbers, 0 none
        double xoff = 0, yoff = 0;
        int sector = -1;
    };
    struct Seg {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        double length = 0;
        double offset = 0;  // texture distance of the seg's start along its side
        int linedef = -1;
        int side = -1, backside = -1;     // SideDef numbers
        int front = -1, back = -1;        // Sector numbers; back -1: one-sided
        int16_t flags = 0;
        int8_t axis = 0;  // +1 runs north-south (lighter), -1 east-west (darker)
    };
    struct Sub {
        int first = 0, count = 0;  // into segs
        int sector = -1;
    };
    struct Node {
        double x = 0, y = 0, dx = 0, dy = 0;
        double box[2][4] = {};
        uint16_t child[2] = {};
    };
    struct Thng {
        double x = 0, y = 0;
        double angle = 0;  // degrees
        int index = 0;     // number in the source
        int sector = -1;
        ThingLook look;
    };

    ViewLevel(const LevelSource &src, ViewGraphics &gfx, const LevelLook &look);

    std::vector<Sec> sectors;
    std::vector<Side> sides;
    std::vector<Seg> segs;
    std::vector<Sub> subs;
    std::vector<Node> nodes;
    std::vector<Thng> things;
    // The Things of each Sector, as indices into `things`.
    std::vector<std::vector<int>> sectorThings;
    std::vector<int16_t> sideLinedef;  // the LineDef of each SideDef (-1 none)
    int skyTexture = 0;
    double skyMid = 100;
    bool frontsOnly = false;

    // The root of the tree: a node number, or a subsector with kSubsectorBit
    // (a level of one subsector has no nodes).  kNoRoot: nothing to draw.
    static constexpr uint32_t kNoRoot = 0xFFFFFFFF;
    uint32_t root = kNoRoot;

    // The subsector that holds a map point, or -1.
    int SubsectorAt(double x, double y) const;
    // The Sector that holds a map point, or -1.
    int SectorAt(double x, double y) const
    {
        const int s = SubsectorAt(x, y);
        return s < 0 ? -1 : subs[s].sector;
    }
    // True when the point lies on the right (front) side of the node's line.
    // A point on the line goes where the game puts it, so that a Thing
    // standing on a partition line is in the same Sector as in the game: on
    // a line along an axis by which side of it the point's coordinate is at
    // most; on any other line by the signs first, then by the products.
    static bool OnFront(const Node &n, double x, double y)
    {
        if (n.dx == 0)
            return x <= n.x ? n.dy < 0 : n.dy > 0;
        if (n.dy == 0)
            return y <= n.y ? n.dx > 0 : n.dx < 0;
        const double dx = x - n.x, dy = y - n.y;
        if ((n.dy < 0) ^ (n.dx < 0) ^ (dx < 0) ^ (dy < 0))
            return (n.dy < 0) == (dx < 0);
        return dy * n.dx < n.dy * dx;
    }
};

} // namespace view3d
