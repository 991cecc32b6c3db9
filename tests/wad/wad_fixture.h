// A temporary directory for WAD files, and clean WAD state around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/capture.h"
#include "wad/wads.h"

class WadFixture : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override { dir = testpaths::MakeTempDir(); }
    void TearDown() override
    {
        CloseWadFiles();
        ForcePaging = -1;
        for (char *n : names_)
            std::free(n);
        std::filesystem::remove_all(dir);
    }

    std::string Path(const std::string &base) const { return dir + "/" + base; }

    // A file name the WAD records may keep, with room for ".WAD".
    char *Name(const std::string &path)
    {
        char *p = static_cast<char *>(std::malloc(path.size() + 5));
        std::strcpy(p, path.c_str());
        names_.push_back(p);
        return p;
    }

    // "NAME@FILE" for every master node, FILE being the base name.
    static std::vector<std::string> Master()
    {
        std::vector<std::string> out;
        for (MDirPtr m = MasterDir; m; m = m->next) {
            std::string name(m->dir.name, strnlen(m->dir.name, 8));
            out.push_back(name + "@" + std::filesystem::path(m->wadfile->filename).filename().string());
        }
        return out;
    }

    static int OpenFiles()
    {
        int n = 0;
        for (WadPtr w = WadFileList; w; w = w->next)
            n++;
        return n;
    }

    // Reads an entry of the master directory through the WAD layer.
    static std::string EntryData(const char *name)
    {
        MDirPtr m = FindMasterDir(MasterDir, name);
        if (!m)
            return "<missing>";
        std::string data(m->dir.size, '\0');
        BasicWadSeek(m->wadfile, m->dir.start);
        BasicWadRead(m->wadfile, data.data(), m->dir.size);
        return data;
    }

private:
    std::vector<char *> names_;
};
