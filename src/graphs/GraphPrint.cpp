/*
 * Lays out and prints the graph window on one or more pages. PrintGraph opens a print job and
 * gives each page a heading, the graph comment where it belongs, and as many blocks of summaries
 * and comments as fit; firstTest carries the next graph line over to the following page. On page 1
 * it also paints the graph and legend through callbacks, into rectangles that GraphPrintLayout
 * computes and KeepPicturesClear then trims. The job's CurrentY is the running position: text
 * continues from where the last step left it, and the frame is closed at its final value.
 */
#include "graphs/GraphPrint.h"

#include <algorithm>
#include <string>

#include "core/Cp1252.h"
#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/PrintJobs.h"
#include "core/PrinterFonts.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "graphs/PageHeader.h"

namespace zl {

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr const char* kWhat = "The graph";

bool acrobat(const std::string& name)
{
    return name.find("Acrobat") != std::string::npos || name.find("Adobe") != std::string::npos;
}

std::string timeText(Clock& clock)
{
    const Clock::DateTime t = clock.now();
    // Hours 0 and 12 both show as 12, so 0:05 reads "12:05 am" and 13:05 reads "1:05 pm".
    const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return std::to_string(h12) + ":" + (t.minute < 10 ? "0" : "") + std::to_string(t.minute) +
           (t.hour < 12 ? " am" : " pm");
}

} // namespace

GraphPrintPlaces GraphPrintLayout(const ProgramState& s, const std::string& printerName, double pageWidth,
                                  double pageHeight, double windowTwipsWide)
{
    const int width = PrefChoice(s.prefs, kPrefPrintedGraphWidth);
    const bool landscape = pageWidth > pageHeight;
    // Choice 0 keeps the full width; other choices add 5 % each to a base of 65 %, so 1 gives 0.70
    // and 7 gives 1.00. PrintGraph repeats this formula for its text and rules, so the two must
    // change together.
    const double size = width == 0 ? 1 : 0.65 + 0.05 * width;
    double Wi = pageWidth / kTwipsPerInch, Hi = pageHeight / kTwipsPerInch, T = 0, L = 0;
    if (s.config.DotMatrixPrinter == 1) Wi *= 0.97;
    if (width != 0) Wi *= size;
    // The width loses all of m and the height a quarter of it: 5 % and 1.25 % for an ordinary
    // printer. The same m enters the legend's width below, which is 0.215 of Wi at 0.05 and 0.24
    // at 0.1.
    const double m = acrobat(printerName) ? 0.1 : 0.05;
    Wi *= 1 - m;
    Hi *= 1 - 0.25 * m;
    const int shrink = PrefChoice(s.prefs, kPrefReducePrintedGraph);
    // A percentage taken off both sides, which keeps the proportions: 20 leaves 0.8 of each.
    // Values outside 1 to 50 change nothing.
    if (shrink >= 1 && shrink <= 50) {
        Wi *= 1 - shrink / 100.0;
        Hi *= 1 - shrink / 100.0;
    }
    if (acrobat(printerName) && landscape) Hi *= 0.97;
    // The two position adjustments move the graph sideways (in 1/1200 of
    // its width, as the anchor lines of the picture did).
    double shift = 0;
    const int borderShift = PrefChoice(s.prefs, kPrefGraphBorderShift);
    const int borderSpacing = PrefChoice(s.prefs, kPrefGraphBorderSpacing);
    // Zero means no adjustment and has to be skipped, as the formula would turn it into -10.4. A
    // value of 26 adds nothing and 51 adds 10; since the sum is subtracted from graphX, that moves
    // the graph left by 10/1200 of its width. The legend does not follow.
    if (borderShift != 0) shift += 40 * (borderShift / 100.0 - 0.26);
    if (borderSpacing != 0) shift += 20 * (borderSpacing / 100.0 - 0.26);
    if (windowTwipsWide < 15000) shift -= 10 * m;
    if (landscape) {
        Wi *= 0.98;
        Hi *= 0.88;
        // Taken from the height already cut to 0.88 but before the dot matrix reduction, so moving
        // this line changes the top margin.
        T += 0.05 * Hi;
        if (s.config.DotMatrixPrinter == 1) {
            Hi *= 0.98;
            Wi *= 0.98;
        }
    }
    // q takes 0.4 of the height away in portrait, where the lower part of page 1 is for text: the
    // graph gets 0.535 of Hi there and 0.935 in landscape.
    const double q = landscape ? 0 : 1;
    GraphPrintPlaces p;
    p.graphW = 0.8 * Wi * kTwipsPerInch;
    p.graphX = (L + 0.03 * Wi) * kTwipsPerInch - shift / 1200 * p.graphW;
    p.graphY = (T + 0.115 * Hi) * kTwipsPerInch;
    p.graphH = Hi * (0.935 - 0.4 * q) * kTwipsPerInch;
    p.legendX = (L + 0.79 * Wi) * kTwipsPerInch;
    p.legendY = p.graphY;
    p.legendW = (0.5 * m + 0.19) * Wi * kTwipsPerInch;
    p.legendH = Hi * (0.92 - 0.4 * q) * kTwipsPerInch;
    return p;
}

