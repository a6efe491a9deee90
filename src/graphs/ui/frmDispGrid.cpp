/*
 * Shows a report as a table that covers the main window, with its own menu bar, four summary
 * labels and a comments button. A report run fills the grid through fillAndShow, which on first
 * showing also saves the current test to a working copy; activate then sets the menu marks and
 * setupResultsGrid lays everything out. Leaving by any road goes through unload, which brings the
 * main window's menu back and reloads the working copy. The flag shown_ ties these steps together,
 * and choices pass to other windows through the shared program state, written before an opener is
 * called.
 */
#include "graphs/ui/frmDispGrid.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QTableView>
#include <QFontMetrics>
#include <QStyle>
#include <QToolButton>

#include "core/Cp1252.h"
#include "core/PrefIndex.h"
#include "core/PrintJobs.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/SpecFile.h"
#include "platform/KeyChoice.h"
#include "platform/GridSections.h"
#include "platform/LeaveRule.h"
#include "platform/ProgramFonts.h"
#include "platform/TextBox.h"

namespace zl {

namespace {

constexpr double kTwipsPerPixel = 15.0;
// The design sizes are turned into pixels at a fixed 15 twips each, rounded to the nearest: a row
// of 255 twips is 17 pixels, the title row of 450 is 30.
int px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

constexpr int kHelpTopicReportScreen = 900;
constexpr int kHistoryCallerReport = 2;
constexpr int kTitleRowTwips = 450;
constexpr int kRowTwips = 255;
constexpr int kLabelTopTwips = 15;
constexpr int kLabelHeightTwips = 600;
// Summary labels 0 to 3: left and width in twips.
constexpr int kLabelPlace[4][2] = {{30, 2385}, {2400, 1815}, {4200, 1935}, {6120, 1065}};

// The pairs must be replaced first: were single carriage returns turned first, each "\r\n" would
// become two line breaks. The text is converted to UTF-8 last, because the grid holds it in code
// page 1252.
QString gridText(const std::string& cp1252)
{
    std::string t = Replace(cp1252, "\r\n", "\n");
    return QString::fromStdString(cp1252ToUtf8(Replace(t, "\r", "\n")));
}

QFont sansSerif(bool bold)
{
    QFont f("MS Sans Serif");
    f.setPointSizeF(WindowPoints(8.25));
    f.setBold(bold);
    return f;
}

} // namespace

// The grid's cells for the table view: row 0 and column 0 of the grid are
// the view's headers (the fixed title row and column), so a long report
// costs only the rows on the screen.
class ResultsGridModel : public QAbstractTableModel {
public:
    // The model keeps a reference to the window's grid and no copy, so the grid has to outlive it.
    ResultsGridModel(const ResultsGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}
    // Any change of the grid's contents has to run inside this call. The view then drops its old
    // indexes and asks for the row and column counts again, instead of reading cells that are
    // gone.
    void replaced(const std::function<void()>& replace)
    {
        beginResetModel();
        replace();
        endResetModel();
    }
    // One less than the grid's rows, because row 0 is the header; an empty grid gives 0 and not
    // -1. A valid parent has no rows, as a table model has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : std::max(grid_.rows - 1, 0); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : std::max(grid_.cols - 1, 0);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        // View cell (0, 0) is grid cell (1, 1), past the title row and column.
        return gridText(grid_.at(index.row() + 1, index.column() + 1));
    }
    // The column headings break between words onto the title row's second
    // line where a heading is wider than its column.
    void setHeadingWidths(const QFont& font, std::vector<int> widths)
    {
        headingFont_ = font;
        headingWidths_ = std::move(widths);
        // The wrapped text depends on the widths, so the view has to be told to fetch the headings
        // again.
        emit headerDataChanged(Qt::Horizontal, 0, std::max(columnCount() - 1, 0));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Horizontal) {
            if (section + 1 >= grid_.cols || grid_.rows <= 0) return {};
            const QString text = gridText(grid_.at(0, section + 1));
            // Until widths are set, or for a column beyond them, the heading stays on one line.
            if (section >= static_cast<int>(headingWidths_.size())) return text;
            return wrapped(text, QFontMetrics(headingFont_), headingWidths_[static_cast<size_t>(section)]);
        }
        return section + 1 < grid_.rows && grid_.cols > 0 ? gridText(grid_.at(section + 1, 0)) : QVariant();
    }

