// The wall texture and flat name lists: contents, sorting, the F1/F2
// sections, and damaged texture lumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_test_util.h"
#include "support/level_wads.h"
#include "wad/wads.h"

using namespace leveltest;

namespace {

class TextureNamesTest : public LevelStoreTest {
protected:
    // Both name lists are dropped before the wad files close, so every test starts with empty
    // lists and no open wad.
    void TearDown() override
    {
        ForgetWTextureNames();
        ForgetFTextureNames();
        CloseWadFiles();
        LevelStoreTest::TearDown();
    }
    // The path is kept in a member, so the buffer handed to OpenMainWad by pointer stays alive for
    // the whole test.
    void Open(const WadBuilder &wad)
    {
        path = wad.Write(tmpdir + "/TEST.WAD");
        OpenMainWad(path.data());
    }
    // Copies `count` names from the array into strings; a null array with count 0 gives an empty
    // vector.
    static std::vector<std::string> List(char **list, int16_t count)
    {
        return std::vector<std::string>(list, list + count);
    }
    std::string path;
};

// The expected list starts with "-", then merges both lumps, keeping the duplicate BROWN1. It
// sorts bytewise: "A-B" precedes "AASHITTY" because '-' is below 'A', and "\xC9TOILE" comes last.
// PNAMES holds a zero count.
TEST_F(TextureNamesTest, WallListHoldsDashAndBothLumpsSortedWithDuplicates)
{
    WadBuilder wad("IWAD");
    wad.Add("TEXTURE1", TextureLump({"STARTAN3", "BROWN1", "AASHITTY", "BIGDOORS"}))
        .Add("PNAMES", LE32(0))
        .Add("TEXTURE2", TextureLump({"\xC9TOILE", "BROWN1", "ZZWOLF1", "A-B"}));
    Open(wad);
    testing::internal::CaptureStdout();
    ReadWTextureNames();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Reading wall texture names\n");
    EXPECT_EQ(List(TexNames.WTexture, TexNames.NumWTexture),
              (std::vector<std::string>{"-", "A-B", "AASHITTY", "BIGDOORS", "BROWN1", "BROWN1",
                                        "STARTAN3", "ZZWOLF1", "\xC9TOILE"}));

    // Forgetting resets both the count and the pointer, so calling it again in TearDown finds
    // nothing left to free.
    ForgetWTextureNames();
    EXPECT_EQ(TexNames.NumWTexture, 0);
    EXPECT_EQ(TexNames.WTexture, nullptr);
}

TEST_F(TextureNamesTest, WallListWithoutTexture2HasOnlyTexture1)
{
    Open(WadBuilder("IWAD").Add("TEXTURE1", TextureLump({"B", "A"})));
    ReadWTextureNames();
    EXPECT_EQ(List(TexNames.WTexture, TexNames.NumWTexture), (std::vector<std::string>{"-", "A", "B"}));
}

// F1 and F2 are the only sections taken. ZFLAT3 in F3 and PLAYPAL outside every section are left
// out, the marker entries themselves never appear, and the result is sorted.
TEST_F(TextureNamesTest, FlatListTakesTheF1AndF2SectionsWithoutMarkers)
{
    WadBuilder wad("IWAD");
    wad.Marker("F_START").Marker("F1_START").Add("NUKAGE1", "x").Add("FLOOR0_1", "x").Marker("F1_END");
    wad.Marker("F2_START").Add("AFLAT", "x").Marker("F2_END").Marker("F3_START").Add("ZFLAT3", "x");
    wad.Marker("F3_END").Marker("F_END").Add("PLAYPAL", "x");
    Open(wad);
    testing::internal::CaptureStdout();
    ReadFTextureNames();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Reading floor/ceiling texture names\n");
    EXPECT_EQ(List(TexNames.FTexture, TexNames.NumFTexture), (std::vector<std::string>{"AFLAT", "FLOOR0_1", "NUKAGE1"}));
}

// Without F1_END the section runs to the directory's end. PLAYPAL, before F1_START, is still
// excluded.
TEST_F(TextureNamesTest, FlatSectionWithoutEndMarkerRunsToTheEndOfTheDirectory)
{
    Open(WadBuilder("IWAD").Add("PLAYPAL", "x").Marker("F1_START").Add("LAVA1", "x").Add("CEIL", "x"));
    ReadFTextureNames();
    EXPECT_EQ(List(TexNames.FTexture, TexNames.NumFTexture), (std::vector<std::string>{"CEIL", "LAVA1"}));
}

// One damaged TEXTURE1 case: a trace label, the lump's bytes and the expected fatal message.
struct BadLump {
    const char *name;
    std::string texture1;
    const char *message;
};

TEST_F(TextureNamesTest, MissingOrDamagedListsEndWithAMessage)
{
    std::string one = TextureLump({"GOOD"});
    // Count 2 with offsets 12 and 1000 in a 20-byte lump. Texture #0 fits at 12..19, while #1 lies
    // far outside.
    std::string offsetbeyond = LE32(2) + LE32(12) + LE32(1000) + std::string(8, 'A');
    // The lump is 15 bytes long, but an 8-byte name at offset 9 would need bytes up to 17.
    std::string namecut = LE32(1) + LE32(9) + "ABCDEFG";  // offset 9 leaves 7 bytes
    const BadLump cases[] = {
        {"too short", std::string("\x01\x00", 2), "the TEXTURE1 lump is damaged: it is too short to hold a texture count"},
        {"count beyond the lump", LE32(1000) + one.substr(4), "TEXTURE1 lump is damaged: it announces 1000 textures in 30 bytes"},
        {"negative count", LE32(-1) + one.substr(4), "TEXTURE1 lump is damaged: it announces -1 textures"},
        {"offset beyond the lump", offsetbeyond, "TEXTURE1 lump is damaged: texture #1 lies outside it"},
        {"name cut by the lump's end", namecut, "TEXTURE1 lump is damaged: texture #0 lies outside it"},
        {"negative offset", LE32(1) + LE32(-4) + std::string(8, 'A'), "texture #0 lies outside it"},
    };
    for (const BadLump &c : cases) {
        SCOPED_TRACE(c.name);
        Open(WadBuilder("IWAD").Add("TEXTURE1", c.texture1));
        EXPECT_FATAL(ReadWTextureNames(), c.message);
        // Each case closes its wad, so the next Open starts from a fresh main wad.
        CloseWadFiles();
    }
    // Only TEXTURE2 is present and there is no F1_START, so each reader stops on its own missing
    // lump.
    Open(WadBuilder("IWAD").Add("TEXTURE2", one).Add("PLAYPAL", "x"));
    EXPECT_FATAL(ReadWTextureNames(), "the wall texture lump TEXTURE1 is missing");
    EXPECT_FATAL(ReadFTextureNames(), "the flat list marker F1_START is missing");
}

// SortTextures takes pointers to the name pointers. A prefix sorts first, bytes compare as
// unsigned, and "-" precedes the letters.
TEST(SortTexturesTest, ComparesNamesBytewise)
{
    const char *a = "BROWN1", *b = "BROWN10", *c = "\xC9T", *d = "Z", *dash = "-";
    EXPECT_LT(SortTextures(&a, &b), 0);
    EXPECT_GT(SortTextures(&b, &a), 0);
    EXPECT_EQ(SortTextures(&a, &a), 0);
    EXPECT_GT(SortTextures(&c, &d), 0);  // bytes above 127 sort after ASCII
    EXPECT_LT(SortTextures(&dash, &a), 0);
}

} // namespace
