#include "graphs/GraphPrint.h"

#include <algorithm>

#include "core/PrefIndex.h"
#include "core/PrintJobs.h"
#include "core/PrinterFonts.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "graphs/PageHeader.h"
#include "library/PathHelpers.h"

namespace zl {

namespace {

constexpr const char* kWhat = "The graph";
constexpr double kTwipsPerInch = 1440;
constexpr double kHeadingFontSize = 11;

// The printed-size factor of Pref(8): 0 full size, n gives 0.65 + 0.05 n.
double sizeFactor(const ProgramState& s)
{
    const int n = s.prefs.Pref[kPrefPrintedGraphWidth];
    return n != 0 ? 0.65 + 0.05 * n : 1.0;
}

// Where the texts start on page 1, as a fraction of the page height.
double textStart(const ProgramState& s, bool landscape)
{
    return landscape ? 0.92 : (s.config.DotMatrixPrinter == 1 ? 0.66 : 0.63);
}

bool pdfWriterName(const std::string& printerName)
{
    return printerName.find("Acrobat") != std::string::npos || printerName.find("Adobe") != std::string::npos;
}

class GraphPages {
public:
    GraphPages(ProgramState& s, Services& services, PrintJob& p, const GraphPrintout& out)
        : s_(s), services_(services), p_(p), out_(out), W(p.pageWidth() * sizeFactor(s)), H(p.pageHeight()),
          Y0(0.02 * H), landscape_(p.landscape())
    {
        const ConfigState& c = s.config;
        summaries_ = c.IncludeTestSummaries == 1;
        comments_ = c.IncludeTestComments == 1;
        dataTable_ = c.IncludeDataTable == 1;
        graphComment_ = c.IncludeGraphComment == 1 && !c.GraphComment.empty();
    }

    void run()
    {
        int page = 1;
        bool finished = false;
        size_t firstLine = 0;
        for (;;) {
            textPass(page, finished, firstLine);
            frame();
            if (page == 1)
                graphAndLegend();
            if (finished)
                return;
            p_.newPage();
            ++page;
        }
    }

private:
    // The double line under the heading and between the test blocks.
    void doubleRule(double y)
    {
        p_.line(0.05 * W, y + 0.005 * H, 0.93 * W, y + 0.005 * H);
        p_.line(0.05 * W, y + 0.0075 * H, 0.93 * W, y + 0.0075 * H);
    }

    void wrap(std::string text)
    {
        int count = 1, mode = 0;
        WrapTextForPrinter(p_, s_.prefs.Pref[kPrefPrintedGraphWidth], text, W, count, mode);
    }

    int wrappedRows(std::string text)
    {
        int count = 1, mode = 1;
        WrapTextForPrinter(p_, s_.prefs.Pref[kPrefPrintedGraphWidth], text, W, count, mode);
        return mode;
    }

    // The heading, the graph comment and the test blocks of one page.
    void textPass(int page, bool& finished, size_t& firstLine)
    {
        SplitCurrentTestPath(s_);
        p_.setFontSize(kHeadingFontSize);
        SelectPrinterFont(p_, s_.prefs.Pref[kPrefPrinterFont]);
        p_.setFontBold(false);
        p_.CurrentX = 0;
        p_.CurrentY = Y0;
        PageHeaderRequest header;
        header.leftEdge = 0.06;
        header.top = Y0;
        header.testName = s_.test.CurrentTestName;
        header.width = W;
        header.height = H;
        header.folderName = s_.test.CurrentTestFolder;
        const Clock::DateTime now = services_.clock.now();
        header.timeText = GraphPrintTime(now.hour, now.minute);
        header.graph = true;
        int pageNumber = page;
        PrintPageHeader(s_, services_, p_, pageNumber, header);
        doubleRule(p_.CurrentY);

        const double R = page == 1 ? textStart(s_, landscape_) : p_.CurrentY / H;
        const bool commentHere = graphComment_ && ((page == 1 && !landscape_) || (page == 2 && landscape_));
        if (commentHere) {
            if (page == 1) {
                p_.line(0.05 * W, R * H, 0.93 * W, R * H);
                p_.line(0.05 * W, (R + 0.0025) * H, 0.93 * W, (R + 0.0025) * H);
            }
            p_.CurrentX = 0.06 * W;
            p_.CurrentY = (R + 0.0075) * H;
            wrap(s_.config.GraphComment);
        } else if (page == 1) {
            p_.CurrentX = 0.06 * W;
            p_.CurrentY = (R + 0.0075) * H;
        }

        if (page == 1 && landscape_) {
            finished = !(graphComment_ || summaries_ || comments_ || dataTable_);
            return;
        }
        if (!(summaries_ || comments_ || dataTable_)) {
            finished = true;
            return;
        }
        testBlocks(page, commentHere, finished, firstLine);
    }

