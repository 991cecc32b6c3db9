// Console part of the platform layer: text output on standard output (ANSI
// colours on a terminal only), line input, and single keys without echo.
#include "platform/platform.h"

#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace plat {

namespace {

int CurrentAttr = 7;
bool AttrShown = false;   // an ANSI colour other than the default is active

termios SavedTermios;
volatile std::sig_atomic_t RawActive = 0;

void RestoreTerminal()
{
    if (RawActive) {
        tcsetattr(STDIN_FILENO, TCSANOW, &SavedTermios);
        RawActive = 0;
    }
}

void OnFatalSignal(int sig)
{
    RestoreTerminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void ResetColourAtExit()
{
    RestoreTerminal();
    if (AttrShown) {
        std::fputs("\033[0m", stdout);
        std::fflush(stdout);
    }
}

void EmitAttr()
{
    // PC colour order (black, blue, green, cyan, red, magenta, brown, grey)
    // to ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    static bool registered = false;
    if (!registered) {
        std::atexit(ResetColourAtExit);
        registered = true;
    }
    if (CurrentAttr == 7) {
        std::fputs("\033[0m", stdout);
        AttrShown = false;
        return;
    }
    const int fg = CurrentAttr & 0x0F;
    const int bg = (CurrentAttr >> 4) & 0x07;
    std::fprintf(stdout, "\033[0;%d;%dm", (fg & 8 ? 90 : 30) + ansi[fg & 7], 40 + ansi[bg]);
    AttrShown = true;
}

} // namespace

void ConsoleSetAttr(int attr)
{
    if (attr == CurrentAttr)
        return;
    CurrentAttr = attr;
    if (ConsoleIsTerminal())
        EmitAttr();
}

void ConsoleWrite(const char *text, std::size_t len)
{
    // "\n\r" is the old console's line end; a plain "\n" does the same here.
    std::size_t from = 0;
    for (std::size_t i = 0; i + 1 < len; i++) {
        if (text[i] == '\n' && text[i + 1] == '\r') {
            std::fwrite(text + from, 1, i + 1 - from, stdout);
            from = i + 2;
            i++;
        }
    }
    if (from < len)
        std::fwrite(text + from, 1, len - from, stdout);
}

void ConsolePrintf(const char *fmt, ...)
{
    char small[512];
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        ConsoleWrite(small, n);
    } else {
        std::string big(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), fmt, again);
        ConsoleWrite(big.data(), n);
    }
    va_end(again);
}

void ConsoleFlush() { std::fflush(stdout); }

bool ConsoleIsTerminal() { return isatty(STDOUT_FILENO); }

bool ConsoleReadLine(char *buf, std::size_t size)
{
    std::fflush(stdout);
    if (size == 0)
        return false;
    std::size_t n = 0;
    int c;
    bool any = false;
    while ((c = std::getc(stdin)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (n + 1 < size)
            buf[n++] = static_cast<char>(c);
    }
    // A line end of "\r\n" (typed through some terminals or files) ends the
    // line like "\n".
    if (n > 0 && buf[n - 1] == '\r')
        n--;
    buf[n] = '\0';
    return any;
}

int ConsoleReadKey()
{
    std::fflush(stdout);
    if (!isatty(STDIN_FILENO)) {
        const int c = std::getc(stdin);
        return c == EOF ? -1 : c;
    }
    termios raw;
    if (tcgetattr(STDIN_FILENO, &SavedTermios) != 0) {
        const int c = std::getc(stdin);
        return c == EOF ? -1 : c;
    }
    static bool registered = false;
    if (!registered) {
        std::atexit(ResetColourAtExit);
        std::signal(SIGINT, OnFatalSignal);
        std::signal(SIGTERM, OnFatalSignal);
        std::signal(SIGHUP, OnFatalSignal);
        registered = true;
    }
    raw = SavedTermios;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    RawActive = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char ch;
    ssize_t got = read(STDIN_FILENO, &ch, 1);
    if (got == 1 && ch == 0x1B) {
        // Drop the rest of an escape sequence (arrows, function keys).
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        unsigned char rest[16];
        while (read(STDIN_FILENO, rest, sizeof rest) > 0) {
        }
    }
    RestoreTerminal();
    return got == 1 ? ch : -1;
}

} // namespace plat
