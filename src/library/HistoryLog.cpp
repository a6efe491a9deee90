/*
 * Puts the current test into the history log and works out what its row shows. AddTestToHistory
 * picks the target row, shifts others down where needed and saves; describeRow fills the row from
 * the spec strings and the lap file, after FindPeaks has had its chance to renew the peak items
 * from the results summary. Row 0 can also be described by itself, without shifting or saving.
 * Tests are matched through SameTestFile, which looks past differences in spelling.
 */
#include "library/HistoryLog.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

#include "core/Cp1252.h"
#include "core/ShownPath.h"
#include "core/ConfigFile.h"
#include "core/CorrectionStandard.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/DataFile.h"
#include "library/HeldDataFile.h"
#include "library/PathHelpers.h"
#include "library/SpecUnits.h"

namespace zl {

namespace {

constexpr const char* kPeakMark = " Pk";

// Test conditions items (section 3) and engine items (section 2).
constexpr int kPeak1 = 45, kPeak1Rpm = 46, kPeak2 = 47, kPeak2Rpm = 48;
constexpr int kBore = 1, kCylinders = 2, kStroke = 3;

std::string& item(ProgramState& s, int section, int number)
{
    return s.specs.SpecStrings[s.layout.slot(section, number)];
}

void markOnce(std::string& cell)
{
    // Checked at the end of the cell so that a second FindPeaks over the same table does not mark
    // a peak twice.
    const size_t n = std::char_traits<char>::length(kPeakMark);
    if (cell.size() >= n && cell.compare(cell.size() - n, n, kPeakMark) == 0) return;
    cell += kPeakMark;
}

} // namespace

void FindPeaks(ProgramState& s)
{
    ResultsSummary& sum = s.summary;
    // Peaks are only ever taken from the summary of the test they describe.
    if (sum.SummaryTestPath.empty() || !SameTestFile(s, sum.SummaryTestPath, s.test.CurrentTestPath)) return;
    const int rows = std::min<int>(sum.SummaryRows, static_cast<int>(sum.SummaryTable.size()) - 1);

    double peak1 = 0, peak2 = 0;
    std::string rpm1, rpm2;
    for (int i = 1; i <= rows; ++i) {
        const auto& row = sum.SummaryTable[i];
        const double v1 = Val(row[1]), v2 = Val(row[2]);
        // Only a strictly higher value takes over, so of equal peaks the first row wins: 410, 432,
        // 432 at 5000, 5500, 6000 rpm gives 432 at 5500. Values of zero or less never count, and
        // the rpm then stays empty.
        if (v1 > peak1) {
            peak1 = v1;
            rpm1 = row[0];
        }
        if (v2 > peak2) {
            peak2 = v2;
            rpm2 = row[0];
        }
    }

    // The stored peaks change only for run 0 or while OpenConvertFlag is 1. Otherwise the spec
    // items keep what they had and only the table gets its marks.
    if (s.runs.CurrentRun == 0 || s.history.OpenConvertFlag == 1) {
        const int standard = CorrectionStandardIndex(item(s, kSpecConditions, kCorrectionStandardItem));
        const std::string& format = s.prefs.TqHpFormat;
        item(s, kSpecConditions, kPeak1) = Format(StoredPeak(peak1, standard), format);
        item(s, kSpecConditions, kPeak1Rpm) = rpm1.empty() ? std::string() : Str(Val(rpm1));
        item(s, kSpecConditions, kPeak2) = Format(StoredPeak(peak2, standard), format);
        item(s, kSpecConditions, kPeak2Rpm) = rpm2.empty() ? std::string() : Str(Val(rpm2));
    }

    for (int i = 1; i <= rows; ++i) {
        auto& row = sum.SummaryTable[i];
        const double rpm = Val(row[0]);
        // Rows are matched by rpm value, not by index, so each row at the peak's rpm is marked. An
        // empty rpm means that no peak was found.
        if (!rpm1.empty() && rpm == Val(rpm1)) markOnce(row[1]);
        if (!rpm2.empty() && rpm == Val(rpm2)) markOnce(row[2]);
    }
}

void StoreSummaryAsPreviousRun(ProgramState& s)
{
    auto& table = s.config.PreviousRunTable;
    const ResultsSummary& sum = s.summary;
    const int rows = std::min<int>(sum.SummaryRows, static_cast<int>(sum.SummaryTable.size()) - 1);
    // Columns 0 to 2 become 1 to 3, and rows past the summary's end are blanked so that a shorter
    // run leaves nothing of a longer one behind.
    for (int i = 1; i < kPreviousRunRows; ++i)
        for (int j = 1; j <= 3; ++j)
            table[i][j] = i <= rows ? Trim(sum.SummaryTable[i][j - 1]) : std::string();
}

namespace {

// The lap file, read once per request under a hold (library/HeldDataFile.h).
std::optional<TextReader> openLapFile(ProgramState& s, const std::string& nativePath, FileLook& look)
{
    std::string bytes;
    look = ReadHeldFile(s, nativePath, bytes, kLapFileLimit);
    if (!look.whole()) return std::nullopt;
    return TextReader::fromBytes(std::move(bytes));
}

} // namespace

void ReadLapRunCount(ProgramState& s, Dialogs& dialogs, const std::string& testPath, int& count)
{
    const std::string path = NativeTestFile(s, testPath, ".LAP");
    FileLook look;
    auto in = openLapFile(s, path, look);
    if (!in) {
        // Said once, missing or not, in the words every reader of the
        // test's lap file uses.
        ReportDataFileFault(s, dialogs, LapFileUnreadText(path, look));
        return;
    }
    in->readInt(count);
}

bool EngineInMillimetres(const ProgramState& s)
{
    return s.prefs.Pref[kPrefMetric] == 1 || s.prefs.Pref[kPrefMetricEngine] == 1;
}

EngineSizes EngineSizesInInches(const std::string& bore, const std::string& stroke, const std::string& cylinders,
                                bool millimetres)
{
    // A blank length stays blank instead of turning into "0.000". The volume below is taken from
    // the lengths as given, not from these rounded strings.
    auto inches = [millimetres](const std::string& length) {
        return millimetres && !Trim(length).empty() ? Format(LengthInInches(Val(length), true), "0.000") : length;
    };
    return {inches(bore), inches(stroke), CubicInches(Val(bore), Val(stroke), Val(cylinders), millimetres)};
}

ShownEngineSizes EngineSizesShown(const ProgramState& s, const std::string& bore, const std::string& stroke,
                                  const std::string& cylinders, bool millimetres)
{
    // kPrefMetric alone decides here: when it is off, even lengths given in millimetres are shown
    // in inches. The third value is in cubic inches or, in metric, cubic centimetres.
    if (s.prefs.Pref[kPrefMetric] != 1) {
        const EngineSizes inches = EngineSizesInInches(bore, stroke, cylinders, millimetres);
        return {inches.bore, inches.stroke, inches.cubicInches};
    }
    // Inch lengths become the very millimetres the test gets when it is
    // opened in metric units, and the size is taken from those.
    const std::string b = millimetres ? bore : ConvertedLength(bore, 1);
    const std::string st = millimetres ? stroke : ConvertedLength(stroke, 1);
    return {b, st, CubicInches(Val(b), Val(st), Val(cylinders), true) * kCubicCentimetresPerCubicInch};
}

namespace {

// Torque (power) in the units of a preference 15 choice, times this, is in
// lb-ft (HP).
double toFootPounds(int units) { return units == 1 || units == 2 ? 0.7375 : units == 3 ? 1.0 / 192 : 1.0; }
double toHorsepower(int units) { return units == 1 ? 1 / 0.7457 : 1.0; }

} // namespace

double PeakInUnits(double value, bool torque, int fromUnits, int toUnits)
{
    // Equal units return the value untouched. Otherwise it goes through lb-ft or HP: torque 400
    // from choice 0 to 1 is 400 * 1 / 0.7375, about 542.4, and power 300 from choice 1 to 0 is 300
    // / 0.7457, about 402.3.
    if (fromUnits == toUnits)
        return value;
    return torque ? value * toFootPounds(fromUnits) / toFootPounds(toUnits)
                  : value * toHorsepower(fromUnits) / toHorsepower(toUnits);
}

int FilePeakUnits(const ProgramState& s, bool metricFile)
{
    const int units = s.prefs.Pref[kPrefTqHpUnits];
    // The chosen units hold only for a file in the program's own system. With kPrefMetric on and
    // choice 3, an inch file gives 0.
    if (metricFile == (s.prefs.Pref[kPrefMetric] == 1))
        return units;
    return metricFile ? 1 : 0;
}

std::string HistoryPeakBasis(const ProgramState& s)
{
    return Trim(s.specs.SpecStrings[s.layout.slot(kSpecConditions, kCorrectionStandardItem)]) + "," +
           Trim(Str(static_cast<long long>(s.prefs.Pref[kPrefTqHpUnits]))) + "," +
           (EngineInMillimetres(s) ? "1" : "0");
}

std::string HistoryRowPath(const ProgramState& s, const std::string& testPath)
{
    const std::string given = Trim(testPath);
    const std::string native = NativePath(s, given);
    if (native.empty() || native[0] != '/')
        return given;
    // Resolves "." and ".." in the text alone, so it also works for files that are gone: /a/b/../c
    // becomes /a/c. Links are not followed.
    return std::filesystem::path(native).lexically_normal().string();
}

bool SameTestFile(const ProgramState& s, const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    const std::string rowA = HistoryRowPath(s, a), rowB = HistoryRowPath(s, b);
    if (rowA == rowB)
        return true;
    if (!SameNameNoCase(rowA, rowB))
        return false;
    // Spelled apart only in case: one test unless the disk holds both
    // spellings as files of their own.
    struct stat sa {}, sb {};
    // With either file missing the disk cannot tell them apart, so Run.dat and RUN.dat count as
    // one test. When both exist, device and inode decide.
    if (::stat(rowA.c_str(), &sa) != 0 || ::stat(rowB.c_str(), &sb) != 0)
        return true;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// Fills row t for the current test (step 5 of the logging).
void describeRow(ProgramState& s, Dialogs& dialogs, int t, bool keepLaps, bool quiet)
{
    HistoryLog& h = s.history;
    const std::string& path = s.test.CurrentTestPath;
    const std::string engineNo = item(s, kSpecEngine, kEngineNumberItem);
    if (s.prefs.Pref[kPrefHistoryGraphTitle] == 1 && !Trim(engineNo).empty()) {
        h.HistTitle[t] = engineNo;
    } else {
        SplitCurrentTestPath(s);
        h.HistTitle[t] = TextOfName(SplitPath(path).BaseName);   // the name as the log's text
    }
    h.HistPicked[t] = static_cast<int16_t>(t == 1 ? h.AddTestForGraph : 0);
    h.HistSaveMark[t] = 0;
    h.HistDate[t] = s.test.TestDate;
    if (quiet) {
        FileLook look;
        if (auto in = openLapFile(s, NativeTestFile(s, path, ".LAP"), look)) {
            int runs = 0;
            in->readInt(runs);
            h.HistRunNo[t] = Trim(Str(static_cast<long long>(runs)));
        }
    } else {
        int runs = 0;
        ReadLapRunCount(s, dialogs, path, runs);
        h.HistRunNo[t] = Trim(Str(static_cast<long long>(runs)));
    }
    if (!keepLaps) h.HistLaps[t] = std::string(1, '1');
    h.HistFile[t] = HistoryRowPath(s, path);
    h.HistEngineNo[t] = engineNo;
    h.HistBore[t] = item(s, kSpecEngine, kBore);
    h.HistStroke[t] = item(s, kSpecEngine, kStroke);
    h.HistCylinders[t] = item(s, kSpecEngine, kCylinders);
    const double displacement =
        CubicInches(Val(h.HistBore[t]), Val(h.HistStroke[t]), Val(h.HistCylinders[t]), EngineInMillimetres(s));
    h.HistDisplacement[t] = displacement > 0 ? Format(displacement, s.prefs.TqHpFormat) : std::string();
    // Has to come before the peak items are read below, since FindPeaks may rewrite them. While
    // OpenConvertFlag is 1 it is skipped and the items are copied as they stand.
    if (h.OpenConvertFlag != 1) FindPeaks(s);
    h.HistPeak1[t] = item(s, kSpecConditions, kPeak1);
    h.HistPeak1Rpm[t] = item(s, kSpecConditions, kPeak1Rpm);
    h.HistPeak2[t] = item(s, kSpecConditions, kPeak2);
    h.HistPeak2Rpm[t] = item(s, kSpecConditions, kPeak2Rpm);
    // The row's own correction standard and units: its peaks are shown
    // as the row's own test had them, whatever the current test uses.
    h.HistExtra[t] = HistoryPeakBasis(s);
}

} // namespace

void DescribeCurrentTestInRowZero(ProgramState& s, Dialogs& dialogs)
{
    HistoryLog& h = s.history;
    // The picked runs stay when row 0 already named this test.
    const bool same = SameTestFile(s, h.HistFile[0], s.test.CurrentTestPath) &&
                      !h.HistLaps[0].empty();
    describeRow(s, dialogs, 0, same, true);
}

void AddTestToHistory(ProgramState& s, Dialogs& dialogs, int mode, bool onlyWhenLogChanged)
{
    HistoryLog& h = s.history;
    const HistoryLog before = onlyWhenLogChanged ? h : HistoryLog{};
    const int size = std::clamp(s.prefs.HistoryLogSize, 25, kHistoryRows);
    // Mode 0 logs into row 1 and leaves row 0 alone; another mode uses row 0.
    const int t = mode == 0 ? 1 : 0;
    const std::string path = HistoryRowPath(s, s.test.CurrentTestPath);

    const bool row0Empty = mode == 1 && h.HistFile[0].empty();
    bool refreshOnly = row0Empty;
    if (!row0Empty) {
        int f = -1;
        for (int r = size - 1; r >= t; --r)
            if (SameTestFile(s, h.HistFile[r], path)) {
                f = r;
                break;
            }
        // The test already at the target row is refreshed where it is (it
        // is neither copied into the row below nor does it push a row out).
        refreshOnly = f == t;
        // A test not yet in the log takes the place of the last row whose save mark is 0.
        if (f < 0)
            for (int r = size - 1; r >= 1; --r)
                if (h.HistSaveMark[r] == 0) {
                    f = r;
                    break;
                }
        if (!refreshOnly) {
            h.SplashDone = 1;
            StoreSummaryAsPreviousRun(s);
            h.VehicleSpecsMsgShown = 0;
            // The target's old content must move down before it is overwritten, so the shift
            // reaches at least one row below, even when the row chosen above is the target itself.
            if (f < t + 1) f = t + 1;
            // Runs from the bottom up so that each row is copied before it is overwritten. For a
            // test found in row 5 with target 1, rows 4 to 1 move to 5 to 2, and the rows from 6
            // on stay.
            for (int r = f; r > t; --r) h.copyRow(r - 1, r);
        }
    }
    // The picked laps survive only when row 0 is filled or refreshed in place; mode 0 sets them
    // back to "1" even when the test is already in row 1.
    const bool keepLaps = row0Empty || (mode == 1 && refreshOnly);
    describeRow(s, dialogs, t, keepLaps, false);

    if (onlyWhenLogChanged && h.sameRows(before))
        return;
    SaveLoadConfig(s, dialogs, 1);
}

} // namespace zl
