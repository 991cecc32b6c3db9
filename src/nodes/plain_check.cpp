// The check of the plain tree.  Every LineDef is pushed down the tree
// as the game's point location divides the map: a piece that lies on a
// partition line bounds both sides, each with the one of its sides that
// faces it.  The tree is right when, in every subsector's region, the
// LineDef sides facing into it belong to the subsector's Sector or to no
// Sector (the back of a one-sided wall), at least one does (or the region
// is empty), and all the subsector's segs belong to that Sector.

#include <cmath>
#include <deque>
#include <vector>

#include "nodes/exact_geometry.h"

namespace nodebuild {

namespace {

struct CheckPiece {
    int32_t linedef;
    uint8_t faces;  // 1: the first side faces into the region, 2: the second
    Frac t0, t1;
};

// One step down the tree: the side of a node's line taken.
struct PathStep {
    const PathStep *up;
    NodeLine line;
    bool right;
};

// Whether the region that `step` and the steps above it leave has an
// interior.  A region without one is reached by no point off the partition
// lines.
bool RegionHasArea(const PathStep *step)
{
    struct P {
        double x, y;
    };
    std::vector<P> poly = {{-65536, -65536}, {-65536, 65536}, {65536, 65536}, {65536, -65536}}, out;
    for (; step && poly.size() >= 3; step = step->up) {
        const NodeLine &l = step->line;
        auto side = [&](const P &p) {
            const double v = (p.x - static_cast<double>(l.x)) * static_cast<double>(l.dy) -
                             (p.y - static_cast<double>(l.y)) * static_cast<double>(l.dx);
            return step->right ? v : -v;
        };
        out.clear();
        for (size_t i = 0; i < poly.size(); i++) {
            const P a = poly[i], b = poly[(i + 1) % poly.size()];
            const double sa = side(a), sb = side(b);
            if (sa >= 0)
                out.push_back(a);
            if ((sa > 0 && sb < 0) || (sa < 0 && sb > 0)) {
                const double t = sa / (sa - sb);
                out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
        poly.swap(out);
    }
    double area = 0;
    for (size_t i = 0; i < poly.size(); i++) {
        const P a = poly[i], b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::abs(area) > 1e-6;
}

} // namespace

bool PlainTreeIsRight(const Builder &B, NPtr root, int16_t rootchild)
{
    const std::vector<LineInfo> &Lines = B.lines;
    const std::vector<int32_t> &LeafSectors = B.leafSectors;
    struct Frame {
        NPtr node;  // null: the subsector `child` names
        int16_t child;
        const PathStep *path;
        int32_t lo, hi;  // its pieces on the stack
    };
    std::vector<CheckPiece> pieces;
    ListStack lists;
    for (size_t n = 0; n < Lines.size(); n++) {
        const LineInfo &l = Lines[n];
        if ((l.side[0] || l.side[1]) && (l.x1 != l.x2 || l.y1 != l.y2)) {
            lists.items.push_back(static_cast<int32_t>(pieces.size()));
            pieces.push_back({static_cast<int32_t>(n), 3, T0, T1});
        }
    }
    std::deque<PathStep> steps;
    std::vector<Frame> stack;
    stack.push_back({root, rootchild, nullptr, 0, static_cast<int32_t>(lists.items.size())});
    while (!stack.empty()) {
        const Frame f = stack.back();
        stack.pop_back();
        if (!f.node) {
            const size_t ss = static_cast<size_t>(f.child & 0x7FFF);
            if (!(f.child & 0x8000) || ss >= LeafSectors.size() || LeafSectors[ss] == MIXED_SECTORS)
                return false;
            const int32_t sector = LeafSectors[ss];
            bool evidence = false;
            for (int32_t k = f.lo; k < f.hi; k++) {
                const CheckPiece &p = pieces[static_cast<size_t>(lists.items[static_cast<size_t>(k)])];
                for (int side = 0; side < 2; side++) {
                    const int32_t s = Lines[static_cast<size_t>(p.linedef)].sector[side];
                    if (!(p.faces & (1 << side)) || s < 0)
                        continue;
                    if (s != sector)
                        return false;
                    evidence = true;
                }
            }
            if (!evidence && RegionHasArea(f.path))
                return false;
            lists.items.resize(static_cast<size_t>(f.lo));
            continue;
        }
        const NPtr node = f.node;
        const NodeLine line{node->x, node->y, node->dx, node->dy};
        lists.right.clear();
        lists.left.clear();
        for (int32_t k = f.lo; k < f.hi; k++) {
            const int32_t i = lists.items[static_cast<size_t>(k)];
            const CheckPiece p = pieces[static_cast<size_t>(i)];
            const Against g = Relate(LineOf(Lines, p.linedef, 0), line);
            const int s0 = SignAt(g, p.t0), s1 = SignAt(g, p.t1);
            if (s0 == 0 && s1 == 0) {
                // On the line: the first side faces the right half when the
                // LineDef points the line's way.
                const uint8_t toright = p.faces & (g.sameway ? 1 : 2), toleft = p.faces & (g.sameway ? 2 : 1);
                if (toright) {
                    pieces[static_cast<size_t>(i)].faces = toright;
                    lists.right.push_back(i);
                }
                if (toleft) {
                    lists.left.push_back(static_cast<int32_t>(pieces.size()));
                    pieces.push_back({p.linedef, toleft, p.t0, p.t1});
                }
            } else if (s0 >= 0 && s1 >= 0) {
                lists.right.push_back(i);
            } else if (s0 <= 0 && s1 <= 0) {
                lists.left.push_back(i);
            } else {
                const Frac t = Crossing(g);
                pieces[static_cast<size_t>(i)].t1 = t;
                (s0 > 0 ? lists.right : lists.left).push_back(i);
                (s0 > 0 ? lists.left : lists.right).push_back(static_cast<int32_t>(pieces.size()));
                pieces.push_back({p.linedef, p.faces, t, p.t1});
            }
        }
        steps.push_back({f.path, line, true});
        steps.push_back({f.path, line, false});
        Frame r{(node->child1 & 0x8000) ? nullptr : node->node1, node->child1, &steps[steps.size() - 2], 0, 0};
        Frame l{(node->child2 & 0x8000) ? nullptr : node->node2, node->child2, &steps.back(), f.lo, 0};
        if ((!r.node && !(r.child & 0x8000)) || (!l.node && !(l.child & 0x8000)))
            return false;
        r.lo = l.hi = lists.Replace(f.lo);
        r.hi = static_cast<int32_t>(lists.items.size());
        stack.push_back(l);
        stack.push_back(r);
    }
    return true;
}

} // namespace nodebuild
