// The editor's 3D view: the camera and its keys, the edits of the surface
// under the cross, the panel, and the loop that runs it from the map.
#include "editor/dialogs/view3d_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalog/things.h"
#include "editor/session/autosave.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor/view/props_common.h"
#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/level_refs.h"
#include "level/swapmem.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "textures/textures.h"
#include "ui/menus.h"

namespace {

// Used to turn the camera's angle in degrees into radians for cos and sin.
constexpr double kPi = 3.14159265358979323846;

// The panel below the view: a raised box of three text lines.
constexpr int kPanelHeight = 42;

// Steps of the keys: a normal one, and a fine one with Shift.
constexpr double kMoveStep = 16, kFineMoveStep = 4;
// The turn steps are in degrees; the Shift variants are the fine steps.
constexpr double kTurnStep = 7.5, kFineTurnStep = 1;
constexpr double kEyeStep = 8, kFineEyeStep = 1;
// Floor and ceiling heights change by whole units, so their steps are integers.
constexpr int kHeightStep = 8, kFineHeightStep = 1;
// One wheel notch moves the camera 32 units forward or back.
constexpr double kWheelStep = 32;
// Degrees of turn per pixel of a mouse drag.
constexpr double kDragTurn = 0.25;

// Each step moves the horizon by this fraction of the view's height; kMaxLook caps the total in
// either direction.
constexpr double kLookStep = 0.05, kFineLookStep = 0.01;  // of the view's height
constexpr double kMaxLook = 0.6;
// The two help lines are drawn under the status line and are cut to the panel's width like it.
constexpr const char *kKeys1 = "Move: Up/Dn W/S  Strafe: , .  Turn: Lt/Rt A/D  Look: Ins/Del  Eye: PgUp/PgDn";
constexpr const char *kKeys2 = "Enter: texture  =/-: height  Shift: finer  Home: level  ^Z/^Y: undo  F6: map";

using props::NameOf;
using props::StoreName;

// Either Shift key selects the fine steps.
bool Shifted(uint16_t shift) { return (shift & (plat::SHIFT_LEFT | plat::SHIFT_RIGHT)) != 0; }

int KeyChar(uint16_t key)
{
    // Only the low byte is looked at; a value of 128 or more gives 0, and lower-case letters are
    // raised, so 'w' and 'W' both give 'W'.
    const int low = key & 0xFF;
    if (low >= 128)
        return 0;
    return low >= 'a' && low <= 'z' ? low - 'a' + 'A' : low;
}

// The texture field of a wall part.
char *PartField(SideDef &sd, view3d::SurfaceKind kind)
{
    // Any kind that is neither Upper nor Lower, Middle included, gives the normal texture field
    // tex3.
    switch (kind) {
    case view3d::SurfaceKind::Upper: return sd.tex1;
    case view3d::SurfaceKind::Lower: return sd.tex2;
    default: return sd.tex3;
    }
}

const char *PartWord(view3d::SurfaceKind kind)
{
    switch (kind) {
    case view3d::SurfaceKind::Upper: return "upper";
    case view3d::SurfaceKind::Lower: return "lower";
    default: return "middle";
    }
}

bool IsWall(view3d::SurfaceKind kind)
{
    return kind == view3d::SurfaceKind::Upper || kind == view3d::SurfaceKind::Middle ||
           kind == view3d::SurfaceKind::Lower;
}

// Clamped so that a position handed to CameraAt never leaves the 16-bit map range.
double HeldInMap(double v) { return std::clamp(v, -32768.0, 32767.0); }

} // namespace

View3DMode::View3DMode(EditSession &session) : ses_(session), level_(*session.level) {}
View3DMode::~View3DMode() = default;

int View3DMode::ViewWidth() const { return Scr.ScrMaxX + 1; }
// The panel's 42 lines are taken from the bottom: with ScrMaxY = 479 the view is 438 lines high.
int View3DMode::ViewHeight() const { return Scr.ScrMaxY + 1 - kPanelHeight; }

