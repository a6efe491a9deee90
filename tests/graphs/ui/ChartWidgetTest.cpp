#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/ColourContrast.h"
#include "core/ProgramState.h"
#include "graphs/GraphLegend.h"
#include "graphs/GraphWork.h"
#include "graphs/ui/ChartPainter.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/GraphLegendPane.h"
#include "support/qt/BuildFolder.h"

namespace zl {
namespace {

ChartModel TorqueAndPower()
{
    ChartModel m;
    ChartSeries tq, hp;
    tq.color = 3;
    hp.color = 4;
    for (int rpm = 2000; rpm <= 7000; rpm += 100) {
        const double t = 400 + 60 * std::sin((rpm - 2000) / 1600.0);
        tq.x.push_back(rpm);
        tq.y.push_back(t);
        hp.x.push_back(rpm);
        hp.y.push_back(t * rpm / 5252);
    }
    m.series = {tq, hp};
    m.leftTitle = "Corr Tq";
    m.rightTitle = "Corr HP";
    m.leftTitleColor = 3;
    m.rightTitleColor = 4;
    return m;
}

int countColor(const QImage& image, const QRect& area, const QColor& color)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
        {
            // Lines are drawn smoothed: their edges blend into the white
            // background, and a thin line between two pixel rows shows in
            // both at half strength. A pixel counts when it is the colour
            // at a third of its strength or more.
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) < 60) {
                ++n;
                continue;
            }
            const double d[3] = {color.red() - 255.0, color.green() - 255.0, color.blue() - 255.0};
            const double e[3] = {c.red() - 255.0, c.green() - 255.0, c.blue() - 255.0};
            const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (dd < 1)
                continue;
            const double t = (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / dd;
            double off = 0;
            for (int k = 0; k < 3; ++k)
                off += std::abs(e[k] - t * d[k]);
            if (t >= 0.33 && off < 60)
                ++n;
        }
    return n;
}

TEST(ChartWidget, ScreenAndPictureComeFromTheSameDrawing)
{
    ChartWidget w;
    w.resize(500, 320);
    w.setModel(TorqueAndPower());
    const QImage screen = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = w.renderImage(QSize(500, 320)).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(screen, picture);
    // Both data sets are drawn in their palette colours.
    EXPECT_GT(countColor(picture, picture.rect(), PaletteColor(3)), 100);
    EXPECT_GT(countColor(picture, picture.rect(), PaletteColor(4)), 100);

    // The last drawing's plot holds the data's RPM range.
    const ChartGeometry& g = w.geometryOfPlot();
    ASSERT_TRUE(g.valid);
    EXPECT_LE(g.x.min, 2000);
    EXPECT_GE(g.x.max, 7000);
    EXPECT_TRUE(g.plot.width() > 300 && g.plot.height() > 200);
}

TEST(ChartWidget, OnePointSpikeAmongAMillionIsDrawn)
{
    ChartModel m;
    ChartSeries s;
    s.color = 12;
    const int n = 1000000;
    s.x.resize(n);
    s.y.resize(n);
    for (int i = 0; i < n; ++i) {
        s.x[i] = i * 0.01;
        s.y[i] = std::sin(i / 20000.0);
    }
    s.y[654321] = 10;   // one sample far above the rest
    m.series = {s};
    m.background = 15;

    ChartWidget w;
    w.resize(400, 300);
    w.setModel(m);
    const QImage image = w.grab().toImage();
    const ChartGeometry& g = w.geometryOfPlot();
    ASSERT_TRUE(g.valid);
    // The spike reaches the top tenth of the plot at its X.
    const int x = static_cast<int>(std::lround(g.toPixelX(654321 * 0.01)));
    const QRect top(x - 2, static_cast<int>(g.plot.top()), 5, static_cast<int>(g.plot.height() / 10));
    EXPECT_GT(countColor(image, top, PaletteColor(12)), 0);
}

TEST(ChartWidget, PrintsOntoAPrinterPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("graph.pdf");
    {
        QPdfWriter pdf(path);
        pdf.setResolution(600);
        QPainter p(&pdf);
        ChartWidget w;
        w.setModel(TorqueAndPower());
        const QRectF page(0, 0, pdf.width(), pdf.height() / 2.0);
        w.render(p, page);
    }
    // The page's text, as a PDF reader extracts it: both titles and the RPM
    // scale's numbers.
    QProcess text;
    text.start("pdftotext", {"-layout", path, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(page.contains("Corr Tq")) << page.toStdString();
    EXPECT_TRUE(page.contains("Corr HP")) << page.toStdString();
    EXPECT_TRUE(page.contains("7000")) << page.toStdString();
}

TEST(ChartWidget, ClickOnAPointReportsItsSetAndIndex)
{
    ChartModel m = TorqueAndPower();
    // Power as the extra value of the torque set, on the second scale.
    m.series[0].extra = m.series[1].y;
    m.series.pop_back();

    ChartWidget w;
    w.resize(500, 320);
    w.setModel(m);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.repaint();
    const ChartGeometry& g = w.geometryOfPlot();
    ASSERT_TRUE(g.valid && g.hasY2);

    QSignalSpy spy(&w, &ChartWidget::pointClicked);
    const int k = 25;
    const QPoint onTorque(static_cast<int>(std::lround(g.toPixelX(m.series[0].x[k]))),
                          static_cast<int>(std::lround(g.toPixelY(m.series[0].y[k]))));
    QTest::mouseClick(&w, Qt::LeftButton, {}, onTorque);
    const QPoint onPower(onTorque.x(), static_cast<int>(std::lround(g.toPixelY2(m.series[0].extra[k]))));
    QTest::mouseClick(&w, Qt::LeftButton, {}, onPower);
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(2, 2));   // no point there

    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toInt(), 0);
    EXPECT_EQ(spy[0][1].toInt(), k);
    EXPECT_FALSE(spy[0][2].toBool());
    EXPECT_EQ(spy[1][1].toInt(), k);
    EXPECT_TRUE(spy[1][2].toBool());
}

