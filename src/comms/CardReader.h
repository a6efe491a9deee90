// Finding and checking the USB box's memory card: a mounted card (a folder)
// or a FAT image file holding the directory file "dir.txt" and one segment
// file per segment ("A.txt" to "H.txt", or to "P.txt").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Drives.h"

namespace zl {

struct ProgramState;
class Dialogs;

// "dir.txt": byte 1 the letter after the last recorded segment, byte 2
// the highest segment (64 or less: H), byte 7 the rate code.
struct CardDir {
    int lastSegment = 0;
    int highestSegment = 0;
    int rateCode = 0;
};
// nullopt when the file is shorter than its 7 bytes.
std::optional<CardDir> ParseCardDir(std::string_view bytes);

// A card's root: the names of its regular files and a reader of one of them
// (names matched without regard to case).
struct CardRoot {
    std::string where;     // the folder or the image file
    bool image = false;
    std::vector<std::string> files;
    std::function<std::optional<std::string>(const std::string& name, std::string* error)> read;
    bool hasFile(const std::string& name) const;
};
// A folder or a FAT image file; nullopt with `error` when neither can be read.
std::optional<CardRoot> OpenCardRoot(const std::string& path, std::string* error);

// What the integrity check finds: the segment count (16 with "P.txt"), the
// first missing segment letter (0 none), more files than the card holds.
struct CardFileCheck {
    int segments = 8;
    char missing = 0;
    bool extra = false;
};
CardFileCheck CheckCardFiles(const std::vector<std::string>& files);

// CheckMemoryCard: asks about a missing or extra file; true when the user
// chose not to go on.
bool CheckMemoryCard(Dialogs& dialogs, const CardFileCheck& check);

// ReadMemoryCard: the first candidate (MemoryCardDrive, then the drives
// from the last to the first, never "C" nor the volumes of the system, the
// home folder or the program folder) that holds "dir.txt" and "a.txt" and
// passes the check. nullopt: none found, or the user stopped at a question.
struct MemoryCardFound {
    std::string drive;     // "E:", or the folder or image path
    std::string where;     // the folder or image path
    bool image = false;    // an image file: never to be formatted
    CardDir dir;
};
std::optional<MemoryCardFound> ReadMemoryCard(ProgramState& s, Dialogs& dialogs, const std::vector<Volume>& drives,
                                              const std::string& homeFolder);

} // namespace zl
