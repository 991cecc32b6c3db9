// Composite wall textures from small TEXTURE1/TEXTURE2/PNAMES lumps: patch
// order, negative origins, clipping to the texture, lookup rules, the label
// strip, the size lookup, and damaged records.
#include <gtest/gtest.h>

#include "texture_fixture.h"
#include "textures/textures.h"

using namespace pictest;
using wadbuilder::WadBuilder;

namespace {

constexpr int BG = 250;
constexpr int DARKGRAY_IDX = 15;
// The preview pane of the wall texture chooser: 256 x 128.
constexpr int PX0 = 100, PY0 = 60, PX1 = PX0 + 255, PY1 = PY0 + 127;

struct Patch {
    const Grid *grid;
    int x, y;
};

// The texture as a correct composition shows it: later patches over earlier
// ones, everything cut to width x height.
Grid Compose(int width, int height, const std::vector<Patch> &patches)
{
    Grid t(width, height);
    for (const Patch &p : patches)
        for (int y = 0; y < p.grid->height; y++)
            for (int x = 0; x < p.grid->width; x++) {
                const int tx = p.x + x, ty = p.y + y;
                if (tx >= 0 && tx < width && ty >= 0 && ty < height && p.grid->at(x, y) != CLEAR)
                    t.at(tx, ty) = p.grid->at(x, y);
            }
    return t;
}

class WallTextureTest : public TextureFixture {
protected:
    Grid p1 = Pattern(16, 16);
    Grid p2 = Grid(12, 6, 140);

    void SetUp() override
    {
        TextureFixture::SetUp();
        // PNAMES: 0 = P1, 1 = P2 (stored in lower case, as some WADs do).
        std::vector<TexDef> t1 = {
            {"WALL", 32, 16, {{0, 0, 0}, {8, 4, 1}}},
            {"NEGWALL", 24, 16, {{-8, -3, 0}}},
            {"NARROW", 20, 10, {{10, 0, 0}}},
            {"BOTH", 16, 16, {{0, 0, 0}}},
            {"BADIDX", 32, 16, {{0, 0, -1}, {0, 0, 2}, {0, 0, 999}, {16, 0, 1}}},
            {"BIGWALL", 300, 200, {{0, 0, 0}, {290, 190, 0}, {250, 120, 1}}},
        };
        std::vector<TexDef> t2 = {
            {"BOTH", 12, 6, {{0, 0, 1}}},
            {"ONLY2", 12, 6, {{0, 0, 1}}},
            {"CUT", 32, 16, {{0, 0, 0}, {16, 0, 1}, {0, 8, 1}}},
        };
        Bytes tex2 = MakeTextureLump(t2);
        tex2.resize(tex2.size() - 10 - 3);  // CUT keeps only its first placement whole
        Open(WadBuilder("IWAD")
                 .Add("TEXTURE1", MakeTextureLump(t1))
                 .Add("TEXTURE2", tex2)
                 .Add("PNAMES", MakePnames({"p1", "P2", "NOPATCH"}))
                 .Marker("P_START")
                 .Add("P1", MakePicture(p1))
                 .Add("P2", MakePicture(p2))
                 .Marker("P_END"));
        Fill(BG);
    }

