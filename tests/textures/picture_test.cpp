// Flats and pictures drawn from small WADs: placement, clipping, centring,
// the missing-lump marks, the early return on a waiting key, the column
// window, and damaged pictures.
#include <gtest/gtest.h>

#include <ostream>

#include "texture_fixture.h"
#include "textures/textures.h"

using namespace pictest;
using wadbuilder::WadBuilder;

namespace {

constexpr int BG = 250;        // background of the prepared screen
constexpr int YELLOW_IDX = 144;
constexpr int DARKGRAY_IDX = 15;

class PictureTest : public TextureFixture {};

TEST_F(PictureTest, PictureTopLeftAtCornerOffsetsIgnoredGapsTransparent)
{
    Grid g = Pattern(10, 12);
    Open(WadBuilder("IWAD").Add("PIC", MakePicture(g, 33, -21)));
    Fill(BG);
    DisplayPic(100, 50, 300, 200, "PIC");
    EXPECT_EQ(Region(95, 45, 30, 30), Expected(g, 100, 50, BG, 95, 45, 30, 30));
}

TEST_F(PictureTest, PictureCutAtInclusiveRightAndBottomEdges)
{
    Grid g = Pattern(10, 12);
    Open(WadBuilder("IWAD").Add("PIC", MakePicture(g)));
    Fill(BG);
    DisplayPic(100, 50, 104, 55, "PIC");
    EXPECT_EQ(Region(95, 45, 30, 30), Expected(g, 100, 50, BG, 95, 45, 30, 30, 100, 50, 104, 55));
    EXPECT_NE(Pixel(104, 55), BG);
    EXPECT_EQ(Pixel(105, 55), BG);
}

TEST_F(PictureTest, CentredPictureSitsInTheMiddleOfTheRectangle)
{
    // 40 x 60 in a rectangle 170 x 120 large: 65 right and 30 below its corner.
    Grid g(40, 60, 77);
    Open(WadBuilder("IWAD").Add("PIC", MakePicture(g)));
    Fill(BG);
    DisplayPic(-100, 50, -270, 170, "PIC");
    EXPECT_EQ(Region(90, 40, 200, 150), Expected(g, 165, 80, BG, 90, 40, 200, 150));
}

TEST_F(PictureTest, MissingPictureShowsNoImageFoundBox)
{
    Open(WadBuilder("IWAD").Add("PIC", MakePicture(Pattern(4, 4))));
    Fill(BG);
    DisplayPic(100, 50, 300, 150, "NOSUCH");
    EXPECT_EQ(Pixel(100, 50), BG);
    EXPECT_EQ(Pixel(101, 51), 0);
    EXPECT_EQ(Pixel(299, 149), 0);
    EXPECT_EQ(Pixel(300, 150), BG);
    int yellow = 0;
    for (int v : Region(101, 51, 199, 99))
        yellow += v == YELLOW_IDX;
    EXPECT_GT(yellow, 50);  // the text
}

TEST_F(PictureTest, FlatDrawnAtCornerUnclippedAndMissingFlatCrossed)
{
    Bytes flat = MakeFlat(9);
    Open(WadBuilder("IWAD").Marker("F_START").Add("FLAT1", flat).Marker("F_END"));
    Fill(BG);
    DisplayFloorTexture(200, 100, 210, 110, "FLAT1");  // the rectangle does not clip
    std::vector<int> want;
    for (uint8_t b : flat)
        want.push_back(b);
    EXPECT_EQ(Region(200, 100, 64, 64), want);
    EXPECT_EQ(Pixel(199, 100), BG);
    EXPECT_EQ(Pixel(264, 163), BG);

    Fill(BG);
    DisplayFloorTexture(10, 20, 73, 83, "NOFLAT");
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(Pixel(10 + i, 20 + i), DARKGRAY_IDX);
        EXPECT_EQ(Pixel(73 - i, 20 + i), DARKGRAY_IDX);
    }
    EXPECT_EQ(Pixel(11, 20), BG);
}

