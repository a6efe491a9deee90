/*
 * Paints a chart model onto a Qt painter and hands out the geometry needed to draw over it and to
 * find points under a position. PaintChart resolves the axes, measures the labels to place the
 * plot, then draws grid, frame, labels and data in that order. A data line is first reduced to
 * point indices per pixel column, then drawn as pixel runs through SpanTarget or as an ordinary
 * polyline. PaintChartOverlay and ChartHitTest need the ChartGeometry of a paint of the same model
 * and area. A ChartCache carries ranges and reduced indices from one paint to the next.
 */
#include "graphs/ui/ChartPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLine>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QString>
#include <QTransform>

#include "core/Cp1252.h"
#include "core/VbText.h"
#include "core/VectorState.h"
#include "graphs/SpanPaint.h"
#include "graphs/ui/PlotPen.h"

namespace zl {

namespace {

QString text(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

double deviceScale(const QPainter& p) { return PlotDeviceScale(p); }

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

// An axis's tick labels, each written and measured once: for the margins
// and again for the drawing.
struct TickLabels {
    // text[i] and width[i] belong to tick i of the list they were made from. With no ticks
    // widest() is 0, so a missing right axis adds no label width to the margin.
    std::vector<QString> text;
    std::vector<double> width;
    double widest() const { return width.empty() ? 0 : *std::max_element(width.begin(), width.end()); }
};

TickLabels tickLabels(const std::vector<double>& ticks, const std::string& format, const QFontMetricsF& fm)
{
    TickLabels out;
    out.text.reserve(ticks.size());
    out.width.reserve(ticks.size());
    for (double v : ticks) {
        out.text.push_back(tickLabel(v, format));
        out.width.push_back(fm.horizontalAdvance(out.text.back()));
    }
    return out;
}

// The points of one line of a series, reduced to the plot's pixel columns.
std::vector<uint32_t> reduceLine(const ChartSeries& s, const std::vector<double>& values, bool ascending,
                                 const AxisRange& xr, double plotWidth)
{
    // Works on the points both arrays have. The result holds indices into the series, not
    // coordinates, with kPolylineBreak between separate pieces, so the drawing can map them with
    // either Y axis.
    const size_t n = std::min(s.x.size(), values.size());
    size_t first = 0, last = n;
    // The search for the visible part needs X in rising order and runs over the whole of s.x. With
    // fewer values than X points its end could lie past the values, so in that case all n points
    // are taken.
    if (ascending && n == s.x.size()) {
        VisibleRange(s.x, xr.min, xr.max, first, last);
    }
    const double span = xr.max - xr.min;
    // Pixels per X unit: a span of 50 on a plot 500 wide gives 10. An empty span takes 1 to avoid
    // dividing by zero.
    const double ppu = span > 0 ? plotWidth / span : 1;
    return ReduceToPixelColumns(s.x.data(), values.data(), first, last, xr.min, ppu, s.hidden.data(),
                                std::min(s.hidden.size(), n));
}

// Where the dense lines of a drawing go as runs of pixels: straight into
// the pixels of the image being painted (the screen's layer, a picture),
// or, on any other device, as one batch of vertical lines. Only a painter
// that maps its coordinates to device pixels one to one (no scaling) draws
// this way.
class SpanTarget {
public:
    SpanTarget(QPainter& p, const QRect& clip)
    {
        const QTransform t = p.deviceTransform();
        usable_ = t.type() <= QTransform::TxTranslate && deviceScale(p) == 1.0;
        if (!usable_)
            return;
        dx_ = static_cast<int>(std::lround(t.dx()));
        dy_ = static_cast<int>(std::lround(t.dy()));
        clip_ = clip.translated(dx_, dy_);
        QPaintDevice* device = p.device();
        // Direct writing skips the painter's blending, so it is chosen only for a raster image
        // painted at full opacity in plain source-over mode.
        if (device && device->devType() == QInternal::Image && p.paintEngine() &&
            p.paintEngine()->type() == QPaintEngine::Raster && p.opacity() == 1.0 &&
            p.compositionMode() == QPainter::CompositionMode_SourceOver) {
            auto* image = static_cast<QImage*>(device);
            const QImage::Format f = image->format();
            // The raster engine paints at once into the image's own pixels
            // (made its own when painting began), so they can be written
            // here between its drawings.
            if ((f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                 f == QImage::Format_ARGB32_Premultiplied) && image->isDetached()) {
                // The image is not shared, so bits() in flush() returns the very pixels the paint
                // engine works on instead of making a copy.
                image_ = image;
                // Direct writes also bypass the painter's clip, so the limits of the runs must end
                // at the image's own edge.
                clip_ = clip_.intersected(image->rect());
            }
        }
    }
    bool usable() const { return usable_; }
    // The clip in device pixels.
    const QRect& clip() const { return clip_; }
    // Device pixels of a point of the painter.
    double deviceX(double x) const { return x + dx_; }
    double deviceY(double y) const { return y + dy_; }

    // Into an image the runs wait for flush(), which writes each pixel of
    // the lines drawn so far once.
    void draw(QPainter& p, const std::vector<PixelSpan>& spans, const QColor& color)
    {
        if (image_) {
            // rgb() sets alpha to 255, and an opaque pixel has the same value in all three
            // accepted formats.
            pending_.push_back(SpanLine{spans, color.rgb()});
            return;
        }
        lines_.clear();
        lines_.reserve(spans.size());
        // Spans are in device pixels while the painter adds its translation again, so dx_ and dy_
        // are taken off: column 120 with dx_ 20 is drawn at 100.
        for (const PixelSpan& s : spans)
            lines_.emplace_back(s.column - dx_, s.top - dy_, s.column - dx_, s.bottom - dy_);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(color, 0);   // cosmetic: one device pixel
        p.setPen(pen);
        p.drawLines(lines_.data(), static_cast<int>(lines_.size()));
        p.restore();
    }

    // Writes the lines waiting: before anything else is painted over them,
    // and at the end.
    void flush()
    {
        if (!image_ || pending_.empty())
            return;
        auto* bits = reinterpret_cast<uint32_t*>(image_->bits());
        painter_.paint(bits, image_->bytesPerLine() / static_cast<qsizetype>(sizeof(uint32_t)), pending_);
        pending_.clear();
    }

private:
    bool usable_ = false;
    int dx_ = 0, dy_ = 0;
    QRect clip_;
    QImage* image_ = nullptr;
    std::vector<QLine> lines_;
    std::vector<SpanLine> pending_;
    SpanPainter painter_;
};

// A dense line drawn as runs of pixels per column.
void drawLineAsSpans(QPainter& p, SpanTarget& target, const ChartSeries& s, const std::vector<double>& values,
                     const std::vector<uint32_t>& kept, const ChartGeometry& g, bool extra, const QColor& color)
{
    const QRect& clip = target.clip();
    if (clip.isEmpty())
        return;
    ColumnSpanLine line(clip.left(), clip.top(), clip.right(), clip.bottom());
    const AxisToPixel toX = g.mapX(), toY = extra ? g.mapY2() : g.mapY();
    ClearUpperVectorState();
    for (uint32_t k : kept) {
        // A break marker or an index past either array ends the current piece; the next point
        // starts a new one instead of being joined across the gap.
        if (k == kPolylineBreak || k >= values.size() || k >= s.x.size()) {
            line.breakLine();
            continue;
        }
        line.lineTo(target.deviceX(toX(s.x[k])), target.deviceY(toY(values[k])));
    }
    target.draw(p, line.spans(), color);
}

// Draws the kept points piece by piece in the painter's current pen, which the caller must set
// first. A series with a marker size gets filled squares instead of a joined line.
void drawLine(QPainter& p, const ChartSeries& s, const std::vector<double>& values, const std::vector<uint32_t>& kept,
              const ChartGeometry& g, bool extra)
{
    std::vector<QPointF> line;
    line.reserve(kept.size());
    // Draws the piece collected so far and empties it; an empty piece draws nothing, so two breaks
    // in a row do not matter. A lone point needs drawPoint, since a polyline of one point shows
    // nothing.
    auto flush = [&] {
        if (s.marker > 0) {
            const double side = s.marker * deviceScale(p);
            for (const QPointF& at : line)
                p.fillRect(QRectF(at.x() - side / 2, at.y() - side / 2, side, side), p.pen().color());
        } else if (line.size() == 1)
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

namespace {

// The font of the title: the painter's, or `size` tenths of a point.
QFont titleFont(const QFont& base, double size)
{
    QFont f(base);
    if (size > 0)
        f.setPointSizeF(size / 10);
    return f;
}

void drawGrid(QPainter& p, const ChartModel& m, const ChartGeometry& g, const std::vector<double>& xTicks,
              const std::vector<double>& yTicks, double s)
{
    if (m.gridStyle == kGridNone)
        return;
    const ChartRect& plot = g.plot;
    // Grid lines one device pixel wide and sharp.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The fine grid: thin dotted lines between the major ones, which are
    // then solid, all in the fine grid's colour.
    const QColor fineColor = PaletteColor(m.background == 7 ? 15 : 8);
    if (m.gridStyle == kGridFine) {
        p.setPen(QPen(fineColor, 1 * s, Qt::DotLine));
        // Draws the lines between the major ones for one axis. Index i counts fine steps from the
        // origin, so multiples of k stand for major lines and are skipped. A range of -10 to 30
        // with step 10 and k 5 has fine step 2: i runs from -5 to 15, and -5, 0, 5, 10 and 15 are
        // left out.
        auto fine = [&](const AxisRange& r, bool xAxis) {
            const int k = FineGridDivisions(r.step, r.divisions);
            const double fineStep = r.step / k;
            if (!(fineStep > 0) || (r.max - r.min) / fineStep > 2000)
                return;
            const double origin = (r.min < 0 && r.max > 0) ? 0 : r.min;
            // The 1e-6 absorbs rounding: a quotient of 3.0000000001 still gives 3 with ceil, so a
            // line right at the limit is kept.
            const long first = static_cast<long>(std::ceil((r.min - origin) / fineStep - 1e-6));
            const long last = static_cast<long>(std::floor((r.max - origin) / fineStep + 1e-6));
            for (long i = first; i <= last; ++i) {
                if (i % k == 0)
                    continue;   // a major line
                const double v = origin + i * fineStep;
                if (xAxis) {
                    const double px = g.toPixelX(v);
                    p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
                } else {
                    const double py = g.toPixelY(v);
                    p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
                }
            }
        };
        fine(g.x, true);
        fine(g.y, false);
        p.setPen(QPen(fineColor, 1 * s, Qt::SolidLine));
    } else {
        p.setPen(QPen(PaletteColor(m.background == 0 ? 8 : (m.background == 7 ? 15 : 7)), 1 * s, Qt::DotLine));
    }
    for (double v : xTicks) {
        const double px = g.toPixelX(v);
        // Lines within half a pixel of the plot's edge are left out, as the frame is drawn there.
        if (px > plot.left() + 0.5 && px < plot.right() - 0.5)
            p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    }
    for (double v : yTicks) {
        const double py = g.toPixelY(v);
        if (py > plot.top() + 0.5 && py < plot.bottom() - 0.5)
            p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
    }
    p.restore();
}

} // namespace

// The order of steps matters: the ticks follow from the resolved axes, the label widths from the
// ticks, the margins from the widths, and the plot rectangle must be known before anything is
// mapped to pixels.
void PaintChart(QPainter& p, const QRectF& area, const ChartModel& m, ChartGeometry* geometryOut, ChartCache* cache)
{
    p.save();
    const double s = deviceScale(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(area, PaletteColor(m.background));

    // Axis limits from the data, kept while the model and the area stay.
    ChartCache local;
    ChartCache& c = cache ? *cache : local;
    // The test sees the area's size and the number of series, not the data, so the owner of the
    // cache must clear it when points change but the count stays.
    if (!c.valid || c.size != area.size() || c.ascending.size() != m.series.size()) {
        c.clear();
        c.ranges = DataRanges(m);
        c.ascending.assign(m.series.size(), 0);
        for (size_t i = 0; i < m.series.size(); ++i) c.ascending[i] = IsAscending(m.series[i].x) ? 1 : 0;
        c.size = area.size();
        c.valid = true;
    }
    const bool hasY2 = m.hasExtraValues();
    ChartGeometry g;
    g.area = ChartRect{area.x(), area.y(), area.width(), area.height()};
    g.hasY2 = hasY2;
    g.x = ResolveAxis(m.x, c.ranges.x.min, c.ranges.x.max, c.ranges.x.any(), true);
    g.y = ResolveAxis(m.y, c.ranges.y.min, c.ranges.y.max, c.ranges.y.any(), false);
    if (hasY2)
        g.y2 = ResolveAxis(m.y2, c.ranges.extra.min, c.ranges.extra.max, c.ranges.extra.any(), false);

    // The title, smaller until it fits its width.
    QFont title = titleFont(p.font(), m.titleSize);
    g.titleSize = m.titleSize;
    if (!m.title.empty() && m.titleSize > 0 && m.titleMaxWidth > 0 && m.titleSizeStep > 0) {
        // titleMaxWidth is in thousandths of the area: 500 on an area 800 wide allows 400.
        const double limit = m.titleMaxWidth / 1000 * area.width();
        const QString t = text(m.title);
        // Stops while the size is still above zero: with size 120 and step 10 the smallest is 10,
        // one point, even if the text is still too wide.
        while (g.titleSize > m.titleSizeStep &&
               QFontMetricsF(title, p.device()).horizontalAdvance(t) > limit) {
            g.titleSize -= m.titleSizeStep;
            title = titleFont(p.font(), g.titleSize);
        }
    }
    const QFontMetricsF titleMetrics(title, p.device());

    // Margins from the label sizes.
    const QFontMetricsF fm(p.font(), p.device());
    const double pad = 6 * s;
    const auto xTicks = g.x.ticks(), yTicks = g.y.ticks();
    std::vector<double> y2Ticks;
    if (hasY2)
        y2Ticks = g.y2.ticks();
    const TickLabels xLabels = tickLabels(xTicks, g.x.labelFormat, fm);
    const TickLabels yLabels = tickLabels(yTicks, g.y.labelFormat, fm);
    const TickLabels y2Labels = tickLabels(y2Ticks, g.y2.labelFormat, fm);
    // At scale 1 pad is 6, so the left margin comes to the widest label plus 12: 4 for the tick, 3
    // for the gap and 5 free at the edge.
    double left = yLabels.widest(), right = y2Labels.widest();
    const double lastXLabel = xLabels.width.empty() ? 0 : xLabels.width.back() / 2;
    left += 2 * pad;
    // Without a right axis the margin leaves room for the half of the last X label that can reach
    // past the plot, as a label is centred on its tick.
    right = hasY2 ? right + 2 * pad : std::max(lastXLabel, pad) + pad;
    double top = fm.height() / 2 + pad;
    const bool haveTitles = !m.title.empty() || !m.leftTitle.empty() || !m.rightTitle.empty();
    if (haveTitles)
        top += std::max(fm.height(), m.title.empty() ? 0.0 : titleMetrics.height()) + pad / 2;
    double bottom = fm.height() + 2 * pad;
    if (!m.x.title.empty())
        bottom += fm.height() + pad / 2;
    // An area smaller than its margins still gets a plot at least 1 wide and 1 high, so the size
    // stays positive for the mappings.
    g.plot = ChartRect{area.left() + left, area.top() + top, std::max(1.0, area.width() - left - right),
                       std::max(1.0, area.height() - top - bottom)};
    g.valid = true;
    const QRectF plot = ToQRect(g.plot);

    const QColor textColor = PaletteColor(m.textColor);
    drawGrid(p, m, g, xTicks, yTicks, s);

    // Axes and labels.
    p.setPen(QPen(textColor, 1 * s));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    const double tick = 4 * s;
    for (size_t i = 0; i < xTicks.size(); ++i) {
        const double px = g.toPixelX(xTicks[i]);
        p.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + tick));
        p.drawText(QPointF(px - xLabels.width[i] / 2, plot.bottom() + tick + fm.ascent() + pad / 2), xLabels.text[i]);
    }
    for (size_t i = 0; i < yTicks.size(); ++i) {
        const double py = g.toPixelY(yTicks[i]);
        p.drawLine(QPointF(plot.left() - tick, py), QPointF(plot.left(), py));
        p.drawText(QPointF(plot.left() - tick - pad / 2 - yLabels.width[i], py + fm.ascent() / 2 - fm.descent() / 2),
                   yLabels.text[i]);
    }
    for (size_t i = 0; i < y2Ticks.size(); ++i) {
        const double py = g.toPixelY2(y2Ticks[i]);
        p.drawLine(QPointF(plot.right(), py), QPointF(plot.right() + tick, py));
        p.drawText(QPointF(plot.right() + tick + pad / 2, py + fm.ascent() / 2 - fm.descent() / 2), y2Labels.text[i]);
    }
    const double titleBase = area.top() + pad / 2 + std::max(fm.ascent(), m.title.empty() ? 0.0 : titleMetrics.ascent());
    const double inset = m.titleInset * s;
    if (!m.title.empty()) {
        const QFont base = p.font();
        p.setFont(title);
        p.drawText(QPointF(area.left() + pad, titleBase), text(m.title));
        // The base font comes back because fm, which places the remaining texts, was measured with
        // it.
        p.setFont(base);
    }
    if (!m.leftTitle.empty()) {
        p.setPen(m.leftTitleColor >= 0 ? ColorOn(m.leftTitleColor, m.background) : textColor);
        p.drawText(QPointF(area.left() + std::max(inset, pad), titleBase), text(m.leftTitle));
    }
    if (!m.rightTitle.empty()) {
        const QString t = text(m.rightTitle);
        p.setPen(m.rightTitleColor >= 0 ? ColorOn(m.rightTitleColor, m.background) : textColor);
        p.drawText(QPointF(area.right() - std::max(inset, pad) - fm.horizontalAdvance(t), titleBase), t);
    }
    p.setPen(QPen(textColor, 1 * s));
    if (!m.x.title.empty()) {
        const QString t = text(m.x.title);
        p.drawText(QPointF(plot.center().x() - fm.horizontalAdvance(t) / 2, area.bottom() - pad / 2 - fm.descent()), t);
    }

    // The data sets, reduced to the plot's pixel columns.
    const bool reuse = c.reduced && c.xMin == g.x.min && c.xMax == g.x.max && c.plotWidth == g.plot.width() &&
                       c.values.size() == m.series.size();
    // The indices are reduced from the X limits and the plot width, not from the Y axes, so a
    // change of Y scale alone can reuse them.
    if (!reuse) {
        c.values.assign(m.series.size(), {});
        c.extras.assign(m.series.size(), {});
        for (size_t i = 0; i < m.series.size(); ++i) {
            const ChartSeries& ser = m.series[i];
            c.values[i] = reduceLine(ser, ser.y, c.ascending[i] != 0, g.x, g.plot.width());
            if (!ser.extra.empty())
                c.extras[i] = reduceLine(ser, ser.extra, c.ascending[i] != 0, g.x, g.plot.width());
        }
        c.xMin = g.x.min;
        c.xMax = g.x.max;
        c.plotWidth = g.plot.width();
        c.reduced = true;
    }
    // One pixel more on each side lets a line along the frame show in full. The clip is set after
    // the labels, which lie outside the plot.
    const QRect clip = plot.adjusted(-1, -1, 1, 1).toAlignedRect();
    p.setClipRect(clip);
    SpanTarget spans(p, clip);
    for (size_t i = 0; i < m.series.size(); ++i) {
        const ChartSeries& ser = m.series[i];
        const int width = m.thickLines ? std::max(1, ser.width) : 1;
        const QColor color = ColorOn(m.colorOf(i), m.background);
        // A line with more points than the plot has columns is drawn
        // without smoothing: it shows nothing finer, and costs far less.
        // Drawn one pixel wide and solid, it goes as runs of pixels per
        // column, so its cost is the plot's width, not its points.
        auto draw = [&](const std::vector<double>& values, const std::vector<uint32_t>& kept, int pattern,
                        bool extra) {
            const bool dense = kept.size() > g.plot.width() * s;
            const int style = m.patternedLines ? pattern : kPatternSolid;
            // What the runs cannot show, such as a wide or patterned pen, markers or a scaled
            // painter, goes on to the ordinary drawing.
            if (dense && width == 1 && ser.marker <= 0 && PlotPenStyle(style) == Qt::SolidLine && spans.usable()) {
                drawLineAsSpans(p, spans, ser, values, kept, g, extra, color);
                return;
            }
            // Runs of earlier series may still be waiting; written later they would cover this
            // line.
            spans.flush();
            p.setPen(PlottedLinePen(p, color, width, style));
            p.setRenderHint(QPainter::Antialiasing, !dense);
            drawLine(p, ser, values, kept, g, extra);
        };
        draw(ser.y, c.values[i], ser.pattern, false);
        if (!ser.extra.empty() && hasY2)
            draw(ser.extra, c.extras[i], ser.extraPattern, true);
    }
    spans.flush();
    p.restore();
    if (geometryOut)
        *geometryOut = g;
}

// For the XOR look the colour is combined with the background's colour, not with the pixels
// beneath, so a curve under the line does not change it. Red 255, 0, 0 on white gives 0, 255, 255;
// on black it stays red.
QColor OverlayColor(int color, int background, bool xorLook)
{
    const QColor c = PaletteColor(color);
    if (!xorLook)
        return c;
    const QColor b = PaletteColor(background);
    return QColor(c.red() ^ b.red(), c.green() ^ b.green(), c.blue() ^ b.blue());
}

// Draws cursors, outline and box over a finished chart without painting that chart again. A
// geometry that is not valid, or an empty overlay, draws nothing.
void PaintChartOverlay(QPainter& p, const ChartGeometry& g, const ChartModel& m, const ChartOverlay& o)
{
    if (!g.valid || o.empty())
        return;
    p.save();
    const double s = deviceScale(p);
    const QRectF plot = ToQRect(g.plot);
    p.setClipRect(plot.adjusted(-1, -1, 1, 1));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    for (const ChartCursorLine& c : o.cursors) {
        if (!std::isfinite(c.x))
            continue;
        p.setPen(QPen(OverlayColor(c.color, m.background, o.xorLook), 1 * s));
        const double px = g.toPixelX(c.x);
        p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    }
    if (!o.outlineX.empty()) {
        p.setPen(QPen(OverlayColor(o.outlineColor, m.background, o.xorLook), 1 * s));
        std::vector<QPointF> line;
        const size_t n = std::min(o.outlineX.size(), o.outlineY.size());
        // Points that are not finite are dropped, so the neighbours on either side are joined
        // straight across.
        for (size_t i = 0; i < n; ++i)
            if (std::isfinite(o.outlineX[i]) && std::isfinite(o.outlineY[i]))
                line.emplace_back(g.toPixelX(o.outlineX[i]), g.toPixelY(o.outlineY[i]));
        if (line.size() > 1)
            p.drawPolyline(line.data(), static_cast<int>(line.size()));
    }
    if (o.boxShown) {
        p.setPen(QPen(OverlayColor(o.boxColor, m.background, o.xorLook), 1 * s, Qt::DotLine));
        const QPointF a(g.toPixelX(o.boxX1), g.toPixelY(o.boxY1)), b(g.toPixelX(o.boxX2), g.toPixelY(o.boxY2));
        // The corners may come in any order and pixel Y grows downward, so the rectangle can have
        // a negative size until normalized() turns it round.
        p.drawRect(QRectF(a, b).normalized());
    }
    p.restore();
}

// Finds the point nearest to pos within radius, in the painter's units, looking at all points of
// the model and not just the reduced ones. hit is written only when something is found. Hidden
// points and those without a finite X cannot be hit.
bool ChartHitTest(const ChartModel& m, const ChartGeometry& g, QPointF pos, double radius, ChartHit& hit)
{
    if (!g.valid)
        return false;
    // Distances stay squared: with radius 5 the limit is 25, and a point 3 across and 4 down just
    // counts.
    double best = radius * radius;
    bool found = false;
    for (size_t i = 0; i < m.series.size(); ++i) {
        const ChartSeries& s = m.series[i];
        const size_t n = std::min(s.x.size(), s.y.size());
        for (size_t k = 0; k < n; ++k) {
            if (!std::isfinite(s.x[k]) || s.isHidden(k))
                continue;
            const double px = g.toPixelX(s.x[k]);
            if (std::abs(px - pos.x()) > radius)
                continue;
            auto consider = [&](double v, bool extra) {
                if (!std::isfinite(v))
                    return;
                const double py = extra ? g.toPixelY2(v) : g.toPixelY(v);
                const double d = (px - pos.x()) * (px - pos.x()) + (py - pos.y()) * (py - pos.y());
                // On equal distance the later candidate wins, so an extra value lying on the main
                // value, or a later series, is the one reported.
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
