// Where the bytes of a test's data file come from, and holding that file
// (and the test's small files) for the length of one request.
//
// A request (a main-screen redraw, an output request, a run search) reads
// the header of the current test's data file several times and then one
// stretch per channel, and its lap file several times. While a
// DataFileHold lives, every such read of the data file goes through a
// single open handle, and a small file is read once and its bytes kept:
// each file is opened once per request instead of once per read. Nothing
// is kept after the hold ends, so the next request sees the files as they
// are then.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/InputFile.h"

namespace zl {

struct ProgramState;

class DatByteSource {
public:
    virtual ~DatByteSource() = default;
    virtual int64_t size() const = 0;
    // Reads `n` bytes from 0-based `offset`; false when they are not all there.
    virtual bool read(int64_t offset, char* out, size_t n) = 0;
};

class DatMemorySource : public DatByteSource {
public:
    explicit DatMemorySource(std::string_view bytes) : bytes_(bytes) {}
    int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }
    bool read(int64_t offset, char* out, size_t n) override;

private:
    std::string_view bytes_;
};

// A file opened as an outside file (InputFile.h) of at most `limit` bytes:
// a data file by default.
class DatFileSource : public DatByteSource {
public:
    explicit DatFileSource(const std::string& path, int64_t limit = kDataFileLimit);
    DatFileSource(const DatFileSource&) = delete;
    DatFileSource& operator=(const DatFileSource&) = delete;
    bool isOpen() const { return file_.ok(); }
    // Why it did not open (SystemErrorText).
    int error() const { return file_.error(); }
    int64_t size() const override { return file_.ok() ? file_.size() : 0; }
    bool read(int64_t offset, char* out, size_t n) override;
    // The whole file from its start to its end, as it gives it (whatever
    // size it claims), within its limit; false when it cannot be read so.
    bool readWhole(std::string& out) { return file_.readAll(out); }
    // True while `path` still names the file opened, unchanged since (the
    // same file, size and time of its last change).
    bool stillAt(const std::string& path) const;

private:
    InputFile file_;
};

struct HeldDataFile;

// Holds data files open until it goes away. A hold made while another
// lives adds nothing: the outer one keeps the file.
class DataFileHold {
public:
    explicit DataFileHold(ProgramState& s);
    ~DataFileHold();
    DataFileHold(const DataFileHold&) = delete;
    DataFileHold& operator=(const DataFileHold&) = delete;

private:
    ProgramState& s_;
    std::unique_ptr<HeldDataFile> own_;
};

// The open data file at `path` under the hold that lives (opened on its
// first use, and again when the file was replaced or changed since; asking
// for another path closes the one held and opens that);
// nullptr when no hold lives or the file cannot be opened, and the caller
// opens it itself as it would without a hold.
DatByteSource* HeldDataFileAt(ProgramState& s, const std::string& path);

// The data file at `path`: the one held, else opened into `own`; nullptr
// when it cannot be opened.
DatByteSource* OpenDataFile(ProgramState& s, const std::string& path, std::optional<DatFileSource>& own);

// The whole of the small file at `path` (a spec or lap file) into `out`,
// as readFile reads it, and what was found (Whole, or why not). Under a hold
// its bytes are read once and kept (and the file kept open, so that no
// other file takes its identity on the disk), and read again when the file
// was replaced or changed since.
FileLook ReadHeldFile(ProgramState& s, const std::string& path, std::string& out,
                      int64_t limit = kTextFileLimit);

// Under a hold: reads the regular file at `path` into the hold's kept
// copies (unless it is there already), so that the check that the file can
// be read is its one read. False without a hold, for anything but a
// regular file, and when it cannot be read.
bool KeepHeldFile(ProgramState& s, const std::string& path);

// Forgets the bytes kept by ReadHeldFile: a writer of such a file calls
// it, so that a change in place that left the file's size and time as they
// were is not taken for the file kept.
void ForgetHeldFiles(ProgramState& s);

} // namespace zl