private:
    // Fills the first line word by word while it fits and puts all the rest on the second, however
    // wide that gets. With room for "one two" but not "one two three", the text "one two three
    // four" becomes "one two" over "three four". The first word is taken even when it is too wide,
    // so the first line is not left empty, and a text that has its own line break is not touched.
    static QString wrapped(const QString& text, const QFontMetrics& fm, int width)
    {
        if (text.contains('\n') || fm.horizontalAdvance(text) <= width) return text;
        const QStringList words = text.split(' ');
        QString first;
        int k = 0;
        for (; k < words.size(); ++k) {
            const QString longer = first.isEmpty() ? words[k] : first + ' ' + words[k];
            if (!first.isEmpty() && fm.horizontalAdvance(longer) > width) break;
            first = longer;
        }
        return k < words.size() ? first + '\n' + words.mid(k).join(' ') : text;
    }

    const ResultsGrid& grid_;
    QFont headingFont_;
    std::vector<int> headingWidths_;
};

frmDispGrid::frmDispGrid(ProgramState& s, Services& services, QMainWindow& host, ReportScreenOpeners openers)
    : QWidget(&host), s_(s), services_(services), host_(host), openers_(std::move(openers)),
      activation_(s.steps, *this, "zl::frmDispGrid: activation", [this] {
          if (shown_) activate();
      })
{
    setObjectName("frmDispGrid");
    setAutoFillBackground(true);
    setFont(sansSerif(true));
    hide();

    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    auto* closeBox = new QToolButton(menuBar_);
    closeBox->setObjectName("closeBox");
    closeBox->setText("X");
    closeBox->setToolTip("Close");
    closeBox->setAutoRaise(true);
    menuBar_->setCornerWidget(closeBox, Qt::TopRightCorner);
    connect(closeBox, &QToolButton::clicked, this, [this] { close(); });

    area_ = new QWidget(this);
    panel_ = new QFrame(area_);
    panel_->setObjectName("Panel3D1");
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Raised);
    for (int i = 0; i < 4; ++i) {
        label1_[i] = new QLabel(panel_);
        label1_[i]->setObjectName(QString("Label1_%1").arg(i));
        label1_[i]->setFont(sansSerif(false));
        label1_[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    command1_ = new QPushButton("Comments", panel_);
    command1_->setObjectName("Command1");
    cmdPrint_ = new QPushButton("Print", panel_);
    cmdPrint_->setObjectName("cmdPrint");
    connect(command1_, &QPushButton::clicked, this, &frmDispGrid::showComments);
    connect(cmdPrint_, &QPushButton::clicked, this, [this] {
        if (openers_.showPrintOptions) openers_.showPrintOptions();
    });
    cmdPrint_->setEnabled(static_cast<bool>(openers_.showPrintOptions));

    model_ = new ResultsGridModel(grid_, this);
    grdOut_ = new QTableView(area_);
    grdOut_->setObjectName("GrdOut");
    GridKeys(grdOut_);
    grdOut_->setModel(model_);
    grdOut_->setWordWrap(false);
    grdOut_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOut_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdOut_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOut_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdOut_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdOut_->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdOut_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdOut_->setCornerButtonEnabled(false);
    // Without this the style's own minimum would widen narrow columns beyond the widths worked out
    // in setupResultsGrid.
    grdOut_->horizontalHeader()->setMinimumSectionSize(1);
    grdOut_->verticalHeader()->setMinimumSectionSize(1);
    grdOut_->verticalHeader()->setDefaultSectionSize(px(kRowTwips));
    // The table's corner shows no text of its own, so this label lies over it and carries grid
    // cell (0, 0).
    corner_ = new QLabel(grdOut_);
    corner_->setObjectName("cornerTitle");
    corner_->setIndent(3);
    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection to the old one would hear nothing.
    connect(grdOut_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { historyViewClear(); });

    txtResults_ = NewTextBox(area_);
    txtResults_->setObjectName("txtResults");
    QFont fixed("Fixedsys");
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSize(9);
    txtResults_->setFont(fixed);
    txtResults_->setReadOnly(true);
    txtResults_->setPlainText("Test");
    txtResults_->hide();

    label2_ = new QLabel(
        "Click on 'Report Types' for another report, on 'History Log' to pick tests and 'Multiple Tests' to compare "
        "them, or on 'File' to save this table as a text file.", area_);
    label2_->setObjectName("Label2");
    label2_->setAlignment(Qt::AlignCenter);
    label2_->setAutoFillBackground(true);
    QPalette grey = label2_->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    label2_->setPalette(grey);

    buildMenus();
    // The screen is a plain child without a layout, so it learns of the main window's resizing and
    // closing through this filter.
    host_.installEventFilter(this);
}

frmDispGrid::~frmDispGrid() { host_.removeEventFilter(this); }

void frmDispGrid::buildMenus()
{
    // Makes the connection, the enabled state and the entry for menuItem in one place. The key is
    // the caption as written here, ampersand included, so the file item is found as "&File". An
    // empty `run` connects nothing, and the action is returned so that a shortcut can be set on
    // it.
    auto item = [this](QAction* a, const std::string& caption, bool enabled, std::function<void()> run) {
        a->setEnabled(enabled);
        if (run) connect(a, &QAction::triggered, this, [run] { run(); });
        items_[caption] = a;
        return a;
    };
    const bool printOptions = static_cast<bool>(openers_.showPrintOptions);
    item(menuBar_->addAction("Back"), "Back", true, [this] { back(); });

    QMenu* print = menuBar_->addMenu("&Print");
    item(print->addAction("Print Results"), "Print Results", printOptions, openers_.showPrintOptions)
        ->setShortcut(QKeySequence("Ctrl+P"));
    print->addSeparator();
    item(print->addAction("Windows Printer Setup"), "Windows Printer Setup", true, [this] { windowsPrinterSetup(); });
    item(print->addAction("Program Printer Setup"), "Program Printer Setup", printOptions, openers_.showPrintOptions);

    // The item is disabled when its opener is empty, which is why the opener is called without a
    // test here.
    item(menuBar_->addAction("Report Types"), "Report Types", static_cast<bool>(openers_.showReportSelection), [this] {
        s_.ui.ChildFormOpen = 1;
        s_.ui.CalcMode = 2;
        openers_.showReportSelection();
    });
    item(menuBar_->addAction("&File"), "&File", static_cast<bool>(openers_.showAsciiExport), openers_.showAsciiExport);
    item(menuBar_->addAction("History Log"), "History Log", static_cast<bool>(openers_.showHistoryLog),
         [this] { historyLog(); });
    // Starts disabled; setupResultsGrid enables it while several tests are being compared.
    item(menuBar_->addAction("Single Test"), "Single Test", false, [this] {
        s_.report.ReportMultiTests = 0;
        reportRun();
    });
    multipleTests_ = menuBar_->addMenu("Multiple Tests");
    QAction* only = item(multipleTests_->addAction("Show Data Only"), "Show Data Only", true, [this] {
        s_.report.ReportShowDifference = 0;
        s_.report.ReportMultiTests = 1;
        reportRun();
    });
    QAction* diff = item(multipleTests_->addAction("Show Data and Difference"), "Show Data and Difference", true, [this] {
        s_.report.ReportShowDifference = 1;
        s_.report.ReportMultiTests = 1;
        reportRun();
    });
    only->setCheckable(true);
    diff->setCheckable(true);

    QMenu* help = menuBar_->addMenu("Help(F1)");
    const bool helpShown = static_cast<bool>(openers_.showHelp);
    auto runHelp = [this] {
        if (!openers_.showHelp) return;
        s_.ui.ChildFormOpen = 1;
        s_.ui.HelpTopic = kHelpTopicReportScreen;
        s_.ui.HelpPage = 0;
        openers_.showHelp(kHelpTopicReportScreen);
    };
    help->setEnabled(helpShown);
    // No action is passed here, since runHelp is connected below twice: to the menu's opening, and
    // to the item, which F1 triggers without opening the menu.
    item(help->addAction("Help"), "Help", helpShown, {})->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QMenu::aboutToShow, this, runHelp);
    connect(items_["Help"], &QAction::triggered, this, runHelp);

    // The shortcuts of the hidden Graph and View menus.
    auto* graph = new QAction("graph", this);
    graph->setShortcut(QKeySequence("Ctrl+G"));
    graph->setEnabled(static_cast<bool>(openers_.loadGraphWindow));
    connect(graph, &QAction::triggered, this, [this] {
        s_.ui.HistoryCaller = 1;
        if (openers_.loadGraphWindow) openers_.loadGraphWindow();
    });
    auto* history = new QAction("Show &History Now", this);
    history->setShortcut(QKeySequence("Ctrl+H"));
    connect(history, &QAction::triggered, this, [this] {
        s_.ui.HistoryView = 1;
        s_.ui.HistoryCaller = kHistoryCallerReport;
    });
    // These two actions stand in no menu, so they must be added to the window itself for their
    // shortcuts to work.
    addAction(graph);
    addAction(history);
    items_["graph"] = graph;
    items_["Show &History Now"] = history;
}

