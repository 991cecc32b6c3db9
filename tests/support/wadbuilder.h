// Builds WAD files for tests: a header, lumps, a directory, and on request a
// deliberately damaged header or directory.
//
//   WadBuilder w("PWAD");
//   w.Add("MYLUMP", "some bytes").Level("E1M1");
//   std::string path = w.Write(dir + "/TEST.WAD");
//
// Layout written by Build(): the 12-byte header, the lump data back to back,
// then the directory (or the directory first, after the header, when
// DirectoryFirst() was asked for).  Every field can be overridden afterwards
// to produce hostile files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wadbuilder {

using Bytes = std::vector<uint8_t>;

// The ten lumps that follow a level marker, in their required order.
extern const char *const kLevelLumps[10];

class WadBuilder {
public:
    explicit WadBuilder(const std::string &type = "PWAD");

    // Appends a lump (name up to 8 characters; longer names are cut).
    WadBuilder &Add(const std::string &name, const Bytes &data);
    WadBuilder &Add(const std::string &name, const std::string &data);
    // Appends a size-0 marker entry.
    WadBuilder &Marker(const std::string &name);
    // Appends a level: its marker and the ten level lumps.  Each lump holds
    // a few bytes that name the level and the lump ("E1M1:THINGS"), so a
    // test can tell whose data a master directory entry points at.
    WadBuilder &Level(const std::string &marker);

    // Damage and overrides, applied when the file is built.
    WadBuilder &Type(const std::string &four);      // header type bytes
    WadBuilder &DirSize(int32_t n);                 // header entry count
    WadBuilder &DirStart(int32_t offset);           // header directory offset
    WadBuilder &EntryStart(std::size_t index, int32_t start);
    WadBuilder &EntrySize(std::size_t index, int32_t size);
    WadBuilder &MarkerStart(std::size_t index, int32_t start);  // alias of EntryStart
    WadBuilder &DirectoryFirst(bool first = true);
    WadBuilder &TruncateTo(std::size_t bytes);      // cut the built file

    std::size_t Count() const { return lumps_.size(); }
    // Offset that lump `index` gets in the built file (before overrides).
    int32_t OffsetOf(std::size_t index) const;

    Bytes Build() const;
    // Writes the file and returns its path.
    std::string Write(const std::string &path) const;

private:
    struct Lump {
        std::string name;
        Bytes data;
        bool has_start = false, has_size = false;
        int32_t start = 0, size = 0;
    };
    std::string type_;
    std::vector<Lump> lumps_;
    bool dir_first_ = false;
    bool has_dirsize_ = false, has_dirstart_ = false;
    int32_t dirsize_ = 0, dirstart_ = 0;
    std::size_t truncate_ = SIZE_MAX;
};

// A WAD file read back without the program's own code (for checks).
struct WadEntry {
    std::string name;   // without NUL padding
    int32_t start = 0;
    int32_t size = 0;
    Bytes data;         // empty when the entry lies outside the file
};
struct ParsedWad {
    bool ok = false;
    std::string type;
    std::vector<WadEntry> entries;
};
ParsedWad ReadWad(const std::string &path);
ParsedWad ParseWad(const Bytes &file);

Bytes ReadFile(const std::string &path);
void WriteFile(const std::string &path, const Bytes &data);
Bytes ToBytes(const std::string &s);

} // namespace wadbuilder
