// A memory card image of arbitrary bytes: the FAT reader's boot sector,
// root directory and file reads stay inside the image and end; "dir.txt"
// and the integrity check take any bytes and names.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comms/CardReader.h"
#include "comms/FatImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string image(reinterpret_cast<const char*>(data), size);
    const auto read = [&image](uint64_t offset, size_t length, std::string& out) {
        if (offset > image.size() || length > image.size() - offset) return false;
        out = image.substr(static_cast<size_t>(offset), length);
        return true;
    };
    (void)zl::ParseCardDir(image);
    std::string error;
    const auto fat = zl::FatImage::open(read, image.size(), &error);
    if (!fat) return 0;
    if (fat->fatBits() != 12 && fat->fatBits() != 16 && fat->fatBits() != 32) std::abort();
    const auto root = fat->root(&error);
    if (!root) return 0;
    std::vector<std::string> names;
    for (const zl::FatEntry& e : *root) {
        names.push_back(e.name);
        if (const auto bytes = fat->readFile(e, 4096, &error); bytes && bytes->size() > 4096) std::abort();
    }
    const zl::CardFileCheck c = zl::CheckCardFiles(names);
    if (c.segments != 8 && c.segments != 16) std::abort();
    return 0;
}
