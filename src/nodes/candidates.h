// Choosing partition lines: what evaluating one candidate works on (the
// list's segs in compact arrays, and a tree of boxes over large lists) and
// the evaluators.  candidates.cpp counts a candidate (with the processor's
// wide vector instructions where it has them); search.cpp runs over the
// candidates of a list, on one thread or two.  For src/nodes only.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "nodes/builder.h"

namespace nodebuild {

// The segs' coordinates in one order, padded by eight for whole groups.
struct SegData {
    std::vector<int32_t> sx, sy, ex, ey;  // start and end coordinates
    std::vector<int32_t> posx, posy;      // -1 where end - start > 0 (32-bit)
    // For the quick split test: the seg's vector, and 144 times its squared
    // length (infinite when the vector does not fit 16 bits: never quick).
    std::vector<double> edx, edy, len144;
    // -1 where the entry stands for the seg and the one on the same ends the
    // other way round (the two sides of a LineDef), counted together.
    std::vector<int32_t> pair;

    // Every entry below the count is set before use; the padding keeps
    // whatever earlier lists left there (counting masks it out).
    void Resize(size_t cap)
    {
        for (auto *v : {&sx, &sy, &ex, &ey, &posx, &posy, &pair})
            v->resize(cap);
        for (auto *v : {&edx, &edy, &len144})
            v->resize(cap);
    }
    void Set(size_t k, const Vertex &a, const Vertex &b)
    {
        sx[k] = a.x;
        sy[k] = a.y;
        ex[k] = b.x;
        ey[k] = b.y;
        posx[k] = (b.x - a.x > 0) ? -1 : 0;
        posy[k] = (b.y - a.y > 0) ? -1 : 0;
        const int32_t vx = b.x - a.x, vy = b.y - a.y;
        edx[k] = vx;
        edy[k] = vy;
        len144[k] = (vx == Wrap16(vx) && vy == Wrap16(vy)) ? 144.0 * (double(vx) * vx + double(vy) * vy) : HUGE_VAL;
        pair[k] = 0;
    }
};


// A box of the tree: the entries [lo, hi) of the tree order, standing for
// `count` segs; a leaf holds at most eight entries.
struct BoxNode {
    int32_t minx, miny, maxx, maxy;
    int32_t lo, hi;
    int32_t left, right;  // child boxes, -1 for a leaf
    int32_t count;
};



// A list's segs as the counting takes them: in list order (the candidates,
// and the flat count of small lists), and for lists of TREE_MIN_SEGS or
// more also in the order of a tree of boxes.
struct SegArrays {
    SegData list;  // in list order: the candidates, and the flat count
    SegData tree;  // in tree order
    std::vector<BoxNode> boxes;
    struct Middle {
        int32_t x2, y2;  // twice the seg's middle
        int32_t index;   // in list order
    };
    std::vector<Middle> perm;
    std::vector<SEPtr> seg;
    int32_t n = 0;

    void Fill(SEPtr head, const std::vector<Vertex> &vertexes);

private:
    // Builds the box of perm[lo, hi), splitting at a multiple of eight along
    // the wider side; returns its index.
    int32_t Build(int32_t lo, int32_t hi);
};

// Segs that cross the candidate's line but may lie too near an end to be
// split: counted for their start's side at first; whether they split is
// decided only if the candidate is still in the race at the end.
struct PendingSplits {
    std::vector<int32_t> segs;
    size_t count = 0;
    void Add(int32_t j)
    {
        if (count == segs.size())
            segs.resize(segs.size() * 2 + 64);
        segs[count++] = j;
    }
};


// Working space of one searching thread.
struct Scratch {
    PendingSplits pending;
    std::vector<int32_t> queue;
};


// The cost of candidate i, or NOT_CHOSEN when it cannot divide the list or
// its cost passes `bound`.
constexpr int32_t NOT_CHOSEN = INT32_MAX;
using EvalFn = int32_t (*)(const SegArrays &A, int32_t i, int32_t bound, int32_t factor, Scratch &scratch);
int32_t EvaluateCandidateAVX2(const SegArrays &A, int32_t i, int32_t bound, int32_t factor, Scratch &scratch);
int32_t EvaluateCandidatePlain(const SegArrays &A, int32_t i, int32_t bound, int32_t factor, Scratch &scratch);
// The evaluator for this processor (its wide vector instructions where it
// has them, unless `portable`).
EvalFn PickEvaluator(bool portable);

// With a negative split factor, the cost of candidate i examined exactly in
// order, or NOT_CHOSEN when it does not beat `best`.
int64_t EvaluateInOrder(const SegArrays &A, int32_t i, int64_t best, int32_t factor);

} // namespace nodebuild
