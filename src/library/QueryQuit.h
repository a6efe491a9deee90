// The quit question of the main window's exit.
#pragma once

namespace zl {

struct ProgramState;
struct LibraryWindows;
class Dialogs;

// Asks "Quit Zephlog Data Analyzer ?" (Yes, No and Cancel, question icon,
// the program's title). No or Cancel set Cancel to 1. Yes leaves Cancel 0
// and prepares the save of a loaded current test under its own name; while
// a new test is being set up the spec store holds the master specs, so the
// current test is not saved then, nor is an example test that was not
// changed. A changed example whose name is taken in My-Tests goes to the
// Save dialog (through `windows`) for a new name; when it is still not
// saved after that (the dialog cancelled, or no dialog to offer), Cancel is
// set to 1 so that its changes are not lost. Changes to a test whose spec
// file may not be written are not saved: one message names what is in the
// way, Cancel is set to 1, and quitting again leaves without them (and
// without a second message).
void QueryQuit(ProgramState& s, Dialogs& dialogs, int& Cancel, const LibraryWindows& windows);

} // namespace zl
