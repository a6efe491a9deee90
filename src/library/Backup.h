// Backup of the test library and the settings files to a chosen drive, as a
// backup set that Restore reads back (and that moves between
// installations unchanged):
//
//   <drive>\ZLG37-Backup\<customer folder>\...   every file of each folder
//                                               of "\zlgdata"
//   <drive>\ZLG37-Backup\<settings file>         those of BackupSettingsFiles
//                                               that exist
//   <drive>\Vehicle, \ENGINE, \GraphFormats      the files of the program
//                                               folder's folders
//   <drive>\ZLGBK<n>                             "ZLG Backup Count" CR LF, n the
//                                               media number from 1, then
//                                               "Run <id> Part <n>" CR LF: the
//                                               run (16 hex digits) and part
//                                               it holds
//
// The menu command starts the backup; after every file it goes on from the
// clock's timer once no other command runs, so window events come through
// between files. It shows its progress in the main window's frame "Backup
// Progress" and stops when asked through StopRequest (the frame's "Stop
// Backup").
// A media that fills up can be followed by another; the copy goes on there
// at the file that did not fit, so each file is on one media. On a media
// that holds nothing of a backup the part is written in place, a whole file
// at a time, so that it is a part Restore can use at every moment. On one
// that does, the part is written beside what the media held and takes its
// place only once it is whole, on the media it was written to, and before
// the program asks whether to go on to another media: the media can be
// swapped while the question is up. A media swapped at any other moment
// (during the copy, while "Stop Backup?" is up) gets nothing more, nor
// does the one put in its place, and the end says what the media taken
// out holds. What earlier backups left there (the backup folder,
// "ZLG37-Backup.old", ".new", markers) is named in one question and goes
// only when the user chooses to overwrite it (a part not followed by another
// gives its place back to it). The end message counts the files found in
// place on the media, and names every entry of the library and the root
// folders that the set has no place for (a folder inside a customer
// folder, a link, a file loose in the library).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;
struct Services;
class Dialogs;
class FileCopier;

inline constexpr const char* kBackupFolderName = "ZLG37-Backup";
inline constexpr const char* kBackupMarkerPrefix = "ZLGBK";
inline constexpr const char* kBackupMarkerLine = "ZLG Backup Count";

// The settings files of a backup set, in the order they are copied.
const std::array<const char*, 10>& BackupSettingsFiles();
// The folders of the program folder that go to the media's root.
const std::array<const char*, 3>& BackupRootFolders();

// What backup, restore and import ask of the main window: its frame
// "Backup Progress" with the progress line, the busy pointer, and the
// redraw of the main screen. Every member may be empty.
struct BackupFrame {
    std::function<void(bool shown)> show;
    std::function<void(const std::string& text)> setText;
    std::function<void(bool busy)> setBusy;
    std::function<void()> redrawMainScreen;
};

// "Backup Test Data". `copier` writes to the media. The copy goes on from
// the clock's timers between files (the call returns after the first one);
// `copier` must live until the backup has ended, which `keep` (held by the
// backup until then) can see to.
void Backup(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
            std::shared_ptr<void> keep = {});

// ---- shared by backup, restore and import ---------------------------------

// Two line breaks of a message: the end of a paragraph.
inline const std::string kParagraphBreak = "\r\r";

// `name` inside the native `folder`.
std::string PathIn(const std::string& folder, const std::string& name);
// True for a folder that is no link.
bool IsRealFolder(const std::string& path);

// The letters of the drives known now, joined by ", " ("C, D, E").
std::string DriveLettersText(const ProgramState& s);

// Asks "Pick which drive (letter) to <verb>:" among the known drives until
// one is given: the answer trimmed and in capitals; an answer that is no
// single letter of the list is refused and asked again. The drive as a
// letter and ":"; nothing when the user cancels or gives no answer.
// `process` names the work in the prompt ("backup", "restore"); the first
// letter of `offered` is proposed.
std::optional<std::string> AskDriveLetter(ProgramState& s, Services& services, const std::string& verb,
                                          const std::string& process, const std::string& offered);

// The words of the question that chooses the drive of a backup or a
// restore.
struct DriveQuestion {
    std::string copies;    // "backup copies of all Zephlog Test Files"
    std::string title;     // "Save Backup Copies of Zephlog Test Files?"
    std::string verb;      // "back up to": "Pick which drive (letter) to back up to:"
    std::string process;   // "backup": "not backup these files", "stop this backup process"
};

// Asks whether to use the drive offered first (ExternalDriveRoot): Yes
// takes it as it is written ("E:\"), No asks for a letter among the known
// drives (AskDriveLetter) and gives it with ":". Nothing when the user
// cancels, gives no letter or no drive is offered.
std::optional<std::string> ChooseDrive(ProgramState& s, Services& services, const DriveQuestion& words);

