// The catalogues of each game: lookups that differ between Heretic, Doom and
// Doom II; the pickers of Doom and Doom II; the game definitions; and the
// Freedoom main WADs holding every sprite and default texture the Doom
// catalogues name.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "catalog/games.h"
#include "catalog/names.h"
#include "catalog/things.h"
#include "support/paths.h"
#include "support/wadbuilder.h"

namespace {

// Sets the game for one test; Heretic again afterwards.
class PerGame : public ::testing::Test {
protected:
    // The current game is global state shared by all tests in the process. Resetting it keeps a
    // game set in one test from changing the answers in the next.
    void TearDown() override { SetCurrentGame(GAME_HERETIC); }
};

using GameCatalogue = PerGame;
using DoomCatalogue = PerGame;
using FreedoomData = PerGame;

// The same type number answers differently per game: 66 is Heretic's Gargoyle, unknown in Doom and
// the Revenant in Doom II. Unknown types read "<UNKNOWN nnnn>" with colour 15 and that game's
// default radius (10 in Heretic, 20 in Doom). A negative number prints as a sign and three digits,
// as in "-011". Negative types are picker headers, 23 characters wide.
TEST_F(GameCatalogue, ThingLookupsAnswerForTheCurrentGame)
{
    const struct {
        Game game;
        int16_t type;
        const char *name;
        int colour;
        int16_t radius;
        const char *sprite;
        Bool monster;
    } cases[] = {
        {GAME_HERETIC, 66, "Gargoyle", 4, 10, "IMPXA1", 1},
        {GAME_DOOM, 66, "<UNKNOWN 0066>", 15, 20, "", 0},  // Doom II's Revenant
        {GAME_DOOM2, 66, "Revenant", 4, 20, "SKELA1D1", 1},
        {GAME_HERETIC, 3004, "<UNKNOWN 3004>", 15, 10, "", 0},
        {GAME_DOOM, 3004, "Former Human", 4, 20, "POSSA1", 1},
        {GAME_DOOM2, 3004, "Former Human", 4, 20, "POSSA1", 1},
        {GAME_DOOM, 7, "Spider Mastermind", 4, 128, "SPIDA1", 1},
        {GAME_HERETIC, 7, "DSparil", 4, 10, "SRCRA1", 1},
        {GAME_HERETIC, 2035, "Pod", 6, 10, "PPODA0", 0},
        {GAME_DOOM, 2035, "Barrel", 6, 10, "BAR1A0", 0},
        {GAME_DOOM, 1, "Player 1 Start", 2, 16, "PLAYA1", 0},
        {GAME_DOOM, 14, "Teleport Landing", 10, 20, "TFOGA0", 0},
        {GAME_DOOM, 2001, "Shotgun", 9, 20, "SHOTA0", 0},
        {GAME_DOOM, 2013, "Soul Sphere", 1, 20, "SOULA0", 0},
        {GAME_DOOM, 5, "Blue Keycard", 14, 20, "BKEYA0", 0},
        {GAME_HERETIC, 5, "Gargoyle Leader", 4, 10, "IMPXF1", 1},
        {GAME_DOOM2, 89, "Boss Shooter", 4, 20, "", 0},
        {GAME_DOOM2, 54, "Large Brown Tree", 6, 32, "TRE2A0", 0},
        {GAME_DOOM, -9, "  -- Light Sources --  ", 15, 20, "", 0},
        {GAME_HERETIC, -9, "  ----- Sounds ------  ", 15, 10, "", 0},
        {GAME_DOOM2, -11, "  ----- Hanging -----  ", 15, 20, "", 0},
        {GAME_HERETIC, -11, "<UNKNOWN -011>", 15, 10, "", 0},
    };
    // Each case sets its own game first, since every lookup reads the current game.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(GameName(c.game)) + " " + std::to_string(c.type));
        SetCurrentGame(c.game);
        EXPECT_STREQ(GetThingName(c.type), c.name);
        EXPECT_EQ(GetThingColour(c.type), c.colour);
        EXPECT_EQ(GetThingRadius(c.type), c.radius);
        EXPECT_STREQ(GetThingFileName(c.type), c.sprite);
        EXPECT_EQ(IsMonster(c.type), c.monster);
    }
}

