// The drives the program can read and write, under the letters its stored
// paths and menus use ("C:\", the external drive "E:\").
//
// "C" is the user's home folder. Removable volumes (memory sticks, cards,
// hot-plugged disks) take "D" onward in the order of their mount folders.
// "DriveMap.txt" in the program folder overrides both, one line per
// letter:
//
//     ; the memory stick of the dyno room
//     E = /media/dyno/STICK
//
// A letter that names no folder is a drive that is not ready. Nothing here
// ever formats, mounts or unmounts anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

// One drive: a mounted volume or a folder named in DriveMap.txt.
struct Volume {
    char letter = 0;             // 'C'..'Z'; 0 while it has none
    std::string mountFolder;     // native folder of its root
    std::string label;           // the volume's label; may be empty
    std::string fileSystem;      // "vfat", "ext4", ...; may be empty
    std::uint64_t sizeBytes = 0; // 0 when unknown
    bool removable = false;      // removable medium or hot-plugged disk
};

class Drives {
public:
    virtual ~Drives() = default;
    // The drives as they are now, each with its letter, in letter order.
    // Volumes that got no letter (past "Z", or not removable) follow with
    // letter 0.
    virtual std::vector<Volume> volumes() = 0;
};

// The file that maps letters to folders, in the program folder.
inline constexpr const char* kDriveMapFile = "\\DriveMap.txt";

// One line of DriveMap.txt.
struct DriveMapEntry {
    char letter = 0;             // upper case
    std::string folder;          // as written (trimmed)
};

// The entries of DriveMap.txt: "<letter> = <folder>" lines, a letter A to Z
// in either case, optionally followed by ":"; ";" starts a comment. Lines
// of another form are passed over; a later line for a letter replaces an
// earlier one. Only absolute folders ("/...") are taken.
std::vector<DriveMapEntry> ParseDriveMap(std::string_view text);

// Gives the letters: `home` becomes "C", the removable volumes of `mounted`
// take "D" onward by mount folder, and `map` overrides (a mapped folder
// that is a mounted volume keeps the volume's label, size and file system).
// Letters named in `map` are not given to other volumes.
std::vector<Volume> AssignDriveLetters(const std::string& home, std::vector<Volume> mounted,
                                       const std::vector<DriveMapEntry>& map);

// The native root folder of drive `letter` (either case) among `drives`;
// empty when the drive is not ready.
std::string DriveFolder(const std::vector<Volume>& drives, char letter);

} // namespace zl
