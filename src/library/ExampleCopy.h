#pragma once
// The user's own copy of a shipped example. An example is never written:
// a change the user keeps goes into its copy among the user's own tests
// ("My-Tests" beside the examples folder), which then becomes the current
// test, and the user is told where that copy is. A command whose result
// leaves the example as it ships makes no copy at all.
#include <string>

namespace zl {

class Dialogs;
struct LibraryWindows;
struct ProgramState;

// Before a command writes the change it keeps into the files in `files` of
// the current test (TestFileSet flags): OwnTestBeforeWriting, and when that
// put an example into its own copy, the user is told where. False when
// nothing may be written (the user was told).
bool OwnCopyBeforeWriting(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows, int files);

// Saves the current test under its own name (SaveFile with SpecFileKind 0
// and SaveMode 2; FileOpFailed 1 after a failure, which was said); an
// example goes into its own copy, and the user is told where, unless it
// would be written exactly as it ships (then nothing is written). Every save
// of the current test under its own name goes through here.
void SaveTestUnderItsName(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows);

// After a save of the current test: when the test was the example
// `examplePath` before it and is now the example's copy among the user's
// own tests, one message says where the copy is. Every save that may put
// an example into its copy says so through here.
void SayWhereExampleWent(const ProgramState& s, Dialogs& dialogs, const std::string& examplePath);

} // namespace zl
