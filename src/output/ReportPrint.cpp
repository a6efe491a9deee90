/*
 * Prints the test report from start to finish: PrintReport opens a printer or PDF job, asks its
 * questions, then sends the comments, summary, results table or special-calcs text, and spec
 * sections through one ReportPage. Each block starts where the last one left CurrentY, so their
 * order is the order on paper. The results table is first measured by layoutTable and then printed
 * by printTable from that layout. Blocks that change the type size put the base size back, since
 * the next block takes the current size as its own base.
 */
#include "output/ReportPrint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Cp1252.h"
#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/PrintJobs.h"
#include "core/PrinterFonts.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"
#include "output/ReportPage.h"
#include "output/SpecSections.h"

namespace zl {

namespace {

constexpr const char* kWhat = "The report";

std::string stopQuestion()
{
    return "This version provides best printed test results when Page Orientation is in 'Portrait' mode.  Select "
           "'Windows Printer Setup' in the 'Print' menu to change to Portrait Orientation.\r\rStop printing now?";
}

std::string commentPrompt()
{
    return "Enter a comment which will be printed at the top of each page of the report.\r\rClick on Cancel to "
           "abort printing.  Just click on OK or press <Enter> to print no comment.";
}

// Text from a window with its lines ended by CR LF, whatever they were.
std::string crlfLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR takes a following LF with it, so CR LF stays one break, while LF CR counts as two.
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> labelLines(const std::string& caption)
{
    // Blank lines at the end are dropped so that they do not make the summary block taller; blank
    // lines between texts stay.
    std::vector<std::string> lines = SpecialCalcsLines(caption);
    while (!lines.empty() && Trim(lines.back()).empty())
        lines.pop_back();
    return lines;
}

// ---- the results table ----------------------------------------------------

struct TableLayout {
    std::vector<double> x, room;          // twips
    std::vector<HeadingLines> headings;
    std::vector<bool> blank;              // left blank in every row
    std::vector<bool> crowded;            // texts that may need smaller type still
    double size = 10;
    bool blankDifferences = false;
};

// Works out column positions, heading splits and one type size for the whole table without
// printing anything. The job's size on entry is the base size, and it is set again on return.
TableLayout layoutTable(ReportPage& pg, const ResultsGrid& grid, const std::string& averageCaption,
                        bool differences)
{
    PrintJob& p = pg.p;
    const double W = pg.W, L = pg.L;
    TableLayout t;
    const int cols = grid.cols;
    ReportTableColumns w = ReportColumnWidths(cols, averageCaption);
    // A table whose last column would have less than 0.9 of a column's
    // width inside the frame is drawn closer, so that no column runs over
    // the frame.
    const double limit = pg.textRight() / W;
    // For example, 15 columns with L 0.03, first 0.08 and other 0.065 would need 1.0135 against a
    // limit of 0.926, so other becomes 0.816 / 13.9, about 0.0587. The last column then starts
    // near 0.873 and keeps 0.9 of a column's width.
    if (cols > 1 && L + w.first + (cols - 2 + 0.9) * w.other > limit)
        w.other = std::max(0.0, (limit - L - w.first) / (cols - 2 + 0.9));
    for (int c = 0; c < cols; ++c) {
        const double x = (L + (c == 0 ? 0 : w.first + (c - 1) * w.other)) * W;
        t.x.push_back(x);
    }
    for (int c = 0; c < cols; ++c) {
        // A column's room ends a small gap before the next column; the last one runs to the inside
        // of the frame.
        const double next = c + 1 < cols ? t.x[static_cast<size_t>(c) + 1] - kReportColumnGap * W : pg.textRight();
        t.room.push_back(std::max(0.0, next - t.x[static_cast<size_t>(c)]));
        t.blank.push_back(differences && c == 2);
    }
    t.blankDifferences = differences;

    // The widest text of each column in the report's type.
    const double base = p.fontSize();
    // Measured once in the base size; the loop below scales these widths by size / base instead of
    // measuring each cell again. A column whose cells were all passed over stays at 0 and counts
    // as fitting. Row 0 holds the headings, which are measured separately.
    std::vector<double> widest(static_cast<size_t>(cols), 0.0);
    for (int r = 1; r < grid.rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const std::string& cell = grid.at(r, c);
            if (t.blank[static_cast<size_t>(c)] || (differences && cell == "Dif."))
                continue;
            // No character is wider than an em: a short text fits unmeasured.
            if (static_cast<double>(cell.size()) * base * 20 < t.room[static_cast<size_t>(c)])
                continue;
            widest[static_cast<size_t>(c)] = std::max(widest[static_cast<size_t>(c)], p.textWidth(RTrim(cell)));
        }

    // The largest type, in half points, in which the table fits its columns.
    const double wc = w.other * W;
    // Measures in whatever size the job has at the moment of the call, so the headings are split
    // afresh for each size tried.
    const auto measure = [&p](const std::string& text) { return p.textWidth(text); };
    // From a base of 10 it tries 10, 9.5, 9 and so on. The loop has no end condition of its own:
    // it leaves at the first size that fits, or when another half point would go below the
    // smallest size.
    for (double size = base;; size -= 0.5) {
        const bool smallest = size - 0.5 < kSmallestReportPoints;
        p.setFontSize(size);
        t.headings.clear();
        bool fits = true;
        for (int c = 0; c < cols; ++c) {
            const size_t i = static_cast<size_t>(c);
            const HeadingLines h =
                grid.rows > 0 ? SplitReportHeading(grid.at(0, c), wc, measure) : HeadingLines{};
            t.headings.push_back(h);
            if (t.blank[i])
                continue;
            // Two percent of the room is held back, since the cell widths are scaled estimates.
            const double room = 0.98 * t.room[i];
            if (widest[i] * size / base > room || p.textWidth(h.first) > room || p.textWidth(h.second) > room)
                fits = false;
        }
        if (fits || smallest) {
            t.size = size;
            for (int c = 0; c < cols; ++c) {
                const size_t i = static_cast<size_t>(c);
                // Can be true only when the table does not fit even in the smallest type. Those
                // columns are then fitted cell by cell in printTable, and the others are printed
                // directly.
                t.crowded.push_back(!fits && widest[i] * size / base > 0.98 * t.room[i]);
            }
            break;
        }
    }
    p.setFontSize(base);
    return t;
}

void tableHeadings(ReportPage& pg, const TableLayout& t)
{
    // Both heading lines are always advanced, even when no heading has a second part, so the rows
    // start at the same depth on each page. A part may still be too wide for its column, hence
    // fitted.
    for (int line = 0; line < 2; ++line) {
        for (size_t c = 0; c < t.headings.size(); ++c) {
            const std::string& text = line == 0 ? t.headings[c].first : t.headings[c].second;
            if (!t.blank[c] && !text.empty())
                pg.fitted(t.x[c], t.x[c] + t.room[c], text);
        }
        pg.newLine();
    }
    pg.rule();
}

void printTable(ReportPage& pg, const ResultsGrid& grid, const TableLayout& t)
{
    PrintJob& p = pg.p;
    const double base = p.fontSize();
    // The headings and rows share the size found by layoutTable. It also survives a page break,
    // because pageStart puts back the size it found.
    p.setFontSize(t.size);
    tableHeadings(pg, t);
    for (int r = 1; r < grid.rows; ++r) {
        for (int c = 0; c < grid.cols; ++c) {
            const size_t i = static_cast<size_t>(c);
            const std::string& cell = grid.at(r, c);
            if (t.blank[i] || (t.blankDifferences && cell == "Dif."))
                continue;
            const std::string text = RTrim(cell);
            if (text.empty())
                continue;
            if (t.crowded[i]) {
                pg.fitted(t.x[i], t.x[i] + t.room[i], text);
            } else {
                p.CurrentX = t.x[i];
                p.printText(text);
            }
        }
        pg.newLine();
        // A long table goes on over the page under its headings again.
        if (pg.below(0.92) && r + 1 < grid.rows) {
            // Breaking only while rows remain avoids a last page with headings and no rows.
            // pageBreak frames the old page, so nothing more may be printed on it.
            pg.pageBreak();
            pg.doubleRule();
            tableHeadings(pg, t);
        }
    }
    p.setFontSize(base);
}

// ---- the special-calcs text --------------------------------------------------

void printSpecialCalcs(ReportPage& pg, const std::string& text)
{
    PrintJob& p = pg.p;
    const double base = p.fontSize();
    // A fixed-width font keeps columns made with blanks in line. The font is not put back here;
    // PrintReport selects the printer font again before the spec sections.
    std::string fixedFont;
    SelectFixedPrinterFont(p, fixedFont);
    // Governs the spacing. Past 0.56 of the page it is 0, and the first blank line is swallowed
    // once, turning it to 1. Higher up it is 2: no blank line is lost and one more is added after
    // the text. A text opening with a blank line thus gets one empty line in the first case and
    // two in the second.
    int start = pg.below(0.56) ? 0 : 2;
    const std::vector<std::string> lines = SpecialCalcsLines(text);
    // One type for the whole text, so that its columns stay in line.
    const double x = (pg.L + pg.T) * pg.W;
    const double room = pg.textRight() - x;
    double widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, p.textWidth(line));
    // Rounded down to a half point so that the widest line fits: base 10, room 10000 and widest
    // 12000 give floor(16.67) / 2 = 8 points. At the smallest size a line may still be too wide,
    // and fitted below cuts it.
    if (widest > room && widest > 0)
        p.setFontSize(std::max(kSmallestReportPoints, std::floor(2 * base * room / widest) / 2));
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool blank = Trim(lines[i]).empty();
        if (i == 0 && blank)
            pg.newLine();
        if (!blank) {
            pg.fitted(x, pg.textRight(), lines[i]);
            pg.newLine();
        } else if (start == 0) {
            start = 1;
        } else {
            pg.newLine();
        }
        if (pg.below(0.92) && i + 1 < lines.size()) {
            pg.pageBreak();
            pg.doubleRule();
        }
    }
    if (start == 2)
        pg.newLine();
    p.setFontSize(base);
}

