// A WAD opened as the main WAD, the headless screen in graphics mode, and
// helpers to read and prepare the framebuffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "gfx/gfx.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/fatal.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "textures/picture_builder.h"
#include "wad/wads.h"

class TextureFixture : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        plat::headless::Select();
        dir = testpaths::MakeTempDir();
    }

    void TearDown() override
    {
        TermGfx();
        CloseWadFiles();
        plat::headless::Reset();
        for (char *n : names_)
            std::free(n);
        std::filesystem::remove_all(dir);
    }

    // Opens a WAD file as the main WAD and enters graphics.
    void OpenPath(const std::string &path)
    {
        char *name = static_cast<char *>(std::malloc(path.size() + 5));
        std::strcpy(name, path.c_str());
        names_.push_back(name);
        OpenMainWad(name);
        InitGfx();
    }
    void Open(const wadbuilder::WadBuilder &w) { OpenPath(w.Write(dir + "/TEST.WAD")); }

    static int Width() { return plat::ScreenWidth(); }
    static int Pixel(int x, int y) { return plat::ScreenPixels()[static_cast<std::size_t>(y) * Width() + x]; }
    static void Fill(int color)
    {
        std::memset(plat::ScreenPixels(), color, static_cast<std::size_t>(Width()) * plat::ScreenHeight());
    }
    // The pixels of a rectangle (w x h at x, y), rows top to bottom.
    static std::vector<int> Region(int x, int y, int w, int h)
    {
        std::vector<int> out;
        for (int r = 0; r < h; r++)
            for (int c = 0; c < w; c++)
                out.push_back(Pixel(x + c, y + r));
        return out;
    }
    // What a grid placed with its top-left at (gx, gy) over background bg
    // shows in the rectangle (x, y, w, h), cut to the inclusive clip box.
    static std::vector<int> Expected(const pictest::Grid &g, int gx, int gy, int bg, int x, int y, int w, int h,
                                     int cx0 = -100000, int cy0 = -100000, int cx1 = 100000, int cy1 = 100000)
    {
        std::vector<int> out;
        for (int r = 0; r < h; r++)
            for (int c = 0; c < w; c++) {
                const int sx = x + c, sy = y + r;
                int v = bg;
                const int px = sx - gx, py = sy - gy;
                if (px >= 0 && px < g.width && py >= 0 && py < g.height && sx >= cx0 && sx <= cx1 && sy >= cy0 &&
                    sy <= cy1 && g.at(px, py) != pictest::CLEAR)
                    v = g.at(px, py);
                out.push_back(v);
            }
        return out;
    }

private:
    std::vector<char *> names_;
};
