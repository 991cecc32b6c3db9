// Questions and notices of the object operations.  By default they are the
// centred dialogs; tests install their own answers.
#pragma once

#include "core/core.h"
#include "core/options.h"

// Asks a yes/no question; 1 without asking when Expert is set.
Bool OpConfirm(const char *line1, const char *line2);
// Tells of a refusal: Beep first, then the notice.
void OpNotify(const char *line1, const char *line2);
// A notice at (x0, y0) without a beep (the answers a test installed get it
// as they get OpNotify's).
void OpNotifyAt(int16_t x0, int16_t y0, const char *line1, const char *line2);

struct OpAnswers {
    Bool (*confirm)(const char *line1, const char *line2);
    void (*notify)(const char *line1, const char *line2);
};
// Routes the questions and notices to answers (a null member keeps the
// dialog for that one); null restores the dialogs.
void SetOpAnswers(const OpAnswers *answers);
