// freedoom1.wad end to end: every wall texture, flat and sprite renders, and
// a sample of them is pixel-equal to an independent rendering by omg
// (tests/textures/omg_render.py, run with the system python).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "level/levels.h"
#include "texture_fixture.h"
#include "textures/textures.h"

namespace {

// The wall texture chooser's pane.
constexpr int PX0 = 100, PY0 = 60, PX1 = PX0 + 255, PY1 = PY0 + 127;

// Lists the entry names strictly between S_START and S_END, in directory order. It returns an
// empty list when there is no S_START, and runs to the end of the directory when there is no
// S_END.
std::vector<std::string> Sprites()
{
    std::vector<std::string> out;
    MDirPtr m = FindMasterDir(MasterDir, "S_START");
    // Compares at most 8 characters because a directory name that fills its field has no NUL.
    for (m = m ? m->next : nullptr; m && std::strncmp(m->dir.name, "S_END", 8) != 0; m = m->next)
        out.emplace_back(m->dir.name, strnlen(m->dir.name, 8));
    return out;
}

// The texture name lists are read in SetUp and forgotten in TearDown, so they do not outlive a
// test.
class FreedoomTextures : public TextureFixture {
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        if (testpaths::FreedoomWad().empty())
            GTEST_SKIP() << "freedoom1.wad is not installed";
        OpenPath(testpaths::FreedoomWad());
        ReadWTextureNames();
        ReadFTextureNames();
    }
    void TearDown() override
    {
        ForgetWTextureNames();
        ForgetFTextureNames();
        TextureFixture::TearDown();
    }

    // Draws over two backgrounds and returns the w x h pixels at (x, y),
    // with -1 where neither drawing touched the background.
    template <class Draw>
    static std::vector<int> Render(Draw draw, int x, int y, int w, int h)
    {
        // Drawing twice, over two different backgrounds, separates untouched pixels from pixels
        // drawn in the background's own colour.
        Fill(251);
        draw();
        std::vector<int> a = Region(x, y, w, h);
        Fill(252);
        draw();
        std::vector<int> b = Region(x, y, w, h);
        // a = 251 and b = 252 gives -1 (untouched), a = b = 40 gives 40, and a = 251 with b = 40
        // gives -2.
        for (std::size_t i = 0; i < a.size(); i++)
            if (a[i] == 251 && b[i] == 252)
                a[i] = -1;
            else if (a[i] != b[i])
                a[i] = -2;  // would show as a mismatch
        return a;
    }
};

TEST_F(FreedoomTextures, EveryWallTextureFlatAndSpriteRenders)
{
    // The name lists must be of full size, which shows that the whole file was read.
    ASSERT_GT(TexNames.NumWTexture, 800);
    int drawn = 0;
    for (int i = 0; i < TexNames.NumWTexture; i++) {
        if (std::strcmp(TexNames.WTexture[i], "-") == 0)
            continue;
        int16_t w, h;
        GetWallTextureSize(&w, &h, TexNames.WTexture[i]);
        EXPECT_GT(w, 0) << TexNames.WTexture[i];
        EXPECT_GT(h, 0) << TexNames.WTexture[i];
        Fill(251);
        DisplayWallTexture(PX0, PY0, PX1, PY1, TexNames.WTexture[i]);
        // A texture counts as drawn when its top-left or its centre pixel changed. The 90%
        // threshold allows for textures that are transparent at both points.
        drawn += Pixel(PX0, PY0) != 251 || Pixel(PX0 + w / 2, PY0 + h / 2) != 251;
    }
    EXPECT_GT(drawn, TexNames.NumWTexture * 9 / 10);

    ASSERT_GT(TexNames.NumFTexture, 50);
    // Flats are only drawn here, not checked; this loop passes as long as drawing completes.
    for (int i = 0; i < TexNames.NumFTexture; i++)
        DisplayFloorTexture(10, 10, 73, 73, TexNames.FTexture[i]);

    std::vector<std::string> sprites = Sprites();
    ASSERT_GT(sprites.size(), 800u);
    for (const std::string &s : sprites) {
        Fill(251);
        DisplayPic(0, 0, Scr.ScrMaxX, Scr.ScrMaxY, s.c_str());
        // Each sprite must change at least one pixel of the 320 x 240 area.
        EXPECT_NE(Region(0, 0, 320, 240), std::vector<int>(320 * 240, 251)) << s;
    }
}

struct Reference {
    int width = 0, height = 0;
    std::vector<int> pixels;  // -1 where transparent
};

