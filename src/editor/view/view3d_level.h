// The level in memory as the 3D view draws it: its records as they are, a
// BSP built for the view by the editor's own node builder (the save's build
// is not touched), the Things as the game's catalogue pictures them, and
// the sky of the level's episode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/levels.h"
#include "view3d/view3d.h"

// How a Thing of the current game looks in the view: the first sprite of
// its catalogue entry, hanging from the ceiling and drawn at full light as
// the game draws it.  Types without a picture are not drawn.
view3d::ThingLook CatalogThingLook(const Thing &t);

// The sky (texture and its height on the screen) of a level of the current
// game, named by its marker ("E1M1", "MAP07"), and how its Things look.
view3d::LevelLook LookOfLevel(const char *levelname);

class LevelInView {
public:
    // The view of a level, which must outlive it.
    explicit LevelInView(const ::Level &source);
    ~LevelInView();
    LevelInView(const LevelInView &) = delete;
    LevelInView &operator=(const LevelInView &) = delete;

    // Reads the pictures of the master directory (palette, light maps,
    // names); false with the reason when they are unusable.
    bool Open(std::string *error);

    // Brings the view's level up to date with the level's arrays: the BSP is
    // built anew when the geometry changed since the last build (the
    // Vertices, the LineDefs, or the Sectors their sides face) -- always the
    // first time -- and the level prepared again with the rest as it is now.
    // False with the reason when the node builder cannot divide the level;
    // the level drawn until then stays.
    bool Update(std::string *error);

    // The prepared level (valid after a successful Update).
    const view3d::ViewLevel &Level() const { return *level_; }
    bool HasLevel() const { return level_ != nullptr; }
    view3d::ViewGraphics &Graphics() { return gfx_; }
    // How many times the BSP has been built.
    int32_t Builds() const { return builds_; }

    // The BSP of the last build, as the view reads it.
    struct Bsp {
        std::vector<Vertex> vertexes;  // the level's, then the split points
        std::vector<view3d::BspSeg> segs;
        std::vector<view3d::BspSubsector> subsectors;
        std::vector<view3d::BspNode> nodes;
    };
    const Bsp &Tree() const { return bsp_; }

private:
    bool GeometryChanged() const;
    bool Build(std::string *error);

    const ::Level *source_;
    view3d::ViewGraphics gfx_;
    view3d::LevelLook look_;
    Bsp bsp_;
    std::unique_ptr<view3d::ViewLevel> level_;
    int32_t builds_ = 0;
    // What the BSP was built from.
    bool built_ = false;
    std::vector<Vertex> keyVertexes_;
    std::vector<LineDef> keyLineDefs_;
    std::vector<int16_t> keySides_;  // the Sector of each SideDef
};

// Builds the BSP of a level with the node builder into *out.  False with
// the reason when the builder cannot divide the level.
bool BuildViewBsp(const Level &level, LevelInView::Bsp *out, std::string *error);
