// The swap store.  An array is absent (count 0), in memory (pointer set,
// handle "..."), or swapped out (pointer null, handle = its file).
#include "level/swapmem.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/memory.h"
#include "level/levels.h"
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
char *PendingFor[MAX_PENDING];  // the handle each reload belongs to
int NumPending = 0;

// While the allocator retries a resize of a level array, FreeSomeMemory
// must not swap that array out: that would release the very block that the
// retry is about to resize.  The array is hidden from the swap store for
// that time and handed back after.
int16_t DetachedKind = 0;
void *DetachedBlock = nullptr;

int16_t DetachLevelArray(void *block)
{
    if (block == nullptr)
        return 0;
    if (block == Things) { Things = nullptr; return KIND_THING; }
    if (block == LineDefs) { LineDefs = nullptr; return KIND_LINEDEF; }
    if (block == SideDefs) { SideDefs = nullptr; return KIND_SIDEDEF; }
    if (block == Vertexes) { Vertexes = nullptr; return KIND_VERTEX; }
    if (block == Sectors) { Sectors = nullptr; return KIND_SECTOR; }
    return 0;
}

void ReattachLevelArray(int16_t kind, void *block)
{
    switch (kind) {
    case KIND_THING: Things = static_cast<TPtr>(block); break;
    case KIND_LINEDEF: LineDefs = static_cast<LDPtr>(block); break;
    case KIND_SIDEDEF: SideDefs = static_cast<SDPtr>(block); break;
    case KIND_VERTEX: Vertexes = static_cast<VPtr>(block); break;
    case KIND_SECTOR: Sectors = static_cast<SPtr>(block); break;
    default: break;
    }
}

// The allocator's releaser.  The resized block is handed back before the
// retry: the caller stores the retry's result in the array pointer, and on a
// failed retry the block is still the array's (and the rescue finds it).
void ReleaseForAllocator(void *resizing)
{
    DetachedKind = DetachLevelArray(resizing);
    DetachedBlock = DetachedKind ? resizing : nullptr;
    FreeSomeMemory();
    ReattachLevelArray(DetachedKind, DetachedBlock);
    DetachedKind = 0;
    DetachedBlock = nullptr;
}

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

void UseSwapStore()
{
    SetMemoryReleaser(ReleaseForAllocator);
}

void InitSwap()
{
    UseSwapStore();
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

namespace {
// On a fatal error no swap file outlives the program (the rescue, which
// runs before, may still read them).
void RemoveSwapFiles()
{
    for (char *handle : {ThingsH, LineDefsH, SideDefsH, VertexesH, SectorsH})
        DiscardSwap(handle);
    DiscardPendingSwapIns();
}
} // namespace

void *SwapIn(char *handle, std::size_t size)
{
    if (!IsSwapped(handle))
        return nullptr;
    if (NumPending == MAX_PENDING)
        ProgError("BUG: swap-ins nested too deeply");
    // The handle reads "..." before the allocation, so that a FreeSomeMemory
    // run by it finds nothing to reload for this array.
    PendingFor[NumPending] = handle;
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
    RegisterCleanUp(CLEANUP_RELEASE, RemoveSwapFiles);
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

void LocateLevelArray(int16_t kind, const void **block, const char **file)
{
    *block = nullptr;
    *file = nullptr;
    const void *array = nullptr;
    char *handle = nullptr;
    switch (kind) {
    case KIND_THING: array = Things; handle = ThingsH; break;
    case KIND_LINEDEF: array = LineDefs; handle = LineDefsH; break;
    case KIND_SIDEDEF: array = SideDefs; handle = SideDefsH; break;
    case KIND_VERTEX: array = Vertexes; handle = VertexesH; break;
    case KIND_SECTOR: array = Sectors; handle = SectorsH; break;
    default: return;
    }
    if (array == nullptr && DetachedKind == kind)
        array = DetachedBlock;
    if (array != nullptr) {
        *block = array;
        return;
    }
    if (IsSwapped(handle)) {
        *file = handle;
        return;
    }
    for (int i = NumPending - 1; i >= 0; i--) {
        if (PendingFor[i] == handle) {
            *file = Pending[i];
            return;
        }
    }
}
