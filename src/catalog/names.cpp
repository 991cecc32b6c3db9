// Names of object kinds, edit modes, LineDef types and flags and Sector
// types, and the order of the LineDef and Sector type pickers; Heretic's
// tables, and the lookups, which answer for the current game.
#include "catalog/names.h"

#include "catalog/tables.h"
#include "core/kinds.h"

namespace catalog {

namespace {

// The rows of Heretic's LineDef type picker, in order.
constexpr LineDefInfo LineDefMenu[] = {
    {0, "None", "Normal (No special tag)              "},
    {-1, nullptr, "--------------------------- Open Door"},
    {61, "B_OpenDoor", "Button   Open Door                   "},
    {31, "M_OpenDoor", "Manual   Open Door                   "},
    {86, "R_OpenDoor", "Retriggr Open Door                   "},
    {103, "S_OpenDoor", "Switch   Open Door                   "},
    {46, "I_OpenDoor", "Impact   Open Door                   "},
    {2, "T_OpenDoor", "Trigger  Open Door                   "},
    {118, "M_BlzOpenDoor", "Manual   Blazing Door Open           "},
    {115, "B_BlzOpenDoor", "Button   Blazing Door Open           "},
    {106, "R_BlzOpenDoor", "Retriggr Blazing Door Open           "},
    {112, "S_BlzOpenDoor", "Switch   Blazing Door Open           "},
    {109, "T_BlzOpenDoor", "Trigger  Blazing Door Open           "},
    {-2, nullptr, "-------------------------- Raise Door"},
    {63, "B_RaiseDoor", "Button   Raise Door                  "},
    {1, "M_RaiseDoor", "Manual   Raise Door                  "},
    {90, "R_RaiseDoor", "Retriggr Raise Door                  "},
    {29, "S_RaiseDoor", "Switch   Raise Door                  "},
    {4, "T_RaiseDoor", "Trigger  Raise Door                  "},
    {117, "M_BlzRaisDoor", "Manual   Blazing Door Raise          "},
    {114, "B_BlzRaisDoor", "Button   Blazing Door Raise          "},
    {105, "R_BlzRaisDoor", "Retriggr Blazing Door Raise          "},
    {111, "S_BlzRaisDoor", "Switch   Blazing Door Raise          "},
    {108, "T_BlzRaisDoor", "Trigger  Blazing Door Raise          "},
    {-3, nullptr, "-------------------- Open Door (Blue)"},
    {32, "M_DoorOpenBlu", "Manual   Door Open [Blue]            "},
    {26, "M_DoorRaisBlu", "Manual   Door Raise [Blue]           "},
    {99, "B_BlzOpenBlue", "Button   Blazing Open Door [Blue]    "},
    {133, "S_BlzOpenBlue", "Switch   Blazing Open Door [Blue]    "},
    {-4, nullptr, "--------------------- Open Door (Red)"},
    {33, "M_DoorOpenRed", "Manual   Door Open [Red]             "},
    {28, "M_DoorOpenRed", "Manual   Door Raise [Red]            "},
    {134, "B_BlzOpenRed", "Button   Blazing Open Door [Red]     "},
    {135, "S_BlzOpenRed", "Switch   Blazing Open Door [Red]     "},
    {-5, nullptr, "------------------ Open Door (Yellow)"},
    {34, "M_DoorOpenYel", "Manual   Door Open [Yellow]          "},
    {27, "M_DoorOpenYel", "Manual   Door Raise [Yellow]         "},
    {136, "B_BlzOpenYell", "Button   Blazing Open Door [Yellow]  "},
    {137, "S_BlzOpenYell", "Switch   Blazing Open Door [Yelllow] "},
    {-6, nullptr, "-------------------------- Door Close"},
    {42, "B_CloseDoor", "Button   Close Door                  "},
    {75, "R_CloseDoor", "Retriggr Close Door                  "},
    {50, "S_CloseDoor", "Switch   Close Door                  "},
    {3, "T_CloseDoor", "Trigger  Close Door                  "},
    {-7, nullptr, "------------------ Blazing Door Close"},
    {116, "B_BlzCloseDr", "Button   Blazing Door Close          "},
    {107, "R_BlzCloseDr", "Retriggr Blazing Door Close          "},
    {113, "S_BlzCloseDr", "Switch   Blazing Door Close          "},
    {110, "T_BlzCloseDr", "Trigger  Blazing Door Close          "},
    {-8, nullptr, "---------------- Door Close then Open"},
    {123, "B_BlzDn&Up", "Button   Blaze Down Wait Up Stay     "},
    {120, "R_BlzDn&Up", "Retriggr Blaze Down Wait Up Stay     "},
    {122, "S_BlzDn&Up", "Switch   Blaze Down Wait Up Stay     "},
    {121, "T_BlzDn&Up", "Trigger  Blaze Down Wait Up Stay     "},
    {-9, nullptr, "------------------- Timed Door Close"},
    {76, "R_CloseDoor30", "Retriggr Close Door 30               "},
    {16, "T_CloseDoor30", "Trigger  Close Door 30               "},
    {-10, nullptr, "------------------------- Lower Floor"},
    {45, "B_LowerFloor", "Button   Lower Floor                 "},
    {83, "R_LowerFloor", "Retriggr Lower Floor                 "},
    {102, "S_LowerFloor", "Switch   Lower Floor                 "},
    {19, "T_LowerFloor", "Trigger  Lower Floor                 "},
    {60, "B_LwrFlr2Low", "Button   Lower Floor To Lowest       "},
    {82, "R_LwrFlr2Low", "Retriggr Lower Floor To Lowest       "},
    {23, "S_LwrFlr2Low", "Switch   Lower Floor To Lowest       "},
    {38, "T_LwrFlr2Low", "Trigger  Lower Floor To Lowest       "},
    {70, "T_TurboLwrFlr", "Button   Turbo Lower Floor           "},
    {98, "R_TurboLwrFlr", "Retriggr Turbo Lower Floor           "},
    {71, "S_TurboLwrFlr", "Switch   Turbo Lower Floor           "},
    {36, "T_TurboLwrFlr", "Trigger  Turbo Lower Floor           "},
    {84, "R_LwrFlr+Tex", "Retriggr Lower Floor w/ Texture      "},
    {37, "T_LwrFlr+Tex", "Trigger  Lower Floor w/ Texture      "},
    {85, "R_LwrFlrRaCei", "Retriggr Lower Floor & Raise Ceiling "},
    {40, "T_LwrFlrRaCei", "Trigger  Lower Floor & Raise Ceiling "},
    {-11, nullptr, "------------------------- Raise Floor"},
    {64, "B_RaiseFloor", "Button   Raise Floor                 "},
    {24, "I_RaiseFloor", "Impact   Raise Floor                 "},
    {91, "R_RaiseFloor", "Retriggr Raise Floor                 "},
    {101, "S_RaiseFloor", "Switch   Raise Floor                 "},
    {5, "T_RaiseFloor", "Trigger  Raise Floor                 "},
    {132, "B_RaiFlrTurbo", "Button   Raise Floor Turbo           "},
    {129, "R_RaiFlrTurbo", "Retriggr Raise Floor Turbo           "},
    {131, "S_RaiFlrTurbo", "Switch   Raise Floor Turbo           "},
    {130, "S_RaiFlrTurbo", "Trigger  Raise Floor Turbo           "},
    {69, "B_RaiseFlr2Ne", "Button   Raise To Nearest Floor      "},
    {128, "R_RaiseFlr2Ne", "Retriggr Raise To Nearest Floor      "},
    {18, "S_RaiseFlr2Ne", "Switch   Raise To Nearest Floor      "},
    {119, "T_RaiseFlr2Ne", "Trigger  Raise To Nearest Floor      "},
    {68, "B_RaFlrNe+Tex", "Button   Raise Floor Near w/ Texture "},
    {47, "I_RaFlrNe+Tex", "Impact   Raise Floor Near w/ Texture "},
    {95, "R_RaFlrNe+Tex", "Retriggr Raise Floor Near w/ Texture "},
    {20, "S_RaFlrNe+Tex", "Switch   Raise Floor Near w/ Texture "},
    {22, "T_RaFlrNe+Tex", "Trigger  Raise Floor Near w/ Texture "},
    {66, "B_RaiseFlr24", "Button   Raise Floor 24              "},
    {92, "R_RaiseFlr24", "Retriggr Raise Floor 24              "},
    {15, "S_RaiseFlr24", "Switch   Raise Floor 24              "},
    {58, "T_RaiseFlr24", "Trigger  Raise Floor 24              "},
    {93, "R_RaFlr24+Tex", "Retriggr Raise Floor 24 w/ Texture   "},
    {59, "T_RaFlr24+Tex", "Trigger  Raise Floor 24 w/ Texture   "},
    {67, "B_RaiseFlr32", "Button   Raise Floor 32              "},
    {14, "S_RaiseFlr32", "Switch   Raise Floor 32              "},
    {140, "S_RaisFlr512", "Switch   Raise Floor 512             "},
    {65, "B_RaiFlrCrush", "Button   Raise Floor Crush           "},
    {94, "R_RaiFlrCrush", "Retriggr Raise Floor Crush           "},
    {55, "S_RaiFlrCrush", "Switch   Raise Floor Crush           "},
    {56, "T_RaiFlrCrush", "Trigger  Raise Floor Crush           "},
    {96, "R_Ra2ShortTex", "Retriggr Raise To Short Texture      "},
    {30, "R_Ra2ShortTex", "Trigger  Raise To Short Texture      "},
    {-12, nullptr, "----------------- Raise/Lower Ceiling"},
    {43, "B_LwrCeil2Flr", "Button   Lower Ceiling To Floor      "},
    {41, "S_LwrCeil2Flr", "Switch   Lower Ceiling To Floor      "},
    {72, "R_CeilCrush", "Retriggr Ceiling Crush               "},
    {44, "T_CeilCrush", "Trigger  Ceiling Crush               "},
    {73, "R_CeilCrushRa", "Retriggr Ceiling Crush & Raise       "},
    {25, "T_CeilCrushRa", "Trigger  Ceiling Crush & Raise       "},
    {49, "S_CeilCrushRa", "Switch   Ceiling Crush & Raise       "},
    {77, "R_FastCrushRa", "Retriggr Fast Crush & Raise          "},
    {6, "T_FastCrushRa", "Trigger  Fast Crush & Raise          "},
    {74, "R_CeStopCrush", "Retriggr Ceiling Crush Stop          "},
    {57, "T_CeStopCrush", "Trigger  Ceiling Crush Stop          "},
    {141, "T_SilentCrush", "Trigger  Silent Ceiling Crush & Raise"},
    {-13, nullptr, "----------- Platform Raise/Lower/Stop"},
    {62, "B_PlatDn&Up", "Button   Platform Down then Up       "},
    {21, "S_PlatDn&Up", "Switch   Platform Down then Up       "},
    {88, "R_PlatDn&Up", "Retriggr Platform Down then Up       "},
    {10, "T_PlatDn&Up", "Trigger  Platform Down then Up       "},
    {87, "R_PerpRaise", "Retriggr Perpetual Platform Raise    "},
    {53, "T_PerpRaise", "Trigger  Perpetual Platform Raise    "},
    {89, "R_PlatStop", "Retriggr Platform Stop               "},
    {54, "T_PlatStop", "Trigger  Platform Stop               "},
    {-14, nullptr, "------------------------------ Stairs"},
    {7, "S_BuildStairs", "Switch   Build Stairs                "},
    {8, "T_BuildStairs", "Trigger  Build Stairs                "},
    {127, "S_BuildTurb16", "Switch   Build Stairs Turbo 16       "},
    {100, "T_BuildTurb16", "Trigger  Build Stairs Turbo 16       "},
    {-15, nullptr, "------------------------------ Lights*"},
    {138, "B_LightsOn", "Button   Light TurnOn                "},
    {80, "R_LightsOn", "Retriggr Light Turn On               "},
    {12, "T_LightsOn", "Trigger  Light Turn On               "},
    {139, "B_LightsOff", "Button   Light Turn Off              "},
    {81, "R_LightsOn255", "Retriggr Light Turn On 255           "},
    {13, "T_LightsOn255", "Trigger  Light Turn On 255           "},
    {79, "R_LightsTo0", "Retriggr Lights Very Dark            "},
    {35, "T_LightsTo0", "Trigger  Lights Very Dark            "},
    {78, "R_LightsNeDim", "Retriggr Lights To Dimmest Near      "},
    {104, "T_LightsNeDim", "Trigger  Lights To Dimmest Near      "},
    {17, "T_StartStrobe", "Trigger  Start Slow Strobing         "},
    {-16, nullptr, "----------------------- Miscellaneous*"},
    {48, "E_FirstColScr", "Effect   Firstcol_Scroll             "},
    {9, "S_ChangeDonut", "Switch   Change_Donut                "},
    {97, "R_Teleport", "Retriggr TELEPORT                    "},
    {39, "T_Teleport", "Trigger  TELEPORT                    "},
    {126, "R_MonTeleport", "Retriggr TELEPORT Monster ONLY       "},
    {125, "T_MonTeleport", "Trigger  TELEPORT Monster ONLY       "},
    {11, "S_EXIT", "Switch   EXIT                        "},
    {52, "T_EXIT", "Trigger  EXIT                        "},
    {51, "S_SecretExit", "Switch   Secret EXIT                 "},
    {124, "T_SecretExit", "Trigger  Secret EXIT                 "},
};
// Heretic's picker has 16 header rows, with negative codes -1 to -16, and 142 type rows. The
// assert fails the build if a row is added or dropped without also changing NUM_LINEDEF_MENU_ROWS,
// which HereticLineDefs passes as the catalogue's count.
static_assert(sizeof(LineDefMenu) / sizeof(LineDefMenu[0]) == NUM_LINEDEF_MENU_ROWS);

// Sector types 0-51, indexed by type.
constexpr SectorInfo SectorTypes[] = {
    {"Normal", "Normal"},
    {"Light_Flicker", "Light Flickering"},
    {"Lght_Fst_Stro", "Light Fast Strobe"},
    {"Lght_Slw_Stro", "Light Slow Strobe"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"Dam_LavaWimpy", "Damage Lava Wimpy"},
    {"Dam_LavaFlow", "Damage Lava Flow"},
    {"Dam_Sludge", "Damage Sludge"},
    {"Light_Glowing", "Light Glowing"},
    {"Secret Area", "Secret Area"},
    {"DoorClose30", "Door Close in 30"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"Lght_Sync_Slo", "Light Sync Strobe Slow"},
    {"Lght_Sync_Fst", "Light Sync Strobe Fast"},
    {"DoorRaise5Min", "Door Raise in 5 Mins"},
    {"Friction_Low", "Friction Low"},
    {"Dam_LavaHefty", "Damage Lava Hefty"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"Scroll_E_Slow", "Scroll East Slow"},
    {"Scroll_E_Norm", "Scroll East Normal"},
    {"Scroll_E_Fast", "Scroll East Fast"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"Scroll_N_Slow", "Scroll North Slow"},
    {"Scroll_N_Norm", "Scroll North Normal"},
    {"Scroll_N_Fast", "Scroll North Fast"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"Scroll_S_Slow", "Scroll South Slow"},
    {"Scroll_S_Norm", "Scroll South Normal"},
    {"Scroll_S_Fast", "Scroll South Fast"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"Scroll_W_Slow", "Scroll West  Slow"},
    {"Scroll_W_Norm", "Scroll West  Normal"},
    {"Scroll_W_Fast", "Scroll West  Fast"},
    {"DO NOT USE!", "DO NOT USE!"},
    {"Wind_E_Weak", "Wind East Weak"},
    {"Wind_E_Normal", "Wind East Normal"},
    {"Wind_E_Strong", "Wind East Strong"},
    {"Wind_N_Weak", "Wind North Weak"},
    {"Wind_N_Normal", "Wind North Normal"},
    {"Wind_N_Strong", "Wind North Strong"},
    {"Wind_S_Weak", "Wind South Weak"},
    {"Wind_S_Normal", "Wind South Normal"},
    {"Wind_S_Strong", "Wind South Strong"},
    {"Wind_W_Weak", "Wind West Weak"},
    {"Wind_W_Normal", "Wind West Normal"},
    {"Wind_W_Strong", "Wind West Strong"},
};
// The count is taken from the array itself, so lookups are bounded by the rows that are really
// there. A Sector type is its own index in this table, so each unused number in the range (4, 11,
// 17 and so on) needs a "DO NOT USE!" row to hold its place.
constexpr int16_t NUM_SECTOR_TYPES = sizeof(SectorTypes) / sizeof(SectorTypes[0]);
// This pins the table to types 0-51. A missing or extra row would shift every later type onto the
// wrong name. The 13 "DO NOT USE!" rows plus the 39 picker types make exactly 52.
static_assert(NUM_SECTOR_TYPES == 52);

// The Sector type picker: "Normal", then the others by long name.
constexpr int16_t SectorMenu[] = {
    0, 6, 16, 5, 7, 10, 14, 15, 2, 1, 8, 3, 13, 12, 23, 22, 21, 28, 27, 26, 33,
    32, 31, 38, 37, 36, 9, 41, 42, 40, 44, 45, 43, 47, 48, 46, 50, 51, 49
};
// Each entry is a Sector type, that is an index into SectorTypes, not a row number. The length
// must equal the 39 usable types, because GetSectorNum indexes this array by picker row.
static_assert(sizeof(SectorMenu) / sizeof(SectorMenu[0]) == NUM_SECTOR_MENU_ROWS);

} // namespace

// The catalogue is built on the first call as a function-local static. Its rows pointer refers to
// the constexpr array, which has static storage, so the returned reference stays valid for the
// whole program.
const LineDefCatalogue &HereticLineDefs()
{
    // The count passed here is the constant that the static_assert above ties to the array's real
    // length.
    static const LineDefCatalogue c{LineDefMenu, NUM_LINEDEF_MENU_ROWS};
    return c;
}

// This follows the same once-built static pattern as HereticLineDefs, over the Sector type table
// and its picker order.
const SectorCatalogue &HereticSectors()
{
    // The name given here is one of the two longest long names in the table, both 22 characters.
    // The 40 rows are one more than the 39 picker types.
    static const SectorCatalogue c{SectorTypes, NUM_SECTOR_TYPES, SectorMenu, NUM_SECTOR_MENU_ROWS,
                                   "Light Sync Strobe Fast", 40};
    return c;
}

} // namespace catalog

