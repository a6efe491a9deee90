// The drawn parts of the Current Readings window: the dial gauges, the bar
// gauges, the exhaust-temperature bar graph and the trace recorder's panes.
// Each paints with one routine that serves the screen and a picture file.
#pragma once

#include <array>
#include <string>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "comms/ReadingsDisplay.h"

namespace zl {

// What a dial shows besides its scale.
struct DialLook {
    std::string caption;
    bool needle = false;
    NeedleEnd end;
    int needleWidth = 2;
    int ringColor = 0;       // palette colour
    int ringWidth = 3;
};

// Paints a dial face (scale labels, ring, ticks, caption, needle) into
// `area`: the shorter side spans -1 to 1 around the centre.
void PaintDial(QPainter& p, const QRectF& area, const GaugeScale& g, const DialLook& look);
// The part of `area` a dial face covers: the ring (with its pen) and the
// scale labels that stand out of it.
QRegion DialFaceRegion(const QRectF& area, const DialLook& look);
// The dial as a picture of the given size (white ground).
QImage DialPicture(const QSize& size, const GaugeScale& g, const DialLook& look);

class DialGauge : public QWidget {
    Q_OBJECT
    // What the face covers, for the window check: nothing may lie on it.
    Q_PROPERTY(QRegion drawnArea READ drawnArea)
public:
    explicit DialGauge(QWidget* parent = nullptr);
    void setScale(const GaugeScale& g);
    const GaugeScale& scale() const { return scale_; }
    DialLook& look() { return look_; }
    bool drawn() const { return drawn_; }
    QRegion drawnArea() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    GaugeScale scale_;
    DialLook look_;
    bool drawn_ = false;
};

// A bar gauge: caption, frame with its bar, the scale's two ends and the number.
class BarGauge : public QWidget {
    Q_OBJECT
public:
    explicit BarGauge(QWidget* parent = nullptr);
    std::string caption, lowText = "0", highText = "100", number;
    double fraction = 0;
    int fillColor = 3;
    // The frame's rectangle inside the widget (the bar grows from its left).
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The exhaust-temperature bar graph: ten cylinder bars over five grid lines.
class ExhaustGraph : public QWidget {
    Q_OBJECT
public:
    explicit ExhaustGraph(QWidget* parent = nullptr);
    ExhaustScale scale;
    std::array<double, 10> values{};
    std::array<bool, 10> used{};
    std::array<int, 10> colors{};

protected:
    void paintEvent(QPaintEvent* e) override;
};

// One pane of the trace recorder, drawn into a picture that keeps the traces.
class TracePane : public QWidget {
    Q_OBJECT
public:
    explicit TracePane(QWidget* parent = nullptr);
    // Clears the pane for `seconds` across, with its dotted grid.
    void clear(int seconds);
    void stroke(const TraceRecorder::Stroke& s, int color);
    const QImage& picture() const { return image_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPointF at(double x, double y) const;
    QImage image_;
    int seconds_ = 5;
};

} // namespace zl
