// "Correlation Graph" on the three pulls of the first example: the
// messages, the chart of corrected power against corrected torque at the
// cursor, its picture and its printout.
#include <algorithm>

#include <QAction>

#include "core/VbText.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/GraphToolsFixture.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "graphs/ui/frmCorrelation.h"

namespace zl {
namespace {

using Correlation = test::GraphToolsFixture;

frmCorrelation* OpenCorrelation()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<frmCorrelation*>(w); c && c->isVisible()) return c;
    return nullptr;
}

TEST_F(Correlation, MessagesThenTheChartOfThePulls)
{
    GraphRuns("1");
    dialogs.autoOk = true;   // the messages are expected
    graph->menuItem("mnuCorrelationGraph")->trigger();
    EXPECT_EQ(dialogs.texts().back(),
              "You need to have graphed at least 2 tests and at least 2 graph data types to do Correlation.");
    graph->close();
    QApplication::processEvents();

    GraphRuns("1,2,3");
    ASSERT_EQ(s.graph.GraphLineCount, 3);
    ASSERT_TRUE(graph->menuItem("mnuCorrelationGraph")->isEnabled());
    graph->menuItem("mnuCorrelationGraph")->trigger();
    EXPECT_EQ(dialogs.texts().back(),
              "You need to have put the cursor line on the graph, by clicking on one of the graph lines to show "
              "data readings in the legend at the right.");
    EXPECT_EQ(OpenCorrelation(), nullptr);
    const size_t messages = dialogs.shown.size();

    graph->clickPoint(1, 40);
    graph->menuItem("mnuCorrelationGraph")->trigger();
    EXPECT_EQ(dialogs.shown.size(), messages);
    frmCorrelation* c = OpenCorrelation();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), "Correlation");
    const ChartModel& m = c->chart()->model();
    // One point per pull: corrected torque and power read at the cursor.
    ASSERT_EQ(m.series.size(), 2u);
    ASSERT_EQ(m.series[0].x.size(), 3u);
    const GraphWork& w = graph->work();
    std::vector<CorrelationPoint> readings;
    for (size_t k = 1; k <= 3; ++k)
        readings.push_back({Val(w.CursorReading[2 * k - 1][0]), Val(w.CursorReading[2 * k][0])});
    std::sort(readings.begin(), readings.end(), [](auto& a, auto& b) { return a.x < b.x; });
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m.series[0].x[i], readings[i].x);
        EXPECT_EQ(m.series[0].y[i], readings[i].y);
    }
    const CorrelationFit fit = CalcCorrelation(readings);
    EXPECT_NEAR(c->fit().Slope, fit.Slope, 1e-6);
    EXPECT_NEAR(c->fit().R, fit.R, 1e-6);
    // The pulls give nearly the same power at one RPM: a steep, close fit.
    EXPECT_GT(fit.R, 0.9);
    EXPECT_EQ(m.title, Trim(s.graph.GraphSetName[1].substr(0, s.graph.GraphSetName[1].find(" x "))) + " vs " +
                           Trim(s.graph.GraphSetName[0].substr(0, s.graph.GraphSetName[0].find(" x "))));
    EXPECT_EQ(m.title.find(" x "), std::string::npos);
    c->resize(800, 560);
    QApplication::processEvents();
    EXPECT_TRUE(c->grab().save(QString::fromStdString(test::buildFolderFile("correlation-window.png"))));
    ZL_EXPECT_WINDOW_FITS(*c, "frmCorrelation");

    // A second command replaces the window.
    QPointer<frmCorrelation> first = c;
    graph->menuItem("mnuCorrelationGraph")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(first);
    c = OpenCorrelation();
    ASSERT_NE(c, nullptr);

    const double before = pdf.fake.clock.seconds;
    c->printItem()->trigger();
    EXPECT_EQ(pdf.fake.clock.seconds, before);   // the picture is taken painted: no wait
    const auto files = pdf.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(test::PdfPrinter::pages(files[0]), 1);
    EXPECT_TRUE(test::PdfPrinter::landscape(files[0]));
    EXPECT_TRUE(test::PdfPrinter::toPng(files[0], 1, 60, test::buildFolderFile("correlation-printout.png")));
}

} // namespace
} // namespace zl
