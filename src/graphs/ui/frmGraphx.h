// The graph window: the computed series of one or several tests, runs or
// laps as lines against time, RPM or speed, with a legend pane beside the
// chart, a toolbar of 22 buttons, cursors with readings and dual-cursor
// statistics, zoom and scrolling, data multipliers and printing. It opens
// as the normal graph, the troubleshoot graph of the current test or in
// section-keep mode; it rebuilds its graph from the test files every time
// it becomes active after another window of the program, and gives the
// current test back (the working copy reloaded) when it closes.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QMainWindow>
#include <QPointer>

#include "graphs/GraphLegend.h"
#include "graphs/GraphWork.h"
#include "graphs/ui/GraphSectionKeep.h"
#include "library/LibraryWindows.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWindow;

namespace zl {

struct ProgramState;
struct Services;
class PrintJob;
class ChartWidget;
class GraphLegendPane;

// The windows the graph window opens. An empty entry leaves its menu item
// (and toolbar button) disabled.
struct GraphWindowOpeners {
    // Opening tests for the build, the Add Test dialog (showOpenTestDialog)
    // and the main window's tip hook (showInfoTip: notes 10, 14, 20, 24,
    // 25, 27).
    LibraryWindows library;
    // The History Log window for picking the tests to graph (HistoryCaller
    // 1); the window returned is unloaded with the graph window.
    std::function<QWidget*(QWidget* parent)> showHistoryLog;
    // The calculation menu in graph mode.
    std::function<void()> showGraphType;
    // The help window on a topic.
    std::function<void(int topic)> showHelp;
    // Windows of the graph tools, e-mail and export and live readings.
    std::function<void()> showScales, showTitles, showPrintedComments, showSavedFormats, showCorrelation,
        showCurrentReadings, email256, email16, saveToFile;
    // After the window closed and the current test was reloaded.
    std::function<void()> closed;
    // Section-keep mode's save under a new name and run finder.
    SectionKeepWindows sectionKeep;
};

class frmGraphx : public QMainWindow {
    Q_OBJECT
public:
    frmGraphx(ProgramState& s, Services& services, GraphWindowOpeners openers, QWidget* parent = nullptr);
    ~frmGraphx() override;

    // Runs the window's first activation (the first build) and then shows
    // it placed by SizeGraphWindow, or, when the build read nothing it can
    // graph, closes it unseen. Whether it is shown.
    bool showGraph();

    // Form_Activate: rebuilds the graph unless a caller asked to skip.
    // False when the window closed because the build read nothing.
    bool activate();
    // Every build of the window goes through here: when the tests' files
    // gave nothing to graph (the build's message named the file), no empty
    // graph comes up or stays up: the window closes. False then.
    bool buildGraph();
    void formatGraph();
    void drawLegend();
    // Exit, Back (outside section-keep mode) and Esc.
    void closeGraph();

    // Toolbar button `index` pressed with the given keys held.
    void pressButton(int index, bool shift = false, bool ctrl = false);
    // What a button does, before the graph takes the keyboard back.
    void buttonCommand(int index, bool shift);

    // Cursor commands.
    void cursorCommand();
    // The least distance, in X units, of a cursor placed by turning it on
    // from the plot's edge.
    double cursorClearance() const;
    void cursorsOff();
    void clickPoint(int set, int point);
    void clickLegend(double x, double y);
    // The zoom box, corners in data coordinates (mouse down and up).
    void zoomBox(double x1, double y1, double x2, double y2);
    void zoomMenu();
    void fullView();

    // Printing through the printing service.
    void printGraph(bool blackWhite);
    // The graph and legend into page rectangles (the picture of each pane).
    void paintGraphInto(QPainter& painter, const QRectF& area);
    void paintLegendInto(QPainter& painter, const QRectF& area);

    // What tests and other windows read.
    GraphWork& work() { return w_; }
    ChartWidget* chart() const { return graph1_; }
    GraphLegendPane* legend() const { return graph2_; }
    QPushButton* toolbarButton(int i) const { return buttons_[static_cast<size_t>(i)]; }
    QAction* menuItem(const std::string& name) const;
    QLabel* helpLabel() const { return label2_; }
    GraphSectionKeep* sectionKeep() const { return section_; }
    const LegendDrawing& lastLegend() const { return legend_; }
    // The window as a picture of its size.
    QImage grabWindow();

    // Twips per pixel of the screen the window is on.
    double twipsPerPixel() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void buildToolbar();
    void setModeMenus();
    void updateChecked();
    void updateCursorMenu();
    // The tool buttons along the top strip, the shown ones side by side.
    void placeButtons();
    void pushChart();
    void drawCursorLines();
    // The cursor line(s), the legend's readings and the Cursor menu's
    // caption drawn from the cursor state.
    void showCursorState();
    void cursorMove(int direction, bool shift);
    void cursorsOffIfOn();
    void legendMove(int direction);
    void alignLine(int direction);
    void hidePoints(int set, int first, int last, bool hide);
    void graphType();
    void printerSetup();
    void scrollOrZoom(int button, bool shift);
    void dualCursors();
    void statistic(int which);
    void rebuild();
    void setLineStyle(int style, int thickness);
    void setGrid(int style);
    void setBackColor(int color);
    void setLegendSize(int size);
    void singleOrMultiple(bool multiple);
    void historyLog();
    void addTest();
    void showCorrectionFactors();
    void showTestComments();
    void help();
    void showNote(int note);
    void beep();
    // The Graph Scales window and the saved-formats panel (F3).
    void openScalesWindow();
    void openFormatPanel();

    ProgramState& s_;
    Services& services_;
    GraphWindowOpeners openers_;
    GraphWork w_;
    LegendDrawing legend_;
    bool legendShowsCursor_ = false;   // the legend was drawn with the cursor's readings
    ChartWidget* graph1_ = nullptr;
    GraphLegendPane* graph2_ = nullptr;
    QWidget* picture1_ = nullptr;
    QLabel* label2_ = nullptr;
    std::array<QPushButton*, 2> more_{};
    std::array<QPushButton*, 22> buttons_{};
    std::map<std::string, QAction*> items_;
    QMenu* timingMenu_ = nullptr;
    QPointer<QWidget> history_;
    GraphSectionKeep* section_ = nullptr;   // section-keep mode only
    QPointer<QWidget> scalesWindow_;
    QWidget* formatPanel_ = nullptr;
    bool shiftHeld_ = false, ctrlHeld_ = false;
    bool dragging_ = false;
    double dragX_ = 0, dragY_ = 0;
    bool beeped_ = false;
    bool setOneBlinked_ = false;   // set 1 has blinked since the window loaded
    bool closing_ = false;
    bool closed_ = false;
    // The graph's intro note, asked for by a build before the window is
    // shown: it comes once the graph is up (0 for none).
    int noteWhenShown_ = 0;
    int titleSize_ = 170;
};

} // namespace zl
