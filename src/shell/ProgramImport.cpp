/*
 * Copies the tests, support folders and, if wanted, the settings of an older installation into the
 * program folder. ImportAllCommand and OfferOlderVersionImport find the older folder and hand it
 * to ImportAllFiles, which starts an ImportRun. The run asks its questions first, lists the
 * folders to take, and then copies one file per turn of the event loop, so the window stays alive
 * and ImportAllFiles returns while copying still goes on. What was refused, passed over or
 * replaced is gathered on the way and told in one closing message, after which the caller's
 * callback gets the outcome. The remaining functions show help texts, handle the Vista command and
 * split a date and time text.
 */
#include "shell/ProgramImport.h"

#include "core/SystemError.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/PrefFiles.h"
#include "core/ShownPath.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "core/RememberEntries.h"
#include "library/Backup.h"
#include "library/EngineNumbers.h"
#include "library/MasterSpecs.h"
#include "library/MediaCopy.h"
#include "library/WeatherCal.h"
#include "shell/Documents.h"
#include "shell/Startup.h"

namespace zl {

namespace fs = std::filesystem;

namespace {

// Any one of these names in the EXAMPLES folder makes checksPassed ask whether to go on. The last
// is the mark that copyOn writes itself, so a later import notices the earlier one.
constexpr const char* kAlreadyMarkers[] = {"YAM-1000.LAP", "TQ-HP3.CFG", kImportMarkerFile};
// The settings files an import takes, as the program spells them: one the
// program folder lacks is made under that name.
constexpr std::array<const char*, 8> kImportSettings{kCustomerFile,     kVehicleDescriptionFile, kMasterLoggerSpecFile,
                                                     kPrefFile,         kPref2File,              kMasterDynoSpecFile,
                                                     kEngineNumberFile, kWeatherCalFile};
// The value of SeekPath that ImportAllCommand takes as an aborted search. An empty path is a
// different answer: nothing was found.
constexpr const char* kSeekAborted = "~~-99~~";

// Must be created through a shared_ptr, because later() calls shared_from_this. Between two steps
// the waiting timer or command step holds the run; once copyOn returns without planning another,
// the run goes away. Program state, services and copier are held by reference across those turns,
// so they have to outlive the import.
class ImportRun : public std::enable_shared_from_this<ImportRun> {
public:
    // The stamp for replaced files is taken from the clock once, here, so the whole import works
    // with a single stamp however long it runs.
    ImportRun(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier, std::string from,
              std::function<void(ImportEnd)> done, std::shared_ptr<void> keep)
        : s_(s), sv_(services), d_(services.dialogs), frame_(frame), copier_(copier), from_(std::move(from)),
          done_(std::move(done)), keep_(std::move(keep)),
          replaced_(s.programFolder, ReplacedFilesStamp(services.clock.now()))
    {
    }
    void run();

private:
    MsgAnswer askSure(const std::string& text)
    {
        return d_.message(text, MsgButtons::YesNo, MsgIcon::Question, "Are You Sure You Want to Copy Files?", 1);
    }
    bool checksPassed();
    // One folder of the older installation to copy: a folder of its
    // library (its place in this library found when it begins), one of
    // the program folder's own, or the library's examples (only marked).
    struct OlderFolder {
        // Library folders still need their place checked, Root folders get their full target path
        // in run(), and an Examples entry carries no paths at all, as nothing is read from it.
        enum class Kind { Library, Root, Examples } kind;
        // For a Library folder `to` first holds the bare folder name; copyOn replaces it by the
        // full path, or by an empty text when the name is refused. `shown` is the text for the
        // progress line.
        std::string from, to, shown;
        // Empty until beginFolder lists the older folder. The list then stays fixed, so the file
        // index carried from turn to turn keeps its meaning.
        std::vector<std::string> files;
    };
    // Copies from file `k` of folder `f` on, a file at a time: after the
    // progress line of a folder and after each file the event loop turns
    // at the top (the stop button answers there) and the copy goes on from
    // the clock's timer, once no command runs; then the settings and the
    // end.
    void copyOn(size_t f, size_t k);
    void later(size_t f, size_t k);
    // The start of folder `f` once its progress line was shown: false
    // when there is nothing to copy in it or the import ended there.
    bool beginFolder(OlderFolder& folder);
    void finishCopying();
    void copySettings();
    // The path of `name` inside `folder` of the program folder; empty, with
    // the message naming `shown` (the file or folder of the older
    // installation), when the name is refused (SetEntryPath).
    std::string target(const std::string& folder, const std::string& name, const std::string& shown);
    void end(ImportEnd how, const std::string& text);

