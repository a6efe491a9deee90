/*
 * Shows the history log as a grid whose cells act as commands, and rebuilds the whole grid from
 * the program state after a change instead of patching single cells. A click travels from the grid
 * to clickCell or doubleClickRow, on to a library function that changes the state, and back
 * through fillGrid, which reads it again. The mode, read once from HistoryCaller during
 * construction, decides which menu items show, how wide the columns are and what closing does.
 * Printing goes the other way and takes its texts from the filled grid. Menu commands store their
 * choice in the state before they close the window, because closing ends in done(), where the
 * report may be recomputed at once.
 */
#include "library/ui/frmHistory.h"

#include <algorithm>

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/PrintJobs.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "library/HistoryPrint.h"
#include "library/HistoryView.h"
#include "library/ui/UiText.h"
#include "platform/CommandWatch.h"
#include "platform/LeaveRule.h"
#include "platform/GridSections.h"
#include "platform/KeyChoice.h"

namespace zl {

namespace {

// Base of the help topics: the mode is added to it, so the report mode (2) opens topic 612.
constexpr int kHelpTopicHistory = 610;
// Turns the twip widths below into pixels, with the fraction dropped: 2810 twips make 187 pixels.
constexpr double kTwipsPerPixel = 15.0;
// Column widths in twips, and what modes 1 and 2 take off some of them.
constexpr int kWidths[kHistoryColumns] = {2810, 650, 1400, 450, 1000, 550, 1400, 1000, 1700, 1700, 500, 500, 500, 500};
// Columns marked true lose 50 twips outside the log mode: column 1 goes from 650 to 600 twips,
// that is from 43 to 40 pixels.
constexpr bool kNarrowed[kHistoryColumns] = {false, true, false, true, true, true, false,
                                             true,  true, true,  true, true, true, true};

} // namespace

// caller_ is a copy, so a later change of HistoryCaller does not alter a window that already
// exists. The handlers below compare against this copy.
frmHistory::frmHistory(ProgramState& s, Services& services, LibraryWindows windows, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), windows_(std::move(windows)), caller_(s.ui.HistoryCaller)
{
    // Each coming fills the grid again; leaving the window drops a kept
    // view choice and a print asked for.
    WhenActiveOrLeft(*this, [this] { fillGrid(); }, [this](QWidget*) {
        // View 2 survives leaving the window; any other value falls back to 0.
        if (s_.ui.HistoryView != 2)
            s_.ui.HistoryView = 0;
        s_.browse.PrintHistoryRequested = 0;
    });
    setObjectName("frmHistory");
    setWindowTitle("Test History");
    setModal(false);
    bar_ = new QMenuBar(this);
    // A null menu puts the item straight on the bar. The object name is the key menuItem()
    // searches by, so it must stay unique among the actions.
    auto add = [this](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu ? menu->addAction(caption) : bar_->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    QAction* back = add(nullptr, "mnuBack", "Close History Log");
    QAction* these = add(nullptr, "mnuGraphTheseTests", "Graph Tests Marked 'Yes'");
    QAction* current = add(nullptr, "mnuCurrentOnly", "Graph Current Test Only");
    QAction* clear = add(nullptr, "mnuClearHistory", "Clear (erase) History");
    QMenu* print = bar_->addMenu("Print");
    print->menuAction()->setObjectName("mnuPrint");
    QAction* printHistory = add(print, "mnuPrintPrint", "Print History");
    QAction* printerSetup = add(print, "mnuPrinterSetup", "Windows Printer Setup");
    QAction* help = add(nullptr, "mnuHelp", "Help");
    help->setEnabled(false);

    grid_ = new QTableWidget(this);
    grid_->setObjectName("Grid1");
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar_);
    layout->addWidget(grid_, 1);
    layout->addWidget(label1_);

    // Back belongs to the log mode, the two choices of tests to the picking modes, so the user
    // sees either the one or the other two.
    const bool picking = caller_ != kHistoryLogMode;
    these->setVisible(picking);
    current->setVisible(picking);
    back->setVisible(!picking);
    if (caller_ == kHistoryReportMode) {
        current->setText("Report Current Test Only");
        these->setText("Report Tests Marked 'Yes'");
    }
    connect(back, &QAction::triggered, this, [this] {
        if (caller_ == kHistoryLogMode)
            s_.ui.HistoryView = 0;
        close();
    });
    // The flag is written before close(), since in report mode closing runs the recompute, which
    // has to find the choice already made.
    connect(current, &QAction::triggered, this, [this] {
        if (caller_ == kHistoryReportMode)
            s_.report.ReportMultiTests = 0;
        else
            s_.config.MultipleTests = 0;
        close();
    });
    connect(these, &QAction::triggered, this, [this] {
        if (caller_ == kHistoryReportMode) {
            s_.report.ReportMultiTests = 1;
        } else {
            s_.browse.SkipGraphActivate = 0;
            s_.config.MultipleTests = 1;
        }
        close();
    });
    connect(clear, &QAction::triggered, this, [this] {
        if (ClearHistory(s_, services_.dialogs))
            fillGrid();
    });
    connect(printHistory, &QAction::triggered, this, &frmHistory::printHistory);
    connect(printerSetup, &QAction::triggered, this, &frmHistory::printerSetup);
    connect(help, &QAction::triggered, this, [this] {
        if (showHelp_)
            showHelp_(kHelpTopicHistory + caller_);
    });
    // Row 0 holds the headings.
    OnGridChoice(
        grid_,
        [this](int r, int c) {
            // Grid row 1 is log row 0, hence the shift by one; clicks on the headings are dropped.
            if (r > 0)
                clickCell(r - 1, c);
        },
        [this](int r, int) {
            if (r > 0)
                doubleClickRow(r - 1);
        },
        1);

    if (parent) {
        // Sits along the parent's lower edge, at least 600 wide. For a parent of 1000 by 700 the
        // window is 996 wide and starts 700 - 330 - 4 = 366 below the parent's top.
        const int w = std::max(600, parent->width() - 4);
        resize(w, 330);
        move(parent->x(), parent->y() + std::max(0, parent->height() - height() - 4));
    } else {
        resize(1000, 330);
    }
    fillGrid();
}

void frmHistory::setHelpWindow(std::function<void(int)> show)
{
    showHelp_ = std::move(show);
    if (QAction* a = menuItem("mnuHelp"))
        a->setEnabled(static_cast<bool>(showHelp_));
}

// Looks below the menu bar first, which includes the items inside the Print menu, then among all
// actions of the window. An unknown name gives null, so callers must check.
QAction* frmHistory::menuItem(const char* name) const
{
    for (QAction* a : bar_->findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Needs a filled grid, as the widest value of a column counts as well as its nominal width. Runs
// after each fill and each resize.
void frmHistory::setColumnWidths()
{
    const int b = caller_ == kHistoryLogMode ? 0 : 50;
    for (int c = 0; c < kHistoryColumns; ++c) {
        int twips = kWidths[c] - (kNarrowed[c] ? b : 0);
        // In log mode the columns from kHistColPicked to kHistColPickedRuns serve no purpose, so
        // they are folded: 10 twips come to 0 pixels, and their contents are not allowed to widen
        // them.
        const bool folded = caller_ == kHistoryLogMode && c >= kHistColPicked && c <= kHistColPickedRuns;
        if (folded)
            twips = 10;
        // A column is never narrower than its widest value: the grid
        // scrolls sideways rather than cut one.
        const int needed = folded ? 0 : static_cast<const QAbstractItemView*>(grid_)->sizeHintForColumn(c);
        SetGridColumnWidth(*grid_, c, std::max(static_cast<int>(twips / kTwipsPerPixel), needed));
    }
}

void frmHistory::fillGrid()
{
    const int rows = HistoryRows(s_);
    // The size is only ever raised here; a log with fewer rows leaves it as it was.
    s_.prefs.HistoryLogSize = std::max(s_.prefs.HistoryLogSize, rows);
    // Clearing also drops the heading cells, so row 0 has to be built again along with the log
    // rows.
    grid_->clear();
    grid_->setColumnCount(kHistoryColumns);
    grid_->setRowCount(rows + 1);
    grid_->horizontalHeader()->hide();
    const auto headings = HistoryHeadings(s_, caller_);
    for (int c = 0; c < kHistoryColumns; ++c) {
        auto* item = new QTableWidgetItem(uiText(headings[c]));
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        grid_->setItem(0, c, item);
    }
    for (int r = 0; r < rows; ++r) {
        const auto cells = HistoryRowCells(s_, r);
        for (int c = 0; c < kHistoryColumns; ++c)
            grid_->setItem(r + 1, c, new QTableWidgetItem(uiText(cells[c])));
    }
    setColumnWidths();
    label1_->setText(uiText(HistoryHelpLine(s_, caller_)));
    // The print asked for by the print options: a command of the window,
    // never inside the window system's activation nor another command.
    if (s_.browse.PrintHistoryRequested == 1 && isVisible())
        CommandLater(s_.steps, this, "zl::frmHistory: print asked for", [this] {
            // Asked again because the state can change between queueing and running. If two fills
            // queued the command, the first print takes the request back to 0 and the second finds
            // nothing to do.
            if (s_.browse.PrintHistoryRequested == 1 && isVisible())
                printHistory();
        });
}

void frmHistory::printHistory()
{
    // Questions asked during a print can let further commands in; a second print started meanwhile
    // ends here.
    if (printing_)
        return;
    printing_ = true;
    // The request is taken now: the print's own questions turn the
    // activation away and back, which fills the grid again.
    const bool requested = s_.browse.PrintHistoryRequested == 1;
    s_.browse.PrintHistoryRequested = 0;
    // One entry per grid row, headings included. A missing cell still adds an empty text, so every
    // row keeps kHistoryColumns entries and the columns stay aligned.
    HistoryGridTexts texts(static_cast<size_t>(grid_->rowCount()));
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 0; c < kHistoryColumns; ++c) {
            const QTableWidgetItem* item = grid_->item(r, c);
            texts[static_cast<size_t>(r)].push_back(item ? programTextOf(item->text()) : std::string());
        }
    PrintHistoryLog(s_, services_, texts);
    printing_ = false;
    s_.browse.StopPrinting = 0;
    // Only a print asked for from outside closes the window afterwards, and only with view 0; one
    // started from the menu leaves it open.
    if (requested && s_.ui.HistoryView == 0)
        close();
}

void frmHistory::printerSetup()
{
    WindowsPrinterSetup(s_, services_);
}

// Expects a log row, not a grid row. Columns without a case only record GridColClicked and leave
// the grid alone.
void frmHistory::clickCell(int row, int column)
{
    s_.browse.GridColClicked = column;
    bool changed = false;
    switch (column) {
    case kHistColPath:
        if (OpenFromHistory(s_, services_.dialogs, windows_, row, caller_, true, save_)
            == HistoryOpenResult::OpenedCloseWindow) {
            // Returns at once, so a window that has just closed is not filled again. Every other
            // result of the open falls through to the refill.
            close();
            return;
        }
        changed = true;
        break;
    case kHistColPicked:
    case kHistColSave:
        changed = ToggleHistoryMark(s_, services_.dialogs, row, column, caller_);
        break;
    case kHistColTitle:
        changed = EditHistoryTitle(s_, services_.dialogs, row, caller_);
        break;
    case kHistColPickedRuns:
        changed = EditHistoryRuns(s_, services_.dialogs, row, caller_);
        break;
    default:
        break;
    }
    if (changed)
        fillGrid();
}

void frmHistory::doubleClickRow(int row)
{
    // In the picking modes a double click does nothing beyond what its single click did.
    if (caller_ != kHistoryLogMode)
        return;
    if (OpenFromHistory(s_, services_.dialogs, windows_, row, caller_, false, save_)
        == HistoryOpenResult::OpenedCloseWindow)
        close();
    else
        fillGrid();
}

void frmHistory::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    setColumnWidths();
}

void frmHistory::done(int result)
{
    // Closing can lead back here while the first call is still running; the latch lets the
    // recompute run once at most.
    if (finished_)
        return;
    finished_ = true;
    if (caller_ == kHistoryLogMode)
        s_.ui.HistoryView = 0;
    // Closing runs the caller's handling (the main screen's update, the
    // report again): what comes after it is taken now.
    const std::function<void()> recompute = caller_ == kHistoryReportMode ? recompute_ : nullptr;
    // The recompute waits until the dialog is closed, and it runs from the local copy, so no
    // member is read after this call.
    QDialog::done(result);
    if (recompute)
        recompute();
}

} // namespace zl
