/*
 * Lays out report pages by moving the print job's CurrentX and CurrentY, in twips, and drawing at
 * that position. The text methods leave CurrentY on the same line, so several items can share it
 * until newLine moves down. Lines too wide for their place go through fit, which picks a smaller
 * size, and printSized, which prints in it and puts the full size back. A page is closed by frame,
 * whose lower edge is the current print position, so it has to come after the page's last text.
 */
#include "output/ReportPage.h"

#include <algorithm>
#include <cmath>

#include "core/Printer.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/PageHeader.h"

namespace zl {

// L and T are declared before setup, so they are read from st before it is moved. On a page 12240
// twips wide d is 24.48.
ReportPage::ReportPage(const ProgramState& s, Services& services, PrintJob& job, ReportPageSetup st)
    : p(job), W(job.pageWidth()), H(job.pageHeight()), L(st.left), T(st.indent), d(0.002 * job.pageWidth()),
      setup(std::move(st)), s_(s), services_(services)
{
}

bool ReportPage::below(double fraction) const { return p.CurrentY > fraction * H; }

void ReportPage::pageStart()
{
    const std::string keptFont = p.fontName();
    const double keptSize = p.fontSize();
    p.setFontName(setup.reportFont);
    PageHeaderRequest header;
    header.leftEdge = L;
    header.top = 0.02 * H;
    header.testName = s_.test.CurrentTestName;
    header.width = W;
    header.height = H;
    header.folderName = setup.folderText;
    header.timeText = setup.timeText;
    header.graph = false;
    PrintPageHeader(s_, services_, p, pageNumber_, header);
    // The size goes back before the comment, which is therefore set in the body size but still in
    // the heading font; the font name follows at the end.
    p.setFontSize(keptSize);
    if (!setup.comment.empty()) {
        doubleRule();
        fitted(L * W, textRight(), "Report Comment:  " + setup.comment);
        newLine();
    }
    p.setFontName(keptFont);
}

void ReportPage::rule()
{
    const double room = p.textHeight() / 4;
    const double y = p.CurrentY + room;
    p.line((L - 0.01) * W, y, 0.93 * W, y);
    p.CurrentX = 0;
    p.CurrentY = y + room;
}

void ReportPage::doubleRule()
{
    const double room = p.textHeight() / 4;
    const double y = p.CurrentY + room;
    p.line((L - 0.01) * W, y, 0.93 * W, y);
    p.line((L - 0.01) * W, y + d, 0.93 * W, y + d);
    p.CurrentX = 0;
    p.CurrentY = y + d + room;
}

void ReportPage::frame()
{
    const double y = p.CurrentY;
    p.box((L - 0.01) * W, 0.02 * H - 3 * d, 0.93 * W, y);
    p.box((L - 0.01) * W - d, 0.02 * H - 4 * d, 0.93 * W + d, y + d);
}

void ReportPage::pageBreak()
{
    // The frame needs the finished page's CurrentY, so it is drawn before newPage.
    frame();
    p.newPage();
    p.CurrentX = 0;
    p.CurrentY = 0;
    pageStart();
}

void ReportPage::at(double fraction, const std::string& text)
{
    p.CurrentX = fraction * W;
    p.printText(text);
}

void ReportPage::newLine()
{
    p.CurrentX = 0;
    p.CurrentY += p.textHeight();
}

double ReportPage::fit(std::string& text, double room)
{
    return FitPrintedText(p, text, room, kSmallestReportPoints);
}

void ReportPage::printSized(double x, const std::string& text, double size)
{
    const double y = p.CurrentY;
    const double full = p.fontSize();
    if (size != full) {
        // Smaller type keeps the line's baseline.
        const double lineHeight = p.textHeight();
        p.setFontSize(size);
        // Takes 0.8 of the line height as the part above the baseline: a line of 240 twips reduced
        // to 192 starts 0.8 * 48 = 38.4 twips lower.
        p.CurrentY = y + 0.8 * (lineHeight - p.textHeight());
    }
    p.CurrentX = x;
    p.printText(text);
    if (size != full)
        p.setFontSize(full);
    p.CurrentY = y;
}

void ReportPage::fitted(double x, double right, const std::string& text)
{
    std::string t = text;
    const double size = fit(t, std::max(0.0, right - x));
    printSized(x, t, size);
}

void ReportPage::fittedRight(double left, double end, const std::string& text)
{
    std::string t = text;
    const double size = fit(t, std::max(0.0, end - left));
    // The width is measured in the chosen size, then the full size returns, because printSized
    // takes the current size as the one to restore.
    const double full = p.fontSize();
    p.setFontSize(size);
    const double width = p.textWidth(t);
    p.setFontSize(full);
    printSized(end - width, t, size);
}

void ReportPage::captionAndValue(double x, double end, const std::string& caption, const std::string& value)
{
    const std::string gap = "  ";
    const double room = std::max(0.0, end - x);
    // Caption and value are fitted as one string, so both get the same size. If fit had to cut it,
    // that cut text is dropped and only the value is shortened, leaving the caption whole.
    const std::string both = caption + gap + value;
    std::string t = both;
    double size = fit(t, room);
    std::string v = value;
    const double full = p.fontSize();
    p.setFontSize(size);
    if (t != both) {
        // Even the smallest type is too wide: the value gives way.
        while (!v.empty() && p.textWidth(caption + gap + v + "...") > room)
            DropLastCharacter(v);
        v += "...";
    }
    const double valueWidth = p.textWidth(v);
    p.setFontSize(full);
    if (!caption.empty())
        printSized(x, caption, size);
    printSized(end - valueWidth, v, size);
}

} // namespace zl
