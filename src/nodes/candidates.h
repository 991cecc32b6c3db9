// Choosing partition lines: what evaluating candidates works on (the
// list's segs in compact arrays, a tree of boxes over large lists, their
// candidates grouped by line: seg_arrays.cpp) and the evaluators.
// candidates.cpp counts a candidate and lines.cpp the candidates of one
// line (with the processor's wide vector instructions where it has them);
// search.cpp runs over the candidates of a list, on one thread or two.  For
// src/nodes only.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "nodes/builder.h"

namespace nodebuild {

// The segs' coordinates in one order, padded by eight for whole groups.
// Whatever the counting needs besides (the segs' vectors and directions)
// it derives from these as it goes: the arrays stay small.
struct SegData {
    std::vector<int16_t> sx, sy, ex, ey;  // start and end coordinates
    // -1 where the entry stands for the seg and the one on the same ends the
    // other way round (the two sides of a LineDef), counted together.
    std::vector<int8_t> pair;

    // Every entry below the count is set before use; the padding keeps
    // whatever earlier lists left there (counting masks it out).
    void Resize(size_t cap)
    {
        for (auto *v : {&sx, &sy, &ex, &ey})
            v->resize(cap);
        pair.resize(cap);
    }
    void Set(size_t k, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
    {
        sx[k] = x1;
        sy[k] = y1;
        ex[k] = x2;
        ey[k] = y2;
        pair[k] = 0;
    }
};


// A box of the tree: the entries [lo, hi) of the tree order, standing for
// `count` segs; a leaf holds at most eight entries.  The boxes are kept
// in preorder: an inner box's first child follows it.
struct BoxNode {
    int16_t minx, miny, maxx, maxy;
    int32_t lo, hi;
    int32_t right;  // the second child, -1 for a leaf
    int32_t count;
};



// A list's segs as the counting takes them: in list order (the candidates,
// and the flat count of small lists), and for lists of TREE_MIN_SEGS or
// more also in the order of a tree of boxes.
struct SegArrays {
    SegData list;  // in list order: the candidates, and the flat count
    SegData tree;  // in tree order
    std::vector<BoxNode> boxes;
    // The tree order: each entry's key (where its seg lies) above its
    // number in list order, sorted.
    std::vector<uint64_t> order;
    int32_t n = 0;

    // What the search evaluates: one candidate, or all candidates that lie
    // on one line parallel to an axis (counted together), in the order of
    // their first candidate.
    struct Work {
        int32_t first;       // the line's first candidate, or the candidate
        int32_t begin, end;  // its candidates in `members`; begin < 0: alone
    };
    std::vector<Work> work;
    std::vector<int32_t> members;
    // Working space of Fill and GroupCandidates.
    std::vector<uint64_t> sortTemp, lineKeys;
    std::vector<int32_t> slots, lineCount;
    std::vector<uint32_t> lineKey;
    std::vector<Work> diagonalWork;

    void Fill(const WorkSeg *segs, int32_t count);
    // Makes `work`.
    void GroupCandidates();

private:
    // Builds the box of order[lo, hi) and those below it; returns its index.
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


// A crossing of a candidates' line by a seg: where along the line it lies,
// and what that means for every candidate on it.
struct LineCrossing {
    int32_t seg;       // in tree order
    int16_t px, py;    // the crossing point
    bool splitsSeg;    // far enough from the seg's ends to split it
    bool startRight;   // the seg starts on the right of the line's first way
    bool pair;         // the entry stands for the seg and its twin
};

// Working space of one searching thread.
struct Scratch {
    PendingSplits pending;
    std::vector<int32_t> queue;
    std::vector<LineCrossing> crossings;
    std::vector<int16_t> ends;  // of the candidates on a line, along it
    std::vector<int32_t> costs;  // of the candidates on a line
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

// The whole search of a list without a tree (one thread): the first
// candidate of least cost below *bestcost into *best and *bestcost.
using FlatSearchFn = void (*)(const SegArrays &A, int32_t factor, Scratch &scratch, int32_t *bestcost,
                              int32_t *best);
FlatSearchFn PickFlatSearch(bool portable);

// The costs of the candidates members[0..count) that lie on one line
// parallel to an axis, into costs[] (NOT_CHOSEN for those that cannot
// divide the list or cost more than `bound`).
using LineEvalFn = void (*)(const SegArrays &A, const int32_t *members, int32_t count, int32_t bound, int32_t factor,
                            Scratch &scratch, int32_t *costs);
LineEvalFn PickLineEvaluator(bool portable);

// With a negative split factor, the cost of candidate i examined exactly in
// order, or NOT_CHOSEN when it does not beat `best`.
int64_t EvaluateInOrder(const SegArrays &A, int32_t i, int64_t best, int32_t factor);

} // namespace nodebuild
