/*
 * Runs the graph window: it has the picked tests built into graph data, hands that data to the
 * chart, and answers toolbar, menus, keys and mouse with changes to scales, cursors, timing and
 * look. The state is shared through s_ (program settings and flags) and w_ (the graph's data, axes
 * and cursors). buildGraph is the full path: BuildGraph fills w_, pushChart copies the points,
 * formatGraph sets scales and lines, drawLegend lays out the legend. Smaller changes start at
 * formatGraph or drawLegend. closeEvent reopens the working copy and resets the modes.
 */
#include "graphs/ui/frmGraphx.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "graphs/GraphAlign.h"
#include "graphs/GraphBuild.h"
#include "graphs/GraphComments.h"
#include "graphs/GraphCursor.h"
#include "graphs/GraphPlacement.h"
#include "graphs/GraphPrint.h"
#include "graphs/GraphScales.h"
#include "graphs/ui/AnlsRprt.h"
#include "graphs/ui/GraphBlink.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/frmCorrelation.h"
#include "graphs/ui/frmGrCom.h"
#include "graphs/ui/GraphLegendPane.h"
#include "library/SpecFile.h"
#include "platform/CommandWatch.h"
#include "platform/LeaveRule.h"
#include "platform/QtDialogs.h"
#include "platform/QtPrinter.h"
#include "platform/EscapeKey.h"
#include "platform/WindowOpening.h"

namespace zl {

namespace {

// A button's number is its identity: it is the place in kTips, kToolCaptions and buttons_, the
// case in buttonCommand, and what the key handler and the hide and show lists use. A button put in
// the middle would change the meaning of those after it.
constexpr int kButtons = 22;
constexpr int kHelpTopicGraph = 800, kHelpTopicSection = 801;
constexpr int kNoteScroll = 10, kNoteMultiple = 24, kNoteSingle = 25, kNoteDualCursors = 27, kNotePrinted = 20;
constexpr int kNoteAlignment = 26;
constexpr int kCursorColor = 13;
constexpr int kStatAverage = 1, kStatMaximum = 2, kStatMinimum = 3;

// Toolbar tooltips and the short captions drawn on the buttons.
const char* const kTips[kButtons] = {
    "Time Align.  Move test highlighted in Legend to left.",
    "Time Align.  Move test highlighted in Legend to right.",
    "Display cursor to find values on graph lines.",
    "Turn Off cursor.",
    "Move cursor to left.  Hold down <Shift> key to move faster.",
    "Move cursor to right.  Hold down <Shift> key to move faster.",
    "Change graph scales to move graphed data to the left.",
    "Change graph scales to move graphed data to the right.",
    "Change graph scales to move graphed data to the up.",
    "Change graph scales to move graphed data to the down.",
    "Shrink graph (zoom out) in horizontal direction.",
    "Enlarge graph (zoom in) in horizontal direction.",
    "Shrink graph (zoom out) in vertical direction.",
    "Enlarge graph (zoom in) in vertical direction.",
    "Let program autoscale graph to fill screen.",
    "Display menu to let you set scales manually.",
    "Print in Color.  Click on File for other Print Options.",
    "Display History Log to pick which tests to overlay in graph.",
    "Display the Maximum values between the Dual cursors.",
    "Display the Minimum values between the Dual cursors.",
    "Display dual cursors to bracket section of graph to be analyzed.",
    "Display the Average values between the Dual cursors.",
};
const char* const kToolCaptions[kButtons] = {"<T", "T>", "|", "x|", "<|", "|>", "<<", ">>", "/\\", "\\/", "-X",
                                         "+X", "-Y", "+Y", "Full", "Scl", "Prt", "Log", "Max", "Min", "||", "Avg"};

std::string zoomTitle()
{
    return std::string(31, ' ') + "Instructions for Zooming" + std::string(46, ' ');
}

// The thick lines' width: a thickness never chosen shows (and draws) as
// thick; the setting itself changes only by the user's choice.
int lineThickness(const ConfigState& c) { return c.LineThickness == 4 || c.LineThickness == 6 ? c.LineThickness : 2; }

} // namespace

// Builds the widgets, toolbar and menus, connects the chart's mouse signals and sets the starting
// state. It draws no graph; showGraph does that through activate. The openers are callbacks to
// other windows and may be empty, in which case the commands that need them are disabled or do
// nothing.
frmGraphx::frmGraphx(ProgramState& s, Services& services, GraphWindowOpeners openers, QWidget* parent)
    : QMainWindow(parent), s_(s), services_(services), openers_(std::move(openers))
{
    setObjectName("frmGraphx");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    picture1_ = new QWidget(central);
    picture1_->setObjectName("Picture1");
    label2_ = new QLabel(picture1_);
    label2_->setObjectName("Label2");
    label2_->setWordWrap(true);
    label2_->hide();
    graph1_ = new ChartWidget(central);
    graph1_->setObjectName("Graph1");
    // Chart, legend and buttons refuse the focus so that the arrow keys reach the window's
    // keyPressEvent instead of moving among them.
    graph1_->setFocusPolicy(Qt::NoFocus);
    graph2_ = new GraphLegendPane(central);
    graph2_->setObjectName("Graph2");
    graph2_->setFocusPolicy(Qt::NoFocus);
    const char* more[2] = {"More /\\", "More \\/"};
    for (int i = 0; i < 2; ++i) {
        more_[static_cast<size_t>(i)] = new QPushButton(more[i], central);
        more_[static_cast<size_t>(i)]->setObjectName(QString("Command3_%1").arg(i));
        more_[static_cast<size_t>(i)]->setFocusPolicy(Qt::NoFocus);
        more_[static_cast<size_t>(i)]->hide();
        connect(more_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // A press moves the legend by 100 of its own units. No limit is applied here;
            // drawLegend shows a button only while the drawing reports more in that direction.
            w_.LegendScroll += i == 0 ? -100 : 100;
            drawLegend();
        });
    }
    // These two have a built-in window to fall back on. They must be filled in before buildToolbar
    // and buildMenus, which look at the openers once to enable the commands and copy them into the
    // menu actions.
    if (!openers_.showScales) openers_.showScales = [this] { openScalesWindow(); };
    if (!openers_.showSavedFormats) openers_.showSavedFormats = [this] { openFormatPanel(); };
    buildToolbar();
    buildMenus();

    // The chart counts series and points from 0, the graph data from 1.
    connect(graph1_, &ChartWidget::pointClicked, this, [this](int series, int point, bool) {
        clickPoint(series + 1, point + 1);
    });
    connect(graph1_, &ChartWidget::mouseDown, this,
            [this](QPointF, double x, double y, Qt::MouseButton b, Qt::KeyboardModifiers) {
                if (b != Qt::LeftButton) return;
                w_.ScrollSteps = w_.ZoomSteps = w_.ScrollZoomAxis = 0;
                // While a cursor shows, a drag does nothing. In section mode the outline decides
                // whether a drag may start, and it is asked only when no cursor is on.
                if (s_.graph.CursorOn == 1 || (section_ && !section_->startOutline())) return;
                dragging_ = true;
                dragX_ = x;
                dragY_ = y;
                s_.graph.AxisXMin = x;
                s_.graph.AxisYMax = y;
            });
    connect(graph1_, &ChartWidget::mouseMoved, this, [this](QPointF, double x, double y, Qt::MouseButtons) {
        if (!dragging_ || s_.graph.CursorOn == 1) return;
        // The overlay also holds the cursor lines, so it is read, changed and written back whole.
        ChartOverlay o = graph1_->overlay();
        o.boxShown = true;
        o.boxX1 = dragX_;
        o.boxY1 = dragY_;
        o.boxX2 = x;
        o.boxY2 = y;
        o.boxColor = 15;
        graph1_->setOverlay(o);
    });
    connect(graph1_, &ChartWidget::mouseUp, this, [this](QPointF, double x, double y, Qt::MouseButton) {
        if (!dragging_) return;
        // Cleared first, so a drag ends once however the release is handled: as a section outline,
        // which takes only the two x values, or as a zoom box.
        dragging_ = false;
        ChartOverlay o = graph1_->overlay();
        o.boxShown = false;
        graph1_->setOverlay(o);
        if (s_.graph.CursorOn == 1) return;
        if (section_) return section_->endOutline(dragX_, x);
        zoomBox(dragX_, dragY_, x, y);
    });
    connect(graph2_, &GraphLegendPane::clicked, this, [this](double x, double y) { clickLegend(x, y); });
    // Back at the front after the user left it for another window of the
    // program, the graph is built again. The build may ask something: it
    // runs as a command of the window, not inside the window system's
    // change of the focus. (Back from a box or a tip the graph is not built
    // again: they asked for nothing to change.)
    WhenLeft(*this, {}, [this] {
        if (!closing_ && isVisible())
            CommandLater(s_.steps, this, "zl::frmGraphx: activation", [this] {
                // Tested again because the command runs later, and the window may have been closed
                // or hidden in the meantime.
                if (!closing_ && isVisible()) activate();
            });
    });

