// The level every test program works on: owned here for the whole run and
// lent to the code under test (Lv()); fixtures fill it, empty it, or lend a
// level of their own for a while.
#include "editor/edited_level.h"

namespace {

Level TestLevel;
EditedLevel Lent(TestLevel, false);

} // namespace
