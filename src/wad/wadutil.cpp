// WAD utilities: directory listings, hex dumps, building WAD files from the
// master directory, and moving single entries between WAD and raw files.
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "core/memory.h"
#include "platform/platform.h"
#include "wad/wads.h"

// Lists the master directory and single WAD directories, hex-dumps entries, and writes WAD files:
// whole compound files built from the master directory, one-entry patch files, and raw entry data.
// Every reader walks the MasterDir list, where each node carries a directory record (name, start,
// size) and the wad file it lives in. It calls BasicWadSeek to the record's start before
// BasicWadRead or CopyBytes, because those read from the stream's current position. All output
// goes through WriteBytes and CopyBytes, which move at most kCopyUnit bytes per call and end the
// program through ProgError on any short transfer. ForcePaging overrides the terminal check for
// stdout listings: a negative value leaves the decision to the console, 0 turns paging off and any
// other value turns it on.
int ForcePaging = -1;

namespace {

// Largest piece moved by one fread or fwrite in WriteBytes and CopyBytes, and the size of the
// buffer CopyBytes allocates.
constexpr long kCopyUnit = 32768;

const char kListPrompt[] = "[Q to abort, any other key to continue]";
// A carriage return, a run of blanks and another carriage return: the prompt line is blanked and
// the cursor goes back to its start, so the next listing line overwrites it.
const char kListErase[] = "\r                                       \r";
// Wider than kListErase, to cover the longer dump prompt that carries a percentage and the skip
// option.
const char kDumpErase[] = "\r                                                                    \r";

// Only stdout is ever paged; output to any other stream runs straight through whatever ForcePaging
// holds.
bool Paging(std::FILE *file)
{
    if (file != stdout)
        return false;
    if (ForcePaging >= 0)
        return ForcePaging != 0;
    return plat::ConsoleIsTerminal();
}

// Counts one printed line; after a screenful shows the prompt, waits for a
// key and erases the prompt.  Returns the key in upper case, or 0 when the
// listing goes on without a pause.
int CountLine(bool paging, int *lines, const char *prompt, const char *erase)
{
    // The post-increment pauses once the count before this call is 22. The master listing seeds 3,
    // so 19 entries pass and the 20th pauses. After the reset to 0, 22 lines pass and the 23rd
    // pauses.
    if (!paging || (*lines)++ <= 21)
        return 0;
    *lines = 0;
    plat::ConsoleWrite(prompt, std::strlen(prompt));
    int key = plat::ConsoleReadKey();
    plat::ConsoleWrite(erase, std::strlen(erase));
    if (key < 0)
        return 'Q';  // no more input: stop rather than wait forever
    // Folding to upper case lets 'q' and 's' match the callers' checks for 'Q' and 'S'.
    if (key >= 'a' && key <= 'z')
        key -= 'a' - 'A';
    // A key that reads as 0 becomes a blank, so a real keypress is never mistaken for the 0 that
    // means no pause happened.
    return key ? key : ' ';
}

// Four bytes in little-endian order; the write goes through WriteBytes, so a failed write is
// fatal.
void WriteLong(std::FILE *file, int32_t value)
{
    uint8_t b[4];
    PutLE32(b, value);
    WriteBytes(file, b, 4);
}

} // namespace

// Returns the first node whose name matches case-insensitively in at most 8 characters, stopping
// early at a NUL in either name. Later entries of the same name are never returned, and nullptr
// means no match.
MDirPtr FindMasterEntry(const char *entryname)
{
    for (MDirPtr m = MasterDir; m; m = m->next)
        if (strncasecmp(m->dir.name, entryname, 8) == 0)
            return m;
    return nullptr;
}

void ListMasterDirectory(std::FILE *file)
{
    const bool paging = Paging(file);
    // Seeds the counter for the heading lines printed above the entries, so the first page pauses
    // a little earlier.
    int lines = 3;
    std::fprintf(file, "The Master Directory\n");
    std::fprintf(file, "====================\n\n");
    std::fprintf(file, "NAME____  FILE________________  SIZE__  START____\n");
    const bool escape = IsTerminal(file);
    for (MDirPtr m = MasterDir; m; m = m->next) {
        const std::string name = Printable(m->dir.name, 8, escape);
        // The start is printed through uint32_t, so a negative offset shows as its 32-bit pattern
        // rather than as a sign-extended long.
        std::fprintf(file, "%-8s  %-20s  %6ld  x%08lx\n", name.c_str(), m->wadfile->filename, (long) m->dir.size,
                     (unsigned long) (uint32_t) m->dir.start);
        if (CountLine(paging, &lines, kListPrompt, kListErase) == 'Q')
            return;
    }
}