namespace {

// The picker row of a LineDef type or header code; null when there is none.
const catalog::LineDefInfo *FindLineDef(int16_t code)
{
    // The catalogue is fetched from catalog::LineDefTable() again on every call, so the answer
    // follows whichever table that returns at the moment.
    const catalog::LineDefCatalogue &c = catalog::LineDefTable();
    // A linear scan in picker order, at most 158 rows for Heretic's table. The first row with a
    // matching code wins. Header rows carry their negative codes, so header codes are found too.
    for (int16_t i = 0; i < c.count; i++)
        if (c.rows[i].code == code)
            return &c.rows[i];
    // Reached for codes that have no row, such as 142 or -17 against Heretic's table.
    return nullptr;
}

} // namespace

// Any value other than the ten kinds in the switch, negatives included, falls out of it to the "<
// Bug! >" string.
const char *GetObjectTypeName(int16_t objtype)
{
    switch (objtype) {
    case KIND_THING: return "Thing";
    case KIND_LINEDEF: return "LineDef";
    case KIND_SIDEDEF: return "SideDef";
    case KIND_VERTEX: return "Vertex";
    case KIND_SEG: return "Segment";
    case KIND_SSECTOR: return "SSector";
    case KIND_NODE: return "Node";
    case KIND_SECTOR: return "Sector";
    case KIND_REJECT: return "Reject";
    // KIND_REJECT and KIND_BLOCKMAP have a kind name here but no edit mode name in
    // GetEditModeName.
    case KIND_BLOCKMAP: return "Blockmap";
    }
    return "< Bug! >";
}

