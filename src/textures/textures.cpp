// Picture rendering: flats, pictures (patches and sprites) and composite wall
// textures, read straight from the WAD files of the master directory.
//
// Every lump is read only within its own bytes.  A picture column whose
// offset lies outside the lump, or whose posts run past the lump's end, draws
// nothing more; a texture placement that names no PNAMES entry is skipped;
// a texture record cut short by the end of its lump is not a match.  Only a
// column that has its first 512 bytes inside the lump and still no end mark
// among them is the fatal "BUG: bRowStart != 255.".
#include "textures/textures.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "core/memory.h"
#include "core/core.h"
#include "wad/wads.h"

namespace {

// One lump of the master directory: its file and its bytes in that file.
struct LumpRef {
    WadPtr wad = nullptr;
    long start = 0;
    long size = 0;
};

bool FindLump(const char *name, LumpRef *lump)
{
    MDirPtr m = FindMasterDir(MasterDir, name);
    if (m == nullptr)
        return false;
    lump->wad = m->wadfile;
    lump->start = m->dir.start;
    lump->size = m->dir.size > 0 ? m->dir.size : 0;
    // The directory reader already cuts entries to their file; stay inside
    // the file in any case.
    if (lump->wad != nullptr && lump->wad->filesize >= 0) {
        if (lump->start < 0 || lump->start > lump->wad->filesize)
            lump->size = 0;
        else
            lump->size = static_cast<long>(std::min<int64_t>(lump->size, lump->wad->filesize - lump->start));
    }
    return true;
}

// Reads up to len bytes from offset off of the lump; returns how many bytes
// lie inside the lump and were read (0 when off is outside it).
long ReadLumpBytes(const LumpRef &lump, long off, void *buf, long len)
{
    if (off < 0 || off >= lump.size || len <= 0)
        return 0;
    long n = std::min(len, lump.size - off);
    BasicWadSeek(lump.wad, lump.start + off);
    BasicWadRead(lump.wad, buf, n);
    return n;
}

// A whole lump in memory (from GetFarMemory), released by the destructor.
struct LumpData {
    uint8_t *data = nullptr;
    long size = 0;
    LumpData() = default;
    LumpData(const LumpData &) = delete;
    LumpData &operator=(const LumpData &) = delete;
    ~LumpData()
    {
        if (data != nullptr)
            FreeFarMemory(data);
    }
    bool Load(const char *name)
    {
        LumpRef lump;
        if (!FindLump(name, &lump))
            return false;
        data = static_cast<uint8_t *>(GetFarMemory(lump.size > 0 ? lump.size : 1));
        size = ReadLumpBytes(lump, 0, data, lump.size);
        return true;
    }
};

// The size of the picture data window, and the part of it in which a column
// may start so that its first 512 bytes are inside the window.
constexpr long kWindowSize = 61440;
constexpr long kColumnBytes = 512;
constexpr long kWindowColumnLimit = kWindowSize - kColumnBytes;

// Walks the posts of one column and puts its pixels.  data holds the
// column's first `avail` bytes: 512, or fewer when the lump ends sooner
// (lumpleft is the number of lump bytes from the column's start).
void DrawColumn(const uint8_t *data, long avail, long lumpleft, int x, int ytop, int x0, int y0, int x1,
                int y1)
{
    const bool xin = x >= x0 && x <= x1;
    long pos = 0;
    while (pos < kColumnBytes) {
        if (pos >= avail)
            return;  // the lump ends inside the column
        const int rowstart = data[pos];
        if (rowstart == 255)
            return;
        const int n = pos + 1 < avail ? data[pos + 1] : 0;
        if (pos + 1 >= avail || pos + 3 + n > avail) {
            // The post runs past the bytes at hand: past the lump's end it
            // is damage, past byte 512 the walk cannot meet an end mark.
            if (lumpleft > avail)
                break;
            return;
        }
        if (xin) {
            const uint8_t *pix = data + pos + 3;
            for (int j = 0; j < n; j++) {
                const int y = ytop + rowstart + j;
                if (y >= y0 && y <= y1)
                    putpixel(x, y, pix[j]);
            }
        }
        pos += n + 4;
    }
    // The column's first 512 bytes are all in the lump and hold no end mark.
    ProgError("BUG: bRowStart != 255.");
}

// The TEXTURE1/TEXTURE2 entry of a wall texture.
struct TextureEntry {
    LumpData lump;  // the TEXTUREx lump holding the entry
    long offset = 0;
    int16_t width = 0, height = 0, numpatches = 0;
};

bool SearchTextureLump(const char *lumpname, const char *texname, TextureEntry *entry)
{
    if (!entry->lump.Load(lumpname))
        return false;
    const uint8_t *d = entry->lump.data;
    const long size = entry->lump.size;
    if (size < 4)
        return false;
    long count = GetLE32(d);
    count = std::clamp<long>(count, 0, (size - 4) / 4);
    for (long i = 0; i < count; i++) {
        const long off = GetLE32(d + 4 + 4 * i);
        // A record must hold its name, size and patch count to be a match.
        if (off < 0 || off > size - 22)
            continue;
        if (strncasecmp(reinterpret_cast<const char *>(d + off), texname, 8) != 0)
            continue;
        entry->offset = off;
        entry->width = GetLE16(d + off + 12);
        entry->height = GetLE16(d + off + 14);
        // Only the placements that lie wholly inside the lump are used.
        const long fit = (size - off - 22) / 10;
        entry->numpatches = static_cast<int16_t>(std::clamp<long>(GetLE16(d + off + 20), 0, fit));
        return true;
    }
    return false;
}

bool FindTexture(const char *texname, TextureEntry *entry)
{
    if (SearchTextureLump("TEXTURE1", texname, entry))
        return true;
    if (entry->lump.data != nullptr) {
        FreeFarMemory(entry->lump.data);
        entry->lump.data = nullptr;
        entry->lump.size = 0;
    }
    return SearchTextureLump("TEXTURE2", texname, entry);
}

} // namespace

void DisplayFloorTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *texname)
{
    LumpRef lump;
    if (!FindLump(texname, &lump)) {
        SetColor(DARKGRAY);
        DrawScreenLine(x0, y0, x1, y1);
        DrawScreenLine(x0, y1, x1, y0);
        return;
    }
    // An image for putimage: width - 1 and height - 1, then 64 x 64 pixels.
    // A flat lump shorter than 4096 bytes is drawn over the rows it holds.
    uint8_t *image = static_cast<uint8_t *>(GetFarMemory(4 + 4096));
    const long got = ReadLumpBytes(lump, 0, image + 4, 4096);
    const int rows = static_cast<int>(got / 64);
    if (rows > 0) {
        const uint16_t w1 = 63, h1 = static_cast<uint16_t>(rows - 1);
        std::memcpy(image, &w1, 2);
        std::memcpy(image + 2, &h1, 2);
        putimage(x0, y0, image, COPY_PUT);
    }
    FreeFarMemory(image);
}

void DisplayPic(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *picname)
{
    int ax0 = x0, ay0 = y0, ax1 = x1, ay1 = y1;
    bool centre = false;
    if (ax0 < 0 && ax1 < 0) {
        ax0 = -ax0;
        ax1 = -ax1;
        centre = true;
    }
    if (plat::KeyWaiting())
        return;

    LumpRef lump;
    if (!FindLump(picname, &lump)) {
        BoxScreenText(ax0 + 1, ay0 + 1, ax1 - 1, ay1 - 1, BLACK, YELLOW, "No Image Found");
        return;
    }
    uint8_t header[8];
    if (ReadLumpBytes(lump, 0, header, 8) < 8)
        return;
    const int width = GetLE16(header);
    const int height = GetLE16(header + 2);
    int xofs = 0, yofs = 0;
    if (centre) {
        xofs = (ax1 - ax0) / 2 - width / 2;
        yofs = (ay1 - ay0) / 2 - height / 2;
    }
    if (width <= 0)
        return;

    // Column offsets; those whose slot lies beyond the lump stay -1 (absent).
    int32_t *offsets = static_cast<int32_t *>(GetFarMemory(static_cast<std::size_t>(width) * 4));
    {
        uint8_t *raw = reinterpret_cast<uint8_t *>(offsets);
        const long got = ReadLumpBytes(lump, 8, raw, static_cast<long>(width) * 4);
        for (int c = 0; c < width; c++)
            offsets[c] = 4L * c + 4 <= got ? GetLE32(raw + 4 * c) : -1;
    }

    // One window of picture data from the first column's data on.
    const long first = offsets[0];
    uint8_t *window = static_cast<uint8_t *>(GetFarMemory(kWindowSize));
    const long winlen = first >= 0 ? ReadLumpBytes(lump, first, window, kWindowSize) : 0;
    uint8_t *colbuf = static_cast<uint8_t *>(GetFarMemory(kColumnBytes));

    const int xbase = ax0 + xofs;
    const int ytop = ay0 + yofs;
    for (int c = 0; c < width; c++) {
        const long off = offsets[c];
        if (off < 0 || off >= lump.size)
            continue;  // the column's data is not in the lump
        const long lumpleft = lump.size - off;
        const uint8_t *data;
        long avail;
        if (winlen > 0 && off >= first && off < first + kWindowColumnLimit) {
            // The window holds 512 bytes from here, or the rest of the lump.
            data = window + (off - first);
            avail = std::min(kColumnBytes, winlen - (off - first));
        } else {
            avail = ReadLumpBytes(lump, off, colbuf, kColumnBytes);
            data = colbuf;
        }
        DrawColumn(data, avail, lumpleft, xbase + c, ytop, ax0, ay0, ax1, ay1);
    }

    FreeFarMemory(colbuf);
    FreeFarMemory(window);
    FreeFarMemory(offsets);
}

void DisplayWallTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *texname)
{
    if (plat::KeyWaiting())
        return;
    TextureEntry entry;
    const bool found = FindTexture(texname, &entry);

    SetColor(DARKGRAY);
    DrawScreenBox(x0, y1 + 5, x0 + 66, y1 + 15);
    if (!found)
        return;
    SetColor(BLACK);
    DrawScreenText(x0 + 5, y1 + 7, "%dx%d", entry.width, entry.height);

    if (plat::KeyWaiting())
        return;
    if (entry.width <= 0 || entry.height <= 0)
        return;
    // Shrink the rectangle to the texture: width columns and height rows.
    int rx1 = x1, ry1 = y1;
    if (rx1 - x0 + 1 > entry.width)
        rx1 = x0 + entry.width - 1;
    if (ry1 - y0 + 1 > entry.height)
        ry1 = y0 + entry.height - 1;
    setviewport(x0, y0, rx1, ry1, 1);

    LumpRef pnames;
    long numpnames = 0;
    if (FindLump("PNAMES", &pnames)) {
        uint8_t word[4];
        if (ReadLumpBytes(pnames, 0, word, 4) == 4)
            numpnames = std::clamp<long>(GetLE32(word), 0, (pnames.size - 4) / 8);
    }

    const uint8_t *d = entry.lump.data;
    for (int k = 0; k < entry.numpatches; k++) {
        const uint8_t *p = d + entry.offset + 22 + 10 * k;
        const int16_t xorig = GetLE16(p);
        const int16_t yorig = GetLE16(p + 2);
        const int16_t index = GetLE16(p + 4);
        if (index < 0 || index >= numpnames)
            continue;  // names no patch
        char name[9];
        ReadLumpBytes(pnames, 4 + 8L * index, name, 8);
        name[8] = '\0';
        for (char *q = name; *q; q++)
            *q = static_cast<char>(std::toupper(static_cast<unsigned char>(*q)));
        DisplayPic(xorig, yorig, static_cast<int16_t>(rx1 - x0), static_cast<int16_t>(ry1 - y0), name);
    }

    setviewport(0, 0, Scr.ScrMaxX, Scr.ScrMaxY, 1);
}

void GetWallTextureSize(int16_t *xsize_r, int16_t *ysize_r, const char *texname)
{
    TextureEntry entry;
    if (FindTexture(texname, &entry)) {
        *xsize_r = entry.width;
        *ysize_r = entry.height;
    } else {
        *xsize_r = -1;
        *ysize_r = -1;
    }
}
