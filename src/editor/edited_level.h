// The level the editor works on.  Whoever owns an edit (the edit of a level
// from the shell, a test, a benchmark) owns the Level and lends it to the
// editor for the time of the edit with an EditedLevel; the editor's code
// reaches it as Lv().
#pragma once

#include "level/levels.h"

namespace editor_detail {
extern Level *Edited;
}

// The level being edited; there must be one.
inline Level &Lv()
{
    return *editor_detail::Edited;
}
inline bool HaveEditedLevel()
{
    return editor_detail::Edited != nullptr;
}

// Lends a level to the editor while it lives (the level lent before comes
// back after).  With rescue, a fatal error meanwhile writes the level's
// unsaved changes to a rescue file (RescueLevelData).
class EditedLevel {
public:
    explicit EditedLevel(Level &level, bool rescue = true);
    ~EditedLevel();
    EditedLevel(const EditedLevel &) = delete;
    EditedLevel &operator=(const EditedLevel &) = delete;

private:
    Level *level_;
    Level *before_;
    bool rescue_;
};