// Eight kinds are named in the switch but give only seven names, because KIND_SIDEDEF shares the
// LineDef mode. KIND_REJECT, KIND_BLOCKMAP and any other number fall through to "< Bug! >".
const char *GetEditModeName(int16_t objtype)
{
    switch (objtype) {
    case KIND_THING: return "Things";
    case KIND_LINEDEF:
    case KIND_SIDEDEF: return "LineDefs & SideDefs";
    case KIND_VERTEX: return "Vertices";
    case KIND_SEG: return "Segments";
    case KIND_SSECTOR: return "Seg-Sectors";
    case KIND_NODE: return "Nodes";
    case KIND_SECTOR: return "Sectors";
    }
    return "< Bug! >";
}

const char *GetLineDefTypeName(int16_t type)
{
    const catalog::LineDefInfo *l = type >= 0 ? FindLineDef(type) : nullptr;
    return l ? l->shortname : "?? UNKNOWN";
}

const char *GetLineDefTypeLongName(int16_t type)
{
    // Unlike the short name, negative codes are looked up here. A header row's long name is its
    // dashed title, so -1 yields the "Open Door" header line in Heretic's table.
    const catalog::LineDefInfo *l = FindLineDef(type);
    return l ? l->longname : "?? UNKNOWN ?";
}

