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
#include "editor/edit/loop.h"
#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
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
void Put(LevelArray<T> &array, int16_t &count, const std::vector<T> &v)
{
    count = static_cast<int16_t>(v.size());
    array.Resize(0);
    array.Resize(v.size());
    if (!v.empty())
        std::memcpy(array.data(), v.data(), v.size() * sizeof(T));
}

inline void Restore(const Arrays &a)
{
    Put(Lv().Things, Lv().NumThings, a.things);
    Put(Lv().LineDefs, Lv().NumLineDefs, a.linedefs);
    Put(Lv().SideDefs, Lv().NumSideDefs, a.sidedefs);
    Put(Lv().Vertexes, Lv().NumVertexes, a.vertexes);
    Put(Lv().Sectors, Lv().NumSectors, a.sectors);
    Lv().MapMinX = a.minx;
    Lv().MapMinY = a.miny;
    Lv().MapMaxX = a.maxx;
    Lv().MapMaxY = a.maxy;
    Ses().history.Reset();
}

// The editor's state as a new edit has it: no selection, drag, box or
// history; the view at 1:1 without a grid.
inline void FreshEditor()
{
    ForgetSelection(&Ses().Selected);
    ResetEditState();
    Ses().Scale = 1.0f;
    Prefs.GridScale = 0;
    Prefs.EditMode = KIND_VERTEX;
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
        ReadLevelData(Lv(), 1, 5);
        e1m5 = {benchlevel::Copy(Lv().Things.data(), Lv().NumThings),     benchlevel::Copy(Lv().LineDefs.data(), Lv().NumLineDefs),
                benchlevel::Copy(Lv().SideDefs.data(), Lv().NumSideDefs), benchlevel::Copy(Lv().Vertexes.data(), Lv().NumVertexes),
                benchlevel::Copy(Lv().Sectors.data(), Lv().NumSectors),   Lv().MapMinX,
                Lv().MapMinY,                                 Lv().MapMaxX,
                Lv().MapMaxY};
        loaded = true;
    }
    benchlevel::Restore(e1m5);
    benchlevel::FreshEditor();
    return true;
}
