// Pictures for the 3D view, read from the master directory and decoded into
// column-major arrays once.
#include "view3d/view_graphics.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace view3d {

namespace {

// An entry name (at most len characters, up to a NUL) in upper case, its
// bytes packed into one number: the key of the name tables.
uint64_t NameCode(const char *name, std::size_t len = 8)
{
    // Packs the name's bytes into one key, byte i in bits 8*i, each letter upper-cased so lookups
    // ignore case. It stops at the first NUL or after len bytes. For example, "ab" gives 'A' | 'B'
    // << 8, and a name padded with NULs gives the same key as the unpadded name. Eight bytes of
    // eight bits each fill the 64-bit key exactly.
    uint64_t code = 0;
    for (std::size_t i = 0; i < len && name[i]; i++)
        code |= static_cast<uint64_t>(std::toupper(static_cast<unsigned char>(name[i]))) << (8 * i);
    return code;
}

// A one-character name packs to its own character code, so this is the key of the name "-".
constexpr uint64_t kDash = '-';

// A case-sensitive comparison of at most 8 bytes. It stops at a NUL, so a directory name that
// fills all 8 bytes with no terminator still compares correctly.
bool NameIs(const char name[8], const char *what)
{
    return std::strncmp(name, what, 8) == 0;
}


// Bounds the width and height of decoded and composed pictures, so that a damaged header asks for
// at most 4096 x 4096 cells per buffer.
constexpr int kMaxPictureSide = 4096;

} // namespace

void Picture::BuildRuns()
{
    // Has width + 1 entries so that the runs of column c are runStart[c] up to runStart[c+1],
    // including for the last column, whose end is set after the loop.
    runStart.assign(static_cast<std::size_t>(width) + 1, 0);
    runs.clear();
    for (int c = 0; c < width; c++) {
        runStart[c] = static_cast<uint32_t>(runs.size());
        const uint8_t *m = MaskColumn(c);
        int r = 0;
        // Skips transparent rows, then counts opaque ones. For a mask column 0,1,1,0,1 this pushes
        // (1,2) and then (4,1).
        while (r < height) {
            while (r < height && !m[r])
                r++;
            const int first = r;
            while (r < height && m[r])
                r++;
            // Only a run of at least one row is pushed, so a column that ends in transparent rows
            // adds no empty pair.
            if (r > first) {
                // Rows and counts fit in 16 bits because height is at most kMaxPictureSide.
                runs.push_back(static_cast<uint16_t>(first));
                runs.push_back(static_cast<uint16_t>(r - first));
            }
        }
    }
    runStart[width] = static_cast<uint32_t>(runs.size());
}

// As read here: width, height, left and top offsets as 16-bit values, then a 4-byte column offset
// for each column from byte 8. Each column is a list of posts (top row, length, data from pos+3),
// ended by a byte of 255.
bool DecodePicture(const uint8_t *data, std::size_t size, Picture *out)
{
    if (size < 8)
        return false;
    const int width = GetLE16(data), height = GetLE16(data + 2);
    if (width < 1 || width > kMaxPictureSide || height < 1 || height > kMaxPictureSide)
        return false;
    out->width = width;
    out->height = height;
    out->leftoffset = GetLE16(data + 4);
    out->topoffset = GetLE16(data + 6);
    const std::size_t cells = static_cast<std::size_t>(width) * height;
    // Both buffers start zeroed, so any column or row no post reaches stays transparent.
    out->pixels.assign(cells, 0);
    out->mask.assign(cells, 0);
    for (int c = 0; c < width; c++) {
        const std::size_t slot = 8 + 4 * static_cast<std::size_t>(c);
        // A column table cut short by the lump's end leaves this and all later columns empty.
        if (slot + 4 > size)
            break;
        const int64_t off = GetLE32(data + slot);
        // A bad offset empties only this column; the others are still decoded.
        if (off < 0 || static_cast<std::size_t>(off) >= size)
            continue;
        uint8_t *pix = out->pixels.data() + static_cast<std::size_t>(c) * height;
        uint8_t *msk = out->mask.data() + static_cast<std::size_t>(c) * height;
        std::size_t pos = static_cast<std::size_t>(off);
        while (pos < size && data[pos] != 255) {
            // The top and length bytes and the byte after them must lie inside the lump before the
            // post is read.
            if (pos + 2 >= size)
                break;
            const int top = data[pos], len = data[pos + 1];
            if (pos + 3 + len > size)
                break;  // the post runs past the lump
            const uint8_t *src = data + pos + 3;
            for (int j = 0; j < len; j++) {
                const int row = top + j;
                // Rows past the picture's height are dropped; the rest of this post is skipped,
                // but later posts of the column are still read.
                if (row >= height)
                    break;
                pix[row] = src[j];
                msk[row] = 1;
            }
            // Data occupies pos+3 up to pos+3+len-1, so the next post begins one byte after it, at
            // pos+4+len.
            pos += 4 + static_cast<std::size_t>(len);
        }
    }
    // Built after all posts are in the mask, so overlapping posts yield one run, not two.
    out->BuildRuns();
    return true;
}

