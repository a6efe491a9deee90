// The Preferences window's work without the window: the values it shows,
// the inputs that depend on other inputs, the checks of the e-mail boxes
// and the OK sequence.
//
// The window edits a copy (PrefInputs). The stored preferences change only
// when OK has run to its end and both preference files were written; No to
// a question, Cancel, or Restore Defaults followed by Cancel leave them as
// they were, in memory and on disk.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/PrefIndex.h"
#include "core/state/Preferences.h"

namespace zl {

struct ProgramState;
class Dialogs;

// The window's text boxes (SpecData).
enum PrefText : int {
    kPrefTextHeading1 = 0,
    kPrefTextHeading2 = 1,
    kPrefTextFolderWord = 3,
    kPrefTextSmtpPort = 4,     // "Port" of the SMTP sender; empty means 25
    kPrefTextIpAddress = 5,
    kPrefTextSmtpServer = 6,
    kPrefTextSender = 7,
    kPrefTextPaintPath = 8,
    kPrefTextLogo = 9,
    kPrefTextWeight = 10,
    kPrefTextEfficiency = 11,
    kPrefTextStartRpm = 12,
    kPrefTextShiftRpm = 13,
    kPrefTextCount = 14,
};

// Maximum lengths of the text boxes (0: no box of that index).
int PrefTextMaxLength(int box);

// Lists hidden in this edition (they keep their stored value).
bool PrefListHidden(int list);

struct PrefInputs {
    std::array<int, kPrefEntries> list{};
    std::array<std::string, kPrefTextCount> text{};
    // Entries 36 and 37 as they were when the values were shown.
    int shownUnits = 0;
    int shownEngineUnits = 0;
    // The weight typed for the stored units, kept while list 36 shows the
    // other units, so that switching back shows it again.
    std::optional<std::string> weightForStoredUnits;
};

// The stored values as the window shows them (LoadPref).
PrefInputs LoadPref(const Preferences& p);

// What the window enables and the weight caption (UpdatePref).
struct PrefEnabling {
    bool dragInputs = true;        // list 46 not at 0
    bool emailInputs = true;       // list 38 at 0 ("Other-use specs below")
    bool engineUnits = true;       // list 36 not Metric
    std::string weightCaption;     // "Vehicle Weight, lbs" / "Vehicle Weight, KG"
};
PrefEnabling PrefDependentInputs(const PrefInputs& in);

// List 36 was clicked: converts the vehicle weight when the choice differs
// from the stored units (divided by 2.205 to Metric, times 2.205 to
// English, "######0.###"), and shows the typed weight again when the
// choice comes back to the stored units.
void PrefUnitsClicked(PrefInputs& in, const Preferences& stored);

// The e-mail boxes: the message naming the box that is wrong, or nothing.
std::optional<std::string> CheckEmailSettings(const PrefInputs& in);

enum class PrefOkResult {
    Stopped,       // a check or a No stopped it; nothing stored; the window stays
    WriteFailed,   // the files could not be written; nothing stored; the window stays
    Saved,         // stored, written; the window closes
};

// What OK needs besides the dialogs: writing the preference files (the
// stored values are in `s.prefs` while it runs; true when both were
// written) and converting the current test's engine specs.
struct PrefOkHooks {
    std::function<bool(ProgramState&)> writeFiles;
    std::function<void(ProgramState&, Dialogs&, int direction)> convertEngineSpecs;
};

// The OK sequence. Lists 36, 37 and 15 of `in` change as the answers say.
PrefOkResult PrefOk(ProgramState& s, Dialogs& dialogs, PrefInputs& in, const PrefOkHooks& hooks = {});

// Restore Defaults after Yes: every list to its default; the text boxes
// show the stored texts again.
void RestoreDefaultInputs(PrefInputs& in, const Preferences& stored);

// The texts of the window's messages.
std::string ForbiddenScaleComparisonText();
std::string RestoreDefaultsQuestion();

} // namespace zl
