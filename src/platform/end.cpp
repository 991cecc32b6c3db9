// How the platform hands the end of the program to the program's top.
#include "platform/backend.h"
#include "platform/platform.h"

namespace plat {

namespace {
void (*EndHandler)(int code) = nullptr;
} // namespace

void SetEndHandler(void (*handler)(int code))
{
    EndHandler = handler;
}

void detail::End(int code)
{
    ConsoleFlush();
    if (EndHandler)
        EndHandler(code);
}

} // namespace plat
