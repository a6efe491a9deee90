// The quit question of the main window's exit.
#pragma once

namespace zl {

struct ProgramState;
class Dialogs;

// Asks "Quit Zephlog Data Analyzer ?" (Yes, No and Cancel, question icon,
// the program's title). No or Cancel set Cancel to 1. Yes leaves Cancel 0
// and prepares the save of a loaded current test under its own name; while
// a new test is being set up the spec store holds the master specs, so the
// current test is not saved then, nor is an example test that was not
// changed.
void QueryQuit(ProgramState& s, Dialogs& dialogs, int& Cancel);

} // namespace zl
