// Selections of objects of one kind, and the questions asked about the map
// under the pointer: the object at a box, the objects inside a box.
#pragma once

#include <cstdint>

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

// The highest valid number of an object kind (0 for Segs and SSectors, -1
// when none exists or the kind has no objects).
int16_t GetMaxObjectNum(int16_t objtype);

// The object of the kind at the box (x0, y0)-(x1, y1), corners in any order,
// edges included, or -1: the lowest-numbered Thing, Vertex or LineDef in the
// box; for a Sector, the one that contains the box's centre, anywhere on the
// map.  Coordinates may lie beyond the 16-bit range.
int16_t GetCurObject(int16_t objtype, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// 1 when some part of LineDef ldnum lies in the box (x0, y0)-(x1, y1),
// edges included; the box must be ordered (x0 <= x1, y0 <= y1).  The box
// may reach past the 16-bit range (the last BLOCKMAP blocks do).
Bool IsLineDefInside(int16_t ldnum, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// A new list (owned by the caller) of the objects inside the box, corners in
// any order: Things and Vertices at a point inside, LineDefs with both ends
// inside, Sectors all of whose LineDefs lie inside (and those no LineDef
// borders).  Highest numbers first.
SelPtr SelectObjectsInBox(int16_t objtype, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
