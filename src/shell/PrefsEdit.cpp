/*
 * Handles the values behind the Preferences window, from loading to saving. LoadPref copies the
 * stored preferences into a PrefInputs; the window's changes act on that copy, and PrefOk checks
 * it, asks about unit switches and builds a draft that stays in s.prefs only when the files could
 * be written. The text boxes are loaded and stored through storedText, so one table links a box to
 * its field. The units shown at loading are kept in the inputs, as PrefOk compares against them to
 * see a switch. After a successful save the engine specs and the current test follow into the new
 * units.
 */
#include "shell/PrefsEdit.h"

#include <cctype>

#include "core/FileReplace.h"
#include "core/MailAddress.h"
#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/SpecFile.h"
#include "library/SpecUnits.h"
#include "shell/MainGrid.h"

namespace zl {

namespace {

// Parentheses are needed here: with braces the 2 would be taken as a character, not as a count.
const std::string kTwoBreaks(2, '\r');

const char* unitsName(int list) { return list == 1 ? "Metric" : "English"; }

// Note N: where the units of torque and power can be changed later.
const std::string kNoteN =
    "You can change the Units you choose to use for torque and power in the future under the Calculations tab "
    "in this Preferences screen.";

bool yes(Dialogs& d, const std::string& text, const std::string& title, MsgIcon icon = MsgIcon::None)
{
    return d.message(text, MsgButtons::YesNo, icon, title, 1) == MsgAnswer::Yes;
}

// Choices 1 (Nm and KW) and 2 (Nm and HP) both report torque in Newton meters; 0 is foot-pounds
// and HP.
bool newtonMeters(int list15) { return list15 == 1 || list15 == 2; }

// The stored text a text box shows; nullptr for an index without a box.
std::string* storedText(Preferences& p, int box)
{
    // The pointer leads into p itself, so it serves both reading and writing, and only as long as
    // p lives. Callers must skip a null result.
    switch (box) {
    case kPrefTextHeading1: return &p.PrintoutHeading[0];
    case kPrefTextHeading2: return &p.PrintoutHeading[1];
    case kPrefTextFolderWord: return &p.TestFolderWord;
    case kPrefTextSmtpPort: return &p.EmailSettings[4];
    case kPrefTextIpAddress: return &p.EmailSettings[0];
    case kPrefTextSmtpServer: return &p.EmailSettings[1];
    case kPrefTextSender: return &p.EmailSettings[2];
    case kPrefTextPaintPath: return &p.EmailSettings[3];
    case kPrefTextLogo: return &p.LogoFilePath;
    case kPrefTextWeight: return &p.DragEstimateInputs[0];
    case kPrefTextEfficiency: return &p.DragEstimateInputs[1];
    case kPrefTextStartRpm: return &p.DragEstimateInputs[2];
    case kPrefTextShiftRpm: return &p.DragEstimateInputs[3];
    default: return nullptr;
    }
}

} // namespace

int PrefTextMaxLength(int box)
{
    switch (box) {
    case kPrefTextHeading1:
    case kPrefTextHeading2: return 28;
    case kPrefTextFolderWord: return 9;
    case kPrefTextSmtpPort: return 5;
    case kPrefTextLogo: return 260;
    // Index 2 lies inside the range but takes no text, so it is singled out before the general
    // limit of 100.
    case 2: return 0;
    default: return box >= 0 && box < kPrefTextCount ? 100 : 0;
    }
}

// A hidden list keeps its entry: LoadPref and PrefOk still carry it across, and PrefOk still asks
// about the hidden baud rate.
bool PrefListHidden(int list)
{
    switch (list) {
    case kPrefWarnRunNumbers:
    case kPrefMatchTimeSlip:
    case kPrefSummaryAltitude:
    case kPrefWheelbase:
    case kPrefMinimumEt:
    case kPrefTestRunLog:
    case kPrefNmb2BaudRate:
    case kPrefTorvaspVersion:
    case kPrefDriveshaftMph: return true;
    default: return false;
    }
}

PrefInputs LoadPref(const Preferences& p)
{
    PrefInputs in;
    // Remembered apart from the lists, which change as the user clicks; PrefOk sees a unit switch
    // by comparing the two.
    in.shownUnits = p.Pref[kPrefMetric];
    in.shownEngineUnits = p.Pref[kPrefMetricEngine];
    Preferences copy = p;
    for (int box = 0; box < kPrefTextCount; ++box)
        if (const std::string* t = storedText(copy, box))
            in.text[static_cast<size_t>(box)] = *t;
    for (int i = 0; i < kPrefEntries; ++i)
        in.list[static_cast<size_t>(i)] = p.Pref[static_cast<size_t>(i)];
    return in;
}

PrefEnabling PrefDependentInputs(const PrefInputs& in)
{
    PrefEnabling e;
    e.dragInputs = in.list[kPrefDragSimulation] != 0;
    // Entry 0 is the choice that uses the e-mail boxes; PrefOk checks them under the same
    // condition.
    e.emailInputs = in.list[kPrefEmailProgram] == 0;
    const bool metric = in.list[kPrefMetric] == 1;
    e.engineUnits = !metric;
    e.weightCaption = metric ? "Vehicle Weight, KG" : "Vehicle Weight, lbs";
    return e;
}

// Shows the vehicle weight in the units just chosen. The text for the stored units is set aside at
// the first switch and put back on return, not converted back: 100 lbs becomes 100 / 2.205 =
// 45.351 kg, and 45.351 * 2.205 would give 99.999.
void PrefUnitsClicked(PrefInputs& in, const Preferences& stored)
{
    const int choice = in.list[kPrefMetric];
    std::string& weight = in.text[kPrefTextWeight];
    if (choice == stored.Pref[kPrefMetric]) {
        if (in.weightForStoredUnits) {
            weight = *in.weightForStoredUnits;
            in.weightForStoredUnits.reset();
        }
        return;
    }
    if (in.weightForStoredUnits)
        return;   // already shown in the other units
    in.weightForStoredUnits = weight;
    const double value = Val(weight);
    weight = Format(choice == 1 ? value / 2.205 : value * 2.205, "######0.###");
}



std::optional<std::string> CheckEmailSettings(const PrefInputs& in)
{
    const std::string ip = Trim(in.text[kPrefTextIpAddress]);
    if (!ip.empty() && !IsNumericAddress(ip))
        return "The 'IP Address' must be empty or a numeric address (four numbers separated by periods, such as "
               "192.168.1.20).";
    // The server name is tested untrimmed, so a blank at either end is refused, while the other
    // three are trimmed first.
    const std::string& server = in.text[kPrefTextSmtpServer];
    if (HasBlankOrControl(server))
        return "The 'SMTP Server' must be empty or a server name or address without blanks.";
    const std::string sender = Trim(in.text[kPrefTextSender]);
    if (!sender.empty() && !IsPlainEmailAddress(sender))
        return "The 'Sender Email Address' must be empty or one e-mail address (such as name@example.com).";
    const std::string port = Trim(in.text[kPrefTextSmtpPort]);
    // The order matters: stoi is reached only with one to five digits, so it can neither throw nor
    // overflow.
    if (!port.empty() && (!DigitsOnly(port) || port.size() > 5 || std::stoi(port) < 1 || std::stoi(port) > 65535))
        return "The 'Port' must be empty (port 25) or a number from 1 to 65535.";
    return std::nullopt;
}

std::string ForbiddenScaleComparisonText()
{
    return "You can NOT set 'Tq/HP Use Same Scale' to 'No' and 'Show Comparison Run' to 'Yes' under the 'Main "
           "Screen' tab.  Change one of these, or click on 'Cancel' to cancel your changes to Preferences.";
}

std::string RestoreDefaultsQuestion()
{
    return "Do you want the Preferences restored to their settings when you first got the Zephlog Analyzer "
           "program?" + kTwoBreaks +
           "Some settings where you have had to type in names, file names, etc. will not be blanked out.";
}

// Puts the default choices into the lists, but takes the typed texts from the stored preferences.
// shownUnits and shownEngineUnits stay as they are, so PrefOk still asks when a default changes
// the units.
void RestoreDefaultInputs(PrefInputs& in, const Preferences& stored)
{
    const PrefInputs shown = LoadPref(stored);
    const auto defaults = DefaultPrefEntries();
    for (int i = 0; i < kPrefEntries; ++i)
        in.list[static_cast<size_t>(i)] = defaults[static_cast<size_t>(i)];
    in.text = shown.text;
    // The weight box has the stored text again, so a weight set aside earlier no longer belongs to
    // it.
    in.weightForStoredUnits.reset();
}

// Carries out the OK button: checks, questions, then saving. Stopped means that a check or an
// answer ended it before anything was stored; WriteFailed that a file was not to be replaced or
// could not be written. Answers are put into `in`, so they are still there when the user clicks OK
// again. The steps run in the order of the code, not of their numbers.
PrefOkResult PrefOk(ProgramState& s, Dialogs& dialogs, PrefInputs& in, const PrefOkHooks& hooks)
{
    // The e-mail boxes matter only while they are in use.
    if (in.list[kPrefEmailProgram] == 0) {
        if (auto wrong = CheckEmailSettings(in)) {
            dialogs.message(*wrong, MsgButtons::OK, MsgIcon::Exclamation, "Preferences");
            return PrefOkResult::Stopped;
        }
    }

    // The drag-race figures are used as the estimate can take them: one it
    // can not use is refused here, before anything is stored or written.
    {
        // The box numbers from weight to shift RPM must follow one another, as the difference from
        // the first gives the place in figures; the places after them stay empty.
        std::array<std::string, 10> figures{};
        for (int box = kPrefTextWeight; box <= kPrefTextShiftRpm; ++box)
            figures[static_cast<size_t>(box - kPrefTextWeight)] = in.text[static_cast<size_t>(box)];
        // The units chosen in the window count here, not the stored ones, since PrefUnitsClicked
        // has already turned the weight into them.
        if (std::string outside; !DragEstimateFigures(figures, in.list[kPrefMetric] == 1, &outside)) {
            dialogs.message(outside, MsgButtons::OK, MsgIcon::Exclamation, "Warning");
            return PrefOkResult::Stopped;
        }
    }

    // 1. The forbidden combination.
    if (in.list[kPrefSameTqHpScale] == 1 && in.list[kPrefShowComparison] == 1) {
        // Entry 1 means 'No' for the scale but 'Yes' for the comparison.
        dialogs.message(ForbiddenScaleComparisonText());
        return PrefOkResult::Stopped;
    }

    // 3. The fast baud rate of the logger II.
    if (in.list[kPrefNmb2BaudRate] == 1 &&
        !yes(dialogs,
             "Using 38.4 K Baud for the Nimbulus II is only designed for Vantorell troubleshooting. Are you sure "
             "you want to make this change?",
             "Are You Sure?", MsgIcon::Exclamation))
        in.list[kPrefNmb2BaudRate] = 0;

    // 5. Program units.
    int& list15 = in.list[kPrefTqHpUnits];
    bool unitsSwitched = false;
    const int units = in.list[kPrefMetric];
    if (units != in.shownUnits) {
        const std::string from = unitsName(in.shownUnits), to = unitsName(units);
        // Setting the list back is not enough: PrefUnitsClicked then also restores the weight
        // text.
        auto putBack = [&] {
            in.list[kPrefMetric] = in.shownUnits;
            PrefUnitsClicked(in, s.prefs);
        };
        if (!yes(dialogs,
                 "Are you sure you want to switch from " + from + " to " + to + " units?" + kTwoBreaks +
                     "This will cause all the data for the current Test File " + s.test.CurrentTestName +
                     ", and all files you 'Open' from the Library that were saved in " + from +
                     " units, to be converted to " + to + " units." + kTwoBreaks +
                     "If you are not sure, click on 'No' now.",
                 "Switch from " + from + " to " + to + " Units?")) {
            putBack();
            return PrefOkResult::Stopped;
        }
        if (units == 1) {
            if (!yes(dialogs,
                     "Many features have not been De-Bugged in this Preliminary Metric version.  Unless you are "
                     "helping Vantorell De-Bug the Metric features, we recommend you do NOT switch to Metric.  You "
                     "may corrupt your test files recorded with English Units." + kTwoBreaks +
                         "Do you still want to switch to Metric?",
                     "Metric Version Not De-Bugged.  Switch anyway?")) {
                putBack();
                return PrefOkResult::Stopped;
            }
            // Asked only when torque is not yet in Newton meters; step 6 then finds 1 or 2 and
            // does not ask a second time.
            if (!newtonMeters(list15))
                list15 = yes(dialogs,
                             "Torque will now be reported in Newton Meters (Nm)." + kTwoBreaks +
                                 "Do you want power reported as KW?" + kTwoBreaks +
                                 "(Click on No to report power as HP.)",
                             "Report Power as KW?")
                             ? 1
                             : 2;
            dialogs.message(kNoteN);
        } else if (newtonMeters(list15)) {
            if (yes(dialogs, "Do you want torque to be reported in foot-pounds (ft lbs) and power in HP?",
                    "Report Results in Ft Lbs and HP?"))
                list15 = 0;
            else
                dialogs.message(kNoteN);
        } else {
            dialogs.message(kNoteN);
        }
        unitsSwitched = true;
    }

    // 6. Metric needs Newton meters.
    if (in.list[kPrefMetric] == 1 && !newtonMeters(list15)) {
        const bool kw = yes(dialogs,
                            "For Metric units, torque must be reported in Newton Meters (Nm)." + kTwoBreaks +
                                "Do you want power reported as KW?" + kTwoBreaks +
                                "(Click on No to report power as HP.)",
                            "Report Power as KW?");
        list15 = kw ? 1 : 2;
        dialogs.message("Power will be reported as " + std::string(kw ? "KW" : "HP") + "." + kTwoBreaks + kNoteN);
    }

    // 7. Engine-input units.
    int engineDirection = -1;
    const int engineUnits = in.list[kPrefMetricEngine];
    if (engineUnits != in.shownEngineUnits) {
        const std::string from = unitsName(in.shownEngineUnits), to = unitsName(engineUnits);
        if (!yes(dialogs,
                 "Are you sure you want to switch the Engine Specs from " + from + " to " + to + " units?" +
                     kTwoBreaks + "This will cause the Engine Data for the current Test File " +
                     s.test.CurrentTestName + ", and Engine Specs for all files you 'Open' from the Library that "
                     "were saved in " + from + " units, to be converted to " + to + " units." + kTwoBreaks +
                     "If you are not sure, click on 'No' now.",
                 "Switch from " + from + " to " + to + " Units?")) {
            // A No here leaves a program-unit switch accepted above in the window; shownUnits
            // still differs from it, so the next OK asks again.
            in.list[kPrefMetricEngine] = in.shownEngineUnits;
            return PrefOkResult::Stopped;
        }
        // 1 leads to metric and 0 to English; -1 stays when there is no switch, and nothing is
        // converted.
        engineDirection = engineUnits == 1 ? 1 : 0;
    }

    // 2 and 8. Every value into a copy of the stored preferences.
    Preferences draft = s.prefs;
    for (int box = 0; box < kPrefTextCount; ++box)
        if (std::string* t = storedText(draft, box))
            *t = in.text[static_cast<size_t>(box)];
    draft.TestFolderWord = Trim(draft.TestFolderWord);
    if (draft.TestFolderWord.empty())
        draft.TestFolderWord = "Customer";
    for (int i = 0; i < kPrefEntries; ++i)
        draft.Pref[static_cast<size_t>(i)] = static_cast<int16_t>(in.list[static_cast<size_t>(i)]);

    // 9. The derived values.
    DerivePrefValues(draft);
    // Derived values and labels are made in the draft, before the swap, because the writing step
    // is given s and must find it complete.
    SetUnitLabels(draft);

    // 10. Write both files; only then do the values count. A preference
    // file that is there but was not read whole holds the user's settings,
    // not the ones shown: it is replaced only when the user agrees.
    for (size_t k = 0; k < s.prefs.PrefFilesRead.size(); ++k) {
        if (!MayReplaceFile(dialogs, s.path(k == 0 ? kPrefFile : kPref2File), "the Preferences", kSettingsFileLimit,
                            s.prefs.PrefFilesRead[k]))
            return PrefOkResult::WriteFailed;
        // Reset in both: the draft becomes the program's values, but s.prefs comes back when the
        // writing fails.
        s.prefs.PrefFilesRead[k] = draft.PrefFilesRead[k] = FileLook{};
    }
    // The writing step gets its values through s, so the draft has to be in place first; the old
    // values are moved out whole to undo this.
    Preferences before = std::move(s.prefs);
    s.prefs = draft;
    const bool written = hooks.writeFiles ? hooks.writeFiles(s) : LoadSavePrefs(s, 2);
    if (!written) {
        // The values in use stay as they were; the change is still in the
        // window, and not in the files.
        before.NotSavedFile = s.prefs.NotSavedFile;
        before.NotSavedReason = s.prefs.NotSavedReason;
        // The file and reason had to be copied first, as this assignment drops the values that
        // held them and PrefsNotSavedText is given s.prefs.
        s.prefs = std::move(before);
        dialogs.message(PrefsNotSavedText(s.prefs,
                                          "The Preferences could not be saved in the program folder, so nothing has "
                                          "been changed.  This file could not be written:",
                                          "Check that the program folder can be written to, then click on 'OK' "
                                          "again, or click on 'Cancel' to leave the Preferences as they were."),
                        MsgButtons::OK, MsgIcon::Exclamation, "Preferences Not Saved");
        return PrefOkResult::WriteFailed;
    }
    // Conversions wait until the files are written, so a failed save leaves the engine specs and
    // the test in their old units.
    if (engineDirection >= 0) {
        if (hooks.convertEngineSpecs)
            hooks.convertEngineSpecs(s, dialogs, engineDirection);
        else
            ConvertSpecUnits(s, dialogs, engineDirection, 1, s.test.CurrentTestName);
    }
    if (unitsSwitched) {
        // The current test's numbers follow the program into the new units
        // (its engine section keeps units of its own when those are set),
        // so that nothing reads them in the wrong units; the next results
        // summary saves it. An example is no change of the user's for a
        // switch: it reads in the new units from where it ships, and is
        // not put into My-Tests for it.
        if (s.test.TestLoaded == 1) {
            SwitchCurrentTestUnits(s, dialogs, s.prefs.Pref[kPrefMetric] == 1, s.prefs.Pref[kPrefMetricEngine] == 1);
            if (!IsExampleTest(s, s.test.CurrentTestPath))
                s.test.TestChanged = 1;
        }
        // Set whether or not a test is loaded.
        s.ui.UnitsSwitched = 1;
    }
    // Done after each successful save, because the torque and power units can change without a
    // switch of program units, say from KW to HP.
    SetDataGridHeaders(s);
    return PrefOkResult::Saved;
}

} // namespace zl
