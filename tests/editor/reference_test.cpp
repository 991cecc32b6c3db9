// Deleting and copying many objects at once gives exactly what one object
// after another gives: a plain reference, written straight from the definitions
// with vectors, against the operations on levels of freedoom1.wad.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "core/memory.h"
#include "editor/ops/objects.h"
#include "editor/ops/surgery.h"
#include "editor/session/session.h"
#include "editor_fixture.h"
#include "level/swapmem.h"
#include "support/paths.h"
#include "wad/wads.h"

using namespace edittest;

namespace {

template <typename T>
void Erase(std::vector<T> &v, int16_t n)
{
    v.erase(v.begin() + n);
}

bool Holds(const std::vector<int16_t> &list, int16_t n)
{
    return std::find(list.begin(), list.end(), n) != list.end();
}

// ---------------------------------------------------------------- deleting

void RefDeleteSideDef(Snapshot &l, int16_t n)
{
    // Every LineDef side that names SideDef n becomes -1 and every higher number drops by one, so
    // all references still name the same SideDefs after the erase. For example, deleting SideDef 5
    // turns 5 into -1, 7 into 6, and leaves 3 as it is.
    for (LineDef &ld : l.linedefs)
        for (int16_t *sd : {&ld.sidedef1, &ld.sidedef2})
            *sd = *sd == n ? int16_t{-1} : *sd > n ? static_cast<int16_t>(*sd - 1) : *sd;
    Erase(l.sidedefs, n);
}

// A SideDef goes with its LineDef unless another LineDef uses it.
void RefDeleteLineDef(Snapshot &l, int16_t n)
{
    // Tells whether any LineDef other than n uses the SideDef, so a side that n shares with
    // another line survives.
    auto shared = [&](int16_t sd) {
        for (size_t k = 0; k < l.linedefs.size(); k++)
            if (k != static_cast<size_t>(n) && (l.linedefs[k].sidedef1 == sd || l.linedefs[k].sidedef2 == sd))
                return true;
        return false;
    };
    // sidedef1 goes first. Deleting it renumbers every LineDef, n included, so the sidedef2 read
    // on the next test is already the shifted number. If both sides were the same SideDef,
    // sidedef2 is -1 by then.
    if (l.linedefs[n].sidedef1 >= 0 && !shared(l.linedefs[n].sidedef1))
        RefDeleteSideDef(l, l.linedefs[n].sidedef1);
    if (l.linedefs[n].sidedef2 >= 0 && !shared(l.linedefs[n].sidedef2))
        RefDeleteSideDef(l, l.linedefs[n].sidedef2);
    // Nothing in the snapshot refers to LineDef numbers, so erasing needs no renumbering.
    Erase(l.linedefs, n);
}

void RefDeleteVertex(Snapshot &l, int16_t n)
{
    // k advances only when the LineDef stays. A deleted line lets the next one slide into slot k,
    // which must be checked too.
    for (size_t k = 0; k < l.linedefs.size();) {
        LineDef &ld = l.linedefs[k];
        if (ld.start == n || ld.end == n) {
            RefDeleteLineDef(l, static_cast<int16_t>(k));
            continue;
        }
        // The comparison adds 0 or 1. Deleting vertex 4 turns an end of 6 into 5. An end equal to
        // 4 never gets here because its LineDef was deleted above.
        ld.start = static_cast<int16_t>(ld.start - (ld.start > n));
        ld.end = static_cast<int16_t>(ld.end - (ld.end > n));
        k++;
    }
    Erase(l.vertexes, n);
}

void RefDeleteSector(Snapshot &l, int16_t n)
{
    // Each SideDef facing Sector n is deleted, which also clears its LineDef references. The
    // SideDefs that stay have their sector numbers shifted like the vertex ends above.
    for (size_t k = 0; k < l.sidedefs.size();) {
        if (l.sidedefs[k].sector == n) {
            RefDeleteSideDef(l, static_cast<int16_t>(k));
            continue;
        }
        l.sidedefs[k].sector = static_cast<int16_t>(l.sidedefs[k].sector - (l.sidedefs[k].sector > n));
        k++;
    }
    Erase(l.sectors, n);
}

// The list is taken by value. After each deletion, later entries above the deleted number drop by
// one so they still name the same objects. For example, {3, 7} deletes 3, then 6.
void RefDeleteObjects(Snapshot &l, int16_t kind, std::vector<int16_t> list)
{
    for (size_t front = 0; front < list.size(); front++) {
        const int16_t n = list[front];
        switch (kind) {
        case KIND_THING: Erase(l.things, n); break;
        case KIND_LINEDEF: RefDeleteLineDef(l, n); break;
        case KIND_SIDEDEF: RefDeleteSideDef(l, n); break;
        case KIND_VERTEX: RefDeleteVertex(l, n); break;
        case KIND_SECTOR: RefDeleteSector(l, n); break;
        }
        for (size_t later = front + 1; later < list.size(); later++)
            list[later] = static_cast<int16_t>(list[later] - (list[later] > n));
    }
}

// ----------------------------------------------------------------- copying
// Lists are front first; new numbers go to the front.

void RefCopyVertices(Snapshot &l, std::vector<int16_t> &list)
{
    // Each copy is appended, and the list entry becomes its new number. Clearing the low three
    // bits snaps the position down to a multiple of 8: 13 becomes 8 and -3 becomes -8.
    for (int16_t &n : list) {
        const Vertex v = l.vertexes[n];
        l.vertexes.push_back({static_cast<int16_t>(v.x & ~7), static_cast<int16_t>(v.y & ~7)});
        n = static_cast<int16_t>(l.vertexes.size() - 1);
    }
}

void RefCopyLineDefs(Snapshot &l, std::vector<int16_t> &list)
{
    // oldv and newv pair each distinct end vertex of the copied lines with its copy, newest first.
    // newv starts as the old numbers, and the vertex copy overwrites them in the same order.
    std::vector<int16_t> oldv, newv;
    for (int16_t &n : list) {
        LineDef ld = l.linedefs[n];
        // Copied lines start with no sides; only the Sector copy adds sides.
        ld.sidedef1 = ld.sidedef2 = -1;
        l.linedefs.push_back(ld);
        n = static_cast<int16_t>(l.linedefs.size() - 1);
        for (int16_t v : {ld.start, ld.end})
            if (!Holds(oldv, v)) {
                oldv.insert(oldv.begin(), v);
                newv.insert(newv.begin(), v);
            }
    }
    RefCopyVertices(l, newv);
    // New vertex numbers all lie above the old ones, so an end that has been rewritten can never
    // match a later oldv entry and be rewritten again.
    for (size_t k = 0; k < oldv.size(); k++)
        for (int16_t n : list) {
            if (l.linedefs[n].start == oldv[k])
                l.linedefs[n].start = newv[k];
            if (l.linedefs[n].end == oldv[k])
                l.linedefs[n].end = newv[k];
        }
}

void RefCopySectors(Snapshot &l, std::vector<int16_t> &list)
{
    std::vector<int16_t> oldl, newl;
    // Gathers, once each, every LineDef with a side facing a listed Sector. Both lists start as
    // the same numbers, and the LineDef copy turns newl into the copies' numbers.
    for (int16_t s : list)
        for (size_t n = 0; n < l.linedefs.size(); n++) {
            const LineDef &ld = l.linedefs[n];
            if (((ld.sidedef1 >= 0 && l.sidedefs[ld.sidedef1].sector == s) ||
                 (ld.sidedef2 >= 0 && l.sidedefs[ld.sidedef2].sector == s)) &&
                !Holds(oldl, static_cast<int16_t>(n))) {
                oldl.insert(oldl.begin(), static_cast<int16_t>(n));
                newl.insert(newl.begin(), static_cast<int16_t>(n));
            }
        }
    RefCopyLineDefs(l, newl);
    // A side facing a Sector that is not copied is left out; the side
    // kept becomes the copy's first and only one, with a middle texture.
    const std::vector<int16_t> copied = list;
    for (size_t k = 0; k < oldl.size(); k++) {
        const LineDef old = l.linedefs[oldl[k]];
        LineDef &made = l.linedefs[newl[k]];
        // A one-sided line keeps its side whatever Sector it faces. A two-sided line keeps only
        // the sides that face copied Sectors.
        const bool both = old.sidedef1 >= 0 && old.sidedef2 >= 0;
        auto keep = [&](int16_t sd) { return !both || Holds(copied, l.sidedefs[sd].sector); };
        for (auto [from, to] : {std::pair{old.sidedef1, &made.sidedef1}, std::pair{old.sidedef2, &made.sidedef2}})
            if (from >= 0 && keep(from)) {
                l.sidedefs.push_back(l.sidedefs[from]);
                *to = static_cast<int16_t>(l.sidedefs.size() - 1);
            }
        // A two-sided line that lost a side is turned around when needed, so its kept side is
        // sidedef1, and it gets the flags and middle texture of a one-sided line.
        if (both && (made.sidedef1 < 0 || made.sidedef2 < 0)) {
            if (made.sidedef1 < 0) {
                std::swap(made.start, made.end);
                std::swap(made.sidedef1, made.sidedef2);
            }
            made.flags = static_cast<int16_t>((made.flags & ~4) | 1);
            SideDef &sd = l.sidedefs[made.sidedef1];
            // A texture counts as absent when its name is empty or "-".
            auto none = [](const char *t) { return t[0] == 0 || std::strncmp(t, "-", 8) == 0; };
            if (!none(sd.tex1))
                std::memcpy(sd.tex3, sd.tex1, 8);
            else if (!none(sd.tex2))
                std::memcpy(sd.tex3, sd.tex2, 8);
            else
                SetTextureName(sd.tex3, Prefs.DefaultWallTexture);
        }
        // From here on, oldl and newl hold the two side numbers of each copy (-1 when absent), for
        // retargeting Sectors below.
        oldl[k] = made.sidedef1;
        newl[k] = made.sidedef2;
    }
    // Each Sector copy is appended. Only the sides of copied lines that face s are pointed at the
    // copy t, so the original lines keep their Sectors.
    for (int16_t &s : list) {
        l.sectors.push_back(l.sectors[s]);
        const auto t = static_cast<int16_t>(l.sectors.size() - 1);
        for (const std::vector<int16_t> *sides : {&oldl, &newl})
            for (int16_t sd : *sides)
                if (sd >= 0 && l.sidedefs[sd].sector == s)
                    l.sidedefs[sd].sector = t;
        s = t;
    }
}

// Gives each test freedoom1.wad as the main WAD, or skips the test when that file is absent.
class ReferenceTest : public OpTest {
protected:
    void SetUp() override
    {
        OpTest::SetUp();
        if (testpaths::FreedoomWad().empty())
            GTEST_SKIP() << "freedoom1.wad not installed";
        // The buffer is static, so the name handed to OpenMainWad outlives SetUp.
        static char wadname[512];
        std::snprintf(wadname, sizeof wadname, "%s", testpaths::FreedoomWad().c_str());
        OpenMainWad(wadname);
    }
    void TearDown() override
    {
        Lv().Forget();
        CloseWadFiles();
        Lv().Marker = nullptr;
        OpTest::TearDown();
    }
    // n distinct numbers below count, in random order.
    std::vector<int16_t> Pick(int32_t count, size_t n)
    {
        // Lays out 0 to count-1, shuffles them with the fixture's seeded generator, and keeps the
        // first n. When n is at least count, every number is kept.
        std::vector<int16_t> all(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; k++)
            all[static_cast<size_t>(k)] = static_cast<int16_t>(k);
        std::shuffle(all.begin(), all.end(), rng);
        all.resize(std::min(n, all.size()));
        return all;
    }
    SelPtr List(const std::vector<int16_t> &numbers)
    {
        SelPtr list = nullptr;
        // Numbers are added from last to first. The copy test then checks that the selection reads
        // in the same order as the reference list.
        for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
            SelectObject(&list, *it);
        return list;
    }
    // A fixed seed makes every run pick the same objects.
    std::mt19937 rng{5};
};

TEST_F(ReferenceTest, DeletingAtOnceEqualsDeletingOneByOne)
{
    ReadLevelData(Lv(), 1, 1);
    const Snapshot level = TakeSnapshot();
    const struct {
        int16_t kind;
        int32_t count;
    } kinds[] = {{KIND_VERTEX, Lv().NumVertexes}, {KIND_LINEDEF, Lv().NumLineDefs}, {KIND_SIDEDEF, Lv().NumSideDefs},
                 {KIND_SECTOR, Lv().NumSectors}, {KIND_THING, Lv().NumThings}};
    for (const auto &k : kinds)
        for (size_t n : {size_t{1}, size_t{40}, size_t{300}}) {
            // Each round starts from the unchanged level, and the reference works on its own copy
            // of it.
            RestoreSnapshot(level);
            const std::vector<int16_t> numbers = Pick(k.count, n);
            Snapshot expect = level;
            RefDeleteObjects(expect, k.kind, numbers);
            SelPtr list = List(numbers);
            // All picked objects are reported deleted, and the selection is emptied.
            EXPECT_EQ(DeleteObjects(Lv(), k.kind, &list), static_cast<int32_t>(numbers.size()));
            EXPECT_EQ(list, nullptr);
            EXPECT_TRUE(TakeSnapshot() == expect) << "kind " << k.kind << ", " << n << " objects";
            // (Without a SideDef or Sector, a LineDef may keep only its second side.)
            if (k.kind != KIND_SIDEDEF && k.kind != KIND_SECTOR) {
                EXPECT_EQ(BrokenReferences(), "") << "kind " << k.kind;
            }
        }
}

TEST_F(ReferenceTest, CopyingAtOnceEqualsCopyingOneByOne)
{
    ReadLevelData(Lv(), 1, 3);
    const Snapshot level = TakeSnapshot();
    // One Sector, thirty, and then every Sector of the level.
    for (size_t n : {size_t{1}, size_t{30}, static_cast<size_t>(Lv().NumSectors)}) {
        RestoreSnapshot(level);
        std::vector<int16_t> numbers = Pick(Lv().NumSectors, n);
        Snapshot expect = level;
        // The selection is built before the reference rewrites numbers into the copies' numbers.
        // The selection is then expected to hold those same new numbers after CopyObjects.
        SelPtr list = List(numbers);
        RefCopySectors(expect, numbers);
        EXPECT_TRUE(CopyObjects(Lv(), KIND_SECTOR, list).ok);
        EXPECT_EQ(Numbers(list), numbers);
        EXPECT_TRUE(TakeSnapshot() == expect) << n << " Sectors";
        EXPECT_EQ(BrokenReferences(), "");
        ForgetSelection(&list);
    }
    RestoreSnapshot(level);
    std::vector<int16_t> numbers = Pick(Lv().NumLineDefs, 200);
    Snapshot expect = level;
    SelPtr list = List(numbers);
    RefCopyLineDefs(expect, numbers);
    EXPECT_TRUE(CopyObjects(Lv(), KIND_LINEDEF, list).ok);
    EXPECT_EQ(Numbers(list), numbers);
    EXPECT_TRUE(TakeSnapshot() == expect);
    ForgetSelection(&list);
}

} // namespace

