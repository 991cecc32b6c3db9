/*
 * Gives the node tests levels and two builds to compare. Hand-made lines, WAD lumps read straight
 * from a file's directory, and synthetic levels all reach the shared level arrays through
 * FillLevel. BuildWithBuilder runs the builder under test on those arrays, while
 * BuildWithReference copies their vertices, partitions linked lists of segs recursively and writes
 * every lump itself, so its split points never reach the arrays.
 */
#include "support/node_levels.h"

#include "editor/session/session.h"
#include "support/synthetic_level.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/memory.h"
#include "core/options.h"
#include "level/swapmem.h"
#include "save/save.h"

namespace nodetest {

namespace {

template <typename T>
std::vector<T> RecordsOf(const std::vector<uint8_t> &lump)
{
    // Whole records only: a 25-byte lump of 10-byte records gives 2 and drops the rest; an empty
    // result skips the copy.
    std::vector<T> v(lump.size() / sizeof(T));
    if (!v.empty())
        std::memcpy(v.data(), lump.data(), v.size() * sizeof(T));
    return v;
}

void Put16(std::vector<uint8_t> &b, int32_t v)
{
    // Low byte first, keeping only the low 16 bits, so -2 gives FE FF.
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> 8) & 0xFF));
}

void SetArrays(const std::vector<Thing> &things, const std::vector<LineDef> &linedefs,
               const std::vector<SideDef> &sidedefs, const std::vector<Vertex> &vertexes,
               const std::vector<Sector> &sectors)
{
    FillLevel(Lv(), things, linedefs, sidedefs, vertexes, sectors);
}

} // namespace

void MakeLevel(const std::vector<Vertex> &vertexes, const std::vector<Line> &lines, int16_t sectors,
               const std::vector<Thing> &things)
{
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    for (const Line &l : lines) {
        LineDef ld{};
        ld.start = l.start;
        ld.end = l.end;
        // Doom's two-sided bit (4) when there is a left sector, otherwise the blocking bit (1).
        ld.flags = l.left >= 0 ? 4 : 1;
        ld.sidedef1 = ld.sidedef2 = -1;
        for (int side = 0; side < 2; side++) {
            const int16_t sector = side == 0 ? l.right : l.left;
            if (sector < 0)
                continue;
            SideDef sd{};
            // Only the first byte is set; value initialisation leaves the other seven zero.
            std::memcpy(sd.tex3, "-", 1);
            std::memcpy(sd.tex1, "-", 1);
            std::memcpy(sd.tex2, "-", 1);
            sd.sector = sector;
            (side == 0 ? ld.sidedef1 : ld.sidedef2) = static_cast<int16_t>(sidedefs.size());
            sidedefs.push_back(sd);
        }
        linedefs.push_back(ld);
    }
    // Value-initialised, so every Sector has floor 0 and zeroed texture names.
    std::vector<Sector> secs(static_cast<size_t>(sectors));
    for (Sector &s : secs) {
        s.ceilh = 128;
        s.light = 160;
    }
    SetArrays(things, linedefs, sidedefs, vertexes, secs);
}

std::vector<uint8_t> ReadFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int16_t Get16(const std::vector<uint8_t> &b, size_t offset)
{
    return static_cast<int16_t>(b[offset] | (b[offset + 1] << 8));
}

static int32_t Get32(const std::vector<uint8_t> &b, size_t offset)
{
    return static_cast<int32_t>(static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
                                static_cast<uint32_t>(b[offset + 2]) << 16 |
                                static_cast<uint32_t>(b[offset + 3]) << 24);
}