// Looks up with find, because the map's [] would add an empty entry for an unknown caption.
QAction* frmDispGrid::menuItem(const std::string& caption) const
{
    const auto it = items_.find(caption);
    return it == items_.end() ? nullptr : it->second;
}

ReportHooks frmDispGrid::hooks() const
{
    ReportHooks h;
    h.hideMainPictures = openers_.hideMainPictures;
    if (openers_.library.showInfoTip) {
        auto tip = openers_.library.showInfoTip;
        // The wrapper is set only when there is a tip function behind it; otherwise the hook stays
        // empty and can be tested as such. It holds its own copy of the function.
        h.showInfoNote = [tip](int note) { tip(note); };
    }
    h.showOpenTestDialog = openers_.library.showOpenTestDialog;
    h.library = openers_.library;
    return h;
}

bool frmDispGrid::fillAndShow()
{
    if (!shown_) {
        // The working copy the screen reloads when it is left, written
        // before a comparison puts other tests into the spec store.
        s_.files.SpecFileKind = 0;
        s_.files.SaveMode = 1;
        SaveFile(s_, services_.dialogs, openers_.library);
    }
    // The new report is built aside and moved in only when it succeeded, so a failed fill leaves
    // the table that is on the screen as it was.
    ResultsGrid next;
    if (!FillResultsGrid(s_, services_.dialogs, next, hooks())) return false;
    model_->replaced([&] { grid_ = std::move(next); });
    for (int i = 0; i < 4; ++i) label1_[i]->setText(gridText(s_.report.TestSummary[static_cast<size_t>(i)]));
    setWindowTitle(QString());
    if (!shown_) {
        // The load of the screen.
        shown_ = true;
        s_.ui.HistoryView = 0;
        // Remembered before hiding, so that unload does not show a menu bar that was hidden to
        // begin with.
        hostMenuWasVisible_ = host_.menuBar()->isVisible();
        host_.menuBar()->hide();
        setGeometry(host_.rect());
        raise();
        show();
    }
    QApplication::restoreOverrideCursor();
    grdOut_->scrollToTop();
    activate();
    return true;
}

