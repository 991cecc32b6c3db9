// Undo and redo on E1M1 of freedoom1.wad: every kind of operation run as the
// editor loop runs it (one level change through the door: the dispatcher
// with its dialogs driven by keys, a drag from its start to its end, a panel
// click, or an operation the door wraps), then undone and redone, the arrays
// compared field by field with the states before and after.  The same
// history is then undone past a save, and cut by its memory bound.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/options.h"
#include "editor/dialogs/ask.h"
#include "editor/dialogs/panel_edits.h"
#include "editor/edit/loop.h"
#include "editor/input/commands.h"
#include "editor/ops/checker.h"
#include "editor/ops/move.h"
#include "editor/ops/objects.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor/view/props_common.h"
#include "props_fixture.h"

using namespace propstest;
using edittest::Snapshot;
using edittest::TakeSnapshot;

namespace {

using Sel = std::vector<int16_t>;

// A command as the editor loop runs it: one transaction, which a running
// drag keeps open until the drag ends.
template <typename F>
void AsLoop(F f)
{
    Transaction change(Ses());
    f();
    change.SetScope(Ses().DragObject ? ChangeScope::UntilRelease : ChangeScope::OneShot);
}

// Ctrl+Z and Ctrl+Y without the keys.
Bool UndoStep() { return UndoCommand(); }
Bool RedoStep() { return RedoCommand(); }
const char *UndoneLabel() { return Ses().history.UndoneLabel(); }
int32_t UndoPosition() { return Ses().history.Position(); }
int32_t UndoSteps() { return Ses().history.Steps(); }
std::size_t UndoHistoryBytes() { return Ses().history.Bytes(); }

void Select(int16_t mode, const Sel &sel)
{
    ForgetSelection(&Ses().Selected);
    Prefs.EditMode = mode;
    for (auto n = sel.rbegin(); n != sel.rend(); ++n)
        SelectObject(&Ses().Selected, *n);
    Ses().Edit.CurObject = sel.empty() ? int16_t{-1} : sel[0];
}

Sel SelectionNow()
{
    Sel s;
    for (SelPtr c = Ses().Selected; c; c = c->next)
        s.push_back(c->objnum);
    return s;
}

// The Vertices of a Sector's sides, each once, in LineDef order.
Sel SectorVertices(int16_t sector)
{
    Sel v;
    for (int16_t n = 0; n < Lv().NumLineDefs; n++)
        for (int16_t sd : {Lv().LineDefs[n].sidedef1, Lv().LineDefs[n].sidedef2})
            if (sd >= 0 && Lv().SideDefs[sd].sector == sector)
                for (int16_t e : {Lv().LineDefs[n].start, Lv().LineDefs[n].end})
                    if (std::find(v.begin(), v.end(), e) == v.end())
                        v.push_back(e);
    return v;
}

class Undo : public PropsTest {
protected:
    void SetUp() override
    {
        PropsTest::SetUp();
        if (IsSkipped())
            return;
        OpenScreen(uitest::MODE_640);
        SetMapViewArea();
        ResetEditState();
        Load(1);
        // Each command below runs in a transaction of its own, as the loop runs it.
        EndLevelChange();
        Opt.Expert = 1;
        Prefs.GridScale = 0;
        Ses().Scale = 1.0f;
    }
    void TearDown() override
    {
        if (LevelChangeOpen())
            EndLevelChange();
        Ses().DragObject = 0;
        ResetEditState();
        Ses().history.SetMemoryLimit(64u << 20);
        PropsTest::TearDown();
    }

    // A drag of the selection with the pointer, 'D' to 'D', the pointer moved
    // between the loop's steps.
    void Drag(int dx, int dy)
    {
        int16_t x = 0, y = 0;
        GetObjectCoords(Lv(), Prefs.EditMode, Ses().Edit.CurObject, &x, &y);
        CenterMapAroundCoords(x, y);
        AsLoop([] { DispatchKey(Ses(), 'D', 0); });
        ASSERT_TRUE(Ses().DragObject);
        Scr.PointerX = static_cast<int16_t>(Scr.PointerX + dx);
        Scr.PointerY = static_cast<int16_t>(Scr.PointerY - dy);
        AsLoop([] { DragStep(Ses()); });
        AsLoop([] { DispatchKey(Ses(), 'D', 0); });
        EXPECT_FALSE(LevelChangeOpen());
    }

