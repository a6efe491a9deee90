/*
 * Reads files out of a FAT12, FAT16 or FAT32 card image without mounting it. open checks the boot
 * sector and works out where the file table, root directory and data lie; root lists the entries,
 * and readFile fetches the contents of one. Both follow cluster chains through chain, which bounds
 * each cluster number before clusterOffset turns it into a position. All access goes through the
 * read function given to open, and failures return an empty optional with the reason in `error`.
 */
#include "comms/FatImage.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "core/InputFile.h"

namespace zl {

namespace {

// Little-endian number of up to 4 bytes, built from the highest byte down: bytes 00 02 give 0x0200
// = 512. The caller must make sure that the bytes exist.
uint32_t le(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

bool fail(std::string* error, const std::string& why)
{
    if (error) *error = why;
    return false;
}

// Joins the blank-padded 8 and 3 character fields of a directory entry: "README  TXT" becomes
// "README.TXT".
std::string shortName(const std::string& e)
{
    auto trim = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    std::string base = trim(e.substr(0, 8));
    const std::string ext = trim(e.substr(8, 3));
    // A first byte of 0xE5 marks a deleted entry, so a name that really begins with it is stored
    // with 0x05.
    if (!base.empty() && static_cast<uint8_t>(base[0]) == 0x05) base[0] = static_cast<char>(0xE5);
    return ext.empty() ? base : base + "." + ext;
}

// Upper bound, 1 MiB, for what readFile returns and for reading a FAT32 root directory. A longer
// file is cut there, not refused.
constexpr uint32_t kMaxFileBytesRead = 1u << 20;

} // namespace

std::optional<FatImage> FatImage::open(FatReadAt read, uint64_t imageBytes, std::string* error)
{
    std::string b;
    if (!read || !read(0, 512, b) || b.size() < 512) {
        fail(error, "the image is shorter than a boot sector");
        return std::nullopt;
    }
    FatImage f;
    f.read_ = std::move(read);
    f.imageBytes_ = imageBytes;
    f.bytesPerSector_ = le(b, 11, 2);
    f.sectorsPerCluster_ = le(b, 13, 1);
    const uint32_t reserved = le(b, 14, 2);
    const uint32_t fats = le(b, 16, 1);
    f.rootEntries_ = le(b, 17, 2);
    const uint32_t total16 = le(b, 19, 2);
    const uint32_t fat16Size = le(b, 22, 2);
    const uint32_t total32 = le(b, 32, 4);
    const uint32_t fat32Size = le(b, 36, 4);
    const uint32_t bps = f.bytesPerSector_;
    const uint32_t spc = f.sectorsPerCluster_;
    // The sectors per cluster must be a power of two, which the bit test checks: 8 & 7 is 0, 6 & 5
    // is not.
    if ((bps != 512 && bps != 1024 && bps != 2048 && bps != 4096) || spc == 0 || (spc & (spc - 1)) != 0 ||
        reserved == 0 || fats == 0 || fats > 4) {
        fail(error, "the boot sector does not describe a FAT volume");
        return std::nullopt;
    }
    // A zero in a 16-bit field means that the 32-bit field holds the value.
    const uint64_t fatSize = fat16Size != 0 ? fat16Size : fat32Size;
    const uint64_t total = total16 != 0 ? total16 : total32;
    const uint64_t rootSectors = (static_cast<uint64_t>(f.rootEntries_) * 32 + bps - 1) / bps;
    // Sectors before the data. One reserved sector, two tables of 9 and 224 root entries (14
    // sectors) give 1 + 18 + 14 = 33.
    const uint64_t meta = reserved + fats * fatSize + rootSectors;
    // Also keeps the subtraction below from wrapping around.
    if (fatSize == 0 || total <= meta) {
        fail(error, "the boot sector's sizes do not fit together");
        return std::nullopt;
    }
    const uint64_t clusters = (total - meta) / spc;
    // The cluster count alone decides the entry width: 2880 sectors less 33, one sector a cluster,
    // are 2847 clusters, hence 12 bits.
    f.fatBits_ = clusters < 4085 ? 12 : clusters < 65525 ? 16 : 32;
    if (f.fatBits_ == 32 && (f.rootEntries_ != 0 || fat16Size != 0)) {
        fail(error, "the boot sector mixes FAT32 and FAT16 fields");
        return std::nullopt;
    }
    // A chain can only name clusters the file table has entries for,
    // whatever count the boot sector claims.
    const uint64_t fatEntries = fatSize * bps * 8 / static_cast<uint64_t>(f.fatBits_);
    // The first two table entries belong to no cluster, hence the 2 taken off. The last bound
    // keeps the highest valid number under the FAT32 marks for bad clusters and chain ends.
    f.clusterCount_ = static_cast<uint32_t>(std::min<uint64_t>({clusters, fatEntries > 2 ? fatEntries - 2 : 0, 0x0FFFFFF5}));
    f.fatOffset_ = static_cast<uint64_t>(reserved) * bps;
    f.rootOffset_ = (reserved + fats * fatSize) * bps;
    f.dataOffset_ = meta * bps;
    // The clusters whose data begins inside the image.
    const uint64_t clusterBytes = static_cast<uint64_t>(spc) * bps;
    // Rounded up, so a last cluster that is cut short still counts; readFile can use the part of
    // it that is there.
    f.imageClusters_ = imageBytes > f.dataOffset_ ? (imageBytes - f.dataOffset_ + clusterBytes - 1) / clusterBytes : 0;
    f.rootCluster_ = f.fatBits_ == 32 ? le(b, 44, 4) : 0;
    // The FAT and the root directory must lie in the image (the data may be cut short).
    if (f.dataOffset_ > imageBytes || f.fatOffset_ + fatSize * bps > imageBytes) {
        fail(error, "the image is shorter than its file table");
        return std::nullopt;
    }
    return f;
}

// Data clusters are numbered from 2, and a smaller number would wrap around. With data at sector
// 33 and one 512-byte sector a cluster, cluster 5 lies at (33 + 3) * 512 = 18432.
uint64_t FatImage::clusterOffset(uint32_t cluster) const
{
    return dataOffset_ + static_cast<uint64_t>(cluster - 2) * sectorsPerCluster_ * bytesPerSector_;
}

// Returns up to `wanted` clusters in file order. A chain that ends earlier is no error here, so
// the caller has to compare lengths.
std::optional<std::vector<uint32_t>> FatImage::chain(uint32_t first, size_t wanted, std::string* error) const
{
    // A cluster met twice, or a chain longer than the clusters that exist in
    // the file table and in the image, runs in a circle.
    const uint64_t distinct = std::min<uint64_t>(clusterCount_, imageClusters_);
    std::vector<uint32_t> out;
    std::unordered_set<uint32_t> seen;
    uint32_t c = first;
    // Values from here up end the chain.
    const uint32_t end = fatBits_ == 12 ? 0xFF8 : fatBits_ == 16 ? 0xFFF8 : 0x0FFFFFF8;
    while (c < end && out.size() < wanted) {
        // Also refuses a free entry (0) and the bad-cluster mark, which lies above the highest
        // valid number.
        if (c < 2 || c >= clusterCount_ + 2) {
            fail(error, "a file's cluster chain leaves the volume");
            return std::nullopt;
        }
        if (c - 2 >= imageClusters_) {
            fail(error, "a file's cluster chain leads past the end of the image");
            return std::nullopt;
        }
        if (out.size() >= distinct || !seen.insert(c).second) {
            fail(error, "a file's cluster chain runs in a circle");
            return std::nullopt;
        }
        out.push_back(c);
        // Stops before the last cluster's table entry is read, so damage behind the wanted part
        // does no harm.
        if (out.size() == wanted)
            break;
        uint64_t at = 0;
        int bytes = 0;
        if (fatBits_ == 12) {
            // Entries of 12 bits take one and a half bytes: cluster 5 starts at byte 7 of the
            // table.
            at = fatOffset_ + c + c / 2;
            bytes = 2;
        } else {
            at = fatOffset_ + static_cast<uint64_t>(c) * (fatBits_ / 8);
            bytes = fatBits_ / 8;
        }
        std::string e;
        if (!read_(at, static_cast<size_t>(bytes), e) || e.size() < static_cast<size_t>(bytes)) {
            fail(error, "the file table is cut short");
            return std::nullopt;
        }
        uint32_t next = le(e, 0, bytes);
        // Two entries share the middle byte: an odd cluster has the upper 12 bits of the pair
        // read, an even one the lower 12.
        if (fatBits_ == 12) next = (c & 1) ? next >> 4 : next & 0x0FFF;
        // The top four bits of a FAT32 entry are reserved and not part of the cluster number.
        if (fatBits_ == 32) next &= 0x0FFFFFFF;
        c = next;
    }
    return out;
}

std::optional<std::vector<FatEntry>> FatImage::root(std::string* error) const
{
    std::string dir;
    if (fatBits_ == 32) {
        const size_t clusterBytes = static_cast<size_t>(sectorsPerCluster_) * bytesPerSector_;
        // On FAT32 the root directory is an ordinary chain without a stored size, so the read
        // limit bounds it: 257 clusters of 4096 bytes.
        const auto clusters = chain(rootCluster_, kMaxFileBytesRead / clusterBytes + 1, error);
        if (!clusters) return std::nullopt;
        for (uint32_t c : *clusters) {
            std::string part;
            if (!read_(clusterOffset(c), clusterBytes, part)) {
                fail(error, "the root directory lies past the end of the image");
                return std::nullopt;
            }
            dir += part;
            if (dir.size() > kMaxFileBytesRead) break;
        }
    } else if (!read_(rootOffset_, static_cast<size_t>(rootEntries_) * 32, dir)) {
        fail(error, "the root directory lies past the end of the image");
        return std::nullopt;
    }
    std::vector<FatEntry> out;
    for (size_t at = 0; at + 32 <= dir.size(); at += 32) {
        const auto first = static_cast<uint8_t>(dir[at]);
        // A zero first byte ends the directory; whatever follows is not looked at. 0xE5 marks a
        // deleted entry, which is skipped.
        if (first == 0) break;
        if (first == 0xE5) continue;
        const auto attr = static_cast<uint8_t>(dir[at + 11]);
        if ((attr & 0x0F) == 0x0F || (attr & 0x08)) continue;   // long-name parts, the volume label
        FatEntry e;
        e.name = shortName(dir.substr(at, 11));
        if (e.name == "." || e.name == "..") continue;
        e.directory = (attr & 0x10) != 0;
        // The upper half of the cluster number counts on FAT32 only; on the narrower types those
        // bytes are ignored.
        e.firstCluster = (fatBits_ == 32 ? le(dir, at + 20, 2) << 16 : 0) | le(dir, at + 26, 2);
        e.size = le(dir, at + 28, 4);
        out.push_back(e);
    }
    return out;
}

std::optional<std::string> FatImage::readFile(const FatEntry& entry, size_t maxBytes, std::string* error) const
{
    const size_t want = std::min<size_t>({entry.size, maxBytes, kMaxFileBytesRead});
    std::string out;
    // An empty file has no clusters, and its first cluster of 0 would be refused by chain.
    if (want == 0) return out;
    // Only the clusters that hold the bytes wanted are looked up.
    const size_t clusterBytes = static_cast<size_t>(sectorsPerCluster_) * bytesPerSector_;
    const auto clusters = chain(entry.firstCluster, (want + clusterBytes - 1) / clusterBytes, error);
    if (!clusters) return std::nullopt;
    for (uint32_t c : *clusters) {
        if (out.size() >= want) break;
        std::string part;
        // The last piece is only as long as needed: 5000 bytes in 4096-byte clusters are read as
        // 4096 and 904. This lets a file end inside a cluster that the image cuts short.
        const size_t n = std::min(clusterBytes, want - out.size());
        if (!read_(clusterOffset(c), n, part) || part.size() < n) {
            fail(error, "the file \"" + entry.name + "\" lies past the end of the image");
            return std::nullopt;
        }
        out += part;
    }
    // Reached when the chain ended before the wanted number of clusters.
    if (out.size() < want) {
        fail(error, "the file \"" + entry.name + "\" is shorter than its directory entry says");
        return std::nullopt;
    }
    return out;
}

std::optional<FatImage> OpenFatImageFile(const std::string& path, std::string* error)
{
    // Shared with the read function below, so the file stays open as long as the image that uses
    // it.
    auto in = std::make_shared<InputFile>(InputFile::open(path, kCardImageLimit));
    if (!in->ok()) {
        fail(error, in->errorText());
        return std::nullopt;
    }
    const uint64_t size = static_cast<uint64_t>(in->size());
    FatReadAt read = [in, size](uint64_t offset, size_t length, std::string& out) {
        // Compared by subtraction, since offset + length could overflow; the first test keeps size
        // - offset from wrapping.
        if (offset > size || length > size - offset) return false;
        out.assign(length, '\0');
        return in->readAt(static_cast<int64_t>(offset), out.data(), length);
    };
    return FatImage::open(std::move(read), size, error);
}

} // namespace zl
