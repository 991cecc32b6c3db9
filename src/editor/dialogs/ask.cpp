// The operations' notices and questions on the screen.

#include "editor/dialogs/ask.h"

#include "ui/menus.h"

namespace {
// The receiver of notices set by SetOpAnswers; while it is null, each notice goes to a Notify box
// at its own position.
const OpAnswers *Answers = nullptr;

// An empty second line is passed on as null rather than as an empty string.
const char *Line(const std::string &s)
{
    return s.empty() ? nullptr : s.c_str();
}
} // namespace

void ShowOpResult(const OpResult &result)
{
    if (result.beep)
        Beep();
    for (const OpNotice &n : result.notices) {
        if (n.beep)
            Beep();
        if (Answers && Answers->notify)
            Answers->notify(n.line1.c_str(), Line(n.line2));
        else
            Notify(n.x0, n.y0, n.line1.c_str(), Line(n.line2));
    }
}

bool AskOpQuestion(const OpResult &result)
{
    if (result.askBeep)
        Beep();
    // Expert skips the box but not the beep before it.
    if (Opt.Expert)
        return true;
    return Confirm(-1, -1, result.ask1.c_str(), Line(result.ask2)) != 0;
}

void OpNotify(const char *line1, const char *line2)
{
    ShowOpResult(OpResult::Refused(line1 ? line1 : "", line2 ? line2 : ""));
}

void SetOpAnswers(const OpAnswers *answers)
{
    Answers = answers;
}
