// The benchmarks' level: E1M5 of freedoom1.wad, the largest (6,951
// LineDefs), read once from the file and put back into the level arrays,
// as read, at every call; and the editor's state made fresh.  So every
// benchmark starts from the same state whatever ran before it in the same
// program (a drag that moved a thousand Vertices across the map made the
// next one draw lines ten times as long).
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "editor/editor.h"
#include "editor/mapview.h"
#include "editor/selection.h"
#include "level/levels.h"
#include "wad/wads.h"

namespace benchlevel {

// A copy of the five level arrays and the map bounds.
struct Arrays {
    std::vector<Thing> things;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
    int16_t minx = 0, miny = 0, maxx = 0, maxy = 0;
};

template <typename T>
std::vector<T> Copy(const T *array, int16_t count)
{
    return count > 0 ? std::vector<T>(array, array + count) : std::vector<T>();
}

template <typename T>
void Put(T *&array, int16_t &count, const std::vector<T> &v)
{
    if (array)
        FreeFarMemory(array);
    array = nullptr;
    count = static_cast<int16_t>(v.size());
    if (v.empty())
        return;
    array = static_cast<T *>(GetFarMemory(v.size() * sizeof(T)));
    std::memcpy(array, v.data(), v.size() * sizeof(T));
}

inline void Restore(const Arrays &a)
{
    Put(Things, NumThings, a.things);
    Put(LineDefs, NumLineDefs, a.linedefs);
    Put(SideDefs, NumSideDefs, a.sidedefs);
    Put(Vertexes, NumVertexes, a.vertexes);
    Put(Sectors, NumSectors, a.sectors);
    MapMinX = a.minx;
    MapMinY = a.miny;
    MapMaxX = a.maxx;
    MapMaxY = a.maxy;
    MadeChanges = MadeMapChanges = 0;
}

// The editor's state as a new edit has it: no selection, drag, box or
// history; the view at 1:1 without a grid.
inline void FreshEditor()
{
    ForgetSelection(&Selected);
    ResetEditState();
    Scale = 1.0f;
    GridScale = 0;
    EditMode = KIND_VERTEX;
}

} // namespace benchlevel

// False when freedoom1.wad cannot be read.
inline bool LoadE1M5()
{
    static bool loaded = false;
    static benchlevel::Arrays e1m5;
    if (!loaded) {
        static std::string wad = ZOVEK_FREEDOOM_WAD;
        std::FILE *f = std::fopen(wad.c_str(), "rb");
        if (!f)
            return false;
        std::fclose(f);
        OpenMainWad(wad.data());
        std::fflush(stdout);
        ReadLevelData(1, 5);
        e1m5 = {benchlevel::Copy(Things, NumThings),     benchlevel::Copy(LineDefs, NumLineDefs),
                benchlevel::Copy(SideDefs, NumSideDefs), benchlevel::Copy(Vertexes, NumVertexes),
                benchlevel::Copy(Sectors, NumSectors),   MapMinX,
                MapMinY,                                 MapMaxX,
                MapMaxY};
        loaded = true;
    }
    benchlevel::Restore(e1m5);
    benchlevel::FreshEditor();
    return true;
}