// The level is built first and then the view made from it; Draw and Refresh use view_, so Open
// must succeed before either is called.
bool View3DMode::Open(std::string *error)
{
    if (!level_.Open(error) || !level_.Update(error))
        return false;
    view_ = std::make_unique<view3d::View>(level_.Level(), level_.Graphics());
    return true;
}

// The eye height and the horizon are reset before Stand, so the camera's height is worked out from
// the default eye.
void View3DMode::PlaceCamera(double x, double y, double angle)
{
    eye_ = view3d::kEyeHeight;
    cam_.horizon = 0;
    Stand(x, y);
    cam_.angle = angle;
}

void View3DMode::Stand(double x, double y)
{
    // CameraAt gives the height from the eye over the floor at that point, so walking onto a step
    // or a ledge raises or lowers the camera.
    const view3d::Camera c = view3d::CameraAt(level_.Level(), HeldInMap(x), HeldInMap(y), cam_.angle, eye_);
    cam_.x = c.x;
    cam_.y = c.y;
    cam_.z = c.z;
}

bool View3DMode::PlaceAtPlayerStart()
{
    // The first Thing of type 1 in the array wins; with none, the camera stays where it was
    // placed.
    for (int32_t n = 0; n < Edited().NumThings; n++)
        if (Edited().Things[n].type == 1) {
            PlaceCamera(Edited().Things[n].xpos, Edited().Things[n].ypos, Edited().Things[n].angle);
            return true;
        }
    return false;
}

void View3DMode::Move(double forward, double side)
{
    const double a = cam_.angle * kPi / 180;
    // The angle is measured from +x towards +y. A positive side value moves to the right: facing
    // 90 degrees, side = 16 adds 16 to x.
    const double x = cam_.x + std::cos(a) * forward + std::sin(a) * side;
    const double y = cam_.y + std::sin(a) * forward - std::cos(a) * side;
    Stand(x, y);
}

void View3DMode::Turn(double degrees)
{
    // The result stays in 0..360: 355 + 7.5 gives 2.5, and 2.5 - 7.5 gives -5, which becomes 355.
    double a = std::fmod(cam_.angle + degrees, 360.0);
    if (a < 0)
        a += 360;
    cam_.angle = a;
}

void View3DMode::RaiseEye(double units)
{
    // The eye stays between the floor and 4 below the ceiling where the
    // camera stands (as the game keeps it), so that every step shows.
    double eye = eye_ + units;
    // Outside every Sector (s < 0) there is no limit, and only the Stand below decides the height.
    const int s = level_.Level().SectorAt(cam_.x, cam_.y);
    if (s >= 0) {
        const view3d::ViewLevel::Sec &sec = level_.Level().sectors[static_cast<std::size_t>(s)];
        // Example: floor 0, ceiling 128, eye 120 plus 8 gives min(128, 124) = 124; a further step
        // stays at 124 and beeps.
        eye = std::min(eye, sec.ceil - 4 - sec.floor);
        eye = std::max(eye, 1.0);
    }
    if (eye == eye_) {
        Beep();
        return;
    }
    eye_ = eye;
    Stand(cam_.x, cam_.y);
}

void View3DMode::Look(double fraction)
{
    // The horizon stays within ±0.6 of the view's height; a step that changes nothing beeps.
    const double h = std::clamp(cam_.horizon + fraction, -kMaxLook, kMaxLook);
    if (h == cam_.horizon) {
        Beep();
        return;
    }
    cam_.horizon = h;
}

void View3DMode::Drag(int dx, int dy)
{
    // A drag to the right gives a negative turn, the same direction as the right arrow key.
    Turn(-dx * kDragTurn);
    // Up the screen looks up: the horizon goes down.
    if (dy != 0 && ViewHeight() > 0)
        cam_.horizon = std::clamp(cam_.horizon - static_cast<double>(dy) / ViewHeight(), -kMaxLook, kMaxLook);
}

void View3DMode::Wheel(int steps) { Move(steps * kWheelStep, 0); }