void ListFileDirectory(std::FILE *file, WadPtr wad)
{
    const bool paging = Paging(file);
    int lines = 5;
    std::fprintf(file, "WAD File Directory\n");
    std::fprintf(file, "==================\n\n");
    std::fprintf(file, "Wad File: %s\n\n", wad->filename);
    std::fprintf(file, "NAME____  SIZE__  START____  END______\n");
    const bool escape = IsTerminal(file);
    for (int32_t i = 0; i < wad->dirsize; i++) {
        const Directory &d = wad->directory[i];
        const std::string name = Printable(d.name, 8, escape);
        // The sum is done in 64 bits so that start plus size cannot overflow int32_t. A zero-size
        // entry shows an end one below its start: start 0x0C gives x0000000b, and start 0 gives
        // xffffffff.
        const uint32_t end = static_cast<uint32_t>(static_cast<int64_t>(d.start) + d.size - 1);
        std::fprintf(file, "%-8s  %6ld  x%08lx  x%08lx\n", name.c_str(), (long) d.size, (unsigned long) (uint32_t) d.start,
                     (unsigned long) end);
        if (CountLine(paging, &lines, kListPrompt, kListErase) == 'Q')
            return;
    }
}

// Unlike FindMasterEntry, this dumps every master entry of the given name in turn. 'S' moves on to
// the next entry of that name and 'Q' ends the whole dump.
void DumpDirectoryEntry(std::FILE *file, const char *entryname)
{
    const bool paging = Paging(file);
    int lines = 5;
    bool found = false;
    // Room for the dump prompt with a percentage of up to three digits.
    char prompt[96];
    // On a terminal the bytes that would be control characters there are
    // shown as '.' (those below 32 are spaces in any case).
    const bool escape = IsTerminal(file);
    for (MDirPtr m = MasterDir; m; m = m->next) {
        if (strncasecmp(m->dir.name, entryname, 8) != 0)
            continue;
        found = true;
        const long size = m->dir.size;
        std::fprintf(file, "Contents of entry %s (size = %ld bytes):\n", Printable(m->dir.name, 8, escape).c_str(),
                     size);
        BasicWadSeek(m->wadfile, m->dir.start);
        // An entry of size 0 prints only its heading, so the percentage below never divides by
        // zero.
        for (long n = 0; n < size; n += 16) {
            uint8_t buf[16];
            // Reads on past the entry (the line is always 16 bytes); what
            // lies beyond the end of the file shows as zeros.
            BasicWadRead(m->wadfile, buf, 16);
            // Only the low 16 bits of the offset are shown, so past 64 KiB the printed offset
            // starts again at 0000.
            std::fprintf(file, "%04X: ", static_cast<unsigned>(n & 0xFFFF));
            for (uint8_t b : buf)
                std::fprintf(file, " %02X", b);
            std::fprintf(file, "   ");
            for (uint8_t b : buf)
                std::fputc(b < 32 ? ' ' : escape && b >= 127 ? '.' : b, file);
            std::fputc('\n', file);
            // The last, partial line counts only up to the entry's size. For a 40-byte entry the
            // three lines give 16, 32 and 40 bytes, so the prompt shows 40%, 80% and 100%. The
            // product is taken in 64 bits, since sizes above about 21 million bytes times 100
            // would overflow 32 bits.
            const long shown = n + 16 < size ? n + 16 : size;
            std::snprintf(prompt, sizeof prompt, "[%d%% - Q to abort, S to skip this entry, any other key to continue]",
                          static_cast<int>(static_cast<int64_t>(shown) * 100 / size));
            const int key = CountLine(paging, &lines, prompt, kDumpErase);
            if (key == 'Q')
                return;
            if (key == 'S')
                break;
        }
    }
    // This message goes to stdout even when the dump was sent to another stream.
    if (!found)
        std::printf("[Entry not in master directory]\n");
}

