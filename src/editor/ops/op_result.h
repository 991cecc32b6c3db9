// What an operation on the level did, or why it refused, as the screens show
// it: the notices it leaves (in order, each with its place and whether it
// beeps), and for an operation that needs an answer first, the question.  An
// operation never opens a dialog itself: the command that runs it shows the
// result (ShowOpResult) and asks the question (AskOpQuestion), then runs the
// operation again with the answer.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One notice: two lines (an empty second line is none), where the box shows
// (x0, y0; -1 centres it) and whether a beep comes first.
struct OpNotice {
    std::string line1, line2;
    int16_t x0 = -1, y0 = -1;
    bool beep = true;
};

// The answer an operation that asks is run with: none yet (it returns its
// question, if it has one, and changes nothing), or the user's.
enum class OpAnswer : int8_t { None, Yes, No };

struct OpResult {
    bool ok = true;                 // the operation did its work (or there was nothing to do)
    int32_t count = 0;              // how many objects it made, changed or deleted, where it counts them
    bool beep = false;              // a beep of its own (before the notices)
    std::vector<OpNotice> notices;  // what the user is told, in order
    // A question that must be answered before the operation may run: the
    // operation changed nothing.  Empty when none.  askBeep: a beep first.
    std::string ask1, ask2;
    bool askBeep = false;

    bool Asks() const { return !ask1.empty(); }

    // Done, nothing to tell.
    static OpResult Done() { return {}; }
    // Refused with a notice: a beep, then the centred box.
    static OpResult Refused(std::string line1, std::string line2 = {})
    {
        OpResult r;
        r.ok = false;
        r.Tell(std::move(line1), std::move(line2));
        return r;
    }
    // Refused without a word.
    static OpResult Nothing()
    {
        OpResult r;
        r.ok = false;
        return r;
    }
    // Refused with a beep alone.
    static OpResult Beeped()
    {
        OpResult r;
        r.ok = false;
        r.beep = true;
        return r;
    }
    // Refused with a notice at (x0, y0), without a beep.
    static OpResult RefusedAt(int16_t x0, int16_t y0, std::string line1, std::string line2 = {})
    {
        OpResult r;
        r.ok = false;
        r.notices.push_back({std::move(line1), std::move(line2), x0, y0, false});
        return r;
    }
    // Needs the answer to a question before it runs.
    static OpResult Question(std::string line1, std::string line2)
    {
        OpResult r;
        r.ok = false;
        r.ask1 = std::move(line1);
        r.ask2 = std::move(line2);
        return r;
    }

    // Adds a centred notice with a beep.
    OpResult &Tell(std::string line1, std::string line2 = {})
    {
        notices.push_back({std::move(line1), std::move(line2), -1, -1, true});
        return *this;
    }
    // Takes over the notices (and beep) of a part of the operation.
    OpResult &Take(const OpResult &part)
    {
        beep = beep || part.beep;
        notices.insert(notices.end(), part.notices.begin(), part.notices.end());
        return *this;
    }
};
