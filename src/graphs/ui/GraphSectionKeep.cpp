#include "graphs/ui/GraphSectionKeep.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/frmGraphx.h"

namespace zl {

namespace {

constexpr int kOutlineColor = 15;   // drawn like the zoom box's rubber band
constexpr int kDefaultNo = 1;       // the second button of Yes, No (Cancel)

} // namespace

GraphSectionKeep::GraphSectionKeep(ProgramState& s, Services& services, frmGraphx& window,
                                   SectionKeepWindows windows)
    : QObject(&window), s_(s), services_(services), window_(window), windows_(std::move(windows))
{
    auto* frame = new QGroupBox("Processing", window.centralWidget());
    frame->setObjectName("Frame1");
    auto* label = new QLabel("Please wait", frame);
    label->setObjectName("Label6");
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(label);
    frame->resize(240, 90);
    frame->hide();
    frame_ = frame;

    auto enable = [this](const char* name, void (GraphSectionKeep::*run)()) {
        QAction* a = window_.menuItem(name);
        if (!a) return;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, run);
    };
    enable("mnuCancel", &GraphSectionKeep::cancel);
    enable("mnuClearFrame", &GraphSectionKeep::erase);
}

bool GraphSectionKeep::startOutline()
{
    if (!outline_.drawn()) return true;
    services_.dialogs.message(kSectionOutlineDrawn);
    return false;
}

void GraphSectionKeep::endOutline(double x1, double x2)
{
    const ChartGeometry& g = window_.chart()->geometryOfPlot();
    if (!g.valid) return;
    const double left = g.plot.left(), width = g.plot.width();
    outline_.start = OutlineSeconds(g.x.min, g.x.max, g.toPixelX(x1), left, width);
    outline_.end = OutlineSeconds(g.x.min, g.x.max, g.toPixelX(x2), left, width);
    ChartOverlay o = window_.chart()->overlay();
    o.outlineX = {x1, x2, x2, x1, x1};
    o.outlineY = {g.y.max, g.y.max, g.y.min, g.y.min, g.y.max};
    o.outlineColor = kOutlineColor;
    window_.chart()->setOverlay(std::move(o));
}

void GraphSectionKeep::graphBuilt()
{
    outline_ = SectionOutline{};
    ChartOverlay o = window_.chart()->overlay();
    o.outlineX.clear();
    o.outlineY.clear();
    window_.chart()->setOverlay(std::move(o));
}

void GraphSectionKeep::erase()
{
    window_.buildGraph();
}

void GraphSectionKeep::keep()
{
    skipCancelQuestion_ = false;
    if (!SettleSectionOutline(outline_)) {
        services_.dialogs.message(kSectionTooSmall);
        return;
    }
    const MsgAnswer a = services_.dialogs.message(SectionKeepQuestion(outline_, s_.test.CurrentTestName),
                                                  MsgButtons::YesNoCancel, MsgIcon::Exclamation, kSectionKeepTitle,
                                                  kDefaultNo);
    if (a != MsgAnswer::Yes && a != MsgAnswer::No) return;
    if (a == MsgAnswer::No) {
        // A save-file window closed without a save is taken as Cancel: the
        // test's own file, which the user chose not to overwrite, is not cut.
        if (!windows_.saveTestAs || !windows_.saveTestAs()) return;
        savedAs_ = true;
    }
    skipCancelQuestion_ = true;
    confirmed_ = true;
    window_.close();
}

void GraphSectionKeep::cancel()
{
    s_.output.SectionMode = -1;
    skipCancelQuestion_ = true;
    window_.close();
}

bool GraphSectionKeep::mayClose()
{
    if (s_.output.SectionMode != 1 || skipCancelQuestion_) return true;
    // Nothing outlined: there is nothing to cancel, and nothing to ask.
    if (!outline_.drawn()) {
        s_.output.SectionMode = -1;
        return true;
    }
    const MsgAnswer a = services_.dialogs.message(kSectionCancelQuestion, MsgButtons::YesNo, MsgIcon::Exclamation,
                                                  kSectionCancelTitle, kDefaultNo);
    if (a != MsgAnswer::Yes) return false;
    s_.output.SectionMode = -1;
    return true;
}

void GraphSectionKeep::windowClosing()
{
    // The build read the working copy into the program; the test as the
    // main window had it is kept, its changes still to be saved unless it
    // was just saved under a new name.
    if (!savedAs_) s_.test.TestChanged = s_.graph.TestChangedBeforeGraph;
    if (s_.output.SectionMode != 1 || !confirmed_) return;
    QWidget* area = frame_->parentWidget();
    frame_->move((area->width() - frame_->width()) / 2, (area->height() - frame_->height()) / 2);
    frame_->show();
    frame_->raise();
    // Painted at once: the section is cut without the event loop turning.
    frame_->repaint();
    KeepTestSection(s_, services_.dialogs, outline_, windows_.runs);
    frame_->hide();
}

} // namespace zl
