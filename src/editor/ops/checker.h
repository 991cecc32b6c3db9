// The level checker: statistics, Sector closure, cross-references with
// repairs, missing textures, texture names.
//
// The checks are cores that walk the level arrays and return the faults
// they find (Find...), and screens that show them one by one (Check...).
// Every check first looks for the faults that would make the rest of the
// program read outside the arrays (ReferenceFaults); while there is one,
// nothing else is checked and nothing is repaired.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "level/level.h"
#include "core/core.h"
#include "editor/ops/op_result.h"

void CheckLevel(int16_t x0, int16_t y0);
void Statistics(int16_t x0, int16_t y0);
// A fault dialog; true when the user pressed Esc (wants to see the object).
Bool CheckFailed(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2, Bool fatal);
void CheckSectors();
void CheckCrossReferences();
void CheckTextures();
void CheckTextureNames();
// True when name equals an entry, over at most 8 characters, in any case.
Bool IsTextureNameInList(const char *name, char **list, int16_t numelems);

// ------------------------------------------------------------------ cores

// One fault: the lines that report it and the object the map shows for it.
struct CheckFault {
    std::string line1, line2;  // line2 may be empty
    int16_t objtype, objnum;
    Bool fatal;  // the game would crash: the map goes to the object, the check stops
};

// LineDefs naming a Vertex or SideDef that does not exist, without a first
// SideDef, with one SideDef twice, of no length (by number or by position);
// SideDefs naming a Sector that does not exist.  LineDefs first, in order.
std::vector<CheckFault> ReferenceFaults(const Level &lv);
// Per Sector, the Vertices where one of its sides ends and none starts, or
// the other way round.
std::vector<CheckFault> FindOpenSectors(const Level &lv);
// Missing flats and wall textures, and ceilings below floors.
std::vector<CheckFault> FindMissingTextures(const Level &lv);
// Flats and wall textures whose names are not in the lists.
std::vector<CheckFault> FindBadTextureNames(const Level &lv);
// LineDefs that join the same two Vertices as a lower LineDef but are not
// redundant (they face other Sectors, or carry another action): reported,
// never deleted.
std::vector<CheckFault> FindOverlappingLineDefs(const Level &lv);

// The classes of faults the cross-reference check repairs, in its order.
enum CheckRepair : int16_t {
    REPAIR_DUPLICATE_LINEDEFS,  // redundant copies of a lower LineDef: deleted
    REPAIR_IMPASSABLE,          // one-sided without the impassable bit: set
    REPAIR_CLEAR_TWO_SIDED,     // one-sided with the two-sided bit: cleared
    REPAIR_SET_TWO_SIDED,       // two-sided without the two-sided bit: set
    REPAIR_UNUSED_VERTICES,     // deleted
    REPAIR_UNUSED_SIDEDEFS,     // deleted
    REPAIR_UNUSED_SECTORS,      // deleted
    NUM_REPAIRS
};
// The objects a repair would change (LineDefs, Vertices, SideDefs or Sectors).
std::vector<int16_t> CollectRepair(const Level &lv, int16_t repair);
// The two lines of the question asked before a repair.
const char *RepairQuestion(int16_t repair, int line);

struct RepairCounts {
    int32_t found[NUM_REPAIRS] = {};
    int32_t repaired[NUM_REPAIRS] = {};
};
// One repair of the cross-reference check, on a level without reference
// faults.  Without an answer: when the class has objects, its question (the
// objects are counted in the log first), nothing changed.  Yes repairs (the
// selection, Selected, is renumbered past deleted objects), No leaves them
// (not ok).  count: the objects found.
OpResult RepairCrossReference(Level &lv, int16_t repair, OpAnswer answer);
// Every repair in order, each class with objects asked through ask (true:
// repair).  Does nothing on a level with reference faults.
RepairCounts RepairCrossReferences(Level &lv, const std::function<bool(const OpResult &question)> &ask);

// Passes a line to LogMessage (and the hook below).
void CheckLog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Where the checker's log lines also go (besides LogMessage), for tests;
// null for nowhere.
