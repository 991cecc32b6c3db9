// The level in memory prepared for the 3D view: its BSP from the node
// builder, its Things' looks from the catalogue, its sky.
#include "editor/view/view3d_level.h"

#include <cstdio>
#include <cstring>

#include "catalog/things.h"
#include "core/options.h"
#include "editor/session/session.h"
#include "level/game.h"
#include "level/level_view.h"
#include "level/swapmem.h"
#include "nodes/nodes.h"
#include "view3d/doom_things.h"

namespace {

// What the catalogue does not say of Heretic's Things: those that hang from
// the ceiling (their height below it) and those drawn at full light, by
// the sprite the catalogue names.  The two stalactites hang, with sprites
// of their own.
struct HereticLook {
    int16_t type;         // 0: any type with this sprite
    const char *sprite;   // the catalogue's
    const char *drawn;    // the sprite the game draws, null: the same
    int16_t hangs;        // height below the ceiling, 0: stands
    bool bright;
};
const HereticLook kHereticLooks[] = {
    {0, "SKH1", nullptr, 70, false},  {0, "SKH2", nullptr, 60, false}, {0, "SKH3", nullptr, 45, false},
    {0, "SKH4", nullptr, 35, false},  {0, "CHDL", nullptr, 60, true},  {0, "MOS1", nullptr, 23, false},
    {0, "MOS2", nullptr, 27, false},  {0, "HCOR", nullptr, 104, false}, {0, "SRTC", nullptr, 0, true},
    {0, "WTRH", nullptr, 0, true},    {0, "KFR1", nullptr, 0, true},
    {39, "STGS", "STCS", 36, false},  {40, "STGL", "STCL", 68, false},
};

} // namespace

view3d::ThingLook CatalogThingLook(const Thing &t)
{
    view3d::ThingLook look;
    const char *lump = GetThingFileName(t.type);
    if (lump == nullptr || std::strlen(lump) < 5)
        return look;
    std::memcpy(look.sprite, lump, 4);
    look.frame = lump[4];
    if (CurrentGame() == GAME_HERETIC) {
        for (const HereticLook &h : kHereticLooks)
            if ((h.type == 0 || h.type == t.type) && std::strncmp(h.sprite, look.sprite, 4) == 0) {
                if (h.drawn)
                    std::memcpy(look.sprite, h.drawn, 4);
                look.hangs = h.hangs > 0;
                look.height = h.hangs;
                look.bright = h.bright;
                break;
            }
        return look;
    }
    // Doom's own table knows hanging and bright Things of the same sprite.
    const view3d::ThingLook doom = view3d::DoomThingLook(t);
    if (std::strncmp(doom.sprite, look.sprite, 4) == 0) {
        look.hangs = doom.hangs;
        look.height = doom.height;
        look.bright = doom.bright;
    }
    return look;
}

view3d::LevelLook LookOfLevel(const char *levelname)
{
    view3d::LevelLook look;
    look.things = CatalogThingLook;
    if (CurrentGame() == GAME_HERETIC) {
        // Heretic's skies are 200 rows tall, their middle row at the horizon.
        static const char *const skies[] = {"SKY1", "SKY2", "SKY3", "SKY1", "SKY3"};
        const int e = levelname[0] == 'E' && levelname[2] == 'M' ? levelname[1] - '1' : 0;
        std::snprintf(look.skyTexture, sizeof look.skyTexture, "%s", skies[e >= 0 && e < 5 ? e : 0]);
        look.skyMid = 200;
    } else {
        std::snprintf(look.skyTexture, sizeof look.skyTexture, "%s", view3d::DoomSkyTexture(levelname));
    }
    return look;
}

