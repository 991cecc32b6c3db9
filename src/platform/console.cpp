// Console part of the platform layer (placeholder: plain stdio).
#include "platform/platform.h"

#include <cstdarg>
#include <unistd.h>

namespace plat {

void ConsoleSetAttr(int) {}

void ConsoleWrite(const char *text, std::size_t len)
{
    std::fwrite(text, 1, len, stdout);
}

void ConsolePrintf(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vprintf(fmt, args);
    va_end(args);
}

void ConsoleFlush() { std::fflush(stdout); }

bool ConsoleIsTerminal() { return isatty(1); }

} // namespace plat