void View3DMode::Refuse(const char *message)
{
    // The message is shown in the panel until the next key clears it.
    Beep();
    message_ = message;
}

void View3DMode::Refresh()
{
    std::string error;
    // When the level cannot be rebuilt the old view is kept and the error shown.
    if (!level_.Update(&error)) {
        Refuse(error.c_str());
        return;
    }
    view_->SetLevel(level_.Level());
    // Stand is run again because an edited floor can move the camera's height.
    Stand(cam_.x, cam_.y);
}

template <typename F>
void View3DMode::Change(F edit)
{
    // The edit is wrapped in its own change, so each edit in the view is one step for undo.
    BeginLevelChange();
    edit();
    EndLevelChange();
    // What a change says goes to the view's panel, not the map's status line.
    ClearStatusMessage();
    Refresh();
}

void View3DMode::ChooseTexture()
{
    // current_ is the surface found under the cross at the last Draw, so the edit goes to what was
    // on the screen.
    const view3d::Surface s = current_;
    // A wall part is edited only when its SideDef exists; the texture field is picked by the
    // part's kind.
    if (IsWall(s.kind) && IsSideDefNum(Edited(), s.sidedef)) {
        props::Name name = NameOf(PartField(Edited().SideDefs[s.sidedef], s.kind));
        ChooseWallTexture(-1, -1, "Choose a wall texture", TexNames.NumWTexture, TexNames.WTexture, name.s);
        if (!name.s[0])
            return;
        Change([&] {
            SetChangeLabel("texture %s on the %s part of SideDef %d", name.s, PartWord(s.kind), s.sidedef);
            StoreName(PartField(Edited().SideDefs[s.sidedef], s.kind), name.s);
        });
        return;
    }
    if ((s.kind == view3d::SurfaceKind::Floor || s.kind == view3d::SurfaceKind::Ceiling) && IsSectorNum(Edited(), s.sector)) {
        const bool floor = s.kind == view3d::SurfaceKind::Floor;
        props::Name name = NameOf(floor ? Edited().Sectors[s.sector].floort : Edited().Sectors[s.sector].ceilt);
        ChooseFloorTexture(-1, -1, floor ? "Choose a floor texture" : "Choose a ceiling texture", TexNames.NumFTexture,
                           TexNames.FTexture, name.s);
        if (!name.s[0])
            return;
        Change([&] {
            SetChangeLabel("%s flat %s of Sector %d", floor ? "floor" : "ceiling", name.s, s.sector);
            StoreName(floor ? Edited().Sectors[s.sector].floort : Edited().Sectors[s.sector].ceilt, name.s);
        });
        return;
    }
    if (s.kind == view3d::SurfaceKind::Thing && s.thing >= 0 && s.thing < Edited().NumThings) {
        // For a Thing, Enter picks a new type instead of a texture; a negative result from either
        // call means nothing was chosen.
        const int16_t p = GetANewThing();
        const int16_t type = p >= 0 ? GetThingNum(p) : int16_t{-1};
        if (type < 0)
            return;
        Change([&] {
            SetChangeLabel("type %d of Thing %d", type, s.thing);
            props::Store(Edited().Things[s.thing].type, type);
        });
        return;
    }
    Refuse("Nothing under the cross to choose a texture for");
}

void View3DMode::ChangeHeight(int delta)
{
    const view3d::Surface s = current_;
    // Only floors and ceilings of an existing Sector can be raised or lowered.
    if ((s.kind != view3d::SurfaceKind::Floor && s.kind != view3d::SurfaceKind::Ceiling) || !IsSectorNum(Edited(), s.sector)) {
        Refuse("Point the cross at a floor or a ceiling to raise or lower it");
        return;
    }
    const bool floor = s.kind == view3d::SurfaceKind::Floor;
    const int16_t old = floor ? Edited().Sectors[s.sector].floorh : Edited().Sectors[s.sector].ceilh;
    // The sum is clamped in int before narrowing: 32760 + 8 gives 32767, and a height already at
    // 32767 is refused.
    const int16_t v = static_cast<int16_t>(std::clamp(old + delta, -32768, 32767));
    if (v == old) {
        Refuse("The height is at its limit");
        return;
    }
    Change([&] {
        SetChangeLabel("%s the %s of Sector %d to %d", delta > 0 ? "raise" : "lower", floor ? "floor" : "ceiling",
                       s.sector, v);
        props::Store(floor ? Edited().Sectors[s.sector].floorh : Edited().Sectors[s.sector].ceilh, v);
    });
}

