/*
 * Decides whether a test file fits up to three user-chosen conditions, and supplies the fields and
 * relations such a condition can use. FilteredFileList opens each test into the other spec store
 * with OpenFile, then calls FilterTests, which evaluates the conditions against that store and
 * WorkFilePath and leaves its answer in browse.FitsFilter. A file must therefore be loaded, and
 * WorkFilePath set, before FilterTests runs. Date conditions go through CheckTestDate and
 * ReadTestDate, which turn typed dates into numbers that can be compared.
 */
#include "library/TestFilter.h"

#include <algorithm>
#include <cmath>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/Cp1252.h"
#include "core/VbText.h"
#include "core/ProgramFolder.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

// Indexed by TestDate::error, so the order must match the codes ReadTestDate sets; entry 0 stands
// for no error.
const char* const kDateMessages[] = {
    "",
    ("Enter test dates as the number of the month followed by a ' / ' (not backslash ' \\ '), then day followed by a "
     "' / ' and then last 2 digits of the year.  For example, July 4, 2002 would be:\r\r      07/04/02\r\r"
     "This program is Y2K compliant and knows that 02 is a later year than 99."),
    ("Month numbers must be from 01 to 12.  Days must be from 01 to 31 (01-30 for months 04, 06, 09 and 11 or 01-29 "
     "for month 02)."),
    "Years must be from 00 to 99 (or 1970 to 2100 if you entered 4 digits).",
};

// Engine items the field list passes over.
bool skippedEngineItem(int item)
{
    return item == 12 || item == 13 || item == 18 || item == 19 || item == 20 || item == 31 || item == 32;
}

// Any input kind other than choice or text is filtered as a number.
int kindOfInput(const ProgramState& s, int section, int item)
{
    const int input = s.layout.SpecInputKind[s.layout.slot(section, item)];
    if (input == SpecChoice)
        return kFieldChoice;
    if (input == SpecText)
        return kFieldText;
    return kFieldNumber;
}

// Each item takes four reads: caption, help, max and min. An incomplete record ends the list
// quietly, so lastItem may lie beyond the end of the file. `problem` gets a message only when the
// file is there but unusable; a missing file just adds no entries.
void addHelpEntries(const ProgramState& s, std::vector<FilterFieldEntry>& list, int section, const char* prefix,
                    int lastItem, std::string* problem)
{
    const std::string path = s.path(section == 2 ? "\\text\\help2.txt" : "\\text\\help3.txt");
    FileLook look;
    auto reader = TextReader::open(path, look, kListFileLimit);
    if (!reader) {
        if (problem && look.unusable()) {
            if (!problem->empty()) *problem += "\r\r";
            *problem += FileProblemText(path, look, std::string("The list of fields has no ") + prefix + " entries.");
        }
        return;
    }
    for (int item = 0; item <= lastItem; ++item) {
        std::string caption, help, max, min;
        if (!reader->readLine(caption) || !reader->readLine(help) || !reader->readField(max)
            || !reader->readField(min))
            return;
        // Skipped only after its record has been read; skipping earlier would leave the reader
        // behind and give later items the wrong captions.
        if (section == 2 && skippedEngineItem(item))
            continue;
        std::string c = Trim(caption);
        if (c.empty())
            continue;
        if (section == 2 && item == 0)
            c = "Engine " + c;
        if (section == 3 && item == 7)
            c += " of Test";
        list.push_back({prefix + c, section, item, kindOfInput(s, section, item), false});
    }
}

const std::string& notesOf(const ProgramState& s, int section)
{
    const auto& n = s.specs.otherNotes;
    switch (section) {
    case kFieldTestComments: return n.TestNotes;
    case kFieldEngineComments: return n.EngineNotes;
    case kFieldVehicleComments: return n.VehicleNotes;
    case kFieldRecordsNotes: return n.RecordsNotes;
    default: return n.TestNotes5;
    }
}

// A slot out of range reads as blank text. The blank is static because a reference to it is
// returned.
const std::string& otherSpec(const ProgramState& s, int section, int item)
{
    static const std::string empty;
    const int slot = s.layout.slot(section, item);
    return slot >= 0 && slot < kSpecSlots ? s.specs.OtherSpecStrings[slot] : empty;
}