// filename is extended in place, so the caller's buffer must have room for four more characters
// when ".WAD" is missing. With patchonly set, every entry from the first WAD in WadFileList is
// left out and the result is marked PWAD.
void BuildNewMainWad(char *filename, Bool patchonly)
{
    if (!std::strstr(filename, ".WAD"))
        std::strcat(filename, ".WAD");
    if (patchonly)
        std::printf("Building a compound Patch Wad file \"%s\".\n", filename);
    else
        std::printf("Building a new Main Wad file \"%s\" (size approx 10000K)\n", filename);
    const WadPtr mainwad = WadFileList;
    // A WAD file's offsets are signed 32-bit: refuse before anything is
    // written when the entries would not fit.
    int64_t total = 12;
    for (MDirPtr m = MasterDir; m; m = m->next)
        if (!(patchonly && m->wadfile == mainwad) && m->dir.size > 0)
            total += m->dir.size;
    if (total > INT32_MAX)
        ProgError("\"%s\" would pass the 2 GB limit of a WAD file", filename);
    // Written beside the file it replaces, which stays as it was until the
    // new one is complete.
    const std::string target = ResolveAnyCase(filename);
    std::string why;
    std::FILE *file = OpenReplacementFile(target.c_str(), &why);
    if (!file) {
        // When no reason was given, the message leaves out the empty parentheses.
        if (why.empty())
            ProgError("unable to open file \"%s\"", filename);
        ProgError("unable to open file \"%s\" (%s)", filename, why.c_str());
    }
    // Thousands of small lumps: a large buffer keeps the writes few.  It is
    // released after the file is closed (a fatal error leaves both alone).
    constexpr std::size_t kBufferSize = 1 << 18;
    char *buffer = static_cast<char *>(GetFarMemory(kBufferSize));
    // setvbuf must come before any output on the stream, so it runs before the first header byte
    // is written.
    std::setvbuf(file, buffer, _IOFBF, kBufferSize);
    WriteBytes(file, patchonly ? "PWAD" : "IWAD", 4);
    // The entry count and the directory offset start as placeholders. They are rewritten at byte 4
    // once the directory has been written.
    WriteLong(file, 12);
    WriteLong(file, 12);

    // Bytes written so far; lumps are laid out one after another right after the 12-byte header.
    int64_t counter = 12;
    for (MDirPtr m = MasterDir; m; m = m->next) {
        if (patchonly && m->wadfile == mainwad)
            continue;
        if (m->dir.size > 0) {
            // The total was checked before opening; this guards each copy again against the same
            // limit.
            if (counter + m->dir.size > INT32_MAX)
                ProgError("\"%s\" would pass the 2 GB limit of a WAD file", filename);
            BasicWadSeek(m->wadfile, m->dir.start);
            CopyBytes(file, m->wadfile->fileinfo, m->dir.size);
            counter += m->dir.size;
        }
        std::printf("Size: %dK\r", static_cast<int>(counter / 1024));
    }

    const int32_t dirstart = static_cast<int32_t>(counter);
    int32_t dirnum = 0;
    // Replays the same sums as counter did while copying, so each record points where its lump
    // landed. A first lump of 100 bytes is at 12, and the next is at 112.
    int64_t offset = 12;
    uint8_t rec[16];
    for (MDirPtr m = MasterDir; m; m = m->next) {
        if (patchonly && m->wadfile == mainwad)
            continue;
        if (dirnum % 100 == 0)
            std::printf("Outputting directory %04d...\r", static_cast<int>(dirnum));
        if (m->dir.size > 0) {
            PutLE32(rec, static_cast<int32_t>(offset));
            offset += m->dir.size;
        } else {
            // Entries of size 0 were not copied, so they keep the start value they had in their
            // source WAD.
            PutLE32(rec, m->dir.start);
        }
        PutLE32(rec + 4, m->dir.size);
        std::memcpy(rec + 8, m->dir.name, 8);
        WriteBytes(file, rec, 16);
        dirnum++;
    }

    // Seeking back flushes the buffered directory first; the count and the directory offset then
    // overwrite the placeholders.
    if (std::fseek(file, 4, SEEK_SET) != 0)
        ProgError("error writing to file");
    WriteLong(file, dirnum);
    WriteLong(file, dirstart);
    // Blanks out the progress line left by the carriage-return updates.
    std::printf("                            \r");
    std::string error;
    if (!CommitReplacementFile(file, target.c_str(), &error))
        ProgError("%s", error.c_str());
    FreeFarMemory(buffer);
}

