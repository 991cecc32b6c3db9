// Helpers of the object operation tests: small levels made by hand, snapshots
// of the five arrays, a check of their cross references, what the operations'
// results say, and the notices shown caught instead of dialogs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "editor/ops/op_result.h"
#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "level/levels.h"

namespace edittest {

struct Line {
    int16_t start, end;
    int16_t right, left;  // Sector of each side, -1 for none
};

// An edit session and a level of the test's own, lent to the editor's code
// while it lives (Ses(), Lv()).
struct OwnSession {
    EditSession session;
    Level level;
    SessionScope lent{session};
    EditedLevel edited{level, false};
    ~OwnSession() { ForgetSelection(&session.Selected); }
};

// What the session's history says: the level is modified since the history
// started, its geometry too (what the change still open did so far counts).
Bool Modified();
Bool GeometryModified();
// The history starts again from the level as it is now: as its file holds
// it, or with modified as a recovered level (geometry: its geometry too).
// A change is opened, as the editor opens one around each command, so that
// the operations a test runs directly are changes of the history.
void StartHistory(bool modified = false, bool geometry = false);

// Puts the Vertices, LineDefs (one new SideDef per side, SideDef k with
// xoff k) and `sectors` Sectors (Sector k with floor height 8k and tag 0)
// into the level arrays, replacing what was there (the history starts
// again, StartHistory).  LineDefs with two sides get flags 4, others 1.
void MakeLevel(const std::vector<Vertex> &vertexes, const std::vector<Line> &lines, int16_t sectors,
               const std::vector<Thing> &things = {});
// Two squares side by side, Sector 0 (0,0)-(128,128) and Sector 1
// (128,0)-(256,128), sharing LineDef 2; a Thing in each.
void TwoRooms();
void SetArrays(const std::vector<Thing> &things, const std::vector<LineDef> &linedefs,
               const std::vector<SideDef> &sidedefs, const std::vector<Vertex> &vertexes,
               const std::vector<Sector> &sectors);
void ClearLevel();

// The five arrays, copied.
struct Snapshot {
    std::vector<Thing> things;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
    bool operator==(const Snapshot &o) const;
};
Snapshot TakeSnapshot();
void RestoreSnapshot(const Snapshot &s);

// What is wrong with the level's cross references ("" when nothing): Vertex,
// SideDef and Sector numbers out of range, LineDefs of no length, LineDefs
// with a second side but no first.
std::string BrokenReferences();

// A list whose front holds the first number given.
SelPtr ListOf(std::initializer_list<int16_t> numbers);
// The numbers of a list, front first.
std::vector<int16_t> Numbers(SelPtr list);

// The notices of a result as "line1 / line2", in order.
std::vector<std::string> Notices(const OpResult &result);
// Its question as "line1 / line2"; "" when it asks none.
std::string Question(const OpResult &result);
// Answers any question yes.
bool Yes(const OpResult &question);

// Fixture: a quiet Beep, the notices shown caught in place of dialogs,
// Expert off, change flags cleared; the level is released afterwards.
class OpTest : public ::testing::Test {
public:
    // Notices shown ("line1 / line2"), in order.
    static std::vector<std::string> notices;

protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<OwnSession> session_;
    Bool quieter_ = 0, expert_ = 0;
};

} // namespace edittest