    // Load.
    GraphState& g = s_.graph;
    g.CommentsEdited = 0;
    if (g.TimeShiftStep == 0) g.TimeShiftStep = 0.1;
    w_.ScrollSteps = w_.ZoomSteps = 0;
    g.DualCursorOn = 0;
    g.CursorOn = 0;
    g.LineTimeShift.assign(g.LineTimeShift.size(), 0.0);
    g.AlignLine = -1;
    g.ShowAdjustedTiming = 0;
    // Section mode outlines part of a test to keep. Autoscaling is forced on for it, and section_
    // is created here only in this mode, so other code has to test it for null.
    if (s_.output.SectionMode == 1) {
        for (int i = 2; i <= 16; ++i) buttons_[static_cast<size_t>(i)]->hide();
        s_.startup.AutoScale = 1;
        section_ = new GraphSectionKeep(s_, services_, *this, openers_.sectionKeep);
    }
    // With the preference at 1, AutoScale stays as it was; otherwise a new graph starts
    // autoscaled.
    if (s_.prefs.Pref[kPrefAutoscaleNewGraph] != 1) s_.startup.AutoScale = 1;
    w_.LegendScroll = 0;
    s_.output.MapPointStep = 0;
}

// closeEvent closes the history log too, but a window deleted without being closed gets no close
// event.
frmGraphx::~frmGraphx()
{
    if (history_) history_->close();
}

// Layout figures are in twips, 1440 to the inch, and Qt works in pixels. At 96 dots per inch this
// gives 15; that is also the answer when no screen or no usable resolution is known.
double frmGraphx::twipsPerPixel() const
{
    const QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen();
    const double dpi = sc ? sc->logicalDotsPerInchY() : 96;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

// Sizes, builds and then shows the window. On false nothing could be read and buildGraph has
// already called close() on a window that deletes itself when closed, so the caller must not go on
// using it.
bool frmGraphx::showGraph()
{
    const QScreen* sc = QGuiApplication::primaryScreen();
    // The screen less its panels: the window is sized to what it can show in.
    const QRect avail = sc ? sc->availableGeometry() : QRect(0, 0, 1024, 768);
    const double tpp = twipsPerPixel();
    // SizeGraphWindow works in twips: a 1920 pixel wide screen at 15 twips per pixel goes in as
    // 28800, and the result is divided back into pixels.
    const GraphWindowRect r = SizeGraphWindow(avail.width() * tpp, avail.height() * tpp,
                                              s_.prefs.Pref[kPrefLaptopGraph] == 1);
    setGeometry(QRect(static_cast<int>(r.left / tpp), static_cast<int>(r.top / tpp), static_cast<int>(r.width / tpp),
                      static_cast<int>(r.height / tpp)));
    // Built before it is seen: a graph of nothing never comes up.
    if (!activate())
        return false;
    ShowOpened(*this);
    // A note raised during the build was held back, since the window was not visible yet.
    // Exchanging it for 0 makes it appear once.
    if (const int note = std::exchange(noteWhenShown_, 0); note != 0 && openers_.library.showInfoTip)
        openers_.library.showInfoTip(note);
    return true;
}

void frmGraphx::buildToolbar()
{
    for (int i = 0; i < kButtons; ++i) {
        auto* b = new QPushButton(kToolCaptions[i], picture1_);
        b->setObjectName(QString("Command3D1_%1").arg(i));
        b->setToolTip(kTips[i]);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, i] {
            const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
            pressButton(i, m & Qt::ShiftModifier, m & Qt::ControlModifier);
        });
        buttons_[static_cast<size_t>(i)] = b;
    }
    // Max, Min and Avg need two cursors; setModeMenus and updateCursorMenu show them while both
    // are on.
    for (int i : {18, 19, 21}) buttons_[static_cast<size_t>(i)]->hide();
    buttons_[15]->setEnabled(static_cast<bool>(openers_.showScales));
    buttons_[17]->setEnabled(static_cast<bool>(openers_.showHistoryLog));
}

