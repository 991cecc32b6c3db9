// The LineDef and Sector types of Doom and Doom II (one engine, the same
// types in both): the types of the original games, named in the manner of
// Heretic's catalogue, and the order of their pickers.
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/tables.h"

namespace catalog {

namespace {

// How a line is set off: the trigger words of the long names.  A short
// name begins with the word's first letter and an underscore.
constexpr const char *BUTTON = "Button";     // switch, again and again (SR)
// Each trigger word's first letter is the short-name prefix: Button gives B_, Switch S_, Manual
// M_, Retriggr R_, Trigger T_, Impact I_, Effect E_. This keeps repeatable and one-time switches
// apart in the short names as well.
constexpr const char *SWITCH = "Switch";     // switch, once (S1)
constexpr const char *MANUAL = "Manual";     // used on the door itself (DR, D1)
// At eight letters this is the longest word, so every word leaves at least one blank in the
// 9-character field that DoomLineDefs pads it to.
constexpr const char *RETRIGGR = "Retriggr"; // walked over, every time (WR)
constexpr const char *TRIGGER = "Trigger";   // walked over, once (W1)
constexpr const char *IMPACT = "Impact";     // shot (G1, GR)
// In this table only type 48 uses it.
constexpr const char *EFFECT = "Effect";     // always at work

// One picker row in source form. The trigger and the description are kept apart so that
// DoomLineDefs can pad each to its own field width when it builds the long names.
struct Row {
    // Rows keep their order in the picker, so a row's position in Rows is its picker row number.
    int16_t code;           // LineDef type, or a negative group header code
    const char *shortname;  // null on header rows
    // Type 0 has no trigger, so it is padded on its own to the full 37 characters.
    const char *trigger;    // null on header rows and for type 0
    // For type rows, the longest text here is 27 characters, which fits the 28-character field.
    const char *text;       // the description, or the header's title
};

// "Raise Door" opens, waits and closes again; "Open Door" stays open.
const Row Rows[] = {
    {0, "None", nullptr, "Normal (No special tag)"},
    {-1, nullptr, nullptr, "Doors"},
    {1, "M_RaiseDoor", MANUAL, "Raise Door"},
    {31, "M_OpenDoor", MANUAL, "Open Door"},
    {117, "M_BlzRaisDoor", MANUAL, "Blazing Raise Door"},
    {118, "M_BlzOpenDoor", MANUAL, "Blazing Open Door"},
    {63, "B_RaiseDoor", BUTTON, "Raise Door"},
    {61, "B_OpenDoor", BUTTON, "Open Door"},
    {42, "B_CloseDoor", BUTTON, "Close Door"},
    {114, "B_BlzRaisDoor", BUTTON, "Blazing Raise Door"},
    {115, "B_BlzOpenDoor", BUTTON, "Blazing Open Door"},
    {116, "B_BlzCloseDr", BUTTON, "Blazing Close Door"},
    {29, "S_RaiseDoor", SWITCH, "Raise Door"},
    {103, "S_OpenDoor", SWITCH, "Open Door"},
    {50, "S_CloseDoor", SWITCH, "Close Door"},
    {111, "S_BlzRaisDoor", SWITCH, "Blazing Raise Door"},
    {112, "S_BlzOpenDoor", SWITCH, "Blazing Open Door"},
    {113, "S_BlzCloseDr", SWITCH, "Blazing Close Door"},
    {90, "R_RaiseDoor", RETRIGGR, "Raise Door"},
    {86, "R_OpenDoor", RETRIGGR, "Open Door"},
    {75, "R_CloseDoor", RETRIGGR, "Close Door"},
    {76, "R_CloseDoor30", RETRIGGR, "Close Door for 30s"},
    {105, "R_BlzRaisDoor", RETRIGGR, "Blazing Raise Door"},
    {106, "R_BlzOpenDoor", RETRIGGR, "Blazing Open Door"},
    {107, "R_BlzCloseDr", RETRIGGR, "Blazing Close Door"},
    {4, "T_RaiseDoor", TRIGGER, "Raise Door"},
    {2, "T_OpenDoor", TRIGGER, "Open Door"},
    {3, "T_CloseDoor", TRIGGER, "Close Door"},
    {16, "T_CloseDoor30", TRIGGER, "Close Door for 30s"},
    {108, "T_BlzRaisDoor", TRIGGER, "Blazing Raise Door"},
    {109, "T_BlzOpenDoor", TRIGGER, "Blazing Open Door"},
    {110, "T_BlzCloseDr", TRIGGER, "Blazing Close Door"},
    {46, "I_OpenDoor", IMPACT, "Open Door"},
    {-2, nullptr, nullptr, "Locked Doors"},
    {26, "M_RaisDrBlue", MANUAL, "Raise Door [Blue]"},
    {28, "M_RaisDrRed", MANUAL, "Raise Door [Red]"},
    {27, "M_RaisDrYell", MANUAL, "Raise Door [Yellow]"},
    {32, "M_OpenDrBlue", MANUAL, "Open Door [Blue]"},
    {33, "M_OpenDrRed", MANUAL, "Open Door [Red]"},
    {34, "M_OpenDrYell", MANUAL, "Open Door [Yellow]"},
    {99, "B_BlzOpenBlue", BUTTON, "Blazing Open Door [Blue]"},
    {134, "B_BlzOpenRed", BUTTON, "Blazing Open Door [Red]"},
    {136, "B_BlzOpenYell", BUTTON, "Blazing Open Door [Yellow]"},
    {133, "S_BlzOpenBlue", SWITCH, "Blazing Open Door [Blue]"},
    {135, "S_BlzOpenRed", SWITCH, "Blazing Open Door [Red]"},
    {137, "S_BlzOpenYell", SWITCH, "Blazing Open Door [Yellow]"},
    {-3, nullptr, nullptr, "Raise Floor"},
    {64, "B_FlrUpLowCl", BUTTON, "Floor Up to Lowest Ceiling"},
    {101, "S_FlrUpLowCl", SWITCH, "Floor Up to Lowest Ceiling"},
    {91, "R_FlrUpLowCl", RETRIGGR, "Floor Up to Lowest Ceiling"},
    {5, "T_FlrUpLowCl", TRIGGER, "Floor Up to Lowest Ceiling"},
    {24, "I_FlrUpLowCl", IMPACT, "Floor Up to Lowest Ceiling"},
    {69, "B_FlrUpNext", BUTTON, "Floor Up to Next Floor"},
    {18, "S_FlrUpNext", SWITCH, "Floor Up to Next Floor"},
    {128, "R_FlrUpNext", RETRIGGR, "Floor Up to Next Floor"},
    {119, "T_FlrUpNext", TRIGGER, "Floor Up to Next Floor"},
    {132, "B_TurboFlrUp", BUTTON, "Turbo Floor Up to Next"},
    {131, "S_TurboFlrUp", SWITCH, "Turbo Floor Up to Next"},
    {129, "R_TurboFlrUp", RETRIGGR, "Turbo Floor Up to Next"},
    {130, "T_TurboFlrUp", TRIGGER, "Turbo Floor Up to Next"},
    {68, "B_FlrNext+Tex", BUTTON, "Floor Up to Next w/ Texture"},
    {20, "S_FlrNext+Tex", SWITCH, "Floor Up to Next w/ Texture"},
    {95, "R_FlrNext+Tex", RETRIGGR, "Floor Up to Next w/ Texture"},
    {22, "T_FlrNext+Tex", TRIGGER, "Floor Up to Next w/ Texture"},
    {47, "I_FlrNext+Tex", IMPACT, "Floor Up to Next w/ Texture"},
    {92, "R_FlrUp24", RETRIGGR, "Floor Up 24"},
    {58, "T_FlrUp24", TRIGGER, "Floor Up 24"},
    {66, "B_FlrUp24+Tex", BUTTON, "Floor Up 24 w/ Texture"},
    {15, "S_FlrUp24+Tex", SWITCH, "Floor Up 24 w/ Texture"},
    {93, "R_FlrUp24+TxT", RETRIGGR, "Floor Up 24 w/ Tex & Type"},
    {59, "T_FlrUp24+TxT", TRIGGER, "Floor Up 24 w/ Tex & Type"},
    {67, "B_FlrUp32+Tex", BUTTON, "Floor Up 32 w/ Texture"},
    {14, "S_FlrUp32+Tex", SWITCH, "Floor Up 32 w/ Texture"},
    {140, "S_FlrUp512", SWITCH, "Floor Up 512"},
    {96, "R_FlrUpShort", RETRIGGR, "Floor Up by Shortest Lower"},
    {30, "T_FlrUpShort", TRIGGER, "Floor Up by Shortest Lower"},
    {65, "B_FlrUpCrush", BUTTON, "Floor Up & Crush"},
    {55, "S_FlrUpCrush", SWITCH, "Floor Up & Crush"},
    {94, "R_FlrUpCrush", RETRIGGR, "Floor Up & Crush"},
    {56, "T_FlrUpCrush", TRIGGER, "Floor Up & Crush"},
    {-4, nullptr, nullptr, "Lower Floor"},
    {45, "B_FlrDnHigh", BUTTON, "Floor Down to Highest Near"},
    {102, "S_FlrDnHigh", SWITCH, "Floor Down to Highest Near"},
    {83, "R_FlrDnHigh", RETRIGGR, "Floor Down to Highest Near"},
    {19, "T_FlrDnHigh", TRIGGER, "Floor Down to Highest Near"},
    {60, "B_FlrDnLow", BUTTON, "Floor Down to Lowest"},
    {23, "S_FlrDnLow", SWITCH, "Floor Down to Lowest"},
    {82, "R_FlrDnLow", RETRIGGR, "Floor Down to Lowest"},
    {38, "T_FlrDnLow", TRIGGER, "Floor Down to Lowest"},
    {84, "R_FlrDnLow+TT", RETRIGGR, "Floor Down Lowest Tex+Type"},
    {37, "T_FlrDnLow+TT", TRIGGER, "Floor Down Lowest Tex+Type"},
    {70, "B_TurboFlrDn", BUTTON, "Turbo Floor Down to Near+8"},
    {71, "S_TurboFlrDn", SWITCH, "Turbo Floor Down to Near+8"},
    {98, "R_TurboFlrDn", RETRIGGR, "Turbo Floor Down to Near+8"},
    {36, "T_TurboFlrDn", TRIGGER, "Turbo Floor Down to Near+8"},
    {-5, nullptr, nullptr, "Ceilings and Crushers"},
    {40, "T_CeilUpHigh", TRIGGER, "Ceiling Up to Highest"},
    {43, "B_CeilDnFlr", BUTTON, "Ceiling Down to Floor"},
    {41, "S_CeilDnFlr", SWITCH, "Ceiling Down to Floor"},
    {72, "R_CeilDn8", RETRIGGR, "Ceiling Down to Floor+8"},
    {44, "T_CeilDn8", TRIGGER, "Ceiling Down to Floor+8"},
    {49, "S_SlowCrush", SWITCH, "Start Slow Crusher"},
    {73, "R_SlowCrush", RETRIGGR, "Start Slow Crusher"},
    {25, "T_SlowCrush", TRIGGER, "Start Slow Crusher"},
    {77, "R_FastCrush", RETRIGGR, "Start Fast Crusher"},
    {6, "T_FastCrush", TRIGGER, "Start Fast Crusher"},
    {141, "T_SilentCrush", TRIGGER, "Start Silent Crusher"},
    {74, "R_StopCrush", RETRIGGR, "Stop Crusher"},
    {57, "T_StopCrush", TRIGGER, "Stop Crusher"},
    {-6, nullptr, nullptr, "Lifts"},
    {62, "B_Lift", BUTTON, "Lift Down Wait Up"},
    {21, "S_Lift", SWITCH, "Lift Down Wait Up"},
    {88, "R_Lift", RETRIGGR, "Lift Down Wait Up"},
    {10, "T_Lift", TRIGGER, "Lift Down Wait Up"},
    {123, "B_FastLift", BUTTON, "Fast Lift Down Wait Up"},
    {122, "S_FastLift", SWITCH, "Fast Lift Down Wait Up"},
    {120, "R_FastLift", RETRIGGR, "Fast Lift Down Wait Up"},
    {121, "T_FastLift", TRIGGER, "Fast Lift Down Wait Up"},
    {87, "R_PerpLift", RETRIGGR, "Start Perpetual Lift"},
    {53, "T_PerpLift", TRIGGER, "Start Perpetual Lift"},
    {89, "R_StopLift", RETRIGGR, "Stop Perpetual Lift"},
    {54, "T_StopLift", TRIGGER, "Stop Perpetual Lift"},
    {-7, nullptr, nullptr, "Stairs"},
    {7, "S_Stairs8", SWITCH, "Build Stairs 8"},
    {8, "T_Stairs8", TRIGGER, "Build Stairs 8"},
    {127, "S_TurboStair", SWITCH, "Build Turbo Stairs 16"},
    {100, "T_TurboStair", TRIGGER, "Build Turbo Stairs 16"},
    {-8, nullptr, nullptr, "Lights"},
    {138, "B_Light255", BUTTON, "Light to 255"},
    {81, "R_Light255", RETRIGGR, "Light to 255"},
    {13, "T_Light255", TRIGGER, "Light to 255"},
    {139, "B_Light35", BUTTON, "Light to 35"},
    {79, "R_Light35", RETRIGGR, "Light to 35"},
    {35, "T_Light35", TRIGGER, "Light to 35"},
    {80, "R_LightNearHi", RETRIGGR, "Light to Brightest Near"},
    {12, "T_LightNearHi", TRIGGER, "Light to Brightest Near"},
    {104, "T_LightNearLo", TRIGGER, "Light to Dimmest Near"},
    {17, "T_LightBlink", TRIGGER, "Start Light Blinking"},
    {-9, nullptr, nullptr, "Exits and Teleports"},
    {11, "S_Exit", SWITCH, "Exit Level"},
    {52, "T_Exit", TRIGGER, "Exit Level"},
    {51, "S_SecretExit", SWITCH, "Secret Exit"},
    {124, "T_SecretExit", TRIGGER, "Secret Exit"},
    {97, "R_Teleport", RETRIGGR, "Teleport"},
    {39, "T_Teleport", TRIGGER, "Teleport"},
    {126, "R_MonTeleport", RETRIGGR, "Teleport Monsters Only"},
    {125, "T_MonTeleport", TRIGGER, "Teleport Monsters Only"},
    {-10, nullptr, nullptr, "Miscellaneous"},
    {48, "E_ScrollLeft", EFFECT, "Scroll Wall Left"},
    {9, "S_Donut", SWITCH, "Donut"},
};

// Types 0-17; 6 and 15 are not the game's.
const SectorInfo SectorTypes[] = {
    {"Normal", "Normal"},
    {"Light_Random", "Light Blinks Randomly"},
    {"Blink_0.5s", "Light Blinks 0.5s"},
    {"Blink_1s", "Light Blinks 1s"},
    {"Dam20_Blink", "Damage 20% & Light Blinks"},
    {"Damage_10%", "Damage 10%"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"Damage_5%", "Damage 5%"},
    {"Light_Glow", "Light Glows"},
    {"Secret Area", "Secret Area"},
    {"DoorClose30", "Door Closes in 30s"},
    {"Dam20_Exit", "Damage 20% & End Level"},
    {"Blink_1s_Sync", "Light Blinks 1s Synced"},
    {"Blink_.5_Sync", "Light Blinks 0.5s Synced"},
    {"DoorRaise5Min", "Door Opens in 5 Mins"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"Damage_20%", "Damage 20%"},
    {"Flicker", "Light Flickers"},
};

// "Normal", then the others by long name.
const int16_t SectorMenu[] = {0, 5, 16, 11, 4, 7, 10, 14, 2, 13, 3, 12, 1, 17, 8, 9};

} // namespace

// Unlike Heretic's constexpr table, these rows need formatted text, so both vectors are
// function-local statics built on the first call and kept for the program's life. texts is
// declared before rows, so it already exists when the lambda that fills it runs.
const LineDefCatalogue &DoomLineDefs()
{
    // Long names are put together once: the trigger word in 9 characters,
    // the description, blanks to 37; a header's title after dashes, 37 in
    // all.
    static std::vector<std::string> texts;
    // LineDefInfo holds only a pointer to its long name, so the strings themselves must live in
    // texts, which is never cleared or changed after this.
    static const std::vector<LineDefInfo> rows = [] {
        // The reserve avoids reallocation while texts grows. Even so, the pointers are only taken
        // in the second loop, after texts is complete.
        texts.reserve(std::size(Rows));
        for (const Row &r : Rows) {
            // 64 bytes is ample: every formatted row is 37 characters plus the terminator.
            char text[64];
            // A header row gets (36 minus the title's length) dashes, a space, then the title, 37
            // characters in all; "Doors" (5 letters) gets 31 dashes. A type row gets the trigger
            // padded to 9 and the text padded to 28, for example "Manual" plus three blanks, then
            // "Raise Door" plus 18 blanks.
            if (r.code < 0)
                std::snprintf(text, sizeof text, "%s %s", std::string(36 - std::string(r.text).size(), '-').c_str(),
                              r.text);
            else if (r.trigger)
                std::snprintf(text, sizeof text, "%-9s%-28s", r.trigger, r.text);
            else
                std::snprintf(text, sizeof text, "%-37s", r.text);
            // Copies the formatted row out of the stack buffer, which the next pass through the
            // loop overwrites.
            texts.emplace_back(text);
        }
        // Second pass: each c_str pointer is taken only now, when texts holds all its strings and
        // will not change again.
        std::vector<LineDefInfo> v;
        for (std::size_t i = 0; i < std::size(Rows); i++)
            v.push_back({Rows[i].code, Rows[i].shortname, texts[i].c_str()});
        // The picker keeps the order of Rows, so picker row i is Rows[i]; row 1 is the "Doors"
        // header.
        return v;
    }();
    // The catalogue points into the static vector, which is const and so never reallocates. Its
    // size is narrowed to the catalogue's int16_t count.
    static const LineDefCatalogue c{rows.data(), static_cast<int16_t>(rows.size())};
    return c;
}

// The table has 18 types (0-17) but only 16 picker rows, because 6 and 15 are left out of the
// menu.
const SectorCatalogue &DoomSectors()
{
    // The width sample is the longest long name in the table, at 25 characters. The last value is
    // 0 here, where Heretic's catalogue gives 40.
    static const SectorCatalogue c{SectorTypes, static_cast<int16_t>(std::size(SectorTypes)), SectorMenu,
                                   static_cast<int16_t>(std::size(SectorMenu)), "Damage 20% & Light Blinks", 0};
    return c;
}

} // namespace catalog
