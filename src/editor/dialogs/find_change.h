// Find/Change (F4) and Repeat last find (Shift+F4): the objects of the edit
// mode whose field has a value -- a Thing's type; a LineDef's type, tag or
// a texture on either side; a Sector's type, tag, floor or ceiling flat or
// light -- become the selection and the first of them the current object;
// then the field of every selected object can be changed to a new value in
// one step.  Repeat last find goes on to the next object that matches.
//
// The search and the change work on the level arrays alone (testable without
// a screen); the commands ask with the menus, pickers and choosers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "editor/ops/selection.h"
#include "level/level.h"

struct EditSession;

enum class FindField : int16_t {
    ThingType,
    LineDefType,
    LineDefTag,
    LineDefTexture,  // the upper, middle or lower texture of either side
    SectorType,
    SectorTag,
    SectorFloor,     // flat
    SectorCeiling,   // flat
    SectorLight,
};

// What to look for: a field and its value (a number, or a texture or flat
// name compared without regard to case over at most 8 characters).
struct FindQuery {
    FindField field = FindField::ThingType;
    int16_t number = 0;
    char name[9] = "";
};

// The object kind a field belongs to.
int16_t FindFieldKind(FindField field);
// Whether the field holds a name (texture or flat) rather than a number.
bool FindFieldIsName(FindField field);
// The fields of an object kind, in menu order (none for Vertices).
std::vector<FindField> FindFieldsOf(int16_t kind);
// "type", "tag", "texture", "floor flat" ...
const char *FindFieldWord(FindField field);
// The value as words: "type 3004", "texture STARTAN3".
std::string FindValueText(const FindQuery &q);

// Whether object n (of the field's kind) matches.
bool MatchesFind(const Level &level, const FindQuery &q, int16_t n);
// Every object that matches, in ascending order.
std::vector<int16_t> FindMatches(const Level &level, const FindQuery &q);
// Gives the field of every object in the list the new value (a number, or
// a name for name fields).  A texture is replaced only in the parts of the
// LineDefs' sides that hold the name searched for; the other fields are set
// outright.  Returns how many objects changed.
int32_t ChangeFound(Level &level, const FindQuery &q, SelPtr objects, int16_t number, const char *name);

// F4: the menu of the mode's fields (and, after a find in this mode with a
// selection, the change of the found field of the selected objects); the
// value through the type pickers, a number field or the texture and flat
// choosers; the matches selected and the first one made current; then the
// change offered.  Runs inside the dispatcher's level change, so a change
// is one step of the history.
void FindChangeCommand(EditSession &s);
// Shift+F4: the next object after the current one (round to the first) that
// matches the last find of this mode, made current and shown.
void RepeatFindCommand(EditSession &s);
// Forgets the last find (a new edit begins).
void ForgetLastFind();