// Gives null for an unknown name. Code that writes items_[name] gets no such answer: the map would
// add a null action, so names used there must be ones buildMenus registered.
QAction* frmGraphx::menuItem(const std::string& name) const
{
    const auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

// Creates the menus and files the commands in items_ under their object names, through which
// setModeMenus and updateChecked reach them later. An action whose function is empty is created
// disabled, so a missing opener shows as a grey command.
void frmGraphx::buildMenus()
{
    QMenuBar* bar = menuBar();
    auto item = [this](QMenu* menu, const char* name, const QString& caption, std::function<void()> run,
                       bool enabled = true) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        // Read before run is moved into the connection below, after which it can no longer be
        // tested.
        a->setEnabled(enabled && static_cast<bool>(run));
        if (run) connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
        items_[name] = a;
        return a;
    };
    auto top = [this, bar](const char* name, const QString& caption, std::function<void()> run) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(name);
        a->setEnabled(static_cast<bool>(run));
        if (run) connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
        items_[name] = a;
        return a;
    };
    auto opener = [](const std::function<void()>& f) { return f; };
    // Qt flips the check of a checkable action when it is chosen, so choosing the one already
    // checked would clear it. updateChecked sets the checks from the state again, after the
    // command or when the menu next opens.
    auto checkable = [](QAction* a) {
        a->setCheckable(true);
        return a;
    };

    top("mnuBack", "Back", [this] {
        if (s_.output.SectionMode != 1) closeGraph();
        else if (section_) section_->keep();
    });
    // Section-keep mode's own commands are built with its outline.
    top("mnuCancel", "Cancel", {})->setVisible(false);
    top("mnuClearFrame", "Erase Outline", {})->setVisible(false);

    QMenu* file = bar->addMenu("File");
    file->menuAction()->setObjectName("mnuFile");
    items_["mnuFile"] = file->menuAction();
    // The toolbar changes some of the same settings, so the checks are brought up to date as the
    // menu opens.
    connect(file, &QMenu::aboutToShow, this, [this] { updateChecked(); });
    item(file, "mnuAddTest", "Add Test to Graph", openers_.library.showOpenTestDialog ? std::function<void()>([this] { addTest(); }) : nullptr);
    item(file, "mnuFilePrint", "Print Color (solid lines)", [this] { printGraph(false); });
    item(file, "mnuPrintBW", "Print Black && White (dashed lines)", [this] { printGraph(true); });
    item(file, "mnuPrintOptions", "Windows Print Options", [this] { printerSetup(); });
    file->addSeparator();
    checkable(item(file, "mnuDotMatrix", "Using Dot Matrix Printer", [this] {
        s_.config.DotMatrixPrinter = 1;
        updateChecked();
    }));
    checkable(item(file, "mnuNotDotMatrix", "Not Using Dot Matrix Printer", [this] {
        s_.config.DotMatrixPrinter = 0;
        updateChecked();
    }));
    file->addSeparator();
    item(file, "mnuEmail256", "Email 256 Color Graph", opener(openers_.email256));
    item(file, "mnuEmail16", "Email 16 Color Graph (smaller file)", opener(openers_.email16));
    file->addSeparator();
    item(file, "mnuPlotFileExit", "Exit", [this] { closeGraph(); });

    QMenu* format = bar->addMenu("Format");
    format->menuAction()->setObjectName("mnuFormat");
    items_["mnuFormat"] = format->menuAction();
    connect(format, &QMenu::aboutToShow, this, [this] { updateChecked(); });
    QAction* saveFormat = item(format, "mnuSaveFormat", "Save/Open/Edit Current Format", opener(openers_.showSavedFormats));
    saveFormat->setShortcut(QKeySequence(Qt::Key_F3));
    item(format, "mnuFormatDataToGraph", "Data To Graph (graph type)", opener(openers_.showGraphType) ? std::function<void()>([this] { graphType(); }) : nullptr);
    item(format, "mnuFormatHistory", "Which Tests to Graph (history log)", openers_.showHistoryLog ? std::function<void()>([this] { historyLog(); }) : nullptr);
    QMenu* multipliers = format->addMenu("Data Multipliers");
    // A change of multipliers rebuilds the whole graph, because formatGraph leaves the points as
    // they are.
    checkable(item(multipliers, "mnuProgramPicksMultipliers", "Let Program Pick (easiest)", [this] {
        s_.config.NoMultipliers = 0;
        rebuild();
    }));
    checkable(item(multipliers, "mnuNoMultipliers", "No Multipliers", [this] {
        s_.config.NoMultipliers = 1;
        rebuild();
    }));
    QMenu* lines = format->addMenu("Lines");
    checkable(item(lines, "mnuThinLines", "Thin Lines", [this] { setLineStyle(0, s_.config.LineThickness); }));
    checkable(item(lines, "mnuThick", "Thick", [this] { setLineStyle(1, 2); }));
    checkable(item(lines, "mnuThicker", "Thicker", [this] { setLineStyle(1, 4); }));
    checkable(item(lines, "mnuThickest", "Thickest", [this] { setLineStyle(1, 6); }));
    // Made anew for each opening, so that the title and the number of series per test are those of
    // the graph now shown. showInfoTip stays empty when the library offers none, which lets the
    // receiver test it.
    auto tools = [this] {
        GraphToolWindows t{w_.GraphTitle, w_.SeriesPerTest, openers_.showHelp, {}, openers_.library.showComment};
        if (openers_.library.showInfoTip) t.showInfoTip = [this](int note) { openers_.library.showInfoTip(note); };
        return t;
    };
    item(format, "mnuFormatEditTitles", "Edit Titles/Legend", [this, tools] { ShowGraphTitles(s_, services_, tools(), this); });
    item(format, "mnuPrintComments", "Edit Printed Comments and Data Output",
         [this, tools] { ShowPrintedComments(s_, services_, tools(), this); });
    QMenu* grid = format->addMenu("Grid");
    // The grid codes are 0 for standard, 1 for fine and -1 for none; formatGraph turns them into
    // the chart's own values.
    checkable(item(grid, "mnuStdGrid", "Standard Grid", [this] { setGrid(0); }));
    checkable(item(grid, "mnuFineGrid", "Fine Grid", [this] { setGrid(1); }));
    checkable(item(grid, "mnuNoGrid", "No Grid", [this] { setGrid(-1); }));
    QMenu* back = format->addMenu("Back Color");
    checkable(item(back, "mnuColorBlack", "Black", [this] { setBackColor(0); }));
    checkable(item(back, "mnuColorGrey", "Grey", [this] { setBackColor(7); }));
    checkable(item(back, "mnuColorWhite", "White", [this] { setBackColor(15); }));
    QMenu* legend = format->addMenu("Legend");
    checkable(item(legend, "mnuLegendSmaller", "Classic Labels (smaller)", [this] { setLegendSize(0); }));
    checkable(item(legend, "mnuLegendLarger", "Larger Labels", [this] { setLegendSize(1); }));
    checkable(item(legend, "mnuLegendLargest", "Largest Labels", [this] { setLegendSize(2); }));

    QMenu* view = bar->addMenu("View");
    view->menuAction()->setObjectName("mnuView");
    items_["mnuView"] = view->menuAction();
    connect(view, &QMenu::aboutToShow, this, [this] { updateChecked(); });
    item(view, "mnusavetofile", "save to file", opener(openers_.saveToFile));
    checkable(item(view, "mnuViewZoom", "Zoom", [this] { zoomMenu(); }));
    checkable(item(view, "mnuViewFull", "Full View", [this] { fullView(); }));
    item(view, "mnuSpecifyAxes", "Specify Scales (axes)", opener(openers_.showScales));
    view->addSeparator();
    checkable(item(view, "mnuAdjustedTiming", "Show Adjusted Timing", [this] {
        cursorsOffIfOn();
        s_.graph.ShowAdjustedTiming = 1;
        rebuild();
    }));
    checkable(item(view, "mnuOriginalTiming", "Show Original Timing", [this] {
        cursorsOffIfOn();
        s_.graph.ShowAdjustedTiming = 0;
        rebuild();
    }));
    // Sets the shifts to zero without changing how many there are, then builds again, because the
    // chart still holds the points as they were.
    item(view, "mnuResetOriginalTiming", "Reset Timing to Original Timing", [this] {
        s_.graph.LineTimeShift.assign(s_.graph.LineTimeShift.size(), 0.0);
        cursorsOffIfOn();
        rebuild();
    });
    timingMenu_ = view->addMenu("Timing Shift Size");
    // updateChecked compares TimeShiftStep with these same literals by ==. That works because the
    // value stored here is a plain copy and not computed; a step changed here has to be changed
    // there too.
    const std::pair<const char*, double> steps[] = {{"mnu001", 0.001}, {"mnu01", 0.01}, {"mnu1", 0.1}, {"mnu10", 1}};
    const char* stepCaptions[] = {".001 Seconds", ".01 Seconds", ".1 Seconds", "1.0 Seconds"};
    for (int i = 0; i < 4; ++i) {
        const double step = steps[i].second;
        checkable(item(timingMenu_, steps[i].first, stepCaptions[i], [this, step] {
            s_.graph.TimeShiftStep = step;
            updateChecked();
        }));
    }
    view->addSeparator();
    item(view, "mnuCursor", "Turn Cursor On", [this] { cursorCommand(); });
    item(view, "mnuShowCFs", "Correction Factors", [this] { showCorrectionFactors(); });
    item(view, "mnuShowComments", "Test Comments", [this] { showTestComments(); });
    item(view, "mnuCorrelationGraph", "Correlation Graph", [this] { ShowCorrelationGraph(s_, services_, w_, this); });
    item(view, "mnuCurrentReadings", "Current Readings (live display)", opener(openers_.showCurrentReadings));

    top("mnuDataToGraph", "Graph Type", openers_.showGraphType ? std::function<void()>([this] { graphType(); }) : nullptr);
    top("mnuAddTestPro", "Add Test", openers_.library.showOpenTestDialog ? std::function<void()>([this] { addTest(); }) : nullptr);
    top("mnuQuickCommonList", "History Log", openers_.showHistoryLog ? std::function<void()>([this] { historyLog(); }) : nullptr);
    top("mnuSingle", "Single Test", [this] { singleOrMultiple(false); });
    top("mnuMulti", "Multiple Tests", [this] { singleOrMultiple(true); });
    top("mnuHelp", "Help", openers_.showHelp ? std::function<void()>([this] { help(); }) : nullptr);
}

// Shows the menus and buttons that fit the mode: section keeping, one test or several, time axis
// or not. buildGraph calls it before the data is built, so the adjusted timing it may switch off
// is already off for the build.
void frmGraphx::setModeMenus()
{
    const bool section = s_.output.SectionMode == 1;
    const bool multiple = s_.config.MultipleTests == 1;
    items_["mnuBack"]->setText(section ? "OK (keep this section)" : "Back");
    for (const char* name : {"mnuCancel", "mnuClearFrame"}) items_[name]->setVisible(section);
    for (const char* name : {"mnuFile", "mnuFormat", "mnuView", "mnuDataToGraph", "mnuAddTestPro",
                             "mnuQuickCommonList"})
        items_[name]->setVisible(!section);
    items_["mnuMulti"]->setVisible(!section && !multiple);
    items_["mnuSingle"]->setVisible(!section && multiple);
    picture1_->setVisible(true);
    label2_->setVisible(section);
    if (section) {
        label2_->setText("Help:  Click and Drag Mouse to outline the portion of test to be kept.  Then click on 'OK "
                         "(keep this section)' to keep only the section outlined.  Click on 'Erase Outline' to erase "
                         "the current outline so you can draw the outline again.");
        // The help text takes the whole strip, so the buttons go, and the rest, which would show
        // some of them again, is skipped.
        for (QPushButton* b : buttons_) b->hide();
        return;
    }
    // Shows the whole run first; the two time alignment buttons are then hidden again where there
    // is no time axis or a single test.
    for (int i = 0; i <= 13; ++i) buttons_[static_cast<size_t>(i)]->show();
    const bool timeAxis = s_.config.GraphXType != 0 || s_.output.TroubleshootMode == 1;
    buttons_[0]->setVisible(timeAxis && multiple);
    buttons_[1]->setVisible(timeAxis && multiple);
    for (const char* name : {"mnuAdjustedTiming", "mnuOriginalTiming", "mnuResetOriginalTiming"})
        items_[name]->setVisible(timeAxis);
    timingMenu_->menuAction()->setVisible(timeAxis);
    if (!timeAxis) s_.graph.ShowAdjustedTiming = 0;
    for (int i : {14, 15, 16, 17, 20}) buttons_[static_cast<size_t>(i)]->show();
    for (int i : {18, 19, 21}) buttons_[static_cast<size_t>(i)]->setVisible(s_.graph.DualCursorOn == 1);
    placeButtons();
}

