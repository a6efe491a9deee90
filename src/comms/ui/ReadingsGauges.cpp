/*
 * Draws the gauges and trace panes with QPainter, scaled mostly from the widget's current size.
 * Dial painting and the dial's covered region share one frame and one label layout, so the widget,
 * the picture and the reported area agree; a dial widget stays blank until it has a scale. The bar
 * and exhaust widgets draw straight from their public fields, so a caller that changes a field
 * must also ask for a repaint. The trace pane instead keeps its strokes in an image that paint
 * events only copy, and clearing or resizing that image drops them.
 */
#include "comms/ui/ReadingsGauges.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "platform/PaletteColor.h"
#include "platform/ShownText.h"

namespace zl {

namespace {

constexpr double kGaugePi = 3.1416;
constexpr double kTwipsPerPixel = 15;
// About 6.67 pixels. As the floor for both sides of a dial it keeps the unit above zero even for
// an empty area.
constexpr double kSmallestSide = 100 / kTwipsPerPixel;   // 100 twips
constexpr int kNeedleColor = 4;

QString gaugeText(const std::string& s) { return ShownText(s); }

} // namespace

// ---- dials ----------------------------------------------------------------------------

namespace {

// The dial's coordinates: the shorter side of the area spans -1 to 1.
struct DialFrame {
    double unit;
    QPointF centre;
    QPointF at(double x, double y) const { return centre + QPointF(x * unit, y * unit); }
};

// Fits the dial to the shorter side and centres it: an area of 200 by 120 at the origin gives unit
// 60 and centre (100, 60). Screen y grows downwards, so at(0, -1) is the top, here (100, 0).
DialFrame dialFrame(const QRectF& area)
{
    const double w = std::max(area.width(), kSmallestSide);
    const double h = std::max(area.height(), kSmallestSide);
    return {std::min(w, h) / 2, area.topLeft() + QPointF(w / 2, h / 2)};
}

constexpr double kRingRadius = 0.9;
constexpr double kLabelRadius = 0.7, kLabelWidth = 0.5, kLabelHeight = 0.16, kSideLabelShift = 0.08;

// The box of scale label i (0 at the top, clockwise from the upper left).
QRectF labelBox(const DialFrame& d, int i)
{
    // The minus on the sine puts label 1 at the upper left, 2 at the left, 4 at the bottom and 6
    // at the right. The ticks in PaintDial() use a plus and run the other way round.
    const double a = i / 8.0 * 2 * kGaugePi;
    double x = -kLabelRadius * std::sin(a);
    const double y = -kLabelRadius * std::cos(a);
    // The left and right labels move inwards to clear the ring at 0.9: the left box would span
    // -0.95 to -0.45 and now spans -0.87 to -0.37.
    if (i == 2) x += kSideLabelShift;
    if (i == 6) x -= kSideLabelShift;
    return {d.at(x - kLabelWidth / 2, y - kLabelHeight / 2), d.at(x + kLabelWidth / 2, y + kLabelHeight / 2)};
}

} // namespace

QRegion DialFaceRegion(const QRectF& area, const DialLook& look)
{
    const DialFrame d = dialFrame(area);
    // The ring's pen reaches half its width out, and a pixel of smoothing.
    const double r = kRingRadius * d.unit + look.ringWidth / 2.0 + 1;
    // Rounded outwards to whole pixels, so partly covered edge pixels count as part of the face.
    // Label 4 is left out below because PaintDial() does not draw it.
    QRegion face(QRectF(d.centre - QPointF(r, r), d.centre + QPointF(r, r)).toAlignedRect(), QRegion::Ellipse);
    for (int i = 0; i < 8; ++i)
        if (i != 4) face += labelBox(d, i).toAlignedRect();
    return face;
}

void PaintDial(QPainter& p, const QRectF& area, const GaugeScale& g, const DialLook& look)
{
    const DialFrame d = dialFrame(area);
    const double unit = d.unit;
    auto at = [&](double x, double y) { return d.at(x, y); };

    // Paired with restore() at the end, so the caller's painter gets its pen, font, brush and
    // hints back.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor fore = PaletteColor(0);
    // Ticks: 32 around, none in the gap at the bottom, and the four marks
    // between the labels.
    p.setPen(QPen(fore, 1));
    for (int i = 0; i < 32; ++i) {
        // Tick 16 is straight down, so skipping 13 to 19 leaves the gap from about 146 to 214
        // degrees, measured clockwise from the top.
        if (i >= 13 && i <= 19) continue;
        const double f = i / 32.0 * 2 * kGaugePi;
        const double r = i % 2 == 0 ? 0.8 : 0.85;
        p.drawLine(at(r * std::sin(f), -r * std::cos(f)), at(0.9 * std::sin(f), -0.9 * std::cos(f)));
    }
    for (int i = 1; i <= 7; i += 2) {
        const double f = i / 8.0 * 2 * kGaugePi;
        p.drawLine(at(0.8 * std::sin(f), -0.8 * std::cos(f)), at(0.9 * std::sin(f), -0.9 * std::cos(f)));
    }
    // The ring.
    p.setPen(QPen(PaletteColor(look.ringColor), look.ringWidth));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(at(-kRingRadius, -kRingRadius), at(kRingRadius, kRingRadius)));
    // Scale labels.
    QFont font = p.font();
    // Unit 100 gives 12 pixel text; small dials stop at 7, which also keeps the size above zero as
    // setPixelSize() requires.
    font.setPixelSize(std::max(7, static_cast<int>(unit * 0.12)));
    p.setFont(font);
    p.setPen(fore);
    for (int i = 0; i < 8; ++i)
        if (i != 4) p.drawText(labelBox(d, i), Qt::AlignCenter, gaugeText(g.labels[static_cast<size_t>(i)]));
    // The caption.
    font.setPixelSize(std::max(7, static_cast<int>(unit * 0.11)));
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(at(-0.47, -0.15 - kLabelHeight), at(0.47, -0.15)), Qt::AlignHCenter | Qt::AlignBottom,
               gaugeText(look.caption));
    // The needle.
    if (look.needle) {
        p.setPen(QPen(PaletteColor(kNeedleColor), look.needleWidth, Qt::SolidLine, Qt::RoundCap));
        // The needle's end is in dial units, with negative y upwards. It is drawn last and so lies
        // over the ring and the caption.
        p.drawLine(at(0, 0), at(look.end.x, look.end.y));
    }
    p.restore();
}

