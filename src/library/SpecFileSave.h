// Writing a spec file (its layout is described in SpecFile.h): the save
// under its own name, by the Save dialog, to the external drive and of an
// example into My-Tests, and the save that waits until no command runs.
#pragma once

#include "library/LibraryWindows.h"

#include <functional>
#include <string>

namespace zl {

struct ProgramState;
class Dialogs;

// Writes the spec set of SpecFileKind to the target of SaveMode: 1 the
// working copy, 2 the file under its own name (a test below "\zlgdata\"
// in CurrentTestFolder; an engine file in "\Engine\", a vehicle file in
// "\VEHICLE\"), 3 the full path in WorkFilePath; 0 or less shows the Save
// dialog. UseAdvancedDialog picks the target in the standard save dialog;
// ExternalDriveMode saves to or imports from the external drive. A test of
// the examples folder is saved into "My-Tests" with its data and lap
// files. Failures are reported here and leave FileOpFailed = 1.
void SaveFile(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows = {});

// A save of the current test that comes while a command may run (the one
// on losing the focus, the automatic save of changed peaks): `save` runs
// once no command runs (now, when none does), as a command of `owner`
// (the address of the window it serves; its waiting work goes with it).
// It belongs to the test under its own path as it stood before the
// running command lent it (the save to the external drive sets the
// current test's path to the drive's for its own work and puts it back
// when it ends). Where the current test's path is another one when its
// turn comes (another test was opened meanwhile), `save` does not run and
// nothing is written: the test stays marked as changed.
//
// `queue` carries the work to where no other command runs (empty: the
// gate's whenNoCommand, for `owner`); a window's reaction to the window
// system passes its CommandLater, which first leaves the window system's
// event. With SaveOf::CurrentTest the work runs whatever test is current
// then: the exit, which names the test in its question before it saves.
// Every save of the current test that may come while a command runs goes
// through here.
using CommandQueue = std::function<void(std::string name, std::function<void()> work)>;
enum class SaveOf { OwnTest, CurrentTest };
void SaveWhenNoCommand(ProgramState& s, std::string name, const void* owner, std::function<void()> save,
                       const CommandQueue& queue = {}, SaveOf of = SaveOf::OwnTest);
// The current test's own path: the one a save to the external drive lent
// the current test path from while it runs, else the current test path.
const std::string& OwnTestPath(const ProgramState& s);

// True when the current test is an example whose save under its own name
// would write exactly the file it ships as (its time, date and peaks taken
// as a save takes them): that save would only put a copy of the example
// into My-Tests. The example is then marked unchanged.
bool ExampleSavedAsItShips(ProgramState& s);

// The bytes SaveFile writes for `Kind` and `SaveMode`, from the state as it
// stands.
std::string SpecFileBytes(const ProgramState& s, int Kind, int SaveMode);

// The same without the path lines: the text the file holds of its own (the
// specs, channels and notes), which a character check looks at.
std::string SpecFileOwnText(const ProgramState& s, int Kind, int SaveMode);

namespace specfile {

// The save SaveFile makes; with `keepBackup` the file it replaces is kept
// as a backup copy first. False when it failed or was cancelled.
bool saveSpecFile(ProgramState& s, Dialogs& d, const LibraryWindows& w, bool keepBackup);

} // namespace specfile

} // namespace zl
