// The pictures the 3D view draws with, from the master directory: the
// palette, the light maps of COLORMAP, composite wall textures, flats and
// sprites.  Names are looked up once; pictures are decoded on first use and
// kept.  Damaged lumps decode to less (columns or posts outside the lump are
// left out), never to a read outside them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "wad/wads.h"

namespace view3d {

// A picture decoded for drawing: palette indexes column by column, with a
// mask (1 where a pixel is set), and the picture's own offsets.
struct Picture {
    int width = 0, height = 0;
    int leftoffset = 0, topoffset = 0;
    std::vector<uint8_t> pixels;  // width * height, column-major
    std::vector<uint8_t> mask;    // the same layout: 1 opaque, 0 transparent
    // For masked drawing: per column, the runs of opaque rows as
    // (first row, count) pairs, `runs[runStart[c]] .. runs[runStart[c+1]]`.
    std::vector<uint32_t> runStart;
    std::vector<uint16_t> runs;
    const uint8_t *Column(int c) const { return pixels.data() + static_cast<std::size_t>(c) * height; }
    const uint8_t *MaskColumn(int c) const { return mask.data() + static_cast<std::size_t>(c) * height; }
    void BuildRuns();
};

// Decodes a picture lump (patch or sprite format).  False when the header
// is unusable (too short, width or height out of 1..4096).
bool DecodePicture(const uint8_t *data, std::size_t size, Picture *out);

// One frame of a sprite as seen from one of eight directions.
struct SpriteView {
    const Picture *picture = nullptr;
    bool flip = false;  // drawn mirrored
};

class ViewGraphics {
public:
    // Reads PLAYPAL, COLORMAP and the names of the wall textures, flats and
    // sprites of the master directory.  False (with the reason) when there
    // is no usable PLAYPAL or COLORMAP; names missing later draw nothing.
    bool Load(std::string *error);

    // 768 bytes: red, green, blue of each palette entry, 8 bits each.
    const uint8_t *Palette() const { return palette_.data(); }
    // Light map 0 (brightest) to 31 (darkest): 256 palette indexes each.
    const uint8_t *Colormap(int level) const { return colormaps_.data() + 256 * level; }
    int NumColormaps() const { return numColormaps_; }

    // Wall texture number of a name (8 characters, any case): 0 for "-",
    // an empty name or a name no TEXTURE1/TEXTURE2 lump holds.
    int TextureNumber(const char *name);
    // The composed texture of a number from TextureNumber (not 0).
    const Picture &Texture(int number);
    // Flat number of a name, or -1.
    int FlatNumber(const char *name);
    // 4096 bytes of a flat from FlatNumber.
    const uint8_t *Flat(int number);
    // The picture of a sprite's frame seen from rotation 1..8 (1: from the
    // front); picture null when the sprite has no such frame.
    SpriteView Sprite(const char name[4], char frame, int rotation);

private:
    struct TextureDef {
        std::string lump;  // TEXTURE1 or TEXTURE2
        long offset = 0;   // of its record in the lump
        bool built = false;
        Picture picture;
    };
    struct FrameDef {
        int lump[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // per rotation
        bool flip[8] = {};
    };
    struct Lump {
        WadPtr wad = nullptr;
        long start = 0, size = 0;
    };

    std::vector<uint8_t> ReadLump(const Lump &l) const;
    const Picture *PictureOfLump(int lump);
    void ReadTextureDirectory(const char *lumpname);

    std::vector<uint8_t> palette_;
    std::vector<uint8_t> colormaps_;
    int numColormaps_ = 0;

    std::vector<uint64_t> pnames_;  // names packed as the tables' keys
    std::unordered_map<std::string, std::vector<uint8_t>> textureLumps_;
    std::unordered_map<uint64_t, int> textureByName_;
    std::vector<TextureDef> textures_;  // [0] unused

    std::unordered_map<uint64_t, int> flatByName_;
    std::vector<Lump> flatLumps_;
    std::vector<std::vector<uint8_t>> flats_;

    // Pictures read by lump (patches and sprite frames).
    std::vector<Lump> lumps_;
    std::unordered_map<uint64_t, int> lumpByName_;  // the first entry of each name
    std::unordered_map<int, Picture> pictures_;
    std::unordered_map<uint64_t, FrameDef> frames_;  // by sprite name and frame letter
};

} // namespace view3d
