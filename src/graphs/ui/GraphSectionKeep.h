// Section-keep mode of the graph window: the outline drawn with the mouse
// and kept over the chart, Erase Outline, "OK (keep this section)" (and
// Esc) with its checks and question, Cancel, the close box's question, and
// on closing the cut of the test's data file behind the window's
// "Processing" frame, followed by the run finder.
#pragma once

#include <functional>

#include <QObject>

#include "calc/RunFinder.h"
#include "graphs/SectionKeep.h"

class QWidget;

namespace zl {

struct ProgramState;
struct Services;
class frmGraphx;

// What the mode asks of the windows around the graph window.
struct SectionKeepWindows {
    // The save-file window for a new name, modally; true when the test was
    // saved (it is then the current test). Without it "No" saves nothing
    // and the window stays open.
    std::function<bool()> saveTestAs;
    // The run finder's windows after the cut.
    RunFinderWindows runs;
};

class GraphSectionKeep : public QObject {
    Q_OBJECT
public:
    GraphSectionKeep(ProgramState& s, Services& services, frmGraphx& window, SectionKeepWindows windows);

    // Mouse button down on the chart: false (after the message) when an
    // outline is already drawn, so no new one starts.
    bool startOutline();
    // Mouse button up: the drag from data X x1 to x2 becomes the outline.
    void endOutline(double x1, double x2);
    // After every build: no outline.
    void graphBuilt();
    // "OK (keep this section)" and Esc.
    void keep();
    // Cancel: the window closes, nothing is cut.
    void cancel();
    // Erase Outline.
    void erase();
    // The window is asked to close: false when it stays open.
    bool mayClose();
    // The window closes: the cut, when the section was confirmed.
    void windowClosing();

    const SectionOutline& outline() const { return outline_; }
    QWidget* processingFrame() const { return frame_; }

private:
    void drawOutline();

    ProgramState& s_;
    Services& services_;
    frmGraphx& window_;
    SectionKeepWindows windows_;
    SectionOutline outline_;
    bool skipCancelQuestion_ = false;
    bool confirmed_ = false;
    bool savedAs_ = false;
    QWidget* frame_ = nullptr;
};

} // namespace zl
