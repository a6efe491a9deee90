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
    const double B = std::min(tall ? 1.18 * W : W, 0.925 * W / tableEnd);
    const double pathLimit = (tall ? 0.19 : 0.175) * B;
    const auto rule = [&](double y) { p.line((L - 0.01) * W, y, 0.93 * W, y); };
    const auto doubleRule = [&] {
        const double th = p.textHeight("X");
        const double y = p.CurrentY + th / 4;
        rule(y);
        rule(y + 0.002 * W);
        p.CurrentX = 0;
        p.CurrentY = y + 0.002 * W + th / 4;
    };
    const auto at = [&](double x, double y, const std::string& text) {
        p.CurrentX = x;
        p.CurrentY = y;
        p.printText(text);
    };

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
        const std::string rows[3][3] = {
            {"Zephlog Analyzer v3.7", kMakerLine, "Date: " + FormatDate(now.year, now.month, now.day)},
            {Left("Eng: " + s.test.CurrentTestName, 23), s.prefs.PrintoutHeading[0], "Time: " + time},
            {"Test History", s.prefs.PrintoutHeading[1], "Page:" + Str(static_cast<long long>(page))},
        };
        for (const auto& row : rows) {
            for (int c = 0; c < 3; ++c)
                at(xs[c], y, row[c]);
            y += line;
        }
        p.CurrentX = 0;
        p.CurrentY = y;
        p.setFontName(bodyFont);
        p.setFontSize(bodySize);

        if (!comment.empty()) {
            doubleRule();
            at(L * W, p.CurrentY, "Report Comment:  " + comment);
            p.CurrentY += p.textHeight("X");
        }
        doubleRule();
        at(L * W, p.CurrentY, page == 1 ? std::string(kHistoryPrintTitle) : std::string(kHistoryPrintTitle) + ", cont.");
        p.CurrentY += p.textHeight("X");
        rule(p.CurrentY);

        // The table.
        p.setFontSize(kTablePoints);
        const double th = p.textHeight("X");
        const double tableTop = p.CurrentY + th / 4;
        p.CurrentY = tableTop;
        double lastBottom = tableTop;
        while (next < grid.size()) {
            const size_t r = next++;
            const double rowY = p.CurrentY;
            for (const auto& col : columns) {
                std::string text = RTrim(cell(grid, r, col.column));
                if (r == 0)
                    text = headingText(text);
                double x = (L + col.left) * B;
                if (col.column == 0) {
                    while (!text.empty() && p.textWidth(text) >= pathLimit)
                        text.pop_back();
                    if (tall)
                        x = (L - 0.015) * B;
                } else {
                    // A text wider than its column is printed smaller, and
                    // cut only where even that does not fit.
                    const double room = col.width * B - 0.004 * W;
                    while (p.textWidth(text) > room && p.fontSize() > kTablePoints - 2.5)
                        p.setFontSize(p.fontSize() - 0.5);
                    while (!text.empty() && p.textWidth(text) > room)
                        text.pop_back();
                }
                if (!text.empty())
                    at(x, rowY, text);
                p.setFontSize(kTablePoints);
            }
            p.CurrentX = 0;
            p.CurrentY = rowY + th;
            lastBottom = p.CurrentY;
            if (r > 0 && r % 3 == 0 && next < grid.size()) {
                if (p.CurrentY >= 0.89 * H)
                    break;
                rule(p.CurrentY);
            }
        }
        // The page's rules and frames.
        const double bottom = lastBottom + th / 4;
        const double top = tableTop - th / 4;
        std::vector<double> verticals = {B * (L + 0.175)};
        if (tall) {
            verticals.push_back(B * (L + 0.34));
            verticals.push_back(B * (L + 0.58));
        } else {
            verticals.push_back(B * (L + 0.495));
            verticals.push_back(B * (L + 0.735));
        }
        for (double x : verticals)
            p.line(x, top, x, bottom);
        const double x1 = (L - 0.01) * W, y1 = 0.04 * H - 0.006 * W, x2 = 0.93 * W;
        p.box(x1, y1, x2, bottom);
        p.box(x1 - 0.002 * W, y1 - 0.002 * W, x2 + 0.002 * W, bottom + 0.002 * W);
        p.setFontSize(bodySize);
        if (next >= grid.size())
            break;
        ++page;
    }
    return FinishPrintJob(services, p, kWhat) ? HistoryPrintResult::Printed : HistoryPrintResult::Failed;
}

} // namespace zl