// Runs the report with the choices now in the shared state, so callers set ReportMultiTests and
// ReportShowDifference first. The history log gets this method as its callback. A run without
// output leaves the grid alone.
void frmDispGrid::reportRun()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool output = RunReport(s_, services_.dialogs);
    if (output) {
        if (openers_.hideMainPictures) openers_.hideMainPictures();
        fillAndShow();
    }
    // Every road out leaves the normal pointer.
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void frmDispGrid::activate()
{
    if (s_.ui.HistoryView != 0) s_.ui.HistoryCaller = 0;
    // Clicking a checkable item flips its mark by itself, so both marks are set again from
    // ReportShowDifference: exactly one of them is on, also after the same item was chosen twice.
    items_["Show Data and Difference"]->setChecked(s_.report.ReportShowDifference != 0);
    items_["Show Data Only"]->setChecked(s_.report.ReportShowDifference == 0);
    setupResultsGrid();
}

// HistoryView itself stays set, so each later focus or cell change clears the caller again until
// the next first showing puts HistoryView back to 0.
void frmDispGrid::historyViewClear()
{
    if (s_.ui.HistoryView != 0) s_.ui.HistoryCaller = 0;
}

// Lays out the whole screen by hand from its present size and the report state. It runs on each
// resize and each activation, so it must give the same result when repeated: every position is
// worked out anew and none builds on the last one.
void frmDispGrid::setupResultsGrid()
{
    const int barHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), barHeight);
    area_->setGeometry(0, barHeight, width(), std::max(height() - barHeight, 0));
    const int w = area_->width(), h = area_->height();
    if (h > 0) {
        // The panel takes 11 percent of the height, but at least the labels' 615 twips (41 pixels)
        // and 4 pixels more. At a height of 600 it is 66.
        panel_->setGeometry(0, 0, w, std::max(static_cast<int>(0.11 * h), px(kLabelTopTwips + kLabelHeightTwips) + 4));
        // Each summary column is as wide as its longest line and a few
        // blanks (a peak at a time reads "Pk Tq 454.35 @ 0:00:03.70 *"),
        // at least as designed: the columns after it
        // and the buttons move right by what it needs more.
        int shift = 0;
        for (int i = 0; i < 4; ++i) {
            QLabel* l = label1_[i];
            const QFontMetrics m(l->font());
            int needed = 0;
            for (const QString& line : l->text().split('\n'))
                needed = std::max(needed, m.horizontalAdvance(line + "    "));
            const int width = std::max(px(kLabelPlace[i][1]), needed);
            l->setGeometry(px(kLabelPlace[i][0]) + shift, px(kLabelTopTwips), width, px(kLabelHeightTwips));
            // Carries the extra width on to what follows. The first label is designed 159 pixels
            // wide; if its text needs 180, the shift is 21 and the second label starts at 181
            // instead of 160. It never goes below 0, so nothing moves left of its design.
            shift += width - px(kLabelPlace[i][1]);
        }
        const int buttonTop = px(kLabelTopTwips + 120);
        command1_->setGeometry(px(7300) + shift, buttonTop, px(1100), px(375));
        cmdPrint_->setGeometry(px(8500) + shift, buttonTop, px(900), px(375));
        // Below 1 the table is shown, otherwise the text box takes its place; each branch hides
        // what belongs to the other.
        if (s_.report.SpecialCalcsView < 1) {
            txtResults_->hide();
            // At a height of 600 the grid starts at 66 and is 507 high, and the hint label gets
            // the remaining 27.
            const int top = static_cast<int>(0.11 * h), gridHeight = static_cast<int>(0.845 * h);
            grdOut_->setGeometry(0, top, w, gridHeight);
            label2_->setGeometry(0, top + gridHeight, w, h - top - gridHeight);
            const int titleHeight = px(kTitleRowTwips);
            grdOut_->horizontalHeader()->setFixedHeight(titleHeight);
            const bool withDifference = s_.report.ReportMultiTests == 1 && s_.report.ReportShowDifference == 1;
            // The widths come back in twips, the first one for the row titles; entry c belongs to
            // the model's column c - 1.
            const std::vector<int> widths =
                ResultsColumnWidths(static_cast<int>(w * kTwipsPerPixel), s_.report.PlotCount,
                                    s_.report.ReportSpecRecordName, withDifference);
            grdOut_->verticalHeader()->setFixedWidth(px(widths[0]));
            std::vector<int> headingRoom;
            for (int c = 1; c < static_cast<int>(widths.size()) && c - 1 < model_->columnCount(); ++c) {
                SetGridColumnWidth(*grdOut_, c - 1, px(widths[static_cast<size_t>(c)]));
                // The width is read back from the view, so the headings wrap to the width the
                // column really has, less the header's margin on both sides.
                headingRoom.push_back(grdOut_->columnWidth(c - 1) -
                                      2 * grdOut_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr,
                                                                        grdOut_->horizontalHeader()));
            }
            model_->setHeadingWidths(grdOut_->horizontalHeader()->font(), std::move(headingRoom));
            // The grid ends with its last column (and its scroll bar, when
            // its rows are more than it shows): past it lies the window's
            // own grey, not an empty white block.
            const bool scrolls = titleHeight + grdOut_->verticalHeader()->length() + 2 * grdOut_->frameWidth() > gridHeight;
            // The scroll bar counts only when the rows overflow. With a frame of 1 pixel and a
            // grid height of 507, 27 rows need 30 + 459 + 2 = 491 and fit, while 28 need 508 and
            // bring the bar in.
            int columns = px(widths[0]) + 2 * grdOut_->frameWidth() +
                          (scrolls ? grdOut_->verticalScrollBar()->sizeHint().width() : 0);
            for (int c = 0; c < model_->columnCount(); ++c)
                columns += grdOut_->columnWidth(c);
            // Never wider than the area: columns that need more are reached by scrolling sideways.
            grdOut_->resize(std::min(w, columns), gridHeight);
            // Cell (0, 0) exists only when the grid has a row and a column; an empty grid clears
            // the label.
            corner_->setText(gridText(grid_.rows > 0 && grid_.cols > 0 ? grid_.at(0, 0) : std::string()));
            corner_->setGeometry(grdOut_->frameWidth(), grdOut_->frameWidth(), px(widths[0]), titleHeight);
            corner_->raise();
            label2_->show();
            grdOut_->show();
        } else {
            grdOut_->hide();
            label2_->hide();
            txtResults_->setGeometry(0, static_cast<int>(0.115 * h), w, static_cast<int>(0.88 * h));
            txtResults_->show();
        }
    }
    multipleTests_->menuAction()->setVisible(true);
    items_["Single Test"]->setEnabled(s_.report.ReportMultiTests == 1);
}

void frmDispGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    setupResultsGrid();
}

bool frmDispGrid::event(QEvent* e)
{
    // Queued and not run at once, so the layout work happens after the activation event has been
    // dealt with.
    if (e->type() == QEvent::WindowActivate && shown_ && IsVisit(*this)) activation_.queue();
    if (e->type() == QEvent::FocusIn) historyViewClear();
    return QWidget::event(e);
}

// Only watches: the event is passed on, so the main window still handles its own resizing and
// closing.
bool frmDispGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == &host_ && shown_) {
        if (e->type() == QEvent::Resize) setGeometry(host_.rect());
        // The main window closing takes the report screen with it first, so
        // that the test it saves is the current test again.
        if (e->type() == QEvent::Close) unload();
    }
    return QWidget::eventFilter(watched, e);
}

void frmDispGrid::closeEvent(QCloseEvent* e)
{
    unload();
    e->accept();
}

bool frmDispGrid::unload()
{
    // Makes a second call do nothing. After the "Back" item, for example, the main window's
    // closing calls this again, and the test must not be reloaded over later changes.
    if (!shown_) return true;
    shown_ = false;
    hide();
    if (hostMenuWasVisible_) host_.menuBar()->show();
    if (openers_.showMainPictures) openers_.showMainPictures();
    // A comparison leaves its last test in the spec store: the current test
    // comes back from its working copy whichever way the screen is left.
    s_.files.FileOpFailed = 0;
    // The failure flag is cleared just before, so that a 1 found afterwards comes from this call.
    // The screen is hidden by now whether or not the reload succeeds.
    OpenFile(s_, services_.dialogs, kOpenWorkingCopy, openers_.library);
    if (s_.files.FileOpFailed == 1) {
        services_.dialogs.message("Encountered error retrieving current test data.  Should not happen.");
        return false;
    }
    return true;
}

