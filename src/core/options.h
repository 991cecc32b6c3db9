// The option values that the subsystems read.  The options table that sets
// them from the configuration file and the command line is the shell's; the
// default textures and heights of new objects are the editor's.
#pragma once

#include <cstdint>

#include "core/core.h"

// The option values that the subsystems below the editor read, in one
// object: the shell's options table binds each by its name (the address of
// its member); the editor's own are its preferences (editor/session/session.h).
struct Options {
    Bool Debug = 0;
    Bool Quiet = 0;
    Bool Quieter = 0;
    Bool Expert = 0;
    Bool SwapButtons = 0;
    char *MainWad;
    char **PatchWads = nullptr;
    char *CfgFile;
    int16_t VideoMode = 2;
    int16_t SplitFactor = 8;
    // The game named by the option `game` ("heretic", "doom" or "doom2");
    // null when the main WAD's lumps choose it.
    char *ChosenGame = nullptr;
    // Settings without an option.
    char *BGIDriver;

    Options();
};
extern Options Opt;