// Sets the checks from the settings alone, so it may be called freely once the menus exist. Values
// outside the listed codes fall to a default in some groups: a LegendSize of 5 checks the smaller
// labels.
void frmGraphx::updateChecked()
{
    ConfigState& c = s_.config;
    GraphState& g = s_.graph;
    items_["mnuLegendLargest"]->setChecked(c.LegendSize == 2);
    items_["mnuLegendLarger"]->setChecked(c.LegendSize == 1);
    items_["mnuLegendSmaller"]->setChecked(c.LegendSize != 1 && c.LegendSize != 2);
    items_["mnuDotMatrix"]->setChecked(c.DotMatrixPrinter != 0);
    items_["mnuNotDotMatrix"]->setChecked(c.DotMatrixPrinter == 0);
    const int thickness = lineThickness(c);
    items_["mnuThick"]->setChecked(thickness == 2);
    items_["mnuThicker"]->setChecked(thickness == 4);
    items_["mnuThickest"]->setChecked(thickness == 6);
    items_["mnuThinLines"]->setChecked(c.LineStyle == 0);
    items_["mnuStdGrid"]->setChecked(c.GridStyle == 0);
    items_["mnuFineGrid"]->setChecked(c.GridStyle == 1);
    items_["mnuNoGrid"]->setChecked(c.GridStyle == -1);
    items_["mnuColorBlack"]->setChecked(c.GraphBackColor == 0);
    items_["mnuColorGrey"]->setChecked(c.GraphBackColor == 7);
    items_["mnuColorWhite"]->setChecked(c.GraphBackColor == 15);
    items_["mnuProgramPicksMultipliers"]->setChecked(c.NoMultipliers == 0);
    items_["mnuNoMultipliers"]->setChecked(c.NoMultipliers != 0);
    items_["mnuViewFull"]->setChecked(s_.startup.AutoScale == 1);
    items_["mnuViewZoom"]->setChecked(s_.startup.AutoScale != 1);
    items_["mnuAdjustedTiming"]->setChecked(g.ShowAdjustedTiming == 1);
    items_["mnuOriginalTiming"]->setChecked(g.ShowAdjustedTiming != 1);
    items_["mnu10"]->setChecked(g.TimeShiftStep == 1);
    items_["mnu1"]->setChecked(g.TimeShiftStep == 0.1);
    items_["mnu01"]->setChecked(g.TimeShiftStep == 0.01);
    // Catches the remaining values too, so that one of the four sizes is checked.
    items_["mnu001"]->setChecked(g.TimeShiftStep != 1 && g.TimeShiftStep != 0.1 && g.TimeShiftStep != 0.01);
    items_["mnuShowCFs"]->setText("Correction Factors");
}

void frmGraphx::updateCursorMenu()
{
    items_["mnuCursor"]->setText(s_.graph.CursorOn == 1 ? "Turn Cursor Off" : "Turn Cursor On");
    // In section mode setModeMenus has hidden the whole toolbar, and showing a button here would
    // undo that.
    if (s_.output.SectionMode == 1) return;
    for (int i : {18, 19, 21}) buttons_[static_cast<size_t>(i)]->setVisible(s_.graph.DualCursorOn == 1);
    // Buttons shown or hidden move the ones after them along the strip.
    placeButtons();
}

// Lays the shown buttons side by side. A slot is a 24th of the width, which leaves room for the 22
// buttons: at 1200 pixels it is 50 wide and the button 48. Below 480 pixels the slot stays at 20.
void frmGraphx::placeButtons()
{
    const QWidget* c = centralWidget();
    const int stripH = picture1_->height();
    int x = 2;
    const int bw = std::max(20, static_cast<int>(c->width() / 24.0));
    for (QPushButton* b : buttons_) {
        // isHidden tells a button hidden on purpose. isVisible would be false for all of them
        // while the window itself is not up, and the first layout happens before that.
        if (b->isHidden()) continue;
        b->setGeometry(x, 1, bw - 2, stripH - 2);
        x += bw;
    }
}

// ---- lifecycle ----------------------------------------------------------------

bool frmGraphx::activate()
{
    GraphState& g = s_.graph;
    // Two one-time flags let an activation pass without building the graph again. Each is cleared
    // when used, and the answer is true because the graph already there still stands.
    if (s_.browse.SkipGraphActivate == 1) {
        s_.browse.SkipGraphActivate = 0;
        return true;
    }
    if (g.SkipActivateAfterNote == 1) {
        g.SkipActivateAfterNote = 0;
        return true;
    }
    g.GraphPrinting = 0;
    if (isMinimized()) showNormal();
    graph1_->show();
    graph2_->show();
    std::string caption = "Zephlog Analyzer v3.7  [ " + s_.report.GraphTestName + " ] ";
    if (s_.edition.CertifiedDyno == 1)
        caption = s_.edition.DynoModelName + " sn" + s_.edition.CertifiedDynoSpecs[24] + "  " + caption;
    setWindowTitle(qtdialogs::programText(caption));
    w_.PrintBlackWhite = 0;
    // Back at the front the graph starts without cursors; the line, the
    // readings and the Cursor menu all say so.
    if (g.CursorOn == 1) cursorsOff();
    // GraphCancelled keeps the present graph for this one time, as the condition then skips
    // buildGraph. The flag is cleared either way.
    const bool shown = s_.ui.GraphCancelled != 0 || buildGraph();
    s_.ui.GraphCancelled = 0;
    if (!shown)
        return false;
    showCursorState();
    updateChecked();
    return true;
}

// Reads the picked tests and draws the graph from the start. Returns false if nothing could be
// read, after calling close() on the window; callers must then stop working on the graph. With
// nothing picked it still returns true and leaves an empty legend.
bool frmGraphx::buildGraph()
{
    // Override cursors are stacked, so each way out below restores this one once; the failing path
    // does it before close().
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setModeMenus();
    GraphBuildHooks hooks;
    hooks.library = openers_.library;
    // A note from the build is shown at once when the window is up. Before that its number is kept
    // for showGraph, and a later note replaces an earlier one.
    hooks.showInfoNote = [this](int note) {
        if (!isVisible())
            noteWhenShown_ = note;
        else if (openers_.library.showInfoTip)
            openers_.library.showInfoTip(note);
    };
    const GraphBuilt built = BuildGraph(s_, services_.dialogs, w_, hooks);
    if (built == GraphBuilt::NothingRead) {
        QApplication::restoreOverrideCursor();
        close();
        return false;
    }
    // The series must be in the chart before formatGraph, which sets patterns, widths and scales
    // on the series it finds there.
    pushChart();
    if (section_) section_->graphBuilt();
    if (built == GraphBuilt::Drawn) {
        formatGraph();
        drawLegend();
    } else {
        // Nothing picked: the legend pane is cleared to the background.
        legend_ = LegendDrawing{};
        legend_.background = s_.config.GraphBackColor;
        graph2_->setDrawing(legend_);
        for (QPushButton* b : more_) b->hide();
    }
    QApplication::restoreOverrideCursor();
    return true;
}

// Used by commands that change what the graph is built from. After a failed build the window is
// closing, and the cursor menu is left alone.
void frmGraphx::rebuild()
{
    if (buildGraph())
        updateCursorMenu();
}

void frmGraphx::closeGraph()
{
    close();
}

void frmGraphx::closeEvent(QCloseEvent* e)
{
    // A second close event, such as one from code run during the first, is let through without
    // restoring the test twice.
    if (closed_) {
        e->accept();
        return;
    }
    // The section outline may refuse the close; nothing has been changed at this point.
    if (section_ && !section_->mayClose()) {
        e->ignore();
        return;
    }
    if (section_) section_->windowClosing();
    // Set before the working copy is opened below: from here a pending activation or the end of a
    // blink no longer draws.
    closing_ = true;
    closed_ = true;
    graph1_->setOverlay({});
    if (history_) history_->close();
    // Opening the working copy brings the current test back after the graph. The test of
    // SectionMode must come before its reset below, as section mode skips this step.
    if (s_.output.SectionMode == 0) {
        s_.files.FileOpFailed = 0;
        OpenFile(s_, services_.dialogs, kOpenWorkingCopy, openers_.library);
        // FileOpFailed was cleared just before, so 1 means this opening failed. The changed mark
        // from before the graph is put back only with the test itself.
        if (s_.files.FileOpFailed == 1)
            services_.dialogs.message("Encountered error retrieving current test data.  Should not happen.");
        else
            s_.test.TestChanged = s_.graph.TestChangedBeforeGraph;
        KeepEditedTestNotes(s_, openers_.library.showComment);
    }
    s_.graph.GraphTestNotesEdited = 0;
    s_.output.SectionMode = 0;
    s_.output.TroubleshootMode = 0;
    // A test opened later from the main window is not one added to the graph.
    s_.history.AddTestForGraph = 0;
    e->accept();
    // Called last, when the modes and flags of this graph are already reset.
    if (openers_.closed) openers_.closed();
}