std::vector<uint8_t> ViewGraphics::ReadLump(const Lump &l) const
{
    std::vector<uint8_t> bytes;
    // A missing file or a size of zero or less gives an empty vector, which callers treat as a
    // short lump.
    if (l.wad == nullptr || l.size <= 0)
        return bytes;
    bytes.resize(static_cast<std::size_t>(l.size));
    BasicWadSeek(l.wad, l.start);
    BasicWadRead(l.wad, bytes.data(), l.size);
    return bytes;
}

namespace {

// The bytes of an entry of the master directory that lie in its file.
bool EntryOf(MDirPtr m, WadPtr *wad, long *start, long *size)
{
    // Fails only without an entry or file. A size of zero is still a success, so callers check the
    // size themselves.
    if (m == nullptr || m->wadfile == nullptr)
        return false;
    *wad = m->wadfile;
    *start = m->dir.start;
    // A negative directory size counts as 0.
    long n = m->dir.size > 0 ? m->dir.size : 0;
    const int64_t filesize = m->wadfile->filesize;
    // With a known file size, the entry is cut to the bytes that exist. For example, start 1000,
    // size 500 and file 1200 give 200; a start past the end gives 0.
    if (filesize >= 0) {
        if (*start < 0 || *start > filesize)
            n = 0;
        else
            n = static_cast<long>(std::min<int64_t>(n, filesize - *start));
    }
    *size = n;
    return true;
}

} // namespace

bool ViewGraphics::Load(std::string *error)
{
    Lump l;
    // PLAYPAL must hold 768 bytes, one RGB triple for each of 256 entries; the resize below drops
    // anything after them.
    if (!EntryOf(FindMasterDir(MasterDir, "PLAYPAL"), &l.wad, &l.start, &l.size) || l.size < 768) {
        *error = "no PLAYPAL";
        return false;
    }
    palette_ = ReadLump(l);
    palette_.resize(768);
    // COLORMAP must hold at least 32 maps of 256 bytes. numColormaps_ counts every whole map the
    // lump holds, including any beyond 32.
    if (!EntryOf(FindMasterDir(MasterDir, "COLORMAP"), &l.wad, &l.start, &l.size) || l.size < 256 * 32) {
        *error = "no COLORMAP";
        return false;
    }
    colormaps_ = ReadLump(l);
    numColormaps_ = static_cast<int>(colormaps_.size() / 256);

    // Patch names.
    Lump pn;
    if (EntryOf(FindMasterDir(MasterDir, "PNAMES"), &pn.wad, &pn.start, &pn.size)) {
        const std::vector<uint8_t> d = ReadLump(pn);
        if (d.size() >= 4) {
            // The count is clamped to the 8-byte names that fit after the 4-byte count. For
            // example, a 100-byte lump allows at most (100 - 4) / 8 = 12.
            const int64_t count = std::clamp<int64_t>(GetLE32(d.data()), 0, (static_cast<int64_t>(d.size()) - 4) / 8);
            for (int64_t i = 0; i < count; i++)
                pnames_.push_back(NameCode(reinterpret_cast<const char *>(d.data() + 4 + 8 * i)));
        }
    }
    // Slot 0 is reserved so that texture number 0 can mean "no texture", as TextureNumber returns.
    textures_.resize(1);
    // TEXTURE1 is read first, so its definition of a name is kept over one in TEXTURE2.
    ReadTextureDirectory("TEXTURE1");
    ReadTextureDirectory("TEXTURE2");

    // Every entry by name (the first of a name wins, as lookups do), flats
    // between their markers and sprite frames between theirs.
    bool inSprites = false;
    // Walks the directory in order. The sprite markers only switch inSprites on and off and get no
    // entry of their own.
    for (MDirPtr m = MasterDir; m != nullptr; m = m->next) {
        const char *n = m->dir.name;
        if (NameIs(n, "S_START") || NameIs(n, "SS_START")) {
            inSprites = true;
            continue;
        }
        if (NameIs(n, "S_END") || NameIs(n, "SS_END")) {
            inSprites = false;
            continue;
        }
        Lump e;
        if (!EntryOf(m, &e.wad, &e.start, &e.size))
            continue;
        const int index = static_cast<int>(lumps_.size());
        lumps_.push_back(e);
        // emplace does not replace an existing key, so the first directory entry of a name wins.
        lumpByName_.emplace(NameCode(n), index);
        // Only a sprite entry with at least six characters (four of name, a frame letter and a
        // rotation digit) defines a frame.
        if (inSprites && n[4] != 0 && n[5] != 0) {
            // NAMEFR, and NAMEFRFR for a second frame shown mirrored.
            for (int k = 0; k < 2; k++) {
                const char frame = n[4 + 2 * k];
                // Rotation 0 fills all eight directions; 1..8 fills one; any other digit stops the
                // parsing of this name.
                const int rot = n[5 + 2 * k] - '0';
                if (frame == 0 || rot < 0 || rot > 8)
                    break;
                // The key is the 4-character name in the low 32 bits and the frame letter in bits
                // 32 to 39. operator[] creates a FrameDef with every rotation at -1.
                FrameDef &f = frames_[NameCode(n, 4) | NameCode(&frame, 1) << 32];
                for (int r = 0; r < 8; r++) {
                    if (rot != 0 && r != rot - 1)
                        continue;
                    // Only empty rotations are filled, so the first entry for a frame and rotation
                    // wins. The second pair of a name is marked to be drawn mirrored. For example,
                    // "TROOA2A8" sets rotation 2, and then rotation 8 mirrored.
                    if (f.lump[r] < 0) {
                        f.lump[r] = index;
                        f.flip[r] = k == 1;
                    }
                }
                // A name without characters 7 and 8 describes one frame only.
                if (k == 0 && (n[6] == 0 || n[7] == 0))
                    break;
            }
        }
    }
    return true;
}

