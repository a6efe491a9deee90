// The report selection of the calculation menu (mode 2, layout "IDreport"):
// the report type, its X column, run, smoothing, range and increment, and
// the data types of the report. "Make Report" stores them in ReportSpecs
// and ReportChannelFlags, looks the type up in the report type list and has
// the output builder compute the report.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calcmenu/SelectionLists.h"
#include "core/InputFile.h"

namespace zl {

struct ProgramState;
class Dialogs;

// The dialog's inputs as the report rules see them: drop-downs 1 to 4, 8
// and 9 by list index (-1 without a choice) and chosen text, text inputs 5
// to 7, 10 and 11 by text, and the caption of every input (index = input).
struct ReportInputs {
    std::array<int, 12> choice{};
    std::array<std::string, 12> choiceText{};
    std::array<std::string, 12> text{};
    std::array<std::string, 12> caption{};
    ReportInputs() { choice.fill(-1); }
};

// Inputs that are drop-downs, and inputs that are typed.
constexpr std::array<int, 6> kReportChoiceInputs{1, 2, 3, 4, 8, 9};
constexpr std::array<int, 5> kReportTextInputs{5, 6, 7, 10, 11};
constexpr int kReportInputCount = 11;

constexpr const char* kReportSummaryHeading = "Data to Report (8 types max):";
constexpr const char* kReportSpecListName = "REPTSPC";
constexpr const char* kReportComparisonHint =
    "To obtain comparison reports of 2 or more files, click on 'History Log' or 'Multiple Tests' at the top of the "
    "upcoming Report Screen.";
constexpr const char* kReportSettingsButtonCaption = "Open/Edit/Save These Settings";

// A type whose content is fixed: its text holds "Accel", "Segment" or
// "Lap Summary". Only its range inputs apply.
bool IsFixedContentReport(std::string_view typeText);

// What the dialog shows for its current inputs (RecalcOutputs in mode 2):
// the summary of the picked types with the range note, the captions of
// inputs 5 to 7, and which inputs (index = input) and the list are usable.
struct ReportLook {
    std::string summary;
    std::array<std::string, 3> rangeCaptions;   // inputs 5, 6, 7
    std::array<bool, 12> enabled{};
    bool listEnabled = true;                    // the list, the comment frame, a black summary
};
ReportLook ReportSelectionLook(const ProgramState& s, const ReportInputs& in, const std::vector<DataTypeItem>& items,
                               const std::vector<bool>& picked);

// A new choice on drop-down 2 (the X column): empties inputs 5, 6, 7, 10
// and 11; an entry holding "RPM" gets the preferred RPM increment in input 7.
void ReportAxisChosen(const ProgramState& s, ReportInputs& in);

// SaveReportSpecs: the inputs into ReportSpecs (drop-downs as their list
// index in a number's print form, typed inputs as typed) and the picks into
// ReportChannelFlags; returns how many types are picked.
int SaveReportSpecs(ProgramState& s, const ReportInputs& in, const std::vector<DataTypeItem>& items,
                    const std::vector<bool>& picked);

// The inputs as ReportSpecs gives them back (RefreshReportSpecs): the list
// index of each drop-down (its value rounded; only where it names one of
// `choiceCounts` choices, else the drop-down keeps its choice) and the text
// of each typed input.
void ReportInputsFromSpecs(const ProgramState& s, ReportInputs& in, const std::array<int, 12>& choiceCounts);

// The checks of "Make Report" before the report is computed; on success
// ReportSpecs and ReportChannelFlags hold the choices. False (after its
// message) leaves the dialog open.
bool CheckReportRequest(ProgramState& s, Dialogs& dialogs, const ReportInputs& in,
                        const std::vector<DataTypeItem>& items, const std::vector<bool>& picked);

// After the checks: ReportTypeName from drop-down 1, ReportSpecRecordName
// from the report type list (kept when the type is not there; a list that
// cannot be read is named in a message and the report goes on as a plain
// one), the exchange calculation off.
void NameReportType(ProgramState& s, Dialogs& dialogs, const ReportInputs& in);

// Looks `key` up in the report type list `fileName` of the TEXT folder: up
// to 30 records of a name and four values; a name holding "End" ends the
// list. The last name that holds `key` (exact case) goes into `foundName`;
// with none `foundName` is left as it was. False when the file cannot be
// read (nothing changes); `found` (when given) tells what was found.
bool LookupReportSpec(const ProgramState& s, const std::string& fileName, const std::string& key,
                      std::string& foundName, FileLook* found = nullptr);
// The same on the list's bytes.
void LookupReportSpecIn(std::string bytes, const std::string& key, std::string& foundName);

} // namespace zl
