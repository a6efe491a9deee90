/*
 * Each saving wrapper here notes the current test's path, lets the write go ahead, and then
 * compares the old path with the new one to tell whether an example has moved into a copy the user
 * must hear of.
 */
#include "library/ExampleCopy.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/ShownPath.h"
#include "library/LibraryWindows.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"

namespace zl {

bool OwnCopyBeforeWriting(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows, int files)
{
    const std::string before = s.test.CurrentTestPath;
    if (!OwnTestBeforeWriting(s, dialogs, windows, files))
        return false;
    SayWhereExampleWent(s, dialogs, before);
    return true;
}

void SaveTestUnderItsName(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows)
{
    // A copy, not a reference: the save may change CurrentTestPath, and the comparison afterwards
    // needs the old value.
    const std::string before = s.test.CurrentTestPath;
    // Cleared before the early return below, so that a failure left from an earlier save is not
    // taken for one of this call.
    s.files.FileOpFailed = 0;
    // An example that would be written exactly as it ships holds no change
    // of the user's: no copy of it is made.
    if (IsExampleTest(s, before) && ExampleSavedAsItShips(s))
        return;
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 2;
    SaveFile(s, dialogs, windows);
    SayWhereExampleWent(s, dialogs, before);
}

void SayWhereExampleWent(const ProgramState& s, Dialogs& dialogs, const std::string& examplePath)
{
    const std::string& now = s.test.CurrentTestPath;
    if (now == examplePath || !IsExampleTest(s, examplePath) || IsExampleTest(s, now))
        return;
    dialogs.message("The example test has been changed, so it has been saved among your own tests as:\r\r    " +
                        ShownPath(NativePath(s, now)) +
                        "\r\rThe example itself stays as it ships.  Your changes are in this copy, which is now "
                        "the current test.",
                    MsgButtons::OK, MsgIcon::Information, "Example Saved in My-Tests");
}

} // namespace zl
