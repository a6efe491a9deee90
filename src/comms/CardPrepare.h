// Preparing a memory card for the Zephlog III USB box ("Format Flash"): on
// this system nothing is formatted. A removable FAT volume is chosen (or
// found already prepared), its root cleared of the few regular files it
// may hold, and the segment files and "DIR.TXT" written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Drives.h"

namespace zl {

struct ProgramState;
struct Services;

// A volume the card tools may write: removable, with a letter, and neither
// the volume of "/" nor of the program folder.
bool IsCardVolume(const ProgramState& s, const Volume& v);
// "E:  /media/dyno/CARD  CARD  16.0 GB" for the prompts.
std::string CardVolumeText(const Volume& v);
// The lines of the card volumes for the letter prompts.
std::string CardVolumeList(const ProgramState& s, const std::vector<Volume>& drives);
// True for the FAT file systems the box reads.
bool IsFatFileSystem(const std::string& fileSystem);
// The card volume of `letter`, nullopt when it names none.
std::optional<Volume> CardVolume(const ProgramState& s, const std::vector<Volume>& drives, char letter);

// What the preparation shows while it runs (Label7 and Label8 of its frame).
struct CardPrepareView {
    std::function<void(const std::string&)> status;
    std::function<void(const std::string&)> progress;
};

// "Format Flash" for logger type `loggerType` at the sample rate `rateText`
// (the screen's item 5). True when the card was prepared.
bool PrepareMemoryCard(ProgramState& s, Services& services, int loggerType, const std::string& rateText,
                       const std::vector<Volume>& drives, const CardPrepareView& view = {});

} // namespace zl
