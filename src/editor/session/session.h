// The state of the map editor.  EditorPrefs: what carries over from one
// edit to the next (bound to the options where one sets it).  EditSession:
// everything of one edit (the level, the map view, the selection, the loop's
// state).  Whoever owns an edit (the edit of a level from the shell, a
// print, a test, a benchmark) owns its session and lends it to the editor's
// code for the time of the edit (SessionScope); the code reaches it as
// Ses(), and its level as Lv().
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/history/autosave.h"
#include "editor/history/undo.h"
#include "editor/ops/selection.h"
#include "level/levels.h"

struct EditorPrefs {
    int16_t EditMode = KIND_VERTEX;  // the object kind edited: KIND_THING, _LINEDEF, _VERTEX or _SECTOR
    int16_t GridScale = 0;           // grid spacing in map units, 0 = none; also the snap size
    Bool HideGrid = 0;               // grid drawing switched off
    int16_t MoveSpeed = 20;          // 1 or 20: keyboard pointer step, edge-scroll speed factor
    // Options the editor reads and switches while it runs.
    int16_t InitialScale = 8;       // zoom factor of a new edit (1 .. 20)
    int16_t InitialGrid = 0;        // grid of a new edit
    int16_t GridColor = 8;          // the grid's colour
    Bool DraftMode = 0;             // draw without Things and details
    Bool InfoShown = 1;             // the object panel is shown
    Bool AdditiveSelBox = 0;        // the selection box adds to the selection
    int16_t PickupWait = 100;       // pick-up delay of a new edit, in loop cycles
    Bool RevisionTrack = 0;         // saves keep numbered revisions
    int16_t MaxNumberOfRevisions = 99;
    // The centre of the map area on the screen.
    int16_t ScrCenterX = 0, ScrCenterY = 0;
    // Default textures of new objects: Heretic's, then the game's
    // (UseGameDefaultTextures) except those an option or the preferences
    // named.
    char DefaultWallTexture[9] = "CSTLRCK";
    char DefaultLowerTexture[9] = "CSTLRCK";
    char DefaultUpperTexture[9] = "CSTLRCK";
    char DefaultFloorTexture[9] = "FLAT503";
    char DefaultCeilingTexture[9] = "FLAT504";
    char DefaultDoorFaceTexture[9] = "DOORSTON";
    char DefaultDoorTrackTexture[9] = "CSTLRCK";
    char DefaultStairFaceTexture[9] = "CSTLRCK";
    char DefaultStairSideTexture[9] = "CSTLRCK";
    // Who named a default texture: an option (its value, bound to the
    // option; null when it was not given) or the preferences.
    struct NamedBy {
        char *option = nullptr;
        bool preferences = false;
        bool Named() const { return option || preferences; }
    };
    NamedBy WallTextureBy, LowerTextureBy, UpperTextureBy, FloorTextureBy, CeilingTextureBy, DoorFaceTextureBy,
        DoorTrackTextureBy, StairFaceTextureBy, StairSideTextureBy;
    int16_t DefaultFloorHeight = 0;
    int16_t DefaultCeilingHeight = 200;
    int16_t DefaultStairHeight = 16;
};
extern EditorPrefs Prefs;

// What the editor loop and its commands work with while one level is
// edited.  Everything here starts afresh with each edit (ResetEditState).
struct EditState {
    int16_t episode = 0, mission = 0;  // the level edited (Save As may change it)
    Bool NewLevel = 0;                 // CREATE: the level is new, its geometry too (until its first save)
    Bool Recovered = 0;                // the level was read from its recovery file: it counts as changed
    Bool RecoveredMap = 0;             // ... and its geometry differs from the saved level's
    int16_t CurObject = -1;            // the object under the pointer, highlighted
    int16_t OldObject = -1;            // the current object of the cycle before
    int16_t WaitObject = -1;           // the candidate waiting out the pick-up delay
    uint32_t WaitSince = 0;            // when it became the candidate (ms)
    Bool RedrawMap = 0;                // the map is to be redrawn
    Bool RedrawObj = 0;                // the highlight and panel are to be redrawn
    int16_t buttons = 0, oldbuttons = 0;  // mouse buttons of this and the last cycle
    int32_t SelBoxX = 0, SelBoxY = 0;  // map corner where the selection box started
    Bool FirstTimeIn = 1;              // a full redraw is due when the pointer next rests off the map
    Bool Leave = 0;                    // a command ends the loop
    uint32_t LastScroll = 0;           // when the map last scrolled at an edge (ms)
    int wheel = 0;                     // wheel steps not yet turned into zooms
    int32_t DragRefX = 0, DragRefY = 0;  // the reference point of a move: where its last step ended (snapped)
};

// The status bar: its message, and what its boxes show now, so that a
// redraw paints only what changed.
struct StatusBar {
    char message[120] = "";
    bool force = true;  // redraw the message box
    int16_t grid = -1, gridcolor = -1;
    float scale = 0.0f;
    int32_t px = -32767, py = -32767;
    int scroll = -1;
    int16_t pickupwait = -1;
    int16_t draftmode = 1;
};

struct EditSession {
    Level *level = nullptr;  // the level edited
    EditState Edit;          // the loop's state
    SelPtr Selected = nullptr;  // the marked objects of the edit mode's kind
    Bool EditType = 0;          // line drawing: the current object stops following the pointer
    Bool DragObject = 0;        // a drag is running
    Bool StretchSelBox = 0;     // a selection box is being stretched
    Bool Moving = 0;            // the map is being edge-scrolled
    int16_t pickupwait = -1;    // pick-up delay in loop cycles, -1 = off
    char WorkFilename[4096] = "";  // the file name shown in the status bar
    // The map view: its scale, and the map point shown at the centre.
    float Scale = 1.0f;
    int16_t OrigX = 0, OrigY = 0;
    // Corners of the save's progress panel, for the node builder's meter.
    int16_t nbx0 = 0, nby0 = 0, nbx1 = 0, nby1 = 0;
    // Where the checker's log lines go besides the screen (tests).
    void (*CheckLogHook)(const char *line) = nullptr;
    // The changes of the level: undo, redo, and whether it is modified.
    History history;
    // The autosave of the level and its recovery file.
    Recovery recovery;
    // What the status bar shows (its caches change while it is drawn).
    mutable StatusBar status;
};

namespace editor_detail {
extern EditSession *CurrentSession;
}

// The session being edited; there must be one.
inline EditSession &Ses()
{
    return *editor_detail::CurrentSession;
}
// Its level.
inline Level &Lv()
{
    return *editor_detail::CurrentSession->level;
}

// Lends a session to the editor while it lives (the one lent before comes
// back after).
class SessionScope {
public:
    explicit SessionScope(EditSession &session);
    ~SessionScope();
    SessionScope(const SessionScope &) = delete;
    SessionScope &operator=(const SessionScope &) = delete;

private:
    EditSession *before_;
};

// Gives the current session this level while it lives (the level before
// comes back after).  With rescue, a fatal error meanwhile writes the
// level to a rescue file (RescueLevelData) when the session's history says
// it has unsaved changes.
class EditedLevel {
public:
    explicit EditedLevel(Level &level, bool rescue = true);
    ~EditedLevel();
    EditedLevel(const EditedLevel &) = delete;
    EditedLevel &operator=(const EditedLevel &) = delete;

    const EditSession &Session() const { return *session_; }
    const Level &Edited() const { return *level_; }

private:
    EditSession *session_;
    Level *level_;
    Level *before_;
    bool rescue_;
};
