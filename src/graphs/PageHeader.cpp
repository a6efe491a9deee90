/*
 * Prints the heading in two stages: it first finds the largest font, from 12 points down, at which
 * the three columns fit, then places the columns and prints them. The widths measured in the loop
 * also set the column positions, so the texts measured and the texts printed must be kept in step.
 * The job's position and font size are changed, and the font stays at the size found.
 */
#include "graphs/PageHeader.h"

#include <algorithm>
#include <cstdio>

#include "core/PrefIndex.h"
#include "core/ShownPath.h"
#include "core/Printer.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kHeaderPoints = 12;
constexpr double kSmallestPoints = 1;

std::string dateText(const Clock::DateTime& d)
{
    // The remainders hold the parts to two digits, month first: 5 March 2024 gives 03-05-24.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", d.month % 100, d.day % 100, d.year % 100);
    return buf;
}

void printAt(PrintJob& p, double x, double y, const std::string& text)
{
    p.CurrentX = x;
    p.CurrentY = y;
    p.printText(text);
}

} // namespace

void PrintPageHeader(const ProgramState& s, Services& services, PrintJob& printer, int& PageNumber,
                     const PageHeaderRequest& r)
{
    const double W = r.width > 0 ? r.width : printer.pageWidth();
    const double H = r.height > 0 ? r.height : printer.pageHeight();
    const bool logo = s.prefs.Pref[kPrefUseLogo] == 1;
    double size = kHeaderPoints;
    printer.setFontSize(size);

    // Share of the width kept for the logo, even if the picture turns out to be missing or
    // unreadable.
    const double a = logo ? 0.13 : 0;
    const double b = 0.85 - a;
    const std::string kind = std::string("This ") + (r.graph ? "Graph" : "Report") + " Printed:";
    const double extraTop = r.graph ? 0.01 * H : 0;
    const std::string product = kPrintedProductLine;
    const std::string folderLine = s.prefs.TestFolderWord + ": ";

    double w1 = 0, w2 = 0, w3 = 0;
    for (;;) {
        w2 = std::max(printer.textWidth(s.prefs.PrintoutHeading[0]), printer.textWidth(s.prefs.PrintoutHeading[1]));
        w1 = std::max({printer.textWidth("Test File: " + r.testName),
                       printer.textWidth(folderLine + r.folderName), printer.textWidth(product)});
        w3 = printer.textWidth(kind);
        // Stops at 1 point even if the columns still do not fit, so the loop ends.
        if ((w1 + w2 + w3) / W <= b || size - 0.5 < kSmallestPoints)
            break;
        size -= 0.5;
        printer.setFontSize(size);
    }
    // What is left of 0.9 of the width is split in four, and one part goes between columns. Widths
    // of 0.3, 0.2 and 0.2 without a logo give a gap of 0.05 and, from a left edge of 0.06, columns
    // at 0.06, 0.41 and 0.66.
    const double g = (0.9 - a - (w1 + w2 + w3) / W) / 4;
    const double x1 = r.leftEdge + a;
    const double x2 = x1 + g + w1 / W;
    const double x3 = x2 + w2 / W + g;

    if (logo && !s.prefs.LogoFilePath.empty()) {
        const PrintImageInfo info = printer.imageInfo(s.prefs.LogoFilePath);
        if (info.ok && info.width > 0 && info.height > 0) {
            const double aspect = info.width / info.height;
            double lh = 0.045 * H;
            double lw = aspect * lh;
            // A picture 8 times as wide as high on a page of 9000 by 12000 would be 4320 by 540,
            // so it is reduced to 2700 by 337.5.
            if (lw > 0.3 * W) {
                lw = 0.3 * W;
                lh = lw / aspect;
            }
            printer.drawImage(s.prefs.LogoFilePath, (r.leftEdge - 0.005) * W, r.top + extraTop - 0.002 * H, lw, lh);
        } else if (printer.pageNumber() == 1) {
            services.dialogs.message("The logo picture \"" + ShownPath(s.prefs.LogoFilePath) + "\" could not be read (" +
                                         (info.error.empty() ? std::string("no picture") : info.error) +
                                         ").\r\rThe page is printed without it.",
                                     MsgButtons::OK, MsgIcon::Exclamation, "Logo");
        }
    }

    if (!r.graph)
        ++PageNumber;
    const double line = printer.textHeight();
    double y = r.top + extraTop;
    printAt(printer, x1 * W, y, product);
    printAt(printer, x2 * W, y, s.prefs.PrintoutHeading[0]);
    printAt(printer, x3 * W, y,
            s.edition.CertifiedDyno == 1 ? s.edition.DynoModelName + " sn" + s.edition.CertifiedDynoSpecs[24] : kind);
    y += line;
    const Clock::DateTime now = services.clock.now();
    printAt(printer, x1 * W, y, r.blankWorksheet ? std::string("Blank Worksheet") : "Test: " + r.testName);
    printAt(printer, x2 * W, y, s.prefs.PrintoutHeading[1]);
    printAt(printer, x3 * W, y, dateText(now) + " " + r.timeText);
    y += line;
    printAt(printer, x1 * W, y, folderLine + r.folderName);
    printAt(printer, x3 * W, y, "Page:" + Str(static_cast<long long>(PageNumber)));
    y += line;
    printer.CurrentX = 0;
    printer.CurrentY = y;
    // Makes up the height that the three smaller lines lost: at 10 points, a blank line of 3 * 2 =
    // 6 points.
    if (size < kHeaderPoints) {
        printer.setFontSize(3 * (kHeaderPoints - size));
        printer.printLine("");
        printer.setFontSize(size);
    }
}

} // namespace zl