    void testBlocks(int page, bool commentOnPage, bool& finished, size_t& firstLine)
    {
        const char* word = summaries_ && comments_ ? "Summary and Comments" : summaries_ ? "Summary" : "Comments";
        bool firstOnPage = true;
        for (size_t k = firstLine; k < out_.lines.size(); ++k) {
            const GraphPrintLine& line = out_.lines[k];
            const int rows = 1 + (summaries_ ? 3 : 0) + (comments_ ? wrappedRows(line.notes) : 0);
            // A block that does not fit goes to the next page, unless it
            // would not fit there either.
            const bool freshPage = firstOnPage && page > 1 && !commentOnPage;
            if (p_.CurrentY + rows * p_.textHeight("X") > 0.92 * H && !freshPage) {
                firstLine = k;
                return;
            }
            if (!firstOnPage || page == 1 || (page == 2 && commentOnPage)) {
                doubleRule(p_.CurrentY);
                p_.CurrentY += 0.0075 * H;
            }
            firstOnPage = false;

            p_.CurrentY += 0.0025 * H;
            p_.CurrentX = 0.06 * W;
            const std::string caption =
                out_.useEditedTitles && !line.editedCaption.empty() ? line.editedCaption : line.caption;
            p_.printLine(std::string("Test ") + word + " for:   " + caption);
            p_.CurrentY += 0.0025 * H;

            if (summaries_) {
                static constexpr double kColumns[4] = {0.07, 0.32, 0.57, 0.78};
                const double top = p_.CurrentY;
                double bottom = top;
                for (size_t c = 0; c < 4; ++c) {
                    p_.CurrentY = top;
                    for (const std::string& text : summaryRows(line.summary[c])) {
                        p_.CurrentX = kColumns[c] * W;
                        p_.printLine(text);
                    }
                    bottom = std::max(bottom, p_.CurrentY);
                }
                p_.CurrentX = 0;
                p_.CurrentY = bottom;
                if (comments_) {
                    p_.line(0.05 * W, p_.CurrentY + 0.005 * H, 0.93 * W, p_.CurrentY + 0.005 * H);
                    p_.CurrentY += 0.005 * H;
                }
            }
            if (comments_)
                wrap(line.notes);
        }
        firstLine = out_.lines.size();
        finished = true;
    }

    // A summary line's own line breaks (CR LF, CR or LF) start new rows in
    // its column.
    static std::vector<std::string> summaryRows(const std::string& text)
    {
        std::vector<std::string> rows(1);
        for (size_t i = 0; i < text.size(); ++i) {
            const char ch = text[i];
            if (ch == '\r' || ch == '\n') {
                if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                rows.emplace_back();
            } else {
                rows.back() += ch;
            }
        }
        while (rows.size() > 1 && rows.back().empty())
            rows.pop_back();
        return rows;
    }

    void frame()
    {
        p_.box(0.05 * W, Y0, 0.93 * W, p_.CurrentY);
        p_.box(0.0475 * W, Y0 - 0.0025 * H, 0.9325 * W, p_.CurrentY + 0.0025 * H);
    }

    void graphAndLegend()
    {
        const GraphPrintPlacement at = PlaceGraphOnPage(s_, p_.printerName(), p_.pageWidth(), p_.pageHeight());
        if (out_.graph)
            p_.paint(at.graphX, at.graphY, at.graphWidth, at.graphHeight, out_.graph);
        if (out_.legend)
            p_.paint(at.legendX, at.legendY, at.legendWidth, at.legendHeight, out_.legend);
    }

