/*
 * Prints the texts of the history grid through one print job. The job is started first, because
 * the page size it reports decides the layout and whether the user is asked to stop; the early
 * ways out after that discard it. After the questions, the table's basis and rules are worked out
 * once, and the page loop draws heading, comment, title, rows and frame until the rows that hold
 * something are used up. The blocks share the job's cursor and font, so each has to leave them as
 * the next one expects.
 */
#include "library/HistoryPrint.h"

#include <algorithm>
#include <cstdio>

#include "core/PrefIndex.h"
#include "core/PrintJobs.h"
#include "core/PrinterFonts.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kHeaderPoints = 12;
constexpr double kTablePoints = 8;
constexpr const char* kWhat = "The history log";
constexpr const char* kMakerLine = "Vantorell Data Systems";

// A missing row or column reads as an empty text, so a short row prints blank cells. The static
// text gives the returned reference something that outlives the call.
const std::string& cell(const HistoryGridTexts& grid, size_t row, int column)
{
    static const std::string none;
    if (row >= grid.size() || column < 0 || static_cast<size_t>(column) >= grid[row].size())
        return none;
    return grid[row][static_cast<size_t>(column)];
}

std::string headingText(std::string text)
{
    if (text == "Graph Runs")
        return "GrRuns";
    if (text == "Graph?")
        return "Graph";
    return text;
}

std::string stopQuestion()
{
    return "This version provides best printed test results when Page Orientation is in 'Landscape' mode.  Answer "
           "this question 'No', then click on 'Print' and then 'Windows Printer Setup' to change to Landscape "
           "Orientation.\r\rStop printing now?\r\r(If you select 'No' the 'Graph?' and 'Graph Title' columns will "
           "be omitted so the other columns will fit the page.)";
}

std::string commentPrompt()
{
    return "Enter a comment which will be printed at the top of each page of the report.\r\rClick on Cancel to "
           "abort printing.  Just click on OK or press <Enter> to print no comment.";
}

} // namespace

// Each left edge is the sum of the widths kept before it, so a column left out on a tall page
// closes up without a gap. The widths add up to 0.878 on a wide page and 0.732 on a tall one; a
// changed width moves the columns to its right and may need `verticals` in PrintHistoryLog moved
// too.
std::vector<HistoryPrintColumn> HistoryPrintColumns(bool tall)
{
    const double narrow = tall ? 0.037 : 0.034;
    const struct { int column; double width; bool onTall; } table[] = {
        {0, 0.18, true},   {1, narrow, false}, {2, 0.09, false}, {3, narrow, true}, {4, 0.04, false},
        {5, narrow, true}, {6, 0.09, true},    {7, 0.06, true},  {8, 0.09, true},   {9, 0.09, true},
        {10, narrow, true}, {11, narrow, true}, {12, narrow, true}, {13, narrow, true},
    };
    std::vector<HistoryPrintColumn> out;
    double left = 0;
    for (const auto& c : table) {
        if (tall && !c.onTall)
            continue;
        out.push_back({c.column, left, c.width});
        left += c.width;
    }
    return out;
}

// Hours 0 and 12 both leave remainder 0 and print as 12: 0:05:09 gives "12:05:09 am", 12:05:09
// gives "12:05:09 pm".
std::string HistoryPrintTime(int hour, int minute, int second)
{
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h12, minute, second, hour < 12 ? "am" : "pm");
    return buf;
}

