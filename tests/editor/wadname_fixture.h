// The fixture of the tests of a save's file: freedoom1.wad opened as
// MAIN.WAD in a fresh current directory on the headless screen, patches of
// its real levels, and the dialogs driven by scripts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/options.h"
#include "editor/edit/edit_wadname.h"
#include "editor/session/session.h"
#include "editor_fixture.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

namespace wadnametest {

using edittest::GeometryModified;
using edittest::Modified;
using edittest::StartHistory;

namespace fs = std::filesystem;
using wadbuilder::Bytes;

// The lumps of freedoom1.wad's levels, read once.
inline const std::map<std::string, std::vector<Bytes>> &FreedoomLevels()
{
    static const std::map<std::string, std::vector<Bytes>> levels = [] {
        std::map<std::string, std::vector<Bytes>> out;
        const wadbuilder::ParsedWad w = wadbuilder::ReadWad(testpaths::FreedoomWad());
        for (std::size_t i = 0; i + 10 < w.entries.size(); i++)
            if (w.entries[i].name == "E1M1" || w.entries[i].name == "E1M2")
                for (std::size_t k = 1; k <= 10; k++)
                    out[w.entries[i].name].push_back(w.entries[i + k].data);
        return out;
    }();
    return levels;
}

// A patch WAD holding real levels from freedoom1.wad; lumps[k] replaces the
// k-th lump of every level when given.
inline std::string WritePatch(const std::string &path, const std::vector<std::string> &levels,
                       const std::map<int, Bytes> &lumps = {})
{
    wadbuilder::WadBuilder w("PWAD");
    for (const std::string &level : levels) {
        w.Marker(level);
        for (int k = 0; k < 10; k++) {
            const auto own = lumps.find(k);
            w.Add(wadbuilder::kLevelLumps[k], own != lumps.end() ? own->second : FreedoomLevels().at(level)[k]);
        }
    }
    return w.Write(path);
}

inline std::vector<std::string> DirectoryNames()
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator("."))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool scriptRanOut = false;
inline void OnScriptEnd() { scriptRanOut = true; }

// The main WAD is freedoom1.wad opened as MAIN.WAD in a fresh current
// directory, so that the dialog can type names of files there.
class WadNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (testpaths::FreedoomWad().empty())
            GTEST_SKIP() << "freedoom1.wad not installed";
        session = std::make_unique<edittest::OwnSession>();
        dir = testpaths::MakeTempDir();
        olddir = fs::current_path();
        fs::current_path(dir);
        fs::create_symlink(testpaths::FreedoomWad(), "MAIN.WAD");
        savedMainWad = Opt.MainWad;
        savedRevisions = Prefs.RevisionTrack;
        savedMax = Prefs.MaxNumberOfRevisions;
        savedExpert = Opt.Expert;
        std::snprintf(mainname, sizeof mainname, "MAIN.WAD");
        Opt.MainWad = mainname;
        Prefs.RevisionTrack = 0;
        Prefs.MaxNumberOfRevisions = 99;
        OpenMainWad(mainname);
        plat::headless::Select();
        plat::headless::SetScriptEndHandler(OnScriptEnd);
        scriptRanOut = false;
        Opt.VideoMode = 2;
        InitGfx();
    }
    void TearDown() override
    {
        if (dir.empty())
            return;
        plat::headless::SetScriptEndHandler(nullptr);
        TermGfx();
        Lv().Forget();
        CloseWadFiles();
        Lv().Marker = nullptr;
        session.reset();
        Opt.MainWad = savedMainWad;
        Prefs.RevisionTrack = savedRevisions;
        Prefs.MaxNumberOfRevisions = savedMax;
        Opt.Expert = savedExpert;
        fs::current_path(olddir);
        fs::remove_all(dir);
    }

    // Runs GetWadFileName with the script typing into its dialogs.
    static char *AskName(const std::string &script, int16_t episode = 1, int16_t mission = 1)
    {
        std::string err;
        EXPECT_TRUE(plat::headless::Feed(script, &err)) << err;
        char *name = GetWadFileName(episode, mission);
        EXPECT_TRUE(plat::headless::ScriptDone()) << script;
        EXPECT_FALSE(scriptRanOut) << "a dialog waited for more input: " << script;
        scriptRanOut = false;
        return name;
    }
    // The same, the result as a string ("(null)" for none).
    static std::string Ask(const std::string &script, int16_t episode = 1, int16_t mission = 1)
    {
        char *name = AskName(script, episode, mission);
        if (!name)
            return "(null)";
        std::string result = name;
        FreeMemory(name);
        return result;
    }

    static WadPtr FindRecord(const std::string &filename)
    {
        for (WadPtr w = WadFileList; w; w = w->next)
            if (filename == w->filename)
                return w;
        return nullptr;
    }

    // Opens a patch WAD (the record keeps the name).
    static WadPtr OpenPatch(const std::string &name)
    {
        static std::vector<std::unique_ptr<char[]>> names;  // the records keep them
        names.push_back(std::make_unique<char[]>(name.size() + 5));
        std::strcpy(names.back().get(), name.c_str());
        OpenPatchWad(names.back().get());
        CloseUnusedWadFiles();
        WadPtr w = FindRecord(name);
        EXPECT_NE(w, nullptr) << name << " not opened";
        return w;
    }

    // The bytes of a lump read through the WAD record that supplies it.
    static Bytes ReadThrough(MDirPtr m)
    {
        Bytes b(static_cast<std::size_t>(m->dir.size));
        BasicWadSeek(m->wadfile, m->dir.start);
        BasicWadRead(m->wadfile, b.data(), m->dir.size);
        return b;
    }

    std::string dir;
    fs::path olddir;
    char mainname[16];
    char *savedMainWad = nullptr;
    Bool savedRevisions = 0, savedExpert = 0;
    int16_t savedMax = 99;
    std::unique_ptr<edittest::OwnSession> session;
};

} // namespace wadnametest
