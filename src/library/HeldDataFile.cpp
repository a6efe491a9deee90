#include "library/HeldDataFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ProgramState.h"

namespace zl {

struct HeldDataFile {
    std::string path;
    std::unique_ptr<DatFileSource> source;
};

bool DatMemorySource::read(int64_t offset, char* out, size_t n)
{
    if (offset < 0 || offset > size() || static_cast<int64_t>(n) > size() - offset) return false;
    if (n) std::memcpy(out, bytes_.data() + offset, n);
    return true;
}

DatFileSource::DatFileSource(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<int64_t>(st.st_size);
    device_ = static_cast<uint64_t>(st.st_dev);
    inode_ = static_cast<uint64_t>(st.st_ino);
    changedSec_ = static_cast<int64_t>(st.st_mtim.tv_sec);
    changedNsec_ = static_cast<int64_t>(st.st_mtim.tv_nsec);
}

DatFileSource::~DatFileSource()
{
    if (fd_ >= 0) ::close(fd_);
}

bool DatFileSource::read(int64_t offset, char* out, size_t n)
{
    if (fd_ < 0 || offset < 0 || offset > size_ || static_cast<int64_t>(n) > size_ - offset) return false;
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool DatFileSource::stillAt(const std::string& path) const
{
    struct stat st {};
    return fd_ >= 0 && ::stat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == device_ &&
           static_cast<uint64_t>(st.st_ino) == inode_ && static_cast<int64_t>(st.st_size) == size_ &&
           static_cast<int64_t>(st.st_mtim.tv_sec) == changedSec_ && static_cast<int64_t>(st.st_mtim.tv_nsec) == changedNsec_;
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

} // namespace zl