// Takes the limits in either order and includes both, so 5 lies between 10 and 1.
bool between(double v, double a, double b)
{
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// Tests condition `c` (0 to 2) on the loaded file. FilterKind is looked at before the section,
// because one section can serve two kinds: kFieldFile is the file name as text but the test date
// as a number.
bool evaluate(ProgramState& s, int c)
{
    auto& b = s.browse;
    const int section = b.FilterField[c];
    const int item = b.FilterItem[c];
    const int relation = b.FilterRelation[c];
    // An unset condition counts as met: joined by And it leaves the decision to the others, joined
    // by Or it makes the join true.
    if (section == 0)
        return true;   // no field chosen
    switch (b.FilterKind[c]) {
    case kFieldChoice: {
        const bool same = Val(otherSpec(s, section, item)) == b.FilterValue1[c];
        return relation == 0 ? same : !same;
    }
    case kFieldText: {
        std::string value;
        if (section == kFieldFile) {
            // The name as the disk spells it, compared as the program's text
            // the filter was typed in.
            const std::string& w = s.files.WorkFilePath;
            // WorkFilePath holds "folder\name", so "Smith\run1.cfg" is compared as "run1.cfg",
            // extension included.
            const size_t at = w.find('\\');
            value = TextOfName(at == std::string::npos ? w : w.substr(at + 1));
        } else if (section < 0) {
            value = notesOf(s, section);
        } else {
            value = otherSpec(s, section, item);
        }
        value = UCase(Trim(value));
        // Both sides are upper-cased, so case does not matter. An empty wanted text fits every
        // value under Starts With and Contains.
        const std::string wanted = UCase(b.FilterText[c]);
        switch (relation) {
        case kRelStartsWith: return value.compare(0, wanted.size(), wanted) == 0;
        case kRelContains: return value.find(wanted) != std::string::npos;
        case kRelBlank: return value.empty();
        default: return !value.empty();
        }
    }
    default:
        break;
    }
    if (section == kFieldFile) {
        // The test date.
        const std::string& dates = b.FilterText[c];
        // Two dates are stored in one text, as in "07/04/02+07/10/02". Without a plus sign the
        // whole text is the first date and the second stays empty, which matters only to the
        // between relation.
        const size_t plus = dates.find('+');
        const std::string d1 = Trim(dates.substr(0, plus));
        const std::string d2 = plus == std::string::npos ? std::string() : Trim(dates.substr(plus + 1));
        std::string text = otherSpec(s, 3, kTestDateItem25);
        // Mode 1 asks for a comparison, which shows no message, so no dialogs are passed. An
        // unreadable date comes back as -99 and fails the condition under every relation, even
        // Does Not Equal.
        int mode = 1;
        CheckTestDate(s, nullptr, d1, d2, mode, text, c);
        return mode != -99 && b.FitsFilter == 1;
    }
    double v = 0;
    if (section == kFieldStdFactor || section == kFieldSaeFactor) {
        v = StandardCorrectionFactor(Val(otherSpec(s, 3, kFactorAltitudeItem)));
        // The SAE factor is the standard one less a fixed 0.045: an item value of 0 gives 1.00978
        // and so 0.96478.
        if (section == kFieldSaeFactor)
            v -= 0.045;
    } else if (section == 2 && item == kEngineTrailingNumberItem) {
        // Only the digits at the end count, so "AB123" is compared as 123. A blank number fits no
        // relation, not even Does Not Equal.
        const std::string t = Trim(otherSpec(s, section, item));
        if (t.empty())
            return false;
        v = Val(Right(t, CountTrailingDigits(t)));
    } else {
        v = Val(otherSpec(s, section, item));
    }
    const double v1 = b.FilterValue1[c];
    switch (relation) {
    case kRelEquals: return v == v1;
    case kRelNotEqual: return v != v1;
    case kRelAfter: return v >= v1;
    case kRelBefore: return v <= v1;
    default: return between(v, v1, b.FilterValue2[c]);
    }
}

} // namespace

