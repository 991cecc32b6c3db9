// Whether the level is modified, as the session's history says it: the save
// mark against undo, redo, new steps and the memory bound; changes counted
// without a step; transactions one shot and lasting a drag; what listeners
// hear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "editor_fixture.h"

using namespace edittest;

namespace {

class HistoryTest : public OpTest {
public:
    struct State {
        bool modified, geometry;
        bool operator==(const State &o) const { return modified == o.modified && geometry == o.geometry; }
    };

protected:
    void SetUp() override
    {
        OpTest::SetUp();
        TwoRooms();
        EndLevelChange();  // each change below is a transaction of its own
    }
    static History &H() { return Ses().history; }
    // One step: a Thing turned (no geometry) or a Vertex moved (geometry).
    static void TurnThing()
    {
        Transaction change(Ses(), "turn");
        Lv().Things[0].angle = static_cast<int16_t>(Lv().Things[0].angle + 45);
    }
    static void MoveVertex()
    {
        Transaction change(Ses(), "move");
        Lv().Vertexes[0].x = static_cast<int16_t>(Lv().Vertexes[0].x - 8);
    }
    static bool Undo()
    {
        HistoryView view;
        return H().Undo(Lv(), &view);
    }
    static bool Redo()
    {
        HistoryView view;
        return H().Redo(Lv(), &view);
    }
    static State Now() { return {H().Modified(), H().GeometryModified()}; }
};

void PrintTo(const HistoryTest::State &s, std::ostream *os)  // for the failure messages
{
    *os << "{modified " << s.modified << ", geometry " << s.geometry << "}";
}

// The save mark against undo and redo: back at the mark the level is as its
// file holds it; the geometry counts only for steps between there and now.
TEST_F(HistoryTest, UndoAndRedoAroundTheSaveMark)
{
    EXPECT_EQ(Now(), (State{false, false}));
    MoveVertex();
    EXPECT_EQ(Now(), (State{true, true}));
    LevelSaved(0);
    EXPECT_EQ(Now(), (State{false, false}));
    TurnThing();
    EXPECT_EQ(Now(), (State{true, false}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Now(), (State{false, false}));
    ASSERT_TRUE(Undo());  // before the save: the Vertex is where the file does not have it
    EXPECT_EQ(Now(), (State{true, true}));
    ASSERT_TRUE(Redo());
    EXPECT_EQ(Now(), (State{false, false}));
    // Saved without rebuilding the nodes its geometry needed: they stay stale.
    MoveVertex();
    LevelSaved(1);
    EXPECT_EQ(Now(), (State{false, true}));
    LevelSaved(0);
    EXPECT_EQ(Now(), (State{false, false}));
}

// Where the steps around the save mark go, the level stays modified until
// the next save, with the geometry it had when the mark went.
TEST_F(HistoryTest, ASaveMarkThatGoesLeavesTheLevelModified)
{
    const struct {
        const char *what;
        void (*run)();
        State after;
    } cases[] = {
        {"a new step after undoing past the mark",
         [] {
             MoveVertex();
             LevelSaved(0);
             ASSERT_TRUE(Undo());  // the Vertex back where the file does not have it
             TurnThing();
             ASSERT_TRUE(Undo());
         },
         {true, true}},
        {"a new step after undoing a Thing's turn past the mark",
         [] {
             TurnThing();
             LevelSaved(0);
             ASSERT_TRUE(Undo());
             TurnThing();
             ASSERT_TRUE(Undo());
         },
         {true, false}},
        {"the memory bound drops the steps on both sides of the mark",
         [] {
             TurnThing();
             LevelSaved(0);
             TurnThing();
             TurnThing();
             H().SetMemoryLimit(H().Bytes() / 3 + 1);
             ASSERT_EQ(H().Steps(), 1);
             while (Undo()) {
             }
         },
         {true, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TwoRooms();
        EndLevelChange();
        c.run();
        EXPECT_EQ(Now(), c.after);
        H().SetMemoryLimit(64u << 20);
        LevelSaved(0);
        EXPECT_EQ(Now(), (State{false, false}));
    }
}

// A change without a step (a panel dialog cancelled) counts until the next
// save, undo or redo; a recovered or new level starts modified.
TEST_F(HistoryTest, ChangesWithoutAStepAndTheStartOfAnEdit)
{
    H().CountAsChanged();
    EXPECT_EQ(Now(), (State{true, false}));
    LevelSaved(0);
    EXPECT_EQ(Now(), (State{false, false}));

    H().Reset(true, false);  // recovered, same geometry
    EXPECT_EQ(Now(), (State{true, false}));
    TurnThing();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Now(), (State{true, false})) << "the recovered level is still not the file's";
    H().Reset(false, true);  // a new level: nothing to save yet, no nodes of its own
    EXPECT_EQ(Now(), (State{false, true}));
    TurnThing();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Now(), (State{false, true}));
}

// A drag's transaction lasts until the release: a transaction opened
// meanwhile joins it, and it is one step.  A save in the middle puts the
// drag so far before the mark and the rest after it.
TEST_F(HistoryTest, ADragIsOneTransactionAndASaveSplitsIt)
{
    {
        Transaction grab(Ses(), "move 1 Vertex", ChangeScope::UntilRelease);
        Lv().Vertexes[0].x = static_cast<int16_t>(Lv().Vertexes[0].x + 8);
    }
    EXPECT_TRUE(LevelChangeOpen());
    {
        Transaction step(Ses());
        step.SetScope(ChangeScope::UntilRelease);
        Lv().Vertexes[0].x = static_cast<int16_t>(Lv().Vertexes[0].x + 8);
    }
    EXPECT_EQ(H().Steps(), 0);
    {
        Transaction release(Ses());
        Lv().Vertexes[0].x = static_cast<int16_t>(Lv().Vertexes[0].x + 8);
    }
    EXPECT_FALSE(LevelChangeOpen());
    ASSERT_EQ(H().Steps(), 1);
    EXPECT_STREQ(H().Label(), "move 1 Vertex");

    const int16_t y0 = Lv().Vertexes[1].y;
    {
        Transaction grab(Ses(), "move 1 Vertex", ChangeScope::UntilRelease);
        Lv().Vertexes[1].y = static_cast<int16_t>(y0 + 8);
    }
    LevelSaved(0);
    EXPECT_EQ(Now(), (State{false, false}));
    {
        Transaction release(Ses());
        Lv().Vertexes[1].y = static_cast<int16_t>(y0 + 16);
    }
    EXPECT_EQ(Now(), (State{true, true})) << "moved on after the save";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Lv().Vertexes[1].y, y0 + 8) << "back at the level as saved";
    EXPECT_EQ(Now(), (State{false, false}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Lv().Vertexes[1].y, y0);
    EXPECT_EQ(Now(), (State{true, true}));
}

// Listeners hear of each step, undo, redo and save, and no more once they
// stop listening.
TEST_F(HistoryTest, ListenersHearChangesAndSaves)
{
    static std::vector<std::string> heard;
    heard.clear();
    const History::Listener listener = [](void *who, HistoryEvent e) {
        heard.push_back(std::string(static_cast<const char *>(who)) + (e == HistoryEvent::Saved ? " saved" : " changed"));
    };
    char name[] = "a";
    H().Listen(listener, name);
    H().Listen(listener, name);  // once only
    TurnThing();
    {
        Transaction nothing(Ses());
    }
    LevelSaved(0);
    ASSERT_TRUE(Undo());
    H().StopListening(listener, name);
    ASSERT_TRUE(Redo());
    EXPECT_EQ(heard, (std::vector<std::string>{"a changed", "a saved", "a changed"}));
}

} // namespace
