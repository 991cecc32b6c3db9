// The editor's preferences, the session lent to it, and the rescue of the
// level edited on a fatal error.
#include "editor/session/session.h"

namespace editor_detail {
EditSession *CurrentSession = nullptr;
}

namespace {

// On a fatal error: a level with changes its file lacks (a change under
// way counts) is written to a rescue file.
void Rescue(void *lent)
{
    const auto *edited = static_cast<const EditedLevel *>(lent);
    const History &history = edited->Session().history;
    if (history.Modified() || history.IsOpen())
        RescueLevelData(edited->Edited());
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
    : session_(&Ses()), level_(&level), before_(Ses().level), rescue_(rescue)
{
    session_->level = &level;
    if (rescue_)
        RegisterCleanUp(CLEANUP_RESCUE, Rescue, this);
}

EditedLevel::~EditedLevel()
{
    if (rescue_)
        WithdrawCleanUp(Rescue, this);
    session_->level = before_;
}