TEST(AxisTickText, FormatsFromTheRangeShowTheWholePart)
{
    EXPECT_EQ(AxisTickText(203.2, ".000"), QString("203.200"));
    EXPECT_EQ(AxisTickText(0.5, ".00"), QString(".50"));
    EXPECT_EQ(AxisTickText(-3.25, ".0"), QString("-3.3"));
    EXPECT_EQ(AxisTickText(1e-12, ".00"), QString(".00"));
    EXPECT_EQ(AxisTickText(4500, "#####0"), QString("4500"));
    EXPECT_EQ(AxisTickText(350, "#####.0"), QString("350.0"));
}

// Eight sets of one point count against time, as the graph window loads
// them: set k is a wave around 100 x k.
ChartModel EightSets(size_t points = 400)
{
    ChartModel m;
    m.setSetCount(8);
    m.setPointCount(points);
    for (size_t k = 0; k < 8; ++k)
        for (size_t p = 0; p < points; ++p) {
            m.series[k].x[p] = p * 0.05;
            m.series[k].y[p] = 100.0 * (k + 1) + 30 * std::sin(p / 25.0 + k);
        }
    m.x.automatic = m.y.automatic = false;
    m.x.min = 0, m.x.max = 20, m.x.divisions = 10;
    m.y.min = 0, m.y.max = 1000, m.y.divisions = 5;
    return m;
}

QImage shown(ChartWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect pixelRect(const ChartGeometry& g, double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(g.toPixelX(x1), g.toPixelY(y1)), QPointF(g.toPixelX(x2), g.toPixelY(y2)))
        .normalized()
        .toAlignedRect();
}

TEST(ChartWidget, ManualLimitsDivisionsAndLabelFormatAreDrawnAsSet)
{
    ChartModel m = EightSets();
    m.x.min = 2, m.x.max = 12, m.x.divisions = 5;
    m.y.min = -250, m.y.max = 1000, m.y.divisions = 4;   // 250 a division from zero
    m.y.labelFormat = "####0";
    ChartWidget w;
    w.resize(800, 500);
    w.setModel(m);
    const ChartGeometry& g = w.geometryOfPlot();
    ASSERT_TRUE(g.valid);
    EXPECT_DOUBLE_EQ(g.x.min, 2);
    EXPECT_DOUBLE_EQ(g.x.max, 12);
    EXPECT_DOUBLE_EQ(g.x.step, 2);
    EXPECT_EQ(g.y.divisions, 5);
    EXPECT_DOUBLE_EQ(g.y.step, 250);
    EXPECT_EQ(g.y.labelFormat, "####0");
    EXPECT_EQ(g.x.labelFormat, ".0");   // from the size of the range
    double zero = 0;
    ASSERT_TRUE(g.zeroY(zero));
    EXPECT_NEAR(zero, g.plot.bottom() - g.plot.height() / 5, 1e-9);
    // A point of set 1 lies on the screen where the mapping says (blue: no
    // grey of the axis labels, smoothed, passes for it).
    const QImage image = shown(w);
    const size_t p = 100;   // x = 5
    const QPoint at(static_cast<int>(std::lround(g.toPixelX(m.series[0].x[p]))),
                    static_cast<int>(std::lround(g.toPixelY(m.series[0].y[p]))));
    EXPECT_GT(countColor(image, QRect(at - QPoint(2, 2), QSize(5, 5)), ColorOn(m.colorOf(0), m.background)), 0);
    // Nothing is drawn left of the X minimum.
    EXPECT_EQ(countColor(image, QRect(0, 0, static_cast<int>(g.plot.left()) - 1, image.height()),
                         ColorOn(m.colorOf(0), m.background)),
              0);
}

