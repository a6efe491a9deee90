// The report screen: the summary of the current test at the top and the
// results grid below (or a text pane for some report kinds), with the menus
// that switch between a single-test report and a comparison of the tests
// picked in the History Log, print, export, show the tests' comments and go
// back to the main screen.
//
// It is the one child window of the main window: while it is shown it
// covers the main window's client area and its menu bar takes the place of
// the main window's. Every way of leaving it (Back, its close button, the
// main window closing) reloads the current test's working copy, since a
// comparison leaves another test's specs in the spec store; the working
// copy is written when the screen is first shown.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <QWidget>

#include "graphs/ResultsGrid.h"
#include "platform/CommandWatch.h"
#include "library/LibraryWindows.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QFrame;

namespace zl {

struct ProgramState;
struct Services;
class ResultsGridModel;

// The windows the report screen opens; an empty entry leaves its command
// disabled.
struct ReportScreenOpeners {
    // The main screen's two pictures (hidden while a report is shown).
    std::function<void()> hideMainPictures, showMainPictures;
    // The main window's comment box, information tips and test dialog.
    LibraryWindows library;
    // The History Log window in its report mode; `closed` runs when it closes.
    std::function<void(std::function<void()> closed)> showHistoryLog;
    // The comments viewer with one text.
    std::function<void(const std::string& text)> showComments;
    // The print options window (Print Results, the print button, Program
    // Printer Setup), the ASCII export window, the report selection.
    std::function<void()> showPrintOptions, showAsciiExport, showReportSelection;
    // The help window on a topic.
    std::function<void(int topic)> showHelp;
    // Loads the graph window without showing it (Ctrl+G).
    std::function<void()> loadGraphWindow;
};

class frmDispGrid : public QWidget {
public:
    frmDispGrid(ProgramState& s, Services& services, QMainWindow& host, ReportScreenOpeners openers);
    ~frmDispGrid() override;

    // FillResultsGrid for the report just computed, then shows the screen
    // over the main window. False when nothing was filled.
    bool fillAndShow();
    // The report run of Single Test and Multiple Tests: the output builder
    // for the current test, then the fill.
    void reportRun();
    // Lays the screen out and sets the Single and Multiple Tests menus.
    void setupResultsGrid();

    // The screen's commands.
    void back();
    void showComments();
    void windowsPrinterSetup();
    bool isShownOverHost() const { return shown_; }

    // What other windows and tests read.
    const ResultsGrid& grid() const { return grid_; }
    QTableView* gridView() const { return grdOut_; }
    QPlainTextEdit* textPane() const { return txtResults_; }
    QLabel* summaryLabel(int i) const { return label1_[i]; }
    QLabel* hint() const { return label2_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QAction* menuItem(const std::string& caption) const;
    // The X title shown in the grid's corner (row 0 of column 0).
    QString cornerText() const;
    // Current cell of the grid in grid rows and columns (row 0 the titles).
    int currentRow() const;
    int currentCol() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void activate();
    void historyLog();
    // Hides the screen, shows the main window's menu and pictures, and
    // reloads the working copy; false when the reload failed.
    bool unload();
    void historyViewClear();
    ReportHooks hooks() const;

    ProgramState& s_;
    Services& services_;
    QMainWindow& host_;
    ReportScreenOpeners openers_;
    ResultsGrid grid_;
    ResultsGridModel* model_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QWidget* area_ = nullptr;
    QFrame* panel_ = nullptr;
    QLabel* label1_[4] = {};
    QLabel* label2_ = nullptr;
    QLabel* corner_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QTableView* grdOut_ = nullptr;
    QPlainTextEdit* txtResults_ = nullptr;
    std::map<std::string, QAction*> items_;
    QMenu* multipleTests_ = nullptr;
    bool shown_ = false;
    bool hostMenuWasVisible_ = true;
    ActivationWork activation_;
};

} // namespace zl
