// The message of the status bar.
#include "editor/session/status.h"

#include <cstdarg>
#include <cstdio>

namespace {

char statusMessage[120] = "";
uint32_t serial = 0;

} // namespace

void ShowStatusMessage(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(statusMessage, sizeof statusMessage, fmt, args);
    va_end(args);
    serial++;
}

void ClearStatusMessage()
{
    if (statusMessage[0]) {
        statusMessage[0] = '\0';
        serial++;
    }
}

const char *StatusMessage() { return statusMessage; }

uint32_t StatusMessageSerial() { return serial; }
