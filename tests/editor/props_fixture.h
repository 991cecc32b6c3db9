// The object panel, the property editor and the quick edits on a level of
// freedoom1.wad, on the headless screen of the menu tests: loading a level
// afresh, saving it as the editor does, the differences between two states
// of the level arrays (in the form tests/editor/omg_diff.py prints for saved
// files), and notices caught instead of shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "ui/ui_fixture.h"

namespace propstest {

using edittest::GeometryModified;
using edittest::Modified;
using edittest::StartHistory;

class PropsTest : public uitest::UiTest {
public:
    // The notices of refused operations ("line1 / line2"), in order.
    static std::vector<std::string> notices;

protected:
    void SetUp() override;
    void TearDown() override;

    // Reads level E1M<mission> of freedoom1.wad alone (a save opens its file
    // as a patch: the WAD files are opened again first); no selection, the
    // history started afresh.
    void Load(int16_t mission);
    // Saves the level as the editor does in Expert mode (the BSP data rebuilt
    // when the geometry changed) into dir/<name>.WAD and returns the path.
    std::string Save(const std::string &name);
    // A black screen with the panel of an object of the edit mode.
    static void Panel(int16_t mode, int16_t objnum);
    // The script of a list of events, each "{shot:NAME}" at the start of a
    // line replaced by a screenshot there.
    static std::string Keys(const std::string &events);
    // Runs the script (keys for the dialogs) while f runs; the test fails
    // when f leaves events unread or waits for more.
    template <typename F>
    void Drive(const std::string &script, F f)
    {
        Script(script);
        f();
        EXPECT_TRUE(plat::headless::ScriptDone()) << script;
        EXPECT_FALSE(ScriptRanOut()) << script;
    }

    std::string dir;

private:
    std::unique_ptr<edittest::OwnSession> session_;
};

// "LUMP INDEX FIELD OLD NEW" for each field that differs, "LUMP INDEX
// added" / "removed" for records past the end of the other.
std::vector<std::string> Differences(const edittest::Snapshot &before, const edittest::Snapshot &after);


} // namespace propstest
