// The misc operations menu: per edit mode, the geometry operations and the
// constructors on the selection.

#include <cstdio>
#include <cstring>
#include <vector>

#include "catalog/names.h"
#include "editor/ask.h"
#include "editor/changes.h"
#include "editor/constructors.h"
#include "editor/misc.h"
#include "editor/move.h"
#include "editor/numbers.h"
#include "editor/session.h"
#include "editor/surgery.h"
#include "level/level_refs.h"
#include "level/swapmem.h"
#include "textures/textures.h"
#include "ui/menus.h"

namespace {

// Walks the linked selection to its end, so a null list counts 0.
int32_t Count(SelPtr list)
{
    int32_t n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

// Refuses with a message naming the kind.
void Refuse(const char *format, int16_t objtype)
{
    // The format takes exactly one %s, filled with the kind's name; a longer message is cut to 79
    // characters.
    char line[80];
    std::snprintf(line, sizeof line, format, GetObjectTypeName(objtype));
    OpNotify(line, nullptr);
}

// The LineDefs that have no length.
std::vector<char> ZeroLength()
{
    // One flag per LineDef, 1 when both its Vertices lie at the same place; a LineDef that
    // HasVertices rejects keeps 0.
    std::vector<char> zero(static_cast<size_t>(Lv().NumLineDefs), 0);
    for (int32_t n = 0; n < Lv().NumLineDefs; n++)
        if (HasVertices(Lv(), n)) {
            const Vertex &a = Lv().Vertexes[Lv().LineDefs[n].start], &b = Lv().Vertexes[Lv().LineDefs[n].end];
            zero[static_cast<size_t>(n)] = a.x == b.x && a.y == b.y;
        }
    return zero;
}

} // namespace

Bool MiscRotateAndScale(int16_t objtype, SelPtr list, int16_t degrees, int16_t percent)
{
    // Zero or negative percent is refused before the level is read, so nothing is touched.
    if (percent <= 0) {
        OpNotify("Cannot scale by 0 %", "Nothing was changed");
        return 0;
    }
    if (!list)
        return 0;
    // Every Vertex position is saved so a failed result can be undone whole, and zerobefore lets
    // LineDefs that already had no length pass, so only newly collapsed ones block the change.
    const std::vector<Vertex> before(Lv().Vertexes.data(), Lv().Vertexes.data() + Lv().NumVertexes);
    const std::vector<char> zerobefore = ZeroLength();
    // Degrees become radians (0.0174533 per degree) and percent becomes a factor: 90 and 50 give
    // about 1.5708 and 0.5.
    if (!RotateAndScaleObjects(objtype, list, degrees * 0.0174533, percent * 0.01))
        return 0;
    // Things are not LineDef ends, so no length check is made for them.
    if (objtype == KIND_THING)
        return 1;
    const std::vector<char> zero = ZeroLength();
    for (size_t n = 0; n < zero.size(); n++)
        if (zero[n] && !zerobefore[n]) {
            // Writes back the saved positions over the first before.size() Vertices, undoing the
            // whole rotation and scaling.
            std::copy(before.begin(), before.end(), Lv().Vertexes.data());
            // Turned or scaled Vertices land on multiples of 8, so short
            // LineDefs can lose their length without being made smaller.
            if (percent < 100)
                OpNotify("Cannot scale the objects that small", "Some LineDefs would have no length");
            else
                OpNotify(degrees % 360 != 0 ? "Cannot rotate the objects" : "Cannot scale the objects",
                         "Some LineDefs would have no length: Vertices snap to multiples of 8");
            // Stops at the first new zero-length LineDef, since all Vertices are already restored;
            // the message says "scale" for percent below 100, else "rotate" unless degrees is a
            // multiple of 360 (degrees 360 with 150 % gives "Cannot scale").
            return 0;
        }
    return 1;
}

void RunMiscOperation(int16_t objtype, SelPtr *list, int16_t item)
{
    // A mode that is none of these three falls to the last branch, where only item 3 does
    // anything.
    const bool vertices = objtype == KIND_VERTEX, linedefs = objtype == KIND_LINEDEF,
               sectors = objtype == KIND_SECTOR;
    // Item 1 needs no selection; every other item is refused on an empty one.
    if (item >= 2 && !*list) {
        Refuse("You must select at least one %s", objtype);
        return;
    }
    const int32_t count = Count(*list);
    if (item == 1) {
        // A negative tag means no number is free.
        const int16_t tag = FindFreeTag();
        char line[80];
        if (tag < 0)
            std::snprintf(line, sizeof line, "Every tag number is in use");
        else
            std::snprintf(line, sizeof line, "First free tag number: %d", tag);
        Notify(-1, -1, line, nullptr);
    } else if (item == 2) {
        // Things and Vertices need at least two selected; LineDefs and Sectors may rotate alone.
        if ((objtype == KIND_THING || vertices) && count < 2) {
            Refuse("You must select more than one %s", objtype);
            return;
        }
        int16_t angle = 0, scale = 100;
        // Starts at 0 degrees and 100 %, limits are 360 and 1000, and nothing happens unless the
        // user confirms the two numbers.
        if (Input2Numbers(-1, -1, "rotation angle (\xF8)", "scale (%)", 360, 1000, &angle, &scale))
            MiscRotateAndScale(objtype, *list, angle, scale);
    } else if (vertices) {
        switch (item) {
        case 3:
            // The selection is emptied after this item; MergeVertices gets the list pointer and
            // handles it itself.
            DeleteVerticesJoinLineDefs(*list);
            ForgetSelection(list);
            break;
        case 4:
            MergeVertices(list);
            break;
        case 5:
            if (count != 2) {
                OpNotify("You must select exactly two Vertices", nullptr);
                return;
            }
            // The first two entries of the list, in the order the list holds them.
            SplitSector((*list)->objnum, (*list)->next->objnum);
            ForgetSelection(list);
            break;
        default:
            break;
        }
    } else if (linedefs) {
        switch (item) {
        case 3:
            SplitLineDefs(*list);
            break;
        case 4:
            if (count != 2) {
                OpNotify("You must select exactly two LineDefs", nullptr);
                return;
            }
            SplitLineDefsAndSector((*list)->objnum, (*list)->next->objnum);
            ForgetSelection(list);
            break;
        case 5:
            // The second argument picks the kind of flip: 1 here, 0 for the swap below, which runs
            // only after the user confirms.
            FlipLineDefs(*list, 1);
            break;
        case 6:
            if (OpConfirm("Warning: the Sector references are also swapped",
                          "You may get strange results if you don't know what you are doing..."))
                FlipLineDefs(*list, 0);
            break;
        case 7: {
            // The first selected LineDef's sides end at the front: the reference.
            SelPtr sides = nullptr;
            // Adds both sides of one LineDef, skipping a number that is not a LineDef and a side
            // of -1.
            auto add = [&](int16_t n) {
                if (!IsLineDefNum(Lv(), n))
                    return;
                for (int16_t sd : {Lv().LineDefs[n].sidedef1, Lv().LineDefs[n].sidedef2})
                    if (sd >= 0)
                        SelectObject(&sides, sd);
            };
            // Every other selected LineDef is added before the head.
            for (SelPtr cur = (*list)->next; cur; cur = cur->next)
                add(cur->objnum);
            add((*list)->objnum);
            AlignTextures(&sides);
            break;
        }
        default:
            break;
        }
    } else if (sectors) {
        // Doors and lifts are built from exactly one Sector; stairs take the whole selection.
        if (item == 3 || item == 4) {
            if (count != 1) {
                OpNotify("You must select exactly one Sector", nullptr);
                return;
            }
            if (item == 3)
                MakeDoorFromSector((*list)->objnum);
            else
                MakeLiftFromSector((*list)->objnum);
        } else if (item == 5) {
            // The selection as it stands: the Sector chosen last, at its
            // front, is the first step.
            MakeStairsFromSectors(*list);
        }
    } else if (item == 3) {
        // Only for modes other than Vertices, LineDefs and Sectors.
        ChooseSprite(100, 100, "Choose Sprite to view..", nullptr);
    }
}

void MiscOperations(int16_t x0, int16_t y0, int16_t objtype, SelPtr *list)
{
    char rotate[80];
    std::snprintf(rotate, sizeof rotate, "Rotate and scale %s", GetEditModeName(objtype));
    // Items 1 and 2 are shared, so each mode's own items start at 3, the numbers RunMiscOperation
    // switches on.
    std::vector<const char *> items = {"Find first free tag number", rotate};
    switch (objtype) {
    case KIND_VERTEX:
        items.insert(items.end(), {"Delete Vertex and join LineDefs", "Merge several Vertices into one",
                                   "Add a LineDef and split Sector"});
        break;
    case KIND_LINEDEF:
        items.insert(items.end(), {"Split LineDef (add new Vertex)", "Split LineDefs and Sector", "Flip LineDef",
                                   "Swap SideDefs", "Align textures (Y offset)"});
        break;
    case KIND_SECTOR:
        items.insert(items.end(), {"Make door from Sector", "Make lift from Sector", "Make stairs from Sectors"});
        break;
    default:
        items.push_back("View Sprites");
        break;
    }
    // The title is shown only when x0 is -1; an item of 0 or less means nothing was chosen.
    const int16_t item = DisplayMenuArray(x0, y0, x0 == -1 ? "Misc. Operations" : nullptr,
                                          static_cast<int16_t>(items.size()), nullptr, items.data(), nullptr);
    if (item > 0) {
        // What the step of the undo history is called, if it changes the level.
        SetChangeLabel("%s", items[static_cast<std::size_t>(item - 1)]);
        RunMiscOperation(objtype, list, item);
    }
}