// The file holds width and height as two int32 in host byte order, then width * height palette
// indices, then as many coverage bytes. Any short read returns width 0, which the callers assert
// against.
Reference LoadReference(const std::string &path)
{
    Reference r;
    std::ifstream in(path, std::ios::binary);
    int32_t wh[2];
    if (!in.read(reinterpret_cast<char *>(wh), 8))
        return r;
    std::vector<unsigned char> index(static_cast<std::size_t>(wh[0]) * wh[1]), cover(index.size());
    in.read(reinterpret_cast<char *>(index.data()), static_cast<std::streamsize>(index.size()));
    in.read(reinterpret_cast<char *>(cover.data()), static_cast<std::streamsize>(cover.size()));
    if (!in)
        return r;
    r.width = wh[0];
    r.height = wh[1];
    for (std::size_t i = 0; i < index.size(); i++)
        r.pixels.push_back(cover[i] ? index[i] : -1);
    return r;
}

// The reference cut to w x h at its top-left, with -1 around it.
std::vector<int> Crop(const Reference &r, int w, int h)
{
    // A 64 x 32 reference cropped to 256 x 128 gives rows 32 to 127 and columns 64 to 255 as -1,
    // the value Render gives for untouched pixels.
    std::vector<int> out;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            out.push_back(x < r.width && y < r.height ? r.pixels[static_cast<std::size_t>(y) * r.width + x] : -1);
    return out;
}

TEST_F(FreedoomTextures, SampleIsPixelEqualToOmgRendering)
{
    // Multi-patch textures with negative origins, patches hanging over the
    // edges, many patches, a texture larger than the pane; then every 60th
    // wall texture, flat and sprite.
    std::set<std::string> textures = {"SW1EXIT", "TEKWALL1", "BIGDOOR6", "SKULWALL", "LITERED", "CRBLWDH6",
                                      "AASTINKY", "BRNPOIS2", "COMP2",    "STONE",    "BIGMURAL"};
    std::set<std::string> flats, pics = {"TROOA1", "PLAYA1", "CYBRA1", "SPIDJ1"};
    // Every 60th texture starting at index 1; the set drops names that are already listed.
    for (int i = 1; i < TexNames.NumWTexture; i += 60)
        textures.insert(TexNames.WTexture[i]);
    for (int i = 0; i < TexNames.NumFTexture; i += 20)
        flats.insert(TexNames.FTexture[i]);
    std::vector<std::string> sprites = Sprites();
    for (std::size_t i = 0; i < sprites.size(); i += 60)
        pics.insert(sprites[i]);

    std::string out = testpaths::MakeTempDir();
    // Each name is passed with a prefix (tex:, flat:, pic:) that matches the file prefix read back
    // below.
    std::string cmd = "/usr/bin/python3 " + testpaths::SourceDir() + "/tests/textures/omg_render.py " +
                      testpaths::FreedoomWad() + " " + out;
    for (const std::string &n : textures)
        cmd += " tex:" + n;
    for (const std::string &n : flats)
        cmd += " flat:" + n;
    for (const std::string &n : pics)
        cmd += " pic:" + n;
    // A nonzero exit status from the script fails the test here, before any comparison.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    for (const std::string &n : textures) {
        Reference ref = LoadReference(out + "/tex_" + n + ".ref");
        ASSERT_GT(ref.width, 0) << n;
        std::vector<int> got =
            Render([&] { DisplayWallTexture(PX0, PY0, PX1, PY1, n.c_str()); }, PX0, PY0, 256, 128);
        EXPECT_EQ(got, Crop(ref, 256, 128)) << "texture " << n;
    }
    for (const std::string &n : flats) {
        Reference ref = LoadReference(out + "/flat_" + n + ".ref");
        ASSERT_EQ(ref.width, 64) << n;
        std::vector<int> got = Render([&] { DisplayFloorTexture(200, 100, 263, 163, n.c_str()); }, 200, 100, 64, 64);
        EXPECT_EQ(got, Crop(ref, 64, 64)) << "flat " << n;
    }
    for (const std::string &n : pics) {
        Reference ref = LoadReference(out + "/pic_" + n + ".ref");
        ASSERT_GT(ref.width, 0) << n;
        // The 2-pixel margin to the right and below must stay untouched, and Crop expects -1
        // there.
        const int w = ref.width + 2, h = ref.height + 2;
        std::vector<int> got = Render([&] { DisplayPic(0, 0, Scr.ScrMaxX, Scr.ScrMaxY, n.c_str()); }, 0, 0, w, h);
        EXPECT_EQ(got, Crop(ref, w, h)) << "picture " << n;
    }
    std::filesystem::remove_all(out);
}

} // namespace
