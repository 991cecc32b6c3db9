// Find/Change and Repeat last find: the search and the change on the level
// arrays, and the two commands with their dialogs.
#include "editor/dialogs/find_change.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "catalog/names.h"
#include "catalog/things.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor/view/props_common.h"
#include "gfx/gfx.h"
#include "level/level_refs.h"
#include "level/swapmem.h"
#include "textures/textures.h"
#include "ui/menus.h"

namespace {

using props::NameOf;
using props::Store;
using props::StoreName;

// The last find, and the edit mode it was made in.
bool haveLast = false;
// The query of the last find, replaced by the new value after a change that hit something; read
// only while haveLast is set.
FindQuery last;

bool SameName(const char *field, const char *name)
{
    // Both names are compared for at most 8 characters without case, so a field filled to all 8
    // with no terminator still compares correctly, and "startan3" matches "STARTAN3".
    return strncasecmp(field, name, 8) == 0;
}

// The three texture fields of a SideDef: upper, middle, lower.
char *Part(SideDef &sd, int k)
{
    // Any k other than 0 or 1 gives tex2, so callers keep k within 0..2.
    return k == 0 ? sd.tex1 : k == 1 ? sd.tex3 : sd.tex2;
}
const char *Part(const SideDef &sd, int k)
{
    return k == 0 ? sd.tex1 : k == 1 ? sd.tex3 : sd.tex2;
}

// A side number outside the SideDefs is skipped; the LineDef matches when any of its up to six
// parts holds the name.
bool LineDefHasTexture(const Level &level, const LineDef &ld, const char *name)
{
    for (int16_t sd : {ld.sidedef1, ld.sidedef2}) {
        if (!IsSideDefNum(level, sd))
            continue;
        for (int k = 0; k < 3; k++)
            if (SameName(Part(level.SideDefs[sd], k), name))
                return true;
    }
    return false;
}

// Vertices and any other kind count 0 objects, so every index fails MatchesFind's range check and
// FindMatches finds nothing.
int16_t Count(const Level &level, int16_t kind)
{
    switch (kind) {
    case KIND_THING: return level.NumThings;
    case KIND_LINEDEF: return level.NumLineDefs;
    case KIND_SECTOR: return level.NumSectors;
    default: return 0;
    }
}

} // namespace

int16_t FindFieldKind(FindField field)
{
    // Every field not listed above is a Sector field.
    switch (field) {
    case FindField::ThingType: return KIND_THING;
    case FindField::LineDefType:
    case FindField::LineDefTag:
    case FindField::LineDefTexture: return KIND_LINEDEF;
    default: return KIND_SECTOR;
    }
}

bool FindFieldIsName(FindField field)
{
    return field == FindField::LineDefTexture || field == FindField::SectorFloor ||
           field == FindField::SectorCeiling;
}

std::vector<FindField> FindFieldsOf(int16_t kind)
{
    switch (kind) {
    case KIND_THING: return {FindField::ThingType};
    case KIND_LINEDEF: return {FindField::LineDefType, FindField::LineDefTag, FindField::LineDefTexture};
    case KIND_SECTOR:
        return {FindField::SectorType, FindField::SectorTag, FindField::SectorFloor, FindField::SectorCeiling,
                FindField::SectorLight};
    default: return {};
    }
}