TEST_F(PictureTest, ShortFlatDrawsOnlyTheRowsItHolds)
{
    Bytes flat = MakeFlat(0);
    flat.resize(64 * 10 + 30);
    Open(WadBuilder("IWAD").Add("SHORT", flat));
    Fill(BG);
    DisplayFloorTexture(0, 0, 63, 63, "SHORT");
    EXPECT_EQ(Pixel(5, 9), (5 + 18) % 256);
    EXPECT_EQ(Pixel(5, 10), BG);
}

TEST_F(PictureTest, WaitingKeyStopsDrawingBeforeAnyPixel)
{
    Grid g = Pattern(8, 8);
    std::vector<TexDef> defs = {{"WALL", 8, 8, {{0, 0, 0}}}};
    Open(WadBuilder("IWAD").Add("PIC", MakePicture(g)).Add("TEXTURE1", MakeTextureLump(defs)).Add("PNAMES",
                                                                                                   MakePnames({"PIC"})));
    Fill(BG);
    plat::headless::PushKey(0x011B);
    DisplayPic(10, 10, 100, 100, "PIC");
    DisplayWallTexture(10, 10, 100, 100, "WALL");
    EXPECT_EQ(Region(0, 0, 120, 130), std::vector<int>(120 * 130, BG));
    EXPECT_TRUE(plat::KeyWaiting());  // the key is left for the chooser
}

// A picture of three columns whose data lie far apart: the first at the
// start of the window, one beyond the 61440-byte window, and one that starts
// inside the window's last 512 bytes (both read on their own).
TEST_F(PictureTest, ColumnsOutsideTheWindowAreReadOnTheirOwn)
{
    Grid g(3, 5, CLEAR);
    Bytes lump;
    PutLE16(lump, 0, 3);
    PutLE16(lump, 2, 5);
    lump.resize(20);
    auto column = [&](std::size_t at, int x, std::vector<uint8_t> pixels) {
        PutLE32(lump, 8 + 4 * x, static_cast<int32_t>(at));
        if (lump.size() < at)
            lump.resize(at, 0);
        lump.push_back(1);
        lump.push_back(static_cast<uint8_t>(pixels.size()));
        lump.push_back(0);
        for (std::size_t j = 0; j < pixels.size(); j++) {
            lump.push_back(pixels[j]);
            g.at(x, 1 + static_cast<int>(j)) = pixels[j];
        }
        lump.push_back(0);
        lump.push_back(255);
    };
    column(20, 0, {31, 32, 33});
    column(20 + 61440 - 300, 2, {51, 52, 53, 54});
    column(20 + 70000, 1, {41, 42});
    Open(WadBuilder("IWAD").Add("FAR", lump));
    Fill(BG);
    DisplayPic(0, 0, 100, 100, "FAR");
    EXPECT_EQ(Region(0, 0, 10, 10), Expected(g, 0, 0, BG, 0, 0, 10, 10));
}

TEST_F(PictureTest, ColumnWithoutEndMarkInItsFirst512BytesIsFatal)
{
    // Posts of 124 pixels (128 bytes each) fill the column's first 512 bytes.
    Bytes lump;
    PutLE16(lump, 0, 1);
    PutLE16(lump, 2, 128);
    PutLE32(lump, 8, 12);
    lump.resize(12);
    for (int k = 0; k < 5; k++) {
        lump.push_back(0);
        lump.push_back(124);
        lump.insert(lump.end(), 126, 7);
    }
    lump.push_back(255);
    Open(WadBuilder("IWAD").Add("BAD", lump));
    EXPECT_FATAL(DisplayPic(0, 0, 200, 200, "BAD"), "BUG: bRowStart != 255\\.");
}

// Damaged pictures: the picture's good column 0 is drawn, the damaged column
// 1 draws what its lump holds and no more, and nothing is read from the
// lump that follows in the file (it is made of bytes that would read as a
// tall post of colour 99).
struct Damage {
    const char *what;
    void (*damage)(Bytes &lump);
    int drawn_rows_col1;  // rows of column 1 (from row 1) still drawn
    bool col0 = true;     // column 0 still drawn
};

void PrintTo(const Damage &d, std::ostream *os)
{
    *os << d.what;
}