void frmDispGrid::back()
{
    // Must come first: the reload brings back the notes of the working copy and would overwrite
    // the edited comments if they were stored before it.
    unload();
    // Empty edited comments leave the reloaded notes as they are.
    if (!s_.report.EditedComments.empty()) {
        s_.specs.notes.TestNotes = s_.report.EditedComments;
        if (openers_.library.showComment) openers_.library.showComment(s_.specs.notes.TestNotes);
    }
}

void frmDispGrid::showComments()
{
    if (!openers_.showComments) return;
    std::string text;
    // For a single test the text in the comment box, if it can be asked for, goes before the
    // stored notes.
    if (s_.report.ReportMultiTests != 1) {
        text = openers_.library.commentText ? openers_.library.commentText() : s_.specs.notes.TestNotes;
    } else {
        // ReportTestIndex is the last test's index and is included: 2 gives three blocks with two
        // dashed lines between them. The cap keeps the index inside the arrays of kGraphLines
        // entries, and a negative index gives an empty text.
        for (int i = 0; i <= std::min(s_.report.ReportTestIndex, kGraphLines - 1); ++i) {
            if (i > 0) text += "----------------------------\r\n";
            text += "File:  " + s_.report.ReportTestTitles[static_cast<size_t>(i)] + "\r\n";
            text += s_.report.GraphLineNotes[static_cast<size_t>(i)] + "\r\n";
        }
    }
    openers_.showComments(text);
}

void frmDispGrid::windowsPrinterSetup()
{
    // Cancel leaves PrinterName and PrinterOrientation as they were.
    WindowsPrinterSetup(s_, services_);
}

void frmDispGrid::historyLog()
{
    s_.ui.HistoryView = 1;
    s_.ui.HistoryCaller = kHistoryCallerReport;
    // The log is handed reportRun to call back, so the report is run anew from here with the tests
    // picked there.
    if (openers_.showHistoryLog) openers_.showHistoryLog([this] { reportRun(); });
}

QString frmDispGrid::cornerText() const { return corner_->text(); }

// Counts as the grid does, where row 0 is the title row; 0 therefore means that no cell is
// current, and the first row of the view is 1.
int frmDispGrid::currentRow() const
{
    const QModelIndex i = grdOut_->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int frmDispGrid::currentCol() const
{
    const QModelIndex i = grdOut_->currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

} // namespace zl