    // The pane after drawing, against a composition placed at its corner.
    void ExpectPane(const Grid &t)
    {
        EXPECT_EQ(Region(PX0 - 2, PY0 - 2, 260, 132), Expected(t, PX0, PY0, BG, PX0 - 2, PY0 - 2, 260, 132));
    }
};

TEST_F(WallTextureTest, LaterPatchesOverwriteEarlierOnes)
{
    DisplayWallTexture(PX0, PY0, PX1, PY1, "WALL");
    ExpectPane(Compose(32, 16, {{&p1, 0, 0}, {&p2, 8, 4}}));
}

TEST_F(WallTextureTest, NegativeOriginsAreCutByTheViewport)
{
    DisplayWallTexture(PX0, PY0, PX1, PY1, "NEGWALL");
    ExpectPane(Compose(24, 16, {{&p1, -8, -3}}));
    EXPECT_EQ(Pixel(PX0, PY0 + 2), p1.at(8, 5));  // the patch's ninth column
}

TEST_F(WallTextureTest, NarrowTextureLeavesTheRestOfThePaneAlone)
{
    // The patch hangs over the texture's right and bottom edges.
    DisplayWallTexture(PX0, PY0, PX1, PY1, "NARROW");
    ExpectPane(Compose(20, 10, {{&p1, 10, 0}}));
    EXPECT_EQ(Pixel(PX0 + 20, PY0), BG);
    EXPECT_EQ(Pixel(PX0 + 12, PY0 + 10), BG);
}

TEST_F(WallTextureTest, TextureLargerThanThePaneIsCutAtThePane)
{
    DisplayWallTexture(PX0, PY0, PX1, PY1, "BIGWALL");
    Grid t = Compose(300, 200, {{&p1, 0, 0}, {&p1, 290, 190}, {&p2, 250, 120}});
    EXPECT_EQ(Region(PX0 - 2, PY0 - 2, 260, 132),
              Expected(t, PX0, PY0, BG, PX0 - 2, PY0 - 2, 260, 132, PX0, PY0, PX1, PY1));
    EXPECT_EQ(Pixel(PX1, PY1 - 2), 140);
}

TEST_F(WallTextureTest, LookupIgnoresCaseAndPrefersTexture1)
{
    DisplayWallTexture(PX0, PY0, PX1, PY1, "wall");
    ExpectPane(Compose(32, 16, {{&p1, 0, 0}, {&p2, 8, 4}}));

    Fill(BG);
    DisplayWallTexture(PX0, PY0, PX1, PY1, "BOTH");
    ExpectPane(Compose(16, 16, {{&p1, 0, 0}}));

    Fill(BG);
    DisplayWallTexture(PX0, PY0, PX1, PY1, "Only2");
    ExpectPane(Compose(12, 6, {{&p2, 0, 0}}));

    int16_t w = 0, h = 0;
    GetWallTextureSize(&w, &h, "both");
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    GetWallTextureSize(&w, &h, "ONLY2");
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 6);
    GetWallTextureSize(&w, &h, "NOPE");
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

TEST_F(WallTextureTest, LabelStripWithSizeBelowThePane)
{
    DisplayWallTexture(PX0, PY0, PX1, PY1, "WALL");
    std::vector<int> strip = Region(PX0, PY1 + 5, 67, 11);
    int grey = 0, black = 0;
    for (int v : strip) {
        grey += v == DARKGRAY_IDX;
        black += v == 0;
    }
    EXPECT_EQ(grey + black, 67 * 11);
    EXPECT_GT(black, 40);  // "32x16"
    EXPECT_EQ(Pixel(PX0 + 67, PY1 + 5), BG);
    EXPECT_EQ(Pixel(PX0, PY1 + 4), BG);

    // A texture that is in no TEXTURE lump leaves only the empty strip.
    Fill(BG);
    DisplayWallTexture(PX0, PY0, PX1, PY1, "NOPE");
    EXPECT_EQ(Region(PX0, PY1 + 5, 67, 11), std::vector<int>(67 * 11, DARKGRAY_IDX));
    EXPECT_EQ(Region(PX0, PY0, 256, 128), std::vector<int>(256 * 128, BG));
}

TEST_F(WallTextureTest, PlacementsNamingNoPatchAreSkipped)
{
    // Index -1 and 999 are outside PNAMES; index 2 names a missing lump,
    // which shows the "No Image Found" box in the viewport.
    DisplayWallTexture(PX0, PY0, PX1, PY1, "BADIDX");
    for (int x = 16; x < 28; x++)
        EXPECT_EQ(Pixel(PX0 + x, PY0 + 2), 140);
    EXPECT_EQ(Pixel(PX0 + 1, PY0 + 1), 0);
    EXPECT_EQ(Pixel(PX0, PY0), BG);
}

TEST_F(WallTextureTest, RecordCutShortUsesOnlyWholePlacements)
{
    DisplayWallTexture(PX0, PY0, PX1, PY1, "CUT");
    ExpectPane(Compose(32, 16, {{&p1, 0, 0}}));
}

class HostileTextureLumps : public TextureFixture {
protected:
    void Check(const Bytes &tex1, const Bytes &pnames)
    {
        Open(WadBuilder("IWAD").Add("TEXTURE1", tex1).Add("PNAMES", pnames).Add("P1", MakePicture(Pattern(8, 8))));
        Fill(BG);
        for (const char *name : {"CUTHEAD", "NEGCOUNT", "ANY"})
            DisplayWallTexture(PX0, PY0, PX1, PY1, name);
        EXPECT_EQ(Region(PX0, PY0, 256, 128), std::vector<int>(256 * 128, BG));
        int16_t w = 0, h = 0;
        GetWallTextureSize(&w, &h, "CUTHEAD");
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
    }
};

TEST_F(HostileTextureLumps, CountsAndOffsetsBeyondTheLumpAreRefused)
{
    // A count far beyond the table, entry offsets past the lump and
    // negative, an entry whose 22-byte header is cut by the lump's end, an
    // entry with a negative patch count, and a PNAMES count beyond its lump.
    Bytes t1;
    PutLE32(t1, 0, 1000000);
    PutLE32(t1, 4, 5000);
    PutLE32(t1, 8, -8);
    PutLE32(t1, 12, 20);
    PutLE32(t1, 16, 42);
    const std::string negcount("NEGCOUNT", 8), cuthead("CUTHEAD\0", 8);
    t1.resize(20);
    t1.insert(t1.end(), negcount.begin(), negcount.end());
    t1.resize(42);
    PutLE16(t1, 20 + 12, 8);
    PutLE16(t1, 20 + 14, 8);
    PutLE16(t1, 20 + 20, -3);
    t1.insert(t1.end(), cuthead.begin(), cuthead.end());
    t1.resize(42 + 16);  // the header needs 22 bytes
    Bytes pn;
    PutLE32(pn, 0, 50);
    Check(t1, pn);
}

TEST_F(HostileTextureLumps, LumpsTooShortForTheirCounts)
{
    Check(Bytes{1, 0}, Bytes{1, 0});
}

} // namespace
