/*
 * Saves the current test under its own name and supplies two texts for the main window. SaveFile
 * takes its instructions from fields of s.files and leaves its outcome there too, so
 * SaveCurrentTest sets them just before the call and reads one back right after.
 */
#include "shell/MainCommands.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "shell/Documents.h"
#include "shell/DynoNotes.h"

namespace zl {

bool SaveCurrentTest(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows)
{
    // With no test loaded (none opened, or its spec file deleted) there is
    // nothing to save, and no spec file is made without its data.
    if (s.test.TestLoaded != 1)
        return false;
    SplitCurrentTestPath(s);
    // The folder name is compared without regard to case, and the refusal comes before any field
    // of s.files is touched.
    if (EqualsNoCase(SplitPath(s.test.CurrentTestPath).LastFolder, "EXAMPLES")) {
        const std::string& word = s.prefs.TestFolderWord;
        dialogs.message("You can NOT save a test file to the 'Examples' " + word +
                        ".  Use the 'Save As' command and save this test to a new " + word +
                        " not called 'Examples'.");
        return false;
    }
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 2;
    // Cleared first because the return value is read from it: a failure left by an earlier file
    // operation could otherwise pass for this one's.
    s.files.FileOpFailed = 0;
    SaveFile(s, dialogs, windows);
    return s.files.FileOpFailed == 0;
}

std::string PrintOtherScreensText()
{
    return "Most screens have a Print Button or Print menu item at the top of the screen, including Graphs and "
           "Reports.  In the Report screen, you have many options for including the data for various screens with "
           "the report printout.  To see these options, make a report (click on Report at the top of this main "
           "screen), then click on Print at the top of the Report screen.";
}

void ShowTestWarningNotes(const ProgramState& s, Services& services, const std::string& notes)
{
    std::string path;
    // Must run first: it fills in path, which the next call opens.
    WriteTestWarningNotes(s, notes, &path);
    ShowTextDocument(services, path, "Test Warning Notes");
}

} // namespace zl
