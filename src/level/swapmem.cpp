// The swap store.  An array is absent (count 0), in memory (pointer set,
// handle "..."), or swapped out (pointer null, handle = its file).
#include "level/swapmem.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "level/levels.h"
#include "level/memory.h"
#include "platform/platform.h"

Bool NeedThings = 0;
Bool NeedLineDefs = 0;
Bool NeedSideDefs = 0;
Bool NeedVertexes = 0;
Bool NeedSectors = 0;
SwapHandle ThingsH = "...";
SwapHandle LineDefsH = "...";
SwapHandle SideDefsH = "...";
SwapHandle VertexesH = "...";
SwapHandle SectorsH = "...";

namespace {

constexpr std::size_t SWAP_CHUNK = 32768;

bool IsSwapped(const char *handle)
{
    return std::strcmp(handle, "...") != 0;
}

// Files of reloads under way.  A reload allocates, the allocation may swap
// other arrays and reload them in turn, so they nest, at most one per kind.
constexpr int MAX_PENDING = 5;
SwapHandle Pending[MAX_PENDING];
int NumPending = 0;

template <typename T>
void SwapInArray(Bool need, int16_t count, T *&array, char *handle)
{
    if (need && count > 0 && array == nullptr)
        array = static_cast<T *>(SwapIn(handle, static_cast<std::size_t>(count) * sizeof(T)));
}

template <typename T>
void SwapOutArray(int16_t count, T *&array, char *handle)
{
    if (count > 0 && array != nullptr) {
        SwapOut(array, handle, static_cast<std::size_t>(count) * sizeof(T));
        array = nullptr;
    }
}

} // namespace

void InitSwap()
{
    std::strcpy(ThingsH, "...");
    std::strcpy(LineDefsH, "...");
    std::strcpy(SideDefsH, "...");
    std::strcpy(VertexesH, "...");
    std::strcpy(SectorsH, "...");
}

void ObjectsNeeded(int objtype, ...)
{
    NeedThings = NeedLineDefs = NeedSideDefs = NeedVertexes = NeedSectors = 0;
    va_list args;
    va_start(args, objtype);
    for (int kind = objtype; kind > 0; kind = va_arg(args, int)) {
        switch (kind) {
        case KIND_THING: NeedThings = 1; break;
        case KIND_LINEDEF: NeedLineDefs = 1; break;
        case KIND_SIDEDEF: NeedSideDefs = 1; break;
        case KIND_VERTEX: NeedVertexes = 1; break;
        case KIND_SECTOR: NeedSectors = 1; break;
        default: break;
        }
    }
    va_end(args);
    SwapInObjects();
}

void SwapInObjects()
{
    SwapInArray(NeedThings, NumThings, Things, ThingsH);
    SwapInArray(NeedLineDefs, NumLineDefs, LineDefs, LineDefsH);
    SwapInArray(NeedSideDefs, NumSideDefs, SideDefs, SideDefsH);
    SwapInArray(NeedVertexes, NumVertexes, Vertexes, VertexesH);
    SwapInArray(NeedSectors, NumSectors, Sectors, SectorsH);
}

void *SwapIn(char *handle, std::size_t size)
{
    if (!IsSwapped(handle))
        return nullptr;
    if (NumPending == MAX_PENDING)
        ProgError("BUG: swap-ins nested too deeply");
    // The handle reads "..." before the allocation, so that a FreeSomeMemory
    // run by it finds nothing to reload for this array.
    char *name = Pending[NumPending++];
    std::strcpy(name, handle);
    std::strcpy(handle, "...");
    auto *block = static_cast<char *>(GetFarMemory(size));
    std::FILE *file = std::fopen(name, "rb");
    if (!file)
        ProgError("error opening temporary file \"%s\"", name);
    for (std::size_t done = 0; done < size;) {
        std::size_t piece = size - done > SWAP_CHUNK ? SWAP_CHUNK : size - done;
        if (std::fread(block + done, 1, piece, file) != piece)
            ProgError("error reading from temporary file \"%s\"", name);
        done += piece;
    }
    std::fclose(file);
    std::remove(name);
    NumPending--;
    return block;
}

void SwapOut(void *ptr, char *handle, std::size_t size)
{
    // The file is created together with its name, so no other process can
    // slip in a file of the same name.
    SwapHandle name;
    errno = 0;
    std::FILE *file = plat::CreateTempFile(SWAP_PREFIX, name, sizeof(SwapHandle));
    if (!file) {
        if (errno == ENAMETOOLONG)
            ProgError("cannot create a temporary file name (the temporary directory's path "
                      "is longer than %zu characters)",
                      sizeof(SwapHandle) - sizeof(SWAP_PREFIX) - 7);
        ProgError("error creating temporary file \"%s\"", name);
    }
    std::strcpy(handle, name);
    const char *data = static_cast<const char *>(ptr);
    for (std::size_t done = 0; done < size;) {
        std::size_t piece = size - done > SWAP_CHUNK ? SWAP_CHUNK : size - done;
        if (std::fwrite(data + done, 1, piece, file) != piece) {
            std::fclose(file);
            ProgError("error writing to temporary file \"%s\"", handle);
        }
        done += piece;
    }
    if (std::fclose(file) != 0)
        ProgError("error writing to temporary file \"%s\"", handle);
    FreeFarMemory(ptr);
}

void FreeSomeMemory()
{
    SwapOutArray(NumSectors, Sectors, SectorsH);
    SwapOutArray(NumVertexes, Vertexes, VertexesH);
    SwapOutArray(NumSideDefs, SideDefs, SideDefsH);
    SwapOutArray(NumLineDefs, LineDefs, LineDefsH);
    SwapOutArray(NumThings, Things, ThingsH);
    SwapInObjects();
}

void DiscardSwap(char *handle)
{
    if (IsSwapped(handle)) {
        std::remove(handle);
        std::strcpy(handle, "...");
    }
}

void DiscardPendingSwapIns()
{
    while (NumPending > 0)
        std::remove(Pending[--NumPending]);
}