QImage DialPicture(const QSize& size, const GaugeScale& g, const DialLook& look)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and PaintDial() paints no ground of its own.
    image.fill(Qt::white);
    QPainter p(&image);
    PaintDial(p, QRectF(QPointF(0, 0), QSizeF(size)), g, look);
    return image;
}

DialGauge::DialGauge(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void DialGauge::setScale(const GaugeScale& g)
{
    scale_ = g;
    // Nothing sets this back, so a dial that has had a scale stays visible.
    drawn_ = true;
    update();
}

QRegion DialGauge::drawnArea() const { return drawn_ ? DialFaceRegion(QRectF(rect()), look_) : QRegion(); }

void DialGauge::paintEvent(QPaintEvent*)
{
    if (!drawn_) return;
    QPainter p(this);
    PaintDial(p, QRectF(rect()), scale_, look_);
}

// ---- bars --------------------------------------------------------------------------------

BarGauge::BarGauge(QWidget* parent) : QWidget(parent) {}

QRect BarGauge::frameRect() const
{
    const int h = height();
    // A widget of 200 by 100 gets a frame at (16, 30), 168 wide and 32 high. The caption uses the
    // space above it and the scale texts the space below.
    return QRect(16, h * 30 / 100, width() - 32, h * 32 / 100);
}

void BarGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QRect frame = frameRect();
    const int h = height();
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, width(), frame.top()), Qt::AlignCenter, gaugeText(caption));
    font.setBold(false);
    p.setFont(font);
    const QRect ends(frame.left() - 14, frame.bottom() + 2, frame.width() + 28, h - frame.bottom() - 2);
    p.drawText(ends, Qt::AlignLeft | Qt::AlignTop, gaugeText(lowText));
    p.drawText(ends, Qt::AlignRight | Qt::AlignTop, gaugeText(highText));
    p.drawText(ends, Qt::AlignHCenter | Qt::AlignTop, gaugeText(number));
    p.fillRect(frame, Qt::white);
    // Fraction 0.25 of a 168 pixel frame fills 42 pixels. Values outside 0 to 1 are held at an
    // empty or a full bar, so the bar cannot leave its frame.
    const int filled = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * frame.width()));
    if (filled > 0) p.fillRect(QRect(frame.left(), frame.top(), filled, frame.height()), PaletteColor(fillColor));
    p.setPen(QPen(Qt::black, 1));
    // With a 1 pixel pen drawRect() reaches one pixel past the rectangle's size, hence the -1.
    // Drawing it after the bar keeps the outline visible.
    p.drawRect(frame.adjusted(0, 0, -1, -1));
}

// ---- exhaust bar graph ---------------------------------------------------------------------

