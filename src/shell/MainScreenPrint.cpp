/*
 * Prints the main screen as one job, from top to bottom: graph, title block, summary labels,
 * comments, data table and, when shown, the drag-race estimate. Layout holds the page measures and
 * draws the frame; it works on the print job's own CurrentX and CurrentY, so from the comments
 * down each block starts where the one before it left the position. Type is shrunk in half-point
 * steps where labels or table cells would collide. The table and the estimate may move to a new
 * page, and the frame of a page is closed before the next one begins.
 */
#include "shell/MainScreenPrint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/PrintJobs.h"
#include "core/PrinterFonts.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/ShownPath.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"

namespace zl {

namespace {

constexpr int kFrameDots = 6;
constexpr const char* kPrintedTitle = "Zephlog Analyzer v3.7";
constexpr const char* kWhat = "The main screen";

// Page geometry and drawing helpers over one print job. The frame runs from 0.06 W to 0.925 W, and
// its top edge lies at 0.005 H on each page; closeFrame relies on that when it draws the side
// rules. The job is held by reference and must outlive the layout.
class Layout {
public:
    Layout(PrintJob& p) : p_(p), W(p.pageWidth()), H(p.pageHeight()), landscape(p.landscape()) {}

    // A horizontal frame line 0.005 H below the current line, then
    // `space` of room.
    void rule(double space = 0.0025)
    {
        const double y = p_.CurrentY + 0.005 * H;
        hline(y);
        p_.CurrentY = y + space * H;
        p_.CurrentX = 0;
    }
    void hline(double y) { p_.line(L + 0.06 * W, y, 0.925 * W, y, kFrameDots); }
    // The bottom line and the side rules up to the top rule: the page's frame.
    void closeFrame()
    {
        const double y = p_.CurrentY + 0.005 * H;
        hline(y);
        p_.line(L + 0.06 * W, y, L + 0.06 * W, 0.005 * H, kFrameDots);
        p_.line(0.925 * W, y, 0.925 * W, 0.005 * H, kFrameDots);
    }
    void at(double x, double y, const std::string& text)
    {
        p_.CurrentX = x;
        p_.CurrentY = y;
        p_.printText(text);
    }
    // `text` from x, kept left of `end` (PrintFittedText).
    void fitted(double x, double y, double end, const std::string& text)
    {
        p_.CurrentY = y;
        PrintFittedText(p_, x, end, text);
    }
    // Texts on one printed line at the given places.
    void line(const std::vector<double>& xs, const std::vector<std::string>& texts)
    {
        const double y = p_.CurrentY;
        for (size_t i = 0; i < xs.size() && i < texts.size(); ++i)
            if (!texts[i].empty())
                at(xs[i], y, texts[i]);
        p_.CurrentX = 0;
        p_.CurrentY = y + p_.textHeight();
    }
    // The table continues on a new page once a line ended below the limit.
    bool pastLimit() const { return p_.CurrentY > (landscape ? 0.91 : 0.95) * H; }
    // Finishes the frame before newPage, since its side rules belong to the page being left, then
    // draws the new top edge and leaves the position just below it. Printing the table heading
    // again is left to the caller.
    void nextPage()
    {
        closeFrame();
        p_.newPage();
        hline(0.005 * H);
        p_.CurrentX = 0;
        p_.CurrentY = 0.005 * H + 0.0025 * H;
    }