// Here `type` is a picker row index, not a LineDef type. In Heretic's table, row 0 gives 0, row 1
// gives the header code -1 and row 2 gives 61. Rows below 0 or at or past count give -1.
int16_t GetLineDefNum(int16_t type)
{
    const catalog::LineDefCatalogue &c = catalog::LineDefTable();
    if (type < 0 || type >= c.count)
        return -1;
    // Rows are stored in picker order, so the row index reads the array directly, with no search.
    return c.rows[type].code;
}

// The count comes straight from the catalogue, so callers loop over exactly the rows that
// GetLineDefNum accepts.
int16_t GetNumLineDefMenuRows()
{
    return catalog::LineDefTable().count;
}

// Bits are checked from 0x0100 downward, so only the highest set bit is described. For example,
// 0x0005 (two-sided and impassible) gives the two-sided text. Bits above 0x0100, such as 0x0200,
// are never examined.
const char *GetLineDefFlagsLongName(int16_t flags)
{
    if (flags & 0x0100) return "Already on the map at startup";
    if (flags & 0x0080) return "Invisible on the map";
    if (flags & 0x0040) return "Blocks sound";
    if (flags & 0x0020) return "Secret (shown as normal on the map)";
    if (flags & 0x0010) return "Lower texture is \"unpegged\"";
    if (flags & 0x0008) return "Upper texture is \"unpegged\"";
    if (flags & 0x0004) return "Two-sided (may be transparent)";
    if (flags & 0x0002) return "Monsters cannot cross this line";
    if (flags & 0x0001) return "Impassible";
    // Returned when none of the low nine bits is set, for example for 0 or for 0x0200 alone.
    return "UNKNOWN";
}

