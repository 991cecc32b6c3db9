/*
 * Builds the little-endian byte layouts of picture, flat, texture-definition and patch-name lumps
 * for the texture tests, plus the patterned grids the pictures are made from. PutLE16 and PutLE32
 * do every multi-byte write and grow the buffer when the target lies past its end, so a header
 * field may be written before the buffer is sized. MakePicture turns a Grid into per-column posts
 * and skips CLEAR cells, which become the transparent gaps.
 */
#include "textures/picture_builder.h"

namespace pictest {

void PutLE16(Bytes &b, std::size_t at, int v)
{
    // Writing at or beyond the end grows the buffer, and any bytes skipped over become zero.
    if (b.size() < at + 2)
        b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void PutLE32(Bytes &b, std::size_t at, int32_t v)
{
    PutLE16(b, at, v & 0xFFFF);
    // The high half is shifted as unsigned, so a negative value such as -40 stores 0xFFFF there.
    PutLE16(b, at + 2, static_cast<int>((static_cast<uint32_t>(v) >> 16) & 0xFFFF));
}

Grid Pattern(int w, int h)
{
    Grid g(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            g.at(x, y) = (y == 3 || y == 4) ? CLEAR : (x * 7 + y * 3) % 200 + 20;
    return g;
}

Bytes MakePicture(const Grid &g, int16_t leftoff, int16_t topoff)
{
    Bytes b;
    PutLE16(b, 0, g.width);
    PutLE16(b, 2, g.height);
    PutLE16(b, 4, leftoff);
    PutLE16(b, 6, topoff);
    // The offset table is reserved first; each column's offset is then the buffer size when that
    // column starts.
    b.resize(8 + 4 * static_cast<std::size_t>(g.width));
    for (int x = 0; x < g.width; x++) {
        PutLE32(b, 8 + 4 * static_cast<std::size_t>(x), static_cast<int32_t>(b.size()));
        int y = 0;
        while (y < g.height) {
            if (g.at(x, y) == CLEAR) {
                y++;
                continue;
            }
            int start = y;
            // A run stops at a CLEAR cell, at the bottom, or after 254 cells, so an opaque run of
            // 300 becomes posts of 254 and 46.
            while (y < g.height && g.at(x, y) != CLEAR && y - start < 254)
                y++;
            // Post layout: start row, pixel count, a pad byte, the pixels, then another pad byte.
            b.push_back(static_cast<uint8_t>(start));
            b.push_back(static_cast<uint8_t>(y - start));
            b.push_back(0);
            for (int r = start; r < y; r++)
                b.push_back(static_cast<uint8_t>(g.at(x, r)));
            b.push_back(0);
        }
        b.push_back(255);
    }
    return b;
}

Bytes MakeFlat(int seed)
{
    Bytes b(4096);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            b[static_cast<std::size_t>(y) * 64 + x] = static_cast<uint8_t>((x + 2 * y + seed) % 256);
    return b;
}

Bytes MakeTextureLump(const std::vector<TexDef> &defs)
{
    Bytes b;
    PutLE32(b, 0, static_cast<int32_t>(defs.size()));
    b.resize(4 + 4 * defs.size());
    for (std::size_t i = 0; i < defs.size(); i++) {
        const TexDef &d = defs[i];
        const std::size_t at = b.size();
        PutLE32(b, 4 + 4 * i, static_cast<int32_t>(at));
        // Entry layout: a 22-byte header (name at 0..7, width at 12, height at 14, patch count at
        // 20), then 10 bytes per placement holding x, y and patch index at 0, 2 and 4; the
        // remaining bytes stay zero.
        b.resize(at + 22 + 10 * d.patches.size());
        // Names are cut to 8 bytes, and shorter ones are left zero-padded.
        for (std::size_t k = 0; k < 8 && k < d.name.size(); k++)
            b[at + k] = static_cast<uint8_t>(d.name[k]);
        PutLE16(b, at + 12, d.width);
        PutLE16(b, at + 14, d.height);
        PutLE16(b, at + 20, static_cast<int>(d.patches.size()));
        for (std::size_t k = 0; k < d.patches.size(); k++) {
            PutLE16(b, at + 22 + 10 * k, d.patches[k].x);
            PutLE16(b, at + 24 + 10 * k, d.patches[k].y);
            PutLE16(b, at + 26 + 10 * k, d.patches[k].index);
        }
    }
    return b;
}

Bytes MakePnames(const std::vector<std::string> &names)
{
    Bytes b;
    PutLE32(b, 0, static_cast<int32_t>(names.size()));
    for (const std::string &n : names) {
        std::size_t at = b.size();
        b.resize(at + 8);
        for (std::size_t k = 0; k < 8 && k < n.size(); k++)
            b[at + k] = static_cast<uint8_t>(n[k]);
    }
    return b;
}

} // namespace pictest
