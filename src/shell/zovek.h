// Program-wide settings and services: the option globals, fatal errors,
// sounds and the log hook.
#pragma once

#include <cstdint>
#include <cstdio>

// A 16-bit truth value (0 or 1).
using Bool = int16_t;

#define ZOVEK_VERSION "0.1.0"
#define ZOVEK_RELEASE_DATE "2026-12-12"

// Option globals (defaults in zovek.cpp).
extern Bool Debug;
extern Bool Quiet;
extern Bool Quieter;
extern Bool Expert;
extern Bool SwapButtons;
extern char *MainWad;
extern char **PatchWads;
extern char *CfgFile;
extern int16_t InitialScale;
extern int16_t VideoMode;
extern Bool AdditiveSelBox;
extern int16_t SplitFactor;
extern Bool DraftMode;
extern Bool RevisionTrack;
extern int16_t MaxNumberOfRevisions;
extern int16_t InitialGrid;
extern int16_t GridColor;
extern int16_t PickupWait;
// Settings without an option.
extern char *BGIDriver;
extern Bool InfoShown;

// The options table: one entry per option, ended by an OPT_NONE entry.
enum : int16_t {
    OPT_BOOLEAN = 0,
    OPT_INTEGER = 1,
    OPT_STRING = 2,
    OPT_STRINGACC = 3,
    OPT_STRINGLIST = 4,
    OPT_NONE = 5,
};
struct OptDesc {
    const char *short_name;    // after the prefix on the command line, or null
    const char *long_name;     // command line and configuration file
    int16_t opt_type;
    const char *msg_if_true;   // shown when set from the command line
    const char *msg_if_false;  // shown when a Boolean is cleared there
    void *data_ptr;            // the global it sets
};
extern OptDesc options[32];

// Start-up and the shell.
int ZovekMain(int argc, char *argv[]);
void ParseConfigFileOptions(const char *filename);
// argv holds the arguments without the program name.
void ParseCommandLineOptions(int argc, char *argv[]);
// Appends item (the pointer itself) to the null-terminated list *list.
void AppendItemToList(char ***list, char *item);
void Usage(std::FILE *where);
void Credits(std::FILE *where);
void MainLoop();
// A copy of a patch WAD name with room for ".WAD", kept for the life of the
// program (the WAD record refers to it).
char *CopyPatchName(const char *name);

// Fatal error: leaves graphics, prints the message, releases the level, the
// name lists and the WAD files, and exits with code 5.
[[noreturn]] void ProgError(const char *errstr, ...) __attribute__((format(printf, 1, 2)));
void Beep();
void PlaySound(int16_t freq, int16_t msec);
void LogMessage(const char *logstr, ...) __attribute__((format(printf, 1, 2)));

// When set, ProgError calls this with its exit code instead of exiting (for
// in-process tests and the fuzz harness); it must not return.
extern void (*ProgErrorExitHook)(int code);
