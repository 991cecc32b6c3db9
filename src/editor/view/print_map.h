// Print: the whole map of the level in memory drawn as a PNG picture, in
// the colours of an edit mode, on a white or a black background, at a width
// chosen (the height follows the map's proportions).  The editor's File menu
// and Ctrl+P ask for the size, the background and the file; the shell's
// PRINT command does the same for a level of the master directory.
#pragma once

#include <cstdint>
#include <string>

#include "core/core.h"
#include "editor/session/session.h"
#include "level/levels.h"

struct PrintOptions {
    int16_t mode = KIND_LINEDEF;  // the edit mode whose colours are used
    int32_t width = 2048;  // pixels
    bool white = false;    // background: white (the colours darkened) or black
};

constexpr int32_t PRINT_MIN_WIDTH = 64;
constexpr int32_t PRINT_MAX_SIZE = 8192;  // pixels across or down at most

// The height of a picture of the level's map at a width: the map's
// proportions, at least 1 and at most PRINT_MAX_SIZE pixels.
int32_t PrintHeight(const Level &level, int32_t width);

// Draws the map of the session's level and writes it to path (a file there is replaced only once
// the new one is complete; an open WAD file is refused).  The level name
// goes in the top left corner.  False with the reason in *error.
Bool PrintMap(const EditSession &s, const char *path, const PrintOptions &options, std::string *error);

// The File menu's Print (and Ctrl+P): the width, the background and the
// file name asked, the picture written in the edit mode's colours; the
// status line says where, a notice why not.
void PrintCommand(EditSession &s);

// The shell's PRINT: reads the level E<episode>M<mission> (MAPxx for episode
// 0), prints it, and lets it go again.  False with the reason in *error.
Bool PrintLevel(int16_t episode, int16_t mission, const char *path, const PrintOptions &options,
                std::string *error);
