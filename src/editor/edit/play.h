// Playing the level from the editor (F7).
#pragma once

#include <string>
#include <vector>

#include "core/core.h"

// Writes the level with freshly built BSP data to a patch WAD in a new
// private temporary directory, closes the window, runs the game engine on it
// at this level and waits for it to end, then opens the window again on the
// same view and removes the file.  The user's files and the history (whether
// the level is modified) stay as they were.  Anything that fails (the level cannot
// be written or played, the engine cannot be started) is a notice.
void PlayCommand();

// The engine: ZOVEK_ENGINE, else the game's (chocolate-heretic for
// Heretic, chocolate-doom for Doom and Doom II).
std::string PlayEngine();
// The engine's argument vector for the level E<episode>M<mission> (MAPxx
// for episode 0) written to patch: the engine, -iwad and the main WAD,
// -file with the open patch WADs (those named *.wad) and patch last, -warp
// episode mission (-warp xx for MAPxx), then the words of
// ZOVEK_ENGINE_ARGS.
std::vector<std::string> PlayArguments(const std::string &patch, int16_t episode, int16_t mission);
