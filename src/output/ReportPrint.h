// The printed test report: what the report screen shows (its results table
// or its text, the summary lines), the test's comments and a report comment
// on every page, then the spec sections the print options ask for, in a
// double frame on every page. Printed on the printer the user chose, or
// written by the program's own PDF writer into a file.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "graphs/ResultsGrid.h"

namespace zl {

struct ProgramState;
struct Services;

// What the report screen shows when it is printed.
struct ReportPrintout {
    ResultsGrid grid;                       // row 0 the headings
    std::string specialCalcsText;           // the text view's lines
    std::array<std::string, 4> summary;     // the four summary labels
    std::string averageCaption;             // the summary label that says "Aver" for an average report
    std::string testComments;               // the main window's comment box
};

// The report options (PrintOptions) the printout reads.
inline constexpr int kOptionTestComments = 1;
inline constexpr int kOptionReportComment = 3;
inline constexpr int kOptionTestSummary = 4;
inline constexpr int kOptionLargerFonts = 6;

enum class ReportPrintResult {
    Printed,     // printed, or the PDF file written
    Stopped,     // the user stopped at the landscape question
    Cancelled,   // the report comment was cancelled
    Failed       // the printer or the file failed (the message was shown)
};

// Shows the busy pointer while the pages are laid out (true) and the normal
// one again (false).
using BusyPointer = std::function<void(bool busy)>;

// Prints the report on the chosen printer (PrinterName when it is
// installed, else the default printer), or with `pdfPath` into that PDF
// file; PrinterOrientation applies to both.
ReportPrintResult PrintReport(ProgramState& s, Services& services, const ReportPrintout& report,
                              const std::string& pdfPath = {}, const BusyPointer& busy = {});

// The layout of the results table, as fractions of the page width: the
// first column and the others, for a grid of `cols` columns whose summary
// label `averageCaption` names an average report.
struct ReportTableColumns {
    double first = 0, other = 0;
};
ReportTableColumns ReportColumnWidths(int cols, const std::string& averageCaption);

// A column heading as two printed lines for a column `width` wide, the text
// measured by `measure`: whole on the first line when it fits 0.9 of the
// width, else split where both parts fit (after a blank, "-", "_" or "(").
struct HeadingLines {
    std::string first, second;
};
HeadingLines SplitReportHeading(const std::string& heading, double width,
                                const std::function<double(const std::string&)>& measure);

// The lines of the report's text view: split at every line end, the last
// line kept when it holds anything.
std::vector<std::string> SpecialCalcsLines(const std::string& text);

// "h:mm am/pm" ("3:07 pm").
std::string ReportPrintTime(int hour, int minute);

} // namespace zl
