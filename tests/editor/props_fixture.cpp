/*
 * Runs each PropsTest on a freshly reopened freedoom1.wad with its wall and flat texture names
 * read, refused-operation notices collected in a static list, and a temporary directory; TearDown
 * undoes these steps in reverse order. Load reopens the WAD before reading a level, so a file
 * opened by an earlier save is closed first, and then restarts the history. Save writes through
 * the editor's level saver with Expert mode switched on only for that call. Differences runs one
 * generic comparer over five level arrays of two snapshots and reports one text line for each
 * differing field or extra record.
 */
#include "props_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "core/options.h"
#include "editor/dialogs/ask.h"
#include "editor/edit/save_level.h"
#include "editor/session/session.h"
#include "editor/view/infopanel.h"
#include "gfx/gfx.h"
#include "support/paths.h"
#include "wad/wads.h"

namespace propstest {

std::vector<std::string> PropsTest::notices;

namespace {

// A null line becomes empty text, so a notice with only a first line reads "text / ".
void CatchNotice(const char *line1, const char *line2)
{
    PropsTest::notices.push_back(std::string(line1 ? line1 : "") + " / " + (line2 ? line2 : ""));
}

// Installed by SetUp and removed in TearDown, so notices are caught only while a test runs.
const OpAnswers Answers = {CatchNotice};

// Holds the path that OpenMainWad receives as a plain char pointer; snprintf cuts paths longer
// than 511 characters.
char WadName[512];

void OpenFreedoom()
{
    std::snprintf(WadName, sizeof WadName, "%s", testpaths::FreedoomWad().c_str());
    ::testing::internal::CaptureStdout();
    OpenMainWad(WadName);
    ::testing::internal::GetCapturedStdout();
}

void CloseAll()
{
    // Clears the selection, the level data and the open WADs, then sets Marker to null.
    ForgetSelection(&Ses().Selected);
    Lv().Forget();
    CloseWadFiles();
    Lv().Marker = nullptr;
}

std::string Name(const char *field)
{
    // WAD names fill 8 bytes without always ending in a null, so strnlen stops at 8; for example,
    // "STARTAN3" is read as exactly those eight characters.
    return std::string(field, strnlen(field, 8));
}

template <typename T, typename Fields>
void Compare(const char *lump, const std::vector<T> &a, const std::vector<T> &b, Fields fields,
             std::vector<std::string> *out)
{
    // Walks to the longer length; sizes 3 and 5 report indexes 3 and 4 as "added".
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        if (i >= a.size()) {
            out->push_back(std::string(lump) + " " + std::to_string(i) + " added");
        } else if (i >= b.size()) {
            out->push_back(std::string(lump) + " " + std::to_string(i) + " removed");
        } else {
            // Each Row pairs a field name with its old and new text, and only unequal pairs are
            // reported, in Row order.
            for (const auto &[name, get] : fields(a[i], b[i]))
                if (get.first != get.second)
                    out->push_back(std::string(lump) + " " + std::to_string(i) + " " + name + " " + get.first + " " +
                                   get.second);
        }
    }
}

using Pair = std::pair<std::string, std::string>;
using Row = std::vector<std::pair<std::string, Pair>>;

Pair Num(int16_t a, int16_t b) { return {std::to_string(a), std::to_string(b)}; }
Pair Tex(const char *a, const char *b) { return {Name(a), Name(b)}; }

} // namespace