void ViewGraphics::ReadTextureDirectory(const char *lumpname)
{
    Lump l;
    if (!EntryOf(FindMasterDir(MasterDir, lumpname), &l.wad, &l.start, &l.size))
        return;
    // The whole lump is kept under its name, because Texture composes each texture later from its
    // record's offset in these bytes.
    std::vector<uint8_t> &d = textureLumps_[lumpname] = ReadLump(l);
    if (d.size() < 4)
        return;
    // The count is clamped to the 4-byte offsets that fit after the count.
    const int64_t count = std::clamp<int64_t>(GetLE32(d.data()), 0, (static_cast<int64_t>(d.size()) - 4) / 4);
    for (int64_t i = 0; i < count; i++) {
        const int64_t off = GetLE32(d.data() + 4 + 4 * i);
        // An offset that leaves fewer than 22 bytes for the record's fixed part is skipped.
        if (off < 0 || off > static_cast<int64_t>(d.size()) - 22)
            continue;
        // The texture's name is the first 8 bytes of its record.
        const uint64_t key = NameCode(reinterpret_cast<const char *>(d.data() + off));
        if (textureByName_.count(key))
            continue;  // TEXTURE1 before TEXTURE2, the first of a name
        TextureDef t;
        t.lump = lumpname;
        t.offset = static_cast<long>(off);
        textureByName_.emplace(key, static_cast<int>(textures_.size()));
        textures_.push_back(std::move(t));
    }
}

int ViewGraphics::TextureNumber(const char *name)
{
    const uint64_t key = NameCode(name);
    // An empty name, "-", or an unknown name all give 0.
    if (key == 0 || key == kDash)
        return 0;
    auto it = textureByName_.find(key);
    return it == textureByName_.end() ? 0 : it->second;
}

