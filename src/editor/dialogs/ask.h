// The screen side of the operations' results: their notices shown, their
// questions asked.  Tests of the dialogs may catch the notices instead
// (SetOpAnswers).
#pragma once

#include <utility>

#include "core/core.h"
#include "core/options.h"
#include "editor/ops/op_result.h"

// Shows what an operation left: its beep, then each notice in order.
void ShowOpResult(const OpResult &result);
// Asks the question an operation returned (its beep first); yes without
// asking when Expert is set.
bool AskOpQuestion(const OpResult &result);

// Runs op(OpAnswer) without an answer; when it returns a question, asks it
// and runs it again with the answer.  The last result, not shown yet.
template <typename Op>
OpResult RunAsking(Op &&op)
{
    OpResult r = op(OpAnswer::None);
    if (r.Asks())
        r = op(AskOpQuestion(r) ? OpAnswer::Yes : OpAnswer::No);
    return r;
}
// RunAsking, then ShowOpResult.
template <typename Op>
OpResult RunAndShow(Op &&op)
{
    OpResult r = RunAsking(std::forward<Op>(op));
    ShowOpResult(r);
    return r;
}

// A notice of a dialog's refusal: Beep first, then the centred box.
void OpNotify(const char *line1, const char *line2);

struct OpAnswers {
    void (*notify)(const char *line1, const char *line2);
};
// Routes the notices shown (ShowOpResult, OpNotify) to answers; null
// restores the boxes.
void SetOpAnswers(const OpAnswers *answers);
