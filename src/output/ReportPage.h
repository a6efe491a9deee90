// The pages of the printed test report: the double frame around each page,
// the rules between blocks, the page heading with the report comment, and
// text placed by fractions of the page width. Shared by the results part
// and the spec sections of the report.
#pragma once

#include <string>

#include "core/PrintJobs.h"

namespace zl {

struct ProgramState;
struct Services;
class PrintJob;

struct ReportPageSetup {
    double left = 0.03;        // L: left margin, fraction of the width
    double indent = 0;         // T: indent of the special-calcs text
    double baseSize = 10;      // points
    std::string reportFont;    // the font of the page heading
    std::string folderText;    // the test's folder as the heading shows it
    std::string timeText;      // "h:mm am/pm"
    std::string comment;       // the report comment ("" none)
};

// The smallest type a line is set in to make it fit its place.
inline constexpr double kSmallestReportPoints = kSmallestPrintPoints;
// The room kept free after the text of a column, as a fraction of the width.
inline constexpr double kReportColumnGap = 0.005;

class ReportPage {
public:
    ReportPage(const ProgramState& s, Services& services, PrintJob& job, ReportPageSetup setup);

    PrintJob& p;
    const double W, H;         // the page, twips
    const double L, T;         // fractions of W
    const double d;            // the rule offset, twips
    const ReportPageSetup setup;

    // The right edge text must keep clear of: inside the inner frame.
    double textRight() const { return 0.93 * W - 2 * d; }
    // True when the print position has passed `fraction` of the page height.
    bool below(double fraction) const;

    // The page heading and the report comment line, at the top of a page.
    void pageStart();
    // A single or a double rule at the print position, with a little room
    // above and below it.
    void rule();
    void doubleRule();
    // The double frame, from the top of the page down to the print position.
    void frame();
    // Frame, new page, page start.
    void pageBreak();

    // `text` at x = `fraction` W on the current line; the line stays.
    void at(double fraction, const std::string& text);
    // The next line.
    void newLine();
    // `text` from x (twips), kept left of `right` (twips): in smaller type
    // when it does not fit (down to kSmallestReportPoints), cut with "..."
    // only when even that does not fit. The type is restored afterwards.
    void fitted(double x, double right, const std::string& text);
    // The same for a text that ends at `end`, starting no further left than
    // `left`.
    void fittedRight(double left, double end, const std::string& text);

    // An item: `caption` from x and `value` ending at `end`, both in
    // smaller type when they do not fit side by side.
    void captionAndValue(double x, double end, const std::string& caption, const std::string& value);

private:
    // The size `text` needs to fit `room`; the text itself, cut when even
    // the smallest size does not fit.
    double fit(std::string& text, double room);
    void printSized(double x, const std::string& text, double size);

    const ProgramState& s_;
    Services& services_;
    int pageNumber_ = 0;
};

} // namespace zl
