// Which test is current, its linked files, change flags and the file
// requests to the test library.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/Drives.h"

namespace zl {

// Paths: CurrentTestPath, EngineFilePath and VehicleFilePath are native
// absolute paths (as resolveProgramPath / resolveStoredPath give them).
// CurrentTestName is the spec file's name with its extension ("run1.cfg")
// as the program's text (TextOfName: it is shown and printed), and
// CurrentTestFolder the name of the folder that holds it ("My-Tests") as
// the disk spells it, both kept in step with CurrentTestPath by
// SplitCurrentTestPath (library/PathHelpers.h), which splits at '\' and '/'. A path joined from these parts with '\'
// goes through NativePath (library/PathHelpers.h) before it is used.
struct CurrentTest {
    std::string CurrentTestPath, CurrentTestName, CurrentTestFolder;
    // While a save to the external drive has set CurrentTestPath to the
    // drive's path for its own work: the test's own path it was lent from,
    // and the path it was lent to (empty otherwise).
    std::string PathLentFrom, PathLentTo;
    std::string EngineFilePath, EngineFileName, VehicleFilePath, VehicleFileName;
    int TestChanged = 0;
    // TestChanged as it was when a window saved the working copy that it
    // reloads on closing.
    int TestChangedBeforeGraph = 0;
    int TestChangedSaved = 0;
    int EngineChanged = 0;
    int VehicleChanged = 0;
    int TestLoaded = 0;
    // The spec file whose numbers were converted to the program's units as
    // it was opened; its next save keeps the file as it was beside it.
    std::string UnitsConvertedFile;
    int SpecsEdited = 0;
    std::string TestDate, TestTime;
    // The graph module's track map and friction circle were built for the
    // current test (cleared by every open of a test).
    int MapBuilt = 0, FcBuilt = 0;
    // The last switch of the program's units that converted this test: its
    // texts (spec slots, then channel sensor texts) before and after, and
    // the direction (1 to metric, 0 to English; -1 none). A switch back
    // gives every text the user has not edited since its own old value.
    std::string UnitsSwitchPath;
    int UnitsSwitchDirection = -1;
    std::vector<std::string> UnitsSwitchBefore, UnitsSwitchAfter;
};

struct FileRequests {
    int SpecFileKind = 0;
    int SaveMode = 0;
    int UseAdvancedDialog = 0;
    std::string WorkFilePath;
    int FileOpFailed = 0;
    int FileCheckResult = 0;
    int FileFormatCheck = 0;
    int FileMetric = 0;   // 1: the spec file read last was kept in metric units
    int ExternalDriveMode = 0;
    std::string ExternalDriveRoot = "A:\\";
    // The drives and their letters as last looked at (the shell refreshes
    // them from the Drives service before the commands that use a letter);
    // paths with a letter resolve through them (NativePath).
    std::vector<Volume> KnownDrives;
    int UseExampleFolders = 0;
    std::string LastDialogFolder;
    std::string ExternalFilePath;
    std::string EnteredName;
    int ClearSpecsAfterSave = 0;   // 1: SaveFile clears the kind's specs after a good save
    // The spec files the user was told, in this run, keep characters beyond
    // Windows-1252.
    std::set<std::string> BeyondCp1252Told;
    // The test whose changes the quit question could not save (its spec
    // file may not be written): the user was told, and quitting again
    // leaves without them.
    std::string QuitUnsavedTest;
    // The test whose changes a spec screen was told can not be saved (its
    // spec file may not be written): they stay in the test, marked as not
    // saved, no save tries the file again unasked, and the quit question
    // asks about them.
    std::string SaveRefusedTest;
};

} // namespace zl