// Column 0: at 16, one post at row 1 of 3 pixels (21, 22, 23), then 255.
// Column 1: at 24, one post at row 1 of 3 pixels (31, 32, 33), then 255.
Bytes TwoColumns()
{
    Bytes b;
    PutLE16(b, 0, 2);
    PutLE16(b, 2, 8);
    PutLE32(b, 8, 16);
    PutLE32(b, 12, 24);
    for (uint8_t v : {1, 3, 0, 21, 22, 23, 0, 255})
        b.push_back(v);
    for (uint8_t v : {1, 3, 0, 31, 32, 33, 0, 255})
        b.push_back(v);
    return b;
}

const Damage kDamage[] = {
    {"sound", [](Bytes &) {}, 3},
    {"column offset past the lump", [](Bytes &b) { PutLE32(b, 12, 5000); }, 0},
    {"negative column offset", [](Bytes &b) { PutLE32(b, 12, -40); }, 0},
    {"column offset at the lump's end", [](Bytes &b) { PutLE32(b, 12, static_cast<int32_t>(b.size())); }, 0},
    {"post runs past the lump's end", [](Bytes &b) { b.resize(28); }, 0},
    {"end mark cut off", [](Bytes &b) { b.resize(31); }, 3},
    {"post header cut off", [](Bytes &b) { b.resize(25); }, 0},
    {"column table runs past the lump", [](Bytes &b) { PutLE16(b, 0, 100); }, 3},
    // No window: the other columns are read one by one.
    {"first column offset past the lump", [](Bytes &b) { PutLE32(b, 8, 1 << 30); }, 3, false},
};

class DamagedPicture : public PictureTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedPicture, DrawsOnlyWhatTheLumpHolds)
{
    Bytes pic = TwoColumns();
    GetParam().damage(pic);
    Bytes trap(600);
    for (std::size_t i = 0; i < trap.size(); i += 2) {
        trap[i] = 0;       // row start 0 ...
        trap[i + 1] = 99;  // ... and, read as pixels, colour 99
    }
    Open(WadBuilder("IWAD").Add("PIC", pic).Add("TRAP", trap));
    Fill(BG);
    DisplayPic(10, 10, 100, 100, "PIC");
    Grid g(3, 8, CLEAR);
    for (int j = 0; j < 3 && GetParam().col0; j++)
        g.at(0, 1 + j) = 21 + j;
    for (int j = 0; j < GetParam().drawn_rows_col1; j++)
        g.at(1, 1 + j) = 31 + j;
    EXPECT_EQ(Region(5, 5, 20, 20), Expected(g, 10, 10, BG, 5, 5, 20, 20)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedPicture, ::testing::ValuesIn(kDamage));

TEST_F(PictureTest, HeaderOnlyOrEmptyPicturesDrawNothing)
{
    Bytes tiny = {4, 0, 4};
    Bytes wide;
    PutLE16(wide, 0, 30000);  // a column table far beyond the lump
    PutLE16(wide, 2, 10);
    PutLE32(wide, 8, 12);
    wide.push_back(255);
    Bytes negative;
    PutLE16(negative, 0, -5);
    PutLE16(negative, 2, 10);
    Open(WadBuilder("IWAD").Add("TINY", tiny).Add("WIDE", wide).Add("NEG", negative).Marker("EMPTY"));
    Fill(BG);
    for (const char *name : {"TINY", "WIDE", "NEG", "EMPTY"})
        DisplayPic(10, 10, 100, 100, name);
    EXPECT_EQ(Region(0, 0, 120, 120), std::vector<int>(120 * 120, BG));
}

TEST_F(PictureTest, TruncatedWadFileLumpReadsStopAtTheFileEnd)
{
    // The directory claims more bytes than the file has; the WAD layer cuts
    // the entry, and the picture's cut column draws nothing.
    Bytes pic = TwoColumns();
    WadBuilder w("IWAD");
    w.Add("PIC", pic).DirectoryFirst().TruncateTo(12 + 16 + 28);
    Open(w);
    Fill(BG);
    DisplayPic(10, 10, 100, 100, "PIC");
    Grid g(3, 8, CLEAR);
    for (int j = 0; j < 3; j++)
        g.at(0, 1 + j) = 21 + j;
    EXPECT_EQ(Region(5, 5, 20, 20), Expected(g, 10, 10, BG, 5, 5, 20, 20));
}

} // namespace
