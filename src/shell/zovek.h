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

// Fatal error: leaves graphics, prints the message, releases the level, the
// name lists and the WAD files, and exits with code 5.
[[noreturn]] void ProgError(const char *errstr, ...) __attribute__((format(printf, 1, 2)));
void Beep();
void PlaySound(int16_t freq, int16_t msec);
void LogMessage(const char *logstr, ...) __attribute__((format(printf, 1, 2)));