bool BuildViewBsp(const Level &level, LevelInView::Bsp *out, std::string *error)
{
    // The view's own build: the save builds its tree afresh.
    NodeBuildOptions options;
    options.splitFactor = Opt.SplitFactor;
    NodeBuild build = BuildNodes(ViewOf(level), options);
    switch (build.status) {
    case NODES_OK:
        break;
    case NODES_TOO_MANY_VERTEXES:
        *error = "The node builder's split points would pass 32767 Vertices.";
        return false;
    case NODES_BAD_VERTEX:
        *error = "A LineDef names a Vertex that the level does not have.";
        return false;
    default:
        *error = "The node builder could not divide the level.";
        return false;
    }
    // The records are laid out as the view reads them: a seg's flip is the
    // side it belongs to, its dist the offset along that side.
    static_assert(sizeof(Seg) == sizeof(view3d::BspSeg) && sizeof(SSector) == sizeof(view3d::BspSubsector) &&
                  sizeof(Node) == sizeof(view3d::BspNode));
    out->vertexes = std::move(build.vertexes);
    out->segs.resize(build.segs.size());
    for (std::size_t i = 0; i < build.segs.size(); i++) {
        const Seg &s = build.segs[i];
        out->segs[i] = {s.start, s.end, s.angle, s.linedef, s.flip, static_cast<int16_t>(s.dist)};
    }
    out->subsectors.resize(build.ssectors.size());
    for (std::size_t i = 0; i < build.ssectors.size(); i++)
        out->subsectors[i] = {static_cast<uint16_t>(build.ssectors[i].num),
                              static_cast<uint16_t>(build.ssectors[i].first)};
    // The nodes numbered as the NODES lump numbers them (the root last).
    out->nodes.resize(build.nodes.size());
    for (std::size_t i = 0; i < build.nodes.size(); i++) {
        const Node &n = build.nodes[i];
        out->nodes[i] = {n.x, n.y, n.dx, n.dy,
                         {{n.maxy1, n.miny1, n.minx1, n.maxx1}, {n.maxy2, n.miny2, n.minx2, n.maxx2}},
                         {static_cast<uint16_t>(n.child1), static_cast<uint16_t>(n.child2)}};
    }
    return true;
}

LevelInView::LevelInView(const ::Level &source) : source_(&source) {}
LevelInView::~LevelInView() = default;

bool LevelInView::Open(std::string *error)
{
    if (!gfx_.Load(error))
        return false;
    char name[9] = "";
    if (source_->Marker)
        std::memcpy(name, source_->Marker->dir.name, 8);
    look_ = LookOfLevel(name);
    return true;
}

bool LevelInView::GeometryChanged() const
{
    if (!built_ || keyVertexes_.size() != static_cast<std::size_t>(source_->NumVertexes) ||
        keyLineDefs_.size() != static_cast<std::size_t>(source_->NumLineDefs) ||
        keySides_.size() != static_cast<std::size_t>(source_->NumSideDefs))
        return true;
    if (source_->NumVertexes > 0 && std::memcmp(keyVertexes_.data(), source_->Vertexes, source_->NumVertexes * sizeof(Vertex)) != 0)
        return true;
    if (source_->NumLineDefs > 0 && std::memcmp(keyLineDefs_.data(), source_->LineDefs, source_->NumLineDefs * sizeof(LineDef)) != 0)
        return true;
    for (int32_t n = 0; n < source_->NumSideDefs; n++)
        if (keySides_[static_cast<std::size_t>(n)] != source_->SideDefs[n].sector)
            return true;
    return false;
}

bool LevelInView::Build(std::string *error)
{
    Bsp fresh;
    if (!BuildViewBsp(*source_, &fresh, error))
        return false;
    bsp_ = std::move(fresh);
    builds_++;
    keyVertexes_.assign(source_->Vertexes.data(), source_->Vertexes.data() + source_->NumVertexes);
    keyLineDefs_.assign(source_->LineDefs.data(), source_->LineDefs.data() + source_->NumLineDefs);
    keySides_.resize(static_cast<std::size_t>(source_->NumSideDefs));
    for (int32_t n = 0; n < source_->NumSideDefs; n++)
        keySides_[static_cast<std::size_t>(n)] = source_->SideDefs[n].sector;
    built_ = true;
    return true;
}

bool LevelInView::Update(std::string *error)
{
    if (GeometryChanged() && !Build(error))
        return false;
    view3d::LevelSource src;
    src.vertexes = bsp_.vertexes;
    src.linedefs = {source_->LineDefs.data(), static_cast<std::size_t>(source_->NumLineDefs)};
    src.sidedefs = {source_->SideDefs.data(), static_cast<std::size_t>(source_->NumSideDefs)};
    src.sectors = {source_->Sectors.data(), static_cast<std::size_t>(source_->NumSectors)};
    src.things = {source_->Things.data(), static_cast<std::size_t>(source_->NumThings)};
    src.segs = bsp_.segs;
    src.subsectors = bsp_.subsectors;
    src.nodes = bsp_.nodes;
    level_ = std::make_unique<view3d::ViewLevel>(src, gfx_, look_);
    return true;
}
