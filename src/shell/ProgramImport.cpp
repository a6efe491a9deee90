#include "shell/ProgramImport.h"

#include <array>
#include <filesystem>
#include <optional>

#include "core/PrefFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/Backup.h"
#include "library/MediaCopy.h"
#include "shell/Documents.h"
#include "shell/Startup.h"

namespace zl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAlreadyMarkers[] = {"YAM-1000.LAP", "TQ-HP3.CFG", kImportMarkerFile};
constexpr std::array<const char*, 8> kImportSettings{"CUSTOMER.KVO", "VEHDESC.KVO", "STDZLG.KVO", "PREF",
                                                     "PREF2",        "STDIDYNO.KVO", "HEADNUM.KVO", "WETHRCAL.KVO"};
constexpr const char* kSeekAborted = "~~-99~~";

class ImportRun {
public:
    ImportRun(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier, std::string from)
        : s_(s), sv_(services), d_(services.dialogs), frame_(frame), copier_(copier), from_(std::move(from)),
          replaced_(s.programFolder, ReplacedFilesStamp(services.clock.now()))
    {
    }
    ImportEnd run();

private:
    MsgAnswer askSure(const std::string& text)
    {
        return d_.message(text, MsgButtons::YesNo, MsgIcon::Question, "Are You Sure You Want to Copy Files?", 1);
    }
    bool checksPassed();
    // One folder; nothing to go on with when the import ends in it.
    std::optional<ImportEnd> copyFolder(const std::string& from, const std::string& to, const std::string& shown);
    void copySettings();
    // The path of `name` inside `folder` of the program folder; empty, with
    // the message naming `shown` (the file or folder of the older
    // installation), when the name is refused (SetEntryPath).
    std::string target(const std::string& folder, const std::string& name, const std::string& shown);
    ImportEnd end(ImportEnd how, const std::string& text);

