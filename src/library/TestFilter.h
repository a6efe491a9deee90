// The test filter: up to three conditions on a test's specs, comments, file
// name and date, joined by And or Or (FilterTests), the check of a typed
// test date and the date comparison (CheckTestDate), and the list of fields
// a condition can name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

// Section codes of a condition's field besides the spec sections 2 and 3.
constexpr int kFieldTestComments = -1;
constexpr int kFieldEngineComments = -2;
constexpr int kFieldFile = -3;            // the file name (text) or the test date (number kind)
constexpr int kFieldVehicleComments = -5;
constexpr int kFieldRecordsNotes = -6;
constexpr int kFieldNotes5 = -7;
constexpr int kFieldStdFactor = -22;
constexpr int kFieldSaeFactor = -23;
// Kind codes.
constexpr int kFieldChoice = -1;
constexpr int kFieldNumber = 0;
constexpr int kFieldText = 1;
// Relations of a date (and number) condition.
constexpr int kRelEquals = 0, kRelNotEqual = 1, kRelAfter = 2, kRelBefore = 3, kRelBetween = 4;
// Relations of a text condition.
constexpr int kRelStartsWith = 0, kRelContains = 1, kRelBlank = 2, kRelNotBlank = 3;
// Test-conditions items the filter reads.
constexpr int kTestDateItem25 = 25;
// The dry density altitude, from which the filter computes the correction
// factors.
constexpr int kFactorAltitudeItem = 6;
// Engine item whose trailing digits are compared as a number.
constexpr int kEngineTrailingNumberItem = 24;

// One entry of the field list.
struct FilterFieldEntry {
    std::string caption;
    int section = 0;
    int item = 0;
    int kind = kFieldText;
    bool isDate = false;   // the test date: number kind, file section
};

// The fixed entries, then "Engine-" and "Test-" entries from the engine and
// test-conditions help files ("\text\help2.txt", "\text\help3.txt"). A
// help file that is there but does not read gives no entries, and
// `problem` (when given) the message naming it.
std::vector<FilterFieldEntry> FilterFieldList(const ProgramState& s, std::string* problem = nullptr);

// The relation captions of a kind (the date has its own).
std::vector<std::string> FilterRelations(int kind, bool isDate);

// Evaluates the conditions on the test last read into the other store
// (WorkFilePath = "folder\file") and sets FitsFilter.
void FilterTests(ProgramState& s);

// The list of every fitting test of `folders` (customer folders below
// "zlgdata", in their listing order): a heading, then one line per test:
// the file name cut to 28 characters in 30 columns, the folder cut to 23
// characters up to column 55, then the engine number. `paths` gets one
// entry per line of the text: the test's "folder\file" for a test's line,
// empty for the heading lines.
std::string FilteredFileList(ProgramState& s, Dialogs& dialogs, const std::vector<std::string>& folders,
                             std::vector<std::string>& paths);

// The standard correction factor of a barometer reading in inches (x1000).
double StandardCorrectionFactor(double item6);

// Mode 0: checks and normalises a typed date in Text; a bad date shows its
// message and sets Mode to -99. Mode 1: compares the test date in Text with
// Date1 (and Date2) by FilterRelation[condition] and sets FitsFilter; a bad
// date sets Mode to -99 and FitsFilter 0, without a message.
void CheckTestDate(ProgramState& s, Dialogs* dialogs, const std::string& Date1, const std::string& Date2, int& Mode,
                   std::string& Text, int condition = 0);

// A date read as CheckTestDate reads it: 0 good, else the message number
// (1 format, 2 month and day, 3 year); the normalised text and the day
// number (1000 x year + 31 x (month - 1) + day).
struct TestDate {
    int error = 0;
    std::string normalised;
    long dayNumber = 0;
};
TestDate ReadTestDate(std::string_view text);

} // namespace zl