    PrintJob& p_;
    const double L = 0;
    const double W, H;
    const bool landscape;
};

} // namespace

int MainPrintRowsPerGroup(int gridRows, int groups)
{
    const int data = gridRows - 1;
    if (data <= 0 || groups <= 0)
        return 0;
    // Integer division rounded up. 32 grid rows hold 31 data rows; over 3 groups this gives (31 +
    // 2) / 3 = 11, so the groups take 11, 11 and 9.
    return (data + groups - 1) / groups;
}

bool PrintMainScreen(ProgramState& s, Services& services, const MainScreenPrintout& screen)
{
    // The name as the disk spells it, printed as the window title shows it.
    const std::string name = ShownPath(SplitPath(s.test.CurrentTestPath).BaseName);
    auto job = StartChosenPrintJob(s, services, kWhat);
    if (!job)
        return false;
    PrintJob& p = *job;
    Layout l(p);
    const double W = l.W, H = l.H, L = l.L;
    const double X0 = L + 0.08 * W, U = W / 5, D = H / 40;

    p.printLine("");
    p.setFontSize(p.fontSize() + 2);
    const double T = p.textHeight();

    SelectPrinterFont(p, s.prefs.Pref[kPrefPrinterFont]);
    p.setFontSize(15);
    const double titleBottom = 0.01 * H + 2 * p.textHeight();
    if (screen.graph) {
        // The graph keeps inside the frame and below the title, so that
        // neither covers the other.
        const double gap = 0.005 * W;
        const double top = std::max(T, titleBottom + gap);
        // T + (H - 4 * T) / 2 comes to H / 2 - T; the second limit keeps the graph above the rule
        // at 0.49 H.
        const double bottom = std::min(T + (H - 4 * T) / 2, 0.49 * H - gap);
        p.paint(L + 0.06 * W + gap, top, 0.925 * W - (L + 0.06 * W) - 2 * gap, bottom - top, screen.graph);
    }
    p.setFontSize(14);
    l.hline(0.005 * H);

    p.setFontSize(15);
    const double titleX = X0 + (l.landscape ? 0.15 : 0.08) * W;
    // The name and the printout heading keep to their halves of the frame.
    const double headingX = X0 + 0.5 * W, gap = 0.01 * W;
    l.at(titleX, 0.01 * H, kPrintedTitle);
    l.fitted(titleX, 0.01 * H + p.textHeight(), headingX - gap, name);
    l.fitted(headingX, 0.01 * H, 0.925 * W - gap, s.prefs.PrintoutHeading[0]);
    l.fitted(headingX, 0.01 * H + p.textHeight(), 0.925 * W - gap, s.prefs.PrintoutHeading[1]);
    l.hline(0.49 * H);

    p.setFontSize(l.landscape ? 13 : 11);
    // Each column holds two label indices, for the upper and the lower line. With X0 at 0.08 W and
    // U at 0.2 W the columns start at 0.08, 0.23, 0.44 and 0.68 W.
    const struct { double x; int first, second; } pairs[] = {
        {X0, 0, 7}, {X0 + 0.75 * U, 3, 4}, {X0 + 1.8 * U, 2, 6}, {X0 + 3 * U, 1, 5}};
    // A label of two lines on the screen prints as one, its lines apart.
    std::array<std::string, 8> labels;
    for (size_t k = 0; k < labels.size(); ++k) {
        // The pair \r\n is folded first; otherwise it would count as two breaks and leave a double
        // gap.
        std::string t = Replace(Replace(screen.labels[k], "\r\n", "\n"), "\r", "\n");
        labels[k] = Replace(t, "\n", "   ");
    }
    // A smaller size where a label would run into the next column.
    auto labelsFit = [&] {
        for (size_t i = 0; i < std::size(pairs); ++i) {
            const double end = (i + 1 < std::size(pairs) ? pairs[i + 1].x : 0.925 * W) - 0.01 * W;
            for (int k : {pairs[i].first, pairs[i].second})
                if (pairs[i].x + p.textWidth(labels[static_cast<size_t>(k)]) > end)
                    return false;
        }
        return true;
    };
    // The loop ends at 6 points even when a label is still too wide.
    while (!labelsFit() && p.fontSize() > 6)
        p.setFontSize(p.fontSize() - 0.5);
    for (const auto& pair : pairs) {
        l.at(pair.x, 0.5 * H, labels[static_cast<size_t>(pair.first)]);
        l.at(pair.x, 0.5 * H + D, labels[static_cast<size_t>(pair.second)]);
    }
    p.CurrentX = 0;
    p.CurrentY = 0.5 * H + D + p.textHeight();

    p.setFontSize(11);
    l.rule();
    std::string comments = screen.comments;
    int count = 1, mode = 0;
    WrapTextForPrinter(p, PrefChoice(s.prefs, kPrefPrintedGraphWidth), comments, W, count, mode);

    l.rule();
    l.line({X0}, {screen.dataCaption});
    p.CurrentY += 0.0025 * H;

    // The data table.
    const MainGrid& g = screen.grid;
    const int groups = l.landscape ? 4 : 3;
    const int R = MainPrintRowsPerGroup(g.rows, groups);
    // Groups start 2.5 C apart: 0.2 W in landscape and about 0.278 W in portrait. sp squeezes five
    // columns into that width: the last one starts at 3.8 * 0.52 = 1.98 C, while with three
    // columns it starts at 1.8 * 0.8 = 1.44 C.
    const double C = l.landscape ? U / 2.5 : U / 1.8;
    const bool five = g.cols >= 5;
    const double sp = five ? 0.52 : 0.8;
    if (five)
        p.setFontSize(p.fontSize() - 3.5);
    const int columns = five ? 5 : 3;
    std::vector<double> xs;
    for (int i = 0; i < groups; ++i) {
        const double base = X0 + C * 2.5 * i;
        const double offsets[] = {0, 0.8 * sp, 1.8 * sp, 2.8 * sp, 3.8 * sp};
        for (int c = 0; c < columns; ++c)
            xs.push_back(base + C * offsets[c]);
    }
    const std::string& tq = s.prefs.TorqueUnit;
    const std::string& hp = s.prefs.PowerUnit;
    const std::vector<std::string> headingTexts = {"RPM", tq, hp, tq + ",prv", hp + ",prv"};
    std::vector<std::string> heading;
    for (int i = 0; i < groups; ++i)
        heading.insert(heading.end(), headingTexts.begin(), headingTexts.begin() + columns);
    // A smaller size where a value (a peak marked "Pk") would run into the
    // next column.
    auto tableFits = [&] {
        for (size_t x = 0; x < xs.size(); ++x) {
            const double end = (x + 1 < xs.size() ? xs[x + 1] : 0.925 * W) - 0.005 * W;
            // x counts the columns across the whole line. With three columns to a group, x = 7
            // gives group 2 and grid column 2, because grid column 0 is not printed.
            const int group = static_cast<int>(x) / columns, c = static_cast<int>(x) % columns + 1;
            if (xs[x] + p.textWidth(heading[x]) > end)
                return false;
            // Grid row 0 is the heading row, so data starts at 1. With R = 11, group 2 begins at
            // row 23; the test against g.rows leaves out the places past the last data row.
            for (int r = 1; r <= R; ++r)
                if (const int row = R * group + r; row < g.rows && xs[x] + p.textWidth(g.text(row, c)) > end)
                    return false;
        }
        return true;
    };
    // Settled before the first row is printed, so heading and rows keep one size on each page.
    while (!tableFits() && p.fontSize() > 5.5)
        p.setFontSize(p.fontSize() - 0.5);
    bool needHeading = true;
    for (int r = 1; r <= R; ++r) {
        if (l.pastLimit()) {
            l.nextPage();
            needHeading = true;
        }
        if (needHeading) {
            l.line(xs, heading);
            p.CurrentY += 0.0025 * H;
            needHeading = false;
        }
        std::vector<std::string> cells;
        for (int i = 0; i < groups; ++i) {
            const int row = R * i + r;
            for (int c = 1; c <= columns; ++c)
                cells.push_back(row < g.rows ? g.text(row, c) : std::string());
        }
        l.line(xs, cells);
    }

    if (screen.estimate.shown) {
        // Checked once here and not per line, so the caption and its three lines stay together.
        if (l.pastLimit())
            l.nextPage();
        l.rule();
        l.line({X0}, {screen.estimate.caption});
        for (int j = 0; j < 3; ++j) {
            std::vector<double> ex;
            std::vector<std::string> et;
            for (int k = 0; k < 4; ++k) {
                // The labels run down the columns: the first line takes 0, 3, 6 and 9, the last 2,
                // 5, 8 and 11.
                const int index = j + 3 * k;
                ex.push_back(X0 + 1.7 * C * k);
                et.push_back(screen.estimate.visible[index] ? screen.estimate.labels[index] : std::string());
            }
            l.line(ex, et);
        }
    }
    l.closeFrame();
    return FinishPrintJob(services, p, kWhat);
}

} // namespace zl
