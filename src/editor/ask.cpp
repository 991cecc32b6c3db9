// Questions and notices of the object operations: the dialogs, or the
// answers a test installed.

#include "editor/ask.h"

#include "ui/menus.h"

namespace {
// Only the pointer is kept, so the installed answers must outlive their use; null sends everything
// to the dialogs.
const OpAnswers *Answers = nullptr;
}

Bool OpConfirm(const char *line1, const char *line2)
{
    // Expert answers yes before any installed confirm is consulted, so a test's hook is not called
    // then.
    if (Opt.Expert)
        return 1;
    if (Answers && Answers->confirm)
        return Answers->confirm(line1, line2) ? 1 : 0;
    return Confirm(-1, -1, line1, line2);
}

void OpNotify(const char *line1, const char *line2)
{
    Beep();
    if (Answers && Answers->notify)
        Answers->notify(line1, line2);
    else
        Notify(-1, -1, line1, line2);
}

void OpNotifyAt(int16_t x0, int16_t y0, const char *line1, const char *line2)
{
    // The installed notify gets only the two lines; the position is dropped.
    if (Answers && Answers->notify)
        Answers->notify(line1, line2);
    else
        Notify(x0, y0, line1, line2);
}

void SetOpAnswers(const OpAnswers *answers)
{
    Answers = answers;
}
