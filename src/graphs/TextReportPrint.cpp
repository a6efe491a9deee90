/*
 * Prints a text as numbered pages. The printer font is chosen first, because line height, line
 * breaks and the page count are all measured with it. The text is then broken into printed lines,
 * the page total is worked out for the headings, and each page gets its heading and its slice of
 * the lines.
 */
#include "graphs/TextReportPrint.h"

#include <algorithm>

#include "core/PrefIndex.h"
#include "core/PrintJobs.h"
#include "core/Printer.h"
#include "core/PrinterFonts.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/HistoryPrint.h"

namespace zl {

namespace {

constexpr double kMarginTwips = 720;         // half an inch around the text
constexpr int kNameWidth = 23;               // the test's name on the heading
constexpr int kHeadingColumn = 62;           // "Time: " starts here

} // namespace

std::vector<TextReportHeadingLine> TextReportHeading(const ProgramState& s, const std::string& date,
                                                     const std::string& time, int kind, int page, int pages)
{
    std::vector<TextReportHeadingLine> lines(3);
    lines[0] = {"Zephlog Data Analyzer v3.7", "Date: " + date};
    // The name is cut to 23 characters and padded to 24, so a blank parts it from the printout
    // heading; the whole is padded again to line up the time.
    lines[1].left = PadChars("Test: " + PadChars(LeftChars(s.test.CurrentTestName, kNameWidth), kNameWidth + 1) +
                                 s.prefs.PrintoutHeading[0],
                             kHeadingColumn) +
                    "Time: " + time;
    // Str puts a blank before a positive number, which is why "Page" and " of" have none after
    // them.
    lines[2] = {kind == kTextWindowFeatures ? "Pro-Feat.txt File" : "Analysis Report",
                "Page" + Str(static_cast<long long>(page)) + " of" + Str(static_cast<long long>(pages))};
    return lines;
}

std::vector<std::string> TextReportLines(const std::string& text, double width, const TextMeasure& measure)
{
    std::vector<std::string> out;
    // A line wider than the page goes on in the next printed line.
    for (const std::string& line : splitLines(text))
        for (std::string& part : BreakToWidth(line, width, measure))
            out.push_back(std::move(part));
    return out;
}

bool PrintTextReport(ProgramState& s, Services& services, const std::string& text, int kind)
{
    const char* what = kind == kTextWindowFeatures ? "The feature text" : "The report";
    auto job = StartPrintJob(services, ChoosePrinter(services.printer, s.config.PrinterName),
                             s.config.PrinterOrientation, what);
    if (!job) return false;
    if (kind == kTextWindowFileList) {
        std::string fixed;
        SelectFixedPrinterFont(*job, fixed);
    } else {
        SelectPrinterFont(*job, s.prefs.Pref[kPrefPrinterFont]);
    }
    // The clock is read once, so every page carries the same date and time.
    const Clock::DateTime now = services.clock.now();
    const std::string date = FormatDate(now.year, now.month, now.day);
    const std::string time = HistoryPrintTime(now.hour, now.minute, now.second);

    // At least one inch (1440 twips) is kept for the text, however narrow the page.
    const double left = kMarginTwips, width = std::max(job->pageWidth() - 2 * kMarginTwips, 1440.0);
    const double lineHeight = std::max(job->textHeight(), 1.0);
    const double bottom = job->pageHeight() - kMarginTwips;
    const double textTop = kMarginTwips + 4 * lineHeight;   // three heading lines and a blank one
    // For a page 15840 twips high and lines of 240, the text runs from 1680 to 15120, which is 56
    // lines. The minimum of 1 keeps the page count below from dividing by zero.
    const int perPage = std::max(static_cast<int>((bottom - textTop) / lineHeight), 1);
    const std::vector<std::string> lines =
        TextReportLines(text, width, [&](const std::string& t) { return job->textWidth(t); });
    // Rounded up: 120 lines at 56 a page take 3 pages. An empty text still prints one page with
    // its heading.
    const int pages = std::max(static_cast<int>((lines.size() + perPage - 1) / perPage), 1);

    for (int page = 1; page <= pages; ++page) {
        if (page > 1) job->newPage();
        job->CurrentY = kMarginTwips;
        for (const TextReportHeadingLine& h : TextReportHeading(s, date, time, kind, page, pages)) {
            const double y = job->CurrentY;
            job->CurrentX = left;
            job->printText(h.left);
            if (!h.right.empty()) {
                // Ends at the right margin, but starts no nearer than one line height after the
                // left text, so a long test name pushes it right.
                job->CurrentX = std::max(left + width - job->textWidth(h.right), job->CurrentX + lineHeight);
                job->printText(h.right);
            }
            job->CurrentY = y + lineHeight;
        }
        job->CurrentY = textTop;
        // With 56 lines a page, page 3 starts at line index 112.
        const size_t first = static_cast<size_t>(page - 1) * static_cast<size_t>(perPage);
        for (size_t i = first; i < lines.size() && i < first + static_cast<size_t>(perPage); ++i) {
            job->CurrentX = left;
            job->printLine(lines[i]);
        }
    }
    return FinishPrintJob(services, *job, what);
}

} // namespace zl