void KeepPicturesClear(GraphPrintPlaces& at, double left, double top, double right, double bottom)
{
    // A little room between a picture and the lines around it.
    const double gap = 0.004 * (right - left);
    // The far end is fixed before the near one moves, so trimming one side never pushes the other
    // out. A span from 10 of size 50, held between 20 and 50, becomes 20 of size 30; one wholly
    // outside ends with size 0.
    auto clampSpan = [](double& from, double& size, double low, double high) {
        const double end = std::min(from + size, high);
        from = std::max(from, low);
        size = std::max(0.0, end - from);
    };
    // The graph is trimmed before the legend, whose left limit is read from the graph's final
    // position and width.
    clampSpan(at.graphX, at.graphW, left + gap, right - gap);
    clampSpan(at.graphY, at.graphH, top + gap, bottom - gap);
    // The legend starts where the graph ends.
    clampSpan(at.legendX, at.legendW, at.graphX + at.graphW, right - gap);
    clampSpan(at.legendY, at.legendH, top + gap, bottom - gap);
}

bool PrintGraph(ProgramState& s, Services& services, const GraphPrintPictures& pictures)
{
    const ConfigState& c = s.config;
    const GraphState& g = s.graph;
    // Any stored value other than the two known orientations is passed on as unset.
    const int orientation = (c.PrinterOrientation == kPortrait || c.PrinterOrientation == kLandscape)
                                ? c.PrinterOrientation
                                : kOrientationUnset;
    auto job = StartPrintJob(services, ChoosePrinter(services.printer, c.PrinterName), orientation, kWhat);
    if (!job) return false;
    PrintJob& p = *job;
    const int width = PrefChoice(s.prefs, kPrefPrintedGraphWidth);
    const double size = width == 0 ? 1 : 0.65 + 0.05 * width;
    // Only the width follows the printed-width choice; heights stay fractions of the full page.
    const double W = p.pageWidth() * size, H = p.pageHeight(), Y0 = 0.02 * H;
    const bool landscape = p.landscape();
    const bool summaries = c.IncludeTestSummaries == 1, comments = c.IncludeTestComments == 1;
    const bool graphComment = c.IncludeGraphComment == 1 && !c.GraphComment.empty();
    const std::string clock = timeText(services.clock);
    auto doubleLine = [&](double y) {
        p.line(0.05 * W, y + 0.005 * H, 0.93 * W, y + 0.005 * H);
        p.line(0.05 * W, y + 0.0075 * H, 0.93 * W, y + 0.0075 * H);
    };
    // An edited title counts only while edited titles are switched on and it is not empty;
    // otherwise the line's own caption is used, or an empty text when the index is past the list.
    auto caption = [&](int k) {
        const size_t i = static_cast<size_t>(k);
        if (g.UseEditedTitles != 0 && i < g.EditedLineCaption.size() && !g.EditedLineCaption[i].empty())
            return g.EditedLineCaption[i];
        return i < g.GraphLineCaption.size() ? g.GraphLineCaption[i] : std::string();
    };

    auto notesOf = [&](int k) {
        const size_t i = static_cast<size_t>(k);
        return i < s.report.GraphLineNotes.size() ? s.report.GraphLineNotes[i] : std::string();
    };
    int page = 1;
    int firstTest = 0;
    bool finished = false;
    while (true) {
        // Heading.
        p.setFontSize(11);
        SelectPrinterFont(p, s.prefs.Pref[kPrefPrinterFont]);
        p.setFontBold(false);
        p.CurrentY = Y0;
        PageHeaderRequest head;
        head.top = Y0;
        head.testName = s.test.CurrentTestName;
        head.width = W;
        head.height = H;
        head.folderName = TextOfName(s.test.CurrentTestFolder);
        head.timeText = clock;
        head.graph = true;
        int number = page;
        PrintPageHeader(s, services, p, number, head);
        doubleLine(p.CurrentY);
        const double headerBottom = p.CurrentY + 0.0075 * H;
        p.CurrentY += 0.0075 * H;
        // R is the fraction of the page height where the text part begins. On page 1 it leaves
        // room for the pictures above it; on later pages it is simply where the heading ended.
        const double R = page == 1 ? (landscape ? 0.92 : (c.DotMatrixPrinter == 1 ? 0.66 : 0.63)) : p.CurrentY / H;
        // Moves past the picture area. In landscape no text follows on page 1, so this position
        // also decides where the frame closes.
        if (page == 1) {
            p.CurrentX = 0.06 * W;
            p.CurrentY = (R + 0.0075) * H;
        }
        // In landscape the pictures reach down to 0.92 of page 1, so the graph comment waits for
        // page 2.
        const bool commentHere = graphComment && ((page == 1 && !landscape) || (page == 2 && landscape));
        if (commentHere) {
            if (page == 1) {
                p.line(0.05 * W, R * H, 0.93 * W, R * H);
                p.line(0.05 * W, (R + 0.0025) * H, 0.93 * W, (R + 0.0025) * H);
            }
            p.CurrentX = 0.06 * W;
            p.CurrentY = (R + 0.0075) * H;
            std::string text = c.GraphComment;
            int lines = 1, mode = 0;
            WrapTextForPrinter(p, width, text, W, lines, mode);
        }
        // A landscape first page never holds summaries or comments; it is the last page only if
        // there is nothing to print after it.
        if (page == 1 && landscape) {
            finished = !(graphComment || summaries || comments);
        } else if (!(summaries || comments)) {
            finished = true;
        } else {
            bool firstOnPage = true;
            int k = firstTest;
            for (; k < g.GraphLineCount; ++k) {
                // The height of a block is estimated in rows before any of it is drawn, because a
                // block that does not fit moves whole to the next page. The wrapping call with
                // mode 1 supplies the rows of the comments through mode.
                int rows = 1 + (summaries ? 3 : 0);
                if (comments) {
                    std::string notes = notesOf(k);
                    int lines = 1, mode = 1;
                    WrapTextForPrinter(p, width, notes, W, lines, mode);
                    rows += mode;
                }
                // The first block on a page is printed even if it is too tall. Without that
                // exception k would not advance and the loop would add pages without end.
                if (p.CurrentY + rows * p.textHeight() > 0.92 * H && !firstOnPage) break;
                // From page 3 on, the first block goes without its own double line, since the
                // heading's stands directly above it.
                if (!firstOnPage || page == 1 || (page == 2 && graphComment)) doubleLine(p.CurrentY);
                firstOnPage = false;
                p.CurrentY += 0.0075 * H + 0.0025 * H;
                p.CurrentX = 0.06 * W;
                const char* word = summaries && comments ? "Summary and Comments" : summaries ? "Summary" : "Comments";
                // The caption (a test's title) keeps inside the frame.
                PrintFittedText(p, p.CurrentX, 0.92 * W, "Test " + std::string(word) + " for:   " + caption(k));
                p.CurrentY += p.textHeight();
                p.CurrentY += 0.0025 * H;
                if (summaries) {
                    const double y = p.CurrentY;
                    double lowest = y;
                    const double cols[] = {0.07, 0.32, 0.57, 0.78};
                    // The four columns start at the same height, and the text continues below the
                    // longest of them.
                    for (int col = 0; col < 4; ++col) {
                        p.CurrentY = y;
                        const std::string& text =
                            static_cast<size_t>(k) < g.GraphLineSummary.size()
                                ? g.GraphLineSummary[static_cast<size_t>(k)][static_cast<size_t>(col)]
                                : std::string();
                        size_t from = 0;
                        // The test includes from equal to the size, so an empty text still prints
                        // one blank line and keeps its place.
                        while (from <= text.size()) {
                            const size_t cr = text.find('\r', from);
                            p.CurrentX = cols[col] * W;
                            p.printLine(text.substr(from, cr == std::string::npos ? std::string::npos : cr - from));
                            if (cr == std::string::npos) break;
                            from = cr + 1;
                        }
                        lowest = std::max(lowest, p.CurrentY);
                    }
                    p.CurrentY = lowest;
                    if (comments) {
                        p.line(0.05 * W, p.CurrentY + 0.005 * H, 0.93 * W, p.CurrentY + 0.005 * H);
                        p.CurrentY += 0.005 * H;
                    }
                }
                if (comments) {
                    std::string notes = notesOf(k);
                    int lines = 1, mode = 0;
                    WrapTextForPrinter(p, width, notes, W, lines, mode);
                }
            }
            // The line that did not fit opens the next page. With no graph lines at all, k is 0
            // and the job finishes here.
            firstTest = k;
            finished = k >= g.GraphLineCount;
        }
        if (page == 1) {
            // The page width goes in unscaled because GraphPrintLayout applies the width choice
            // itself; passing W would reduce it twice.
            GraphPrintPlaces at =
                GraphPrintLayout(s, p.printerName(), p.pageWidth(), p.pageHeight(), pictures.windowTwipsWide);
            KeepPicturesClear(at, 0.05 * W, headerBottom, 0.93 * W, R * H);
            if (pictures.graph) p.paint(at.graphX, at.graphY, at.graphW, at.graphH, pictures.graph);
            if (pictures.legend) p.paint(at.legendX, at.legendY, at.legendW, at.legendH, pictures.legend);
        }
        // The frame last: nothing is drawn over it.
        p.box(0.05 * W, Y0, 0.93 * W, p.CurrentY);
        p.box(0.0475 * W, Y0 - 0.0025 * H, 0.9325 * W, p.CurrentY + 0.0025 * H);
        if (finished) break;
        p.newPage();
        ++page;
    }
    return FinishPrintJob(services, p, kWhat);
}

} // namespace zl