void View3DMode::UndoRedo(bool undo)
{
    if (undo)
        UndoCommand();
    else
        RedoCommand();
    // The status message left by the undo or redo is moved into the panel, and the map's status
    // line is cleared.
    message_ = StatusMessage();
    ClearStatusMessage();
    Refresh();
}

bool View3DMode::Key(uint16_t key, uint16_t shift)
{
    message_.clear();
    // The scan code comes from the high byte; letters are compared in upper case, so W and w do
    // the same.
    const int scan = key >> 8, c = KeyChar(key);
    const bool fine = Shifted(shift);
    const double move = fine ? kFineMoveStep : kMoveStep, turn = fine ? kFineTurnStep : kTurnStep;
    const double eye = fine ? kFineEyeStep : kEyeStep;
    const int height = fine ? kFineHeightStep : kHeightStep;
    const double look = fine ? kFineLookStep : kLookStep;
    // F6 and Escape end the view by returning false; every other key returns true.
    if (scan == plat::KEY_F6 || c == 27)
        return false;
    // ^Z and ^Y are tested on the raw low byte before the other keys.
    if ((key & 0xFF) == 26) {
        UndoRedo(true);
    } else if ((key & 0xFF) == 25) {
        UndoRedo(false);
    } else if (c == 13) {
        ChooseTexture();
    } else if (c == '=' || c == '+') {
        ChangeHeight(height);
    } else if (c == '-' || c == '_') {
        ChangeHeight(-height);
    } else if (scan == plat::KEY_UP || c == 'W') {
        Move(move, 0);
    } else if (scan == plat::KEY_DOWN || c == 'S') {
        Move(-move, 0);
    } else if (scan == plat::KEY_LEFT || c == 'A') {
        Turn(turn);
    } else if (scan == plat::KEY_RIGHT || c == 'D') {
        Turn(-turn);
    } else if (c == ',' || c == '<') {
        Move(0, -move);
    } else if (c == '.' || c == '>') {
        Move(0, move);
    } else if (scan == plat::KEY_PGUP) {
        RaiseEye(eye);
    } else if (scan == plat::KEY_PGDN) {
        RaiseEye(-eye);
    } else if (scan == plat::KEY_INSERT) {
        Look(look);
    } else if (scan == plat::KEY_DELETE) {
        Look(-look);
    } else if (scan == plat::KEY_HOME) {
        // Home puts back the default eye height and a level horizon without moving the camera
        // across the map.
        eye_ = view3d::kEyeHeight;
        cam_.horizon = 0;
        Stand(cam_.x, cam_.y);
    } else if (key != 0) {
        Beep();
    }
    return true;
}

