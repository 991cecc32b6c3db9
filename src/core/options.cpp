// The option values and their defaults.
#include "core/options.h"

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
char *ChosenGame = nullptr;
char *BGIDriver = const_cast<char *>("VESA");
Bool InfoShown = 1;