    ProgramState& s_;
    Services& sv_;
    Dialogs& d_;
    const BackupFrame& frame_;
    FileCopier& copier_;
    std::string from_;
    ReplacedFiles replaced_;
    bool errorMet_ = false;
    RefusedNames refused_;
};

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
    int files = 0;
    for (const auto& folder : subFolders(library))
        if (!EqualsNoCase(folder, "EXAMPLES"))
            files += static_cast<int>(matchingFiles(PathIn(library, folder), "*").size());
    const long long tests = static_cast<long long>(RoundHalfEven(files / 3.0));
    if (tests > 15) {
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

ImportEnd ImportRun::run()
{
    if (!checksPassed())
        return ImportEnd::Declined;
    // A stop pressed while nothing ran is no request to stop this import.
    s_.flags.StopRequest = 0;
    if (frame_.setBusy) frame_.setBusy(true);
    if (frame_.show) frame_.show(true);

    const std::string olderLibrary = resolveProgramPath(from_, "\\ZLGDATA");
    for (const auto& folder : subFolders(olderLibrary)) {
        if (EqualsNoCase(folder, "EXAMPLES")) {
            // The examples of the older version are never copied; the mark
            // says that this program has taken the older files once.
            const std::string examples = s_.path("\\zlgdata\\Examples");
            CopyResult r = copier_.makeFolder(examples);
            if (r.ok())
                r = copier_.write(resolveProgramPath(examples, kImportMarkerFile), "version 3.2 written\r\n");
            if (!r.ok()) {
                d_.message(r.description);
                errorMet_ = true;
            }
            continue;
        }
        const std::string to = target(s_.path("\\zlgdata"), folder, PathIn(olderLibrary, folder));
        if (to.empty())
            continue;
        if (auto ended = copyFolder(PathIn(olderLibrary, folder), to, "\\ZLGDATA\\" + folder))
            return *ended;
    }
    for (const char* name : {"VEHICLE", "ENGINE", "GraphFormats"}) {
        const std::string older = resolveProgramPath(from_, std::string("\\") + name);
        if (!IsRealFolder(older))
            continue;   // an older version without the folder
        if (auto ended = copyFolder(older, s_.path(std::string("\\") + name), std::string("\\") + name))
            return *ended;
    }
    if (d_.message("Do you want to also copy your Preferences and some other settings from the old Version?",
                   MsgButtons::YesNo, MsgIcon::Question, "Copy Additional Files?", 1)
        == MsgAnswer::Yes)
        copySettings();
    s_.config.ImportOfferCount = 100;
    return end(ImportEnd::Completed, "Earlier Version files copied to this program.");
}

std::optional<ImportEnd> ImportRun::copyFolder(const std::string& from, const std::string& to, const std::string& shown)
{
    if (frame_.setText)
        frame_.setText("Copying  " + shown + "   Files");
    sv_.clock.yield();
    if (const CopyResult r = copier_.makeFolder(to); !r.ok()) {
        d_.message(r.description);
        errorMet_ = true;
    }
    if (s_.flags.StopRequest == 1) {
        const MsgAnswer a = d_.message("Stop Import Process?" + kParagraphBreak + "Click on 'No' to continue.",
                                       MsgButtons::YesNoCancel, MsgIcon::Question, "Stop Importing?");
        if (a != MsgAnswer::No)
            return end(ImportEnd::Stopped,
                       "The import was stopped: not every file of the earlier version was copied to this program.");
        s_.flags.StopRequest = 0;
    }
    if (errorMet_)
        return end(ImportEnd::Failed, "Error encountered copying Zephlog Analyzer files.  Quitting.");

    std::error_code ec;
    fs::directory_iterator probe(from, ec);
    if (ec) {
        d_.message(ec.message());
        errorMet_ = true;
        return std::nullopt;
    }
    const std::string folderName = fs::path(to).filename().string();
    for (const auto& name : FilesToCopy(from)) {
        const std::string target = this->target(to, name, PathIn(from, name));
        if (target.empty())
            continue;
        // A second name of the older folder for a file this import wrote
        // (the names differ only in case) is not asked about: the first
        // stays, and the file the user had is kept once, before it.
        if (!replaced_.writtenFromOther(PathIn(from, name), target).empty()) {
            refused_.refuseSameFile(d_, PathIn(from, name), StoredPathOf(s_.programFolder, target), "copied");
            continue;
        }
        std::error_code exists;
        if (fs::exists(fs::symlink_status(target, exists))) {
            const MsgAnswer a = d_.message(
                "The file:" + kParagraphBreak + "   " + name + kParagraphBreak + "already exists in the v3.7 '" + folderName
                    + "' folder." + kParagraphBreak + "Click on Cancel to stop this copying process." + kParagraphBreak
                    + "Do you want to overwrite it with the one from the older Zephlog Analyzer?",
                MsgButtons::YesNoCancel, MsgIcon::Question, "Are You Sure You Want to Overwrite this File?", 1);
            if (a == MsgAnswer::Cancel)
                return end(ImportEnd::Aborted, "Copying Aborted.");
            if (a != MsgAnswer::Yes)
                continue;
        }
        const CopyResult r = replaced_.copyOver(copier_, PathIn(from, name), target);
        if (!r.ok() && r.status != CopyStatus::NotRegular && r.status != CopyStatus::SameTarget) {
            d_.message(r.description);
            errorMet_ = true;
        }
        sv_.clock.yield();
    }
    copier_.flush();
    return std::nullopt;
}

void ImportRun::copySettings()
{
    for (const char* name : kImportSettings) {
        const std::string from = resolveProgramPath(from_, name);
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(from, ec)))
            continue;
        const CopyResult r = replaced_.copyOver(copier_, from, s_.path(std::string("\\") + name));
        if (!r.ok() && r.status != CopyStatus::NotRegular && r.status != CopyStatus::SameTarget)
            d_.message(r.description);
    }
    copier_.flush();
    // The copied preferences are the ones in use from now on.
    LoadSavePrefs(s_, 1);
}

std::string ImportRun::target(const std::string& folder, const std::string& name, const std::string& shown)
{
    return refused_.entryPath(d_, folder, name, shown, "copied");
}

ImportEnd ImportRun::end(ImportEnd how, const std::string& text)
{
    copier_.flush();
    if (frame_.setBusy) frame_.setBusy(false);
    if (frame_.show) frame_.show(false);
    d_.message(text + refused_.notes("copied") + ReplacedFilesNote(replaced_));
    return how;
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
    rest = text.substr(at + 1);
    return std::string(text.substr(0, at));
}

} // namespace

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

void OfferOlderVersionImport(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier)
{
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
    if (a == MsgAnswer::Yes && ImportAllFiles(s, services, frame, copier, candidate) == ImportEnd::Completed)
        offers = 10;
    ++offers;
}

ImportEnd ImportAllFiles(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
                         const std::string& FromFolder)
{
    return ImportRun(s, services, frame, copier, FromFolder).run();
}

void ImportAllCommand(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
                      const LibraryWindows& windows)
{
    Dialogs& d = services.dialogs;
    std::string source = OlderInstallationCandidate(s);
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
        source = fs::path(found).parent_path().string();
    }
    ImportAllFiles(s, services, frame, copier, source);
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
    second = rest.empty() ? std::string() : CStr(Val(rest));
    const std::string mark = UCase(rest);
    const double h = Val(hour);
    if (InStr(mark, "PM") > 0 && h != 12)
        hour = CStr(h + 12);
    else if (InStr(mark, "AM") > 0 && h == 12)
        hour = "0";
}

} // namespace zl
