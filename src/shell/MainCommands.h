// Main-window commands that need no window of their own: Save, the Print
// Other Screens note and the test warning notes of the main screen.
#pragma once

#include <string>

#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
struct Services;
class Dialogs;

// Save: the current test under its own name. A test of the examples folder
// is refused with a message that points to Save As. True when the test was
// written.
bool SaveCurrentTest(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows = {});

// The text of Print Other Screens.
std::string PrintOtherScreensText();

// The main screen's notes link: writes the notes to "\TempWarnMes.txt" and
// hands the file to the system's text editor.
void ShowTestWarningNotes(const ProgramState& s, Services& services, const std::string& notes);

} // namespace zl
