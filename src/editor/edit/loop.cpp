// The editor loop: one cycle polls the mouse and the keyboard without
// waiting, scrolls the map at the screen's edges, hands clicks on the scale
// box and the panel to their handlers, turns clicks on the menu bar and the
// map into key codes, carries a running drag or selection box on, picks the
// current object under the pointer, redraws what changed and dispatches the
// key of the cycle.
//
// Two things are paced by the clock, not by cycles (a cycle takes from a
// few microseconds to a frame): the pick-up delay and the edge scrolling.
#include "editor/edit/loop.h"

#include <cstdio>
#include <cstring>

#include "core/options.h"
#include "editor/dialogs/find_change.h"
#include "editor/dialogs/panel_edits.h"
#include "editor/edit/play.h"
#include "editor/input/commands.h"
#include "editor/session/autosave.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/game.h"
#include "level/levels.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "wad/wads.h"


void ResetEditState()
{
    Ses().Edit = EditState();
    Ses().DragObject = 0;
    Ses().StretchSelBox = 0;
    Ses().EditType = 0;
    Ses().Moving = 0;
    ResetInfoBoxCaches();
    ClearStatusMessage();
    Ses().history.Reset();
    ForgetLastFind();
}

namespace {

// One step of edge scrolling per this many milliseconds.
constexpr uint32_t SCROLL_STEP_MS = 40;

// The pick-up delay: the option counts cycles of a loop that took about a
// millisecond and a half each; here it is that time, so 100 waits 0.15 s.
uint32_t PickupDelayMs()
{
    if (Ses().pickupwait < 0)
        return 0;
    const int32_t cycles = Ses().pickupwait > 1000 ? 1000 : Ses().pickupwait;
    return static_cast<uint32_t>(cycles) * 3 / 2;
}

bool InMapArea(int x, int y)
{
    return x >= 0 && x <= Scr.ScrMaxX - PANEL_WIDTH - 1 && y >= MENU_BAR_HEIGHT + 1 && y <= Scr.ScrMaxY - 19;
}

// A grid of 0 or a power of two from 8 to 256; another value is taken down
// to the power of two below it, within that range.
int16_t SaneGrid(int16_t grid)
{
    if (grid <= 0)
        return 0;
    int16_t g = 256;
    while (g > 8 && g > grid)
        g = static_cast<int16_t>(g / 2);
    return g;
}

void Update(Bool redrawmap, Bool, Bool quick)
{
    UpdateScreen(Ses(), redrawmap, quick);
}

// A full redraw when the pointer comes to rest off the map.
void FirstTimeOff()
{
    if (Ses().Edit.FirstTimeIn) {
        Update(1, 1, 0);
        Ses().Edit.FirstTimeIn = 0;
    }
}

// Edge scrolling; true when the pointer rests on an edge where the map can
// scroll (the rest of the cycle is skipped then).
bool EdgeScroll()
{
    if (plat::ShiftState() & plat::SHIFT_SCROLL)
        return false;
    const int32_t step = Ses().Scale <= 1.0f ? static_cast<int32_t>(Prefs.MoveSpeed * 2.0 / Ses().Scale) : 2;
    const int32_t centery = ScreenToMapY(Prefs.ScrCenterY);
    int32_t dx = 0, dy = 0;
    if (Scr.PointerY == Scr.ScrMaxY && centery > Lv().MapMinY)
        dy = -step;
    else if (Scr.PointerY == 0 && centery < Lv().MapMaxY)
        dy = step;
    else if (Scr.PointerX == 0 && Ses().OrigX > Lv().MapMinX)
        dx = -step;
    else if (Scr.PointerX == Scr.ScrMaxX && Ses().OrigX < Lv().MapMaxX)
        dx = step;
    else
        return false;
    const uint32_t now = plat::Millis();
    if (!Ses().Moving || now - Ses().Edit.LastScroll >= SCROLL_STEP_MS) {
        SetViewOrigin(int32_t{Ses().OrigX} + dx, int32_t{Ses().OrigY} + dy);
        Ses().Edit.LastScroll = now;
        Ses().Moving = 1;
        Update(1, 0, 1);
    }
    return true;
}

// The rubber band of the selection box, shown for a moment in XOR over the
// map (the same conversions as the map's drawing).
void StretchBox()
{
    const int32_t x = ScreenToMapX(Scr.PointerX), y = ScreenToMapY(Scr.PointerY);
    const int32_t bx = Ses().Edit.SelBoxX, by = Ses().Edit.SelBoxY;
    auto band = [&] {
        setviewport(0, MENU_BAR_HEIGHT, Scr.ScrMaxX - PANEL_WIDTH - 1, Scr.ScrMaxY - 19, 1);
        DrawMapLine(Ses(), bx, by, bx, y);
        DrawMapLine(Ses(), bx, y, x, y);
        DrawMapLine(Ses(), x, y, x, by);
        DrawMapLine(Ses(), x, by, bx, by);
        setviewport(0, 0, Scr.ScrMaxX, Scr.ScrMaxY, 1);
    };
    SetColor(CYAN);
    setwritemode(XOR_PUT);
    HideMousePointer();
    band();
    ShowMousePointer();
    plat::Delay(50);
    HideMousePointer();
    band();
    setwritemode(COPY_PUT);
    ShowMousePointer();
}

// The object under the pointer becomes current once it has stayed there for
// the pick-up delay; Shift freezes the current object.
void Pick()
{
    if (!InMapArea(Scr.PointerX, Scr.PointerY)) {
        Ses().Edit.OldObject = Ses().Edit.CurObject;
        return;
    }
    Ses().Edit.OldObject = Ses().Edit.CurObject;
    const uint32_t now = plat::Millis();
    if (plat::ShiftState() & (plat::SHIFT_LEFT | plat::SHIFT_RIGHT)) {
        Ses().Edit.WaitSince = now;
        return;
    }
    const int16_t c = GetCurObject(Lv(), Prefs.EditMode, ScreenToMapX(Scr.PointerX - 4), ScreenToMapY(Scr.PointerY - 4),
                                   ScreenToMapX(Scr.PointerX + 4), ScreenToMapY(Scr.PointerY + 4));
    if (c < 0 || c == Ses().Edit.OldObject)
        return;
    if (c != Ses().Edit.WaitObject) {
        Ses().Edit.WaitObject = c;
        Ses().Edit.WaitSince = now;
    } else if (now - Ses().Edit.WaitSince >= PickupDelayMs()) {
        Ses().Edit.CurObject = c;
        Ses().Edit.WaitObject = -1;
    }
}

// What a click on the panel changes: the selection's objects, or the
// current object alone.
void PanelChangeLabel()
{
    int32_t n = 0;
    for (SelPtr s = Ses().Selected; s; s = s->next)
        n++;
    if (n > 0)
        SetChangeLabel("panel edit of %d %s", n, KindWord(Prefs.EditMode, n));
    else
        SetChangeLabel("panel edit of %s %d", KindWord(Prefs.EditMode, 1), Ses().Edit.CurObject);
}

// Runs one command (or panel edit) as a level change; a drag's change goes
// on until the drag ends.
template <typename F>
void AsLevelChange(F command)
{
    Transaction change(Ses());
    command();
    change.SetScope(Ses().DragObject ? ChangeScope::UntilRelease : ChangeScope::OneShot);
}

// The pointer, and where the cycle turns them into keys the buttons: each
// change of the buttons is told to one read, so only that read takes them.
void ReadPointer(bool buttons = false)
{
    if (Scr.UseMouse)
        GetMouseCoords(&Scr.PointerX, &Scr.PointerY, buttons ? &Ses().Edit.buttons : nullptr);
}

// The mouse section of a cycle; false when the cycle ends here.
bool MouseSection(uint16_t *key, uint16_t *altkey)
{
    ReadPointer(true);
    // The wheel zooms only over the map; turned elsewhere it is dropped.
    Ses().Edit.wheel += plat::MouseWheel();
    if (!InMapArea(Scr.PointerX, Scr.PointerY))
        Ses().Edit.wheel = 0;
    if (EdgeScroll())
        return false;
    if (Ses().Moving) {
        Update(1, 1, 0);
        Ses().Moving = 0;
        Ses().Edit.RedrawMap = 0;
        Ses().Edit.RedrawObj = 0;
    }
    const int x = Scr.PointerX, y = Scr.PointerY;
    const int16_t buttons = Ses().Edit.buttons;
    if (x >= Scr.ScrMaxX - 185 && x <= Scr.ScrMaxX - 2 && y >= Scr.ScrMaxY - 56 && y <= Scr.ScrMaxY && !plat::KeyWaiting()) {
        FirstTimeOff();
        if (ScaleBoxClick(buttons)) {
            WaitForReset();
            Update(1, 1, 0);
        }
        return false;
    }
    if (x >= 0 && x <= Scr.ScrMaxX - 186 && y >= Scr.ScrMaxY - 18) {
        FirstTimeOff();
        // Keys are read here as anywhere (the arrow keys can bring the
        // pointer here); a click does nothing.
        if (!plat::KeyWaiting())
            return false;
        Ses().Edit.oldbuttons = buttons;
        return true;
    }
    if (x >= Scr.ScrMaxX - 185 && x <= Scr.ScrMaxX - 2 && y >= 18 && y <= Scr.ScrMaxY - 58 && !plat::KeyWaiting()) {
        FirstTimeOff();
        // Only a left click edits; over the panel otherwise nothing happens
        // (and no level change is opened at every cycle).
        Bool hit = 0;
        if (buttons == plat::MOUSE_LEFT)
            AsLevelChange([&] {
                PanelChangeLabel();
                hit = PanelClick(buttons, &Ses().Edit.CurObject);
            });
        if (hit) {
            // A click that opened a dialog counts as a change even when
            // the dialog was cancelled.
            Ses().history.CountAsChanged();
            WaitForReset();
            Update(1, 1, 0);
        }
        return false;
    }
    if (buttons == plat::MOUSE_LEFT && y < 17) {
        FirstTimeOff();
        const ClickKey k = MenuBarClick(x);
        if (!k.key)
            Beep();
        if (k.waitrelease)
            WaitForReset();
        *key = k.key;
        *altkey = k.altkey;
    } else if (y < 18 && !plat::KeyWaiting()) {
        FirstTimeOff();
        return false;
    } else {
        const uint16_t shift = plat::ShiftState();
        if (buttons != Ses().Edit.oldbuttons) {
            const ClickKey k = MapClick(buttons, shift);
            if (k.dropkey)
                plat::ReadKey();
            *key = k.key;
            *altkey = k.altkey;
        }
        // The wheel zooms about the pointer, as '+' and '-' do.
        if (*key == 0 && Ses().Edit.wheel != 0 && InMapArea(x, y)) {
            *key = Ses().Edit.wheel > 0 ? '+' : '-';
            *altkey = 0;
            Ses().Edit.wheel += Ses().Edit.wheel > 0 ? -1 : 1;
        }
    }
    Ses().Edit.oldbuttons = buttons;
    return true;
}

} // namespace

