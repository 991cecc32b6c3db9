// The option values that the subsystems read.  The options table that sets
// them from the configuration file and the command line is the shell's; the
// default textures and heights of new objects are the editor's.
#pragma once

#include <cstdint>

#include "core/core.h"

// Every option value, in one object: the shell's options table binds each
// by its name (the address of its member).
struct Options {
    Bool Debug = 0;
    Bool Quiet = 0;
    Bool Quieter = 0;
    Bool Expert = 0;
    Bool SwapButtons = 0;
    char *MainWad;
    char **PatchWads = nullptr;
    char *CfgFile;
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
    // The game named by the option `game` ("heretic", "doom" or "doom2");
    // null when the main WAD's lumps choose it.
    char *ChosenGame = nullptr;
    // Settings without an option.
    char *BGIDriver;
    Bool InfoShown = 1;

    Options();
};
extern Options Opt;
