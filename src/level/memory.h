// The allocation functions.  None of them returns null: when memory runs
// short the level arrays are swapped out once, then the program ends.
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

// Test and diagnostics hooks: a budget of bytes that live blocks may take in
// all (0 = no limit), and the bytes currently taken (rounded sizes).
void SetMemoryBudget(std::size_t bytes);
std::size_t MemoryInUse();