// Divides the window between the button strip on top, the chart and the legend to its right.
// Without a size from GraphLayoutFor the chart takes 83 percent of the width.
void frmGraphx::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    const double tpp = twipsPerPixel();
    const QWidget* c = centralWidget();
    const double W = width() * tpp, H = height() * tpp;
    const GraphWindowLayout l = GraphLayoutFor(W, H);
    const bool section = s_.output.SectionMode == 1;
    // The strip is taller in section mode, where it holds the help text: at 15 twips per pixel 28
    // pixels against 24.
    const int stripH = static_cast<int>((section ? 430 : 360) / tpp);
    picture1_->setGeometry(0, 0, c->width(), stripH);
    label2_->setGeometry(0, 0, c->width(), stripH);
    placeButtons();
    const double chartW = l.resized ? l.chartWidth : 0.83 * W;
    const int top = stripH;
    graph1_->setGeometry(0, top, static_cast<int>(chartW / tpp), std::max(50, c->height() - top));
    const int legendLeft = static_cast<int>((l.resized ? l.legendLeft : 0.8 * W) / tpp);
    // The larger value keeps the legend off the chart. With the fixed shares, 15000 twips at 15
    // per pixel give a chart 830 pixels wide, whose last pixel is 829, and a legend wish of 800;
    // the legend then starts at 830.
    const int left = std::max(graph1_->geometry().right() + 1, legendLeft);
    graph2_->setGeometry(left, top, std::max(50, c->width() - left), std::max(50, c->height() - top));
    for (QPushButton* b : more_) b->resize(b->sizeHint());
    // Resizing can happen before the first build, when there is no legend to lay out.
    if (!legend_.items.empty()) drawLegend();
}

// ---- drawing -----------------------------------------------------------------

void frmGraphx::pushChart()
{
    // Starts from the chart's present model, so settings other than the series and the axis mode
    // carry over; the series are replaced completely.
    ChartModel m = graph1_->model();
    const GraphData& d = w_.data;
    m.series.assign(static_cast<size_t>(d.setCount()), ChartSeries{});
    const size_t n = static_cast<size_t>(d.pointCount());
    for (int k = 1; k <= d.setCount(); ++k) {
        const GraphDataSet& src = d.sets[static_cast<size_t>(k - 1)];
        ChartSeries& c = m.series[static_cast<size_t>(k - 1)];
        // Graph data arrays count from 1, so element 0 is skipped and they need at least n + 1
        // elements: for 3 points, elements 1 to 3 land at 0 to 2.
        c.x.assign(src.x.begin() + 1, src.x.begin() + 1 + static_cast<long>(n));
        c.y.assign(src.y.begin() + 1, src.y.begin() + 1 + static_cast<long>(n));
        c.hidden.assign(src.hidden.begin() + 1, src.hidden.begin() + 1 + static_cast<long>(n));
        c.color = src.color >= 0 ? src.color : kChartDefaultColor;
        c.pattern = SetPattern(k);
        const size_t ki = static_cast<size_t>(k - 1);
        // The names may be fewer than the sets; a set beyond them gets an empty label.
        c.label = ki < s_.graph.GraphSetName.size() ? s_.graph.GraphSetName[ki] : std::string();
    }
    m.x.automatic = m.y.automatic = true;
    graph1_->setModel(std::move(m));
}

// Keeps the graph data and the chart's copy of the hidden marks in step. Set and points count from
// 1 and last is included; the chart's own indexes are one lower.
void frmGraphx::hidePoints(int set, int first, int last, bool hide)
{
    ChartModel& m = graph1_->editModel();
    ChartSeries& c = m.series[static_cast<size_t>(set - 1)];
    for (int p = first; p <= last; ++p) {
        w_.data.setHidden(set, p, hide);
        c.setHidden(static_cast<size_t>(p - 1), hide);
    }
}

void frmGraphx::formatGraph()
{
    // The step that scrolling, zooming and autoscaling share: the callers set AutoScale, the axis
    // limits or the step counts, then come here to have them applied to the series already in the
    // chart.
    GraphState& g = s_.graph;
    ConfigState& c = s_.config;
    // Scales, colours and lines only: the points stay as they are.
    ChartModel& m = graph1_->editView();
    m.background = c.GraphBackColor;
    g.GraphTextColor = c.GraphBackColor == 0 ? 15 : 0;
    m.textColor = g.GraphTextColor;
    // Black and white printing uses patterns to tell the lines apart, and it takes thin lines even
    // when the user chose thick ones.
    if (c.LineStyle == 0 || w_.PrintBlackWhite == 1) {
        m.thickLines = false;
        m.patternedLines = w_.PrintBlackWhite == 1;
        for (size_t k = 0; k < m.series.size(); ++k) m.series[k].pattern = SetPattern(static_cast<int>(k) + 1);
    } else {
        m.thickLines = true;
        m.patternedLines = false;
        for (ChartSeries& sr : m.series) sr.width = lineThickness(c);
    }
    updateCursorMenu();
    // Leaves the scales in w_.x and w_.y, which are copied to the chart below.
    FormatAxes(s_, w_, services_.dialogs, [this] { beep(); });
    auto axis = [](const GraphAxis& a, ChartAxis& to) {
        to.automatic = a.automatic;
        to.min = a.min;
        to.max = a.max;
        // The chart counts the divisions of a range across zero from zero,
        // on its larger side.
        const double step = a.divisions > 0 ? (a.max - a.min) / a.divisions : 1;
        // From -50 to 150 in 4 divisions the step is 50; the larger side is 150, so the chart gets
        // 3.
        to.divisions = (a.min < 0 && a.max > 0 && step > 0)
                           ? std::max(1, static_cast<int>(std::lround(std::max(a.max, -a.min) / step)))
                           : a.divisions;
        to.labelFormat = a.labelFormat;
    };
    axis(w_.x, m.x);
    axis(w_.y, m.y);
    m.title = (g.UseEditedTitles == 1 && !g.EditedGraphTitle.empty()) ? g.EditedGraphTitle : w_.GraphTitle;
    m.titleSize = 170;
    // The title may take 980 on the screen and 850 while GraphPrinting is 1.
    m.titleMaxWidth = 980 - 130 * g.GraphPrinting;
    m.titleSizeStep = 5;
    m.gridStyle = c.GridStyle == 1 ? kGridFine : c.GridStyle == -1 ? kGridNone : kGridStandard;
    graph1_->update();
    drawCursorLines();
}

// Lays the legend out from the state and w_, with the pane's own text measuring, and places the
// two scroll buttons. The layout is kept in legend_, which resizeEvent looks at.
void frmGraphx::drawLegend()
{
    const double tpp = twipsPerPixel();
    legend_ = DrawLegend(s_, w_, graph2_->width() * tpp, width() * tpp, height() * tpp,
                         [this](const std::string& t, int size) { return graph2_->measure(t, size); });
    // Remembered so that showCursorState can tell whether the legend drawn last fits the cursor
    // state.
    legendShowsCursor_ = s_.graph.CursorOn == 1;
    graph2_->setDrawing(legend_);
    const QWidget* c = centralWidget();
    QPushButton* up = more_[0];
    QPushButton* down = more_[1];
    down->setVisible(legend_.moreDown);
    down->move(static_cast<int>(0.98 * c->width()) - down->width(),
               std::max(0, static_cast<int>(0.09 * c->height()) - down->height() + graph2_->y()));
    up->setVisible(legend_.moreUp);
    up->move(static_cast<int>(0.98 * c->width()) - up->width(),
             static_cast<int>(0.93 * (graph1_->y() + graph1_->height())) - up->height());
    up->raise();
    down->raise();
}

void frmGraphx::drawCursorLines()
{
    // The lines are rebuilt from CursorOn and DualCursorOn, so calling this after turning a cursor
    // off removes them. The rest of the overlay stays.
    ChartOverlay o = graph1_->overlay();
    o.cursors.clear();
    if (s_.graph.CursorOn == 1) {
        o.cursors.push_back({w_.CursorX[0], kCursorColor});
        if (s_.graph.DualCursorOn == 1) o.cursors.push_back({w_.CursorX[1], kCursorColor});
    }
    // The drawn place is kept apart from CursorX, and scrollOrZoom takes it to put the cursor
    // back.
    w_.DrawnCursorX = w_.CursorX;
    graph1_->setOverlay(std::move(o));
}

// ---- look ---------------------------------------------------------------------

void frmGraphx::setLineStyle(int style, int thickness)
{
    s_.config.LineStyle = style;
    s_.config.LineThickness = thickness;
    formatGraph();
    updateChecked();
}

