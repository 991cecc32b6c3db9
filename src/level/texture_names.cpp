// The sorted name lists the editor offers: wall textures (from TEXTURE1 and
// TEXTURE2, with "-" for no texture) and flats (between F1_START and F1_END,
// and F2_START and F2_END).
#include "level/levels.h"

#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "platform/platform.h"

namespace {

char *NewName(const char *name)
{
    char *s = static_cast<char *>(GetMemory(9));
    std::memcpy(s, name, 8);
    s[8] = '\0';
    return s;
}

void ForgetNames(int16_t &count, char **&list)
{
    for (int16_t n = 0; n < count; n++)
        FreeMemory(list[n]);
    count = 0;
    FreeFarMemory(list);
    list = nullptr;
}

// Makes room for more entries; the list may hold at most 32767.
void GrowNames(int16_t count, char **&list, long more, const char *what)
{
    if (more > 32767 - count)
        ProgError("too many %s (%ld; at most 32767)", what, count + more);
    list = static_cast<char **>(ResizeFarMemory(list, static_cast<std::size_t>(count + more) * sizeof(char *)));
}

// Appends the names of a TEXTURE1 or TEXTURE2 lump: a count, that many
// offsets, and at each offset a record whose first 8 bytes are the name.
// Everything is checked against the lump's size before it is read.
void AppendTextureNames(MDirPtr node, const char *lump)
{
    const Directory &dir = node->dir;
    WadPtr wad = node->wadfile;
    if (dir.start < 0 || dir.size < 0
        || (wad->filesize > 0 && static_cast<int64_t>(dir.start) + dir.size > wad->filesize))
        ProgError("the %s lump lies outside the file \"%s\"", lump, wad->filename);
    long size = dir.size;
    if (size < 4)
        ProgError("the %s lump is damaged: it is too short to hold a texture count", lump);
    auto *data = static_cast<unsigned char *>(GetFarMemory(static_cast<std::size_t>(size)));
    BasicWadSeek(wad, dir.start);
    BasicWadRead(wad, data, size);
    long n = GetLE32(data);
    if (n < 0 || n > (size - 4) / 4)
        ProgError("the %s lump is damaged: it announces %ld textures in %ld bytes", lump, n, size);
    GrowNames(TexNames.NumWTexture, TexNames.WTexture, n, "wall textures");
    for (long i = 0; i < n; i++) {
        long offset = GetLE32(data + 4 + 4 * i);
        if (offset < 0 || offset > size - 8)
            ProgError("the %s lump is damaged: texture #%ld lies outside it", lump, i);
        TexNames.WTexture[TexNames.NumWTexture] = NewName(reinterpret_cast<const char *>(data + offset));
        TexNames.NumWTexture++;
    }
    FreeFarMemory(data);
}

// Appends the names of the entries between a start and an end marker (up to
// the end of the master directory when the end marker is missing).
void AppendFlatNames(MDirPtr start, const char *endmarker)
{
    long n = 0;
    for (MDirPtr node = start->next; node && std::strncmp(node->dir.name, endmarker, 8) != 0; node = node->next)
        n++;
    GrowNames(TexNames.NumFTexture, TexNames.FTexture, n, "flats");
    for (MDirPtr node = start->next; node && std::strncmp(node->dir.name, endmarker, 8) != 0; node = node->next) {
        TexNames.FTexture[TexNames.NumFTexture] = NewName(node->dir.name);
        TexNames.NumFTexture++;
    }
}

} // namespace

int SortTextures(const void *a, const void *b)
{
    return std::strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

void ReadWTextureNames()
{
    RegisterCleanUp(CLEANUP_RELEASE, ForgetWTextureNames);
    ForgetWTextureNames();
    plat::ConsolePrintf("Reading wall texture names\n");
    MDirPtr tex1 = FindMasterDir(MasterDir, "TEXTURE1");
    if (tex1 == nullptr)
        ProgError("the wall texture lump TEXTURE1 is missing");
    TexNames.WTexture = static_cast<char **>(GetFarMemory(sizeof(char *)));
    TexNames.WTexture[0] = NewName("-\0\0\0\0\0\0\0");
    TexNames.NumWTexture = 1;
    AppendTextureNames(tex1, "TEXTURE1");
    if (MDirPtr tex2 = FindMasterDir(MasterDir, "TEXTURE2"))
        AppendTextureNames(tex2, "TEXTURE2");
    std::qsort(TexNames.WTexture, static_cast<std::size_t>(TexNames.NumWTexture), sizeof(char *), SortTextures);
}

void ForgetWTextureNames()
{
    ForgetNames(TexNames.NumWTexture, TexNames.WTexture);
}

void ReadFTextureNames()
{
    RegisterCleanUp(CLEANUP_RELEASE, ForgetFTextureNames);
    ForgetFTextureNames();
    plat::ConsolePrintf("Reading floor/ceiling texture names\n");
    MDirPtr f1 = FindMasterDir(MasterDir, "F1_START");
    if (f1 == nullptr)
        ProgError("the flat list marker F1_START is missing");
    AppendFlatNames(f1, "F1_END");
    if (MDirPtr f2 = FindMasterDir(MasterDir, "F2_START"))
        AppendFlatNames(f2, "F2_END");
    std::qsort(TexNames.FTexture, static_cast<std::size_t>(TexNames.NumFTexture), sizeof(char *), SortTextures);
}

void ForgetFTextureNames()
{
    ForgetNames(TexNames.NumFTexture, TexNames.FTexture);
}