namespace {

// Memory so short that the level arrays go to the swap store while the
// operations run: the same level as with memory to spare.
TEST_F(ReferenceTest, OperationsWithArraysSwappedOut)
{
    ReadLevelData(Lv(), 1, 3);
    // Many Things, which none of the operations needs: the store has
    // something to swap out.
    Snapshot level = TakeSnapshot();
    // Copies of Thing 0 bring the count to 20000.
    level.things.resize(20000, level.things[0]);
    RestoreSnapshot(level);
    // Copies every third Sector, splits LineDefs, deletes vertices, and splits Sectors between
    // neighbouring vertices. The same steps run once with plenty of memory and once with tight
    // memory.
    auto edit = [&] {
        SelPtr sectors = nullptr;
        for (int16_t s = 0; s < Lv().NumSectors; s += 3)
            SelectObject(&sectors, s);
        EXPECT_TRUE(CopyObjects(Lv(), KIND_SECTOR, sectors).ok);
        ForgetSelection(&sectors);
        SelPtr lines = List(Pick(Lv().NumLineDefs, 50));
        SplitLineDefs(Lv(), lines);
        ForgetSelection(&lines);
        SelPtr vertices = List(Pick(Lv().NumVertexes, 200));
        DeleteObjects(Lv(), KIND_VERTEX, &vertices);
        // Pairs v and v+1 are taken every 37 vertices and stop 40 short of the end, because the
        // deletions above changed the vertex count.
        for (int16_t v = 0; v + 40 < Lv().NumVertexes; v += 37)
            SplitSector(Lv(), v, static_cast<int16_t>(v + 1));
    };
    // Pick draws from rng, so reseeding before each run makes both runs pick the same objects.
    rng.seed(9);
    edit();
    const Snapshot roomy = TakeSnapshot();
    // The tight run must add exactly as many notices as the roomy run did.
    const size_t notes = notices.size();

    const std::string tmp = testpaths::MakeTempDir();
    const char *old = std::getenv("TMPDIR");
    const std::string oldtmp = old ? old : "";
    // TMPDIR points at a fresh directory for the tight run. It is put back afterwards and the
    // directory is removed.
    setenv("TMPDIR", tmp.c_str(), 1);
    RestoreSnapshot(level);
    // Only 8192 bytes above the memory now in use are allowed.
    SetMemoryBudget(MemoryInUse() + 8192);
    rng.seed(9);
    edit();
    EXPECT_TRUE(Lv().Things.Store().SwappedOut()) << "the Things were not swapped out";
    SetMemoryBudget(0);
    EXPECT_TRUE(TakeSnapshot() == roomy);
    EXPECT_EQ(notices.size(), 2 * notes);
    ClearLevel();
    // TMPDIR goes back to its earlier value, or is removed if it had none.
    if (old)
        setenv("TMPDIR", oldtmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    (void)std::system(("rm -rf '" + tmp + "'").c_str());
}

} // namespace
