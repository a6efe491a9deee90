// Opening a file the program reads from outside itself: every file of the
// program folder (a user, another program or a restored backup may have
// put anything there), a test, a memory card, a firmware or a sound file.
//
// Only a regular file is opened. A pipe would hold the program until
// something writes into it, a device such as /dev/zero never ends, and a
// folder holds no bytes. A link is followed to what it names. The file is
// opened without waiting (a pipe put in its place between a look and the
// open cannot hold the program either) and then looked at through the open
// descriptor, so what is read is what was looked at. Its size is held to a
// limit fitting its kind, both as the system gives it and as it is read
// (some system files say 0 bytes and give more).
//
// Every reader of such a file opens it through InputFile, or through
// readFile / readWholeFile, which read the whole of it. What was found is a
// FileLook: only a missing file may be taken for none (a default, an offer
// to make it); one that is there but cannot be read is the user's, reported
// by name (FileProblemText) and never written over on the reader's account.
#pragma once

#include <cstdint>
#include <string>

#include <sys/stat.h>

#include "core/SystemError.h"

namespace zl {

// The size limits by kind of file.
// Settings, lists, specs, lap files, help and layout texts: a few kilobytes
// each; the limit leaves room for any file an older installation made.
constexpr int64_t kTextFileLimit = int64_t{64} << 20;
// Files of a few settings lines (the preferences, the weather calibration,
// the RPM limit, the dyno certificate and its key, the graph and report
// formats, the updater's folder): a few kilobytes at most.
constexpr int64_t kSettingsFileLimit = int64_t{64} << 10;
// Lists of names, one a line (the customers, the operators) and the help
// texts of a screen (a caption, a line of help and two limits an item): a
// megabyte holds tens of thousands of lines.
constexpr int64_t kListFileLimit = int64_t{1} << 20;
// A spec file (a test's, an engine's or a vehicle's): its items, channel
// table and notes; one of more bytes is taken as damaged.
constexpr int64_t kSpecFileLimit = 300000;
// Saved Segment settings: the map's point count on one line, then the
// test's segment list, an item of its spec file, on the other.
constexpr int64_t kSegmentSettingsLimit = kSpecFileLimit + 64;
// Saved Scale settings: twelve lines, each the text of one of the graph
// scales' inputs as typed (a line input holds at most 32,767 characters).
constexpr int64_t kScaleSettingsLimit = 12 * (32767 + 2);
// A calculation layout (shipped with the program, 1.3 kB the largest): at
// most 6 outputs and 11 inputs, 10 of them drop-downs, with their captions;
// a megabyte holds every drop-down filled with the most choices a layout
// may list.
constexpr int64_t kCalcLayoutFileLimit = kListFileLimit;
// A test's data file: the largest a logger makes. A version-2 file holds
// at most 70 channels of 2-byte values (10 RPM, 50 analog, 10 switch), each
// of at most 400,000 samples (a memory card segment's), each value written
// at most 8 times (a thermocouple recorded slower than the box samples):
// 448 MB and the header; the limit rounds that up.
constexpr int64_t kDataFileLimit = int64_t{512} << 20;
// Other recordings (a sound recording, a mail's attachment): their
// positions are 32-bit numbers.
constexpr int64_t kRecordingFileLimit = (int64_t{1} << 32) - 1;
// An image of a whole memory card.
constexpr int64_t kCardImageLimit = int64_t{2} << 40;

// What a writer says of `size` bytes to be written as a file of a kind
// whose reader takes at most `limit` bytes: empty when they fit. A writer
// never makes a file its own reader refuses.
std::string BeyondLimitText(uint64_t size, int64_t limit);

// An InputFile's error is an errno value or kNotRegularFile (SystemError.h);
// a folder gives EISDIR and a file beyond its limit EFBIG. Its description
// is SystemErrorText.

// What a reader finds where it looks for its file. Only a missing file may
// be taken for "nothing there yet" (a default, an offer to make it): every
// other state is a file the user has, which is reported by name and never
// written over, made again or replaced on the reader's account.
enum class FileState {
    Missing,      // nothing of that name
    NotAFile,     // a folder, a pipe, a device, a socket
    Unreadable,   // there, but the system refuses it (permission, an I/O error)
    TooLarge,     // larger than any file of its kind
    Damaged,      // read, but its reader cannot take it as a whole file
    Whole,        // read whole
};

// The state of an InputFile error (0: read whole).
FileState FileStateOf(int error);

// What a reader found: the state and, when it is not whole, why.
struct FileLook {
    FileState state = FileState::Missing;
    std::string why;   // the system's description, or what the reader found wrong
    bool missing() const { return state == FileState::Missing; }
    bool whole() const { return state == FileState::Whole; }
    // There, and not read whole: reported, and never written over.
    bool unusable() const { return !missing() && !whole(); }
};

// A look of the given error (an errno value or kNotRegularFile; 0: whole).
FileLook FileLookOf(int error);
// A file that was read but did not read as a whole file of its kind.
FileLook DamagedFile(std::string why);

// Looks at the file at `path` as a reader would open it, without reading
// it: Whole when it opens.
FileLook LookAtFile(const std::string& path, int64_t limit = kTextFileLimit);

// The one message for a file that is there but cannot be used: names the
// file, says what is wrong with it, and that it is left as it is;
// `consequence` (may be empty) says what the program does instead.
std::string FileProblemText(const std::string& path, const FileLook& look, const std::string& consequence = {});

// What a reader says of a file it could not take, by what it found:
// `whenMissing` only when nothing of that name is there; a file that is
// there (a folder, a pipe, a device, no permission, too large, damaged) is
// named with FileProblemText and `consequence`. Every reader that reports a
// file it could not read says it through this.
std::string UnreadFileText(const std::string& path, const FileLook& look, const std::string& whenMissing,
                           const std::string& consequence = {});

class InputFile {
public:
    InputFile() = default;
    // Whether a link is followed to what it names, or refused as no file
    // (a copy of a whole folder takes only what is in it).
    enum class Links { Follow, Refuse };
    // Opens `path` for reading. Check ok(); error() tells why it failed.
    static InputFile open(const std::string& path, int64_t limit = kTextFileLimit, Links links = Links::Follow);

    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool ok() const { return fd_ >= 0; }
    int error() const { return error_; }
    std::string errorText() const { return SystemErrorText(error_); }
    // What the open (or a read) found (Whole while nothing failed).
    FileLook look() const { return FileLookOf(error_); }
    // The open descriptor (-1 when not open); the InputFile keeps it.
    int fd() const { return fd_; }
    // The file as it was at the open: size, identity, time of last change.
    const struct stat& status() const { return status_; }
    int64_t size() const { return static_cast<int64_t>(status_.st_size); }

    // Reads the whole file, at most its limit; false (with error() set) on
    // a read error or when it gives more than the limit.
    bool readAll(std::string& out);
    // Reads `n` bytes from `offset`; false when they are not all there.
    bool readAt(int64_t offset, char* out, size_t n) const;
    // Reads up to `n` bytes from the start; false on a read error.
    bool readStart(std::string& out, size_t n);

    void close();

private:
    // Reads from the start, at most `most` bytes.
    bool readFromStart(std::string& out, int64_t most);

    int fd_ = -1;
    int error_ = 0;
    int64_t limit_ = 0;
    struct stat status_ {};
};

// Reads the whole file at `path` (see InputFile); false when it cannot be
// opened or read, with the system's description in `error` and its number
// (InputFile::error) in errno.
bool readWholeFile(const std::string& path, std::string& out, std::string* error = nullptr,
                   int64_t limit = kTextFileLimit);
// The same, telling what was found: Whole, or the state that kept it from
// being read (never Damaged: that is the reader's verdict on the bytes).
FileLook readFile(const std::string& path, std::string& out, int64_t limit = kTextFileLimit);

} // namespace zl