    // Tries f on each candidate until one changes the level.
    static void FirstThatChanges(const std::vector<Sel> &candidates, int16_t mode, const std::function<void()> &f)
    {
        for (const Sel &c : candidates) {
            const int32_t steps = UndoPosition();
            Select(mode, c);
            AsLoop(f);
            if (UndoPosition() > steps)
                return;
        }
    }
};

struct Case {
    const char *name;
    std::string label;  // of the (last) step; "": not checked
    int steps;          // steps the case makes
    std::function<void()> run;
};

TEST_F(Undo, EveryKindOfOperationIsOneStepUndoneAndRedoneExactly)
{
    const int16_t t0 = 0;
    int16_t oneSided = 0;
    while (Lv().LineDefs[oneSided].sidedef2 >= 0)
        oneSided++;
    const std::vector<Case> cases = {
        // First, while the level has no reference faults (the repairs wait
        // for those).  The damage is a step of its own; the repair sets the
        // bit again.
        {"checker repair", "", 2,
         [oneSided] {
             AsLoop([oneSided] { Lv().LineDefs[oneSided].flags = static_cast<int16_t>(Lv().LineDefs[oneSided].flags & ~1); });
             AsLoop([] { RepairCrossReferences(Lv(), AskOpQuestion); });
         }},
        {"drag", "move 2 Vertices", 1,
         [this] {
             Select(KIND_VERTEX, {0, 1});
             Drag(16, 8);
         }},
        {"insert", "add 1 Thing", 1,
         [&] {
             Select(KIND_THING, {});
             AsLoop([&] { InsertObject(Lv(), KIND_THING, t0, static_cast<int16_t>(Lv().Things[t0].xpos + 32), Lv().Things[t0].ypos); });
         }},
        {"delete", "delete 1 Sector", 1,
         [] {
             Select(KIND_SECTOR, {3});
             AsLoop([] { DispatchKey(Ses(), 0x5300, 0); });
         }},
        {"copy and drag", "copy 2 Things", 1,
         [] {
             Select(KIND_THING, {4, 5});
             int16_t x = 0, y = 0;
             GetObjectCoords(Lv(), KIND_THING, 4, &x, &y);
             CenterMapAroundCoords(x, y);
             AsLoop([] { DispatchKey(Ses(), 'O', 0); });
             ASSERT_TRUE(Ses().DragObject);
             Scr.PointerX = static_cast<int16_t>(Scr.PointerX + 40);
             AsLoop([] { DragStep(Ses()); });
             AsLoop([] { DispatchKey(Ses(), 'D', 0); });
         }},
        {"flip", "flip 2 LineDefs", 1,
         [] {
             Select(KIND_LINEDEF, {0, 1});
             AsLoop([] { DispatchKey(Ses(), 'F', 0); });
         }},
        {"split", "split 2 LineDefs", 1,
         [] {
             Select(KIND_LINEDEF, {2, 3});
             AsLoop([] { DispatchKey(Ses(), '.', 0); });
         }},
        {"merge", "Merge several Vertices into one", 1,
         [this] {
             Select(KIND_VERTEX, {5, 9});
             Drive("key 4\n", [] { AsLoop([] { DispatchKey(Ses(), 0x4200, 0); }); });
         }},
        {"sector split", "Add a LineDef and split Sector", 1,
         [this] {
             std::vector<Sel> pairs;
             for (int16_t s = 0; s < 40 && pairs.size() < 200; s++) {
                 const Sel v = SectorVertices(s);
                 for (std::size_t i = 0; i + 2 < v.size(); i++)
                     pairs.push_back({v[i], v[i + 2]});
             }
             FirstThatChanges(pairs, KIND_VERTEX, [this] {
                 Script("key 5\n");
                 DispatchKey(Ses(), 0x4200, 0);
                 FinishScript();
             });
         }},
        {"door", "Make door from Sector", 1,
         [this] {
             std::vector<Sel> sectors;
             for (int16_t s = 0; s < Lv().NumSectors; s++)
                 sectors.push_back({s});
             FirstThatChanges(sectors, KIND_SECTOR, [this] {
                 Script("key 3\n");
                 DispatchKey(Ses(), 0x4200, 0);
                 FinishScript();
             });
         }},
        {"property edit", "edit 3 Sectors", 1,
         [this] {
             Select(KIND_SECTOR, {3, 10, 20});
             Drive("type 1\ntype 64\nkey enter\n", [] { AsLoop([] { DispatchKey(Ses(), 13, 0); }); });
         }},
        {"panel quick edit", "", 1,
         [this] {
             Select(KIND_THING, {6, 7});
             Panel(KIND_THING, 6);
             plat::headless::SetMouse(props::PanelLeft() + 10, props::THING_MULTI_Y + 5, 0);
             int16_t cur = 6;
             Bool hit = 0;
             Drive("", [&] { AsLoop([&] { hit = PanelClick(1, &cur); }); });
             EXPECT_EQ(hit, 1);
         }},
        {"standard shape", "insert a standard shape", 1,
         [this] {
             Select(KIND_THING, {});
             CenterMapAroundCoords(Lv().Things[0].xpos, Lv().Things[0].ypos);
             Drive("key 1\nkey enter\nkey enter\n", [] { AsLoop([] { DispatchKey(Ses(), 0x4300, 0); }); });
         }},
    };

    // states[k]: the level after k steps.
    std::vector<Snapshot> states = {TakeSnapshot()};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t steps = UndoPosition();
        c.run();
        ASSERT_FALSE(LevelChangeOpen());
        ASSERT_EQ(UndoPosition(), steps + c.steps) << "one step however many objects";
        EXPECT_EQ(UndoSteps(), UndoPosition());
        const Sel selAfter = SelectionNow();
        const int16_t modeAfter = Prefs.EditMode;
        std::vector<Snapshot> mid(static_cast<std::size_t>(c.steps) + 1);
        mid.back() = TakeSnapshot();
        for (int i = c.steps - 1; i >= 0; i--) {
            ASSERT_TRUE(UndoStep());
            if (i == c.steps - 1 && !c.label.empty()) {
                EXPECT_EQ(std::string(UndoneLabel()), c.label);
            }
            mid[static_cast<std::size_t>(i)] = TakeSnapshot();
        }
        EXPECT_EQ(Differences(states.back(), mid[0]), std::vector<std::string>());
        for (std::size_t i = 1; i < mid.size(); i++)
            ASSERT_FALSE(mid[i] == mid[i - 1]) << "a step that changed nothing";
        for (int i = 1; i <= c.steps; i++) {
            ASSERT_TRUE(RedoStep());
            EXPECT_EQ(Differences(mid[static_cast<std::size_t>(i)], TakeSnapshot()), std::vector<std::string>());
            states.push_back(mid[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(Prefs.EditMode, modeAfter);
        EXPECT_EQ(SelectionNow(), selAfter);
        EXPECT_EQ(Modified(), 1);
    }
    const int32_t all = UndoPosition();
    ASSERT_EQ(states.size(), static_cast<std::size_t>(all) + 1);

    // A save at the end of the history (no step), then a change of Things
    // only.
    const Snapshot saved = TakeSnapshot();
    AsLoop([this] { Save("UNDO"); });
    Opt.Expert = 1;
    EXPECT_EQ(UndoPosition(), all) << "a save is no step";
    EXPECT_EQ(Modified(), 0);
    EXPECT_EQ(GeometryModified(), 0);
    AsLoop([] { Lv().Things[0].angle = static_cast<int16_t>(Lv().Things[0].angle + 45); });
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(GeometryModified(), 0);
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(Differences(saved, TakeSnapshot()), std::vector<std::string>());
    EXPECT_EQ(Modified(), 0) << "back where it was saved";
    // Past the save: changed again, with geometry (the standard shape).
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(GeometryModified(), 1);
    // All the way back, through every state exactly as it was.
    while (UndoPosition() > 0) {
        EXPECT_EQ(Differences(states[static_cast<std::size_t>(UndoPosition())], TakeSnapshot()),
                  std::vector<std::string>())
            << UndoPosition();
        ASSERT_TRUE(UndoStep());
    }
    EXPECT_FALSE(UndoStep()) << "nothing left to undo";
    EXPECT_EQ(Differences(states.front(), TakeSnapshot()), std::vector<std::string>());
    EXPECT_EQ(Modified(), 1) << "the level is not what was saved";
    while (RedoStep()) {
    }
    EXPECT_EQ(UndoPosition(), all + 1);
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(Differences(saved, TakeSnapshot()), std::vector<std::string>());
    EXPECT_EQ(Modified(), 0);
    EXPECT_EQ(GeometryModified(), 0);

    // The memory bound: the oldest steps go first.  What is kept still
    // undoes to the exact states, the saved state stays reachable.
    ASSERT_TRUE(RedoStep());
    const std::size_t bound = UndoHistoryBytes() / 3;
    Ses().history.SetMemoryLimit(bound);
    EXPECT_LE(UndoHistoryBytes(), bound);
    const int32_t kept = UndoSteps();
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, all + 1);
    EXPECT_EQ(UndoPosition(), kept);
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(Modified(), 0);
    for (int32_t i = 1; i < kept; i++) {
        ASSERT_TRUE(UndoStep());
        EXPECT_EQ(Differences(states[static_cast<std::size_t>(all - i)], TakeSnapshot()), std::vector<std::string>())
            << i;
    }
    EXPECT_FALSE(UndoStep());
    // A new change after undoing drops the redo steps, and stays in the bound.
    AsLoop([] { Lv().Things[1].type = 2001; });
    EXPECT_EQ(UndoSteps(), UndoPosition());
    EXPECT_FALSE(RedoStep());
    EXPECT_LE(UndoHistoryBytes(), bound);
    EXPECT_EQ(Modified(), 1);
}

// A step keeps what changed: a small change costs a few records, a move of
// every Vertex about one copy of the Vertices; a history bound of 0 keeps
// nothing.
// A drag names what it moved: the grabbed object alone when it is not
// selected (the selection is then let go), the selection when it is.
TEST_F(Undo, ADragIsNamedAfterWhatItMoved)
{
    const struct {
        int16_t mode;
        Sel selected;
        int16_t grabbed;
        const char *label;
    } cases[] = {
        {KIND_LINEDEF, {0, 1, 2}, 5, "move 1 LineDef"},
        {KIND_LINEDEF, {0, 1}, 1, "move 2 LineDefs"},
        {KIND_VERTEX, {0, 1}, 7, "move 1 Vertex"},
        {KIND_SECTOR, {}, 3, "move 1 Sector"},
        {KIND_THING, {4, 5, 6}, 6, "move 3 Things"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Select(c.mode, c.selected);
        Ses().Edit.CurObject = c.grabbed;
        Drag(32, 0);
        EXPECT_STREQ(LevelChangeLabel(), c.label);
        ASSERT_TRUE(UndoStep());
        EXPECT_STREQ(UndoneLabel(), c.label);
    }
}

TEST_F(Undo, StepsHoldOnlyWhatChanged)
{
    AsLoop([] { Lv().Vertexes[10].x = static_cast<int16_t>(Lv().Vertexes[10].x + 8); });
    EXPECT_LT(UndoHistoryBytes(), 600u);
    const std::size_t small = UndoHistoryBytes();
    AsLoop([] {
        for (int16_t n = 0; n < Lv().NumVertexes; n++)
            Lv().Vertexes[n].y = static_cast<int16_t>(Lv().Vertexes[n].y + 8);
    });
    const std::size_t all = UndoHistoryBytes() - small;
    EXPECT_GE(all, static_cast<std::size_t>(Lv().NumVertexes) * sizeof(Vertex));
    EXPECT_LT(all, static_cast<std::size_t>(Lv().NumVertexes) * sizeof(Vertex) + 1000);
    // One Thing removed from the middle: the Things after it shift, but the
    // step holds the one record.
    const std::size_t before = UndoHistoryBytes();
    AsLoop([] { DeleteObject(Lv(), KIND_THING, 7); });
    EXPECT_LT(UndoHistoryBytes() - before, 600u);
    const Snapshot deleted = TakeSnapshot();
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(static_cast<std::size_t>(Lv().NumThings), deleted.things.size() + 1);
    ASSERT_TRUE(RedoStep());
    EXPECT_TRUE(TakeSnapshot() == deleted);

    Ses().history.SetMemoryLimit(0);
    EXPECT_EQ(UndoSteps(), 0);
    AsLoop([] { Lv().Things[0].xpos = 0; });
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(UndoStep());
    EXPECT_EQ(Modified(), 1);
}

// Ctrl+Z and Ctrl+Y through the dispatcher: the view comes back (mode,
// selection, current object), the status line says what was undone, a drag
// under way is undone whole, and with nothing to undo there is a beep.
TEST_F(Undo, KeysRestoreTheViewAndSayWhatWasUndone)
{
    Select(KIND_VERTEX, {12, 13, 14});
    Drag(32, 0);
    const Snapshot moved = TakeSnapshot();
    Select(KIND_THING, {2});
    AsLoop([] { DispatchKey(Ses(), 'T', 0); });  // a mode change is no step
    const int32_t steps = UndoSteps();
    AsLoop([] { DispatchKey(Ses(), 0x2C1A, plat::SHIFT_CTRL); });
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(UndoPosition(), steps - 1);
    EXPECT_EQ(std::string(StatusMessage()), "Undo: move 3 Vertices");
    EXPECT_EQ(Prefs.EditMode, KIND_VERTEX);
    EXPECT_EQ(SelectionNow(), (Sel{12, 13, 14}));
    EXPECT_EQ(Ses().Edit.CurObject, 12);
    EXPECT_EQ(Modified(), 0);
    EXPECT_EQ(GeometryModified(), 0);
    // The status line, as drawn.
    UpdateScreen(Ses(), 1, 0);
    EXPECT_EQ(Text(10, Scr.ScrMaxY - 13, 22, YELLOW), "Undo: move 3 Vertices");
    Shot("undo_status_line");
    AsLoop([] { DispatchKey(Ses(), 0x1519, plat::SHIFT_CTRL); });
    EXPECT_EQ(std::string(StatusMessage()), "Redo: move 3 Vertices");
    EXPECT_TRUE(TakeSnapshot() == moved);
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(GeometryModified(), 1);
    // The next command clears the message.
    AsLoop([] { DispatchKey(Ses(), 'H', 0); });
    EXPECT_EQ(std::string(StatusMessage()), "");

    // Ctrl+Z in the middle of a drag: the drag so far is undone, and ends.
    const Snapshot start = TakeSnapshot();
    Select(KIND_THING, {3});
    int16_t x = 0, y = 0;
    GetObjectCoords(Lv(), KIND_THING, 3, &x, &y);
    CenterMapAroundCoords(x, y);
    AsLoop([] { DispatchKey(Ses(), 'D', 0); });
    Scr.PointerX = static_cast<int16_t>(Scr.PointerX + 64);
    AsLoop([] { DragStep(Ses()); });
    EXPECT_NE(Lv().Things[3].xpos, x);
    AsLoop([] { DispatchKey(Ses(), 0x2C1A, plat::SHIFT_CTRL); });
    EXPECT_FALSE(Ses().DragObject);
    EXPECT_FALSE(LevelChangeOpen());
    EXPECT_TRUE(TakeSnapshot() == start);
    EXPECT_EQ(std::string(StatusMessage()), "Undo: move 1 Thing");

    // Undone to the start: nothing more, a beep and a word.
    while (UndoStep()) {
    }
    const int beeps = Beeps();
    AsLoop([] { DispatchKey(Ses(), 0x2C1A, plat::SHIFT_CTRL); });
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(std::string(StatusMessage()), "Nothing to undo");
}

} // namespace