// ---- the first page's blocks --------------------------------------------------

void printSummary(ReportPage& pg, const std::array<std::string, 4>& summary)
{
    PrintJob& p = pg.p;
    static constexpr double kLeft[4] = {0, 0.28, 0.5, 0.75};
    // All four columns start again from this height, one line below the current position.
    const double top = p.CurrentY + p.textHeight();
    size_t tallest = 0;
    for (size_t i = 0; i < 4; ++i) {
        // The first column begins at the left margin instead of its table entry, and each ends
        // just before the next one's start.
        const double x = i == 0 ? pg.L * pg.W : kLeft[i] * pg.W;
        const double right = i + 1 < 4 ? (kLeft[i + 1] - kReportColumnGap) * pg.W : pg.textRight();
        const std::vector<std::string> lines = labelLines(summary[i]);
        p.CurrentY = top;
        for (const std::string& line : lines) {
            pg.fitted(x, right, line);
            pg.newLine();
        }
        tallest = std::max(tallest, lines.size());
    }
    p.CurrentX = 0;
    // The print position goes below the longest column, not the last one printed, so the next
    // block cannot run into it.
    p.CurrentY = top + static_cast<double>(tallest) * p.textHeight();
}

} // namespace

ReportTableColumns ReportColumnWidths(int cols, const std::string& averageCaption)
{
    ReportTableColumns w;
    // A caption containing "Aver" needs the wider first column; otherwise the other columns gain
    // 0.005 each. With 8 columns that gives 0.12 and 0.11, or 0.08 and 0.115.
    w.first = InStr(averageCaption, "Aver") > 0 ? 0.12 : 0.08;
    w.other = cols <= 5 ? 0.175 : cols <= 8 ? 0.11 : cols <= 10 ? 0.085 : cols <= 13 ? 0.07 : 0.06;
    if (w.first == 0.08)
        w.other += 0.005;
    return w;
}

