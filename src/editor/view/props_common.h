// What the object panel, the property editor and the panel's quick edits
// share: where the panel's elements lie (the quick edits click on what the
// panel drew), name fields as strings, and writing a field so that a change,
// and only a change, is recorded.
#pragma once

#include <cstdint>
#include <cstring>

#include "editor/session/session.h"
#include "gfx/gfx.h"
#include "level/levels.h"

namespace props {

// The panel column along the right edge, from the menu bar down to the
// scale box.
inline int PanelLeft() { return Scr.ScrMaxX - 185; }
inline int PanelRight() { return Scr.ScrMaxX; }
inline int PanelBottom() { return Scr.ScrMaxY - 58; }
// The scale box below the panel.
inline int ScaleBoxTop() { return Scr.ScrMaxY - 56; }

// The LineDef panel spreads its rows by 2 pixels per step on tall screens.
inline int Spacer() { return Scr.ScrMaxY > 480 ? 2 : 0; }
// Top of the k-th flag button (k = 0 .. 8).
inline int FlagTop(int k) { return 73 + 3 * Spacer() + k * (17 + Spacer()); }
// Top of the block of side 0 (first) or 1 (second).
inline int SideBlockTop(int side) { return 229 + 12 * Spacer() + side * (6 * Spacer() + 82); }
// Rows of a SideDef block that starts at b: offsets, Sector reference, and
// the texture lines (0 upper, 1 normal, 2 lower).
inline int OffsetsY(int b) { return b + Spacer() + 12; }
inline int SectorRefY(int b) { return OffsetsY(b) + Spacer() + 10; }
inline int TextureY(int b, int k) { return SectorRefY(b) + 2 * Spacer() + 14 + k * (Spacer() + 15); }
// The LineDef's tag line and its type box.
inline int LineTagY() { return SideBlockTop(2); }
inline int LineTypeY() { return LineTagY() + Spacer() + 12; }

// Rows of the Thing panel.
constexpr int THING_DEAF_Y = 128;
constexpr int THING_SKILL12_Y = 163;  // two-line button, 26 high
constexpr int THING_SKILL3_Y = 193;
constexpr int THING_SKILL45_Y = 213;  // two-line button
constexpr int THING_MULTI_Y = 243;
constexpr int THING_ANGLE_Y = 278;
// The sprite area: PanelBottom() - 125 to PanelBottom() - 5.
constexpr int THING_SPRITE_TOP = 125;

// Rows of the Sector panel (text lines; their SET buttons end 10 lower).
constexpr int SECTOR_FLOOR_Y = 53;
constexpr int SECTOR_CEIL_Y = 68;
constexpr int SECTOR_LIGHT_Y = 88;
constexpr int SECTOR_TYPE_Y = 116;  // the hollow type box, 116 to 129
constexpr int SECTOR_FLOORT_Y = 158;
constexpr int SECTOR_CEILT_Y = 173;
// The tag line lies 15 above the panel's bottom.
inline int SectorTagY() { return PanelBottom() - 15; }

// The text of an 8-character name field, which has no terminator when all
// eight are used.
struct Name {
    char s[9];
};
inline Name NameOf(const char *field)
{
    Name n{};
    std::memcpy(n.s, field, 8);
    n.s[8] = '\0';
    return n;
}

// Writes v into a field; true when that changed it.
inline bool Store(int16_t &field, int16_t v)
{
    if (field == v)
        return false;
    field = v;
    return true;
}

// Writes a name (its first 8 characters, NUL-padded) into an 8-character
// field; true when that changed it.
inline bool StoreName(char *field, const char *name)
{
    char padded[8] = {};
    for (int k = 0; k < 8 && name[k]; k++)
        padded[k] = name[k];
    if (std::memcmp(field, padded, 8) == 0)
        return false;
    std::memcpy(field, padded, 8);
    return true;
}

} // namespace props
