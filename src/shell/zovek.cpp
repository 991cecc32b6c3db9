#include "shell/zovek.h"

#include <cstdarg>
#include <cstdlib>

#include "platform/platform.h"

Bool Debug = 0;
Bool Quiet = 0;
Bool Quieter = 0;
Bool Expert = 0;
Bool SwapButtons = 0;
char *MainWad = const_cast<char *>("HERETIC1.WAD");
char **PatchWads = nullptr;
char *CfgFile = const_cast<char *>("ZOVEK.INI");
int16_t InitialScale = 8;
int16_t VideoMode = 2;
Bool AdditiveSelBox = 0;
int16_t SplitFactor = 8;
Bool DraftMode = 0;
Bool RevisionTrack = 0;
int16_t MaxNumberOfRevisions = 99;
int16_t InitialGrid = 0;
int16_t GridColor = 8;
int16_t PickupWait = 100;
char *BGIDriver = const_cast<char *>("VESA");
Bool InfoShown = 1;

// Placeholder until start-up lands.
int ZovekMain(int, char *[])
{
    plat::ConsolePrintf("ZOVEK " ZOVEK_VERSION "\n");
    return 0;
}

void ProgError(const char *errstr, ...)
{
    va_list args;
    va_start(args, errstr);
    std::vfprintf(stdout, errstr, args);
    va_end(args);
    std::exit(5);
}

void Beep() {}
void PlaySound(int16_t, int16_t) {}
void LogMessage(const char *, ...) {}