    ProgramState& s_;
    Services& sv_;
    Dialogs& d_;
    const BackupFrame frame_;
    FileCopier& copier_;
    std::string from_;
    std::function<void(ImportEnd)> done_;
    std::shared_ptr<void> keep_;   // what the caller keeps alive until the import has ended
    // Filled in run() before the first copy and not added to afterwards; the folder indexes that
    // later() carries depend on that.
    std::vector<OlderFolder> folders_;
    // One object for the whole import, the settings included, so the test for a second name of an
    // already written file knows the earlier copies too.
    ReplacedFiles replaced_;
    // Set by a failed copy, folder or mark. It does not end the import at once: the other files of
    // the folder are still tried, and beginFolder reads it when the next folder starts.
    bool errorMet_ = false;
    // Lets copyOn tell the two meanings of false from beginFolder apart: a folder that could not
    // be read, or an import that is over.
    bool ended_ = false;
    RefusedNames refused_;
    std::vector<std::string> passedOver_;   // the entries of the older folders that are no files to copy
};
// Asks up to two questions, and anything but Yes to either declines the import. It runs before the
// window is set busy and before any file is touched, so declining leaves nothing to undo.
bool ImportRun::checksPassed()
{
    const std::string examples = s_.path("\\zlgdata\\EXAMPLES");
    bool already = false;
    for (const auto& name : matchingFiles(examples, "*"))
        for (const char* marker : kAlreadyMarkers)
            already = already || EqualsNoCase(name, marker);
    if (already
        && askSure("It appears that you have already copied Files to this version 3.7.  Continuing to copy from the old "
                   "Version to this Version 3.7 may overwrite tests you have created."
                   + kParagraphBreak + "Do you want to continue anyway?")
               != MsgAnswer::Yes)
        return false;

    const std::string library = s_.path("\\zlgdata");
    // A test is counted as three files, with EXAMPLES left out. 46 files give 15.33, rounded to
    // 15, and no question; 47 give 15.67, rounded to 16, and the question comes.
    int files = 0;
    for (const auto& folder : subFolders(library))
        if (!EqualsNoCase(folder, "EXAMPLES"))
            files += static_cast<int>(matchingFiles(PathIn(library, folder), "*").size());
    const long long tests = static_cast<long long>(RoundHalfEven(files / 3.0));
    if (tests > 15) {
        // The texts around `n` have no space before it, because Str, as in VB, puts a blank in
        // front of a number that is not negative.
        const std::string n = Str(tests);
        if (askSure("There are already" + n
                    + " Test Files saved in this Version 3.7, which indicates you may have already copied your files "
                      "over to this version 3.7, or have created"
                    + n + " new Test Files." + kParagraphBreak
                    + "If there are any files in the older program with the same name as in your new v3.7 program, "
                      "you will be asked if you want to overwrite them (which could be"
                    + n + " times)." + kParagraphBreak + "Do you want to continue anyway?")
            != MsgAnswer::Yes)
            return false;
    }
    return true;
}

void ImportRun::run()
{
    // Declining does not go through end(): the window was not set busy yet and no closing message
    // is due. The callback is tested first because ImportAllCommand passes an empty one.
    if (!checksPassed()) {
        ended_ = true;
        if (done_) done_(ImportEnd::Declined);
        return;
    }
    // A stop pressed while nothing ran is no request to stop this import.
    s_.flags.StopRequest = 0;
    // end() takes both of these back, so every way out after this point has to pass through it.
    if (frame_.setBusy) frame_.setBusy(true);
    if (frame_.show) frame_.show(true);

    const std::string olderLibrary = resolveProgramPath(from_, "\\ZLGDATA");
    SetListing library = ListSetFolders(olderLibrary);
    passedOver_ = std::move(library.passedOver);
    for (const auto& folder : library.names) {
        // EXAMPLES is queued like the others so that the mark is written when its turn comes.
        // Without such a folder in the older library no mark is made.
        if (EqualsNoCase(folder, "EXAMPLES"))
            folders_.push_back({OlderFolder::Kind::Examples, {}, {}, {}, {}});
        else
            folders_.push_back({OlderFolder::Kind::Library, PathIn(olderLibrary, folder), folder,
                                "\\ZLGDATA\\" + folder, {}});
    }
    for (const char* name : {"VEHICLE", "ENGINE", "GraphFormats"})
        folders_.push_back({OlderFolder::Kind::Root, resolveProgramPath(from_, std::string("\\") + name),
                            s_.path(std::string("\\") + name), std::string("\\") + name, {}});
    // Runs directly up to the first progress line; from there on the steps come from the timer.
    copyOn(0, 0);
}

// The two stages are both needed: the timer lets the event loop turn, and whenNoCommand holds the
// copy back while a command is running. Each lambda holds `self`, which keeps the run alive while
// it waits.
void ImportRun::later(size_t f, size_t k)
{
    sv_.clock.after(0, [self = shared_from_this(), f, k] {
        self->s_.steps.whenNoCommand("import: the next file", self.get(), [self, f, k] { self->copyOn(f, k); });
    });
}

bool ImportRun::beginFolder(OlderFolder& folder)
{
    // A failure here only sets errorMet_; the test further down ends the import, after a pending
    // stop request had its question.
    if (const CopyResult r = copier_.makeFolder(folder.to); !r.ok()) {
        d_.message(FileFailureText(r.description, r.path, {}));
        errorMet_ = true;
    }
    // The request is looked at when a folder begins, so one made in the middle of a folder waits
    // for the next. Yes and Cancel both stop the import; No clears the request, or the next folder
    // would ask again.
    if (s_.flags.StopRequest == 1) {
        const MsgAnswer a = d_.message("Stop Import Process?" + kParagraphBreak + "Click on 'No' to continue.",
                                       MsgButtons::YesNoCancel, MsgIcon::Question, "Stop Importing?");
        if (a != MsgAnswer::No) {
            end(ImportEnd::Stopped,
                "The import was stopped: not every file of the earlier version was copied to this program.");
            return false;
        }
        s_.flags.StopRequest = 0;
    }
    // Catches the folder that could not be made just above as well as an error left over from an
    // earlier folder.
    if (errorMet_) {
        end(ImportEnd::Failed, "Error encountered copying Zephlog Analyzer files.  Quitting.");
        return false;
    }
    std::error_code ec;
    // Opened only to learn whether the older folder can be read; with the error code it reports a
    // failure instead of throwing. ended_ stays false in that case, so copyOn moves on to the next
    // folder, where errorMet_ ends the import.
    fs::directory_iterator probe(folder.from, ec);
    if (ec) {
        d_.message(FileFailureText(SystemErrorText(ec.value()), folder.from, {}));
        errorMet_ = true;
        return false;
    }
    SetListing listing = ListFilesToCopy(folder.from);
    folder.files = std::move(listing.names);
    passedOver_.insert(passedOver_.end(), listing.passedOver.begin(), listing.passedOver.end());
    return true;
}

// `k` is the place within the folder: 0 means its progress line is still to be shown, 1 that it
// begins now, and from 1 on the next file is number k - 1. With three files the steps come with k
// = 1, 2, 3 and 4; the last finds no file left, flushes and goes to the next folder with k = 0.
void ImportRun::copyOn(size_t f, size_t k)
{
    for (; f < folders_.size(); ++f, k = 0) {
        OlderFolder& folder = folders_[f];
        if (k == 0) {
            if (folder.kind == OlderFolder::Kind::Examples) {
                // The examples of the older version are never copied; the
                // mark says that this program has taken the older files once.
                const std::string examples = s_.path("\\zlgdata\\Examples");
                CopyResult r = copier_.makeFolder(examples);
                // The mark is written only when the folder is there; `r` then holds whichever of
                // the two steps failed, for the one message below.
                if (r.ok())
                    r = copier_.write(resolveProgramPath(examples, kImportMarkerFile), "version 3.2 written\r\n");
                if (!r.ok()) {
                    d_.message(FileFailureText(r.description, r.path, {}));
                    errorMet_ = true;
                }
                continue;
            }
            if (folder.kind == OlderFolder::Kind::Library) {
                // Replaces the bare name by the full path. This happens once per folder, since
                // later steps come with k above 0. A refused name skips the whole folder.
                folder.to = target(s_.path("\\zlgdata"), folder.to, folder.from);
                if (folder.to.empty())
                    continue;
            } else if (!IsRealFolder(folder.from)) {
                continue;   // an older version without the folder
            }
            if (frame_.setText)
                frame_.setText("Copying  " + folder.shown + "   Files");
            // The folder begins once the line was seen and the stop
            // button had its turn.
            later(f, k + 1);
            return;
        }
        // beginFolder has to run exactly once per folder, at k = 1, before folder.files is used.
        if (k == 1 && !beginFolder(folder)) {
            if (ended_)
                return;
            continue;
        }
        const std::string folderName = fs::path(folder.to).filename().string();
        // File k - 1 of the folder.
        for (size_t i = k - 1; i < folder.files.size(); ++i) {
            const std::string& name = folder.files[i];
            // The new variable hides the method of the same name, hence `this->`. Refused names
            // are passed over here without a turn of the event loop.
            const std::string target = this->target(folder.to, name, PathIn(folder.from, name));
            if (target.empty())
                continue;
            // A second name of the older folder for a file this import wrote
            // (the names differ only in case) is not asked about: the first
            // stays, and the file the user had is kept once, before it.
            if (!replaced_.writtenFromOther(PathIn(folder.from, name), target).empty()) {
                refused_.refuseSameFile(d_, PathIn(folder.from, name), StoredPathOf(s_.programFolder, target),
                                        "copied");
                continue;
            }
            std::error_code exists;
            // symlink_status does not follow a link, so a link whose goal is gone still counts as
            // existing and is not overwritten without the question.
            if (fs::exists(fs::symlink_status(target, exists))) {
                const MsgAnswer a = d_.message(
                    "The file:" + kParagraphBreak + "   " + ShownPath(name) + kParagraphBreak + "already exists in the v3.7 '"
                        + ShownPath(folderName) + "' folder." + kParagraphBreak + "Click on Cancel to stop this copying process."
                        + kParagraphBreak + "Do you want to overwrite it with the one from the older Zephlog Analyzer?",
                    MsgButtons::YesNoCancel, MsgIcon::Question, "Are You Sure You Want to Overwrite this File?", 1);
                // Cancel ends the whole import at once, and files copied before stay. No skips
                // this one file and the loop goes on with the next.
                if (a == MsgAnswer::Cancel)
                    return end(ImportEnd::Aborted, "Copying Aborted.");
                if (a != MsgAnswer::Yes)
                    continue;
            }
            const CopyResult r = replaced_.copyOver(copier_, PathIn(folder.from, name), target);
            // A source that is no regular file, or that is the target itself, is not an error:
            // nothing is shown and the import goes on.
            if (!r.ok() && r.status != CopyStatus::NotRegular && r.status != CopyStatus::SameTarget) {
                d_.message(FileFailureText(r.description, r.path, {}));
                errorMet_ = true;
            }
            // The next file once the event loop has turned.
            later(f, i + 2);
            return;
        }
        // Reached when the folder has no file left, also when the last ones were refused or
        // declined. A folder cut short by Cancel is flushed in end().
        copier_.flush();
    }
    finishCopying();
}

void ImportRun::finishCopying()
{
    if (d_.message("Do you want to also copy your Preferences and some other settings from the old Version?",
                   MsgButtons::YesNo, MsgIcon::Question, "Copy Additional Files?", 1)
        == MsgAnswer::Yes)
        copySettings();
    // Any value above 9 stops the offer made by OfferOlderVersionImport, so an import started from
    // the menu ends the offers as well.
    s_.config.ImportOfferCount = 100;
    end(ImportEnd::Completed, "Earlier Version files copied to this program.");
}

// Unlike the test files, the settings are copied without a question for each one. A failed file is
// reported but does not set errorMet_, so the others are still tried and the import counts as
// completed.
void ImportRun::copySettings()
{
    for (const char* name : kImportSettings) {
        const std::string from = resolveProgramPath(from_, name);
        std::error_code ec;
        // Missing files are skipped silently, and so are links, as symlink_status looks at the
        // link itself.
        if (!fs::is_regular_file(fs::symlink_status(from, ec)))
            continue;
        const CopyResult r = replaced_.copyOver(copier_, from, s_.path(name));
        if (!r.ok() && r.status != CopyStatus::NotRegular && r.status != CopyStatus::SameTarget)
            d_.message(FileFailureText(r.description, r.path, {}));
    }
    // Flushed before the preferences are loaded below, since that step depends on the files just
    // copied.
    copier_.flush();
    // The copied preferences are the ones in use from now on.
    LoadSavePrefs(s_, 1);
}

// Going through refused_ also records the refusal, which end() lists in its closing message.
std::string ImportRun::target(const std::string& folder, const std::string& name, const std::string& shown)
{
    return refused_.entryPath(d_, folder, name, shown, "copied");
}

// The common way out once copying has begun. ended_ is set first so that callers further up see
// it, the busy state is lifted before the message shows, and the callback comes last. No further
// step may be planned after this call.
void ImportRun::end(ImportEnd how, const std::string& text)
{
    ended_ = true;
    copier_.flush();
    if (frame_.setBusy) frame_.setBusy(false);
    if (frame_.show) frame_.show(false);
    d_.message(text + refused_.notes("copied") + PassedOverNote(passedOver_, "copied", "an import copies")
               + ReplacedFilesNote(replaced_));
    if (done_) done_(how);
}

// The text before `separator` (all of it when there is none); `rest` gets
// what follows.
std::string textBefore(std::string_view text, char separator, std::string_view& rest)
{
    const auto at = text.find(separator);
    if (at == std::string_view::npos) {
        rest = {};
        return std::string(text);
    }
    // `rest` may be the very view the caller passed as `text`, as DateTimeComponents does; that
    // works because `text` is a copy of the view. `rest` points into the caller's characters,
    // which must outlive it.
    rest = text.substr(at + 1);
    return std::string(text.substr(0, at));
}

} // namespace

// Looks beside the program folder, without regard to case, and takes the first match. The result
// is empty when the program folder has no parent or no such neighbour exists.
std::string OlderInstallationCandidate(const ProgramState& s)
{
    const std::string parent = fs::path(s.programFolder).parent_path().string();
    if (parent.empty())
        return {};
    for (const auto& name : subFolders(parent))
        if (EqualsNoCase(name, kOlderProgramFolder))
            return PathIn(parent, name);
    return {};
}

void OfferOlderVersionImport(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
                             std::shared_ptr<void> keep)
{
    // A reference into the configuration, not a copy: the callback below changes it after this
    // function may have returned, so `s` must still exist then. Values 0 to 9 still ask, and the
    // text counts down from 10 to 1.
    int& offers = s.config.ImportOfferCount;
    if (offers > 9)
        return;
    // The maker's shared folder of the other platform has no counterpart
    // here; only the folder beside the program folder is looked for.
    const std::string candidate = OlderInstallationCandidate(s);
    if (candidate.empty())
        return;
    const MsgAnswer a = services.dialogs.message(
        "It appears that you also have Zephlog Analyzer v2.0 or 3.2 installed.  Do you want the program to copy your "
        "old files to this new Version 3.7?"
            + kParagraphBreak
            + "You can also copy these files any time in the future by clicking on 'File' (upper left corner of Main "
              "Screen), then select 'Import All Files'."
            + kParagraphBreak
            + "It is recommended you do this right away to avoid overwritting files you have created with this new "
              "Version 3.7."
            + kParagraphBreak + "You will only be asked this" + Str(static_cast<long long>(10 - offers))
            + " more times when you start this program." + kParagraphBreak
            + "You can turn Off this question by clicking on the 'Don't Ask About Updating' button in Preferences.",
        MsgButtons::YesNo, MsgIcon::Question, "Copy Files from Older Versions of Zephlog Analyzer ?", 1);
    // A No uses up one of the offers, and so does an import that was declined, stopped, aborted or
    // failed.
    if (a != MsgAnswer::Yes) {
        ++offers;
        return;
    }
    // The count moves once the import has ended: a completed one ends the
    // offers.
    ImportAllFiles(
        s, services, frame, copier, candidate,
        [&offers](ImportEnd how) {
            // With the increment below a completed import leaves 11, which replaces the 100 set by
            // finishCopying; both are above the limit of 9.
            if (how == ImportEnd::Completed)
                offers = 10;
            ++offers;
        },
        std::move(keep));
}

void ImportAllFiles(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
                    const std::string& FromFolder, std::function<void(ImportEnd)> done, std::shared_ptr<void> keep)
{
    // The callback can be called before this returns, for instance when a question in checksPassed
    // is declined. Otherwise it comes from a later turn of the event loop.
    std::make_shared<ImportRun>(s, services, frame, copier, FromFolder, std::move(done), std::move(keep))->run();
}

void ImportAllCommand(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
                      const LibraryWindows& windows, std::shared_ptr<void> keep)
{
    Dialogs& d = services.dialogs;
    std::string source = OlderInstallationCandidate(s);
    // A neighbouring folder without a library is no use as a source, so the user is sent to look
    // for the older program instead.
    if (!source.empty() && !IsRealFolder(resolveProgramPath(source, "\\ZLGDATA")))
        source.clear();
    if (d.message("This feature will copy all Test Files and additional support files you have created in an earlier "
                  "version of Zephlog Analyzer to this version 3.7.  Do you want to continue?",
                  MsgButtons::YesNo, MsgIcon::Question, "Copy Files from Zephlog Analyzer?", 1)
        != MsgAnswer::Yes) {
        d.message("You can also use the 'Backup' and 'Restore' commands to copy files from a different Version 3.7 "
                  "Zephlog Analyzer program to this Version 3.7 Zephlog Analyzer program.");
        return;
    }
    if (source.empty()) {
        d.message("The next screen will let you look through any disk drive (typically 'C:') on your entire computer "
                  "to find the earlier Zephlog Analyzer.");
        // SeekPath serves both ways: it carries the file name to look for into the search window
        // and the found path back. Without a window it is cleared, or the name itself would be
        // taken for a found path.
        s.browse.SeekPath = "ZGCONFIG.KVO";
        if (windows.showFileSeek)
            windows.showFileSeek();
        else
            s.browse.SeekPath.clear();
        const std::string found = s.browse.SeekPath;
        if (found.empty()) {
            d.message("Unable to locate earlier Zephlog Analyzer on your system.");
            return;
        }
        if (found == kSeekAborted) {
            d.message("Process Aborted");
            return;
        }
        // The search returns a file; the folder holding it is taken as the older installation.
        source = fs::path(found).parent_path().string();
    }
    ImportAllFiles(s, services, frame, copier, source, {}, std::move(keep));
}

void ImportSomeCommand(ProgramState& s, Services& services)
{
    ShowTextDocument(services, s.path(kImportHelpFile), "Help Importing Data Files");
}

void ExportCommand(ProgramState& s, Services& services)
{
    ShowTextDocument(services, s.path(kExportHelpFile), "Help Exporting Data Files");
}

void ImportVistaCommand(ProgramState& s, Services& services)
{
    s.edition.WindowsVersion = GetWindowsVersionName();
    // The question is asked only when the version name lacks "Vista". Leaving here also leaves
    // VirtualStoreChecked as it was.
    if (InStr(s.edition.WindowsVersion, "Vista") == 0
        && services.dialogs.message("This option only makes sense if you are running Vista, which it appears you do "
                                    "not have.  Do you want to continue anyway?",
                                    MsgButtons::YesNoCancel, MsgIcon::Question, "Continue Anyway?")
               != MsgAnswer::Yes)
        return;
    CheckCopyingForVista(s, services);
    s.config.VirtualStoreChecked = 1;
}

void CheckCopyingForVista(ProgramState&, Services& services)
{
    services.dialogs.message(CopyBackReport(0, {}));
}

std::string CopyBackReport(int copied, const std::string& foundFolders)
{
    return Str(static_cast<long long>(copied))
           + " files copied from Vista's 'VirtualStore' folder to the Program's actual data folder(s).\r\n\r\n"
             "Vista 'VirtualStore' folders found in:\r\n\r\n"
           + foundFolders;
}

// Splits a text such as "3/7/2004 2:05:09 PM" into month 3, day 7, year 2004, hour 14, minute 05
// and second 9. Year and second pass through Val and lose leading zeros; month, day and minute
// keep their spelling. Parts that are missing come back empty.
void DateTimeComponents(std::string_view text, std::string& hour, std::string& minute, std::string& second,
                        std::string& month, std::string& day, std::string& year)
{
    std::string_view time, rest;
    const std::string date = textBefore(text, ' ', time);
    std::string_view dateRest;
    month = textBefore(date, '/', dateRest);
    day = textBefore(dateRest, '/', dateRest);
    year = dateRest.empty() ? std::string() : CStr(Val(dateRest));

    hour = textBefore(time, ':', rest);
    minute = textBefore(rest, ':', rest);
    // `rest` still holds the AM or PM mark behind the seconds; Val reads the number in front and
    // stops at the letters.
    second = rest.empty() ? std::string() : CStr(Val(rest));
    const std::string mark = UCase(rest);
    const double h = Val(hour);
    // Turns the hour into the 24-hour count: 2 PM becomes 14, 12 PM stays 12 and 12 AM becomes 0.
    // Without a mark the hour keeps its text.
    if (InStr(mark, "PM") > 0 && h != 12)
        hour = CStr(h + 12);
    else if (InStr(mark, "AM") > 0 && h == 12)
        hour = "0";
}

} // namespace zl
