// The allocation functions.  None of them returns null: when memory runs
// short the level arrays are swapped out once, then the program ends.
#pragma once

#include <cstddef>
#include <cstdint>

void *GetMemory(std::size_t size);
void *ResizeMemory(void *old, std::size_t size);
void FreeMemory(void *ptr);
void *GetFarMemory(std::size_t size);
void *ResizeFarMemory(void *old, std::size_t size);
void FreeFarMemory(void *ptr);

// Test and diagnostics hooks: a budget of bytes that live blocks may take in
// all (0 = no limit), and the bytes currently taken.
void SetMemoryBudget(std::size_t bytes);
std::size_t MemoryInUse();