HistoryPrintResult PrintHistoryLog(const ProgramState& s, Services& services, const HistoryGridTexts& grid)
{
    const int o = s.config.PrinterOrientation;
    auto job = StartPrintJob(services, ChoosePrinter(services.printer, s.config.PrinterName),
                             o == kPortrait || o == kLandscape ? o : kOrientationUnset, kWhat);
    if (!job)
        return HistoryPrintResult::Failed;
    PrintJob& p = *job;
    const double W = p.pageWidth(), H = p.pageHeight();
    const bool tall = H > W;
    if (tall && services.dialogs.message(stopQuestion(), MsgButtons::YesNo, MsgIcon::None, "Stop Printing ?") ==
                    MsgAnswer::Yes) {
        p.discard();
        return HistoryPrintResult::Stopped;
    }

    SelectPrinterFont(p, s.prefs.Pref[kPrefPrinterFont]);
    const std::string headerFont = p.fontName();
    const Clock::DateTime now = services.clock.now();
    const std::string time = HistoryPrintTime(now.hour, now.minute, now.second);
    // The box opens with a single blank: OK on it gives a non-empty answer that Trim turns into no
    // comment, while an empty answer counts as Cancel.
    const auto answer = services.dialogs.input(commentPrompt(), "Report Comment", " ");
    if (!answer || answer->empty()) {
        p.discard();
        return HistoryPrintResult::Cancelled;
    }
    const std::string comment = Trim(*answer);

    const double L = tall ? 0.06 : 0.03;
    const auto columns = HistoryPrintColumns(tall);
    // The last column ends inside the frame (at 0.93 of the width).
    const double tableEnd = L + columns.back().left + columns.back().width;
    // On a tall page the columns end at 0.06 + 0.732 = 0.792 of the basis; 0.925 / 0.792 gives
    // about 1.168 page widths, less than 1.18, so the table ends at 0.925 of the width. On a wide
    // page 0.925 / 0.908 is above 1 and the basis stays one page width.
    const double B = std::min(tall ? 1.18 * W : W, 0.925 * W / tableEnd);
    // Both limits bring the path to the first vertical rule: on a wide page it starts at L and has
    // 0.175, on a tall page it starts 0.015 further left and has 0.19.
    const double pathLimit = (tall ? 0.19 : 0.175) * B;
    // Room kept between a text and the rule or text after it.
    const double pad = 0.004 * W;
    // The rules between the columns: after the path, after the engine
    // number and after the peaks.
    const std::vector<double> verticals =
        tall ? std::vector<double>{B * (L + 0.175), B * (L + 0.34), B * (L + 0.58)}
             : std::vector<double>{B * (L + 0.175), B * (L + 0.495), B * (L + 0.735)};
    // Only the rows that hold something are printed, so the rules follow
    // them (the grid keeps empty rows for the log's free places).
    size_t shown = grid.size();
    // The heading row is kept even when the entries are all blank, and a blank row between filled
    // ones stays; just the empty tail is dropped.
    while (shown > 1 && std::all_of(grid[shown - 1].begin(), grid[shown - 1].end(),
                                    [](const std::string& t) { return Trim(t).empty(); }))
        --shown;
    // `text` from x, in type small enough to end before `end` (not below
    // `smallest` points, shortened with "..." where even that does not fit),
    // on the line's baseline.
    const auto fitted = [&](double x, double end, const std::string& text, double smallest) {
        PrintFittedText(p, x, end - pad, text, smallest);
    };
    const auto rule = [&](double y) { p.line((L - 0.01) * W, y, 0.93 * W, y); };
    const auto doubleRule = [&] {
        const double th = p.textHeight("X");
        const double y = p.CurrentY + th / 4;
        rule(y);
        rule(y + 0.002 * W);
        p.CurrentX = 0;
        p.CurrentY = y + 0.002 * W + th / 4;
    };
    // Lives outside the page loop, so a new page goes on after the last printed row; the column
    // headings, being row 0, stand on the first page alone.
    size_t next = 0;        // the next grid row to print
    int page = 1;
    for (;;) {
        if (page > 1)
            p.newPage();
        // The heading, in the printer font at 12 points.
        const std::string bodyFont = p.fontName();
        const double bodySize = p.fontSize();
        p.setFontName(headerFont);
        p.setFontSize(kHeaderPoints);
        const double line = p.textHeight("X");
        double y = 0.04 * H;
        const double xs[] = {L * W, 0.35 * W, 0.72 * W};
        const double ends[] = {xs[1], xs[2], 0.93 * W};
        const std::string rows[3][3] = {
            {"Zephlog Analyzer v3.7", kMakerLine, "Date: " + FormatDate(now.year, now.month, now.day)},
            {"Eng: " + s.test.CurrentTestName, s.prefs.PrintoutHeading[0], "Time: " + time},
            {"Test History", s.prefs.PrintoutHeading[1], "Page:" + Str(static_cast<long long>(page))},
        };
        // Each heading text keeps to its third of the line, shortened
        // with "..." where it is longer.
        for (const auto& row : rows) {
            for (int c = 0; c < 3; ++c) {
                p.CurrentY = y;
                fitted(xs[c], ends[c], row[c], kHeaderPoints);
            }
            y += line;
        }
        p.CurrentX = 0;
        p.CurrentY = y;
        p.setFontName(bodyFont);
        p.setFontSize(bodySize);

        if (!comment.empty()) {
            doubleRule();
            fitted(L * W, 0.93 * W, "Report Comment:  " + comment, p.fontSize());
            p.CurrentY += p.textHeight("X");
        }
        doubleRule();
        p.CurrentX = L * W;
        p.printText(page == 1 ? std::string(kHistoryPrintTitle) : std::string(kHistoryPrintTitle) + ", cont.");
        p.CurrentY += p.textHeight("X");
        rule(p.CurrentY);

        // The table.
        p.setFontSize(kTablePoints);
        const double th = p.textHeight("X");
        const double tableTop = p.CurrentY + th / 4;
        p.CurrentY = tableTop;
        double lastBottom = tableTop;
        while (next < shown) {
            const size_t r = next++;
            const double rowY = p.CurrentY;
            for (const auto& col : columns) {
                std::string text = RTrim(cell(grid, r, col.column));
                if (r == 0)
                    text = headingText(text);
                double x = (L + col.left) * B;
                double end = (L + col.left + col.width) * B;
                double smallest = kSmallestPrintPoints;
                if (col.column == 0) {
                    // The path keeps its type and loses its end.
                    if (tall)
                        x = (L - 0.015) * B;
                    end = x + pathLimit;
                    smallest = kTablePoints;
                }
                // A rule inside the column ends its room.
                for (double v : verticals)
                    if (v > x && v < end)
                        end = v;
                fitted(x, end, text, smallest);
            }
            p.CurrentX = 0;
            // Set from the row's start, so cells fitted in smaller type cannot shift the next row.
            p.CurrentY = rowY + th;
            lastBottom = p.CurrentY;
            // A page ends after a full group of three, so a group is not split: if entry 30 ends
            // at or below 0.89 of the height, entry 31 opens the next page. No rule is drawn then,
            // since the frame closes the group.
            if (r > 0 && r % 3 == 0 && next < shown) {
                if (p.CurrentY >= 0.89 * H)
                    break;
                rule(p.CurrentY);
            }
        }
        // The page's rules and frames.
        const double bottom = lastBottom + th / 4;
        // Takes back the quarter line added above the table, so the vertical rules reach up to the
        // title's rule. They are drawn after the rows because their length depends on how many
        // rows the page took.
        const double top = tableTop - th / 4;
        for (double x : verticals)
            p.line(x, top, x, bottom);
        const double x1 = (L - 0.01) * W, y1 = 0.04 * H - 0.006 * W, x2 = 0.93 * W;
        p.box(x1, y1, x2, bottom);
        p.box(x1 - 0.002 * W, y1 - 0.002 * W, x2 + 0.002 * W, bottom + 0.002 * W);
        // The next page reads this size as its body size; left at the table's 8 points, its
        // comment and title would come out small.
        p.setFontSize(bodySize);
        if (next >= shown)
            break;
        ++page;
    }
    return FinishPrintJob(services, p, kWhat) ? HistoryPrintResult::Printed : HistoryPrintResult::Failed;
}

} // namespace zl