std::string View3DMode::Describe(const view3d::Surface &s) const
{
    char text[160];
    if (IsWall(s.kind) && IsSideDefNum(Edited(), s.sidedef) && IsLineDefNum(Edited(), s.linedef)) {
        // The side is named first when the LineDef's first SideDef number equals the one under the
        // cross, second otherwise.
        const bool first = Edited().LineDefs[s.linedef].sidedef1 == s.sidedef;
        std::snprintf(text, sizeof text, "LineDef %d, %s side (SideDef %d): %s texture %s", s.linedef,
                      first ? "first" : "second", s.sidedef, PartWord(s.kind),
                      NameOf(PartField(Edited().SideDefs[s.sidedef], s.kind)).s);
        return text;
    }
    if ((s.kind == view3d::SurfaceKind::Floor || s.kind == view3d::SurfaceKind::Ceiling) && IsSectorNum(Edited(), s.sector)) {
        const Sector &sec = Edited().Sectors[s.sector];
        const bool floor = s.kind == view3d::SurfaceKind::Floor;
        std::snprintf(text, sizeof text, "Sector %d: %s %s at %d, light %d", s.sector, floor ? "floor" : "ceiling",
                      NameOf(floor ? sec.floort : sec.ceilt).s, floor ? sec.floorh : sec.ceilh, sec.light);
        return text;
    }
    if (s.kind == view3d::SurfaceKind::Thing && s.thing >= 0 && s.thing < Edited().NumThings) {
        const Thing &t = Edited().Things[s.thing];
        std::snprintf(text, sizeof text, "Thing %d: %s (type %d)", s.thing, GetThingName(t.type), t.type);
        return text;
    }
    // Also returned when the surface's object numbers name nothing in the edited level.
    return "Nothing under the cross";
}

std::string View3DMode::StatusLine() const
{
    // A pending message, such as a refusal, replaces the description until the next key.
    return message_.empty() ? Describe(current_) : message_;
}

void View3DMode::DrawPanel()
{
    const int y0 = Scr.ScrMaxY - kPanelHeight + 1;
    DrawScreenBox3D(0, y0, Scr.ScrMaxX, Scr.ScrMaxY);
    DrawScreenBoxHollow(6, y0 + 4, Scr.ScrMaxX - 6, y0 + 17);
    const std::string line = StatusLine();
    // At 8 pixels a character, a screen with ScrMaxX = 639 gives (639 - 20) / 8 = 77 characters;
    // longer lines are cut by %.*s.
    const int room = (Scr.ScrMaxX - 20) / 8;
    SetColor(message_.empty() ? WHITE : YELLOW);
    DrawScreenText(10, y0 + 7, "%.*s", room, line.c_str());
    SetColor(BLACK);
    DrawScreenText(10, y0 + 21, "%.*s", room, kKeys1);
    DrawScreenText(10, y0 + 31, "%.*s", room, kKeys2);
}

void View3DMode::Draw()
{
    const int w = ViewWidth(), h = ViewHeight();
    // Nothing is drawn while the screen is closed or when the panel leaves no room for the view.
    if (!plat::ScreenIsOpen() || w <= 0 || h <= 0)
        return;
    view3d::Frame frame{plat::ScreenPixels(), w, h, plat::ScreenWidth(), 1.0};
    // What no wall, floor or ceiling covers (the void outside the level, an
    // empty level) shows black, not the frame before.
    for (int y = 0; y < h; y++)
        std::memset(frame.pixels + static_cast<std::size_t>(y) * frame.pitch, TranslateToDoomColor(BLACK),
                    static_cast<std::size_t>(w));
    view_->Render(cam_, frame);
    plat::ScreenChanged(0, 0, w - 1, h - 1);
    const int cx = w / 2, cy = h / 2;
    // The surface under the middle is sampled on every draw; ChooseTexture, ChangeHeight and the
    // panel all read it.
    current_ = view_->SurfaceAt(cam_, w, h, 1.0, cx, cy);

    // The viewport is set to the whole screen before the cross and the panel are drawn.
    setviewport(0, 0, Scr.ScrMaxX, Scr.ScrMaxY, 1);
    // The cross: white arms with a dark edge, open in the middle so that
    // the pixel pointed at shows.
    SetColor(BLACK);
    // The black edges are drawn one pixel to each side of the white arms; the gap of two pixels on
    // each side of the centre leaves the pointed pixel uncovered.
    for (int d : {-1, 1}) {
        DrawScreenLine(cx - 7, cy + d, cx - 3, cy + d);
        DrawScreenLine(cx + 3, cy + d, cx + 7, cy + d);
        DrawScreenLine(cx + d, cy - 7, cx + d, cy - 3);
        DrawScreenLine(cx + d, cy + 3, cx + d, cy + 7);
    }
    SetColor(WHITE);
    DrawScreenLine(cx - 7, cy, cx - 3, cy);
    DrawScreenLine(cx + 3, cy, cx + 7, cy);
    DrawScreenLine(cx, cy - 7, cx, cy - 3);
    DrawScreenLine(cx, cy + 3, cx, cy + 7);
    DrawPanel();
}