// Reads the lump count at offset 4 and the directory offset at 8, then 16-byte entries of offset,
// size and 8-byte name; each recognised level marker starts a RawLevel. Files under 12 bytes give
// no levels.
std::vector<RawLevel> ReadWadLevels(const std::string &path)
{
    static const char *const names[10] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                          "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};
    std::vector<RawLevel> levels;
    const std::vector<uint8_t> file = ReadFileBytes(path);
    if (file.size() < 12)
        return levels;
    const int32_t count = Get32(file, 4), dir = Get32(file, 8);
    for (int32_t i = 0; i < count; i++) {
        const size_t e = static_cast<size_t>(dir) + 16 * static_cast<size_t>(i);
        char name[9] = {};
        std::memcpy(name, &file[e + 8], 8);
        RawLevel level;
        // Only the E, the M and a four-character length are checked, not the digits.
        if (name[0] == 'E' && name[2] == 'M' && name[4] == 0) {
            level.name = name;
        } else if (std::strncmp(name, "MAP", 3) == 0 && std::isdigit(static_cast<unsigned char>(name[3])) &&
                   std::isdigit(static_cast<unsigned char>(name[4])) && name[5] == 0 &&
                   std::atoi(name + 3) >= 1 && std::atoi(name + 3) <= 72) {
            // MAP01..MAP72 become E1M1, .., E1M8, E2M1, ..: eight to an episode.
            const int n = std::atoi(name + 3) - 1;
            // MAP09 gives n = 8, so E2M1; MAP72 gives E9M8.
            level.name = {'E', static_cast<char>('1' + n / 8), 'M', static_cast<char>('1' + n % 8)};
        } else {
            continue;
        }
        // The k-th entry after the marker must carry the k-th expected name; a lump missing or out
        // of place leaves its slot empty.
        for (int k = 0; k < 10 && i + 1 + k < count; k++) {
            const size_t f = e + 16 * (1 + static_cast<size_t>(k));
            if (std::strncmp(reinterpret_cast<const char *>(&file[f + 8]), names[k], 8) != 0)
                continue;
            const int32_t start = Get32(file, f), size = Get32(file, f + 4);
            level.lumps[k].assign(file.begin() + start, file.begin() + start + size);
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

void LoadRawLevel(const RawLevel &level)
{
    // Slots 0 to 3 and 7; the node and blockmap lumps read from the file are not used.
    SetArrays(RecordsOf<Thing>(level.lumps[0]), RecordsOf<LineDef>(level.lumps[1]),
              RecordsOf<SideDef>(level.lumps[2]), RecordsOf<Vertex>(level.lumps[3]),
              RecordsOf<Sector>(level.lumps[7]));
}

LevelArrays ArraysOf(const RawLevel &level)
{
    return {RecordsOf<Vertex>(level.lumps[3]), RecordsOf<LineDef>(level.lumps[1]), RecordsOf<SideDef>(level.lumps[2]),
            RecordsOf<Sector>(level.lumps[7])};
}

void ClearLevel()
{
    Lv().Forget();
}

BuiltLumps LumpsOf(const NodeBuild &build)
{
    BuiltLumps out;
    out.divided = build.divided;
    out.status = build.status;
    auto bytes = [](const auto &v) {
        const uint8_t *p = reinterpret_cast<const uint8_t *>(v.data());
        // Copies each vector's memory as it is, in the host's record layout; sizeof v[0] is not
        // evaluated, so an empty vector gives no bytes.
        return std::vector<uint8_t>(p, p + v.size() * sizeof v[0]);
    };
    out.vertexes = bytes(build.vertexes);
    out.segs = bytes(build.segs);
    out.ssectors = bytes(build.ssectors);
    out.nodes = bytes(build.nodes);
    return out;
}

BuiltLumps BuildWithBuilder(const NodeBuildOptions &options)
{
    return LumpsOf(BuildNodes(ViewOf(Lv()), options));
}

// ---------------------------------------------------------------------------
// The reference builder.

namespace {

// flip is 0 for the LineDef's first side and 1 for its reversed second side; dist is the distance
// from the start of the seg it was cut from, 0 when unsplit.
struct RSeg {
    RSeg *next;
    int16_t start, end;
    uint16_t angle;
    int16_t linedef, flip;
    uint16_t dist;
};
// Per side, child is a subsector number with 0x8000 set and sub null, or, until Save, 0 with the
// child node in sub; num is the node's NODES index once saved.
struct RNode {
    int16_t x, y, dx, dy;
    int16_t box[2][4];  // miny, maxy, minx, maxx
    int16_t child[2];
    RNode *sub[2];
    int16_t num;
};

struct Reference {
    std::vector<Vertex> v;
    // The stores own every seg and node, so the raw pointers in lists and nodes stay valid as the
    // vectors grow.
    std::vector<std::unique_ptr<RSeg>> segstore;
    std::vector<std::unique_ptr<RNode>> nodestore;
    std::vector<RSeg *> segs;  // SEGS in order
    std::vector<std::pair<int16_t, int16_t>> ssectors;
    RSeg *previous = nullptr;
    // Set once a partition leaves a side empty; it ends the whole build.
    bool failed = false;
    int16_t factor = 8;

    RSeg *New()
    {
        segstore.push_back(std::make_unique<RSeg>());
        return segstore.back().get();
    }

    // Appends at the tail in constant time and clears s->next, so a seg moved out of another list
    // ends its new one; callers read next beforehand.
    static void Append(RSeg *s, RSeg **head, RSeg **tail)
    {
        if (*head)
            (*tail)->next = s;
        else
            *head = s;
        *tail = s;
        s->next = nullptr;
    }

    static int16_t To16(double d)
    {
        // Truncates toward zero, then wraps to 16 bits: 40000.7 becomes -25536.
        return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(d)));
    }

    // Intersects the infinite lines through both segs by Cramer's rule, with deltas wrapped to 16
    // bits. Worked: (0,0)-(100,0) against (50,-50)-(50,50) gives d = -10000 and the point (50, 0).
    bool Intersect(int16_t *x, int16_t *y, RSeg *s1, RSeg *s2)
    {
        const Vertex a1 = v[s1->start], b1 = v[s1->end], a2 = v[s2->start], b2 = v[s2->end];
        const double x1 = a1.x, y1 = a1.y, x2 = a2.x, y2 = a2.y;
        const double dx1 = static_cast<int16_t>(b1.x - a1.x), dy1 = static_cast<int16_t>(b1.y - a1.y);
        const double dx2 = static_cast<int16_t>(b2.x - a2.x), dy2 = static_cast<int16_t>(b2.y - a2.y);
        const double d = dy1 * dx2 - dx1 * dy2;
        if (d == 0.0)
            return false;
        const double c1 = y1 * dx1 - x1 * dy1, c2 = y2 * dx2 - x2 * dy2;
        *x = To16((dx1 * c2 - dx2 * c1) / d);
        *y = To16((dy1 * c2 - dy2 * c1) / d);
        // A point within 7 units in both x and y of any endpoint counts as no crossing, so segs
        // meeting near their ends are not split.
        for (Vertex e : {a1, b1, a2, b2})
            if (e.x - 7 <= *x && *x <= e.x + 7 && e.y - 7 <= *y && *y <= e.y + 7)
                return false;
        return true;
    }

    // Scores each seg as a partition: the larger side count plus factor per split, lowest cost
    // winning and the earliest on ties; both sides must be non-empty, else null comes back and the
    // list becomes a subsector. Worked, factor 8: an axis-aligned line with 2 segs a side and no
    // split costs 2, a diagonal one with the same split costs 10.
    RSeg *FindNodeLine(RSeg *list)
    {
        int64_t bestcost = 32767;
        RSeg *best = nullptr;
        for (RSeg *cand = list; cand; cand = cand->next) {
            const int32_t x = v[cand->start].x, y = v[cand->start].y;
            const int32_t dx = static_cast<int16_t>(v[cand->end].x - x);
            const int32_t dy = static_cast<int16_t>(v[cand->end].y - y);
            int32_t splits = (dx == 0 || dy == 0) ? 0 : 1, right = 0, left = 0;
            bool stopped = false;
            for (RSeg *s = list; s; s = s->next) {
                if (s == cand) {
                    right++;
                    continue;
                }
                const Vertex S = v[s->start], E = v[s->end];
                const int64_t a = int64_t{S.x - x} * dy, b = int64_t{S.y - y} * dx;
                const int64_t c = int64_t{E.x - x} * dy, d = int64_t{E.y - y} * dx;
                int16_t px, py;
                // Ends strictly on opposite sides with a real crossing count on both sides;
                // otherwise the start's side decides, then the end's, and a collinear seg goes
                // right only when it points the candidate's way.
                if (a != b && c != d && (a > b) != (c > d) && Intersect(&px, &py, cand, s)) {
                    splits++;
                    right++;
                    left++;
                } else if (a > b || (a == b && c > d) ||
                           (a == b && c == d && ((E.x - S.x > 0) == (dx > 0)) && ((E.y - S.y > 0) == (dy > 0)))) {
                    right++;
                } else {
                    left++;
                }
                // Counts only grow, so scoring stops once the best cost is beaten.
                if (std::max(right, left) + int64_t{factor} * splits > bestcost) {
                    stopped = true;
                    break;
                }
            }
            const int64_t cost = std::max(right, left) + int64_t{factor} * splits;
            if (!stopped && right > 0 && left > 0 && cost < bestcost) {
                bestcost = cost;
                best = cand;
            }
        }
        previous = best;  // a repeated pick goes on, as in the builder
        return best;
    }

    int16_t NewSSector(RSeg *list)
    {
        const int16_t first = static_cast<int16_t>(segs.size());
        for (RSeg *s = list; s; s = s->next)
            segs.push_back(s);
        // Records count then first index: with 5 segs already stored, a list of 3 gives (3, 5).
        ssectors.emplace_back(static_cast<int16_t>(segs.size() - static_cast<size_t>(first)), first);
        return static_cast<int16_t>(ssectors.size() - 1);
    }

    void Box(RSeg *list, int16_t *box)
    {
        int16_t minx = 32767, maxx = -32767, miny = 32767, maxy = -32767;
        for (RSeg *s = list; s; s = s->next)
            for (int16_t n : {s->start, s->end}) {
                minx = std::min(minx, v[n].x);
                maxx = std::max(maxx, v[n].x);
                miny = std::min(miny, v[n].y);
                maxy = std::max(maxy, v[n].y);
            }
        box[0] = miny;
        box[1] = maxy;
        box[2] = minx;
        box[3] = maxx;
    }

    // With no partition line the list becomes a subsector, returned with 0x8000 set, and the
    // result is false. Otherwise segs are sorted with 16-bit wrapped deltas and 32-bit products,
    // crossing segs are split, and the right side (0) is recursed first, so numbering is depth
    // first; true for a node, false with failed set when a side is empty.
    bool Create(RNode **node_r, int16_t *ss_r, RSeg *list)
    {
        RSeg *line = FindNodeLine(list);
        if (!line) {
            *node_r = nullptr;
            *ss_r = static_cast<int16_t>(NewSSector(list) | 0x8000);
            return false;
        }
        nodestore.push_back(std::make_unique<RNode>());
        RNode *node = nodestore.back().get();
        node->x = v[line->start].x;
        node->y = v[line->start].y;
        node->dx = static_cast<int16_t>(v[line->end].x - node->x);
        node->dy = static_cast<int16_t>(v[line->end].y - node->y);
        RSeg *lists[2] = {nullptr, nullptr}, *tails[2] = {nullptr, nullptr};
        RSeg *next;
        for (RSeg *s = list; s; s = next) {
            next = s->next;
            const Vertex S = v[s->start], E = v[s->end];
            const int32_t a = int32_t{static_cast<int16_t>(S.x - node->x)} * node->dy;
            const int32_t b = int32_t{static_cast<int16_t>(S.y - node->y)} * node->dx;
            const int32_t c = int32_t{static_cast<int16_t>(E.x - node->x)} * node->dy;
            const int32_t d = int32_t{static_cast<int16_t>(E.y - node->y)} * node->dx;
            const bool right = a > b || (a == b && c > d) ||
                               (a == b && c == d && ((static_cast<int16_t>(E.x - S.x) > 0) == (node->dx > 0)) &&
                                ((static_cast<int16_t>(E.y - S.y) > 0) == (node->dy > 0)));
            const int side = right ? 0 : 1;
            Append(s, &lists[side], &tails[side]);
            // The end lies strictly beyond the start's side; when Intersect rejects the point the
            // seg stays whole.
            if (right ? c < d : c > d) {
                int16_t px, py;
                if (Intersect(&px, &py, line, s)) {
                    // Rounded down to a multiple of 8: 13 gives 8, -3 gives -8.
                    v.push_back(Vertex{static_cast<int16_t>(px & ~7), static_cast<int16_t>(py & ~7)});
                    RSeg *t = New();
                    *t = *s;
                    t->start = static_cast<int16_t>(v.size() - 1);
                    // The far piece keeps the seg's end; its dist grows by the rounded distance
                    // from the seg's start to the unrounded split point.
                    t->dist = static_cast<uint16_t>(
                        s->dist + static_cast<int32_t>(std::hypot(double(px - S.x), double(py - S.y)) + 0.5));
                    s->end = t->start;
                    Append(t, &lists[1 - side], &tails[1 - side]);
                }
            }
        }
        // A partition with an empty side makes no progress, so the whole build fails.
        if (!lists[0] || !lists[1]) {
            failed = true;
            return false;
        }
        *node_r = node;
        *ss_r = 0;
        for (int side = 0; side < 2; side++) {
            Box(lists[side], node->box[side]);
            Create(&node->sub[side], &node->child[side], lists[side]);
            // A failure anywhere below stops the recursion, and the left side is then not built.
            if (failed)
                return false;
        }
        return true;
    }

    // Post-order: children are written first, so their numbers are known and the root comes last;
    // each node is 14 words, 28 bytes.
    void Save(RNode *n, std::vector<uint8_t> &out, int16_t *count)
    {
        for (int side = 0; side < 2; side++)
            if (!(n->child[side] & 0x8000)) {
                Save(n->sub[side], out, count);
                n->child[side] = n->sub[side]->num;
            }
        for (int32_t w : {n->x, n->y, n->dx, n->dy})
            Put16(out, w);
        // Each box is written as maxy, miny, minx, maxx from the stored miny, maxy, minx, maxx.
        for (int side = 0; side < 2; side++)
            for (int k : {1, 0, 2, 3})
                Put16(out, n->box[side][k]);
        Put16(out, n->child[0]);
        Put16(out, n->child[1]);
        n->num = (*count)++;
    }
};

uint16_t Angle(int32_t dx, int32_t dy)
{
    // 65536 units a full turn (65536 / 2π is about 10430.378): straight up gives 16384, straight
    // left 32768; negative angles wrap through the uint16 cast.
    return static_cast<uint16_t>(static_cast<int32_t>(std::atan2(double(dy), double(dx)) * 10430.37835 + 0.5));
}

} // namespace

// One seg per SideDef in LineDef order, second sides reversed with flip 1. divided is 1 only when
// the root is a node; a failure leaves all four lumps empty, and a level needing no partition
// gives one subsector and no NODES bytes.
BuiltLumps BuildWithReference(int16_t splitfactor)
{
    Reference r;
    r.factor = splitfactor;
    r.v.assign(Lv().Vertexes.data(), Lv().Vertexes.data() + Lv().NumVertexes);
    RSeg *head = nullptr, *tail = nullptr;
    for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
        const LineDef &ld = Lv().LineDefs[n];
        const Vertex a = r.v[ld.start], b = r.v[ld.end];
        if (ld.sidedef1 >= 0) {
            RSeg *s = r.New();
            *s = RSeg{nullptr, ld.start, ld.end, Angle(b.x - a.x, b.y - a.y), static_cast<int16_t>(n), 0, 0};
            Reference::Append(s, &head, &tail);
        }
        if (ld.sidedef2 >= 0) {
            RSeg *s = r.New();
            *s = RSeg{nullptr, ld.end, ld.start, Angle(a.x - b.x, a.y - b.y), static_cast<int16_t>(n), 1, 0};
            Reference::Append(s, &head, &tail);
        }
    }
    BuiltLumps out;
    RNode *root = nullptr;
    int16_t ss = 0;
    // An empty level passes a null list and comes out as the single subsector (0, 0).
    out.divided = r.Create(&root, &ss, head) ? 1 : 0;
    if (r.failed) {
        out.status = NODES_CANNOT_SPLIT;
        return out;
    }
    for (const Vertex &p : r.v) {
        Put16(out.vertexes, p.x);
        Put16(out.vertexes, p.y);
    }
    // Six words a seg: start, end, angle, LineDef, flip, dist.
    for (RSeg *s : r.segs)
        for (int32_t w : {int32_t{s->start}, int32_t{s->end}, int32_t{s->angle}, int32_t{s->linedef},
                          int32_t{s->flip}, int32_t{s->dist}})
            Put16(out.segs, w);
    for (auto [num, first] : r.ssectors) {
        Put16(out.ssectors, num);
        Put16(out.ssectors, first);
    }
    if (root) {
        int16_t count = 0;
        r.Save(root, out.nodes, &count);
    }
    return out;
}

} // namespace nodetest
