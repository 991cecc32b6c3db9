// The exact build.  It follows the plain tree's partition lines (each
// the whole line of the LineDef side that the plain build picked), cutting
// every seg where it truly crosses one; a partition line that leaves one
// side empty is passed over.  Where the plain tree made a subsector, the
// exact list is divided further, with the same cost rule, until no seg has
// segs on both sides of its line.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "nodes/exact_geometry.h"

namespace nodebuild {

namespace {

// A piece [t0, t1] of the line of a LineDef side (LineOf of linedef and
// flip), with its ends' Vertex numbers (the Vertices hold them rounded).
struct XSeg {
    int16_t linedef;
    int16_t flip;
    int16_t vstart, vend;
    Frac t0, t1;
};

// A bounding box as the nodes keep it.
struct Box16 {
    int16_t minx = 32767, maxx = -32767, miny = 32767, maxy = -32767;

    void Add(const Vertex &v)
    {
        minx = std::min(minx, v.x);
        maxx = std::max(maxx, v.x);
        miny = std::min(miny, v.y);
        maxy = std::max(maxy, v.y);
    }
};

class ExactBuild {
public:
    explicit ExactBuild(Builder &builder) : B(builder) {}
    // Replaces the plain build's output (its tree in *node_r, *ssector_r)
    // by the exact one.
    void Run(NPtr *node_r, int16_t *ssector_r);

private:
    struct Work {
        NPtr plain;  // the plain node to follow; null: divide anew
        int32_t lo, hi;
        NPtr *node_r;
        int16_t *ssector_r;
    };

    XSeg &At(int32_t k) { return segs_[static_cast<size_t>(lists_.items[static_cast<size_t>(k)])]; }
    SideLine Line(const XSeg &s) const { return LineOf(B.lines, s.linedef, s.flip); }
    void AddTo(Box16 &box, const XSeg &s) const
    {
        box.Add(B.result.vertexes[static_cast<size_t>(s.vstart)]);
        box.Add(B.result.vertexes[static_cast<size_t>(s.vend)]);
    }
    bool Partition(const NodeLine &line, int32_t lo, int32_t hi);
    int32_t Pick(int32_t lo, int32_t hi);
    int32_t SegToSetApart(int32_t lo, int32_t hi);
    NPtr NewNode(const NodeLine &line, const Work &w);
    int16_t Subsector(int32_t lo, int32_t hi);

