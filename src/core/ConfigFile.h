// The configuration file "ZGConFig.KVO" in the program folder: the program
// state from one run to the next (the History Log, graph, report, print and
// export choices, gauge and warning settings, window and printer settings,
// remembered folders and a few counters), one value per line in one fixed
// order. A complete file has 2,523 lines plus the lines of the graph
// comment (an empty comment takes one line).
//
// After every good write the shutdown marker "~~ok~~.kvo" ("Shutdown OK")
// is written beside it; start-up deletes it after reading the file.
#pragma once

#include <string>
#include <string_view>

namespace zl {

struct ProgramState;
class Dialogs;
class TextReader;

constexpr const char* kConfigFile = "\\ZGConFig.KVO";
constexpr const char* kShutdownMarkerFile = "\\~~ok~~.kvo";

// Mode 1 writes the file (through a temporary file) and then the shutdown
// marker; any other Mode reads the file. A failure shows one message,
// "Error saving Config file.  " or "Error opening Config file.  " followed
// by the system's description and the file; the marker is written only when the file
// was. True when the whole call succeeded. A file that could not be read
// whole (it ends early: cut off, or of another program) is copied to the
// first free kept name beside it ("ZGConFig.KVO.damaged", then
// "...damaged2": an older copy stays) before anything writes over it, and the read says so in one message; the values it did hold are used.
// While ConfigWritesHeld is above 0, mode 1 only sets ConfigWritePending.
bool SaveLoadConfig(ProgramState& s, Dialogs& dialogs, int Mode);

// The text that Mode 1 writes, for the current state.
std::string ConfigFileBytes(const ProgramState& s);

// Reads the items from `in` in the file's order. Every item is guarded
// against the end of the text: what is not there keeps its value. Sets
// MaxSeriesPerTest to 8; information tips marked 1 (shown in the last run)
// become 0. False when the text ended before the last item.
bool ReadConfig(ProgramState& s, TextReader& in);
bool ReadConfigBytes(ProgramState& s, std::string bytes);

// A text as a one-line item of a settings file: line breaks inside it
// become blanks (trailing ones are dropped), so that the items after it
// keep their places.
std::string SingleLineItem(std::string_view text);

} // namespace zl