void StartEdit(int16_t episode, int16_t mission)
{
    const Bool fresh = Ses().Edit.NewLevel, recovered = Ses().Edit.Recovered, recoveredmap = Ses().Edit.RecoveredMap;
    ResetEditState();
    SetPlayCommand(PlayCommand);
    Ses().Edit.NewLevel = fresh;
    Ses().Edit.Recovered = recovered;
    Ses().Edit.RecoveredMap = recoveredmap;
    Ses().Edit.episode = episode;
    Ses().Edit.mission = mission;
    const char *file = Lv().Marker && Lv().Marker->wadfile ? Lv().Marker->wadfile->filename : nullptr;
    if (file && std::strcmp(file, Opt.MainWad) != 0)
        std::snprintf(Ses().WorkFilename, sizeof Ses().WorkFilename, "%s", file);
    else
        std::snprintf(Ses().WorkFilename, sizeof Ses().WorkFilename, "%s.WAD", LevelMarkerName(episode, mission).c_str());
    Ses().pickupwait = Prefs.PickupWait < 0 ? int16_t{-1} : Prefs.PickupWait;
    // A recovered level is not what its file holds; a new level has no BSP
    // data of its own to keep.
    Ses().history.Reset(Ses().Edit.Recovered != 0, Ses().Edit.NewLevel || Ses().Edit.RecoveredMap);
    if (Prefs.InitialScale < 1)
        Prefs.InitialScale = 1;
    if (Prefs.InitialScale > 20)
        Prefs.InitialScale = 20;
    Ses().Scale = TranslateToScale(Prefs.InitialScale);
    Prefs.GridScale = SaneGrid(Prefs.InitialGrid);
    if (Prefs.GridColor < 0 || Prefs.GridColor > 255)
        Prefs.GridColor = Prefs.GridColor < 0 ? 0 : 255;
    ForgetSelection(&Ses().Selected);
    CenterMapAroundCoords((int32_t{Lv().MapMinX} + Lv().MapMaxX) / 2, (int32_t{Lv().MapMinY} + Lv().MapMaxY) / 2);
    ResetMouseLimits();
    SetMouseCoords(Scr.PointerX, Scr.PointerY);
    ShowMousePointer();
    Ses().Edit.RedrawMap = 1;
}

