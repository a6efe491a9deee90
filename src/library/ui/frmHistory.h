// The history window ("Test History"): the history log as a grid, to reopen
// a logged test, mark tests Save, edit titles and clear the log (caller 0),
// or to pick tests and their runs for a graph (1) or a report (2).
#pragma once

#include <functional>

#include <QDialog>

#include "library/LibraryWindows.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTableWidget;

namespace zl {

struct ProgramState;
struct Services;

class frmHistory : public QDialog {
    Q_OBJECT
public:
    // The caller is HistoryCaller as it stands.
    frmHistory(ProgramState& s, Services& services, LibraryWindows windows, QWidget* parent = nullptr);

    // The main window's Save command (the save question before an open).
    void setSaveCommand(std::function<void()> save) { save_ = std::move(save); }
    // The help window for a topic; without it Help stays disabled.
    void setHelpWindow(std::function<void(int topic)> show);
    // Report mode: recomputes the report for the tests picked when the
    // window closes (the results grid's MakeOutput and FillResultsGrid).
    void setReportRecompute(std::function<void()> recompute) { recompute_ = std::move(recompute); }

    QTableWidget* grid() const { return grid_; }
    QLabel* helpLine() const { return label1_; }
    QAction* menuItem(const char* name) const;

    // Fills the grid from the log; a shown window then prints the log when
    // PrintHistoryRequested asks for it.
    void fillGrid();
    // "Print History": the grid as it shows, then the end steps of a print
    // asked for by the print options window.
    void printHistory();
    // "Windows Printer Setup".
    void printerSetup();
    // A click (or double click) on a cell of log row `row`.
    void clickCell(int row, int column);
    void doubleClickRow(int row);

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void setColumnWidths();

    ProgramState& s_;
    Services& services_;
    LibraryWindows windows_;
    int caller_ = 0;
    bool finished_ = false;
    bool printing_ = false;
    std::function<void()> save_;
    std::function<void(int)> showHelp_;
    std::function<void()> recompute_;
    QMenuBar* bar_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* label1_ = nullptr;
};

} // namespace zl
