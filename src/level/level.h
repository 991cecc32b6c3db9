// A level as a value: its five arrays with their counts, its marker and its
// map bounds.  Each array lies in memory or, when memory ran short, in a swap
// file of its own; reaching an array reads it back, so code indexes the
// arrays as it would plain pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "core/core.h"
#include "core/kinds.h"
#include "level/records.h"
#include "wad/wads.h"

// The name of the swap file of an array, or "..." while it is not swapped out.
using SwapHandle = char[128];

// The untyped part of a level array: its block of records, or the swap file
// that holds them.  The count lives in the level (NumThings ...).
class LevelArrayStore {
public:
    LevelArrayStore(int16_t kind, std::size_t recsize, const int16_t *count)
        : count_(count), recsize_(recsize), kind_(kind)
    {
    }
    LevelArrayStore(const LevelArrayStore &) = delete;
    LevelArrayStore &operator=(const LevelArrayStore &) = delete;
    ~LevelArrayStore() { Release(); }

    // The records in memory, read back first when they were swapped out
    // (null for an empty array).
    void *Resident() const
    {
        if (block_ == nullptr) [[unlikely]]
            return ReadBack();
        return block_;
    }
    // The block as it is: null while swapped out.
    void *Block() const { return block_; }
    // Takes a block of the allocator as the array's records; a swap file the
    // array had is removed.
    void Set(void *block);
    // Gives the array room for n records (the first ones kept; none releases it).
    void Resize(std::size_t n);
    // Releases the records and removes the swap file.
    void Release();
    bool SwappedOut() const { return handle_[0] != '.'; }
    // The name of the swap file ("..." while not swapped out).
    const char *SwapFile() const { return handle_; }
    int16_t Kind() const { return kind_; }
    std::size_t RecordSize() const { return recsize_; }
    int16_t Count() const { return *count_ > 0 ? *count_ : 0; }
    bool Held() const { return holds_ > 0; }

private:
    friend struct SwapStoreAccess;
    void *ReadBack() const;

    mutable void *block_ = nullptr;
    mutable SwapHandle handle_ = "...";
    mutable std::size_t swapped_ = 0;  // bytes in the swap file
    int holds_ = 0;                    // HeldInMemory objects keeping it in memory
    const int16_t *count_;
    std::size_t recsize_;
    int16_t kind_;
};

// One array of records of a level.
template <typename T>
class LevelArray {
public:
    LevelArray(int16_t kind, const int16_t *count) : store_(kind, sizeof(T), count) {}

    T &operator[](std::ptrdiff_t i) { return data()[i]; }
    const T &operator[](std::ptrdiff_t i) const { return data()[i]; }
    T *data() { return static_cast<T *>(store_.Resident()); }
    const T *data() const { return static_cast<const T *>(store_.Resident()); }
    operator T *() { return data(); }
    operator const T *() const { return data(); }
    // Takes a block of the allocator (or null) as the records.
    LevelArray &operator=(T *block)
    {
        store_.Set(block);
        return *this;
    }
    void Resize(std::size_t n) { store_.Resize(n); }
    LevelArrayStore &Store() { return store_; }
    const LevelArrayStore &Store() const { return store_; }

private:
    LevelArrayStore store_;
};

class Level;

// Keeps arrays of a level in memory together while it lives: they are read
// back first, and the swap store leaves them alone meanwhile, so that raw
// pointers to their records stay good through a loop that reaches several
// arrays.  When they do not fit together, that is "out of memory".
class HeldInMemory {
public:
    HeldInMemory(const Level &level, std::initializer_list<int16_t> kinds);
    ~HeldInMemory();
    HeldInMemory(const HeldInMemory &) = delete;
    HeldInMemory &operator=(const HeldInMemory &) = delete;

private:
    LevelArrayStore *held_[5] = {};
    int count_ = 0;
};

class Level {
public:
    Level();
    ~Level();
    Level(const Level &) = delete;
    Level &operator=(const Level &) = delete;

    // The level's marker in the master directory (null for a new level).
    MDirPtr Marker = nullptr;
    int16_t NumThings = 0;
    LevelArray<Thing> Things{KIND_THING, &NumThings};
    int16_t NumLineDefs = 0;
    LevelArray<LineDef> LineDefs{KIND_LINEDEF, &NumLineDefs};
    int16_t NumSideDefs = 0;
    LevelArray<SideDef> SideDefs{KIND_SIDEDEF, &NumSideDefs};
    int16_t NumVertexes = 0;
    LevelArray<Vertex> Vertexes{KIND_VERTEX, &NumVertexes};
    int16_t NumSectors = 0;
    LevelArray<Sector> Sectors{KIND_SECTOR, &NumSectors};
    int16_t MapMinX = 0, MapMinY = 0, MapMaxX = 0, MapMaxY = 0;

    // Empties the five arrays (their swap files removed); the rest is left alone.
    void Forget();
    // The array of a kind (KIND_THING ... KIND_SECTOR), null for another kind.
    LevelArrayStore *Store(int16_t kind);
    const LevelArrayStore *Store(int16_t kind) const;

private:
    friend struct SwapStoreAccess;
    Level *next_ = nullptr;  // the swap store's list of levels
    Level *prev_ = nullptr;
};
