#include "library/QueryQuit.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/LibraryWindows.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

constexpr const char* kQuitUnsaved =
    "The changes made to this test have not been saved.  To leave without them, quit again.";

} // namespace

void QueryQuit(ProgramState& s, Dialogs& dialogs, int& Cancel, const LibraryWindows& windows)
{
    const MsgAnswer answer =
        dialogs.message("Quit Zephlog Data Analyzer ?", MsgButtons::YesNoCancel, MsgIcon::Question, "");
    if (answer != MsgAnswer::Yes) {
        Cancel = 1;
        return;
    }
    Cancel = 0;
    // Only what the user changed is saved: a test left as it was opened is
    // not written again (nor an example put into My-Tests as a copy of
    // itself).
    const auto& t = s.test;
    auto changed = [&t] { return t.TestChanged != 0 || t.EngineChanged != 0 || t.VehicleChanged != 0; };
    if (s.test.TestLoaded >= 1 && s.ui.NewTestInProgress != 1 && changed()) {
        // Changes to a test of the user's own that can not be saved (its
        // spec file, or its folder, may not be written) are said once, and
        // the program stays; quitting again leaves without them. (A changed
        // example goes into My-Tests, below: the program stays as long as
        // its changes went nowhere.)
        const bool example = IsExampleTest(s, s.test.CurrentTestPath);
        if (!example && s.files.QuitUnsavedTest == s.test.CurrentTestPath)
            return;
        if (!example && !TestFilesMayBeWritten(s, dialogs, kTestSpecFile, {}, kQuitUnsaved)) {
            s.files.QuitUnsavedTest = s.test.CurrentTestPath;
            Cancel = 1;
            return;
        }
        s.files.UseAdvancedDialog = 0;
        s.files.ExternalDriveMode = 0;
        SaveTestUnderItsName(s, dialogs, windows);
        // The example's changes went nowhere (its name is taken in My-Tests
        // and no new name was given): back to the program, nothing lost.
        if (EqualsNoCase(t.CurrentTestFolder, "EXAMPLES") && changed()) {
            Cancel = 1;
        } else if (s.files.FileOpFailed == 1) {
            // A write that failed was said: the program stays with the
            // changes, and quitting again leaves without them.
            s.files.QuitUnsavedTest = s.test.CurrentTestPath;
            Cancel = 1;
        }
    }
}

} // namespace zl