TEST_F(GameCatalogue, LineDefAndSectorLookupsAnswerForTheCurrentGame)
{
    const struct {
        Game game;
        int16_t type;
        const char *shortname, *longname;
    } lines[] = {
        {GAME_HERETIC, 48, "E_FirstColScr", "Effect   Firstcol_Scroll             "},
        {GAME_DOOM, 48, "E_ScrollLeft", "Effect   Scroll Wall Left            "},
        {GAME_DOOM2, 1, "M_RaiseDoor", "Manual   Raise Door                  "},
        {GAME_HERETIC, 78, "R_LightsNeDim", "Retriggr Lights To Dimmest Near      "},
        {GAME_DOOM, 78, "?? UNKNOWN", "?? UNKNOWN ?"},  // no type 78 or 85 in Doom
        {GAME_DOOM2, 85, "?? UNKNOWN", "?? UNKNOWN ?"},
        {GAME_DOOM, 141, "T_SilentCrush", "Trigger  Start Silent Crusher        "},
        {GAME_DOOM, 142, "?? UNKNOWN", "?? UNKNOWN ?"},
        {GAME_DOOM, 0, "None", "Normal (No special tag)              "},
        {GAME_DOOM, -1, "?? UNKNOWN", "------------------------------- Doors"},
        {GAME_DOOM, -16, "?? UNKNOWN", "?? UNKNOWN ?"},
        {GAME_HERETIC, -16, "?? UNKNOWN", "----------------------- Miscellaneous*"},
    };
    for (const auto &c : lines) {
        SCOPED_TRACE(std::string(GameName(c.game)) + " LineDef " + std::to_string(c.type));
        SetCurrentGame(c.game);
        EXPECT_STREQ(GetLineDefTypeName(c.type), c.shortname);
        EXPECT_STREQ(GetLineDefTypeLongName(c.type), c.longname);
    }
    // Sector types a game lacks, and out-of-range numbers, read "DO NOT USE!" in both forms.
    const struct {
        Game game;
        int16_t type;
        const char *shortname, *longname;
    } sectors[] = {
        {GAME_HERETIC, 21, "Scroll_E_Slow", "Scroll East Slow"},
        {GAME_DOOM, 21, "DO NOT USE!", "DO NOT USE!"},
        {GAME_DOOM, 11, "Dam20_Exit", "Damage 20% & End Level"},
        {GAME_DOOM2, 9, "Secret Area", "Secret Area"},
        {GAME_DOOM, 6, "DO NOT USE!", "DO NOT USE!"},
        {GAME_HERETIC, 6, "Dam_LavaFlow", "Damage Lava Flow"},
        {GAME_DOOM, 17, "Flicker", "Light Flickers"},
        {GAME_DOOM, 18, "DO NOT USE!", "DO NOT USE!"},
        {GAME_DOOM, -1, "DO NOT USE!", "DO NOT USE!"},
    };
    for (const auto &c : sectors) {
        SCOPED_TRACE(std::string(GameName(c.game)) + " Sector " + std::to_string(c.type));
        SetCurrentGame(c.game);
        EXPECT_STREQ(GetSectorTypeName(c.type), c.shortname);
        EXPECT_STREQ(GetSectorTypeLongName(c.type), c.longname);
    }
}

