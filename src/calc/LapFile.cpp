/*
 * Converts run tables to and from the text of a lap file, and checks that such a text fits the
 * recording it belongs to. The text has a run count on its first line and then a line per run:
 * start time, end time and up to three pairs of sample marks. ReadLapFile reads the data file's
 * header first, because the number of pairs and the range of the marks come from it, and fills the
 * tables after the text has passed its checks. Runs are numbered from 1, so the tables have one
 * row more than the count. Writing a lap file also turns the end times in memory into run lengths.
 */
#include "calc/LapFile.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ShownPath.h"
#include "core/AtomicFile.h"
#include "core/FileReplace.h"
#include "core/InputFile.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/DataFile.h"
#include "library/HeldDataFile.h"
#include "library/PathHelpers.h"

namespace zl {

namespace {

constexpr int kMaxRuns = 32767;   // the run count is an Integer

// The numbers of one line, separated by commas or blanks; two commas with
// only blanks between them hold an empty number (0).
std::vector<std::string> LineFields(std::string_view line)
{
    // A number takes the comma behind it along, so "1,,2" gives three fields with an empty one in
    // the middle, while a comma at the end of the line adds none.
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = line.size();
    auto blank = [&](size_t k) { return line[k] == ' ' || line[k] == '\t'; };
    while (true) {
        while (i < n && blank(i)) ++i;
        if (i >= n) break;
        // A comma met here has no number before it, as a number's own comma is skipped further
        // down.
        if (line[i] == ',') {
            out.emplace_back();
            ++i;
            continue;
        }
        const size_t from = i;
        while (i < n && !blank(i) && line[i] != ',') ++i;
        out.emplace_back(line.substr(from, i - from));
        while (i < n && blank(i)) ++i;
        if (i < n && line[i] == ',') ++i;
    }
    return out;
}

// The lines a lap file's reader looks at: the count line and as many run
// lines as the largest count names. Whatever follows is never split.
std::vector<std::string_view> lapLines(std::string_view text)
{
    return leadingLines(text, static_cast<size_t>(kMaxRuns) + 1);
}

// The run count of a lap file's first line; false when it is not there.
bool CountOf(const std::vector<std::string_view>& lines, long long& count)
{
    if (lines.empty()) return false;
    const std::vector<std::string> f = LineFields(lines[0]);
    // A blank first line counts as 0 runs and is still a count; the function fails just when there
    // are no lines.
    const double v = f.empty() ? 0.0 : RoundHalfEven(Val(f[0]));
    // Limited before the cast, because converting a double outside the range of the integer type
    // is undefined.
    count = v > 1e9 ? 1000000000LL : v < -1e9 ? -1000000000LL : static_cast<long long>(v);
    return true;
}


// A field of a lap file: empty (0), or a number as the writers print it
// (blanks, a sign, digits with one decimal point, an exponent).
bool IsNumberField(std::string_view f)
{
    size_t i = 0;
    const size_t n = f.size();
    if (i < n && (f[i] == '-' || f[i] == '+')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (f[i] >= '0' && f[i] <= '9') ++digits;
        else if (f[i] == '.' && !point) point = true;
        else break;
    }
    // Only a wholly empty field passes as 0; a lone sign or a lone point has no digits and fails
    // on the next line.
    if (i == 0 && n == 0) return true;
    if (digits == 0) return false;
    if (i < n && (f[i] == 'E' || f[i] == 'e')) {
        ++i;
        if (i < n && (f[i] == '-' || f[i] == '+')) ++i;
        const size_t from = i;
        while (i < n && f[i] >= '0' && f[i] <= '9') ++i;
        // An exponent needs at least one digit: "1E5" and "1E-5" pass, "1E" does not.
        if (i == from) return false;
    }
    // The whole field must be used up, so "12a" is refused although Val would read a number from
    // it.
    return i == n;
}

} // namespace

bool LapFileParses(std::string_view text, int pairs)
{
    const std::vector<std::string_view> lines = lapLines(text);
    if (lines.empty()) return false;
    const std::vector<std::string> head = LineFields(lines[0]);
    if (head.empty() || !IsNumberField(head[0])) return false;
    const double count = Val(head[0]);
    // Negative, oversized and fractional counts are refused here, which is also what makes the
    // cast below valid.
    if (count < 0 || count > kMaxRuns || count != std::floor(count)) return false;
    const size_t runs = static_cast<size_t>(count);
    // Lines beyond the last run are allowed and not looked at.
    if (lines.size() < runs + 1) return false;
    // Two times plus two marks per pair: 4 fields for one pair, 8 for three. A line may hold more,
    // but each field must still be a number.
    const size_t wanted = 2 + 2 * static_cast<size_t>(std::clamp(pairs, 0, 3));
    for (size_t i = 1; i <= runs; ++i) {
        const std::vector<std::string> f = LineFields(lines[i]);
        if (f.size() < wanted) return false;
        for (const std::string& field : f)
            if (!IsNumberField(field)) return false;
    }
    return true;
}

namespace {

// The samples each mark column counts in: version 2 marks channel 1's
// samples; version 1 marks positions in its channels one after another.
struct MarkRanges {
    // These starting values are empty ranges, so a column that gets no samples accepts just the
    // mark 0.
    std::array<int64_t, 3> low{1, 1, 1}, high{0, 0, 0};
    explicit MarkRanges(const DataHeaders& dat)
    {
        if (dat.DatIsV2 == 1) {
            // Only the first column gets a range here, in line with the single pair LapMarkPairs
            // gives for version 2.
            high[0] = std::max<int64_t>(dat.DatHeader2.Rpm.Pts[1], 0);
            return;
        }
        const DatHeader1& h = dat.DatHeader1;
        const std::array<int64_t, 3> pts{std::max<int64_t>(h.EngPts, 0), std::max<int64_t>(h.AxlePts, 0),
                                         std::max<int64_t>(h.WheelPts, 0)};
        int64_t before = 0;
        for (size_t c = 0; c < 3; ++c) {
            // Each channel's range starts where the one before it ends. Counts of 100, 50 and 0
            // give 1 to 100, 101 to 150, and the empty range 151 to 150.
            low[c] = before + 1;
            high[c] = before + pts[c];
            before += pts[c];
        }
    }
    // 0 is "not marked"; any other mark lies in its channel's samples.
    bool holds(size_t c, int64_t m) const { return m == 0 || (m >= low[c] && m <= high[c]); }
};

} // namespace

bool LapMarksInRecording(const RunsAndLaps& t, int count, int pairs, const DataHeaders& dat, int64_t shift)
{
    const MarkRanges r(dat);
    // The mark arrays have three columns, so `pairs` is limited before it is used as an index
    // bound.
    pairs = std::clamp(pairs, 0, 3);
    for (int i = 1; i <= count; ++i) {
        const size_t row = static_cast<size_t>(i);
        for (const auto* marks : {&t.LapSegmentsA, &t.LapSegmentsB}) {
            // A table with fewer rows than `count` fails the check instead of being read past its
            // end.
            if (row >= marks->size()) return false;
            for (int c = 0; c < pairs; ++c)
                if (!r.holds(static_cast<size_t>(c), static_cast<int64_t>((*marks)[row][static_cast<size_t>(c)]) + shift))
                    return false;
        }
    }
    return true;
}

bool LapFileFitsRecording(std::string_view text, const DataHeaders& dat)
{
    const int pairs = LapMarkPairs(dat.DatIsV2 == 1, dat.DatHeader1.Channels);
    // This comes before the parse below, which skips missing lines and fields without reporting
    // them.
    if (!LapFileParses(text, pairs)) return false;
    // A damaged header says nothing of the recording (its own fault is
    // reported, and nothing is computed from it).
    if (dat.DatDamaged == 1) return true;
    // Parsed into a scratch table, so a text that does not fit leaves the program's runs as they
    // were.
    RunsAndLaps t;
    const int count = ParseLapFile(text, pairs, t);
    return LapMarksInRecording(t, count, pairs, dat);
}

int LapMarkPairs(bool datIsV2, int channels)
{
    if (datIsV2) return 1;
    return std::clamp(channels, 0, 3);
}

std::string FormatLapFile(int count, const RunsAndLaps& t, const std::vector<std::array<int32_t, 3>>& first,
                          const std::vector<std::array<int32_t, 3>>& last, int pairs, int32_t shift)
{
    if (count < 0) count = 0;
    pairs = std::clamp(pairs, 0, 3);
    // Written straight into one text (a test cut into fixed pieces can have
    // thousands of runs): each number in its print form and one blank.
    std::string out;
    // An estimate that saves reallocations; a longer text still grows as needed.
    out.reserve((static_cast<size_t>(count) + 1) * (56 + 26 * static_cast<size_t>(pairs)));
    auto number = [&out](auto v) {
        AppendStr(out, v);
        out += ' ';
    };
    number(static_cast<long long>(count));
    out += "\r\n";
    // A row the table does not have is written as zeros, so tables shorter than `count` are
    // allowed here.
    auto at = [](const auto& v, int i) { return i < static_cast<int>(v.size()) ? v[i] : typename std::decay_t<decltype(v)>::value_type{}; };
    for (int i = 1; i <= count; ++i) {
        number(at(t.LapStartTime, i));
        out += ',';
        number(at(t.LapEndTime, i));
        out += ',';
        const std::array<int32_t, 3> a = at(first, i), b = at(last, i);
        for (int c = 0; c < pairs; ++c) {
            // Widened before the shift is added, so the sum cannot overflow 32 bits.
            number(static_cast<long long>(a[c]) + shift);
            out += ',';
            // No comma follows the second mark of a pair, so just a blank separates it from the
            // next pair. LineFields accepts either, but a reader that splits at commas alone would
            // join the two numbers.
            number(static_cast<long long>(b[c]) + shift);
        }
        out += " \r\n";
    }
    return out;
}

int ParseLapFile(std::string_view text, int pairs, RunsAndLaps& t)
{
    const std::vector<std::string_view> lines = lapLines(text);
    long long count = 0;
    // A count that is absent or out of range becomes 0, which cuts the tables down to the unused
    // row 0.
    if (!CountOf(lines, count) || count < 0 || count > kMaxRuns) count = 0;
    const size_t rows = static_cast<size_t>(count) + 1;
    // Resizing keeps the rows already there, so a value stays from before wherever the text has no
    // field for it, as do the mark columns beyond `pairs`.
    t.LapStartTime.resize(rows);
    t.LapEndTime.resize(rows);
    t.LapSegmentsA.resize(rows);
    t.LapSegmentsB.resize(rows);
    pairs = std::clamp(pairs, 0, 3);
    for (long long i = 1; i <= count && static_cast<size_t>(i) < lines.size(); ++i) {
        const std::vector<std::string> f = LineFields(lines[static_cast<size_t>(i)]);
        const size_t r = static_cast<size_t>(i);
        if (f.size() > 0) t.LapStartTime[r] = Val(f[0]);
        if (f.size() > 1) t.LapEndTime[r] = Val(f[1]);
        for (int c = 0; c < pairs; ++c) {
            // Fields 0 and 1 are the times, so pair 0 is in fields 2 and 3 and pair 1 in fields 4
            // and 5.
            const size_t k = 2 + 2 * static_cast<size_t>(c);
            if (f.size() > k) t.LapSegmentsA[r][c] = CLng(Val(f[k]));
            if (f.size() > k + 1) t.LapSegmentsB[r][c] = CLng(Val(f[k + 1]));
        }
    }
    return static_cast<int>(count);
}

bool WriteLapFile(ProgramState& s, const std::string& path, int count, const std::vector<std::array<int32_t, 3>>& first,
                  const std::vector<std::array<int32_t, 3>>& last, int32_t shift, std::string* error)
{
    RunsAndLaps& t = s.runs;
    if (count < 0) count = 0;
    const int pairs = LapMarkPairs(s.dat.DatIsV2 == 1, s.dat.DatHeader1.Channels);
    // The text must be made before KeepRunLengths below, while LapEndTime still holds end times.
    const std::string text = FormatLapFile(count, t, first, last, pairs, shift);
    const std::string native = NativePath(s, path);
    // A lap file that is there but does not read is the user's: never
    // written over by a search.
    if (const FileLook there = FileToReplace(native, kLapFileLimit); there.unusable()) {
        if (error) *error = FileProblemText(native, there);
        return false;
    }
    const bool ok = writeFileWithin(native, text, kLapFileLimit, error);
    ForgetHeldFiles(s);
    // Runs after a failed write too, but not after the early return above, where LapEndTime keeps
    // its end times.
    KeepRunLengths(t, count);
    return ok;
}

void KeepRunLengths(RunsAndLaps& t, int count)
{
    const size_t rows = static_cast<size_t>(std::max(count, 0)) + 1;
    if (t.LapStartTime.size() < rows) t.LapStartTime.resize(rows);
    if (t.LapEndTime.size() < rows) t.LapEndTime.resize(rows);
    // Call this once per table: a run from 10 to 25 becomes the length 15, and a second call would
    // make it 5.
    for (size_t i = 1; i < rows; ++i) t.LapEndTime[i] -= t.LapStartTime[i];
}

bool LapFileHolds(const ProgramState& s, const std::string& path, int count,
                  const std::vector<std::array<int32_t, 3>>& first, const std::vector<std::array<int32_t, 3>>& last,
                  int32_t shift)
{
    // The comparison is byte for byte with what WriteLapFile would write, so LapEndTime must still
    // hold end times and not the lengths KeepRunLengths leaves.
    const int pairs = LapMarkPairs(s.dat.DatIsV2 == 1, s.dat.DatHeader1.Channels);
    std::string there;
    return readWholeFile(NativePath(s, path), there, nullptr, kLapFileLimit) &&
           there == FormatLapFile(std::max(count, 0), s.runs, first, last, pairs, shift);
}

std::string LapFileFaultText(const std::string& lapPath, const std::string& datPath)
{
    return "The lap file:\r\n\r\n    " + ShownPath(lapPath) + "\r\n\r\ndoes not fit the recording in the data file:\r\n\r\n    " +
           ShownPath(datPath) +
           "\r\n\r\nOne of the two is damaged.  Neither has been changed.  To find the runs again from the data "
           "file, use 'Redetermine Beg./End of Runs' in the Edit menu.";
}

void ReadLapFile(ProgramState& s, Dialogs& dialogs, int& count)
{
    const std::string lapPath = NativeTestFile(s, s.test.CurrentTestPath, ".LAP");
    const std::string datPath = NativeTestFile(s, s.test.CurrentTestPath, ".DAT");
    // Must come first: the number of pairs, the mark ranges and the sample rates below are all
    // taken from this header.
    ReadDatHeader(s, dialogs, datPath);
    const int pairs = LapMarkPairs(s.dat.DatIsV2 == 1, s.dat.DatHeader1.Channels);
    std::string text;
    // Without a current test nothing is read, and the result is treated as a file that does not
    // exist.
    const FileLook look = Trim(s.test.CurrentTestPath).empty() ? FileLookOf(ENOENT)
                                                               : ReadHeldFile(s, lapPath, text, kLapFileLimit);
    // On this return and the next one `count` and the run tables keep their former values.
    if (!look.whole()) {
        ReportDataFileFault(s, dialogs, LapFileUnreadText(lapPath, look));
        return;
    }
    // A lap file that does not read as one, or whose runs lie outside the
    // recording, is no lap file of this data file; neither is used.
    if (!LapFileFitsRecording(text, s.dat)) {
        ReportDataFileFault(s, dialogs, LapFileFaultText(lapPath, datPath));
        return;
    }
    // Despite its name this array receives samples per second here, by channel from index 1;
    // version 2 sets just the first.
    auto& rate = s.calc.OutputChannelIndex;
    if (s.dat.DatIsV2 == 1) {
        rate[1] = s.dat.DatHeader2.Rpm.samplesPerSecond(1);
    } else {
        rate[1] = s.dat.DatHeader1.FreqHz1;
        rate[2] = s.dat.DatHeader1.FreqHz2;
        rate[3] = s.dat.DatHeader1.FreqHz3;
    }
    count = ParseLapFile(text, pairs, s.runs);
}

void ParseLapList(std::string_view fileText, bool readable, std::vector<float>& lapTimes, std::string& text, int& count)
{
    const std::vector<std::string_view> lines = lapLines(fileText);
    long long n = 0;
    // Without a usable count the list is taken as one run, and that run's time stays as it was or
    // is 0 if newly added. A negative count is usable and becomes 0 below.
    if (!readable || !CountOf(lines, n) || n > kMaxRuns) {
        count = 1;
        if (lapTimes.size() < 2) lapTimes.resize(2);
    } else {
        count = static_cast<int>(std::max<long long>(n, 0));
        // The list grows but does not shrink, so readers must go by `count` and not by its size.
        if (lapTimes.size() < static_cast<size_t>(count) + 1) lapTimes.resize(static_cast<size_t>(count) + 1);
        for (int i = 1; i <= count && static_cast<size_t>(i) < lines.size(); ++i) {
            const std::string line(lines[static_cast<size_t>(i)]);
            // The end time lies between the first two commas. In "0 ,12.5 ,1 ,900" they are at 2
            // and 8, which cuts out "12.5 " and, without its blank, 12.5. This relies on the form
            // FormatLapFile writes; a line without a comma leaves its entry alone.
            const size_t c1 = line.find(',');
            if (c1 == std::string::npos) continue;
            const size_t c2 = line.find(',', c1 + 1);
            std::string value = line.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
            if (c2 != std::string::npos && !value.empty()) value.pop_back();   // the blank that ends the number
            lapTimes[static_cast<size_t>(i)] = static_cast<float>(Val(value));
        }
    }
    text = Str(static_cast<long long>(count));
}

void ReadLapList(ProgramState& s, const std::string& path, std::string& text, int& count)
{
    std::string bytes;
    // A failed read is not reported here; ParseLapList answers it with a list of one run.
    const bool readable = ReadHeldFile(s, NativePath(s, path), bytes, kLapFileLimit).whole();
    ParseLapList(bytes, readable, s.runs.LapTimes, text, count);
}

} // namespace zl