void View3DCommand(EditSession &s, Bool fromStart)
{
    s.DragObject = 0;
    s.StretchSelBox = 0;
    s.Edit.RedrawMap = 1;
    // The dispatcher opened a change for this command; each edit in the
    // view is a step of its own.
    if (LevelChangeOpen())
        EndLevelChange();

    int16_t px = Scr.PointerX, py = Scr.PointerY;
    if (Scr.UseMouse)
        GetMouseCoords(&px, &py, nullptr);
    // Only a pointer inside the map area gives the start point; otherwise the camera starts at the
    // map's origin.
    const bool onMap = px >= 0 && px <= Scr.ScrMaxX - PANEL_WIDTH - 1 && py > MENU_BAR_HEIGHT && py <= Scr.ScrMaxY - 19;
    const int x = onMap ? ScreenToMapX(s, px) : s.OrigX, y = onMap ? ScreenToMapY(s, py) : s.OrigY;

    View3DMode mode(s);
    std::string error;
    if (!mode.Open(&error)) {
        Beep();
        Notify(-1, -1, "The 3D view cannot be shown:", error.c_str());
        return;
    }
    HideMousePointer();
    mode.PlaceCamera(x, y, 90);
    // With fromStart and no Thing of type 1, the camera keeps the pointer's spot and a beep is
    // given.
    if (fromStart && !mode.PlaceAtPlayerStart())
        Beep();
    ClearStatusMessage();
    mode.Draw();
    plat::ScreenPresent();

    // A drag turns: the pointer is put back in the middle after each read,
    // so that a turn never stops at the screen's edge.
    const int mx = Scr.ScrMaxX / 2, my = Scr.ScrMaxY / 2;
    bool dragging = false;
    bool leave = false;
    while (!leave) {
        AutosaveTick();
        bool redraw = false;
        if (Scr.UseMouse) {
            int16_t bx, by, buttons;
            GetMouseCoords(&bx, &by, &buttons);
            if (buttons & plat::MOUSE_LEFT) {
                // The first read of a press only puts the pointer back in the middle and turns
                // nothing, so the jump from wherever the button went down is not taken as a drag.
                if (dragging && (bx != mx || by != my)) {
                    mode.Drag(bx - mx, by - my);
                    redraw = true;
                }
                if (bx != mx || by != my)
                    SetMouseCoords(mx, my);
                dragging = true;
            } else {
                dragging = false;
            }
            // A wheel notch counts only in mouse mode and moves the camera forward or back by a
            // fixed step.
            const int wheel = plat::MouseWheel();
            if (wheel != 0) {
                mode.Wheel(wheel);
                redraw = true;
            }
        }
        // Every key waiting is taken before the next frame, so a held key
        // never falls behind.
        while (plat::KeyWaiting()) {
            const uint16_t key = plat::ReadKey();
            if (!mode.Key(key, plat::ShiftState())) {
                leave = true;
                break;
            }
            redraw = true;
        }
        // The screen is redrawn only after input that changed something, and never on the pass
        // that leaves.
        if (redraw && !leave) {
            HideMousePointer();
            mode.Draw();
            plat::ScreenPresent();
        }
    }

    // Back on the map, centred where the camera stood.
    CenterMapAroundCoords(static_cast<int>(std::lround(mode.Camera().x)), static_cast<int>(std::lround(mode.Camera().y)));
    // The pointer is put back where it was on the map before the view opened.
    if (Scr.UseMouse)
        SetMouseCoords(Scr.PointerX, Scr.PointerY);
    ShowMousePointer();
    s.Edit.RedrawMap = 1;
}
