// A small read-only reader of FAT12, FAT16 and FAT32 volume images: the
// boot sector's layout, the root directory's short names, and the bytes of
// a file found there. Every number read from the image is checked against
// the image before it is used: a damaged image gives an error, never a read
// outside it or an endless cluster chain.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zl {

// Reads `length` bytes at `offset` of the image into `out`; false past its end.
using FatReadAt = std::function<bool(uint64_t offset, size_t length, std::string& out)>;

struct FatEntry {
    std::string name;        // "DIR.TXT": the short name, as stored (upper case)
    uint32_t size = 0;
    uint32_t firstCluster = 0;
    bool directory = false;
};

class FatImage {
public:
    // nullopt with `error` when the boot sector does not describe a FAT volume
    // that fits the image.
    static std::optional<FatImage> open(FatReadAt read, uint64_t imageBytes, std::string* error);

    int fatBits() const { return fatBits_; }   // 12, 16 or 32
    // The root directory's files and folders (no labels, no deleted entries).
    std::optional<std::vector<FatEntry>> root(std::string* error) const;
    // A file's bytes, at most `maxBytes`.
    std::optional<std::string> readFile(const FatEntry& entry, size_t maxBytes, std::string* error) const;

private:
    FatImage() = default;
    // The first `wanted` clusters of the chain from `first` (fewer where it
    // ends); an error where it leaves the volume or the image, or where it
    // runs in a circle.
    std::optional<std::vector<uint32_t>> chain(uint32_t first, size_t wanted, std::string* error) const;
    uint64_t clusterOffset(uint32_t cluster) const;

    FatReadAt read_;
    uint64_t imageBytes_ = 0;
    uint32_t bytesPerSector_ = 0, sectorsPerCluster_ = 0;
    uint64_t fatOffset_ = 0, rootOffset_ = 0, dataOffset_ = 0;
    uint32_t rootEntries_ = 0, rootCluster_ = 0;
    uint32_t clusterCount_ = 0;      // the clusters of the volume the file table has entries for
    uint64_t imageClusters_ = 0;     // the clusters whose data begins inside the image
    int fatBits_ = 0;
};

// A FAT image file on disk, read through an open stream.
std::optional<FatImage> OpenFatImageFile(const std::string& path, std::string* error);

} // namespace zl
