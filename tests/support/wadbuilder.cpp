/*
 * Builds WAD file images in memory from a list of named lumps and reads such images back without
 * the program's own loader. Add, Marker and Level append lumps; the override setters only record
 * values, which Build applies when it lays out the header, the lump data and the directory, and
 * truncation comes last. So the setters may be called in any order before Build, as long as
 * EntryStart and EntrySize come after their lump exists. OffsetOf computes the same data positions
 * Build uses, so a test can predict where a lump lands. ParseWad checks every range against the
 * file size, while ReadFile and WriteFile throw std::runtime_error when the file cannot be opened
 * or written.
 */
#include "support/wadbuilder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace wadbuilder {

// Level appends these in this order, each holding "marker:lump".
const char *const kLevelLumps[10] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                     "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};

namespace {
// Little-endian, low byte first: 0x01020304 becomes the bytes 04 03 02 01. The caller must have
// sized `out` so that at + 3 is in range.
void Put32(Bytes &out, std::size_t at, int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++)
        out[at + i] = static_cast<uint8_t>(u >> (8 * i));
}
// The inverse of Put32, with no bounds check; ParseWad checks the ranges before it calls this.
int32_t Get32(const Bytes &in, std::size_t at)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; i++)
        u |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    return static_cast<int32_t>(u);
}
} // namespace

Bytes ToBytes(const std::string &s) { return Bytes(s.begin(), s.end()); }

WadBuilder::WadBuilder(const std::string &type) : type_(type) {}

// A name shorter than 8 characters comes out NUL-padded, because Build zero-fills the buffer
// before it copies the name.
WadBuilder &WadBuilder::Add(const std::string &name, const Bytes &data)
{
    Lump l;
    l.name = name.substr(0, 8);
    l.data = data;
    lumps_.push_back(l);
    return *this;
}

WadBuilder &WadBuilder::Add(const std::string &name, const std::string &data)
{
    return Add(name, ToBytes(data));
}

// With no data, the directory gives size 0 and the offset of the lump that follows.
WadBuilder &WadBuilder::Marker(const std::string &name) { return Add(name, Bytes{}); }

// Adds 11 entries: the marker plus the ten level lumps.
WadBuilder &WadBuilder::Level(const std::string &marker)
{
    Marker(marker);
    for (const char *lump : kLevelLumps)
        Add(lump, marker + ":" + lump);
    return *this;
}

WadBuilder &WadBuilder::Type(const std::string &four)
{
    type_ = four;
    return *this;
}
WadBuilder &WadBuilder::DirSize(int32_t n)
{
    has_dirsize_ = true;
    dirsize_ = n;
    return *this;
}
WadBuilder &WadBuilder::DirStart(int32_t offset)
{
    has_dirstart_ = true;
    dirstart_ = offset;
    return *this;
}
// at() throws std::out_of_range for an index not yet added, so overrides must follow the Add they
// target.
WadBuilder &WadBuilder::EntryStart(std::size_t index, int32_t start)
{
    lumps_.at(index).has_start = true;
    lumps_.at(index).start = start;
    return *this;
}
WadBuilder &WadBuilder::EntrySize(std::size_t index, int32_t size)
{
    lumps_.at(index).has_size = true;
    lumps_.at(index).size = size;
    return *this;
}
WadBuilder &WadBuilder::MarkerStart(std::size_t index, int32_t start) { return EntryStart(index, start); }
WadBuilder &WadBuilder::DirectoryFirst(bool first)
{
    dir_first_ = first;
    return *this;
}
WadBuilder &WadBuilder::TruncateTo(std::size_t bytes)
{
    truncate_ = bytes;
    return *this;
}

// With the directory first and 3 lumps, lump 0 sits at 12 + 48 = 60. An index past the end gives
// the offset just after all the data.
int32_t WadBuilder::OffsetOf(std::size_t index) const
{
    std::size_t off = 12;
    if (dir_first_)
        off += 16 * lumps_.size();
    for (std::size_t i = 0; i < index && i < lumps_.size(); i++)
        off += lumps_[i].data.size();
    return static_cast<int32_t>(off);
}

// Overrides change only header and directory values; each lump's bytes are still written at their
// real offset.
Bytes WadBuilder::Build() const
{
    std::size_t datasize = 0;
    for (const Lump &l : lumps_)
        datasize += l.data.size();
    const std::size_t dirbytes = 16 * lumps_.size();
    Bytes out(12 + datasize + dirbytes, 0);
    // A type longer than 4 characters is cut, and a shorter one leaves zero bytes.
    for (std::size_t i = 0; i < 4 && i < type_.size(); i++)
        out[i] = static_cast<uint8_t>(type_[i]);
    const std::size_t dirpos = dir_first_ ? 12 : 12 + datasize;
    Put32(out, 4, has_dirsize_ ? dirsize_ : static_cast<int32_t>(lumps_.size()));
    Put32(out, 8, has_dirstart_ ? dirstart_ : static_cast<int32_t>(dirpos));
    for (std::size_t i = 0; i < lumps_.size(); i++) {
        const Lump &l = lumps_[i];
        const std::size_t at = OffsetOf(i);
        if (!l.data.empty())  // an empty vector's data() may be null
            std::memcpy(out.data() + at, l.data.data(), l.data.size());
        const std::size_t d = dirpos + 16 * i;
        Put32(out, d, l.has_start ? l.start : static_cast<int32_t>(at));
        Put32(out, d + 4, l.has_size ? l.size : static_cast<int32_t>(l.data.size()));
        std::memcpy(out.data() + d + 8, l.name.data(), l.name.size());
    }
    // Runs after everything else, so it can cut through the directory or even the header. The
    // SIZE_MAX default keeps the whole file.
    if (truncate_ < out.size())
        out.resize(truncate_);
    return out;
}

std::string WadBuilder::Write(const std::string &path) const
{
    WriteFile(path, Build());
    return path;
}

// Returns ok = false only when the header is short or the directory lies outside the file. Entries
// with a bad range, or with size 0, are kept with empty data so that their names can still be
// checked.
ParsedWad ParseWad(const Bytes &file)
{
    ParsedWad w;
    if (file.size() < 12)
        return w;
    w.type.assign(file.begin(), file.begin() + 4);
    const int32_t n = Get32(file, 4);
    const int32_t dirstart = Get32(file, 8);
    // Done in 64 bits so that a dirstart near INT32_MAX plus 16 * n cannot wrap.
    if (n < 0 || dirstart < 0 || static_cast<uint64_t>(dirstart) + 16ull * n > file.size())
        return w;
    for (int32_t i = 0; i < n; i++) {
        const std::size_t d = dirstart + 16 * static_cast<std::size_t>(i);
        WadEntry e;
        e.start = Get32(file, d);
        e.size = Get32(file, d + 4);
        const char *name = reinterpret_cast<const char *>(file.data() + d + 8);
        // Stops at the first NUL, or at 8 characters when the name fills its field.
        e.name.assign(name, strnlen(name, 8));
        if (e.start >= 0 && e.size > 0 && static_cast<uint64_t>(e.start) + e.size <= file.size())
            e.data.assign(file.begin() + e.start, file.begin() + e.start + e.size);
        w.entries.push_back(e);
    }
    w.ok = true;
    return w;
}

ParsedWad ReadWad(const std::string &path) { return ParseWad(ReadFile(path)); }

// Reads the whole file as raw bytes.
Bytes ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates an existing file, and throws when opening or writing fails.
void WriteFile(const std::string &path, const Bytes &data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out.write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace wadbuilder
