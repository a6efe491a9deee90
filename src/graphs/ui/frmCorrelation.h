// The correlation window ("Correlation"): the graph window's "Correlation
// Graph" of the first two data sets at the cursor, one point per graph
// line, with the least-squares line through them; its menu "Print" prints
// a picture of the window scaled to the page.
#pragma once

#include <string>

#include <QMainWindow>

#include "graphs/Correlation.h"

class QAction;

namespace zl {

struct ProgramState;
struct Services;
struct GraphWork;
class ChartWidget;

class frmCorrelation : public QMainWindow {
    Q_OBJECT
public:
    frmCorrelation(ProgramState& s, Services& services, QWidget* parent = nullptr);

    void setChart(ChartModel model, const CorrelationFit& fit);
    ChartWidget* chart() const { return graph1_; }
    const CorrelationFit& fit() const { return fit_; }
    QAction* printItem() const { return print_; }

    // "Print": captures the window, waits two seconds letting events run,
    // prints the picture to fit one page.
    bool print();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    ProgramState& s_;
    Services& services_;
    ChartWidget* graph1_ = nullptr;
    QAction* print_ = nullptr;
    CorrelationFit fit_;
};

// The graph window's "Correlation Graph": closes any correlation window
// still open, shows the reason when the graph can not be drawn, else fits
// the points and shows the correlation window (returned; nullptr when
// refused).
frmCorrelation* ShowCorrelationGraph(ProgramState& s, Services& services, const GraphWork& w, QWidget* parent);

} // namespace zl
