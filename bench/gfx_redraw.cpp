// A full map redraw at 1024x768: 7,000 LineDefs (freedoom1's largest level
// has 6,951) from the real WAD, cleared map view, every line drawn, the
// frame presented.  Reported as frames per second.
//
//   headless: the raster alone (present is free there)
//   sdl:      through a real window (run under xvfb-run, or on a desktop)
// The second argument is the scale: 0 fits the whole map, 4 zooms in so
// that most lines are clipped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/options.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "wad/wads.h"

namespace {

// One LineDef's two end points in map coordinates, with its flags word; bit 0 of the flags picks
// the colour in Redraw.
struct MapLine {
    int16_t x1, y1, x2, y2;
    uint16_t flags;
};

// WAD fields are little-endian. U32 reads an unsigned 32-bit field and S16 a signed 16-bit one.
uint32_t U32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
int16_t S16(const uint8_t *p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// The LineDefs of the WAD's level with the most of them, as coordinates.
std::vector<MapLine> LargestLevel(const char *path, std::string *name)
{
    std::vector<MapLine> lines;
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return lines;
    std::vector<uint8_t> wad;
    uint8_t buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        wad.insert(wad.end(), buf, buf + n);
    std::fclose(f);
    if (wad.size() < 12)
        return lines;
    const uint32_t count = U32(&wad[4]), dir = U32(&wad[8]);
    // The sum is taken in 64 bits so that a large count cannot wrap.
    if (dir + uint64_t(count) * 16 > wad.size())
        return lines;
    auto entry = [&](uint32_t i) { return &wad[dir + i * 16]; };
    uint32_t best = 0, bestSize = 0;
    // Keeps the LINEDEFS lump with the largest size; a tie keeps the first one. The level's name
    // is read from the entry two places before it.
    for (uint32_t i = 0; i + 4 < count; i++)
        if (std::memcmp(entry(i) + 8, "LINEDEFS", 8) == 0 && U32(entry(i) + 4) > bestSize)
            best = i, bestSize = U32(entry(i) + 4);
    if (!bestSize)
        return lines;
    *name = std::string(reinterpret_cast<const char *>(entry(best - 2) + 8), strnlen(reinterpret_cast<const char *>(entry(best - 2) + 8), 8));
    const uint8_t *ld = &wad[U32(entry(best))];
    // Each LineDef record is 14 bytes, with its start and end Vertex at offsets 0 and 2 and its
    // flags at 4. Each Vertex record is 4 bytes, x then y.
    const uint32_t vtxEntry = best + 2;  // LINEDEFS, SIDEDEFS, VERTEXES
    const uint8_t *vx = &wad[U32(entry(vtxEntry))];
    const uint32_t nv = U32(entry(vtxEntry) + 4) / 4;
    for (uint32_t i = 0; i < bestSize / 14; i++) {
        const uint8_t *l = ld + i * 14;
        // Read as unsigned so that indices up to 65,535 are compared against the Vertex count;
        // out-of-range ones are skipped.
        uint16_t a = static_cast<uint16_t>(S16(l)), b = static_cast<uint16_t>(S16(l + 2));
        if (a >= nv || b >= nv)
            continue;
        lines.push_back({S16(vx + a * 4), S16(vx + a * 4 + 2), S16(vx + b * 4), S16(vx + b * 4 + 2),
                         static_cast<uint16_t>(S16(l + 4))});
    }
    return lines;
}

void Redraw(benchmark::State &state, bool sdl)
{
    static std::string level;
    // Statics, so the file is parsed once per program for all the runs.
    static std::vector<MapLine> lines = LargestLevel(ZOVEK_FREEDOOM_WAD, &level);
    if (lines.empty()) {
        state.SkipWithError("freedoom1.wad is not readable");
        return;
    }
    std::vector<MapLine> frame;
    // Repeats the level's lines in order up to 7,000: with 6,951 lines, the first 49 are drawn
    // twice.
    while (frame.size() < 7000)
        frame.push_back(lines[frame.size() % lines.size()]);

    if (sdl)
        plat::detail::SetBackend(plat::detail::MakeSdlBackend());
    else
        plat::headless::Select();
    static std::string wad = ZOVEK_FREEDOOM_WAD;
    if (!MasterDir)
        OpenMainWad(wad.data());
    Opt.VideoMode = 4;
    // Only checks that a screen of this size can be opened; it is closed again before InitGfx.
    if (!plat::ScreenOpen(1024, 768)) {
        state.SkipWithError("no window can be opened here");
        return;
    }
    plat::ScreenClose();
    InitGfx();
    SetMapViewArea();
    HideMousePointer();

    // Bounds are taken in int so that maxx - minx cannot overflow 16 bits.
    int minx = 32767, maxx = -32768, miny = 32767, maxy = -32768;
    for (const MapLine &l : lines) {
        minx = std::min<int>({minx, l.x1, l.x2}), maxx = std::max<int>({maxx, l.x1, l.x2});
        miny = std::min<int>({miny, l.y1, l.y2}), maxy = std::max<int>({maxy, l.y1, l.y2});
    }
    Ses().OrigX = static_cast<int16_t>((minx + maxx) / 2);
    Ses().OrigY = static_cast<int16_t>((miny + maxy) / 2);
    // Matches the viewport set in the loop: columns 0 to ScrMaxX-186 and rows 18 to ScrMaxY-19. At
    // 1024x768 that is 837 by 730 units of span.
    const float fit = std::min(float(Scr.ScrMaxX - 186) / float(maxx - minx), float(Scr.ScrMaxY - 37) / float(maxy - miny));
    // Argument 0 fits the whole map; any other argument is used as the scale itself.
    Ses().Scale = state.range(0) ? float(state.range(0)) : fit;

    for (auto _ : state) {
        setviewport(0, 18, Scr.ScrMaxX - 186, Scr.ScrMaxY - 19, 1);
        clearviewport();
        for (const MapLine &l : frame) {
            SetColor(l.flags & 1 ? WHITE : LIGHTGRAY);
            DrawMapLine(Ses(), l.x1, l.y1, l.x2, l.y2);
        }
        // Sets the viewport back to the whole screen before presenting.
        setviewport(0, 0, Scr.ScrMaxX, Scr.ScrMaxY, 1);
        plat::ScreenPresent();
    }
    // A rate counter divides the iterations by the elapsed time, which is real time here.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(level + " (" + std::to_string(lines.size()) + " LineDefs)" + (sdl ? " sdl" : " headless"));
    TermGfx();
}

void BM_RedrawHeadless(benchmark::State &state) { Redraw(state, false); }
void BM_RedrawSdl(benchmark::State &state) { Redraw(state, true); }

BENCHMARK(BM_RedrawHeadless)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawSdl)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
