// The track map pane (Picture6 of the track map window): paints the map
// picture (the figures DrawMapPanes and the window drew, in map feet with
// Y upward) fitted to the pane, and tells the window where the mouse went
// down and up in map feet.
#pragma once

#include <QWidget>

#include "graphs/TrackMapPane.h"

class QPainter;

namespace zl {

struct ProgramState;

// Paints `picture` of the map in `s` into `rect` of the painter (white
// ground, black foreground).
void PaintMapPicture(QPainter& painter, const ProgramState& s, const MapPicture& picture, const QRectF& rect);

class MapPaneWidget : public QWidget {
    Q_OBJECT
public:
    MapPaneWidget(const ProgramState& s, QWidget* parent = nullptr);

    MapPicture& picture() { return picture_; }
    const MapPicture& picture() const { return picture_; }
    // The pane's point of a map position, and the map position of a point.
    QPointF toPixel(double x, double y) const;
    QPointF toMap(const QPointF& pixel) const;
    // Strips at the pane's left and right edges that the map keeps clear
    // of (a panel of the window lies there): it is fitted to the rest.
    void setKeptClear(int left, int right);
    // The size the map is fitted to: the pane less the strips kept clear.
    QSize mapSize() const;
    // While the user is told to click on the track, the pane names the
    // track's band in its "clickArea" property (a QRegion in its own
    // pixels) for the window check: nothing of the window may lie on it.
    void setTrackClicked(bool told);

signals:
    void pressed(Qt::MouseButton button, QPointF mapPosition);
    void clicked(Qt::MouseButton button, QPointF mapPosition);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QRectF mapRect() const;
    void refit();
    void updateClickArea();

    const ProgramState& s_;
    MapPicture picture_;
    int keptLeft_ = 0, keptRight_ = 0;
    bool trackClicked_ = false;
    Qt::MouseButton down_ = Qt::NoButton;
};

} // namespace zl
