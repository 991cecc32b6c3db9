// Doom's Thing types: sprite, first frame, whether the Thing hangs from the
// ceiling (with its height) and whether the frame is drawn at full light.
#include "view3d/doom_things.h"

#include <cstring>

namespace view3d {

namespace {

// One table row per Thing type, looked up by type number.
struct DoomThing {
    int16_t type;
    const char *sprite;
    // The frame letter is copied into ThingLook as it is.
    char frame;
    bool bright;
    // The same value gives both the hanging flag and the height in DoomThingLook.
    int16_t hangs;  // height below the ceiling, 0: stands on the floor
    // Read only by IsDoomMonster.
    bool monster;
};

// Several types share a sprite and differ only in frame or hanging height, as with SARG for 3002
// and 58 or GOR2 for 50 and 59. A type missing from the table gets no sprite.
constexpr DoomThing kThings[] = {
    // Monsters.
    {3004, "POSS", 'A', false, 0, true}, {9, "SPOS", 'A', false, 0, true},    {65, "CPOS", 'A', false, 0, true},
    {3001, "TROO", 'A', false, 0, true}, {3002, "SARG", 'A', false, 0, true}, {58, "SARG", 'A', false, 0, true},
    {3006, "SKUL", 'A', true, 0, true},  {3005, "HEAD", 'A', false, 0, true}, {3003, "BOSS", 'A', false, 0, true},
    {69, "BOS2", 'A', false, 0, true},   {68, "BSPI", 'A', false, 0, true},   {71, "PAIN", 'A', false, 0, true},
    {66, "SKEL", 'A', false, 0, true},   {67, "FATT", 'A', false, 0, true},   {64, "VILE", 'A', false, 0, true},
    {7, "SPID", 'A', false, 0, true},    {16, "CYBR", 'A', false, 0, true},   {84, "SSWV", 'A', false, 0, true},
    {72, "KEEN", 'A', false, 72, true},  {88, "BBRN", 'A', false, 0, true},
    // Weapons and ammunition.
    {2001, "SHOT", 'A', false, 0, false}, {82, "SGN2", 'A', false, 0, false},  {2002, "MGUN", 'A', false, 0, false},
    {2003, "LAUN", 'A', false, 0, false}, {2004, "PLAS", 'A', false, 0, false}, {2005, "CSAW", 'A', false, 0, false},
    {2006, "BFUG", 'A', false, 0, false}, {2007, "CLIP", 'A', false, 0, false}, {2008, "SHEL", 'A', false, 0, false},
    {2010, "ROCK", 'A', false, 0, false}, {2047, "CELL", 'A', false, 0, false}, {2048, "AMMO", 'A', false, 0, false},
    {2049, "SBOX", 'A', false, 0, false}, {2046, "BROK", 'A', false, 0, false}, {17, "CELP", 'A', false, 0, false},
    {8, "BPAK", 'A', false, 0, false},
    // Health, armour, powers and keys.
    {2011, "STIM", 'A', false, 0, false}, {2012, "MEDI", 'A', false, 0, false}, {2014, "BON1", 'A', false, 0, false},
    {2015, "BON2", 'A', false, 0, false}, {2018, "ARM1", 'A', false, 0, false}, {2019, "ARM2", 'A', false, 0, false},
    {2013, "SOUL", 'A', true, 0, false},  {83, "MEGA", 'A', true, 0, false},    {2022, "PINV", 'A', true, 0, false},
    {2023, "PSTR", 'A', true, 0, false},  {2024, "PINS", 'A', true, 0, false},  {2025, "SUIT", 'A', true, 0, false},
    {2026, "PMAP", 'A', true, 0, false},  {2045, "PVIS", 'A', true, 0, false},  {5, "BKEY", 'A', false, 0, false},
    {6, "YKEY", 'A', false, 0, false},    {13, "RKEY", 'A', false, 0, false},   {38, "RSKU", 'A', false, 0, false},
    {39, "YSKU", 'A', false, 0, false},   {40, "BSKU", 'A', false, 0, false},
    // Lights, columns, trees and other decoration.
    {2028, "COLU", 'A', true, 0, false}, {85, "TLMP", 'A', true, 0, false},  {86, "TLP2", 'A', true, 0, false},
    {34, "CAND", 'A', true, 0, false},   {35, "CBRA", 'A', true, 0, false},  {44, "TBLU", 'A', true, 0, false},
    {45, "TGRN", 'A', true, 0, false},   {46, "TRED", 'A', true, 0, false},  {55, "SMBT", 'A', true, 0, false},
    {56, "SMGT", 'A', true, 0, false},   {57, "SMRT", 'A', true, 0, false},  {70, "FCAN", 'A', true, 0, false},
    {48, "ELEC", 'A', false, 0, false},  {30, "COL1", 'A', false, 0, false}, {31, "COL2", 'A', false, 0, false},
    {32, "COL3", 'A', false, 0, false},  {33, "COL4", 'A', false, 0, false}, {36, "COL5", 'A', false, 0, false},
    {37, "COL6", 'A', false, 0, false},  {47, "SMIT", 'A', false, 0, false}, {43, "TRE1", 'A', false, 0, false},
    {54, "TRE2", 'A', false, 0, false},  {41, "CEYE", 'A', true, 0, false},  {42, "FSKU", 'A', true, 0, false},
    {2035, "BAR1", 'A', false, 0, false}, {10, "PLAY", 'W', false, 0, false}, {12, "PLAY", 'W', false, 0, false},
    {15, "PLAY", 'N', false, 0, false},  {18, "POSS", 'L', false, 0, false}, {19, "SPOS", 'L', false, 0, false},
    {20, "TROO", 'M', false, 0, false},  {21, "SARG", 'N', false, 0, false}, {22, "HEAD", 'L', false, 0, false},
    {24, "POL5", 'A', false, 0, false},  {25, "POL1", 'A', false, 0, false}, {26, "POL6", 'A', false, 0, false},
    {27, "POL4", 'A', false, 0, false},  {28, "POL2", 'A', false, 0, false}, {29, "POL3", 'A', false, 0, false},
    {49, "GOR1", 'A', false, 68, false}, {50, "GOR2", 'A', false, 84, false}, {51, "GOR3", 'A', false, 84, false},
    {52, "GOR4", 'A', false, 68, false}, {53, "GOR5", 'A', false, 52, false}, {59, "GOR2", 'A', false, 84, false},
    {60, "GOR4", 'A', false, 68, false}, {61, "GOR3", 'A', false, 52, false}, {62, "GOR5", 'A', false, 52, false},
    {63, "GOR1", 'A', false, 68, false}, {73, "HDB1", 'A', false, 88, false}, {74, "HDB2", 'A', false, 88, false},
    {75, "HDB3", 'A', false, 64, false}, {76, "HDB4", 'A', false, 64, false}, {77, "HDB5", 'A', false, 64, false},
    {78, "HDB6", 'A', false, 64, false}, {79, "POB1", 'A', false, 0, false}, {80, "POB2", 'A', false, 0, false},
    {81, "BRS1", 'A', false, 0, false},
};

// Linear search in table order; the first row with the type wins, and an unlisted type gives
// nullptr.
const DoomThing *Find(int16_t type)
{
    for (const DoomThing &t : kThings)
        if (t.type == type)
            return &t;
    return nullptr;
}

} // namespace

ThingLook DoomThingLook(const Thing &t)
{
    // For an unknown type the ThingLook is returned as it was constructed.
    ThingLook look;
    const DoomThing *d = Find(t.type);
    if (d == nullptr)
        return look;
    // Copies exactly the four letters of the sprite name; the table strings hold four letters
    // each.
    std::memcpy(look.sprite, d->sprite, 4);
    look.frame = d->frame;
    look.bright = d->bright;
    // A nonzero hangs both marks the Thing as hanging and sets its height: KEEN's 72 gives hangs
    // true and height 72, while 0 gives false and 0.
    look.hangs = d->hangs > 0;
    look.height = d->hangs;
    return look;
}

bool IsDoomMonster(int16_t type)
{
    const DoomThing *d = Find(type);
    // Types missing from the table count as not monsters.
    return d != nullptr && d->monster;
}

} // namespace view3d