const Picture &ViewGraphics::Texture(int number)
{
    TextureDef &t = textures_[static_cast<std::size_t>(number)];
    // Composed once, on first use; later calls return the kept picture.
    if (t.built)
        return t.picture;
    t.built = true;
    const std::vector<uint8_t> &d = textureLumps_[t.lump];
    const uint8_t *rec = d.data() + t.offset;
    Picture &p = t.picture;
    // As read here: width at byte 12, height at byte 14 (both clamped to 1..4096), patch count at
    // byte 20, and 10-byte patch entries from byte 22.
    p.width = std::clamp<int>(GetLE16(rec + 12), 1, kMaxPictureSide);
    p.height = std::clamp<int>(GetLE16(rec + 14), 1, kMaxPictureSide);
    const std::size_t cells = static_cast<std::size_t>(p.width) * p.height;
    p.pixels.assign(cells, 0);
    p.mask.assign(cells, 0);
    // The patch count is limited to the entries the lump holds. For example, with a 1000-byte lump
    // and the record at 900, (1000 - 900 - 22) / 10 = 7.
    const int fit = static_cast<int>((static_cast<long>(d.size()) - t.offset - 22) / 10);
    const int patches = std::clamp<int>(GetLE16(rec + 20), 0, fit);
    for (int k = 0; k < patches; k++) {
        const uint8_t *pp = rec + 22 + 10 * k;
        const int ox = GetLE16(pp), oy = GetLE16(pp + 2), index = GetLE16(pp + 4);
        if (index < 0 || index >= static_cast<int>(pnames_.size()))
            continue;
        auto it = lumpByName_.find(pnames_[index]);
        if (it == lumpByName_.end())
            continue;
        // A patch with no entry or one that fails to decode is skipped, and its area stays
        // transparent.
        const Picture *patch = PictureOfLump(it->second);
        if (patch == nullptr)
            continue;
        for (int c = 0; c < patch->width; c++) {
            const int tx = ox + c;
            if (tx < 0 || tx >= p.width)
                continue;
            const uint8_t *src = patch->Column(c), *sm = patch->MaskColumn(c);
            uint8_t *dst = p.pixels.data() + static_cast<std::size_t>(tx) * p.height;
            uint8_t *dm = p.mask.data() + static_cast<std::size_t>(tx) * p.height;
            for (int r = 0; r < patch->height; r++) {
                const int ty = oy + r;
                // Only opaque patch pixels are copied, so later patches cover earlier ones only
                // where they are opaque. Parts placed outside the texture are cut off.
                if (sm[r] && ty >= 0 && ty < p.height) {
                    dst[ty] = src[r];
                    dm[ty] = 1;
                }
            }
        }
    }
    // The runs are built once all patches are in, so masked drawing sees the combined mask.
    p.BuildRuns();
    return p;
}

const Picture *ViewGraphics::PictureOfLump(int lump)
{
    auto it = pictures_.find(lump);
    // Failures are cached too, as a picture of width 0, so an undecodable lump is read once and
    // then returns null.
    if (it != pictures_.end())
        return it->second.width > 0 ? &it->second : nullptr;
    // unordered_map keeps references to its elements valid when it grows, so pointers returned
    // here stay usable after later insertions.
    Picture &p = pictures_[lump];
    const std::vector<uint8_t> d = ReadLump(lumps_[static_cast<std::size_t>(lump)]);
    if (!DecodePicture(d.data(), d.size(), &p)) {
        p = Picture();
        return nullptr;
    }
    return &p;
}

int ViewGraphics::FlatNumber(const char *name)
{
    // Misses are cached as -1, just as hits are, so each name is looked up once. An empty name
    // packs to key 0 and gets -1.
    const uint64_t key = NameCode(name);
    auto it = flatByName_.find(key);
    if (it != flatByName_.end())
        return it->second;
    auto l = lumpByName_.find(key);
    int number = -1;
    if (key != 0 && l != lumpByName_.end()) {
        // Flat numbers are given out in order of first request, and the flat's bytes are not read
        // until Flat asks for them.
        number = static_cast<int>(flatLumps_.size());
        flatLumps_.push_back(lumps_[static_cast<std::size_t>(l->second)]);
        flats_.emplace_back();
    }
    flatByName_.emplace(key, number);
    return number;
}

const uint8_t *ViewGraphics::Flat(int number)
{
    std::vector<uint8_t> &f = flats_[static_cast<std::size_t>(number)];
    // Read on first use only. Padding to 4096 means a second call never rereads, even for an empty
    // lump, and a longer lump is cut to 4096.
    if (f.empty()) {
        f = ReadLump(flatLumps_[static_cast<std::size_t>(number)]);
        f.resize(4096, 0);  // a short flat: the rest is black
    }
    return f.data();
}

SpriteView ViewGraphics::Sprite(const char name[4], char frame, int rotation)
{
    SpriteView v;
    const char f = frame;
    const uint64_t key = NameCode(name, 4) | NameCode(&f, 1) << 32;
    auto it = frames_.find(key);
    // An unknown frame or a rotation outside 1..8 returns a view with a null picture.
    if (it == frames_.end() || rotation < 1 || rotation > 8)
        return v;
    const int lump = it->second.lump[rotation - 1];
    if (lump < 0)
        return v;
    // This can still be null when the frame's lump fails to decode.
    v.picture = PictureOfLump(lump);
    v.flip = it->second.flip[rotation - 1];
    return v;
}

} // namespace view3d