// Writes a one-entry PWAD. The count is 1 and the directory is at 12, and the data starts at 28:
// the 12-byte header plus one 16-byte directory record. The lump's bytes follow straight after.
void SaveDirectoryEntry(std::FILE *file, const char *entryname)
{
    MDirPtr m = FindMasterEntry(entryname);
    if (!m) {
        std::printf("[Entry not in master directory]\n");
        return;
    }
    WriteBytes(file, "PWAD", 4);
    WriteLong(file, 1);
    WriteLong(file, 12);
    WriteLong(file, 28);
    WriteLong(file, m->dir.size);
    WriteBytes(file, m->dir.name, 8);
    BasicWadSeek(m->wadfile, m->dir.start);
    CopyBytes(file, m->wadfile->fileinfo, m->dir.size);
}

// Only the lump's bytes are written, with no WAD header or directory around them.
void SaveEntryToRawFile(std::FILE *file, const char *entryname)
{
    MDirPtr m = FindMasterEntry(entryname);
    if (!m) {
        std::printf("[Entry not in master directory]\n");
        return;
    }
    BasicWadSeek(m->wadfile, m->dir.start);
    CopyBytes(file, m->wadfile->fileinfo, m->dir.size);
}

void SaveEntryFromRawFile(std::FILE *file, std::FILE *raw, const char *entryname)
{
    // The name is padded with zeros to 8 bytes and cut after 8 characters. A shorter entryname
    // stops at its NUL.
    char name[8] = {};
    std::memcpy(name, entryname, strnlen(entryname, 8));
    WriteBytes(file, "PWAD", 4);
    WriteLong(file, 1);
    WriteLong(file, 12);
    WriteLong(file, 28);
    // The size is found by seeking to the end, so raw must be a seekable file, not a pipe.
    if (fseeko(raw, 0, SEEK_END) != 0)
        ProgError("error reading from raw file");
    const off_t size = ftello(raw);
    if (size < 0 || fseeko(raw, 0, SEEK_SET) != 0)
        ProgError("error reading from raw file");
    // Keeps the 28-byte prefix plus the data inside a signed 32-bit offset. This bound also makes
    // the cast to long below exact where long is 32 bits.
    if (size > INT32_MAX - 28)
        ProgError("raw file too large for a WAD entry");
    WriteLong(file, static_cast<int32_t>(size));
    WriteBytes(file, name, 8);
    CopyBytes(file, raw, static_cast<long>(size));
}

// A size of zero or less writes nothing. Each piece must be written whole, or the program stops.
void WriteBytes(std::FILE *file, const void *addr, long size)
{
    const char *p = static_cast<const char *>(addr);
    while (size > 0) {
        const long piece = size > kCopyUnit ? kCopyUnit : size;
        if (std::fwrite(p, 1, piece, file) != static_cast<std::size_t>(piece))
            ProgError("error writing to file");
        p += piece;
        size -= piece;
    }
}

// Reads from source's current position, so callers seek first. A read that ends early, as at end
// of file, is fatal. The buffer is released before ProgError so the error path frees it too.
void CopyBytes(std::FILE *dest, std::FILE *source, long size)
{
    char *buf = static_cast<char *>(GetFarMemory(kCopyUnit));
    while (size > 0) {
        const long piece = size > kCopyUnit ? kCopyUnit : size;
        if (std::fread(buf, 1, piece, source) != static_cast<std::size_t>(piece)) {
            FreeFarMemory(buf);
            ProgError("error reading from file");
        }
        if (std::fwrite(buf, 1, piece, dest) != static_cast<std::size_t>(piece)) {
            FreeFarMemory(buf);
            ProgError("error writing to file");
        }
        size -= piece;
    }
    FreeFarMemory(buf);
}

// Reports 1 when the name, resolved as ResolveAnyCase resolves it, opens for reading. An existing
// file without read permission reports 0. O_CLOEXEC keeps the descriptor out of any child process
// started meanwhile.
Bool Exists(const char *filename)
{
    // Without waiting: opening a FIFO for reading would block until a
    // writer came.
    const int fd = open(ResolveAnyCase(filename).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    close(fd);
    return 1;
}
