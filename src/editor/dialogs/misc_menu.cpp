// The menus of operations: per edit mode, the geometry operations and the
// constructors on the selection (misc operations), and the standard shapes.

#include <cstdio>
#include <cstring>
#include <vector>

#include "catalog/names.h"
#include "editor/dialogs/ask.h"
#include "editor/dialogs/misc_menu.h"
#include "editor/dialogs/numbers.h"
#include "editor/ops/constructors.h"
#include "editor/ops/misc.h"
#include "editor/ops/move.h"
#include "editor/ops/shapes.h"
#include "editor/ops/surgery.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "level/level_refs.h"
#include "level/swapmem.h"
#include "textures/textures.h"
#include "ui/menus.h"

namespace {

// Walks the next links to count the entries, so a null list gives 0.
int32_t Count(SelPtr list)
{
    int32_t n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

// A refusal with a message naming the kind.
OpResult Refuse(const char *format, int16_t objtype)
{
    // The message is cut at 79 characters if the kind's name makes it longer.
    char line[80];
    std::snprintf(line, sizeof line, format, GetObjectTypeName(objtype));
    return OpResult::Refused(line);
}

} // namespace

// Item 1 works in every mode and item 2 in every mode with checks by kind. Items from 3 on depend
// on the mode. Any item number not matched falls through to Done.
OpResult RunMiscOperation(Level &lv, int16_t objtype, SelPtr *list, int16_t item, OpAnswer answer)
{
    const bool vertices = objtype == KIND_VERTEX, linedefs = objtype == KIND_LINEDEF,
               sectors = objtype == KIND_SECTOR;
    // Only item 1 works without a selection; every later item is refused on an empty one before
    // any check of its own.
    if (item >= 2 && !*list)
        return Refuse("You must select at least one %s", objtype);
    // Counted once and shared by the checks that want exactly one, exactly two, or at least two or
    // three objects.
    const int32_t count = Count(*list);
    if (item == 1) {
        // A negative tag means no free number was found.
        const int16_t tag = FindFreeTag(lv);
        char line[80];
        if (tag < 0)
            std::snprintf(line, sizeof line, "Every tag number is in use");
        else
            std::snprintf(line, sizeof line, "First free tag number: %d", tag);
        OpResult told;
        told.notices.push_back({line, "", -1, -1, false});
        return told;
    }
    if (item == 2) {
        // Things and Vertices need two or more; for LineDefs and Sectors a single selected object
        // is enough.
        if ((objtype == KIND_THING || vertices) && count < 2)
            return Refuse("You must select more than one %s", objtype);
        // The dialog starts at 0 degrees and 100 percent, bounded to 0..360 and 0..1000; Esc
        // returns Nothing and the level is untouched.
        int16_t angle = 0, scale = 100;
        if (Input2Numbers(-1, -1, "rotation angle (\xF8)", "scale (%)", 360, 1000, &angle, &scale))
            return MiscRotateAndScale(lv, objtype, *list, angle, scale);
        return OpResult::Nothing();
    }
    if (vertices) {
        switch (item) {
        case 3: {
            OpResult r = DeleteVerticesJoinLineDefs(lv, *list);
            // The selection is cleared after the deletion whatever its result.
            ForgetSelection(list);
            return r;
        }
        case 4:
            // The list is passed by address, so the merge itself can change the selection.
            return MergeVertices(lv, list);
        case 5: {
            if (count != 2)
                return OpResult::Refused("You must select exactly two Vertices");
            // The first two entries of the list are the pair, in the order the list holds them.
            OpResult r = SplitSector(lv, (*list)->objnum, (*list)->next->objnum);
            ForgetSelection(list);
            return r;
        }
        default:
            break;
        }
    } else if (linedefs) {
        switch (item) {
        case 3:
            return SplitLineDefs(lv, *list);
        case 4: {
            if (count != 2)
                return OpResult::Refused("You must select exactly two LineDefs");
            OpResult r = SplitLineDefsAndSector(lv, (*list)->objnum, (*list)->next->objnum);
            ForgetSelection(list);
            return r;
        }
        case 5:
            // Flip and Swap share FlipLineDefs; the third argument is 1 here and 0 for Swap
            // SideDefs.
            FlipLineDefs(lv, *list, 1);
            break;
        case 6:
            // On the first call with no answer the warning comes back as a question; on the call
            // with the reply, only Yes swaps, and any other reply ends as Done with nothing
            // changed.
            if (answer == OpAnswer::None)
                return OpResult::Question("Warning: the Sector references are also swapped",
                                          "You may get strange results if you don't know what you are doing...");
            if (answer == OpAnswer::Yes)
                FlipLineDefs(lv, *list, 0);
            break;
        case 7: {
            // The first selected LineDef's sides end at the front: the reference.
            SelPtr sides = nullptr;
            // Adds both SideDefs of a LineDef, skipping a number that names no LineDef and a side
            // that is -1.
            auto add = [&](int16_t n) {
                if (!IsLineDefNum(lv, n))
                    return;
                for (int16_t sd : {lv.LineDefs[n].sidedef1, lv.LineDefs[n].sidedef2})
                    if (sd >= 0)
                        SelectObject(&sides, sd);
            };
            // The head is skipped here and added after the loop, which is what leaves its sides at
            // the front.
            for (SelPtr cur = (*list)->next; cur; cur = cur->next)
                add(cur->objnum);
            add((*list)->objnum);
            AlignTextures(lv, &sides);
            break;
        }
        default:
            break;
        }
    } else if (sectors) {
        // Door and lift both need exactly one Sector; only the door is given the answer, so only
        // it can come back with a question.
        if (item == 3 || item == 4) {
            if (count != 1)
                return OpResult::Refused("You must select exactly one Sector");
            return item == 3 ? MakeDoorFromSector(lv, (*list)->objnum, answer) : MakeLiftFromSector(lv, (*list)->objnum);
        }
        if (item == 5) {
            // The selection as it stands: the Sector chosen last, at its
            // front, is the first step.
            if (count < 3)
                return TooFewStairs();
            // The step is bounded to 1..20 and starts from the preferred stair height.
            const int16_t stepdif = InputIntegerValueWithPrompt(100, 100, 1, 20, Prefs.DefaultStairHeight,
                                                                "How tall is each step (between 1 & 20)?");
            if (stepdif < 1)
                return OpResult::Nothing();  // Esc
            return BuildStairs(lv, *list, stepdif);
        }
    } else if (item == 3) {
        // In the other modes item 3 only shows the sprite viewer; nothing in the level changes.
        ChooseSprite(100, 100, "Choose Sprite to view..", nullptr);
    }
    return OpResult::Done();
}

void MiscOperations(Level &lv, int16_t x0, int16_t y0, int16_t objtype, SelPtr *list)
{
    char rotate[80];
    // The rotate item names the current edit mode.
    std::snprintf(rotate, sizeof rotate, "Rotate and scale %s", GetEditModeName(objtype));
    // These two items come first in every mode, so the items appended below are numbered from 3,
    // matching RunMiscOperation.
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
    // The title is shown only when x0 is -1.
    const int16_t item = DisplayMenuArray(x0, y0, x0 == -1 ? "Misc. Operations" : nullptr,
                                          static_cast<int16_t>(items.size()), nullptr, items.data(), nullptr);
    // A result of 0 or less means nothing was chosen and nothing runs.
    if (item > 0) {
        // What the step of the undo history is called, if it changes the level.
        SetChangeLabel("%s", items[static_cast<std::size_t>(item - 1)]);
        // The operation is wrapped so that RunAndShow supplies the answer; list and item are
        // captured by reference for that call.
        RunAndShow([&](OpAnswer answer) { return RunMiscOperation(lv, objtype, list, item, answer); });
    }
}

void InsertStandardObject(Level &lv, int16_t x0, int16_t y0, int16_t xpos, int16_t ypos)
{
    // The Sector under the point is used only to choose the title.
    const int16_t s = GetCurObject(lv, KIND_SECTOR, xpos, ypos, xpos, ypos);
    const char *title = nullptr;
    if (x0 == -1)
        title = s >= 0 ? "Insert a pre-defined object (inside a Sector)" : "Insert a pre-defined object (outside)";
    // Only choices 1 and 2 act; Esc or any other result does nothing.
    switch (DisplayMenu(x0, y0, title, "Rectangle", "Polygon (N sides)", static_cast<const char *>(nullptr))) {
    case 1: {
        // Starts at 256 by 128; each value is bounded to 0..2000.
        int16_t width = 256, height = 128;
        if (Input2Numbers(-1, -1, "Width", "Height", 2000, 2000, &width, &height))
            ShowOpResult(InsertRectangle(lv, xpos, ypos, width, height));
        break;
    }
    case 2: {
        // Starts at 8 sides of radius 128; the sides are bounded to 0..32 and the radius to
        // 0..2000.
        int16_t sides = 8, radius = 128;
        if (Input2Numbers(-1, -1, "Number of sides", "Radius", 32, 2000, &sides, &radius))
            ShowOpResult(InsertPolygon(lv, xpos, ypos, sides, radius));
        break;
    }
    default:
        break;
    }
}
