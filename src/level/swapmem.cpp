// The swap store.  An array is empty (count 0), in memory (block set, handle
// "..."), or swapped out (block null, handle = its file).  Every level is on
// one list, so that the allocator's releaser reaches all their arrays.
#include "level/swapmem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "level/levels.h"
#include "platform/platform.h"

// The swap store's view of the private parts of levels and arrays.
struct SwapStoreAccess {
    static Level *&Next(Level &l) { return l.next_; }
    static Level *&Prev(Level &l) { return l.prev_; }
    static void *&Block(const LevelArrayStore &a) { return a.block_; }
    static char *Handle(const LevelArrayStore &a) { return a.handle_; }
    static std::size_t &Swapped(const LevelArrayStore &a) { return a.swapped_; }
    static int &Holds(LevelArrayStore &a) { return a.holds_; }
};

namespace {

using A = SwapStoreAccess;

constexpr std::size_t SWAP_CHUNK = 32768;

Level *Levels = nullptr;

// Files of reloads under way.  A reload allocates, and a failed allocation
// swaps out the other arrays, never reloading one: at most one is pending.
constexpr int MAX_PENDING = 5;
struct Pending {
    SwapHandle name;
    const LevelArrayStore *array;
};
Pending PendingReloads[MAX_PENDING];
int NumPending = 0;

// While the allocator retries a resize of a level array, FreeSomeMemory
// must not swap that array out: that would release the very block that the
// retry is about to resize.  The array is hidden from the swap store for
// that time and handed back after.
const LevelArrayStore *Detached = nullptr;
void *DetachedBlock = nullptr;

template <typename F>
void ForEachArray(F &&f)
{
    for (Level *l = Levels; l; l = A::Next(*l))
        for (int16_t kind : {KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR})
            f(*l->Store(kind));
}

void ReleaseForAllocator(void *resizing)
{
    if (resizing)
        ForEachArray([&](LevelArrayStore &a) {
            if (A::Block(a) == resizing) {
                Detached = &a;
                DetachedBlock = resizing;
                A::Block(a) = nullptr;
            }
        });
    FreeSomeMemory();
    if (Detached)
        A::Block(*Detached) = DetachedBlock;
    Detached = nullptr;
    DetachedBlock = nullptr;
}

// On a fatal error no swap file outlives the program (the rescue, which
// runs before, may still read them).
void RemoveSwapFiles()
{
    ForEachArray([](LevelArrayStore &a) {
        if (a.SwappedOut()) {
            std::remove(a.SwapFile());
            std::strcpy(A::Handle(a), "...");
        }
    });
    DiscardPendingSwapIns();
}

void SwapOut(const LevelArrayStore &a)
{
    if (a.Held())
        return;
    void *block = A::Block(a);
    const std::size_t size = static_cast<std::size_t>(a.Count()) * a.RecordSize();
    if (block == nullptr || size == 0)
        return;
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
    char *handle = A::Handle(a);
    std::strcpy(handle, name);
    const char *data = static_cast<const char *>(block);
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
    A::Swapped(a) = size;
    A::Block(a) = nullptr;
    FreeFarMemory(block);
}

} // namespace

void *LevelArrayStore::ReadBack() const
{
    if (!SwappedOut())
        return nullptr;
    if (NumPending == MAX_PENDING)
        ProgError("BUG: swap-ins nested too deeply");
    // The handle reads "..." before the allocation: a FreeSomeMemory run by it
    // finds nothing to swap out for this array.
    Pending &p = PendingReloads[NumPending++];
    p.array = this;
    std::strcpy(p.name, handle_);
    std::strcpy(handle_, "...");
    const std::size_t size = swapped_;
    auto *block = static_cast<char *>(GetFarMemory(size));
    std::FILE *file = std::fopen(p.name, "rb");
    if (!file)
        ProgError("error opening temporary file \"%s\"", p.name);
    for (std::size_t done = 0; done < size;) {
        std::size_t piece = size - done > SWAP_CHUNK ? SWAP_CHUNK : size - done;
        if (std::fread(block + done, 1, piece, file) != piece)
            ProgError("error reading from temporary file \"%s\"", p.name);
        done += piece;
    }
    std::fclose(file);
    std::remove(p.name);
    NumPending--;
    swapped_ = 0;
    block_ = block;
    return block_;
}