ExhaustGraph::ExhaustGraph(QWidget* parent) : QWidget(parent)
{
    colors.fill(10);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void ExhaustGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double w = width(), h = height();
    const double span = scale.top - scale.bottom;
    // Maps scale.top to 0 and scale.bottom to the full height: with 400 to 1400 on 200 pixels, 900
    // lands at 100. The top must be above the bottom, for this division and for the clamp further
    // down.
    auto yOf = [&](double v) { return h * (scale.top - v) / span; };
    QFont font = p.font();
    p.setFont(font);
    const int textH = p.fontMetrics().height();
    // Grid lines with their values (right, just above each line).
    for (int i = 0; i < 5; ++i) {
        const double y = yOf(scale.grid[static_cast<size_t>(i)]);
        p.setPen(QPen(PaletteColor(8), 1));
        p.drawLine(QPointF(0, y), QPointF(w, y));
        p.setPen(PaletteColor(15));
        p.drawText(QRectF(0.83 * w - 4, y - textH - 1, 0.17 * w + 4, textH), Qt::AlignLeft | Qt::AlignBottom,
                   gaugeText(scale.labels[static_cast<size_t>(i)]));
    }
    // Cylinder bars, 200 twips apart from 120, numbered under their foot.
    const double numberY = yOf(scale.bottom + 0.3 * scale.step);
    for (int i = 0; i < 10; ++i) {
        // Fixed pixels, whatever the widget's width: the first bar is at 8, the second at about
        // 21.3 and the tenth at 128.
        const double x = (200.0 * i + 120) / kTwipsPerPixel;
        bool covered = false;
        if (used[static_cast<size_t>(i)]) {
            const double v = std::clamp(values[static_cast<size_t>(i)], scale.bottom, scale.top);
            p.setPen(QPen(PaletteColor(colors[static_cast<size_t>(i)]), 7, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(x, h), QPointF(x, yOf(v)));
            // Smaller y is higher up, so this asks whether the bar reaches past the number's top
            // edge. With a bottom of 400 and a step of 200 that edge is at 460: a bar to 500
            // covers it, one to 430 does not.
            covered = yOf(v) < numberY;
        }
        // The cylinder's number at its foot: dark on its bar, light on the ground.
        p.setPen(PaletteColor(covered ? 0 : 15));
        p.drawText(QRectF(x - 40 / kTwipsPerPixel - 2, numberY, 200 / kTwipsPerPixel + 4, textH), Qt::AlignLeft,
                   QString::number(i + 1));
    }
}

// ---- trace panes -----------------------------------------------------------------------------

TracePane::TracePane(QWidget* parent) : QWidget(parent) {}

// Scales by the image, not the widget, so the image must exist first. On a 5 second pane of 300 by
// 110 pixels, at(2.5, 1) is (150, 5).
QPointF TracePane::at(double x, double y) const
{
    // Values 0 to 1 run upwards with a margin: the pane shows 1.05 at the top
    // down to -0.05 at the bottom.
    return {x / seconds_ * image_.width(), (1.05 - y) / 1.1 * image_.height()};
}

void TracePane::clear(int seconds)
{
    // At least 1, because at() divides by it.
    seconds_ = std::max(1, seconds);
    // The image is reused while the size is unchanged. The 1 by 1 minimum keeps it from being null
    // when the widget has no size yet.
    if (image_.size() != size() || image_.isNull()) image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image_.fill(Qt::white);
    QPainter p(&image_);
    p.setPen(QPen(PaletteColor(8), 1, Qt::DotLine));
    p.drawLine(at(0, 0), at(seconds_, 0));
    p.drawLine(at(0, 1), at(seconds_, 1));
    for (int t = 5; t < seconds_; t += 5) p.drawLine(at(t, -0.05), at(t, 1.05));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(image_.rect().adjusted(0, 0, -1, -1));
    update();
}

void TracePane::stroke(const TraceRecorder::Stroke& s, int color)
{
    // A stroke that comes before any clear() still gets a pane, with the default of 5 seconds.
    if (image_.isNull()) clear(seconds_);
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(PaletteColor(color), 2, Qt::SolidLine, Qt::RoundCap));
    if (s.dot) p.drawPoint(at(s.x1, s.y1));
    else p.drawLine(at(s.x0, s.y0), at(s.x1, s.y1));
    update();
}

void TracePane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!image_.isNull()) p.drawImage(0, 0, image_);
}

void TracePane::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Strokes are not kept as data, so a new size starts an empty pane with the same time span. A
    // pane never cleared or drawn on stays without an image.
    if (!image_.isNull() && image_.size() != size()) clear(seconds_);
}

} // namespace zl
