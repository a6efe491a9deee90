// Bringing files from elsewhere into the program folder: the import of an
// older installation ("ZLG20" beside the program folder, or one found with
// File Seek), its offer at start-up, the rest of the File menu's
// Import/Export (the help documents on moving data, the copy-back of files
// that Windows Vista redirected, which finds nothing on this system).
//
// The import copies through the one copy routine (library/MediaCopy.h):
// nothing of the program folder is replaced without a question or without
// being kept under "\Replaced Files\" first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
struct Services;
struct BackupFrame;
class FileCopier;

// The older installation's folder name and the marker of a done import.
inline constexpr const char* kOlderProgramFolder = "ZLG20";
inline constexpr const char* kImportMarkerFile = "HAVE WRITTEN V32";
inline constexpr const char* kImportHelpFile = "\\text\\Import Help.txt";
inline constexpr const char* kExportHelpFile = "\\text\\Export Help.txt";

// "ZLG20" in the folder that holds the program folder (name matched
// without regard to case); empty when there is none.
std::string OlderInstallationCandidate(const ProgramState& s);

// The offer at start-up (the sixth activation of a run), at most ten times.
// The count of offers moves when the import has ended.
void OfferOlderVersionImport(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
                             std::shared_ptr<void> keep = {});

enum class ImportEnd { Completed, Declined, Stopped, Aborted, Failed };

// Copies the older installation in `FromFolder` (native, no trailing
// separator) into the program folder. Only a Completed import sets
// ImportOfferCount to 100. The files are copied from the clock's timers,
// one at a time once no command runs (the call returns after the first);
// `done` is told how it ended. `copier` must live until then, which `keep`
// (held by the import until it has ended) can see to.
void ImportAllFiles(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
                    const std::string& FromFolder, std::function<void(ImportEnd)> done = {},
                    std::shared_ptr<void> keep = {});

// "Import All Files From Another Zephlog Program": the candidate beside the
// program folder, else one looked for with File Seek, then ImportAllFiles.
void ImportAllCommand(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
                      const LibraryWindows& windows, std::shared_ptr<void> keep = {});

// "Import Some Files From Another Zephlog Program" and "Export Data": the
// help texts on moving tests, engines and settings.
void ImportSomeCommand(ProgramState& s, Services& services);
void ExportCommand(ProgramState& s, Services& services);

// "Import 'Lost' Vista Files": asks first when the system is no Vista, then
// CheckCopyingForVista; sets VirtualStoreChecked.
void ImportVistaCommand(ProgramState& s, Services& services);
// The copy-back from the per-user stores that Windows Vista fills. This
// system keeps no such stores, so nothing is copied; the report says so.
void CheckCopyingForVista(ProgramState& s, Services& services);
// The report of the copy-back.
std::string CopyBackReport(int copied, const std::string& foundFolders);

// Splits a file's date and time "m/d/yyyy h:mm:ss PM" into its six numbers
// as text. The hour is on the 24-hour clock when the time carries AM or
// PM (12 AM is 0, 12 PM is 12); the second and the year are the number
// values of their texts, written without blanks. Parts that are missing
// come back empty.
void DateTimeComponents(std::string_view text, std::string& hour, std::string& minute, std::string& second,
                        std::string& month, std::string& day, std::string& year);

} // namespace zl