// The fixed entries come first, then those of the two help files. Messages about both files
// collect in `problem`, parted by a blank line.
std::vector<FilterFieldEntry> FilterFieldList(const ProgramState& s, std::string* problem)
{
    std::vector<FilterFieldEntry> list = {
        {"File Name", kFieldFile, 1, kFieldText, false},
        {"Test Comments", kFieldTestComments, 1, kFieldText, false},
        {"Engine Comments", kFieldEngineComments, 1, kFieldText, false},
        {"Engine Number Text", 2, 41, kFieldText, false},
        {"Engine Number #", 2, 41, kFieldNumber, false},
        {"Operator", 3, 23, kFieldText, false},
        {"Test Date", kFieldFile, 1, kFieldNumber, true},
        {"Max Tq", 3, 45, kFieldNumber, false},
        {"Max Tq RPM", 3, 46, kFieldNumber, false},
        {"Max HP", 3, 47, kFieldNumber, false},
        {"Max HP RPM", 3, 48, kFieldNumber, false},
        {"Customer", 2, 40, kFieldText, false},
        {"Std Corr. Factor (29.92/60)", kFieldStdFactor, 6, kFieldNumber, false},
        {"SAE Corr. Factor (29.60/77)", kFieldSaeFactor, 6, kFieldNumber, false},
    };
    addHelpEntries(s, list, 2, "Engine-", 40, problem);
    // Test-condition records up to the last record of the file.
    addHelpEntries(s, list, 3, "Test-", kSpecSlots, problem);
    return list;
}

// The date and number lists differ only in wording; their positions must stay parallel, since both
// kinds use the same relation codes.
std::vector<std::string> FilterRelations(int kind, bool isDate)
{
    if (kind == kFieldChoice)
        return {"Matches", "Does Not Match"};
    if (kind == kFieldText)
        return {"Starts With", "Contains", "Is Blank", "Is Not Blank"};
    if (isDate)
        return {"Equals", "Does Not Equal", "Is After", "Is Before", "Is Between"};
    return {"Equals", "Does Not Equal", "Is Greater Than", "Is Less Than", "Is Between"};
}

std::string FilteredFileList(ProgramState& s, Dialogs& dialogs, const std::vector<std::string>& folders,
                             std::vector<std::string>& paths)
{
    auto& f = s.files;
    std::string out = PadChars(PadChars("Test", 30) + s.prefs.TestFolderWord, 55) + "Engn #\r\n\r\n";
    paths.assign(3, std::string());
    // The loop borrows the program's file settings for its quiet opens; these copies are put back
    // at the end so that the user's own work is not disturbed.
    const int changed = s.test.TestChanged;
    const int savedKind = f.SpecFileKind, savedAdvanced = f.UseAdvancedDialog, savedExternal = f.ExternalDriveMode;
    const std::string savedWork = f.WorkFilePath;
    for (const std::string& folder : folders) {
        for (const std::string& file : matchingFiles(s.path("\\zlgdata\\" + folder), "*.cfg")) {
            f.SpecFileKind = 0;
            f.UseAdvancedDialog = 0;
            f.ExternalDriveMode = 0;
            f.WorkFilePath = folder + "\\" + file;
            // Cleared for each file, so that an earlier file's failure is not taken for this
            // one's.
            f.FileOpFailed = 0;
            OpenFile(s, dialogs, 13);
            if (f.FileOpFailed == 1 || f.FileFormatCheck != 0)
                continue;
            // Set again after the open because a file name condition reads its name from here.
            f.WorkFilePath = folder + "\\" + file;
            FilterTests(s);
            if (s.browse.FitsFilter != 1)
                continue;
            // The names on the disk as the list's text, cut to their columns
            // by characters.
            out += "\r\n" + PadChars(PadChars(LeftChars(TextOfName(file), 28), 30) + LeftChars(TextOfName(folder), 23), 55)
                   + s.specs.OtherSpecStrings[s.layout.slot(2, 41)];
            paths.push_back(folder + "\\" + file);
        }
    }
    f.SpecFileKind = savedKind;
    f.UseAdvancedDialog = savedAdvanced;
    f.ExternalDriveMode = savedExternal;
    f.WorkFilePath = savedWork;
    s.test.TestChanged = changed;
    return out;
}

double StandardCorrectionFactor(double item6)
{
    const double y = 0.001 * item6;
    return 1.00978 + 0.02193 * y + 0.0011898 * y * y;
}