// A row index equal to the row count lies one past the end. The Thing and LineDef pickers answer
// it with a negative code, and the Sector picker with -1.
TEST_F(GameCatalogue, PickerSizesFollowTheGame)
{
    const struct {
        Game game;
        int16_t things, linedefs, sectors, sectorpage;
    } cases[] = {
        {GAME_HERETIC, NUM_THING_MENU_ROWS, NUM_LINEDEF_MENU_ROWS, NUM_SECTOR_MENU_ROWS, 40},
        {GAME_DOOM, 108, 150, 16, 0},
        {GAME_DOOM2, 134, 150, 16, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(GameName(c.game));
        SetCurrentGame(c.game);
        EXPECT_EQ(GetNumThingMenuRows(), c.things);
        EXPECT_EQ(GetNumLineDefMenuRows(), c.linedefs);
        EXPECT_EQ(GetNumSectorMenuRows(), c.sectors);
        EXPECT_EQ(GetSectorPickerPage(), c.sectorpage);
        EXPECT_LT(GetThingNum(c.things), 0);
        EXPECT_LT(GetLineDefNum(c.linedefs), 0);
        EXPECT_EQ(GetSectorNum(c.sectors), -1);
    }
}

// The Thing pickers of Doom and Doom II: every type once under a header of
// the common layout; names without the fallback or trailing blanks, within
// what the info panel shows; a sprite for every type that has a picture.
// Doom II lists all of Doom's types and more.
TEST_F(DoomCatalogue, ThingPickersListEveryTypeOnceUnderItsHeader)
{
    std::map<Game, std::set<int16_t>> typesOf;
    for (Game g : {GAME_DOOM, GAME_DOOM2}) {
        SCOPED_TRACE(GameName(g));
        SetCurrentGame(g);
        std::set<int16_t> &types = typesOf[g];
        // Header codes run -1, -2, … down the list, so this holds the code the next header must
        // carry.
        int16_t header = 0;
        int colour = -1;
        // Row 0 is always the first header, not a type.
        EXPECT_EQ(GetThingNum(0), -1);
        for (int16_t row = 0; row < GetNumThingMenuRows(); row++) {
            const int16_t code = GetThingNum(row);
            const std::string name = GetThingName(code);
            SCOPED_TRACE("row " + std::to_string(row) + " " + name);
            if (code < 0) {
                EXPECT_EQ(code, --header);
                // A header name is 23 characters: two blanks and dashes, the title, then dashes
                // and two blanks.
                EXPECT_EQ(name.size(), 23u);
                EXPECT_EQ(name.substr(0, 4), "  --");
                EXPECT_EQ(name.substr(19), "--  ");
                // Clears the group colour so the first type under the new header sets it.
                colour = -1;
                continue;
            }
            EXPECT_TRUE(types.insert(code).second) << "listed twice";
            // rfind with position 0 tests only for the prefix; a listed name must not be the
            // fallback.
            EXPECT_NE(name.rfind("<UNKNOWN", 0), 0u);
            EXPECT_LE(name.size(), 23u);
            EXPECT_NE(name.back(), ' ');
            // One colour per group.
            if (colour < 0)
                colour = GetThingColour(code);
            EXPECT_EQ(GetThingColour(code), colour);
            EXPECT_GE(GetThingRadius(code), 10);
            const std::string sprite = GetThingFileName(code);
            EXPECT_LE(sprite.size(), 8u);
            // Types 87 and 89 are the only ones with no sprite; every other type has one.
            EXPECT_EQ(sprite.empty(), code == 87 || code == 89);
        }
        // Eleven headers in each game.
        EXPECT_EQ(header, -11);
    }
    for (int16_t t : typesOf[GAME_DOOM])
        EXPECT_TRUE(typesOf[GAME_DOOM2].count(t)) << t;
    // With the 11 headers these give the picker sizes: 97 + 11 = 108 rows for Doom and 123 + 11 =
    // 134 for Doom II.
    EXPECT_EQ(typesOf[GAME_DOOM].size(), 97u);
    EXPECT_EQ(typesOf[GAME_DOOM2].size(), 123u);
    // Doom II's types 64 to 89 are Doom II's only.
    for (int16_t t = 64; t <= 89; t++)
        EXPECT_FALSE(typesOf[GAME_DOOM].count(t)) << t;
}

// Doom's LineDef types are the game's own: 0 to 141 without 78 and 85, each
// once, under ten headers; long names put together as Heretic's are, the
// short name's letter that of the trigger word.
TEST_F(DoomCatalogue, LineDefPickerListsTheGamesTypes)
{
    const std::map<std::string, char> letters = {
        {"Button", 'B'}, {"Manual", 'M'}, {"Retriggr", 'R'}, {"Switch", 'S'},
        {"Trigger", 'T'}, {"Impact", 'I'}, {"Effect", 'E'},
    };
    SetCurrentGame(GAME_DOOM);
    std::set<int16_t> types;
    int16_t header = 0;
    for (int16_t row = 0; row < GetNumLineDefMenuRows(); row++) {
        const int16_t code = GetLineDefNum(row);
        const std::string longname = GetLineDefTypeLongName(code);
        SCOPED_TRACE("row " + std::to_string(row) + " " + longname);
        // Every row's long name is 37 characters, headers included.
        EXPECT_EQ(longname.size(), 37u);
        if (code < 0) {
            EXPECT_EQ(code, --header);
            EXPECT_EQ(longname.substr(0, 4), "----");
            continue;
        }
        EXPECT_TRUE(types.insert(code).second) << "listed twice";
        const std::string shortname = GetLineDefTypeName(code);
        EXPECT_LE(shortname.size(), 13u);
        // Type 0 reads "Normal …" with no trigger word, so the letter and column checks skip it.
        if (code == 0)
            continue;
        // The trigger word is everything before the first blank, such as "Retriggr" or "Switch".
        const std::string word = longname.substr(0, longname.find(' '));
        ASSERT_TRUE(letters.count(word)) << word;
        EXPECT_EQ(shortname.substr(0, 2), std::string(1, letters.at(word)) + "_");
        // Index 9 is the tenth character: the trigger word and its blanks take the first nine
        // columns.
        EXPECT_NE(longname[9], ' ') << "the description starts in column 10";
    }
    // Ten headers, so 150 rows are 140 types plus 10 headers; 0 to 141 without 78 and 85 is 140
    // types.
    EXPECT_EQ(header, -10);
    std::set<int16_t> published;
    for (int16_t t = 0; t <= 141; t++)
        if (t != 78 && t != 85)
            published.insert(t);
    EXPECT_EQ(types, published);
}

TEST_F(DoomCatalogue, SectorPickerListsNormalThenTheGamesTypesByLongName)
{
    // Doom II's sector picker is checked; its row count of 16 also matches Doom's in
    // PickerSizesFollowTheGame.
    SetCurrentGame(GAME_DOOM2);
    EXPECT_EQ(GetSectorNum(0), 0);
    std::set<int16_t> types = {0};
    for (int16_t row = 1; row < GetNumSectorMenuRows(); row++) {
        const int16_t type = GetSectorNum(row);
        SCOPED_TRACE(row);
        EXPECT_STRNE(GetSectorTypeName(type), "DO NOT USE!");
        EXPECT_LE(std::strlen(GetSectorTypeName(type)), 13u);
        EXPECT_TRUE(types.insert(type).second);
        if (row > 1) {
            // A strict "less than" also rules out two rows with the same long name.
            EXPECT_LT(std::strcmp(GetSectorTypeLongName(GetSectorNum(row - 1)), GetSectorTypeLongName(type)), 0);
        }
        // No long name may be wider than the sample string the picker is sized by.
        EXPECT_LE(std::strlen(GetSectorTypeLongName(type)), std::strlen(GetSectorPickerSample()));
    }
    // Fifteen types after Normal: none of 6, 15 or 18 and above.
    EXPECT_EQ(types, (std::set<int16_t>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17}));
}

