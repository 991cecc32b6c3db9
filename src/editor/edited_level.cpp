// The level lent to the editor, and its rescue on a fatal error.
#include "editor/edited_level.h"

namespace editor_detail {
Level *Edited = nullptr;
}

namespace {

void Rescue(void *level)
{
    RescueLevelData(*static_cast<const Level *>(level));
}

} // namespace

EditedLevel::EditedLevel(Level &level, bool rescue) : level_(&level), before_(editor_detail::Edited), rescue_(rescue)
{
    editor_detail::Edited = &level;
    if (rescue_)
        RegisterCleanUp(CLEANUP_RESCUE, Rescue, level_);
}

EditedLevel::~EditedLevel()
{
    if (rescue_)
        WithdrawCleanUp(Rescue, level_);
    editor_detail::Edited = before_;
}