// The results are held in locals because a date condition overwrites FitsFilter while it is
// evaluated; the joined answer must be stored last.
void FilterTests(ProgramState& s)
{
    auto& b = s.browse;
    const bool b1 = evaluate(s, 0);
    const bool with2 = b.FilterCondEnabled[0] == 1;
    // The third condition counts only while the second is enabled too.
    const bool with3 = with2 && b.FilterCondEnabled[1] == 1;
    bool fits = b1;
    if (with2) {
        const bool b2 = evaluate(s, 1);
        const bool or2 = b.FilterJoin[0] == 1;
        if (!with3) {
            fits = or2 ? (b1 || b2) : (b1 && b2);
        } else {
            const bool b3 = evaluate(s, 2);
            const bool or3 = b.FilterJoin[1] == 1;
            // Or then And reads as (b1 or b2) and b3.
            const bool first = or2 ? (b1 || b2) : (b1 && b2);
            // Joins run strictly left to right. With true Or false And false the first pair gives
            // true and the result is false, whereas the usual precedence of And would give true.
            fits = or3 ? (first || b3) : (first && b3);
        }
    }
    b.FitsFilter = fits ? 1 : 0;
}

TestDate ReadTestDate(std::string_view raw)
{
    TestDate d;
    const size_t first = raw.find('/');
    const size_t second = first == std::string_view::npos ? first : raw.find('/', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) {
        d.error = 1;
        return d;
    }
    const double month = Val(raw.substr(0, first));
    const double day = Val(raw.substr(first + 1, second - first - 1));
    const std::string_view rest = raw.substr(second + 1);
    // February allows 29 in every year; leap years are not checked. A month out of range gets 31
    // here and is refused just below.
    const int maxDay = (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : month == 2 ? 29 : 31;
    if (month < 1 || month > 12 || month != std::floor(month) || day < 1 || day > maxDay
        || day != std::floor(day) || Trim(rest).size() < 2) {
        d.error = 2;
        return d;
    }
    const double year = Val(rest);
    if ((year > 100 && year < 1970) || year > 2100 || year < 0 || year != std::floor(year)) {
        d.error = 3;
        return d;
    }
    d.normalised = Format(month, "00") + "/" + Format(day, "00") + "/" + Format(year, "00");
    const long y = static_cast<long>(year);
    // Short years turn at 50: 51 to 99 become 1951 to 1999, and 00 to 50 become 2000 to 2050.
    const long fullYear = y >= 1900 ? y : (y > 50 ? 1900 + y : 2000 + y);
    // Good for ordering only, not for counting days between dates. The month and day part is at
    // most 372, so it never reaches the next year's 1000: 12/31/99 gives 1999372 and 07/04/02
    // gives 2002190.
    d.dayNumber = 1000 * fullYear + 31 * (static_cast<long>(month) - 1) + static_cast<long>(day);
    return d;
}

// Mode 0 checks Text and rewrites it in its normal form, "7/4/02" as "07/04/02", without touching
// FitsFilter. Any other mode compares Text with the given dates and answers in FitsFilter. In
// both, Mode becomes -99 when a needed date does not read.
void CheckTestDate(ProgramState& s, Dialogs* dialogs, const std::string& Date1, const std::string& Date2, int& Mode,
                   std::string& Text, int condition)
{
    const TestDate test = ReadTestDate(Text);
    if (Mode == 0) {
        if (test.error != 0) {
            if (dialogs)
                dialogs->message(kDateMessages[test.error], MsgButtons::OK, MsgIcon::None, "");
            Mode = -99;
            return;
        }
        Text = test.normalised;
        return;
    }
    auto& b = s.browse;
    // Cleared first, so that every early return below leaves the test as not fitting.
    b.FitsFilter = 0;
    const TestDate d1 = ReadTestDate(Date1);
    if (test.error != 0 || d1.error != 0) {
        Mode = -99;
        return;
    }
    const int relation = b.FilterRelation[std::clamp(condition, 0, 2)];
    bool fits = false;
    switch (relation) {
    case kRelEquals: fits = test.dayNumber == d1.dayNumber; break;
    case kRelNotEqual: fits = test.dayNumber != d1.dayNumber; break;
    case kRelAfter: fits = test.dayNumber >= d1.dayNumber; break;
    case kRelBefore: fits = test.dayNumber <= d1.dayNumber; break;
    default: {
        // Read only for the between relation, so an empty second date does no harm to the others.
        const TestDate d2 = ReadTestDate(Date2);
        if (d2.error != 0) {
            Mode = -99;
            return;
        }
        fits = between(static_cast<double>(test.dayNumber), static_cast<double>(d1.dayNumber),
                       static_cast<double>(d2.dayNumber));
    }
    }
    b.FitsFilter = fits ? 1 : 0;
}

} // namespace zl