// Each game's new Thing is one of its own, and its engine; Heretic's
// textures are the option defaults.
TEST_F(GameCatalogue, GameDefinitions)
{
    const struct {
        Game game;
        const char *title, *engine;
        int16_t thing;
        const char *wall, *floor, *ceiling, *door;
    } cases[] = {
        {GAME_HERETIC, "Heretic", "chocolate-heretic", 66, "CSTLRCK", "FLAT503", "FLAT504", "DOORSTON"},
        {GAME_DOOM, "Doom", "chocolate-doom", 3004, "STARTAN3", "FLOOR4_8", "CEIL3_5", "BIGDOOR2"},
        {GAME_DOOM2, "Doom II", "chocolate-doom", 3004, "STARTAN3", "FLOOR4_8", "CEIL3_5", "BIGDOOR2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        SetCurrentGame(c.game);
        const GameInfo &g = GetGameInfo();
        EXPECT_STREQ(g.title, c.title);
        EXPECT_STREQ(g.engine, c.engine);
        EXPECT_EQ(g.newThingType, c.thing);
        // The type placed for a new Thing must be one the game's own catalogue knows.
        EXPECT_NE(std::string(GetThingName(g.newThingType)).rfind("<UNKNOWN", 0), 0u);
        EXPECT_STREQ(g.wallTexture, c.wall);
        EXPECT_STREQ(g.floorTexture, c.floor);
        EXPECT_STREQ(g.ceilingTexture, c.ceiling);
        EXPECT_STREQ(g.doorFaceTexture, c.door);
    }
}

// What a main WAD holds: its sprite lumps, wall textures and flats.
struct MainWadNames {
    // Names of sprite lumps, of wall textures from TEXTURE1 and TEXTURE2, and of flats.
    std::set<std::string> sprites, textures, flats;
};

// Marker lumps switch which set collects the names of the entries that follow: S_START or SS_START
// for sprites, F_START or FF_START for flats. Any *_END marker stops collecting. The markers
// themselves are never added. Texture lumps are parsed wherever they appear.
MainWadNames ReadNames(const std::string &path)
{
    MainWadNames n;
    const wadbuilder::ParsedWad w = wadbuilder::ReadWad(path);
    std::set<std::string> *in = nullptr;
    for (const wadbuilder::WadEntry &e : w.entries) {
        if (e.name == "S_START" || e.name == "SS_START")
            in = &n.sprites;
        else if (e.name == "F_START" || e.name == "FF_START")
            in = &n.flats;
        else if (e.name == "S_END" || e.name == "SS_END" || e.name == "F_END" || e.name == "FF_END")
            in = nullptr;
        else if (in)
            in->insert(e.name);
        if (e.name == "TEXTURE1" || e.name == "TEXTURE2") {
            // A count, offsets, then records that begin with the 8-byte name.
            auto le32 = [&](std::size_t at) {
                return at + 4 <= e.data.size() ? static_cast<uint32_t>(e.data[at] | e.data[at + 1] << 8 |
                                                                       e.data[at + 2] << 16 | e.data[at + 3] << 24)
                                               : 0u;
            };
            // A count of 0, or a lump shorter than four bytes, adds no textures.
            for (uint32_t k = 0; k < le32(0); k++) {
                // The k-th record's offset sits in the table after the count. For k = 2 it is read
                // from bytes 12 to 15.
                const uint32_t at = le32(4 + 4 * k);
                // A record is used only when its whole 8-byte name lies inside the lump. The name
                // ends at its first NUL or after 8 characters.
                if (at + 8 <= e.data.size())
                    n.textures.insert(std::string(reinterpret_cast<const char *>(&e.data[at]),
                                                  strnlen(reinterpret_cast<const char *>(&e.data[at]), 8)));
            }
        }
    }
    return n;
}

// Every sprite a Doom catalogue names is in that game's Freedoom main WAD,
// and so is every default texture and flat (the game loads no level with a
// texture it lacks).
TEST_F(FreedoomData, HoldsEverySpriteAndDefaultTextureOfItsGame)
{
    const struct {
        Game game;
        std::string wad;
    } cases[] = {{GAME_DOOM, testpaths::FreedoomWad()}, {GAME_DOOM2, testpaths::Freedoom2Wad()}};
    for (const auto &c : cases) {
        // GTEST_SKIP leaves the whole test, so a missing Freedoom WAD also skips the Freedoom 2
        // check that would follow.
        if (c.wad.empty())
            GTEST_SKIP() << "Freedoom is not installed";
        SCOPED_TRACE(c.wad);
        const MainWadNames names = ReadNames(c.wad);
        // These floors make sure the WAD was really parsed before the lookups below. An empty
        // parse would otherwise show up as hundreds of missing-name failures.
        ASSERT_GT(names.sprites.size(), 500u);
        ASSERT_GT(names.textures.size(), 500u);
        ASSERT_GT(names.flats.size(), 100u);
        SetCurrentGame(c.game);
        for (int16_t row = 0; row < GetNumThingMenuRows(); row++) {
            const int16_t type = GetThingNum(row);
            // Header rows have negative codes and no sprite, so they are not looked up.
            const std::string sprite = type < 0 ? "" : GetThingFileName(type);
            if (!sprite.empty()) {
                EXPECT_TRUE(names.sprites.count(sprite)) << GetThingName(type) << ": " << sprite;
            }
        }
        const GameInfo &g = GetGameInfo();
        // Wall and door textures are checked against the TEXTURE1 and TEXTURE2 names, and floor
        // and ceiling against the flats.
        for (const char *t : {g.wallTexture, g.lowerTexture, g.upperTexture, g.doorFaceTexture, g.doorTrackTexture,
                              g.stairFaceTexture, g.stairSideTexture, g.liftTexture})
            EXPECT_TRUE(names.textures.count(t)) << t;
        for (const char *f : {g.floorTexture, g.ceilingTexture})
            EXPECT_TRUE(names.flats.count(f)) << f;
    }
}

} // namespace
