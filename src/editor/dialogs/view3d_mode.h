// The editor's 3D view (F6; Shift+F6 from player 1's start): the level
// drawn as the game draws it from a camera that walks through it and looks
// up and down as Heretic's does, with the surface under the cross in the
// middle as the current object.  Its
// texture or flat is chosen with Enter, its floor or ceiling raised and
// lowered with + and -; each is one step of the history, and Ctrl+Z and
// Ctrl+Y undo and redo from the view.  F6 or Esc returns to the map,
// centred where the camera stood.
//
// The screen: the view above, a panel of three lines below (the current
// object, then the keys).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/core.h"
#include "editor/session/session.h"
#include "editor/view/view3d_level.h"
#include "view3d/view3d.h"

class View3DMode {
public:
    // The view of the session's level; its edits go to the session's history.
    explicit View3DMode(EditSession &session);
    ~View3DMode();

    // Prepares the level in memory (pictures, BSP); false with the reason.
    bool Open(std::string *error);
    // The camera at a map point, facing angle (degrees, 0 east, 90 north),
    // its eye 41 above the floor there.
    void PlaceCamera(double x, double y, double angle);
    // The camera at player 1's start with its angle; false when the level
    // has none (the camera stays).
    bool PlaceAtPlayerStart();

    // Draws the view, the cross and the panel on the screen, and finds the
    // surface under the cross.
    void Draw();
    // Carries out one key (BIOS code and shift state); false when the key
    // leaves the view (F6, Esc).
    bool Key(uint16_t key, uint16_t shift);
    // A mouse drag of dx, dy pixels turns the camera and looks up or down.
    void Drag(int dx, int dy);
    // Wheel steps move the camera forward (up) or back.
    void Wheel(int steps);

    const view3d::Camera &Camera() const { return cam_; }
    // The surface under the cross when last drawn.
    const view3d::Surface &Current() const { return current_; }
    // The panel's first line: the current object, or a message.
    std::string StatusLine() const;
    LevelInView &Level() { return level_; }

    // Size of the view on the screen (the panel takes the rest).
    int ViewWidth() const;
    int ViewHeight() const;

private:
    ::Level &Edited() const { return *ses_.level; }
    void Move(double forward, double side);
    void Turn(double degrees);
    void RaiseEye(double units);
    void Look(double fraction);
    // Moves the camera to a map point, its eye eye_ above the floor there.
    void Stand(double x, double y);
    // Runs an edit of the level as one step of the history, then brings the
    // view up to date.
    template <typename F>
    void Change(F edit);
    void Refresh();
    void ChooseTexture();
    void ChangeHeight(int delta);
    void UndoRedo(bool undo);
    void Refuse(const char *message);
    void DrawPanel();
    std::string Describe(const view3d::Surface &s) const;

    EditSession &ses_;
    LevelInView level_;
    std::unique_ptr<view3d::View> view_;
    view3d::Camera cam_;
    double eye_ = view3d::kEyeHeight;  // above the floor under the camera
    view3d::Surface current_;
    std::string message_;  // shown instead of the current object until the next key
};

// F6 and Shift+F6 in the map: runs the 3D view until it is left, then
// centres the map where the camera stood.
void View3DCommand(EditSession &s, Bool fromStart);