void LevelArrayStore::Set(void *block)
{
    if (SwappedOut()) {
        std::remove(handle_);
        std::strcpy(handle_, "...");
        swapped_ = 0;
    }
    block_ = block;
}

void LevelArrayStore::Resize(std::size_t n)
{
    if (n == 0) {
        Release();
        return;
    }
    void *block = Resident();
    Set(block ? ResizeFarMemory(block, n * recsize_) : GetFarMemory(n * recsize_));
}

void LevelArrayStore::Release()
{
    // A swapped-out array is not read back only to be released: its file is
    // removed directly, which needs no memory (this also runs on the way out
    // of a fatal "out of memory" error).
    void *block = block_;
    Set(nullptr);
    if (block)
        FreeFarMemory(block);
}

HeldInMemory::HeldInMemory(const Level &level, std::initializer_list<int16_t> kinds)
{
    // Each array is held as soon as it is in memory, so reading back the next
    // cannot send it away again.
    for (int16_t kind : kinds) {
        const LevelArrayStore *a = level.Store(kind);
        if (!a || count_ == 5)
            continue;
        a->Resident();
        held_[count_] = const_cast<LevelArrayStore *>(a);
        A::Holds(*held_[count_++])++;
    }
}

HeldInMemory::~HeldInMemory()
{
    for (int i = 0; i < count_; i++)
        A::Holds(*held_[i])--;
}

Level::Level()
{
    UseSwapStore();
    next_ = Levels;
    if (Levels)
        A::Prev(*Levels) = this;
    Levels = this;
}

Level::~Level()
{
    Forget();
    if (prev_)
        A::Next(*prev_) = next_;
    else
        Levels = next_;
    if (next_)
        A::Prev(*next_) = prev_;
}

void Level::Forget()
{
    for (int16_t kind : {KIND_THING, KIND_VERTEX, KIND_LINEDEF, KIND_SIDEDEF, KIND_SECTOR})
        Store(kind)->Release();
    NumThings = NumLineDefs = NumSideDefs = NumVertexes = NumSectors = 0;
}

LevelArrayStore *Level::Store(int16_t kind)
{
    return const_cast<LevelArrayStore *>(static_cast<const Level *>(this)->Store(kind));
}

const LevelArrayStore *Level::Store(int16_t kind) const
{
    switch (kind) {
    case KIND_THING: return &Things.Store();
    case KIND_LINEDEF: return &LineDefs.Store();
    case KIND_SIDEDEF: return &SideDefs.Store();
    case KIND_VERTEX: return &Vertexes.Store();
    case KIND_SECTOR: return &Sectors.Store();
    default: return nullptr;
    }
}

void UseSwapStore()
{
    SetMemoryReleaser(ReleaseForAllocator);
}

void InitSwap()
{
    UseSwapStore();
}

void FreeSomeMemory()
{
    ForEachArray([](LevelArrayStore &a) { SwapOut(a); });
}

void DiscardPendingSwapIns()
{
    while (NumPending > 0)
        std::remove(PendingReloads[--NumPending].name);
}

void LocateLevelArray(const LevelArrayStore &a, const void **block, const char **file)
{
    *block = nullptr;
    *file = nullptr;
    const void *array = A::Block(a);
    if (array == nullptr && Detached == &a)
        array = DetachedBlock;
    if (array != nullptr) {
        *block = array;
        return;
    }
    if (a.SwappedOut()) {
        *file = a.SwapFile();
        return;
    }
    for (int i = NumPending - 1; i >= 0; i--) {
        if (PendingReloads[i].array == &a) {
            *file = PendingReloads[i].name;
            return;
        }
    }
}
