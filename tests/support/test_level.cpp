// The edit session and level every test program works on: owned here for
// the whole run and lent to the code under test (Ses(), Lv()); fixtures
// fill them, empty them, or lend a level of their own for a while.
#include "editor/session/session.h"

namespace {

Level TestLevel;
EditSession TestSession;
SessionScope Lent(TestSession);
EditedLevel LentLevel(TestLevel, false);

} // namespace