    Builder &B;
    std::vector<XSeg> segs_;
    ListStack lists_;
    Box16 rbox_, lbox_;  // of lists_.right and lists_.left
    std::vector<Work> stack_;
};

// Divides the list [lo, hi) along `line` into lists_.right and lists_.left;
// false when the Vertex array is full.
bool ExactBuild::Partition(const NodeLine &line, int32_t lo, int32_t hi)
{
    // Every piece is written to both parts and counts in the one it
    // belongs to (the side is hard to foresee; a branch on it costs more
    // than the second store); a part holds at most one piece of each seg,
    // and the store past its last one needs a place too.
    const size_t room = static_cast<size_t>(hi - lo) + 1;
    lists_.right.resize(room);
    lists_.left.resize(room);
    int32_t *R = lists_.right.data(), *L = lists_.left.data();
    size_t nr = 0, nl = 0;
    for (int32_t k = lo; k < hi; k++) {
        const int32_t i = lists_.items[static_cast<size_t>(k)];
        const XSeg &s = segs_[static_cast<size_t>(i)];
        const SideLine sl = Line(s);
        const Against g = Relate(sl, line);
        const int s0 = SignAt(g, s.t0), s1 = SignAt(g, s.t1);
        if (__builtin_expect(s0 * s1 < 0, 0)) {
            // Across the line: cut where it crosses.
            const Frac t = Crossing(g);
            // The crossing, rounded to the nearest unit only as written.
            const int16_t px = static_cast<int16_t>(sl.ax + FloorDiv(2 * t.n * sl.vx + t.d, 2 * t.d));
            const int16_t py = static_cast<int16_t>(sl.ay + FloorDiv(2 * t.n * sl.vy + t.d, 2 * t.d));
            const int16_t nv = B.AddSplitVertex(px, py, false);
            if (nv < 0)
                return false;
            XSeg b = s;  // (before `s` may move)
            XSeg &a = segs_[static_cast<size_t>(i)];
            a.t1 = t;
            a.vend = nv;
            b.t0 = t;
            b.vstart = nv;
            const int32_t bi = static_cast<int32_t>(segs_.size());
            segs_.push_back(b);
            if (s0 > 0) {
                R[nr++] = i;
                L[nl++] = bi;
            } else {
                L[nl++] = i;
                R[nr++] = bi;
            }
            continue;
        }
        // Right when it lies right (touching the line at most at one end),
        // or on the line pointing the line's way.
        const size_t right = (s0 + s1 > 0) | ((s0 == 0) & (s1 == 0) & g.sameway);
        R[nr] = i;
        L[nl] = i;
        nr += right;
        nl += right ^ 1;
    }
    lists_.right.resize(nr);
    lists_.left.resize(nl);
    rbox_ = lbox_ = Box16();
    for (const int32_t i : lists_.right)
        AddTo(rbox_, segs_[static_cast<size_t>(i)]);
    for (const int32_t i : lists_.left)
        AddTo(lbox_, segs_[static_cast<size_t>(i)]);
    return true;
}

// The partition seg for [lo, hi) by the plain cost rule on exact pieces (a
// crossing is a split wherever it lies), or -1 when no seg divides it.
int32_t ExactBuild::Pick(int32_t lo, int32_t hi)
{
    int64_t bestcost = 32767;
    int32_t best = -1;
    const int64_t factor = B.options.splitFactor;
    for (int32_t i = lo; i < hi; i++) {
        const NodeLine line = NodeLineOf(Line(At(i)));
        int32_t splits = (line.dx == 0 || line.dy == 0) ? 0 : 1, right = 0, left = 0;
        bool stopped = false;
        for (int32_t j = lo; j < hi && !stopped; j++) {
            if (j == i) {
                right++;
                continue;
            }
            const XSeg &s = At(j);
            bool startright;
            switch (Classify(Relate(Line(s), line), s.t0, s.t1, &startright)) {
            case ON_RIGHT: right++; break;
            case ON_LEFT: left++; break;
            case CROSSES:
                splits++;
                right++;
                left++;
                break;
            }
            stopped = std::max(right, left) + factor * splits > bestcost;
        }
        const int64_t cost = std::max(right, left) + factor * splits;
        if (!stopped && right > 0 && left > 0 && cost < bestcost) {
            bestcost = cost;
            best = i;
        }
    }
    return best;
}

// In a list that no seg divides any more, a seg whose Sector is not the
// one of most of the segs' length (LineDefs drawn over each other, a
// LineDef with one Sector on both sides standing inside another Sector):
// its position, or -1 when all segs share one Sector.
int32_t ExactBuild::SegToSetApart(int32_t lo, int32_t hi)
{
    auto sectorof = [this](const XSeg &x) { return B.lines[static_cast<size_t>(x.linedef)].sector[x.flip]; };
    bool mixed = false;
    for (int32_t k = lo + 1; k < hi; k++)
        mixed = mixed || sectorof(At(k)) != sectorof(At(lo));
    if (!mixed)
        return -1;
    std::vector<std::pair<int32_t, double>> lengths;
    for (int32_t k = lo; k < hi; k++) {
        const XSeg &x = At(k);
        const SideLine l = Line(x);
        const double len = (static_cast<double>(x.t1.n) / static_cast<double>(x.t1.d) -
                            static_cast<double>(x.t0.n) / static_cast<double>(x.t0.d)) *
                           std::hypot(static_cast<double>(l.vx), static_cast<double>(l.vy));
        auto it = std::find_if(lengths.begin(), lengths.end(), [&](const auto &e) { return e.first == sectorof(x); });
        if (it == lengths.end())
            lengths.emplace_back(sectorof(x), len);
        else
            it->second += len;
    }
    size_t most = 0;
    for (size_t k = 1; k < lengths.size(); k++)
        if (lengths[k].second > lengths[most].second)
            most = k;
    for (int32_t k = lo; k < hi; k++)
        if (sectorof(At(k)) != lengths[most].first)
            return k;
    return -1;
}

// A node for the lists in lists_.right and lists_.left.
NPtr ExactBuild::NewNode(const NodeLine &line, const Work &w)
{
    NPtr node = B.NewNode();
    *w.node_r = node;
    *w.ssector_r = 0;
    node->x = static_cast<int16_t>(line.x);
    node->y = static_cast<int16_t>(line.y);
    node->dx = static_cast<int16_t>(line.dx);
    node->dy = static_cast<int16_t>(line.dy);
    node->minx1 = rbox_.minx;
    node->maxx1 = rbox_.maxx;
    node->miny1 = rbox_.miny;
    node->maxy1 = rbox_.maxy;
    node->minx2 = lbox_.minx;
    node->maxx2 = lbox_.maxx;
    node->miny2 = lbox_.miny;
    node->maxy2 = lbox_.maxy;
    return node;
}

int16_t ExactBuild::Subsector(int32_t lo, int32_t hi)
{
    const int32_t first = static_cast<int32_t>(B.result.segs.size());
    for (int32_t k = lo; k < hi; k++) {
        const XSeg &x = At(k);
        const LineInfo &l = B.lines[static_cast<size_t>(x.linedef)];
        uint16_t dist = 0;
        if (x.t0.n != 0) {
            const SideLine sl = Line(x);
            dist = static_cast<uint16_t>(static_cast<double>(x.t0.n) / static_cast<double>(x.t0.d) *
                                             std::hypot(static_cast<double>(sl.vx), static_cast<double>(sl.vy)) +
                                         0.5);
        }
        B.result.segs.push_back(Seg{x.vstart, x.vend, l.angle[x.flip], x.linedef, x.flip, dist});
    }
    return static_cast<int16_t>(B.EndSSector(first) | 0x8000);
}

void ExactBuild::Run(NPtr *node_r, int16_t *ssector_r)
{
    const NPtr plainroot = *node_r;
    B.ForgetOutput();  // the plain build's segs, subsectors and split points

    // Segs of zero length are left out: they cover nothing.  (Room for a
    // split of every other seg, so that the array need not move.)
    segs_.reserve(B.lines.size() * 3);
    for (size_t n = 0; n < B.lines.size(); n++) {
        const LineInfo &l = B.lines[n];
        if (l.x1 == l.x2 && l.y1 == l.y2)
            continue;
        for (int flip = 0; flip < 2; flip++) {
            if (!l.side[flip])
                continue;
            lists_.items.push_back(static_cast<int32_t>(segs_.size()));
            const int16_t ld = static_cast<int16_t>(n);
            segs_.push_back(flip ? XSeg{ld, 1, l.v2, l.v1, T0, T1} : XSeg{ld, 0, l.v1, l.v2, T0, T1});
        }
    }
    stack_.push_back({plainroot, 0, static_cast<int32_t>(lists_.items.size()), node_r, ssector_r});
    // The meter was filled by the plain build.
    B.meter = false;
    while (!stack_.empty()) {
        const Work w = stack_.back();
        stack_.pop_back();
        *w.node_r = nullptr;
        *w.ssector_r = 0;
        if (B.result.status != NODES_OK || w.lo == w.hi) {
            lists_.items.resize(static_cast<size_t>(w.lo));
            continue;
        }
        NodeLine line;
        if (w.plain) {
            const int32_t pick = w.plain->pick;
            line = NodeLineOf(LineOf(B.lines, pick / 2, pick % 2));
        } else {
            const int32_t pick = Pick(w.lo, w.hi);
            if (pick < 0) {
                const int32_t apart = SegToSetApart(w.lo, w.hi);
                if (apart < 0) {
                    *w.ssector_r = Subsector(w.lo, w.hi);
                    lists_.items.resize(static_cast<size_t>(w.lo));
                    continue;
                }
                // Along the seg's line, facing away from it: the seg alone
                // on the right, whose region lies behind it.
                line = NodeLineOf(LineOf(B.lines, At(apart).linedef, 1 - At(apart).flip));
                lists_.right.assign(1, lists_.items[static_cast<size_t>(apart)]);
                lists_.left.clear();
                rbox_ = lbox_ = Box16();
                AddTo(rbox_, At(apart));
                for (int32_t k = w.lo; k < w.hi; k++)
                    if (k != apart) {
                        lists_.left.push_back(lists_.items[static_cast<size_t>(k)]);
                        AddTo(lbox_, At(k));
                    }
                NPtr node = NewNode(line, w);
                const int32_t mid = lists_.Replace(w.lo);
                stack_.push_back({nullptr, w.lo, mid, &node->node2, &node->child2});
                stack_.push_back({nullptr, mid, static_cast<int32_t>(lists_.items.size()), &node->node1,
                                  &node->child1});
                continue;
            }
            line = NodeLineOf(Line(At(pick)));
        }
        if (!Partition(line, w.lo, w.hi)) {
            lists_.items.resize(static_cast<size_t>(w.lo));
            continue;
        }
        NPtr rplain = nullptr, lplain = nullptr;
        if (w.plain) {
            rplain = (w.plain->child1 & 0x8000) ? nullptr : w.plain->node1;
            lplain = (w.plain->child2 & 0x8000) ? nullptr : w.plain->node2;
        }
        if (lists_.right.empty() || lists_.left.empty()) {
            // A plain line that leaves one side empty is passed over (a
            // line of our own can do this only when bent to fit 16 bits).
            const bool rightonly = lists_.left.empty();
            lists_.Replace(w.lo);
            if (!w.plain) {
                *w.ssector_r = Subsector(w.lo, static_cast<int32_t>(lists_.items.size()));
                lists_.items.resize(static_cast<size_t>(w.lo));
            } else {
                stack_.push_back({rightonly ? rplain : lplain, w.lo, static_cast<int32_t>(lists_.items.size()),
                                  w.node_r, w.ssector_r});
            }
            continue;
        }
        NPtr node = NewNode(line, w);
        const int32_t mid = lists_.Replace(w.lo);
        stack_.push_back({lplain, w.lo, mid, &node->node2, &node->child2});
        stack_.push_back({rplain, mid, static_cast<int32_t>(lists_.items.size()), &node->node1, &node->child1});
    }
    B.meter = true;
}

} // namespace

void BuildExactly(Builder &B, NPtr *node_r, int16_t *ssector_r)
{
    ExactBuild(B).Run(node_r, ssector_r);
}

} // namespace nodebuild
