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
// readWholeFile, which reads the whole of it.
#pragma once

#include <cstdint>
#include <string>

#include <sys/stat.h>

namespace zl {

// The size limits by kind of file.
// Settings, lists, specs, lap files, help and layout texts: a few kilobytes
// each; the limit leaves room for any file an older installation made.
constexpr int64_t kTextFileLimit = int64_t{64} << 20;
// Recordings (a test's data file, a sound recording): their positions are
// 32-bit numbers.
constexpr int64_t kRecordingFileLimit = (int64_t{1} << 32) - 1;
// An image of a whole memory card.
constexpr int64_t kCardImageLimit = int64_t{2} << 40;

// The error of a file that is not a regular file (a pipe, a device, a
// socket, or a link that is not followed); a folder gives EISDIR and a file
// beyond its limit EFBIG.
constexpr int kNotRegularFile = -1;

// The system's description of an error of InputFile (an errno value or
// kNotRegularFile).
std::string InputFileErrorText(int error);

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
    std::string errorText() const { return InputFileErrorText(error_); }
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
// opened or read, with the system's description in `error`.
bool readWholeFile(const std::string& path, std::string& out, std::string* error = nullptr,
                   int64_t limit = kTextFileLimit);

} // namespace zl
