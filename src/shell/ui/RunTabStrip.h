// The strip at the top of the main screen: the "Start Dyno Run" button and
// one tab per run of the current test (at most 16), drawn as raised tabs
// whose selected one opens into the area below.
#pragma once

#include <array>

#include <QWidget>

#include "shell/RunTabs.h"

class QLabel;
class QPushButton;

namespace zl {

// The lit edges of the tabs and of the data area framed under them: white,
// or on a background too light for white to show, a grey that does; the
// shaded edges (right and bottom) are black.
QColor LitEdgeColour(const QWidget& w);

class RunTabStrip : public QWidget {
    Q_OBJECT
public:
    explicit RunTabStrip(QWidget* parent = nullptr);

    void setTabs(const RunTabs& tabs);
    const RunTabs& tabs() const { return tabs_; }
    QLabel* tabLabel(int index) const { return labels_[static_cast<size_t>(index)]; }
    QPushButton* startDynoRunButton() const { return start_; }
    // The tab (from 0) under a point of the strip, -1 for none.
    int tabAt(QPoint pos) const;

signals:
    void tabClicked(int tab);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeLabels();
    RunTabs tabs_;
    std::array<QLabel*, kMaxRunTabs> labels_{};
    QPushButton* start_ = nullptr;
};

} // namespace zl