void frmGraphx::setGrid(int style)
{
    s_.config.GridStyle = style;
    formatGraph();
    updateChecked();
}

// The legend has its own background in its drawing, so it is redrawn along with the chart.
void frmGraphx::setBackColor(int color)
{
    cursorsOffIfOn();
    s_.config.GraphBackColor = color;
    formatGraph();
    drawLegend();
    updateChecked();
}

void frmGraphx::setLegendSize(int size)
{
    s_.config.LegendSize = size;
    drawLegend();
    updateChecked();
}

// ---- toolbar, keys, zoom ------------------------------------------------------

void frmGraphx::keyPressEvent(QKeyEvent* e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool one = shift != ctrl;   // both count as none
    switch (e->key()) {
    case Qt::Key_F1:
        help();
        return;
    case Qt::Key_Escape:
        // Escape first closes a panel open inside the window; the graph itself reacts only when
        // there was none.
        if (CloseInnerPanel(this)) return;
        if (s_.output.SectionMode != 1) closeGraph();
        else if (section_) section_->keep();
        return;
    case Qt::Key_Left:
        // Plain arrows move the cursor, Shift scrolls and Ctrl zooms, by pressing the matching
        // toolbar button. Left with Ctrl is button 10, which shrinks the graph sideways.
        pressButton(!one ? 4 : shift ? 6 : 10);
        return;
    case Qt::Key_Right:
        pressButton(!one ? 5 : shift ? 7 : 11);
        return;
    case Qt::Key_Up:
        // There is no cursor to move up or down, so these keys need exactly one of Shift and Ctrl.
        if (one) pressButton(shift ? 8 : 13);
        return;
    case Qt::Key_Down:
        if (one) pressButton(shift ? 9 : 12);
        return;
    default:
        QMainWindow::keyPressEvent(e);
    }
}

// Shows a tip unless its flag in InfoTipFlags is set or there is no window for tips. ChildFormOpen
// is 1 just for the length of the call.
void frmGraphx::showNote(int note)
{
    if (s_.config.InfoTipFlags[static_cast<size_t>(note)] != 0 || !openers_.library.showInfoTip) return;
    s_.ui.ChildFormOpen = 1;
    s_.ui.InfoNoteId = note;
    openers_.library.showInfoTip(note);
    s_.ui.ChildFormOpen = 0;
}

// beeped_ tells pressButton that the command failed, so it does not bring the window to the front.
void frmGraphx::beep()
{
    beeped_ = true;
    QApplication::beep();
}

// Runs a toolbar command for a click or a key. The modifier keys are held in shiftHeld_ and
// ctrlHeld_ for this one command and cleared afterwards; alignLine finds Shift there and
// cursorMove finds Ctrl.
void frmGraphx::pressButton(int index, bool shift, bool ctrl)
{
    shiftHeld_ = shift;
    ctrlHeld_ = ctrl;
    beeped_ = false;
    w_.ScrollSteps = w_.ZoomSteps = 0;
    const bool opened = OpensAWindow([&] { buttonCommand(index, shift); });
    shiftHeld_ = ctrlHeld_ = false;
    // The graph takes the keyboard back after its own work, not after a
    // button that opened a window (a note, the scales, the History Log,
    // which keeps the focus it was opened with).
    if (!beeped_ && !opened && !(index == 17 && history_) && isVisible())
        activateWindow();
}

void frmGraphx::buttonCommand(int index, bool shift)
{
    if (index >= 4 && index <= 13) showNote(kNoteScroll);
    switch (index) {
    case 0:
    case 1: alignLine(index == 0 ? 1 : -1); break;
    case 2:
        // Two cursors give way to one; a single cursor stays where it is.
        if (s_.graph.DualCursorOn == 1) cursorsOff();
        if (s_.graph.CursorOn == 1) {
            services_.dialogs.message("The cursor is already turned On");
        } else {
            s_.graph.DualCursorOn = 0;
            cursorCommand();
        }
        break;
    case 3:
        // cursorCommand is a switch, so it is called only when the cursor is on; otherwise it
        // would turn one on.
        if (s_.graph.CursorOn == 1) cursorCommand();
        else services_.dialogs.message("The cursor is already turned Off");
        break;
    case 4: cursorMove(-1, shift); break;
    case 5: cursorMove(1, shift); break;
    case 14: fullView(); break;
    case 15:
        if (openers_.showScales) openers_.showScales();
        break;
    case 16: printGraph(false); break;
    case 17: historyLog(); break;
    case 18: statistic(kStatMaximum); break;
    case 19: statistic(kStatMinimum); break;
    case 20: dualCursors(); break;
    case 21: statistic(kStatAverage); break;
    default:
        if (index >= 6 && index <= 13) scrollOrZoom(index, shift);
        break;
    }
}

// Moves or stretches one axis by steps. formatGraph applies the steps, and they are zeroed at the
// end so that the next redraw does not move the graph again. Button 7 with Shift gives ScrollSteps
// of -4 (-1 times 4) on axis 0, the horizontal one; button 12 alone gives ZoomSteps of 1 on axis
// 1.
void frmGraphx::scrollOrZoom(int button, bool shift)
{
    GraphState& g = s_.graph;
    if (g.CursorOn == 1) {
        // The cursor is taken off during the change and put back afterwards. cursorsOff also ends
        // dual cursors, so one cursor comes back.
        w_.RestoreCursor = 1;
        w_.RestoreCursorX = w_.DrawnCursorX[static_cast<size_t>(w_.ActiveCursor)];
        cursorsOff();
    }
    s_.startup.AutoScale = 0;
    static constexpr int kScroll[] = {1, -1, -1, 1};   // buttons 6 .. 9
    static constexpr int kZoom[] = {1, -1, 1, -1};     // buttons 10 .. 13
    const int times = shift ? 4 : 1;
    if (button <= 9) {
        w_.ScrollSteps = kScroll[button - 6] * times;
        w_.ScrollZoomAxis = button <= 7 ? 0 : 1;
    } else {
        w_.ZoomSteps = kZoom[button - 10] * times;
        w_.ScrollZoomAxis = button <= 11 ? 0 : 1;
    }
    formatGraph();
    drawLegend();
    updateCursorMenu();
    if (w_.RestoreCursor == 1) {
        w_.RestoreCursorX = w_.CursorX[static_cast<size_t>(w_.ActiveCursor)];
        // With RestoreCursor at 1 this is not a step to the right: cursorMove looks for the point
        // at RestoreCursorX.
        cursorMove(1, false);
        w_.RestoreCursor = 0;
    }
    w_.ScrollSteps = w_.ZoomSteps = 0;
}

void frmGraphx::fullView()
{
    cursorsOffIfOn();
    s_.startup.AutoScale = 1;
    formatGraph();
    drawLegend();
    updateCursorMenu();
    updateChecked();
}

void frmGraphx::zoomMenu()
{
    cursorsOffIfOn();
    // The instructions come once; the flag lives in the shared graph state, so another graph
    // window does not repeat them.
    if (s_.graph.ZoomInstructionsShown == 0) {
        s_.graph.ZoomInstructionsShown = 1;
        const std::string cr2 = std::string(1, '\r') + '\r';
        services_.dialogs.message(
            "After you click off this message, the graph will be drawn to the last 'Zoomed' scale used." + cr2 +
                "Move the mouse to upper left corner of an area you want to zoom in on.  Hold down the left mouse "
                "button while dragging the mouse to the lower right corner of the area to be zoomed.  Then release "
                "the mouse button to zoom in on this area." +
                cr2 +
                "If the zoomed area is too small, click on View and then on Full View.  Then click and drag the "
                "mouse to define the new area to zoom in on.  Zooming is possible most any time the vertical Cursor "
                "line is not on the graph." +
                cr2 + "This message is displayed only once for each new program session.",
            MsgButtons::OK, MsgIcon::None, zoomTitle());
    }
    s_.startup.AutoScale = 0;
    formatGraph();
    drawLegend();
    updateCursorMenu();
    updateChecked();
}

// Takes the press corner and the release corner in graph values. Swapping puts them in order, so a
// drag may go in either direction: from x 8 to x 3 gives AxisXMin 3 and AxisXMax 8.
void frmGraphx::zoomBox(double x1, double y1, double x2, double y2)
{
    GraphState& g = s_.graph;
    w_.ScrollSteps = w_.ZoomSteps = w_.ScrollZoomAxis = 0;
    g.AxisXMin = x1;
    g.AxisYMax = y1;
    g.AxisXMax = x2;
    g.AxisYMin = y2;
    if (g.AxisYMax < g.AxisYMin) std::swap(g.AxisYMax, g.AxisYMin);
    if (g.AxisXMax < g.AxisXMin) std::swap(g.AxisXMax, g.AxisXMin);
    s_.startup.AutoScale = 0;
    formatGraph();
}

