// The preference files "pref" (169 lines) and "pref2" (56 lines) of the
// program folder, the table of the 60 preference choices, and the values
// derived from the choices.
//
// "pref":  the two printout heading lines, entries 0..19, a reserved line,
//          TestFolderWord, UseUserColors, then the colours of data sets
//          1..48 for background 1, 2 and 3.
// "pref2": entries 20..39, the five e-mail settings, entries 40..59,
//          LogoFilePath and the ten drag-race estimate inputs.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/PrefIndex.h"
#include "core/state/Preferences.h"

namespace zl {

struct ProgramState;
class TextReader;

constexpr const char* kPrefFile = "\\pref";
constexpr const char* kPref2File = "\\pref2";

// Mode 1 reads both files and derives HistoryLogSize, TqHpFormat,
// TorqueUnit, PowerUnit and BackupReminderRuns; any other Mode writes both
// files whole (each through a temporary file). In both cases the unit
// labels are then set from entry 36. Failures are passed over silently, as
// the callers expect (a missing file keeps the values as they were; a
// missing "pref" loads the default graph colours); the result says whether
// every file was read or written.
//
// A file that is there but cannot be read whole (a folder, a pipe, no
// permission, too large) keeps every value as it was and holds both files:
// no write replaces them until a read finds them whole or missing
// (PrefFilesRead), and none while one is found so now (FileToReplace).
// Only a missing file is taken for none yet.
//
// A write that fails records the file and the reason (NotSavedFile,
// NotSavedReason); one that succeeds clears them.
bool LoadSavePrefs(ProgramState& s, int Mode);

// The message of preferences that could not be saved: `lead`, the file and
// the reason recorded by the failed write, then `tail` (FileFailureText).
std::string PrefsNotSavedText(const Preferences& p, const std::string& lead, const std::string& tail = {});

// The message naming a preference file the last read could not read whole
// (FileProblemText with `consequence`); empty when both were read whole or
// are missing.
std::string PrefFilesHeldText(const ProgramState& s, const std::string& consequence);
// What the program does about such a file, said at the start and when the
// Preferences open (OK asks before it replaces one: FileReplace.h).
inline constexpr const char* kPrefsNotReadFromIt =
    "The preferences it holds are not in use, and no preference is saved over it.  Make the file readable again "
    "(or remove it to start from the default preferences), then start the program again.";

// The figures of the drag-race estimate (DragEstimateInputs 0 to 3) as the
// estimate can use them: a vehicle weight and two RPMs from 0 to their
// largest, a driveline efficiency from 0 to 100 percent (a text that is no
// number reads as 0). Every reader of these figures takes them through here.
struct DragFigures {
    double weight = 0, efficiency = 0, startRpm = 0, shiftRpm = 0;
};
inline constexpr double kMaxVehicleWeight = 100000;   // lb, or kg with metric units
inline constexpr double kMaxEstimateRpm = 100000;
// The figures of `inputs` (the weight in the units of `metric`), or nothing
// when one lies outside its range; `outside` then says which: its caption
// as the Preferences show it, what it holds and the range.
std::optional<DragFigures> DragEstimateFigures(const std::array<std::string, 10>& inputs, bool metric,
                                               std::string* outside = nullptr);
// The entries whose choice the program counts with (an RPM increment, a
// filtering level, a printed width or shift, a wheelbase, a time, a
// holdoff): each is used only as an index of its list.
inline constexpr int kPrefNumberEntries[] = {
    kPrefPrintedGraphWidth, kPrefMainRpmIncrement, kPrefMainFilterLevel, kPrefWheelbase,
    kPrefMinimumEt,         kPrefFrequencyHoldoff, kPrefReducePrintedGraph, kPrefGraphBorderShift,
    kPrefGraphBorderSpacing,
};
// Entry `entry` of `p` when its list holds it, else the list's default
// index (what Restore Defaults sets). Every use that counts with one of
// kPrefNumberEntries reads it through here.
int PrefChoice(const Preferences& p, int entry);

// The message naming each preference file that holds a value the program
// can not use: a number no entry can hold (read as the default choice,
// which is used instead), an entry the program counts with outside its
// list (the default choice is used) or a drag-race figure the estimate can not use
// (no estimate is shown), with each value; empty when every value can be
// used. Nothing is written back: the file keeps its values until the
// Preferences are saved.
std::string PrefValuesOutsideText(const ProgramState& s);

// Readers and writers of the two files, for text in memory. Every item is
// guarded against the end of the text. A "pref" that ends before the
// colour table is complete loads the default colours for the whole table.
void ReadPrefFile(Preferences& p, TextReader& in);
void ReadPref2File(Preferences& p, TextReader& in);
void ReadPrefBytes(Preferences& p, std::string bytes);
void ReadPref2Bytes(Preferences& p, std::string bytes);
std::string PrefFileBytes(const Preferences& p);
std::string Pref2FileBytes(const Preferences& p);

// Backup reminder interval (new files) for the choice of entry 54;
// 0 = never remind.
int ReminderCountForChoice(int choice);
// HistoryLogSize, TqHpFormat, TorqueUnit, PowerUnit and BackupReminderRuns
// from the entries (what reading does, and OK in the Preferences window).
void DerivePrefValues(Preferences& p);
// TempUnit, BaroUnit, BaroUnitName, VolumeUnit, LengthUnit, AltitudeUnit
// from entry 36 (1 = metric).
void SetUnitLabels(Preferences& p);
// Restore Defaults: the entries only; texts and colours stay.
void RestoreDefaultPrefs(Preferences& p);

// One choice list of the Preferences window: entry i of Pref is the list
// index chosen in list i.
struct PrefChoiceList {
    std::string tab;         // the window's tab holding the list
    std::string frame;       // the frame on that tab, "" for none
    std::string caption;
    std::vector<std::string> choices;   // from list index 0 upward
    int defaultIndex = 0;    // what Restore Defaults sets
    bool shown = true;       // hidden lists keep their stored value
};
const std::array<PrefChoiceList, kPrefEntries>& PreferenceTable();

} // namespace zl
