// The allocation functions: rounding, one retry after the releaser (the
// swap store) has freed what it can, and a fatal error after that.
//
// Every block carries a small header with its rounded size and its family,
// so that the bytes in use can be counted against a budget (which tests set
// to make allocations fail) and so that a block handed to the wrong free
// function is caught.
#include "core/memory.h"

#include <cstdint>
#include <cstdlib>

#include "core/core.h"

namespace {

constexpr uint32_t BLOCK_MAGIC = 0x4B4C425A;  // "ZBLK"
constexpr uint32_t FREED_MAGIC = 0x44455246;  // "FRED"

enum Family : uint32_t { NEAR_FAMILY = 1, FAR_FAMILY = 2 };

struct alignas(alignof(std::max_align_t)) BlockHeader {
    std::size_t size;  // rounded size of the block's data
    uint32_t magic;
    uint32_t family;
};

std::size_t Budget = 0;
std::size_t InUse = 0;

BlockHeader *HeaderOf(void *ptr, Family family, const char *func)
{
    BlockHeader *h = static_cast<BlockHeader *>(ptr) - 1;
    if (h->magic != BLOCK_MAGIC)
        ProgError("BUG: %s called with a block that is not allocated", func);
    if (h->family != family)
        ProgError("BUG: %s called with a block of the other allocation family", func);
    return h;
}

bool FitsBudget(std::size_t others, std::size_t size)
{
    return Budget == 0 || (size <= Budget && others <= Budget - size);
}

void *TryAllocate(std::size_t size, Family family)
{
    if (size > SIZE_MAX - sizeof(BlockHeader) || !FitsBudget(InUse, size))
        return nullptr;
    auto *h = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + size));
    if (!h)
        return nullptr;
    h->size = size;
    h->magic = BLOCK_MAGIC;
    h->family = family;
    InUse += size;
    return h + 1;
}

void *TryResize(BlockHeader *h, std::size_t size)
{
    std::size_t oldsize = h->size;
    if (size > SIZE_MAX - sizeof(BlockHeader) || !FitsBudget(InUse - oldsize, size))
        return nullptr;
    auto *n = static_cast<BlockHeader *>(std::realloc(h, sizeof(BlockHeader) + size));
    if (!n)
        return nullptr;
    n->size = size;
    InUse = InUse - oldsize + size;
    return n + 1;
}

void (*Releaser)(void *resizing) = nullptr;

void Release(void *resizing)
{
    if (Releaser)
        Releaser(resizing);
}

void *Allocate(std::size_t size, Family family, const char *message)
{
    std::size_t rounded = RoundedMemorySize(size);
    void *ptr = TryAllocate(rounded, family);
    if (!ptr) {
        Release(nullptr);
        ptr = TryAllocate(rounded, family);
        if (!ptr)
            ProgError(message, rounded);
    }
    return ptr;
}

void *Resize(void *old, std::size_t size, Family family, const char *func, const char *message)
{
    if (old == nullptr)
        return Allocate(size, family, message);
    std::size_t rounded = RoundedMemorySize(size);
    BlockHeader *h = HeaderOf(old, family, func);
    void *ptr = TryResize(h, rounded);
    if (!ptr) {
        Release(old);
        ptr = TryResize(h, rounded);
        if (!ptr)
            ProgError(message, rounded);
    }
    return ptr;
}

void Free(void *ptr, Family family, const char *func)
{
    if (ptr == nullptr)
        return;
    BlockHeader *h = HeaderOf(ptr, family, func);
    InUse -= h->size;
    h->magic = FREED_MAGIC;
    std::free(h);
}

} // namespace

std::size_t RoundedMemorySize(std::size_t size)
{
    if (size < 1024)
        return size;
    if (size > SIZE_MAX - 4095)
        return SIZE_MAX;  // cannot be served; the allocation fails
    return (size + 4095) & ~static_cast<std::size_t>(4095);
}

void *GetMemory(std::size_t size)
{
    return Allocate(size, NEAR_FAMILY, "out of memory (cannot allocate %zu bytes)");
}

void *ResizeMemory(void *old, std::size_t size)
{
    return Resize(old, size, NEAR_FAMILY, "ResizeMemory", "out of memory (cannot reallocate %zu bytes)");
}

void FreeMemory(void *ptr)
{
    Free(ptr, NEAR_FAMILY, "FreeMemory");
}

void *GetFarMemory(std::size_t size)
{
    return Allocate(size, FAR_FAMILY, "out of memory (cannot allocate %zu far bytes)");
}

void *ResizeFarMemory(void *old, std::size_t size)
{
    return Resize(old, size, FAR_FAMILY, "ResizeFarMemory", "out of memory (cannot reallocate %zu far bytes)");
}

void FreeFarMemory(void *ptr)
{
    Free(ptr, FAR_FAMILY, "FreeFarMemory");
}

void SetMemoryReleaser(void (*release)(void *resizing))
{
    Releaser = release;
}

void SetMemoryBudget(std::size_t bytes)
{
    Budget = bytes;
}

std::size_t MemoryInUse()
{
    return InUse;
}
