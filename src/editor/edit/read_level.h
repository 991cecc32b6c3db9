// Reading a level for editing, on the editor's screen.
#pragma once

#include <cstdint>
#include <string>

// Shows "Reading data for level E1M1..." (or MAPxx) and reads the level
// (TryReadLevelData): how the editor loads a level on its screen.  False
// when the loader refuses the level (*error says why; nothing is loaded).
bool ReadLevelForEditing(int16_t episode, int16_t mission, std::string *error);
