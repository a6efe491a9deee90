// The exit of the program: the Exit command and every attempt to close the
// main window.
#pragma once

#include <string>

namespace zl {

struct ProgramState;
struct LibraryWindows;
struct Services;
class Dialogs;

// Commits the comment box's text (`comment`) to TestNotes, asks the quit
// question, closes the device ports and writes the configuration file and
// the shutdown marker. True when the program is to end now; false when the
// user answered No or Cancel, or a changed example was left unsaved
// (nothing is written then). `windows` offers the Save dialog; with
// `services` the USB box's fan is switched off (its ports).
bool RunExitSequence(ProgramState& s, Dialogs& dialogs, const std::string& comment, const LibraryWindows& windows,
                     Services* services = nullptr);

} // namespace zl