TEST(ChartWidget, HiddenPointsBreakTheLineAndCannotBeClicked)
{
    ChartModel m;
    m.setSetCount(1);
    m.setPointCount(201);
    m.series[0].color = 12;
    for (size_t p = 0; p <= 200; ++p) {
        m.series[0].x[p] = static_cast<double>(p);
        m.series[0].y[p] = 50;
    }
    for (size_t p = 80; p <= 120; ++p)
        m.series[0].setHidden(p, true);
    m.x.automatic = m.y.automatic = false;
    m.x.min = 0, m.x.max = 200, m.x.divisions = 4;
    m.y.min = 0, m.y.max = 100, m.y.divisions = 4;
    ChartWidget w;
    w.resize(600, 400);
    w.setModel(m);
    const ChartGeometry& g = w.geometryOfPlot();
    const QImage image = shown(w);
    const QColor red = PaletteColor(12);
    EXPECT_GT(countColor(image, pixelRect(g, 20, 45, 70, 55), red), 20);
    EXPECT_GT(countColor(image, pixelRect(g, 130, 45, 180, 55), red), 20);
    EXPECT_EQ(countColor(image, pixelRect(g, 82, 45, 118, 55), red), 0);

    ChartHit hit;
    EXPECT_FALSE(w.pointAt(QPointF(g.toPixelX(100), g.toPixelY(50)), hit));
    ASSERT_TRUE(w.pointAt(QPointF(g.toPixelX(60), g.toPixelY(50)), hit));
    EXPECT_EQ(hit.point, 60);

    // Shown again, the line is whole.
    for (size_t p = 80; p <= 120; ++p)
        w.editModel().series[0].setHidden(p, false);
    EXPECT_GT(countColor(shown(w), pixelRect(g, 82, 45, 118, 55), red), 20);
}

TEST(ChartWidget, GridStylesStandardFineAndNone)
{
    ChartModel m = EightSets();   // X 0 .. 20 in 10 divisions, Y 0 .. 1000 in 5
    m.setSetCount(0);              // the grid alone
    m.background = 15;
    ChartWidget w;
    w.resize(640, 420);
    // Grid pixels of `color` in the plot, and in the column of X = `x`.
    auto count = [&](int style, int color, double x = -1) {
        m.gridStyle = style;
        w.setModel(m);
        const ChartGeometry& g = w.geometryOfPlot();
        QRect inside = ToQRect(g.plot).toAlignedRect().adjusted(3, 3, -3, -3);
        if (x >= 0)
            inside = QRect(static_cast<int>(std::lround(g.toPixelX(x))) - 1, inside.top(), 3, inside.height());
        return countColor(shown(w), inside, PaletteColor(color));
    };
    EXPECT_EQ(count(kGridNone, 7) + count(kGridNone, 8), 0);
    // A vertical line at X = `x`: far more pixels in its column than where
    // only the horizontal lines cross.
    const int lineHeight = static_cast<int>(w.geometryOfPlot().plot.height() * 0.4);
    auto vertical = [&](int style, int color, double x) { return count(style, color, x) - count(style, color, 5.5); };
    // Standard: dotted major lines only.
    EXPECT_GT(count(kGridStandard, 7), 100);
    EXPECT_GT(vertical(kGridStandard, 7, 4), lineHeight / 2);
    EXPECT_LT(vertical(kGridStandard, 7, 5), 5);
    // Fine: solid major lines in dark grey, and fine dotted lines between
    // them: step 2 in 10 divisions gives 2 fine divisions (a line at 5
    // between 4 and 6), step 200 in 5 divisions gives 4.
    EXPECT_GT(vertical(kGridFine, 8, 4), 2 * lineHeight);
    EXPECT_GT(vertical(kGridFine, 8, 5), lineHeight / 2);
    EXPECT_LT(vertical(kGridFine, 8, 5), vertical(kGridFine, 8, 4));
    EXPECT_LT(vertical(kGridFine, 8, 4.5), 5);
    // On grey the fine grid is white.
    m.background = 7;
    EXPECT_GT(vertical(kGridFine, 15, 5), lineHeight / 2);
}

TEST(ChartWidget, LinesAreThickAndPatternedOnlyWhenTheModelSaysSo)
{
    ChartModel m;
    m.setSetCount(1);
    m.setPointCount(2);
    m.series[0] = ChartSeries{};
    m.series[0].color = 9;
    m.series[0].x = {0, 10};
    m.series[0].y = {5, 5};
    m.series[0].width = 6;
    m.series[0].pattern = kPatternDash;
    m.x.automatic = m.y.automatic = false;
    m.x.min = 0, m.x.max = 10, m.y.min = 0, m.y.max = 10;
    m.gridStyle = kGridNone;
    ChartWidget w;
    w.resize(500, 300);
    auto blue = [&](bool thick, bool patterned) {
        m.thickLines = thick;
        m.patternedLines = patterned;
        w.setModel(m);
        return countColor(shown(w), ToQRect(w.geometryOfPlot().plot).toAlignedRect(), PaletteColor(9));
    };
    const int thin = blue(false, false), thick = blue(true, false), dashed = blue(false, true);
    EXPECT_GT(thick, 4 * thin);
    EXPECT_LT(dashed, thin * 9 / 10);
}

