// The Current Readings settings file: 129 lines, one value per line, in the
// folder "Current Readings Configs" of the program folder: per gauge slot 0
// to 7 its top, bottom and channel; per channel 1 to 50 its low and high
// warning levels; then the filtering, the trace seconds, the exhaust bar
// graph's bottom and top and the window-state memory.
#pragma once

#include <string>

namespace zl {

struct ProgramState;

constexpr const char* kReadingsSettingsFolder = "\\Current Readings Configs";
constexpr int kReadingsSettingsLines = 129;

// The file's text for the settings in `s` (CR LF line ends).
std::string ReadingsSettingsBytes(const ProgramState& s);

// Reads a settings file's text into `s`. A file that ends early leaves the
// settings after its end unchanged. Every value read is brought into the
// range the window's dialogs allow (channels 0 to 100, trace seconds 5 to
// 500, exhaust bottom 0 to 1500 and top 300 to 2500, filtering 0 to 3,
// window state 0 or 1). Returns the number of values read.
int ReadReadingsSettings(ProgramState& s, const std::string& bytes);

} // namespace zl