const char *FindFieldWord(FindField field)
{
    switch (field) {
    case FindField::ThingType:
    case FindField::LineDefType:
    case FindField::SectorType: return "type";
    case FindField::LineDefTag:
    case FindField::SectorTag: return "tag";
    case FindField::LineDefTexture: return "texture";
    case FindField::SectorFloor: return "floor flat";
    case FindField::SectorCeiling: return "ceiling flat";
    case FindField::SectorLight: return "light";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

std::string FindValueText(const FindQuery &q)
{
    // 64 characters hold the longest word, "ceiling flat", with an 8-character name or any int16_t
    // number.
    char text[64];
    if (FindFieldIsName(q.field))
        std::snprintf(text, sizeof text, "%s %s", FindFieldWord(q.field), q.name);
    else
        std::snprintf(text, sizeof text, "%s %d", FindFieldWord(q.field), q.number);
    return text;
}

bool MatchesFind(const Level &level, const FindQuery &q, int16_t n)
{
    // The range check makes a stale or negative index a non-match instead of a read outside the
    // array.
    if (n < 0 || n >= Count(level, FindFieldKind(q.field)))
        return false;
    switch (q.field) {
    case FindField::ThingType: return level.Things[n].type == q.number;
    case FindField::LineDefType: return level.LineDefs[n].type == q.number;
    case FindField::LineDefTag: return level.LineDefs[n].tag == q.number;
    case FindField::LineDefTexture: return LineDefHasTexture(level, level.LineDefs[n], q.name);
    case FindField::SectorType: return level.Sectors[n].special == q.number;
    case FindField::SectorTag: return level.Sectors[n].tag == q.number;
    case FindField::SectorFloor: return SameName(level.Sectors[n].floort, q.name);
    case FindField::SectorCeiling: return SameName(level.Sectors[n].ceilt, q.name);
    case FindField::SectorLight: return level.Sectors[n].light == q.number;
    }
    return false;
}

std::vector<int16_t> FindMatches(const Level &level, const FindQuery &q)
{
    std::vector<int16_t> found;
    const int16_t count = Count(level, FindFieldKind(q.field));
    // The scan runs from 0 upward, so the result is ascending; RepeatFindCommand's upper_bound
    // relies on that order.
    for (int16_t n = 0; n < count; n++)
        if (MatchesFind(level, q, n))
            found.push_back(n);
    return found;
}

int32_t ChangeFound(Level &level, const FindQuery &q, SelPtr objects, int16_t number, const char *name)
{
    const int16_t count = Count(level, FindFieldKind(q.field));
    int32_t changed = 0;
    // A number listed twice is changed once (the count stays true).
    std::vector<char> done(static_cast<std::size_t>(count), 0);
    for (SelPtr s = objects; s; s = s->next) {
        const int16_t n = s->objnum;
        // Numbers outside the kind's range are skipped and not counted.
        if (n < 0 || n >= count || done[static_cast<std::size_t>(n)])
            continue;
        done[static_cast<std::size_t>(n)] = 1;
        bool hit = false;
        switch (q.field) {
        // An object counts as changed when Store or StoreName reports true for any of its fields
        // or parts.
        case FindField::ThingType: hit |= Store(level.Things[n].type, number); break;
        case FindField::LineDefType: hit |= Store(level.LineDefs[n].type, number); break;
        case FindField::LineDefTag: hit |= Store(level.LineDefs[n].tag, number); break;
        case FindField::LineDefTexture: {
            // Two LineDefs may share a SideDef: each part is looked at once
            // per side, and a part already changed no longer holds the name.
            const LineDef ld = level.LineDefs[n];
            for (int16_t sd : {ld.sidedef1, ld.sidedef2}) {
                if (!IsSideDefNum(level, sd))
                    continue;
                for (int k = 0; k < 3; k++)
                    if (SameName(Part(level.SideDefs[sd], k), q.name))
                        hit |= StoreName(Part(level.SideDefs[sd], k), name);
            }
            break;
        }
        case FindField::SectorType: hit |= Store(level.Sectors[n].special, number); break;
        case FindField::SectorTag: hit |= Store(level.Sectors[n].tag, number); break;
        // Flats are set without checking the old name, so a listed Sector that did not match the
        // find still gets the new flat.
        case FindField::SectorFloor: hit |= StoreName(level.Sectors[n].floort, name); break;
        case FindField::SectorCeiling: hit |= StoreName(level.Sectors[n].ceilt, name); break;
        case FindField::SectorLight: hit |= Store(level.Sectors[n].light, number); break;
        }
        changed += hit ? 1 : 0;
    }
    return changed;
}

// ------------------------------------------------------------- the dialogs

namespace {

// The value of a field of the current object, as the dialogs' start.
FindQuery CurrentValue(const EditSession &s, FindField field)
{
    // When the current object is out of range, the query keeps its defaults: number 0 and an empty
    // name.
    FindQuery q;
    q.field = field;
    const int16_t n = s.Edit.CurObject;
    if (n < 0 || n >= Count(*s.level, FindFieldKind(field)))
        return q;
    switch (field) {
    case FindField::ThingType: q.number = s.level->Things[n].type; break;
    case FindField::LineDefType: q.number = s.level->LineDefs[n].type; break;
    case FindField::LineDefTag: q.number = s.level->LineDefs[n].tag; break;
    case FindField::LineDefTexture: {
        // The first texture the LineDef shows: middle, upper, lower of its
        // first side, then of its second.
        const LineDef ld = s.level->LineDefs[n];
        for (int16_t sd : {ld.sidedef1, ld.sidedef2}) {
            // Once the first side has given a name, the second side is skipped.
            if (!IsSideDefNum(*s.level, sd) || q.name[0])
                continue;
            for (int k : {1, 0, 2}) {
                const props::Name t = NameOf(Part(s.level->SideDefs[sd], k));
                // Empty parts and "-" are passed over: with a middle of "-" and an upper of "ABC",
                // the name becomes "ABC"; the first name found is kept.
                if (!q.name[0] && t.s[0] && std::strcmp(t.s, "-") != 0)
                    std::snprintf(q.name, sizeof q.name, "%s", t.s);
            }
        }
        break;
    }
    case FindField::SectorType: q.number = s.level->Sectors[n].special; break;
    case FindField::SectorTag: q.number = s.level->Sectors[n].tag; break;
    case FindField::SectorFloor: std::snprintf(q.name, sizeof q.name, "%s", NameOf(s.level->Sectors[n].floort).s); break;
    case FindField::SectorCeiling: std::snprintf(q.name, sizeof q.name, "%s", NameOf(s.level->Sectors[n].ceilt).s); break;
    case FindField::SectorLight: q.number = s.level->Sectors[n].light; break;
    }
    return q;
}

// Asks for a value of the field, starting from *q's; false when cancelled.
bool AskValue(FindQuery *q, const char *prompt)
{
    switch (q->field) {
    case FindField::ThingType: {
        // The picker returns an index that GetThingNum turns into a type number; a negative result
        // from either counts as a cancel.
        const int16_t p = GetANewThing();
        if (p < 0 || GetThingNum(p) < 0)
            return false;
        q->number = GetThingNum(p);
        return true;
    }
    case FindField::LineDefType: {
        const int16_t t = GetANewLineDefType();
        if (t < 0)
            return false;
        q->number = t;
        return true;
    }
    case FindField::SectorType: {
        const int16_t t = GetANewSectorType();
        if (t < 0)
            return false;
        q->number = t;
        return true;
    }
    case FindField::LineDefTag:
    case FindField::SectorTag:
    case FindField::SectorLight: {
        // Lights are asked in 0..255 and tags in 0..32767; the start value is clamped into that
        // range, so a negative tag starts at 0.
        const int16_t maxv = q->field == FindField::SectorLight ? 255 : 32767;
        const int16_t v = InputIntegerValueWithPrompt(-1, -1, 0, maxv, std::clamp<int16_t>(q->number, 0, maxv),
                                                      prompt);
        if (v == INPUT_ESCAPED)
            return false;
        q->number = v;
        return true;
    }
    case FindField::LineDefTexture:
    case FindField::SectorFloor:
    case FindField::SectorCeiling: {
        // Nine bytes hold an 8-character name and its terminator; the chooser edits it in place,
        // and an empty name after it counts as a cancel.
        char name[9];
        std::snprintf(name, sizeof name, "%s", q->name);
        if (q->field == FindField::LineDefTexture)
            ChooseWallTexture(-1, -1, prompt, TexNames.NumWTexture, TexNames.WTexture, name);
        else
            ChooseFloorTexture(-1, -1, prompt, TexNames.NumFTexture, TexNames.FTexture, name);
        if (!name[0])
            return false;
        std::snprintf(q->name, sizeof q->name, "%s", name);
        return true;
    }
    }
    return false;
}

int32_t SelectionSize(const EditSession &s)
{
    int32_t n = 0;
    for (SelPtr cur = s.Selected; cur; cur = cur->next)
        n++;
    return n;
}

// Asks the new value of the last find's field and gives it to the selected
// objects.
void ChangeSelected(EditSession &s)
{
    // The count is of list entries, duplicates included, for the prompt and label only.
    const int32_t n = SelectionSize(s);
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Change %s of %d %s to:", FindValueText(last).c_str(), n,
                  KindWord(Prefs.EditMode, n));
    FindQuery to = last;
    if (!AskValue(&to, prompt))
        return;
    // For a name field the label shows the new name, for the others the new number.
    SetChangeLabel("change %s to %s on %d %s", FindValueText(last).c_str(),
                   FindFieldIsName(to.field) ? to.name : std::to_string(to.number).c_str(), n, KindWord(Prefs.EditMode, n));
    // The old query decides which texture parts change; to supplies the new number and name.
    const int32_t changed = ChangeFound(*s.level, last, s.Selected, to.number, to.name);
    // The objects now hold the new value: a repeated find looks for it.
    if (changed > 0)
        last = to;
}

void Find(EditSession &s, FindField field)
{
    // The dialog starts from the current object's value of the field.
    FindQuery q = CurrentValue(s, field);
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Find %s by %s:", KindWord(Prefs.EditMode, 2), FindFieldWord(field));
    if (!AskValue(&q, prompt))
        return;
    // The query is kept even when nothing matches, so Shift+F4 can try it again after edits.
    last = q;
    haveLast = true;
    const std::vector<int16_t> found = FindMatches(*s.level, q);
    const int32_t n = static_cast<int32_t>(found.size());
    if (found.empty()) {
        Beep();
        ShowStatusMessage("None with %s", FindValueText(q).c_str());
        return;
    }
    ForgetSelection(&s.Selected);
    // Selecting in reverse leaves the lowest-numbered match at the front of the list, the one
    // chosen last.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        SelectObject(&s.Selected, *it);
    s.Edit.CurObject = found.front();
    GoToObject(Prefs.EditMode, found.front());
    UpdateScreen(s, 1, 0);
    ShowStatusMessage("%d found: %s", n, FindValueText(q).c_str());
    InfoBox(s, Prefs.GridScale);
    // The change follows at once, or later from F4 on the selection.
    char title[80], item[80];
    std::snprintf(title, sizeof title, "%d %s with %s found", n, KindWord(Prefs.EditMode, n), FindValueText(q).c_str());
    std::snprintf(item, sizeof item, "Change their %s to...", FindFieldWord(field));
    // Only choice 1 changes now; any other result leaves the matches selected for a later change
    // from the menu.
    if (DisplayMenu(-1, -1, title, item, "Keep them selected", nullptr) == 1)
        ChangeSelected(s);
}

} // namespace

void FindChangeCommand(EditSession &s)
{
    // A drag or stretch box in progress is ended before the menus take over.
    s.DragObject = 0;
    s.StretchSelBox = 0;
    s.Edit.RedrawMap = 1;
    const std::vector<FindField> fields = FindFieldsOf(Prefs.EditMode);
    if (fields.empty()) {
        Beep();
        ShowStatusMessage("Vertices have no fields to find");
        return;
    }
    std::vector<std::string> texts;
    for (FindField f : fields)
        texts.push_back(std::string("Find by ") + FindFieldWord(f) + "...");
    const int32_t n = SelectionSize(s);
    // The change is offered only after a find in the current mode with something selected, as the
    // last menu item.
    const bool canChange = haveLast && FindFieldKind(last.field) == Prefs.EditMode && n > 0;
    if (canChange)
        texts.push_back("Change " + FindValueText(last) + " of " + std::to_string(n) + " selected...");
    // The pointers point into texts, which stays alive and unchanged until the menu returns.
    std::vector<const char *> items;
    for (const std::string &t : texts)
        items.push_back(t.c_str());
    char title[40];
    std::snprintf(title, sizeof title, "Find/Change %s", KindWord(Prefs.EditMode, 2));
    const int16_t choice =
        DisplayMenuArray(-1, -1, title, static_cast<int16_t>(items.size()), nullptr, items.data(), nullptr);
    if (choice < 1)
        return;
    // The first choices are the fields in FindFieldsOf order; the one after them can only be the
    // change.
    if (choice <= static_cast<int16_t>(fields.size()))
        Find(s, fields[static_cast<std::size_t>(choice - 1)]);
    else
        ChangeSelected(s);
}

void RepeatFindCommand(EditSession &s)
{
    if (!haveLast || FindFieldKind(last.field) != Prefs.EditMode) {
        Beep();
        ShowStatusMessage("No find to repeat (F4 finds)");
        return;
    }
    const std::vector<int16_t> found = FindMatches(*s.level, last);
    if (found.empty()) {
        Beep();
        ShowStatusMessage("None with %s", FindValueText(last).c_str());
        return;
    }
    // The first match above the current object, wrapping to the first match past the end: with
    // matches {3, 8, 12}, current 8 gives 12 as 3 of 3, current 12 gives 3 as 1 of 3, and current
    // -1 gives 3.
    auto next = std::upper_bound(found.begin(), found.end(), s.Edit.CurObject);
    const int16_t n = next == found.end() ? found.front() : *next;
    const int32_t k = static_cast<int32_t>((next == found.end() ? found.begin() : next) - found.begin()) + 1;
    // The selection is left as it is; only the current object and the view move.
    s.Edit.CurObject = n;
    GoToObject(Prefs.EditMode, n);
    s.Edit.RedrawMap = 1;
    ShowStatusMessage("%s %d: %d of %d", KindWord(Prefs.EditMode, 1), n, k, static_cast<int32_t>(found.size()));
}

void ForgetLastFind()
{
    // With haveLast false, F4 offers no change and Shift+F4 refuses until a new find.
    haveLast = false;
    last = FindQuery();
}