void PropsTest::SetUp()
{
    UiTest::SetUp();
    session_ = std::make_unique<edittest::OwnSession>();
    // If the WAD is missing, the skip leaves dir empty, and TearDown checks for that before
    // removing anything.
    if (testpaths::FreedoomWad().empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    // The screen fixture opens freedoom1.wad once per program for its
    // palette; these tests open it for each level.
    CloseAll();
    OpenFreedoom();
    SetDoomPalette(0);
    ::testing::internal::CaptureStdout();
    ReadWTextureNames();
    ReadFTextureNames();
    ::testing::internal::GetCapturedStdout();
    notices.clear();
    SetOpAnswers(&Answers);
    // Tests run outside Expert mode; Save turns it on only around the write.
    Opt.Expert = 0;
    Prefs.EditMode = KIND_THING;
    dir = testpaths::MakeTempDir();
}

void PropsTest::TearDown()
{
    SetOpAnswers(nullptr);
    ForgetWTextureNames();
    ForgetFTextureNames();
    CloseAll();
    session_.reset();
    // Empty when SetUp skipped before the directory was made.
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    UiTest::TearDown();
}

void PropsTest::Load(int16_t mission)
{
    CloseAll();
    OpenFreedoom();
    ::testing::internal::CaptureStdout();
    // The episode is always 1; only the mission varies.
    ReadLevelData(Lv(), 1, mission);
    ::testing::internal::GetCapturedStdout();
    StartHistory();
}

std::string PropsTest::Save(const std::string &name)
{
    const std::string path = dir + "/" + name + ".WAD";
    Opt.Expert = 1;
    ::testing::internal::CaptureStdout();
    const Bool ok = SaveLevelData(path.c_str());
    ::testing::internal::GetCapturedStdout();
    // The mode is restored before the result is checked, because EXPECT_TRUE does not stop the
    // test.
    Opt.Expert = 0;
    EXPECT_TRUE(ok) << path;
    return path;
}

void PropsTest::Panel(int16_t mode, int16_t objnum)
{
    HideMousePointer();
    ClearScreen();
    DisplayObjectInfo(Ses(), mode, objnum);
}

std::string PropsTest::Keys(const std::string &events)
{
    std::string out;
    std::istringstream in(events);
    for (std::string line; std::getline(in, line);) {
        // Several markers can lead one line: "{shot:a}{shot:b}key y" yields two screenshot lines
        // and then "key y".
        while (line.rfind("{shot:", 0) == 0) {
            const size_t end = line.find('}');
            out += "screenshot " + ShotPath(line.substr(6, end - 6)) + "\n";
            line = line.substr(end + 1);
        }
        out += line + "\n";
    }
    return out;
}

std::vector<std::string> Differences(const edittest::Snapshot &a, const edittest::Snapshot &b)
{
    std::vector<std::string> out;
    // The lumps are compared in a fixed order (THINGS, LINEDEFS, SIDEDEFS, VERTEXES, SECTORS), and
    // the output follows that order.
    Compare("THINGS", a.things, b.things,
            [](const Thing &x, const Thing &y) {
                // The flags column compares the Thing's when field.
                return Row{{"x", Num(x.xpos, y.xpos)},
                           {"y", Num(x.ypos, y.ypos)},
                           {"angle", Num(x.angle, y.angle)},
                           {"type", Num(x.type, y.type)},
                           {"flags", Num(x.when, y.when)}};
            },
            &out);
    Compare("LINEDEFS", a.linedefs, b.linedefs,
            [](const LineDef &x, const LineDef &y) {
                return Row{{"start", Num(x.start, y.start)}, {"end", Num(x.end, y.end)},
                           {"flags", Num(x.flags, y.flags)}, {"type", Num(x.type, y.type)},
                           {"tag", Num(x.tag, y.tag)},       {"front", Num(x.sidedef1, y.sidedef1)},
                           {"back", Num(x.sidedef2, y.sidedef2)}};
            },
            &out);
    Compare("SIDEDEFS", a.sidedefs, b.sidedefs,
            [](const SideDef &x, const SideDef &y) {
                return Row{{"xoff", Num(x.xoff, y.xoff)},       {"yoff", Num(x.yoff, y.yoff)},
                           {"upper", Tex(x.tex1, y.tex1)},      {"lower", Tex(x.tex2, y.tex2)},
                           {"middle", Tex(x.tex3, y.tex3)},     {"sector", Num(x.sector, y.sector)}};
            },
            &out);
    Compare("VERTEXES", a.vertexes, b.vertexes,
            [](const Vertex &x, const Vertex &y) { return Row{{"x", Num(x.x, y.x)}, {"y", Num(x.y, y.y)}}; }, &out);
    Compare("SECTORS", a.sectors, b.sectors,
            [](const Sector &x, const Sector &y) {
                return Row{{"floor", Num(x.floorh, y.floorh)},     {"ceiling", Num(x.ceilh, y.ceilh)},
                           {"floortex", Tex(x.floort, y.floort)}, {"ceiltex", Tex(x.ceilt, y.ceilt)},
                           {"light", Num(x.light, y.light)},      {"special", Num(x.special, y.special)},
                           {"tag", Num(x.tag, y.tag)}};
            },
            &out);
    return out;
}

} // namespace propstest