// The drive a backup or a restore went to or came from, offered first the
// next time ("E:\").
void OfferDriveNextTime(ProgramState& s, const std::string& drive);

// "1,301": the K a copy of `bytes` needs, (1.3 x bytes + 1000) x 0.001
// formatted "###,##0".
std::string NeededKilobytes(double bytes);

// A folder of a backup set or of the program folder as a copy of the set
// sees it: the names it takes (the regular files, or the real sub-folders)
// and the native paths of every other entry, which the copy passes over
// (folders inside a folder of files, links, pipes, a file loose among the
// folders). What a write cut short left behind is no file of the user's
// and is in neither.
struct SetListing {
    std::vector<std::string> names;
    std::vector<std::string> passedOver;
};
SetListing ListFilesToCopy(const std::string& folder);
SetListing ListSetFolders(const std::string& folder);

// The end message's note on the entries a backup, a restore or an import
// passed over, each named (`verb` "backed up", "restored", "copied"; `rule`
// what takes only the files directly inside its folders); empty for none.
std::string PassedOverNote(const std::vector<std::string>& paths, const std::string& verb,
                           const std::string& rule = "a backup holds");

// Paths as the lines of a message: indented, each cut to what a message
// can show, at most ten of them.
std::string PathLines(const std::vector<std::string>& paths);

// False for a name that no folder of a set can hold: one with a '\' or
// '/' (SetEntryPath refuses it by name, whatever the media).
bool IsSetEntryName(const std::string& name);
// The bytes of the files (native paths) that can be read now.
double FileBytes(const std::vector<std::string>& paths);

// The native root of drive `letter` after looking at the drives again;
// empty when the drive is not ready.
std::string MediaRoot(ProgramState& s, Services& services, char letter);

// The progress line after a file: "File: 3 of 12  Cust\run1.cfg".
std::string ProgressLine(int count, int total, const std::string& folder, const std::string& name);

// The stop check after a file: when StopRequest is 1, asks `text` (Yes, No
// and Cancel) titled `title`. True to stop (Yes, Cancel); No clears the
// request and the work goes on.
bool StopWanted(ProgramState& s, Dialogs& dialogs, const std::string& text, const std::string& title);

// A name of a backup set or an older installation whose path would lead
// out of the program folder (ResolveInside refuses it): the message that
// names it ("<name> was not <verb>: its name points outside <place>"), and
// the end message's note on how many were refused (empty for none).
// `verb` is "restored", "copied" or "backed up".
std::string OutsideNameText(const std::string& name, const std::string& verb,
                            const std::string& place = "the program folder");
std::string OutsideNamesNote(int count, const std::string& verb, const std::string& place = "the program folder");

// Where an entry of a backup set or an older installation goes: each file
// of a set's folder is one name, so a name that holds a '\' or '/' names a
// place the set's folders do not have, even when it stays inside the
// program folder.
enum class SetName {
    Taken,
    Outside,       // it would lead out of `folder` (ResolveInside refuses it)
    NotInLayout,   // it holds a '\' or '/'
};

// The native path of the entry `name` inside `folder` (matched without
// regard to case); empty, with `why`, when it is refused.
std::string SetEntryPath(const std::string& folder, const std::string& name, SetName& why);

// The names that a restore or an import did not take, by why, and what it
// says about them: each one in a message of its own that names it, and the
// totals in the end message.
struct RefusedNames {
    int outside = 0;    // the name would lead out of the program folder
    int layout = 0;     // the name holds a '\' or '/'
    int sameFile = 0;   // an earlier file of the run was written to that file

    // The message for one refused name (`shown` names the entry), and for
    // one whose file the run wrote before (`written`, as a program path).
    static std::string text(SetName why, const std::string& shown, const std::string& verb);
    static std::string sameFileText(const std::string& shown, const std::string& written, const std::string& verb);
    void count(SetName why) { ++(why == SetName::Outside ? outside : layout); }
    // The native path of `name` inside `folder` (SetEntryPath); empty when
    // it is refused, which is counted and said in a message naming `shown`.
    std::string entryPath(Dialogs& dialogs, const std::string& folder, const std::string& name,
                          const std::string& shown, const std::string& verb);
    // A refused name counted and said in a message naming `shown`.
    void refuse(Dialogs& dialogs, SetName why, const std::string& shown, const std::string& verb);
    // A name whose file the run wrote before (`written`) counted and said.
    void refuseSameFile(Dialogs& dialogs, const std::string& shown, const std::string& written,
                        const std::string& verb);
    // The notes of the end message ("" when nothing was refused).
    std::string notes(const std::string& verb) const;
};

// The names of the marker files ("ZLGBK...") in `root`, sorted.
std::vector<std::string> BackupMarkers(const std::string& root);

} // namespace zl
