/*
 * Turns the state of the report dialog into what it shows, what it stores and whether a report may
 * be made. ReportSelectionLook derives captions and usable inputs from a ReportInputs without
 * changing any state, while ReportAxisChosen resets the range texts for a new X column.
 * CheckReportRequest refuses unsuitable choices with a message and stores the others through
 * SaveReportSpecs, from where ReportInputsFromSpecs can fill a dialog again. NameReportType comes
 * after a passed check and fills s.report from the report type list.
 */
#include "calcmenu/ReportSelection.h"

#include "core/NumberRange.h"
#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "specs/ChoiceLists.h"

namespace zl {

namespace {


// Choices of drop-down 2 (the X column).
constexpr int kRpmColumn = 0;
constexpr int kTimeColumn = 1;
constexpr int kMphColumn = 2;
constexpr int kKphColumn = 3;
constexpr int kReportAllData = 0;            // drop-down 3
constexpr int kSecondRangeOn = 0;      // drop-down 9
constexpr int kAccelRunType = 3;       // test type "Meas Tq/HP from Accel"
constexpr int kMaxSpecRecords = 30;

bool holds(std::string_view text, std::string_view what) { return InStr(text, what) > 0; }

std::string rpmIncrement(const ProgramState& s)
{
    // Choices 0 and 1 give 100 and 200 by the formula; choice 2 breaks the pattern with 250, so it
    // is handled apart.
    const int p = PrefChoice(s.prefs, kPrefMainRpmIncrement);
    return p == 2 ? "250" : CStr(100.0 * (p + 1));
}

} // namespace

bool IsFixedContentReport(std::string_view typeText)
{
    return holds(typeText, "Accel") || holds(typeText, "Segment") || holds(typeText, "Lap Summary");
}

ReportLook ReportSelectionLook(const ProgramState& s, const ReportInputs& in, const std::vector<DataTypeItem>& items,
                               const std::vector<bool>& picked)
{
    ReportLook look;
    look.summary = PickedTypesSummary(kReportSummaryHeading, items, picked, kSelectionSummaryMax);
    const int column = in.choice[2];
    std::string note = "Data averaged over each increment.";
    // A type holding "Accel" gets the RPM captions whatever column is chosen, so this test must
    // come before the column tests.
    if (holds(in.choiceText[1], "Accel") || column == kRpmColumn) {
        look.rangeCaptions = {"Starting RPM", "Ending RPM", "RPM Increment"};
    } else if (column == kMphColumn || column == kKphColumn) {
        const std::string l = column == kMphColumn ? "M" : "K";
        look.rangeCaptions = {"Starting " + l + "PH", "Ending " + l + "PH", l + "PH Increment"};
        // The speed columns replace the averaging note set above; the other branches keep it.
        note = "Data reported at each " + l + "PH increment, not averaged over the increment.";
    } else {
        // Takes the remaining columns, and also -1 when no column is chosen.
        look.rangeCaptions = {"Starting Time, sec", "Ending Time, sec", "Time Increment, sec"};
    }
    look.summary += "\r\n" + note;

    // Inputs start usable and the rules below only switch some off; slot 0 belongs to no input.
    look.enabled.fill(true);
    look.enabled[0] = false;
    if (IsFixedContentReport(in.choiceText[1])) {
        // Starts at 2 so that input 1 stays usable and the user can still change to another type.
        // The early return keeps the column rules below from touching inputs 5 to 7.
        for (int i = 2; i <= kReportInputCount; ++i) look.enabled[static_cast<size_t>(i)] = i >= 5 && i <= 7;
        look.listEnabled = false;
        return look;
    }
    look.enabled[8] = column == kTimeColumn;
    // All Data on the RPM column has no range to enter, but the increment in input 7 stays usable
    // unless the preference test below switches it off.
    if (in.choice[3] == kReportAllData && column == kRpmColumn) look.enabled[5] = look.enabled[6] = false;
    if (in.choice[9] != kSecondRangeOn) look.enabled[10] = look.enabled[11] = false;
    if (column == kRpmColumn && s.prefs.Pref[kPrefRpmGraphSpecs] == 1) look.enabled[4] = look.enabled[7] = false;
    return look;
}

void ReportAxisChosen(const ProgramState& s, ReportInputs& in)
{
    // The old numbers were in the units of the previous column, so a range of 3000 to 6000 RPM
    // must not stay behind as seconds.
    for (int i : {5, 6, 7, 10, 11}) in.text[static_cast<size_t>(i)].clear();
    if (holds(in.choiceText[2], "RPM")) in.text[7] = rpmIncrement(s);
}

int SaveReportSpecs(ProgramState& s, const ReportInputs& in, const std::vector<DataTypeItem>& items,
                    const std::vector<bool>& picked)
{
    auto& specs = s.config.ReportSpecs;
    // Inputs count from 1 and ReportSpecs from 0, so input 11 goes to slot 10. The two input lists
    // together cover 1 to 11, so no slot keeps an old value.
    for (int i : kReportChoiceInputs) specs[static_cast<size_t>(i - 1)] = Str(static_cast<long long>(in.choice[static_cast<size_t>(i)]));
    for (int i : kReportTextInputs) specs[static_cast<size_t>(i - 1)] = in.text[static_cast<size_t>(i)];
    return FlagsFromPicks(s.config.ReportChannelFlags, items, picked);
}

void ReportInputsFromSpecs(const ProgramState& s, ReportInputs& in, const std::array<int, 12>& choiceCounts)
{
    const auto& specs = s.config.ReportSpecs;
    for (int i : kReportChoiceInputs) {
        const size_t k = static_cast<size_t>(i);
        // A blank setting reads as 0 and so selects the first entry, if there is one. Halves go to
        // the even number: 2.5 becomes 2.
        const double v = RoundHalfEven(Val(specs[k - 1]));
        // The range is tested on the double, before the cast, because a huge number from a file
        // would not fit an int. -1 passes, as it stands for no choice; with 4 choices, 3 is taken
        // and 4 is ignored.
        if (v >= -1 && v < choiceCounts[k]) in.choice[k] = static_cast<int>(v);
    }
    for (int i : kReportTextInputs) in.text[static_cast<size_t>(i)] = specs[static_cast<size_t>(i - 1)];
}

bool CheckReportRequest(ProgramState& s, Dialogs& dialogs, const ReportInputs& in,
                        const std::vector<DataTypeItem>& items, const std::vector<bool>& picked)
{
    auto caption = [&](int i) { return in.caption[static_cast<size_t>(i)]; };
    auto value = [&](int i) { return Val(in.text[static_cast<size_t>(i)]); };

    // Both RPM rules concern only the first report type; other types on the RPM column go straight
    // to the range checks.
    if (in.choice[1] == 0 && in.choice[2] == kRpmColumn) {
        const std::string& type = s.specs.SpecStrings[s.layout.slot(kSpecConditions, kRunTypeItem)];
        if (Val(type) != kAccelRunType) {
            const std::string name =
                ComboListEntry(s, dialogs, kSpecConditions, kRunTypeItem, RoundedWholeNumber(type, 0));
            dialogs.message(std::string("The Data Type for this file is set to:") + '\r' + '\r' + "    " + name + '\r' + '\r' +
                            "RPM reports are only possible for data files of 'Measure Tq/HP from Accel' Data Type (set "
                            "in the Track Conds menu)." +
                            '\r' + '\r' + "You must set 'Time or RPM Report' to 'Time' or 'Distance'.");
            return false;
        }
        if (in.choice[3] == kReportAllData) {
            dialogs.message(std::string("You can NOT select to report All Data for an RPM Report.  That's because "
                                        "whenever a particular Engine RPM occurs (during acceleration, deceleration, "
                                        "closed throttle, etc), the data from that RPM is averaged in with other "
                                        "(probably very different) data which occured at the same RPM.  This can "
                                        "create a very confusing report.") +
                            '\r' + '\r' + "To do an RPM report, you must select a particular run (or lap), not All Data.");
            return false;
        }
    }
    // The last input that takes part in the range checks: 11 when the second range is on, 7 when
    // it is off or the type holds "Accel". With 7, whatever is left in inputs 10 and 11 is
    // ignored.
    const int lastRange = (in.choice[9] != kSecondRangeOn || holds(in.choiceText[1], "Accel")) ? 7 : 11;
    if (lastRange == 11 && value(10) > value(11)) {
        dialogs.message(caption(11) + " must be set higher than " + caption(10) + " .");
        return false;
    }
    if (value(5) > value(6)) {
        dialogs.message(caption(6) + " must be set higher than " + caption(5) + " .");
        return false;
    }
    // Ends and increment are tested, not the starts, since a range may begin at 0. A blank text
    // reads as 0 and is refused here too. The test does not look at whether an input is greyed.
    for (int i : {6, 7, 11}) {
        if (i == 11 && lastRange != 11) continue;
        if (value(i) == 0) {
            dialogs.message(caption(i) + " must be set higher than 0.");
            return false;
        }
    }
    // Storing comes before the pick test because the count is its result. A refusal below
    // therefore leaves ReportSpecs and the flags already holding the new choices, while the
    // refusals above leave them untouched.
    const int count = SaveReportSpecs(s, in, items, picked);
    // A fixed-content type reports its own columns; its greyed list needs
    // no pick.
    if (count == 0 && !IsFixedContentReport(in.choiceText[1])) {
        dialogs.message("You must select at least 1 type of data to report.");
        return false;
    }
    return true;
}

void NameReportType(ProgramState& s, Dialogs& dialogs, const ReportInputs& in)
{
    s.report.ReportTypeName = Trim(in.choiceText[1]);
    FileLook look;
    // A list that was read but has no matching record also returns true, so only an unreadable
    // list leads to the message.
    if (!LookupReportSpec(s, kReportSpecListName, s.report.ReportTypeName, s.report.ReportSpecRecordName, &look)) {
        const std::string path = s.path(std::string("\\TEXT\\") + kReportSpecListName);
        dialogs.message(look.missing() ? std::string("The list of report types can not be read:") + '\r' + '\r' +
                                             "    " + ShownPath(path) + '\r' + '\r' + "The report is made as a plain data report."
                                       : FileProblemText(path, look, "The report is made as a plain data report."));
        // Without this, the record name of an earlier report would stay and be taken for this one.
        s.report.ReportSpecRecordName.clear();
    }
    s.report.ExchangeCalcActive = 0;
}

bool LookupReportSpec(const ProgramState& s, const std::string& fileName, const std::string& key,
                      std::string& foundName, FileLook* found)
{
    FileLook look;
    // Five short fields a report type.
    auto reader = TextReader::open(s.path("\\TEXT\\" + fileName), look, kListFileLimit);
    // Filled in before the reader is tested, so that the caller can tell a missing file from
    // another problem when the result is false.
    if (found) *found = look;
    if (!reader) return false;
    LookupReportSpecIn(reader->bytes(), key, foundName);
    return true;
}

void LookupReportSpecIn(std::string bytes, const std::string& key, std::string& foundName)
{
    TextReader r = TextReader::fromBytes(std::move(bytes));
    for (int record = 0; record < kMaxSpecRecords && !r.eof(); ++record) {
        std::string name;
        r.readField(name);
        // Tested before the key, so a name holding "End" stops the search even if it holds the key
        // as well.
        if (holds(name, "End")) break;
        // The record's name must contain the key, not the other way round. There is no break, so a
        // later match replaces an earlier one: key "Accel" with records "Accel" and then "Accel
        // Runs" gives "Accel Runs".
        if (holds(name, key)) foundName = name;
        // The four values are read only to bring the reader to the next name; skipping fewer would
        // make a value pass for a name. The eof test ends a record that is cut short.
        for (int v = 0; v < 4 && !r.eof(); ++v) {
            std::string value;
            r.readField(value);
        }
    }
}

} // namespace zl
