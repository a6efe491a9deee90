// The graph printout on a real printer (into a PDF): the chart with its
// cursor line and a legend pane painted into their rectangles.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include <QImage>
#include <QLabel>

#include "core/ProgramState.h"
#include "graphs/GraphPrint.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/GraphPrintPaint.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

TEST(GraphPrintPaint, ChartAndLegendOnTheFirstPage)
{
    test::PdfPrinter pdf;
    ProgramState s;
    s.test.CurrentTestPath = "/data/zlgdata/My-Tests/pulls.cfg";
    s.config.PrinterOrientation = kPortrait;
    s.config.IncludeTestSummaries = 1;

    ChartWidget chart;
    chart.resize(900, 600);
    ChartModel m;
    m.setSetCount(2);
    m.setPointCount(300);
    for (size_t p = 0; p < 300; ++p) {
        m.series[0].x[p] = m.series[1].x[p] = 3000 + 15 * p;
        m.series[0].y[p] = 380 + 40 * std::sin(p / 90.0);
        m.series[1].y[p] = m.series[0].y[p] * m.series[0].x[p] / 5252;
    }
    m.title = "Corr Tq and Corr HP vs RPM";
    m.x.title = "   RPM";
    chart.setModel(m);
    ChartOverlay o;
    o.cursors = {ChartCursorLine{5000, 13}};
    chart.setOverlay(o);
    QLabel legend("Legend: pulls #1");
    legend.resize(200, 600);

    GraphPrintout out;
    out.graph = ChartPagePainter(chart);
    out.legend = WidgetPagePainter(legend);
    GraphPrintLine line;
    line.caption = "pulls   #1";
    line.summary = {"Peak HP 412.3", "Peak Tq 380.1", "", ""};
    out.lines.push_back(line);
    ASSERT_TRUE(PrintGraph(s, pdf.services, out));

    const auto files = pdf.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(test::PdfPrinter::pages(files[0]), 1);
    // The text with its runs of blanks as one (the layout spaces them).
    std::string text;
    for (char c : test::PdfPrinter::text(files[0]))
        if (!(std::isspace(static_cast<unsigned char>(c)) && !text.empty() && text.back() == ' '))
            text += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    for (const char* fragment :
         {"Corr Tq and Corr HP vs RPM", "RPM", "Test Summary for: pulls #1", "Peak HP 412.3"})
        EXPECT_NE(text.find(fragment), std::string::npos) << fragment << " in " << text;

    // The page as a picture: the cursor line shows in its own colour.
    const std::string png = test::PdfPrinter::buildFolderFile("graph-printout.png");
    ASSERT_TRUE(test::PdfPrinter::toPng(files[0], 1, 60, png));
    const QImage page(QString::fromStdString(png));
    ASSERT_FALSE(page.isNull());
    int magenta = 0, legendInk = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            magenta += c.red() > 200 && c.blue() > 200 && c.green() < 90;
            // The legend pane's text, right of the graph.
            legendInk += x > 0.78 * page.width() && y > 0.15 * page.height() && y < 0.6 * page.height() &&
                         c.lightness() < 128;
        }
    EXPECT_GT(magenta, 50);
    EXPECT_GT(legendInk, 20);
}

} // namespace
} // namespace zl
