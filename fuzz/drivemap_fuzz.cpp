// Arbitrary DriveMap.txt files: every entry read names a letter A to Z once
// and an absolute folder, and the letters given with them go to one drive
// each.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Drives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<zl::DriveMapEntry> map = zl::ParseDriveMap(text);
    std::array<bool, 26> seen{};
    for (const auto& e : map) {
        if (e.letter < 'A' || e.letter > 'Z' || seen[static_cast<size_t>(e.letter - 'A')] || e.folder.empty()
            || e.folder[0] != '/')
            __builtin_trap();
        seen[static_cast<size_t>(e.letter - 'A')] = true;
    }

    std::vector<zl::Volume> mounted(3);
    mounted[0].mountFolder = "/media/op/STICK";
    mounted[0].removable = true;
    mounted[1].mountFolder = "/";
    mounted[2].mountFolder = "/media/op/CARD";
    mounted[2].removable = true;
    const auto drives = zl::AssignDriveLetters("/home/op", mounted, map);
    std::array<bool, 26> given{};
    for (const auto& v : drives) {
        if (v.letter == 0)
            continue;
        if (v.letter < 'A' || v.letter > 'Z' || given[static_cast<size_t>(v.letter - 'A')])
            __builtin_trap();
        given[static_cast<size_t>(v.letter - 'A')] = true;
    }
    for (const auto& e : map)
        if (zl::DriveFolder(drives, e.letter).empty())
            __builtin_trap();
    return 0;
}