HeadingLines SplitReportHeading(const std::string& heading, double width,
                                const std::function<double(const std::string&)>& measure)
{
    const std::string text = RTrim(heading);
    // A heading is split only when it takes more than 0.9 of the column's width.
    if (measure(text) <= 0.9 * width)
        return {text, {}};
    long k = 0;
    // Searches from the right for the last break after a blank, "-", "_" or "(" that leaves both
    // parts narrower than the column. With one unit per character and a width of 10, "Peak Torque"
    // is cut at 5 into "Peak " and "Torque".
    for (long i = static_cast<long>(text.size()) - 1; i >= 1; --i) {
        const std::string left = text.substr(0, static_cast<size_t>(i));
        if (measure(left) >= width)
            continue;
        const double right = measure(text.substr(static_cast<size_t>(i)));
        const char last = text[static_cast<size_t>(i) - 1];
        if (right < width && (last == ' ' || last == '-' || last == '_' || last == '(')) {
            k = i;
            break;
        }
        // Moving further left only widens the right part, so the search for a break character ends
        // here and the cut is made by position.
        if (right > width) {
            k = i - 3;
            break;
        }
    }
    // No usable cut was found: the heading stays on one line, and smaller type or fitted has to
    // deal with its width.
    if (k < 1)
        return {text, {}};
    return {text.substr(0, static_cast<size_t>(k)), Trim(text.substr(static_cast<size_t>(k)))};
}