// ---- cursors ------------------------------------------------------------------

void frmGraphx::cursorsOffIfOn()
{
    if (s_.graph.CursorOn == 1) cursorsOff();
}

// Clears both flags, so code that wants two cursors again must set DualCursorOn anew.
void frmGraphx::cursorsOff()
{
    s_.graph.CursorOn = 0;
    s_.graph.DualCursorOn = 0;
    showCursorState();
}

void frmGraphx::showCursorState()
{
    // The line, the readings and the menu caption are all drawn from the
    // cursor state, so none of them can speak for a cursor that is not
    // there, or miss one that is.
    drawCursorLines();
    if (legendShowsCursor_ != (s_.graph.CursorOn == 1)) drawLegend();
    updateCursorMenu();
}

// Gives the width of 4 pixels in x values: a plot 800 pixels wide showing 0 to 10 gives 0.05. It
// is 0 before the chart has a valid layout.
double frmGraphx::cursorClearance() const
{
    // A few pixels off the plot's edge, where the axis line runs.
    constexpr double kClearPixels = 4;
    const ChartGeometry& g = graph1_->geometryOfPlot();
    if (!g.valid || g.plot.width() <= 0) return 0;
    return kClearPixels * (g.x.max - g.x.min) / g.plot.width();
}

// Switches the cursors on or off. Turning on places one cursor, or two when the caller has set
// DualCursorOn, then draws the lines, readings and legend.
void frmGraphx::cursorCommand()
{
    GraphState& g = s_.graph;
    if (g.CursorOn == 1) {
        cursorsOff();
        drawLegend();
        updateCursorMenu();
        return;
    }
    // Set before the search, and taken back if no point shows on the graph.
    g.CursorOn = 1;
    double x = -9999;
    int point = 1;
    const double clear = cursorClearance();
    if (!FindCursorStart(w_, 0, x, point, clear)) {
        g.CursorOn = 0;
        services_.dialogs.message("No data points appear on graph.  Select Full View from menu before turning on the "
                                  "Cursor.");
        return;
    }
    w_.CursorX[0] = x;
    for (auto& cp : w_.CursorPoint) cp[0] = point;
    int last = point;
    // The readings use the second cursor's point when one was found, and the first one's
    // otherwise.
    if (g.DualCursorOn == 1) {
        double x2 = 10000000;
        int p2 = point;
        if (FindCursorStart(w_, 1, x2, p2, clear)) {
            w_.CursorX[1] = x2;
            for (auto& cp : w_.CursorPoint) cp[1] = p2;
            last = p2;
        }
    }
    drawCursorLines();
    ShowCursorReadings(s_, w_, last);
    drawLegend();
    updateCursorMenu();
}

// Moves a cursor one step, a long step with Shift, or back to a remembered place after a scroll or
// zoom. A step that finds no point beeps.
void frmGraphx::cursorMove(int direction, bool shift)
{
    GraphState& g = s_.graph;
    const bool putBack = direction > 0 && w_.RestoreCursor == 1;
    if (g.CursorOn == 0) {
        // With no cursor showing, an ordinary move first turns one on and then steps it. Putting
        // back just raises the flag, since the place is known already.
        if (direction < 0 || !putBack) {
            g.DualCursorOn = 0;
            cursorCommand();
            if (g.CursorOn == 0) return;
        } else {
            g.CursorOn = 1;
        }
    }
    // Ctrl picks the second cursor, and only while two are shown.
    w_.ActiveCursor = (g.DualCursorOn == 1 && ctrlHeld_) ? 1 : 0;
    const size_t c = static_cast<size_t>(w_.ActiveCursor);
    const AxisView vx = ViewOfAxis(w_.x, w_.DataXMin, w_.DataXMax);
    const double remembered = w_.CursorX[c];
    double target = w_.CursorX[c];
    int skip = putBack ? 0 : 2;
    if (shift && !putBack) {
        target += direction * 0.1 * (vx.max - vx.min);
        // The target is held within both the view and the data. With a view of 0 to 10 and the
        // cursor at 9.5, right asks for 10.5 and gets 10, or less where the data ends sooner.
        target = direction > 0 ? std::min({target, vx.max, w_.DataXMax}) : std::max({target, vx.min, w_.DataXMin});
        skip = 20;
    }
    if (putBack) target = w_.RestoreCursorX;
    CursorMove found;
    if (FindCursorMove(w_, direction, skip, vx.min, vx.max, target, found)) {
        w_.CursorX[c] = found.x;
        for (auto& cp : w_.CursorPoint) cp[c] = found.point;
        drawCursorLines();
        int p = found.point;
        ShowCursorReadings(s_, w_, p);
        drawLegend();
    } else {
        if (shift) w_.CursorX[c] = remembered;
        // A cursor that could not be put back is not on: no line and no
        // readings stand for it.
        if (putBack) cursorsOff();
        beep();
    }
}

void frmGraphx::clickPoint(int set, int point)
{
    if (s_.output.SectionMode == 1) return;
    GraphState& g = s_.graph;
    // Sets and points count from 1, and a click outside the built data is dropped.
    if (set < 1 || set > w_.data.setCount() || point < 1 || point > w_.data.pointCount()) return;
    w_.ActiveCursor = (g.DualCursorOn == 1 && ctrlHeld_) ? 1 : 0;
    const size_t c = static_cast<size_t>(w_.ActiveCursor);
    w_.CursorX[c] = w_.data.X(set, point);
    for (auto& cp : w_.CursorPoint) cp[c] = point;
    // The position is already set, so raising the flag is enough; cursorCommand would search for a
    // starting place instead.
    if (g.CursorOn == 0) {
        g.CursorOn = 1;
        updateCursorMenu();
    }
    drawCursorLines();
    int p = point;
    ShowCursorReadings(s_, w_, p);
    drawLegend();
}

void frmGraphx::dualCursors()
{
    GraphState& g = s_.graph;
    if (g.DualCursorOn == 1) {
        services_.dialogs.message("2 Cursors for Analyzing Data (average, max, min) are already being displayed");
        return;
    }
    // cursorCommand is a switch. If one cursor was on, the first call turns it off and clears
    // DualCursorOn, so the flag is set again and a second call places both.
    auto place = [&] {
        g.DualCursorOn = 1;
        w_.ActiveCursor = 0;
        cursorCommand();
        if (g.CursorOn == 0) {   // a single cursor was showing: now both
            g.DualCursorOn = 1;
            cursorCommand();
        }
    };
    place();
    // showNote makes the same test; it is repeated here because the cursors are placed again only
    // after a note was really shown.
    if (s_.config.InfoTipFlags[kNoteDualCursors] == 0 && openers_.library.showInfoTip) {
        showNote(kNoteDualCursors);
        cursorsOff();
        place();
    }
}

// Requests one figure for the stretch between the cursors; drawLegend then lays the legend out
// again with the result.
void frmGraphx::statistic(int which)
{
    s_.graph.DualCursorStat = which;
    DualCursorStats(s_, w_);
    drawLegend();
}

void frmGraphx::clickLegend(double x, double y)
{
    if (s_.output.SectionMode == 1) return;
    GraphState& g = s_.graph;
    w_.ScrollSteps = w_.ZoomSteps = w_.ScrollZoomAxis = 0;
    // With a cursor on, the strip past y 950 acts as three buttons: x up to 50 moves left, from
    // there to 100 right, and from 100 to 150 turns the cursor off. A click further right does
    // nothing.
    if (g.CursorOn == 1 && y > 950) {
        if (x > 50 && x < 100) {
            legendMove(1);
        } else if (x <= 50) {
            legendMove(-1);
        } else if (x >= 100 && x < 150) {
            cursorsOff();
            drawLegend();
            updateCursorMenu();
        }
        return;
    }
    const int t = LegendSetAt(w_, y);
    if (t == 0) return;
    if (g.CursorOn == 1) {
        cursorsOff();
        formatGraph();
        drawLegend();
        updateCursorMenu();
    }
    // With adjusted timing the click picks the line that the alignment buttons will move;
    // otherwise it blinks the set.
    if (g.ShowAdjustedTiming == 1) {
        const int spt = std::max(1, w_.SeriesPerTest);
        g.AlignLine = LineOfSet(t, spt);
        drawLegend();
    } else {
        // The blink may end when the window is already gone; the QPointer is then null and the
        // redraw is skipped.
        BlinkSet(*graph1_, w_.data, services_.clock, s_.steps, setOneBlinked_, t, [self = QPointer<frmGraphx>(this)] {
            if (self && !self->closing_) self->formatGraph();
        });
    }
}

