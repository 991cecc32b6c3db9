// The PC speaker's two sounds and the log hook.
#include "core/core.h"
#include "core/options.h"
#include "platform/platform.h"

namespace {
// Sounds a tone of hz for ms milliseconds, then silences it.
void SoundTone(int hz, int ms)
{
    plat::ToneStart(hz);
    plat::Delay(static_cast<uint32_t>(ms > 0 ? ms : 0));
    plat::ToneStop();
}
} // namespace

void Beep()
{
    if (Opt.Quieter)
        return;
    SoundTone(640, 100);
}

void PlaySound(int16_t freq, int16_t msec)
{
    if (Opt.Quiet)
        return;
    SoundTone(freq, msec);
}

// Callers pass whole log lines; the log file stays empty.
void LogMessage(const char *, ...) {}
