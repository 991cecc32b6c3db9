// The message of the status bar.
#include "editor/session/status.h"

#include <cstdarg>
#include <cstdio>

#include "editor/session/session.h"

void ShowStatusMessage(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    StatusBar &bar = Ses().status;
    // The text is cut to the buffer's size and always ends with a terminator, so a long message
    // never runs past it.
    std::vsnprintf(bar.message, sizeof bar.message, fmt, args);
    va_end(args);
    bar.force = true;
}

void ClearStatusMessage()
{
    StatusBar &bar = Ses().status;
    // Only a message that was there sets force; clearing an empty bar leaves force as it was.
    if (bar.message[0]) {
        bar.message[0] = '\0';
        bar.force = true;
    }
}

const char *StatusMessage() { return Ses().status.message; }