// Steps the active cursor from the legend. Unlike cursorMove it does not choose the cursor or turn
// one on; clickLegend calls it only while one is on.
void frmGraphx::legendMove(int direction)
{
    const size_t c = static_cast<size_t>(w_.ActiveCursor);
    const AxisView vx = ViewOfAxis(w_.x, w_.DataXMin, w_.DataXMax);
    CursorMove found;
    if (FindCursorMove(w_, direction, 2, vx.min, vx.max, w_.CursorX[c], found)) {
        w_.CursorX[c] = found.x;
        for (auto& cp : w_.CursorPoint) cp[c] = found.point;
        drawCursorLines();
        int p = found.point;
        ShowCursorReadings(s_, w_, p);
    } else {
        beep();
    }
    drawLegend();
}

void frmGraphx::alignLine(int direction)
{
    GraphState& g = s_.graph;
    showNote(kNoteAlignment);
    g.ShowAdjustedTiming = 1;
    if (g.AlignLine == -1) g.AlignLine = 0;
    cursorsOffIfOn();
    int sets = 0;
    const int first = ShiftGraphLine(g, w_.data, g.AlignLine, g.GraphLineCount,
                                     AlignmentMove(g.TimeShiftStep, direction, shiftHeld_), sets);
    // Only the x values of the moved sets are copied to the chart, which spares a full build.
    // Point p of the chart is point p + 1 of the data.
    ChartModel& model = graph1_->editModel();
    for (int k = first; k < first + sets; ++k) {
        std::vector<double>& x = model.series[static_cast<size_t>(k - 1)].x;
        for (size_t p = 0; p < x.size(); ++p) x[p] = w_.data.X(k, static_cast<int>(p) + 1);
    }
    formatGraph();
    drawLegend();
}

// ---- commands -----------------------------------------------------------------

void frmGraphx::singleOrMultiple(bool multiple)
{
    showNote(multiple ? kNoteMultiple : kNoteSingle);
    s_.config.MultipleTests = multiple ? 1 : 0;
    // The items Single Test and Multiple Tests change places by themselves, as rebuild runs
    // setModeMenus.
    rebuild();
}

void frmGraphx::historyLog()
{
    if (!openers_.showHistoryLog) return;
    s_.ui.HistoryView = 1;
    s_.ui.HistoryCaller = 1;
    // One history log at a time; the kept pointer also lets the graph close it along with itself.
    if (history_) history_->close();
    history_ = openers_.showHistoryLog(this);
}

void frmGraphx::addTest()
{
    cursorsOffIfOn();
    // Marks the next test opened as one for the graph; closeEvent clears the mark.
    s_.history.AddTestForGraph = 1;
    s_.files.FileOpFailed = 0;
    if (openers_.library.showOpenTestDialog) openers_.library.showOpenTestDialog();
}

void frmGraphx::graphType()
{
    s_.ui.ChildFormOpen = 1;
    s_.ui.CalcMode = 1;
    if (openers_.showGraphType) openers_.showGraphType();
}

void frmGraphx::help()
{
    if (!openers_.showHelp) return;
    s_.ui.ChildFormOpen = 1;
    s_.ui.HelpTopic = s_.output.SectionMode == 1 ? kHelpTopicSection : kHelpTopicGraph;
    s_.ui.HelpPage = 0;
    openers_.showHelp(s_.ui.HelpTopic);
}

void frmGraphx::showCorrectionFactors()
{
    std::string text = std::string("Correction Factors for Current Tests:") + '\r' + '\r';
    const GraphState& g = s_.graph;
    for (int i = 0; i < g.GraphLineCount; ++i) {
        const size_t li = static_cast<size_t>(i);
        // The lists may be shorter than GraphLineCount; a missing entry shows as nothing.
        const std::string corr = li < s_.report.GraphLineCorrection.size() ? s_.report.GraphLineCorrection[li] : "";
        text += corr + "    " + (li < g.GraphLineCaption.size() ? g.GraphLineCaption[li] : "") + '\r';
    }
    services_.dialogs.message(text);
}

void frmGraphx::showTestComments()
{
    const GraphState& g = s_.graph;
    std::string text;
    for (int i = 0; i < g.GraphLineCount; ++i) {
        const size_t li = static_cast<size_t>(i);
        if (i > 0) text += "\r\n" + std::string(55, '-') + "\r\n";
        text += "Test File:  " + (li < g.GraphLineCaption.size() ? g.GraphLineCaption[li] : "") + "\r\n";
        text += (li < g.GraphLineSummaryHead.size() ? g.GraphLineSummaryHead[li] : "") + "\r\n";
        text += li < s_.report.GraphLineNotes.size() ? s_.report.GraphLineNotes[li] : "";
    }
    s_.report.TextWindowRefresh = 0;
    s_.report.TextWindowKind = kTextWindowComments;
    AnlsRprt report(s_, services_, text, kTextWindowComments, {}, openers_.library, this);
    // exec returns only when the report is closed, so a local object is enough.
    report.exec();
    QApplication::restoreOverrideCursor();
}

// ---- printing -----------------------------------------------------------------

void frmGraphx::paintGraphInto(QPainter& painter, const QRectF& area)
{
    // Paints the chart with its cursor lines but without the drag box, through a changed overlay.
    // The former overlay is put back so that the screen keeps its look.
    ChartOverlay o = graph1_->overlay();
    o.boxShown = false;
    o.xorLook = false;
    const ChartOverlay kept = graph1_->overlay();
    graph1_->setOverlay(o);
    graph1_->render(painter, area, s_.graph.CursorOn == 1);
    graph1_->setOverlay(kept);
}

void frmGraphx::paintLegendInto(QPainter& painter, const QRectF& area)
{
    // The legend laid out again for the printed rectangle, whose shape is
    // not the pane's, in type a reader can read on paper; the statistic
    // the pane showed is shown again.
    const PrintedLegend printed(area, *painter.device(), graph2_->font());
    if (w_.StatShown != 0) s_.graph.DualCursorStat = w_.StatShown;
    const double tpp = twipsPerPixel();
    // The window's own size still goes in for the rest of the layout; only the legend's width is
    // the printed one.
    const LegendDrawing drawing =
        DrawLegend(s_, w_, printed.twipsWide(), width() * tpp, height() * tpp,
                   [&printed](const std::string& t, int size) { return printed.measure(t, size); });
    printed.paint(painter, drawing);
}

// Turns the window itself into the printed look, has the pages painted from it, and then restores
// it. The pictures are functions that read the live state, so the printing settings must hold
// until PrintGraph returns.
void frmGraphx::printGraph(bool blackWhite)
{
    GraphState& g = s_.graph;
    w_.PrintBlackWhite = blackWhite ? 1 : 0;
    w_.ScrollSteps = w_.ZoomSteps = 0;
    if (w_.StatShown != 0) g.DualCursorStat = w_.StatShown;
    // Printing uses a white background; the user's own is kept here, as the setting itself is
    // changed for the time being.
    const int keptBack = s_.config.GraphBackColor;
    g.GraphPrinting = 1;
    if (keptBack != 15) s_.config.GraphBackColor = 15;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    formatGraph();
    drawLegend();

    GraphPrintPictures pictures;
    // The cast needs the printing service to hand over a QtPagePaint.
    pictures.graph = [this](PagePaint& page) {
        auto& qt = static_cast<QtPagePaint&>(page);
        paintGraphInto(qt.painter, qt.rect);
    };
    pictures.legend = [this](PagePaint& page) {
        auto& qt = static_cast<QtPagePaint&>(page);
        paintLegendInto(qt.painter, qt.rect);
    };
    pictures.windowTwipsWide = width() * twipsPerPixel();
    PrintGraph(s_, services_, pictures);

    // The settings go back before the redraw, which would otherwise leave the print colours on the
    // screen.
    s_.config.GraphBackColor = keptBack;
    w_.PrintBlackWhite = 0;
    g.GraphPrinting = 0;
    formatGraph();
    drawLegend();
    QApplication::restoreOverrideCursor();
    showNote(kNotePrinted);
}

// An unknown stored orientation is offered as portrait. Cancelling leaves the settings alone, and
// an empty printer name in the answer means the default printer, whose name is then stored.
void frmGraphx::printerSetup()
{
    const int o = s_.config.PrinterOrientation;
    auto choice = services_.printer.setup(s_.config.PrinterName, o == kPortrait || o == kLandscape ? o : kPortrait);
    if (!choice) return;
    s_.config.PrinterOrientation = choice->orientation;
    s_.config.PrinterName = choice->printer.empty() ? services_.printer.defaultPrinter() : choice->printer;
}

// Renders the window and its child widgets, so other windows lying over it do not appear.
QImage frmGraphx::grabWindow()
{
    return grab().toImage();
}

} // namespace zl
