#include "library/HeldDataFile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFile.h"
#include "core/ProgramState.h"

namespace zl {

namespace {

// Which file a path names, and as it was last changed: equal values mean
// the same file with the same contents (a rewrite through a temporary file
// makes a new file; a change in place a new time).
struct FileIdentity {
    uint64_t device = 0, inode = 0;
    int64_t size = 0, changedSec = 0, changedNsec = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const struct stat& st)
{
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

// The identity of the regular file at `path`; false when there is none.
bool IdentityAt(const std::string& path, FileIdentity& id)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id = IdentityOf(st);
    return true;
}

// A small file read under a hold: its bytes, and the file kept open, so
// that no other file can take its place on the disk under the same
// identity while the hold lives.
struct HeldCopy {
    std::unique_ptr<DatFileSource> file;
    std::string bytes;
};

} // namespace

struct HeldDataFile {
    std::string path;
    std::unique_ptr<DatFileSource> source;
    std::vector<HeldCopy> copies;   // the small files read under the hold
};

bool DatMemorySource::read(int64_t offset, char* out, size_t n)
{
    if (offset < 0 || offset > size() || static_cast<int64_t>(n) > size() - offset) return false;
    if (n) std::memcpy(out, bytes_.data() + offset, n);
    return true;
}

DatFileSource::DatFileSource(const std::string& path, int64_t limit) : file_(InputFile::open(path, limit)) {}

bool DatFileSource::read(int64_t offset, char* out, size_t n)
{
    if (!file_.ok() || offset < 0 || offset > size() || static_cast<int64_t>(n) > size() - offset) return false;
    return file_.readAt(offset, out, n);
}

bool DatFileSource::stillAt(const std::string& path) const
{
    FileIdentity now;
    return file_.ok() && IdentityAt(path, now) && now == IdentityOf(file_.status());
}

DataFileHold::DataFileHold(ProgramState& s) : s_(s)
{
    if (s_.calc.heldDataFile) return;
    own_ = std::make_unique<HeldDataFile>();
    s_.calc.heldDataFile = own_.get();
}

DataFileHold::~DataFileHold()
{
    if (own_) s_.calc.heldDataFile = nullptr;
}

DatByteSource* HeldDataFileAt(ProgramState& s, const std::string& path)
{
    HeldDataFile* held = s.calc.heldDataFile;
    if (!held) return nullptr;
    if (held->source && held->path == path && held->source->stillAt(path)) return held->source.get();
    held->source.reset();
    held->path.clear();
    auto source = std::make_unique<DatFileSource>(path);
    if (!source->isOpen()) return nullptr;
    held->path = path;
    held->source = std::move(source);
    return held->source.get();
}

DatByteSource* OpenDataFile(ProgramState& s, const std::string& path, std::optional<DatFileSource>& own)
{
    if (DatByteSource* held = HeldDataFileAt(s, path)) return held;
    own.emplace(path);
    if (!own->isOpen()) return nullptr;
    return &*own;
}

FileLook ReadHeldFile(ProgramState& s, const std::string& path, std::string& out, int64_t limit)
{
    HeldDataFile* held = s.calc.heldDataFile;
    FileIdentity id;
    if (!held || !IdentityAt(path, id)) return readFile(path, out, limit);
    for (const HeldCopy& copy : held->copies) {
        if (copy.file->stillAt(path) && static_cast<int64_t>(copy.bytes.size()) <= limit) {
            out = copy.bytes;
            return FileLookOf(0);
        }
    }
    auto file = std::make_unique<DatFileSource>(path, limit);
    std::string bytes;
    // Kept only when the file stayed the same while it was read.
    if (!file->isOpen() || !file->readWhole(bytes) || !file->stillAt(path))
        return readFile(path, out, limit);
    out = bytes;
    held->copies.push_back({std::move(file), std::move(bytes)});
    return FileLookOf(0);
}

bool KeepHeldFile(ProgramState& s, const std::string& path)
{
    FileIdentity id;
    if (!s.calc.heldDataFile || !IdentityAt(path, id)) return false;
    std::string bytes;
    return ReadHeldFile(s, path, bytes).whole();
}

void ForgetHeldFiles(ProgramState& s)
{
    if (s.calc.heldDataFile) s.calc.heldDataFile->copies.clear();
}

} // namespace zl