std::vector<std::string> SpecialCalcsLines(const std::string& text)
{
    const std::string t = crlfLines(text);
    std::vector<std::string> lines;
    size_t from = 0;
    for (;;) {
        const size_t end = t.find("\r\n", from);
        // Text after the last break forms a line only when there is some: "a", break, break, "b",
        // break gives "a", "" and "b", and an empty text gives no lines.
        if (end == std::string::npos) {
            if (from < t.size())
                lines.push_back(t.substr(from));
            break;
        }
        lines.push_back(t.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

std::string ReportPrintTime(int hour, int minute)
{
    char buf[16];
    // Hours 0 and 12 both show as 12: 0:05 is "12:05 am", 12:30 is "12:30 pm" and 13:07 is "1:07
    // pm".
    std::snprintf(buf, sizeof buf, "%d:%02d %s", hour % 12 == 0 ? 12 : hour % 12, minute % 60,
                  hour < 12 ? "am" : "pm");
    return buf;
}

ReportPrintResult PrintReport(ProgramState& s, Services& services, const ReportPrintout& report,
                              const std::string& pdfPath, const BusyPointer& busy)
{
    const auto& options = s.config.PrintOptions;
    const int o = s.config.PrinterOrientation;
    // Any other stored value leaves the orientation unset instead of being passed on to the job.
    const int orientation = o == kPortrait || o == kLandscape ? o : kOrientationUnset;
    auto job = pdfPath.empty()
                   ? StartPrintJob(services, ChoosePrinter(services.printer, s.config.PrinterName), orientation, kWhat)
                   : StartPdfPrintJob(services, pdfPath, orientation, kWhat);
    if (!job)
        return ReportPrintResult::Failed;
    PrintJob& p = *job;
    // Asks the job itself, so a landscape page is noticed even when no orientation was set. Only
    // No goes on; Yes and Cancel both discard the job before anything is printed.
    if (p.landscape() &&
        services.dialogs.message(stopQuestion(), MsgButtons::YesNoCancel, MsgIcon::None, "Stop Printing ?") !=
            MsgAnswer::No) {
        p.discard();
        return ReportPrintResult::Stopped;
    }

    ReportPageSetup setup;
    const bool conditions = options[kOptionTestConditions] == 1;
    setup.left = conditions ? 0.03 : 0.06;
    setup.indent = conditions ? 0 : 0.02;
    setup.baseSize = options[kOptionLargerFonts] == 1 ? 11 : 10;
    setup.folderText = TextOfName(SplitPath(s.test.CurrentTestPath).LastFolder);
    if (CharacterCount(setup.folderText) < 20)
        setup.folderText = UCase(setup.folderText);
    const auto setBusy = [&busy](bool on) {
        if (busy)
            busy(on);
    };
    setBusy(true);
    SelectPrinterFont(p, s.prefs.Pref[kPrefPrinterFont]);
    // Read back from the job after the selection, so the page heading uses the font that is
    // actually set.
    setup.reportFont = p.fontName();
    p.setFontSize(setup.baseSize);
    p.setFontBold(false);
    const Clock::DateTime now = services.clock.now();
    setup.timeText = ReportPrintTime(now.hour, now.minute);
    if (options[kOptionReportComment] == 1) {
        // The box opens with a single blank, which tells OK from Cancel: an untouched box returns
        // " " and trims to no comment, while no answer or an empty one abandons the job.
        const auto answer = services.dialogs.input(commentPrompt(), "Report Comment", " ");
        if (!answer || answer->empty()) {
            setBusy(false);
            p.discard();
            return ReportPrintResult::Cancelled;
        }
        setup.comment = Trim(*answer);
    }

    // The page takes its own copy of setup, so the comment and the font must be filled in before
    // this.
    ReportPage pg(s, services, p, setup);
    const double L = pg.L, W = pg.W;
    pg.pageStart();
    pg.doubleRule();
    if (options[kOptionTestComments] == 1) {
        pg.fitted(L * W, pg.textRight(), "Test Comments:");
        pg.newLine();
        std::string notes = Trim(crlfLines(report.testComments));
        int lines = 1, mode = 0;
        WrapTextForPrinter(p, PrefChoice(s.prefs, kPrefPrintedGraphWidth), notes, W, lines, mode);
        pg.doubleRule();
    }
    // 2 prints the comparison of two heads in place of the summary, 0 the results table and 1 the
    // special-calcs text, the last two after the optional summary.
    const int view = s.report.SpecialCalcsView;
    if (view == 2) {
        pg.fitted(L * W, pg.textRight(), "Report Comparing 2 Heads");
        pg.newLine();
        pg.doubleRule();
        printSpecialCalcs(pg, report.specialCalcsText);
    } else if (options[kOptionTestSummary] == 1) {
        printSummary(pg, report.summary);
    }
    if (view == 0) {
        pg.doubleRule();
        // Both settings must be on; the table then leaves its third column and the "Dif." cells
        // blank.
        const bool differences = s.report.ReportMultiTests >= 1 && s.report.ReportShowDifference >= 1;
        const TableLayout table = layoutTable(pg, report.grid, report.averageCaption, differences);
        printTable(pg, report.grid, table);
    } else if (view == 1) {
        pg.doubleRule();
        printSpecialCalcs(pg, report.specialCalcsText);
    }

    if (AnySpecSection(options)) {
        // The spec sections start on a new page when less than about a quarter of this one is
        // left.
        if (pg.below(0.77))
            pg.pageBreak();
        p.setFontSize(setup.baseSize);
        SelectPrinterFont(p, s.prefs.Pref[kPrefPrinterFont]);
        PrintSpecSections(pg, BuildSpecSections(s, services.dialogs, options), PrefChoice(s.prefs, kPrefPrintedGraphWidth));
    }
    // Closes the last page, the earlier ones having been framed by pageBreak; it must come before
    // the job is finished.
    pg.frame();
    const bool printed = FinishPrintJob(services, p, kWhat);
    setBusy(false);
    return printed ? ReportPrintResult::Printed : ReportPrintResult::Failed;
}

} // namespace zl