ClickKey MenuBarClick(int x)
{
    static const struct {
        int x0, x1;
        uint16_t key;
        Bool alt, waitrelease;
    } zones[] = {
        {12, 59, plat::KEY_F << 8, 1, 0},    {60, 107, plat::KEY_E << 8, 1, 0},  // File, Edit
        {108, 171, plat::KEY_S << 8, 1, 0},  {172, 227, plat::KEY_M << 8, 1, 0}, // Search, Modes
        {228, 275, plat::KEY_I << 8, 1, 0},  {276, 347, plat::KEY_O << 8, 1, 0}, // Misc, Objects
        {348, 405, plat::KEY_C << 8, 1, 0},                                       // Check
        {406, 439, 'V', 0, 1}, {440, 459, 'L', 0, 1}, {460, 479, 'S', 0, 1}, {480, 499, 'T', 0, 1},
        {500, 525, plat::KEY_G << 8, 1, 1},
    };
    ClickKey k;
    k.altkey = plat::SHIFT_ALT;
    if (x >= Scr.ScrMaxX - 43) {
        k.key = plat::KEY_H << 8;
        return k;
    }
    for (const auto &z : zones)
        if (x >= z.x0 && x <= z.x1) {
            k.key = z.key;
            k.altkey = z.alt ? plat::SHIFT_ALT : 0;
            k.waitrelease = z.waitrelease;
            break;
        }
    return k;
}