    ProgramState& s_;
    Services& services_;
    PrintJob& p_;
    const GraphPrintout& out_;
    const double W, H, Y0;
    const bool landscape_;
    bool summaries_ = false, comments_ = false, dataTable_ = false, graphComment_ = false;
};

} // namespace

std::string GraphPrintTime(int hour, int minute)
{
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return std::to_string(h12) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute) + (hour < 12 ? " am" : " pm");
}

GraphPrintPlacement PlaceGraphOnPage(const ProgramState& s, const std::string& printerName, double pageWidth,
                                     double pageHeight)
{
    const bool landscape = pageWidth > pageHeight;
    const bool dotMatrix = s.config.DotMatrixPrinter == 1;
    double Wi = pageWidth / kTwipsPerInch, Hi = pageHeight / kTwipsPerInch, L = 0, T = 0;
    if (dotMatrix)
        Wi *= 0.97;
    if (s.prefs.Pref[kPrefPrintedGraphWidth] != 0)
        Wi *= sizeFactor(s);
    const bool pdfWriter = pdfWriterName(printerName);
    const double m = pdfWriter ? 0.1 : 0.05;
    Wi *= 1 - m;
    Hi *= 1 - 0.25 * m;
    const int shrink = s.prefs.Pref[kPrefReducePrintedGraph];
    if (shrink >= 1 && shrink <= 50) {
        Wi *= 1 - shrink / 100.0;
        Hi *= 1 - shrink / 100.0;
    }
    if (pdfWriter && landscape)
        Hi *= 0.97;
    // The two border adjustments move the graph sideways: each 0 (none) or
    // n for an offset of n / 100 - 0.26 (-0.25 .. +0.25), weighted 40 and
    // 20 thousandths of the graph's width per unit.
    double shift = 0;
    if (const int a = s.prefs.Pref[kPrefGraphBorderShift]; a != 0)
        shift += 40 * (a / 100.0 - 0.26);
    if (const int b = s.prefs.Pref[kPrefGraphBorderSpacing]; b != 0)
        shift += 20 * (b / 100.0 - 0.26);
    if (landscape) {
        Wi *= 0.98;
        Hi *= 0.88;
        T += 0.05 * Hi;
        if (dotMatrix) {
            Hi *= 0.98;
            Wi *= 0.98;
        }
    }
    const double q = landscape ? 0 : 1;
    GraphPrintPlacement at;
    // Our drawing has no blank border of its own: the graph starts inside
    // the page frame and ends where the legend begins.
    at.graphX = (L + 0.06 * Wi + shift / 1000 * 0.73 * Wi) * kTwipsPerInch;
    at.graphY = (T + 0.115 * Hi) * kTwipsPerInch;
    at.graphWidth = 0.73 * Wi * kTwipsPerInch;
    at.graphHeight = Hi * (0.935 - 0.4 * q) * kTwipsPerInch;
    at.legendX = (L + 0.79 * Wi) * kTwipsPerInch;
    at.legendY = at.graphY;
    at.legendWidth = (0.5 * m + 0.19) * Wi * kTwipsPerInch;
    at.legendHeight = Hi * (0.92 - 0.4 * q) * kTwipsPerInch;
    if (!landscape) {
        // Our drawing fills its rectangle to the edges (the axis labels at
        // the bottom): in portrait it ends above the texts under it.
        const double bottom = (textStart(s, false) - 0.005) * pageHeight;
        at.graphHeight = std::min(at.graphHeight, bottom - at.graphY);
        at.legendHeight = std::min(at.legendHeight, bottom - at.legendY);
    }
    return at;
}

bool PrintGraph(ProgramState& s, Services& services, const GraphPrintout& printout)
{
    auto job = StartChosenPrintJob(s, services, kWhat);
    if (!job)
        return false;
    GraphPages(s, services, *job, printout).run();
    return FinishPrintJob(services, *job, kWhat);
}

} // namespace zl
