// The editor's preferences, the session lent to it, and the rescue of the
// level edited on a fatal error.
#include "editor/session/session.h"

namespace editor_detail {
EditSession *CurrentSession = nullptr;
}

namespace {

void Rescue(void *level)
{
    RescueLevelData(*static_cast<const Level *>(level));
}

} // namespace

EditorPrefs Prefs;

SessionScope::SessionScope(EditSession &session) : before_(editor_detail::CurrentSession)
{
    editor_detail::CurrentSession = &session;
}

SessionScope::~SessionScope()
{
    editor_detail::CurrentSession = before_;
}

EditedLevel::EditedLevel(Level &level, bool rescue)
    : level_(&level), before_(Ses().level), rescue_(rescue)
{
    Ses().level = &level;
    if (rescue_)
        RegisterCleanUp(CLEANUP_RESCUE, Rescue, level_);
}

EditedLevel::~EditedLevel()
{
    if (rescue_)
        WithdrawCleanUp(Rescue, level_);
    Ses().level = before_;
}
