#include <gtest/gtest.h>

#include <cmath>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "graphs/ui/ChartWidget.h"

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
            // Lines are drawn smoothed: their edges blend into the background.
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) < 60)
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
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_GT(f.size(), 2000);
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

} // namespace
} // namespace zl
