// Helpers of the level store tests: a scratch temporary directory for swap
// files, fatal-error expectations, and small level arrays made by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/levels.h"

namespace leveltest {

// ProgError writes its message to standard output; death tests match what
// the child writes to standard error, so the child sends both to one place.
#define EXPECT_FATAL(statement, regex)                                                            \
    EXPECT_EXIT(                                                                                  \
        {                                                                                         \
            leveltest::StdoutToStderr();                                                          \
            statement;                                                                            \
        },                                                                                        \
        ::testing::ExitedWithCode(5), regex)

void StdoutToStderr();

// Points TMPDIR at a fresh directory for the test's swap files; releases the
// level, the name lists and the memory budget afterwards.
class LevelStoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Base names of the swap files now in the scratch directory.
    std::vector<std::string> SwapFiles() const;
    std::string tmpdir;

private:
    std::string oldtmpdir;
    bool hadtmpdir = false;
};

// Fills the five level arrays with recognisable records (no WAD involved).
void MakeLevelArrays(int16_t things, int16_t linedefs, int16_t sidedefs, int16_t vertexes,
                     int16_t sectors);
// True when every array of the kind holds the records MakeLevelArrays wrote.
bool ThingsIntact();
bool LineDefsIntact();
bool SideDefsIntact();
bool VertexesIntact();
bool SectorsIntact();

} // namespace leveltest