TEST(ChartWidget, TitleShrinksInStepsUntilItFits)
{
    ChartModel m = EightSets(20);
    m.title = "Engine RPM, Corrected Torque, Corrected Power, Fuel Flow and Air/Fuel Ratio vs Time";
    m.titleSize = 170;
    m.titleMaxWidth = 980;
    ChartWidget w;
    w.resize(1000, 600);
    w.setModel(m);
    const double wide = w.geometryOfPlot().titleSize;
    w.resize(500, 600);
    const double narrow = w.geometryOfPlot().titleSize;
    EXPECT_LE(wide, 170);
    EXPECT_LT(narrow, wide);
    EXPECT_EQ(std::fmod(170 - narrow, 5.0), 0);
    QFont f = w.font();
    f.setPointSizeF(narrow / 10);
    EXPECT_LE(QFontMetricsF(f, &w).horizontalAdvance(QString::fromLatin1(m.title.c_str())), 0.98 * 500);
    f.setPointSizeF((narrow + 5) / 10);
    EXPECT_GT(QFontMetricsF(f, &w).horizontalAdvance(QString::fromLatin1(m.title.c_str())), 0.98 * 500);
}

TEST(ChartWidget, MouseIsReportedInDataValues)
{
    ChartWidget w;
    w.resize(640, 420);
    w.setModel(EightSets());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const ChartGeometry& g = w.geometryOfPlot();
    QSignalSpy down(&w, &ChartWidget::mouseDown), moved(&w, &ChartWidget::mouseMoved), up(&w, &ChartWidget::mouseUp);
    const QPoint a(static_cast<int>(std::lround(g.toPixelX(4))), static_cast<int>(std::lround(g.toPixelY(800)))),
        b(static_cast<int>(std::lround(g.toPixelX(9))), static_cast<int>(std::lround(g.toPixelY(300))));
    QTest::mousePress(&w, Qt::LeftButton, Qt::ShiftModifier, a);
    QMouseEvent move(QEvent::MouseMove, QPointF(b), w.mapToGlobal(QPointF(b)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, b);
    ASSERT_EQ(down.count(), 1);
    ASSERT_EQ(moved.count(), 1);
    ASSERT_EQ(up.count(), 1);
    const double xTolerance = 1.0 / g.plot.width() * 20, yTolerance = 1.0 / g.plot.height() * 1000;
    EXPECT_NEAR(down[0][1].toDouble(), 4, xTolerance);
    EXPECT_NEAR(down[0][2].toDouble(), 800, yTolerance);
    EXPECT_EQ(down[0][3].value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(down[0][4].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_NEAR(moved[0][1].toDouble(), 9, xTolerance);
    EXPECT_NEAR(up[0][1].toDouble(), 9, xTolerance);
    EXPECT_NEAR(up[0][2].toDouble(), 300, yTolerance);
}

TEST(ChartWidget, OverlayMovesWithoutDrawingTheSeriesAgain)
{
    ChartModel m = EightSets(4000);
    m.background = 15;
    ChartWidget w;
    w.resize(800, 500);
    w.setModel(m);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage plain = shown(w);
    const int renders = w.seriesRenderCount();
    const ChartGeometry& g = w.geometryOfPlot();
    const QColor cursorOnWhite = OverlayColor(13, 15, true);   // XOR of magenta on white: green
    EXPECT_EQ(cursorOnWhite, QColor(0, 255, 0));
    const int x = static_cast<int>(std::lround(g.toPixelX(7)));
    const QRect column(x - 1, static_cast<int>(g.plot.top()), 3, static_cast<int>(g.plot.height()));

    // A cursor moved across the plot and a zoom box dragged.
    for (double cx = 1; cx <= 19; cx += 0.5) {
        ChartOverlay o;
        o.cursors = {ChartCursorLine{cx, 13}, ChartCursorLine{cx + 0.5, 13}};
        w.setOverlay(o);
        w.repaint();
    }
    ChartOverlay box;
    box.boxShown = true;
    box.boxX1 = 2, box.boxY1 = 900;
    for (double bx = 3; bx <= 18; bx += 1) {
        box.boxX2 = bx, box.boxY2 = 900 - 40 * bx;
        w.setOverlay(box);
        w.repaint();
    }
    EXPECT_EQ(w.seriesRenderCount(), renders);

    ChartOverlay cursor;
    cursor.cursors = {ChartCursorLine{7, 13}};
    w.setOverlay(cursor);
    EXPECT_GT(countColor(shown(w), column, cursorOnWhite), static_cast<int>(g.plot.height()) / 2);
    // Taking the overlay away leaves the graph as it was.
    w.setOverlay(ChartOverlay{});
    EXPECT_EQ(shown(w), plain);
    EXPECT_EQ(w.seriesRenderCount(), renders);

    // A change of the data draws the series again, once.
    w.editModel().series[0].color = 4;
    w.repaint();
    w.repaint();
    EXPECT_EQ(w.seriesRenderCount(), renders + 1);
}

TEST(ChartWidget, ScrollAndZoomThroughTheViewDrawAsAFreshModel)
{
    // Dense lines (4000 points on 800 pixels): a scroll or zoom changes the
    // axes through editView, which keeps what comes of the points alone.
    ChartModel m = EightSets(4000);
    m.series[2].hidden.assign(4000, 0);
    for (size_t p = 1500; p < 1600; ++p) m.series[2].hidden[p] = 1;
    ChartWidget w;
    w.resize(800, 500);
    w.setModel(m);
    shown(w);
    const struct {
        double xMin, xMax, yMin, yMax;
        int color;
    } views[] = {{20, 140, 0, 1000, 2}, {40, 160, 0, 1000, 2}, {20, 140, 0, 1000, 5}, {60, 90, 200, 700, 5},
                 {0, 200, 0, 1000, 5}};
    for (const auto& v : views) {
        ChartModel& view = w.editView();
        view.x.min = v.xMin, view.x.max = v.xMax;
        view.y.min = v.yMin, view.y.max = v.yMax;
        view.series[1].color = v.color;
        ChartWidget fresh;
        fresh.resize(800, 500);
        fresh.setModel(w.model());
        EXPECT_EQ(shown(w), shown(fresh)) << v.xMin << " .. " << v.xMax;
    }
    // A change of the points still goes through editModel and is drawn.
    w.editModel().series[0].y.assign(4000, 50);
    ChartWidget fresh;
    fresh.resize(800, 500);
    fresh.setModel(w.model());
    EXPECT_EQ(shown(w), shown(fresh));
}

TEST(ChartWidget, PrintedWithItsCursorLines)
{
    ChartWidget w;
    ChartModel m = EightSets();
    w.setModel(m);
    ChartOverlay o;
    o.cursors = {ChartCursorLine{5, 13}};
    o.xorLook = false;   // on paper, in the cursor's own colour
    w.setOverlay(o);
    QImage page(1200, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    ChartGeometry g;
    {
        QPainter p(&page);
        w.render(p, QRectF(100, 50, 1000, 700), true, &g);
    }
    ASSERT_TRUE(g.valid);
    EXPECT_GE(g.plot.left(), 100);
    EXPECT_LE(g.plot.bottom(), 750);
    const int x = static_cast<int>(std::lround(g.toPixelX(5)));
    EXPECT_GT(countColor(page, QRect(x - 1, static_cast<int>(g.plot.top()), 3, static_cast<int>(g.plot.height())),
                         PaletteColor(13)),
              static_cast<int>(g.plot.height()) / 2);
}

// The picture check of colours: the pixel of a line or text that stands
// out most from the background, as drawn.
double StrongestContrast(const QImage& image, const QRect& area, const QColor& background)
{
    // Each colour measured once: a text has few of them.
    std::map<QRgb, double> measured;
    double best = 1;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y) & 0xFFFFFFu;
            auto [at, added] = measured.try_emplace(c, 0.0);
            if (added)
                at->second = ContrastRatio(c, background.rgb() & 0xFFFFFFu);
            best = std::max(best, at->second);
        }
    return best;
}

// Every palette colour as a line on each graph background, and as a legend
// text: none is drawn too close to its background (navy or pure blue on
// black, yellow or cyan on white), nor too close to another colour's line;
// a colour that stands out already is drawn as it is.
TEST(ChartWidget, LinesAndLegendTextsStandOutFromEveryBackgroundAndEachOther)
{
    for (int background : {0, 7, 15}) {
        SCOPED_TRACE(background);
        ChartModel m;
        m.background = background;
        m.setSetCount(16);
        m.setPointCount(2);
        m.thickLines = true;
        for (size_t k = 0; k < 16; ++k) {
            m.series[k].color = static_cast<int>(k);
            m.series[k].width = 3;
            m.series[k].x = {0, 10};
            m.series[k].y = {k + 1.0, k + 1.0};
        }
        m.x.automatic = m.y.automatic = false;
        m.x.min = 0, m.x.max = 10, m.x.divisions = 5;
        m.y.min = 0, m.y.max = 17, m.y.divisions = 17;
        m.gridStyle = kGridNone;
        ChartWidget w;
        w.resize(600, 700);
        w.setModel(m);
        const QImage image = shown(w);
        const ChartGeometry& g = w.geometryOfPlot();
        ASSERT_TRUE(g.valid);
        std::vector<std::uint32_t> drawnLines;
        for (int k = 0; k < 16; ++k) {
            const QPoint at(static_cast<int>(g.toPixelX(5)), static_cast<int>(std::lround(g.toPixelY(k + 1.0))));
            const QColor drawn(image.pixel(at));
            EXPECT_GE(ContrastRatio(drawn.rgb() & 0xFFFFFFu, PaletteColor(background).rgb() & 0xFFFFFFu),
                      kLineContrast)
                << "line of colour " << k << " drawn in " << drawn.name().toStdString();
            if (ContrastRatio(PaletteColor(k).rgb() & 0xFFFFFFu, PaletteColor(background).rgb() & 0xFFFFFFu) >=
                kLineContrast)
                EXPECT_EQ(drawn, PaletteColor(k)) << "colour " << k;
            drawnLines.push_back(drawn.rgb() & 0xFFFFFFu);
        }
        // No two colour numbers draw lines alike: bright green and dark
        // green on paper, navy and blue on black, stay two lines.
        for (int k = 0; k < 16; ++k)
            for (int j = k + 1; j < 16; ++j)
                if (k != background && j != background) {
                    EXPECT_GE(ColourDistance(drawnLines[k], drawnLines[j]), kToneDistance)
                        << "colours " << k << " and " << j << " on " << background;
                }

        LegendDrawing legend;
        legend.background = background;
        for (int k = 0; k < 16; ++k) {
            LegendItem t;
            t.kind = LegendItem::Text;
            t.x = 10;
            t.y = 950 - 55.0 * k;
            t.color = k;
            t.fontSize = 85;
            t.text = "Set " + std::to_string(k);
            legend.items.push_back(t);
        }
        QImage pane(500, 1400, QImage::Format_RGB32);
        {
            QPainter p(&pane);
            PaintLegend(p, QRectF(pane.rect()), legend);
        }
        const double rowHigh = pane.height() / 1000.0 * 55;
        for (int k = 0; k < 16; ++k) {
            const int base = static_cast<int>(pane.height() - (950 - 55.0 * k) * pane.height() / 1000.0);
            const QRect row(0, static_cast<int>(base - rowHigh), pane.width(), static_cast<int>(rowHigh));
            EXPECT_GE(StrongestContrast(pane, row, PaletteColor(background)), kLineContrast) << "legend text " << k;
        }
    }
}

// The dark and light runs along row `y` of `image` from x0 to x1, the
// partial runs at both ends left out: dark is what stands out from white.
struct Runs {
    std::vector<int> dark, light;
};
Runs RunsAlong(const QImage& image, int y, int x0, int x1)
{
    std::vector<std::pair<bool, int>> runs;
    for (int x = x0; x <= x1; ++x) {
        const QColor c(image.pixel(x, y));
        const bool dark = (255 - c.red()) + (255 - c.green()) + (255 - c.blue()) > 200;
        if (runs.empty() || runs.back().first != dark)
            runs.push_back({dark, 0});
        ++runs.back().second;
    }
    Runs out;
    for (size_t k = 1; k + 1 < runs.size(); ++k)
        (runs[k].first ? out.dark : out.light).push_back(runs[k].second);
    return out;
}

int Median(std::vector<int> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The row near `y` (within `reach`) that the line covers most.
int RowOfLine(const QImage& image, int y, int reach, int x0, int x1)
{
    int best = y, most = -1;
    for (int r = std::max(0, y - reach); r <= std::min(image.height() - 1, y + reach); ++r) {
        const Runs runs = RunsAlong(image, r, x0, x1);
        const int dark = std::accumulate(runs.dark.begin(), runs.dark.end(), 0);
        if (dark > most)
            most = dark, best = r;
    }
    return best;
}

// Black-and-white printout: each legend sample shows its line's dashes as
// the plotted line has them on the same page, at printer resolutions too
// (where a pixel is a small part of a screen pixel), so every sample looks
// like its own line and like no other.
TEST(ChartWidget, LegendSamplesAreDashedAsThePlottedLinesOnPaper)
{
    for (int dpi : {96, 300, 600}) {
        SCOPED_TRACE(dpi);
        const double dotsPerMeter = dpi / 0.0254;
        auto page = [&](int w, int h) {
            QImage image(w, h, QImage::Format_RGB32);
            image.setDotsPerMeterX(static_cast<int>(std::lround(dotsPerMeter)));
            image.setDotsPerMeterY(static_cast<int>(std::lround(dotsPerMeter)));
            image.fill(Qt::white);
            return image;
        };
        const double inch = dpi;
        // The graph: five sets, each a level line in its pattern, as the
        // graph window formats them for a black-and-white printout.
        ChartModel m;
        m.background = 15;
        m.setSetCount(5);
        m.setPointCount(2);
        m.thickLines = false;
        m.patternedLines = true;
        for (size_t k = 0; k < 5; ++k) {
            m.series[k].color = 0;
            m.series[k].x = {0, 10};
            m.series[k].y = {10.0 - 2 * k - 1, 10.0 - 2 * k - 1};
            m.series[k].pattern = SetPattern(static_cast<int>(k) + 1);
        }
        m.x.automatic = m.y.automatic = false;
        m.x.min = 0, m.x.max = 10, m.y.min = 0, m.y.max = 10;
        m.gridStyle = kGridNone;
        QImage graph = page(static_cast<int>(6 * inch), static_cast<int>(4 * inch));
        ChartGeometry g;
        {
            QPainter p(&graph);
            PaintChart(p, QRectF(graph.rect()), m, &g);
        }
        ASSERT_TRUE(g.valid);
        const int gx0 = static_cast<int>(g.toPixelX(1)), gx1 = static_cast<int>(g.toPixelX(9));

        // The legend as the printout lays it out and paints it.
        ProgramState s;
        s.config.GraphBackColor = 15;
        s.graph.GraphSetCount = 5;
        s.graph.GraphLineCount = 5;
        s.graph.GraphLineCaption = {"one", "two", "three", "four", "five"};
        GraphWork w;
        w.PrintBlackWhite = 1;
        QImage legendPage = page(static_cast<int>(2 * inch), static_cast<int>(5 * inch));
        const QRectF area(legendPage.rect());
        LegendDrawing drawing;
        {
            QPainter p(&legendPage);
            const PrintedLegend legend(area, legendPage, QApplication::font());
            drawing = DrawLegend(s, w, legend.twipsWide(), 9615, 7230,
                                 [&](const std::string& t, int size) { return legend.measure(t, size); });
            for (LegendItem& it : drawing.items)
                it.color = it.kind == LegendItem::Line && it.sample ? 0 : it.color;
            legend.paint(p, drawing);
        }
        if (dpi == 600) {
            // To look at: the legend beside the graph, as on the page.
            QImage both(legendPage.width() + graph.width(), std::max(legendPage.height(), graph.height()),
                        QImage::Format_RGB32);
            both.fill(Qt::white);
            QPainter p(&both);
            p.drawImage(0, 0, graph);
            p.drawImage(graph.width(), 0, legendPage);
            p.end();
            both.scaledToWidth(both.width() / 4, Qt::SmoothTransformation)
                .save(QString::fromStdString(test::buildFolderFile("legend-samples-600dpi.png")));
        }
        std::vector<const LegendItem*> samples;
        for (const LegendItem& it : drawing.items)
            if (it.kind == LegendItem::Line && it.sample)
                samples.push_back(&it);
        ASSERT_EQ(samples.size(), 5u);
        const double sx = area.width() / kLegendViewWidth, sy = area.height() / kLegendViewHeight;
        const int reach = static_cast<int>(std::ceil(dpi / 96.0)) + 2;
        for (size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE("set " + std::to_string(k + 1));
            const int gy = static_cast<int>(std::lround(g.toPixelY(m.series[k].y[0])));
            const Runs plotted = RunsAlong(graph, RowOfLine(graph, gy, reach, gx0, gx1), gx0, gx1);
            const LegendItem& it = *samples[k];
            const int lx0 = static_cast<int>(area.left() + it.x * sx) + reach;
            const int lx1 = static_cast<int>(area.left() + it.w * sx) - reach;
            const int ly = static_cast<int>(std::lround(area.bottom() - it.y * sy));
            const Runs sample = RunsAlong(legendPage, RowOfLine(legendPage, ly, reach, lx0, lx1), lx0, lx1);
            if (m.series[k].pattern == kPatternSolid) {
                EXPECT_TRUE(plotted.light.empty() && sample.light.empty());
                continue;
            }
            ASSERT_GE(plotted.dark.size(), 3u);
            ASSERT_GE(sample.dark.size(), 3u) << "the sample shows no dashes";
            for (auto [what, a, b] : {std::tuple{"shortest dash",
                                                 *std::min_element(sample.dark.begin(), sample.dark.end()),
                                                 *std::min_element(plotted.dark.begin(), plotted.dark.end())},
                                      std::tuple{"gap", Median(sample.light), Median(plotted.light)},
                                      std::tuple{"longest dash",
                                                 *std::max_element(sample.dark.begin(), sample.dark.end()),
                                                 *std::max_element(plotted.dark.begin(), plotted.dark.end())}})
                EXPECT_NEAR(a, b, std::max(2.0, 0.2 * b)) << what << " of the sample against the plotted line";
        }
    }
}

TEST(ChartWidget, PictureOfEightSetsWithCursorsAndFineGrid)
{
    ChartModel m = EightSets(4000);
    m.title = "Eight series vs Time";
    m.titleSize = 170;
    m.titleMaxWidth = 980;
    m.x.title = "   Time, sec";
    m.gridStyle = kGridFine;
    m.thickLines = true;
    for (ChartSeries& s : m.series)
        s.width = 2;
    for (size_t p = 150; p < 170; ++p)   // 7.5 s to 8.5 s
        m.series[3].setHidden(p, true);
    ChartWidget w;
    w.resize(1280, 800);
    w.setModel(m);
    ChartOverlay o;
    o.cursors = {ChartCursorLine{6, 13}, ChartCursorLine{14, 13}};
    w.setOverlay(o);
    const QImage image = w.grab().toImage();
    EXPECT_TRUE(image.save(QString::fromStdString(test::buildFolderFile("chart-eight-sets.png"))));
    for (size_t k = 0; k < 8; ++k)
        EXPECT_GT(countColor(image.convertToFormat(QImage::Format_RGB32), image.rect(), ColorOn(m.colorOf(k), m.background)),
                  50)
            << "set " << k + 1;
}

// The top and bottom row of `color` in each pixel column of `area`
// (columns without it left out).
std::map<int, std::pair<int, int>> columnExtent(const QImage& image, const QRect& area, QRgb color)
{
    std::map<int, std::pair<int, int>> extent;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if ((image.pixel(x, y) & 0xffffff) == (color & 0xffffff)) {
                auto [at, added] = extent.try_emplace(x, y, y);
                if (!added)
                    at->second.second = y;
            }
    return extent;
}

ChartModel SawTooth(double low, double high, double spike)
{
    // Ten thousand points of a saw-tooth over some 350 columns, with a
    // spike every thousand points, against Y limits 0 .. 100.
    ChartModel m;
    ChartSeries s;
    s.color = 12;
    for (int i = 0; i < 10000; ++i) {
        s.x.push_back(i * 0.01);
        s.y.push_back(low + (i % 370) * (high - low) / 370 + (i % 1000 == 0 ? spike : 0));
    }
    m.series = {s};
    m.gridStyle = kGridNone;
    m.y.automatic = false;
    m.y.min = 0, m.y.max = 100;
    return m;
}

TEST(ChartWidget, DenseLineDrawnAsPixelRunsOnEveryDevice)
{
    // Teeth and spikes that overshoot the limits.
    const QSize size(500, 320);
    ChartWidget w;
    w.resize(size);
    w.setModel(SawTooth(-20, 130, 200));
    const QImage picture = w.renderImage(size).convertToFormat(QImage::Format_RGB32);
    const QRgb red = ColorOn(12, ChartModel{}.background).rgb();
    const QRect plot = ToQRect(w.geometryOfPlot().plot).toAlignedRect();

    // The same drawing at an offset inside a larger picture, and onto a
    // device that is not an image, is the same.
    QImage larger(size + QSize(60, 40), QImage::Format_RGB32);
    larger.fill(Qt::white);
    {
        QPainter p(&larger);
        p.translate(37, 21);
        w.render(p, QRectF(QPointF(), size));
    }
    EXPECT_EQ(larger.copy(QRect(QPoint(37, 21), size)), picture);
    QPixmap pixmap(size);
    {
        QPainter p(&pixmap);
        w.render(p, QRectF(QPointF(), size));
    }
    EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_RGB32), picture);
    // The screen shows the same.
    EXPECT_EQ(w.grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
    // Nothing of the line lies outside the plot.
    const QRect outside = plot.adjusted(-2, -2, 2, 2);
    int stray = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            stray += !outside.contains(x, y) && (picture.pixel(x, y) & 0xffffff) == (red & 0xffffff);
    EXPECT_EQ(stray, 0);
    EXPECT_GT(columnExtent(picture, plot, red).size(), 300u);
}

TEST(ChartWidget, DenseLineCoversWhatTheStrokedLineCovers)
{
    // The pixel runs span what the line stroked through every point
    // covers, within a pixel: in each column, or, where a near-vertical
    // stroke passes from one column to the next (a place that the
    // stroker's coarser positions move), in it and its neighbours.
    const QSize size(500, 320);
    ChartWidget w;
    w.resize(size);
    const ChartModel m = SawTooth(3, 90, 6);
    w.setModel(m);
    const QImage picture = w.renderImage(size).convertToFormat(QImage::Format_RGB32);
    const ChartGeometry& g = w.geometryOfPlot();
    const QRect plot = ToQRect(g.plot).toAlignedRect();
    QImage stroked(size, QImage::Format_RGB32);
    stroked.fill(PaletteColor(15));
    {
        QPainter p(&stroked);
        p.setPen(QPen(ColorOn(12, ChartModel{}.background), 1));
        std::vector<QPointF> line;
        for (size_t i = 0; i < m.series[0].x.size(); ++i)
            line.emplace_back(g.toPixelX(m.series[0].x[i]), g.toPixelY(m.series[0].y[i]));
        p.drawPolyline(line.data(), static_cast<int>(line.size()));
    }
    const QRgb red = ColorOn(12, ChartModel{}.background).rgb();
    const auto ours = columnExtent(picture, plot.adjusted(-1, -1, 1, 1), red);
    const auto theirs = columnExtent(stroked, plot.adjusted(-1, -1, 1, 1), red);
    ASSERT_GT(theirs.size(), 300u);
    EXPECT_EQ(ours.size(), theirs.size());
    auto around = [](const std::map<int, std::pair<int, int>>& extent, int x) {
        std::pair<int, int> rows{INT_MAX, INT_MIN};
        for (int c = x - 1; c <= x + 1; ++c)
            if (const auto at = extent.find(c); at != extent.end())
                rows = {std::min(rows.first, at->second.first), std::max(rows.second, at->second.second)};
        return rows;
    };
    int apart = 0;
    for (const auto& [x, rows] : theirs) {
        const auto at = ours.find(x);
        ASSERT_NE(at, ours.end()) << "column " << x;
        if (std::abs(at->second.first - rows.first) <= 1 && std::abs(at->second.second - rows.second) <= 1)
            continue;
        ++apart;
        const auto a = around(ours, x), b = around(theirs, x);
        EXPECT_LE(std::abs(a.first - b.first), 1) << "column " << x;
        EXPECT_LE(std::abs(a.second - b.second), 1) << "column " << x;
    }
    // Only at the teeth and spikes (27 each side).
    EXPECT_LE(apart, 60);
}

} // namespace
} // namespace zl
