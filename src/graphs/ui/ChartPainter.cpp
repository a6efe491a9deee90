#include "graphs/ui/ChartPainter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QString>

#include "core/Cp1252.h"
#include "core/VbText.h"

namespace zl {

namespace {

QString text(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

Qt::PenStyle penStyle(int pattern)
{
    switch (((pattern % 5) + 5) % 5) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Device pixels per screen pixel.
double deviceScale(const QPainter& p)
{
    const QPaintDevice* d = p.device();
    const int dpi = d ? d->logicalDpiX() : 96;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

std::vector<double> ticks(const AxisRange& r)
{
    std::vector<double> t;
    const int n = std::clamp(r.divisions, 1, 100);
    for (int i = 0; i <= n; ++i)
        t.push_back(r.min + (r.max - r.min) * i / n);
    return t;
}

} // namespace

QString AxisTickText(double v, const std::string& format)
{
    // A value a rounding step away from zero is zero.
    if (std::abs(v) < 1e-9)
        v = 0;
    // A pattern that starts at the decimal point (".000") still shows the
    // whole part of a value; written with one optional digit before the
    // point, the text is the same for every value.
    if (!format.empty() && format[0] == '.')
        return text(Format(v, "#" + format));
    return text(Format(v, format));
}

namespace {

QString tickLabel(double v, const std::string& format) { return AxisTickText(v, format); }

// The points of one line of a series, reduced to the plot's pixel columns.
std::vector<uint32_t> reduceLine(const ChartSeries& s, const std::vector<double>& values, bool ascending,
                                 const AxisRange& xr, double plotWidth)
{
    const size_t n = std::min(s.x.size(), values.size());
    size_t first = 0, last = n;
    if (ascending && n == s.x.size()) {
        VisibleRange(s.x, xr.min, xr.max, first, last);
    }
    const double span = xr.max - xr.min;
    const double ppu = span > 0 ? plotWidth / span : 1;
    return ReduceToPixelColumns(s.x.data(), values.data(), first, last, xr.min, ppu);
}

void drawLine(QPainter& p, const ChartSeries& s, const std::vector<double>& values, const std::vector<uint32_t>& kept,
              const ChartGeometry& g, bool extra)
{
    std::vector<QPointF> line;
    line.reserve(kept.size());
    auto flush = [&] {
        if (line.size() == 1)
            p.drawPoint(line.front());
        else if (line.size() > 1)
            p.drawPolyline(line.data(), static_cast<int>(line.size()));
        line.clear();
    };
    for (uint32_t k : kept) {
        if (k == kPolylineBreak || k >= values.size() || k >= s.x.size()) {
            flush();
            continue;
        }
        const double px = g.toPixelX(s.x[k]);
        const double py = extra ? g.toPixelY2(values[k]) : g.toPixelY(values[k]);
        line.emplace_back(px, py);
    }
    flush();
}

} // namespace

QColor PaletteColor(int index)
{
    static const QColor kPalette[16] = {
        QColor(0, 0, 0),       QColor(0, 0, 128),     QColor(0, 128, 0),     QColor(0, 128, 128),
        QColor(128, 0, 0),     QColor(128, 0, 128),   QColor(128, 128, 0),   QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 255),     QColor(0, 255, 0),     QColor(0, 255, 255),
        QColor(255, 0, 0),     QColor(255, 0, 255),   QColor(255, 255, 0),   QColor(255, 255, 255),
    };
    return kPalette[((index % 16) + 16) % 16];
}

double ChartGeometry::toPixelX(double v) const
{
    const double span = x.max - x.min;
    return plot.left() + (span != 0 ? (v - x.min) / span : 0) * plot.width();
}

double ChartGeometry::toPixelY(double v) const
{
    const double span = y.max - y.min;
    return plot.bottom() - (span != 0 ? (v - y.min) / span : 0) * plot.height();
}

double ChartGeometry::toPixelY2(double v) const
{
    const double span = y2.max - y2.min;
    return plot.bottom() - (span != 0 ? (v - y2.min) / span : 0) * plot.height();
}

void PaintChart(QPainter& p, const QRectF& area, const ChartModel& m, ChartGeometry* geometryOut, ChartCache* cache)
{
    p.save();
    const double s = deviceScale(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(area, PaletteColor(m.background));

    // Axis limits from the data, kept while the model and the area stay.
    ChartCache local;
    ChartCache& c = cache ? *cache : local;
    if (!c.valid || c.size != area.size()) {
        c.clear();
        c.ranges = DataRanges(m);
        c.size = area.size();
    }
    const bool hasY2 = m.hasExtraValues();
    ChartGeometry g;
    g.hasY2 = hasY2;
    g.x = ResolveAxis(m.x, c.ranges.x.min, c.ranges.x.max, c.ranges.x.any(), true);
    g.y = ResolveAxis(m.y, c.ranges.y.min, c.ranges.y.max, c.ranges.y.any(), false);
    if (hasY2)
        g.y2 = ResolveAxis(m.y2, c.ranges.extra.min, c.ranges.extra.max, c.ranges.extra.any(), false);

    // Margins from the label sizes.
    const QFontMetricsF fm(p.font(), p.device());
    const double pad = 6 * s;
    double left = 0, right = 0;
    const auto xTicks = ticks(g.x), yTicks = ticks(g.y);
    for (double v : yTicks)
        left = std::max(left, fm.horizontalAdvance(tickLabel(v, g.y.labelFormat)));
    std::vector<double> y2Ticks;
    if (hasY2) {
        y2Ticks = ticks(g.y2);
        for (double v : y2Ticks)
            right = std::max(right, fm.horizontalAdvance(tickLabel(v, g.y2.labelFormat)));
    }
    const double lastXLabel = fm.horizontalAdvance(tickLabel(xTicks.back(), g.x.labelFormat)) / 2;
    left += 2 * pad;
    right = hasY2 ? right + 2 * pad : std::max(lastXLabel, pad) + pad;
    double top = fm.height() / 2 + pad;
    const bool haveTitles = !m.title.empty() || !m.leftTitle.empty() || !m.rightTitle.empty();
    if (haveTitles)
        top += fm.height() + pad / 2;
    double bottom = fm.height() + 2 * pad;
    if (!m.x.title.empty())
        bottom += fm.height() + pad / 2;
    g.plot = QRectF(area.left() + left, area.top() + top, std::max(1.0, area.width() - left - right),
                    std::max(1.0, area.height() - top - bottom));
    g.valid = true;

    const QColor textColor = PaletteColor(m.textColor);
    const QColor gridColor = PaletteColor(m.background == 0 ? 8 : (m.background == 7 ? 15 : 7));

    // Grid.
    if (m.gridStyle >= 0) {
        QPen grid(gridColor, 1 * s, m.gridStyle == 1 ? Qt::SolidLine : Qt::DotLine);
        p.setPen(grid);
        for (size_t i = 1; i + 1 < xTicks.size(); ++i) {
            const double px = g.toPixelX(xTicks[i]);
            p.drawLine(QPointF(px, g.plot.top()), QPointF(px, g.plot.bottom()));
        }
        for (size_t i = 1; i + 1 < yTicks.size(); ++i) {
            const double py = g.toPixelY(yTicks[i]);
            p.drawLine(QPointF(g.plot.left(), py), QPointF(g.plot.right(), py));
        }
    }

    // Axes and labels.
    p.setPen(QPen(textColor, 1 * s));
    p.setBrush(Qt::NoBrush);
    p.drawRect(g.plot);
    const double tick = 4 * s;
    for (double v : xTicks) {
        const double px = g.toPixelX(v);
        p.drawLine(QPointF(px, g.plot.bottom()), QPointF(px, g.plot.bottom() + tick));
        const QString label = tickLabel(v, g.x.labelFormat);
        const double w = fm.horizontalAdvance(label);
        p.drawText(QPointF(px - w / 2, g.plot.bottom() + tick + fm.ascent() + pad / 2), label);
    }
    for (double v : yTicks) {
        const double py = g.toPixelY(v);
        p.drawLine(QPointF(g.plot.left() - tick, py), QPointF(g.plot.left(), py));
        const QString label = tickLabel(v, g.y.labelFormat);
        const double w = fm.horizontalAdvance(label);
        p.drawText(QPointF(g.plot.left() - tick - pad / 2 - w, py + fm.ascent() / 2 - fm.descent() / 2), label);
    }
    for (double v : y2Ticks) {
        const double py = g.toPixelY2(v);
        p.drawLine(QPointF(g.plot.right(), py), QPointF(g.plot.right() + tick, py));
        const QString label = tickLabel(v, g.y2.labelFormat);
        p.drawText(QPointF(g.plot.right() + tick + pad / 2, py + fm.ascent() / 2 - fm.descent() / 2), label);
    }
    const double titleBase = area.top() + pad / 2 + fm.ascent();
    const double inset = m.titleInset * s;
    if (!m.title.empty())
        p.drawText(QPointF(area.left() + pad, titleBase), text(m.title));
    if (!m.leftTitle.empty()) {
        p.setPen(m.leftTitleColor >= 0 ? PaletteColor(m.leftTitleColor) : textColor);
        p.drawText(QPointF(area.left() + std::max(inset, pad), titleBase), text(m.leftTitle));
    }
    if (!m.rightTitle.empty()) {
        const QString t = text(m.rightTitle);
        p.setPen(m.rightTitleColor >= 0 ? PaletteColor(m.rightTitleColor) : textColor);
        p.drawText(QPointF(area.right() - std::max(inset, pad) - fm.horizontalAdvance(t), titleBase), t);
    }
    p.setPen(QPen(textColor, 1 * s));
    if (!m.x.title.empty()) {
        const QString t = text(m.x.title);
        p.drawText(QPointF(g.plot.center().x() - fm.horizontalAdvance(t) / 2, area.bottom() - pad / 2 - fm.descent()), t);
    }

    // The data sets, reduced to the plot's pixel columns.
    const bool reuse = c.valid && c.xMin == g.x.min && c.xMax == g.x.max && c.plotWidth == g.plot.width() &&
                       c.values.size() == m.series.size();
    if (!reuse) {
        c.values.assign(m.series.size(), {});
        c.extras.assign(m.series.size(), {});
        c.ascending.assign(m.series.size(), 0);
        for (size_t i = 0; i < m.series.size(); ++i) {
            const ChartSeries& ser = m.series[i];
            c.ascending[i] = IsAscending(ser.x) ? 1 : 0;
            c.values[i] = reduceLine(ser, ser.y, c.ascending[i] != 0, g.x, g.plot.width());
            if (!ser.extra.empty())
                c.extras[i] = reduceLine(ser, ser.extra, c.ascending[i] != 0, g.x, g.plot.width());
        }
        c.xMin = g.x.min;
        c.xMax = g.x.max;
        c.plotWidth = g.plot.width();
        c.valid = true;
    }
    p.setClipRect(g.plot.adjusted(-1, -1, 1, 1));
    for (size_t i = 0; i < m.series.size(); ++i) {
        const ChartSeries& ser = m.series[i];
        QPen pen(PaletteColor(ser.color), std::max(1, ser.width) * s, penStyle(ser.pattern), Qt::RoundCap,
                 Qt::RoundJoin);
        p.setPen(pen);
        drawLine(p, ser, ser.y, c.values[i], g, false);
        if (!ser.extra.empty() && hasY2) {
            pen.setStyle(penStyle(ser.extraPattern));
            p.setPen(pen);
            drawLine(p, ser, ser.extra, c.extras[i], g, true);
        }
    }
    p.restore();
    if (geometryOut)
        *geometryOut = g;
}

bool ChartHitTest(const ChartModel& m, const ChartGeometry& g, QPointF pos, double radius, ChartHit& hit)
{
    if (!g.valid)
        return false;
    double best = radius * radius;
    bool found = false;
    for (size_t i = 0; i < m.series.size(); ++i) {
        const ChartSeries& s = m.series[i];
        const size_t n = std::min(s.x.size(), s.y.size());
        for (size_t k = 0; k < n; ++k) {
            if (!std::isfinite(s.x[k]))
                continue;
            const double px = g.toPixelX(s.x[k]);
            if (std::abs(px - pos.x()) > radius)
                continue;
            auto consider = [&](double v, bool extra) {
                if (!std::isfinite(v))
                    return;
                const double py = extra ? g.toPixelY2(v) : g.toPixelY(v);
                const double d = (px - pos.x()) * (px - pos.x()) + (py - pos.y()) * (py - pos.y());
                if (d <= best) {
                    best = d;
                    hit = ChartHit{static_cast<int>(i), static_cast<int>(k), extra};
                    found = true;
                }
            };
            consider(s.y[k], false);
            if (g.hasY2 && k < s.extra.size())
                consider(s.extra[k], true);
        }
    }
    return found;
}

} // namespace zl
