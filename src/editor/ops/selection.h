// Selections of objects of one kind, and the questions asked about the map
// under the pointer: the object at a box, the objects inside a box.
#pragma once

#include <cstdint>
#include <vector>

#include "level/geometry.h"
#include "level/levels.h"

// A list of object numbers of one kind (the kind travels beside it): new
// numbers at the front, no number twice.  A null SelPtr is the empty list.
struct SelectionList {
    SelectionList *next;
    int16_t objnum;
};
using SelPtr = SelectionList *;

// Puts objnum at the front of *list (no test for a number already there);
// a negative number is a fatal BUG.
void SelectObject(SelPtr *list, int16_t objnum);
// Removes objnum from *list; nothing happens when it is absent.
void UnSelectObject(SelPtr *list, int16_t objnum);
// 1 when some node of list holds objnum.
Bool IsSelected(SelPtr list, int16_t objnum);
// Releases every node of *list and sets it to null.
void ForgetSelection(SelPtr *list);

// The highest valid number of an object kind (0 for Segs and SSectors, -1 for none).
int16_t GetMaxObjectNum(const Level &lv, int16_t objtype);

// The lowest-numbered Thing, Vertex or LineDef in the box (corners in any order),
// or the Sector holding its centre (anywhere on the map); -1 if none.
int16_t GetCurObject(const Level &lv, int16_t objtype, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// The Sector holding the point: the nearest LineDef crossed by a ray toward
// rising x names it by its side that faces the point; -1 when that side is
// absent or no LineDef is crossed.  LineDefs marked in skip (one entry per
// LineDef, when given) bound nothing.
int16_t SectorAtPoint(const Level &lv, int32_t x, int32_t y, const std::vector<char> *skip = nullptr);

// A new list (the caller's) of the objects inside the box: LineDefs with both ends
// in it, Sectors all of whose LineDefs are (and those without any).
SelPtr SelectObjectsInBox(const Level &lv, int16_t objtype, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
