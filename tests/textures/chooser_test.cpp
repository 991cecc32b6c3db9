// The sprite, wall texture and flat choosers driven by key events on the
// headless screen: the sprite list (its range, order and initial name), the
// preview of the name under the cursor, Esc, and previews skipped while keys
// are waiting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "texture_fixture.h"
#include "textures/textures.h"

using namespace pictest;
using wadbuilder::WadBuilder;

namespace {

constexpr uint16_t KEY_ESC = 0x011B;

int Px(int x, int y)
{
    return plat::ScreenPixels()[static_cast<std::size_t>(y) * plat::ScreenWidth() + x];
}

// Top-left corners of every solid w x h block of the colour on the screen.
std::vector<std::pair<int, int>> FindBlocks(int color, int w, int h)
{
    std::vector<std::pair<int, int>> out;
    const int sw = plat::ScreenWidth(), sh = plat::ScreenHeight();
    for (int y = 0; y + h <= sh; y++)
        for (int x = 0; x + w <= sw; x++) {
            if (Px(x, y) != color)
                continue;
            if ((x > 0 && Px(x - 1, y) == color) ||
                (y > 0 && Px(x, y - 1) == color))
                continue;
            bool all = true;
            for (int r = 0; r < h && all; r++)
                for (int c = 0; c < w && all; c++)
                    all = Px(x + c, y + r) == color;
            if (all)
                out.emplace_back(x, y);
        }
    return out;
}

// Key events reach the program when it looks for input, and the previews
// look for a waiting key before they draw; a pause before a key lets the
// preview of the name before it be drawn, as for a user who stops typing.
class ChooserTest : public TextureFixture {
protected:
    void Script(const std::string &text)
    {
        std::string err;
        ASSERT_TRUE(plat::headless::Feed(text, &err)) << err;
    }
};

// Sprites: solid 12 x 10 blocks, each in its own colour.  The directory
// order is not the sorted order; an entry before S_START and one after
// S_END are not sprites.
class SpriteChooserTest : public ChooserTest {
protected:
    static constexpr int W = 12, H = 10;
    void OpenSprites(bool markers = true)
    {
        WadBuilder w("IWAD");
        w.Add("BEFORE", MakePicture(Grid(W, H, 92)));
        if (markers)
            w.Marker("S_START");
        w.Add("TROOA1", MakePicture(Grid(W, H, 111)))
            .Add("AB", MakePicture(Grid(W, H, 112)))
            .Add("A2", MakePicture(Grid(W, H, 113)))
            .Add("B1", MakePicture(Grid(W, H, 114)));
        if (markers)
            w.Marker("S_END");
        w.Add("AFTER", MakePicture(Grid(W, H, 93)));
        Open(w);
    }
    // The colours of the sprites whose pictures are on the screen.
    static std::vector<int> Shown()
    {
        std::vector<int> out;
        for (int c : {92, 93, 111, 112, 113, 114})
            if (!FindBlocks(c, W, H).empty())
                out.push_back(c);
        return out;
    }
};

TEST_F(SpriteChooserTest, StartsOnTheFirstNameInStrcmpOrder)
{
    OpenSprites();
    Script("wait 100\nkey esc\n");
    std::size_t before = MemoryInUse();
    ChooseSprite(-1, -1, "Sprite viewer", nullptr);
    EXPECT_EQ(Shown(), std::vector<int>{113});  // "A2": digits sort before letters
    EXPECT_EQ(MemoryInUse(), before);            // names and list released
}

TEST_F(SpriteChooserTest, InitialNameAndTypingMoveThePreview)
{
    OpenSprites();
    Script("wait 100\nkey esc\n");
    ChooseSprite(-1, -1, "Sprite viewer", "B1");
    EXPECT_EQ(Shown(), std::vector<int>{114});

    Script("type troo\nwait 100\nkey esc\n");  // the first letter replaces the initial name
    ChooseSprite(-1, -1, "Sprite viewer", "B1");
    // "TROO" is no sprite: the preview pane shows "No Image Found".
    EXPECT_EQ(Shown(), std::vector<int>{});
    Script("type troo\nkey tab\nwait 100\nkey esc\n");  // Tab completes to TROOA1
    ChooseSprite(-1, -1, "Sprite viewer", nullptr);
    EXPECT_EQ(Shown(), std::vector<int>{111});
}

TEST_F(SpriteChooserTest, SpriteListRunsFromSStartToSEnd)
{
    OpenSprites();
    Script("key end\nwait 100\nkey esc\n");
    ChooseSprite(-1, -1, "Sprite viewer", nullptr);
    EXPECT_EQ(Shown(), std::vector<int>{111});  // TROOA1 is last; AFTER is not listed
    Script("key home\nkey up\nwait 100\nkey esc\n");       // Up on the first entry beeps
    ChooseSprite(-1, -1, "Sprite viewer", "B1");
    EXPECT_EQ(Shown(), std::vector<int>{113});
}

TEST_F(SpriteChooserTest, WithoutSpriteMarkersANoticeIsShown)
{
    OpenSprites(false);
    Fill(0);
    Script("key esc\n");
    ChooseSprite(-1, -1, "Sprite viewer", nullptr);
    EXPECT_TRUE(plat::headless::ScriptDone());
    EXPECT_EQ(Shown(), std::vector<int>{});
}

class TextureChooserTest : public ChooserTest {
protected:
    Grid p1 = Grid(16, 16, 120);
    Grid p2 = Grid(12, 6, 140);
    std::vector<std::string> wallnames = {"-", "BOTH", "WALL"};
    std::vector<std::string> flatnames = {"FLAT1", "FLAT2"};
    std::vector<const char *> walls, flats;

