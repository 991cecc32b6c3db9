// The option values that the subsystems read.  The options table that sets
// them from the configuration file and the command line is the shell's; the
// default textures and heights of new objects are the editor's.
#pragma once

#include <cstdint>

#include "core/core.h"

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
// The game named by the option `game` ("heretic", "doom" or "doom2"); null
// when the main WAD's lumps choose it.
extern char *ChosenGame;
// Settings without an option.
extern char *BGIDriver;
extern Bool InfoShown;
