/*
 * Opens a test from an external drive and saves the current one to it. Both commands look at the
 * drives again and then steer the shared OpenFile and SaveFile through flags in s.files. The flags
 * are set just before each call, and ExternalDriveMode goes back to 0 afterwards, so that a later
 * ordinary open or save is not taken for one of the drive.
 */
#include "shell/ExternalDrive.h"

#include "core/Drives.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

constexpr int kOpenFromExternalDrive = 3;

} // namespace

void RefreshKnownDrives(ProgramState& s, Services& services)
{
    if (services.drives)
        s.files.KnownDrives = services.drives->volumes();
}

bool OpenFromExternalDrive(ProgramState& s, Services& services, const LibraryWindows& windows)
{
    auto& f = s.files;
    auto& t = s.test;
    RefreshKnownDrives(s, services);
    // Answering No falls through to the open with the changes unsaved; only Cancel or an
    // unsuccessful save ends the command here.
    if (t.TestChanged == 1 && t.TestLoaded == 1) {
        const std::string& name = t.CurrentTestName;
        const MsgAnswer answer = services.dialogs.message(
            "Save your changes to " + name + " ?\r\rChanges you have made to " + name
                + " since you Opened it will be lost unless you save them now by clicking on Yes.",
            MsgButtons::YesNoCancel, MsgIcon::Question, "Update Current File before Opening New ");
        if (answer == MsgAnswer::Cancel) {
            f.ExternalDriveMode = 0;
            return false;
        }
        if (answer == MsgAnswer::Yes) {
            // The changes are saved through the Save dialog first; the open
            // goes on only when they were.
            f.ExternalDriveMode = 0;
            f.SpecFileKind = 0;
            f.SaveMode = 0;
            f.FileOpFailed = 0;
            SaveFile(s, services.dialogs, windows);
            // Either a reported failure or a change flag that is still set stops the open, because
            // it would replace the unsaved changes.
            if (f.FileOpFailed == 1 || t.TestChanged != 0)
                return false;
        }
    }
    f.ExternalDriveMode = 1;
    f.SpecFileKind = 0;
    f.FileOpFailed = 0;
    f.UseAdvancedDialog = 1;
    // The Save dialog offers the customer folder chosen last.
    const std::string folderBefore = t.CurrentTestFolder;
    t.CurrentTestFolder = s.browse.SelectedTestFolder;
    OpenFile(s, services.dialogs, kOpenFromExternalDrive, windows);
    // Nothing else may take the next save for one to the external drive.
    f.ExternalDriveMode = 0;
    f.UseAdvancedDialog = 0;
    if (f.FileOpFailed == 1) {
        t.CurrentTestFolder = folderBefore;
        return false;
    }
    s.browse.OpenedFromList = 0;
    t.TestLoaded = 1;
    s.browse.CommentsEdited = 0;
    return true;
}

void SaveToExternalDrive(ProgramState& s, Services& services, const LibraryWindows& windows)
{
    auto& f = s.files;
    auto& drive = s.prefs.Pref[kPrefFloppyDrive];
    if (drive > 1)
        services.dialogs.message("Saving to a CD drive is not possible unless you have a Writable CD drive and have "
                                 "formatted the CD correctly using the Writable CD drive's software.");
    int before = 0;
    // The loop repeats only when SaveFile changed the preference, which drive sees because it is a
    // reference. If it goes from 1 to 2, the save runs again with before at 2 and ends once it
    // stays 2.
    do {
        RefreshKnownDrives(s, services);
        f.ExternalDriveMode = 1;
        f.SpecFileKind = 0;
        f.UseAdvancedDialog = 0;
        f.SaveMode = 2;
        f.FileOpFailed = 0;
        before = drive;
        SaveFile(s, services.dialogs, windows);
    } while (drive != before);
    f.ExternalDriveMode = 0;
    f.SaveMode = 0;
}

} // namespace zl
