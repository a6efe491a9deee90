/*
 * Opens a chart of the correlation between two data sets in its own top-level window and prints a
 * picture of that window. ShowCorrelationGraph leads the way: it closes earlier windows, asks for
 * a reason to refuse, and then takes the points once, so that the fit, the chart and the title
 * belong together. From then on the window looks after itself, sizing the chart in resizeEvent and
 * going away when closed.
 */
#include "graphs/ui/frmCorrelation.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScreen>

#include "core/PrintJobs.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "graphs/GraphWork.h"
#include "graphs/ui/ChartWidget.h"
#include "platform/WindowOpening.h"
#include "platform/WindowPlace.h"
#include "platform/QtDialogs.h"
#include "platform/WindowPicture.h"

namespace zl {

namespace {

// The chart fills the window less these margins (twips).
constexpr double kChartMarginWide = 100, kChartMarginHigh = 600;

// An inch is 1440 twips, so a pixel is 15 twips at 96 dpi and 10 at 144. With no screen, or a dpi
// that is not positive, 96 stands in and the division stays defined.
double twipsPerPixel(const QWidget& w)
{
    const QScreen* sc = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    const double dpi = sc ? sc->logicalDotsPerInchY() : 96;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

} // namespace

frmCorrelation::frmCorrelation(ProgramState& s, Services& services, QWidget* parent)
    : QMainWindow(parent), s_(s), services_(services)
{
    setObjectName("frmCorrelation");
    setWindowFlag(Qt::Window);
    // Closing deletes the window, so a pointer got from ShowCorrelationGraph must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Correlation");
    auto* central = new QWidget(this);
    setCentralWidget(central);
    graph1_ = new ChartWidget(central);
    graph1_->setObjectName("Graph1");
    print_ = menuBar()->addAction("Print");
    print_->setObjectName("mnuPrint");
    connect(print_, &QAction::triggered, this, [this] { print(); });
    resize(640, 480);
}

void frmCorrelation::setChart(ChartModel model, const CorrelationFit& fit)
{
    fit_ = fit;
    graph1_->setModel(std::move(model));
}

void frmCorrelation::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    const double tpp = twipsPerPixel(*this);
    // At 96 dpi a window of 640 by 480 gives the chart (9600 - 100) / 15 = 633 by (7200 - 600) /
    // 15 = 440 pixels. The floor of 50 keeps the size positive when the window is smaller than its
    // margins.
    graph1_->setGeometry(0, 0, std::max(50, static_cast<int>((width() * tpp - kChartMarginWide) / tpp)),
                         std::max(50, static_cast<int>((height() * tpp - kChartMarginHigh) / tpp)));
}

bool frmCorrelation::print()
{
    const std::string what = "The correlation graph";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The picture is painted as it is taken: nothing to wait for.
    const QImage picture = CaptureForm(*this);
    // Stays false when no print job could be started; otherwise the end of the job decides.
    bool ok = false;
    if (auto job = StartPrintJob(services_, ChoosePrinter(services_.printer, s_.config.PrinterName),
                                 PictureOrientation(picture.width(), picture.height()), what)) {
        PrintPictureToFit(*job, picture);
        ok = FinishPrintJob(services_, *job, what);
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

frmCorrelation* ShowCorrelationGraph(ProgramState& s, Services& services, const GraphWork& w, QWidget* parent)
{
    // This comes before the refusal test, so a refused request leaves no earlier graph on the
    // screen either.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<frmCorrelation*>(top)) open->close();
    const std::string refusal = CorrelationRefusal(s, w);
    if (!refusal.empty()) {
        services.dialogs.message(refusal);
        return nullptr;
    }
    const std::vector<CorrelationPoint> points = CorrelationPoints(s, w);
    const CorrelationFit fit = CalcCorrelation(points);
    auto* window = new frmCorrelation(s, services, parent);
    window->setChart(CorrelationChart(points, fit, CorrelationTitle(s.graph)), fit);
    // Over the graph it comes from, clear of that window's menus.
    if (parent) {
        // The central widget leaves out the menu bar; a parent whose window is no QMainWindow is
        // covered itself.
        const auto* main = qobject_cast<QMainWindow*>(parent->window());
        PlaceOverArea(*window, main && main->centralWidget() ? *main->centralWidget() : *parent);
    }
    ShowOpened(*window);
    return window;
}

} // namespace zl