    void SetUp() override
    {
        ChooserTest::SetUp();
        std::vector<TexDef> t1 = {{"WALL", 32, 16, {{0, 0, 0}, {8, 4, 1}}}, {"BOTH", 12, 6, {{0, 0, 1}}}};
        Bytes flat1(4096, 150), flat2(4096, 165);
        Open(WadBuilder("IWAD")
                 .Add("TEXTURE1", MakeTextureLump(t1))
                 .Add("PNAMES", MakePnames({"P1", "P2"}))
                 .Add("P1", MakePicture(p1))
                 .Add("P2", MakePicture(p2))
                 .Marker("F_START")
                 .Add("FLAT1", flat1)
                 .Add("FLAT2", flat2)
                 .Marker("F_END"));
        for (const std::string &n : wallnames)
            walls.push_back(n.c_str());
        for (const std::string &n : flatnames)
            flats.push_back(n.c_str());
    }
};

TEST_F(TextureChooserTest, WallTextureChosenWithPreviewEscLeavesNameEmpty)
{
    char name[9] = "WALL";
    Script("wait 100\nkey esc\n");
    ChooseWallTexture(-1, -1, "Choose a wall texture", 3, walls.data(), name);
    EXPECT_STREQ(name, "");
    // WALL's composition: P1 with P2 over it from (8, 4).
    auto at = FindBlocks(140, 12, 6);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(Pixel(at[0].first - 8, at[0].second - 4), 120);

    std::strcpy(name, "WALL");
    Script("type both\nwait 100\nkey enter\n");
    ChooseWallTexture(-1, -1, "Choose a wall texture", 3, walls.data(), name);
    EXPECT_STREQ(name, "BOTH");
    EXPECT_TRUE(FindBlocks(120, 16, 16).empty());
}

TEST_F(TextureChooserTest, FloorTextureChosenWithPreview)
{
    char name[9] = "FLAT1";
    Script("key down\nwait 100\nkey enter\n");
    ChooseFloorTexture(-1, -1, "Choose a floor texture", 2, flats.data(), name);
    EXPECT_STREQ(name, "FLAT2");
    EXPECT_EQ(FindBlocks(165, 64, 64).size(), 1u);

    Script("type nosuch\nwait 100\nkey esc\n");
    ChooseFloorTexture(-1, -1, "Choose a floor texture", 2, flats.data(), name);
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(FindBlocks(165, 64, 64).empty());  // a cross instead
}

TEST_F(TextureChooserTest, KeysTypedAheadSkipThePreviews)
{
    // All keys are queued before the dialog looks: every preview is skipped
    // (not even the label strip is drawn), yet the keys are all taken.
    char name[9] = "WALL";
    for (uint16_t k : std::vector<uint16_t>{0x1157, 0x1E41, 0x264C, 0x264C, KEY_ESC})  // W A L L Esc
        plat::headless::PushKey(k);
    ChooseWallTexture(-1, -1, "Choose a wall texture", 3, walls.data(), name);
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(plat::KeyWaiting());
    EXPECT_TRUE(FindBlocks(120, 8, 8).empty());
    EXPECT_TRUE(FindBlocks(140, 12, 6).empty());
}

} // namespace