ClickKey MapClick(int16_t buttons, uint16_t shift)
{
    const bool shifted = (shift & (plat::SHIFT_LEFT | plat::SHIFT_RIGHT | plat::SHIFT_CAPS)) != 0;
    ClickKey k;
    switch (buttons) {
    case plat::MOUSE_LEFT:
        if (shifted) {
            k.key = plat::KEY_INSERT << 8;
        } else if (shift & plat::SHIFT_ALT) {
            k.key = 'M';
            k.altkey = 1;
        } else if (shift & plat::SHIFT_CTRL) {
            if (Prefs.EditMode == KIND_LINEDEF)
                k.key = '.';
        } else {
            k.key = 'M';
        }
        break;
    case plat::MOUSE_RIGHT:
        if (shifted)
            k.key = plat::KEY_DELETE << 8;
        else if (shift & plat::SHIFT_CTRL)
            k.key = 'O';
        else if (!Ses().DragObject)
            k.key = 'D';
        break;
    case plat::MOUSE_LEFT | plat::MOUSE_RIGHT:
    case plat::MOUSE_MIDDLE:
        k.key = plat::KEY_INSERT << 8;
        k.dropkey = 1;
        break;
    default:
        // A release: it ends a running drag, else a running box.
        if (Ses().DragObject)
            k.key = 'D';
        else if (Ses().StretchSelBox)
            k.key = 'M';
        break;
    }
    return k;
}

void EditorLoop(int16_t episode, int16_t mission)
{
    StartEdit(episode, mission);
    int16_t OldX = -1, OldY = -1;
    while (!Ses().Edit.Leave) {
        AutosaveTick();
        Ses().Edit.OldObject = Ses().Edit.CurObject;
        MouseMoved(Scr.PointerX, Scr.PointerY);
        uint16_t key = 0, altkey = 0;
        if (Scr.UseMouse && !MouseSection(&key, &altkey))
            continue;
        Ses().Edit.FirstTimeIn = 1;

        if (Ses().DragObject) {
            if (DragStep(Ses()))
                Ses().Edit.RedrawMap = 1;
        } else if (Ses().StretchSelBox) {
            StretchBox();
        } else if (!Ses().Edit.RedrawObj && !Ses().EditType) {
            Pick();
        }

        if (Ses().Edit.RedrawMap || (Ses().Edit.CurObject >= 0 && Ses().Edit.CurObject != Ses().Edit.OldObject) || Ses().Edit.RedrawObj)
            Update(Ses().Edit.RedrawMap, Ses().Edit.RedrawObj, 0);
        Ses().Edit.RedrawObj = Ses().Edit.RedrawMap = 0;

        ReadPointer();
        if (key != 0 || plat::KeyWaiting()) {
            Ses().Edit.FirstTimeIn = 1;
            if (key == 0) {
                key = plat::ReadKey();
                altkey = plat::ShiftState();
            }
            AsLevelChange([&] { DispatchKey(Ses(), key, altkey); });
            if (Ses().Edit.Leave)
                break;
        }

        ReadPointer();
        if (Scr.PointerX != OldX || Scr.PointerY != OldY) {
            HideMousePointer();
            InfoBox(Ses(), Prefs.GridScale);
            ShowMousePointer();
            OldX = Scr.PointerX;
            OldY = Scr.PointerY;
        }
    }
    if (LevelChangeOpen())
        EndLevelChange();
    Ses().DragObject = 0;
    Ses().StretchSelBox = 0;
    ForgetSelection(&Ses().Selected);
    Ses().history.Reset();
}
