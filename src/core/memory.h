// The allocation functions.  None of them returns null: when memory runs
// short the registered releaser (the swap store) frees what it can once,
// then the program ends.
//
// Requests of 1024 bytes or more are rounded up to the next multiple of 4096
// bytes; smaller requests are served as they are.  Both families serve any
// size_t size; a block is released by the free function of its own family.
#pragma once

#include <cstddef>
#include <cstdint>

void *GetMemory(std::size_t size);
void *ResizeMemory(void *old, std::size_t size);
void FreeMemory(void *ptr);
void *GetFarMemory(std::size_t size);
void *ResizeFarMemory(void *old, std::size_t size);
void FreeFarMemory(void *ptr);

// The size a request is rounded to.
std::size_t RoundedMemorySize(std::size_t size);

// What the allocator calls when an allocation fails, before its one retry:
// the swap store registers FreeSomeMemory here.  `resizing` is the block a
// failed resize was asked to grow (null for a new block): the releaser must
// not release it, since the retry resizes it.
void SetMemoryReleaser(void (*release)(void *resizing));

// Test and diagnostics hooks: a budget of bytes that live blocks may take in
// all (0 = no limit), and the bytes currently taken (rounded sizes).
void SetMemoryBudget(std::size_t bytes);
std::size_t MemoryInUse();
