// Where the tests find the programs under test and the real data.
#pragma once

#include <string>

namespace testpaths {
// The zovek and zovek-nodes executables of this build.
std::string ZovekBin();
std::string ZovekNodesBin();
// The source tree (for scripts and fixtures).
std::string SourceDir();
// freedoom1.wad; empty when it is not installed.
std::string FreedoomWad();
// freedoom2.wad (Doom II's levels), beside freedoom1.wad; empty when it is
// not installed.
std::string Freedoom2Wad();
// A fresh, empty directory for one test, removed by the caller or left in /tmp.
std::string MakeTempDir();
// "xvfb-run" with an X screen of the size ("1024x768x24") whose display
// number search starts at a number of this process's own, so that tests
// running at the same time do not race for one display.
std::string XvfbRun(const std::string &screen);
} // namespace testpaths