const char *GetSectorTypeName(int16_t type)
{
    // A Sector type indexes the types table directly. The check covers negatives and anything at
    // or past count, for example 52 in Heretic's table.
    const catalog::SectorCatalogue &c = catalog::SectorTable();
    if (type < 0 || type >= c.count)
        return "DO NOT USE!";
    // Unused types inside the range come back as their own "DO NOT USE!" row, so a caller sees the
    // same text for type 4 as for type 99.
    return c.types[type].shortname;
}

const char *GetSectorTypeLongName(int16_t type)
{
    const catalog::SectorCatalogue &c = catalog::SectorTable();
    // The bounds and the placeholder rows are the same as in GetSectorTypeName, so the two names
    // always agree on which types are unusable.
    if (type < 0 || type >= c.count)
        return "DO NOT USE!";
    return c.types[type].longname;
}

// Here `type` is a picker row, and the menu maps it to a Sector type. In Heretic's table, row 1
// gives 6 ("Damage Lava Flow") and row 2 gives 16.
int16_t GetSectorNum(int16_t type)
{
    const catalog::SectorCatalogue &c = catalog::SectorTable();
    // Bounded by menuRows rather than by the number of Sector types, because the picker has fewer
    // rows (39 for Heretic) than the table has types (52).
    if (type < 0 || type >= c.menuRows)
        return -1;
    return c.menu[type];
}

int16_t GetNumSectorMenuRows()
{
    // This row count is the same bound GetSectorNum uses. The page size from GetSectorPickerPage
    // is a separate value and may differ from it.
    return catalog::SectorTable().menuRows;
}

const char *GetSectorPickerSample()
{
    // Heretic's and Doom's catalogues give different names here, so the sample always comes from
    // whichever table is in use.
    return catalog::SectorTable().widthSample;
}

int16_t GetSectorPickerPage()
{
    // This is 40 in Heretic's catalogue and 0 in Doom's, so callers get 0 under Doom.
    return catalog::SectorTable().pageRows;
}
