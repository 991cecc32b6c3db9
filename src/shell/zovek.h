// The program's top floor: start-up, the options table that sets the option
// values from the configuration file and the command line, and the command
// shell.
#pragma once

#include <cstdio>

#include "core/core.h"
#include "core/options.h"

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
extern const OptDesc OptionsTable[33];

// Start-up and the shell.
int ZovekMain(int argc, char *argv[]);
void ParseConfigFileOptions(const char *filename);
// argv holds the arguments without the program name.  Returns 0 after a
// help option ("-?", "-h", "-help"): the usage has been printed and the
// program is to end (with exit code 0); 1 otherwise.
Bool ParseCommandLineOptions(int argc, char *argv[]);
// Appends item (the pointer itself) to the null-terminated list *list.
void AppendItemToList(char ***list, char *item);
void Usage(std::FILE *where);
void Credits(std::FILE *where);
void MainLoop();
// A copy of a patch WAD name with room for ".WAD", kept for the life of the
// program (the WAD record refers to it).
char *CopyPatchName(const char *name);
