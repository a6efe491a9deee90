// The main screen of the main window: the run tabs, the summary panel and
// the data panel with the table and the graph, written from the
// MainScreenView that the redraw (UpdateMainScreen) computes.
#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "platform/KeyChoice.h"
#include "platform/PaletteColor.h"
#include "graphs/ui/ChartWidget.h"
#include "shell/HintLine.h"
#include "shell/MainCommands.h"
#include "shell/ui/RunTabStrip.h"
#include "shell/ui/frmMain.h"
#include "platform/ProgramFonts.h"
#include "platform/ShownText.h"
#include "platform/TextBox.h"

namespace zl {

namespace {

constexpr double kScreenTwipsPerPixel = 15.0;
constexpr int kGridRowHeight = 16;   // pixels

int screenPx(int twips) { return static_cast<int>(std::lround(twips / kScreenTwipsPerPixel)); }

QRect screenPx(const Twips& t)
{
    return QRect(screenPx(t.left), screenPx(t.top), std::max(screenPx(t.width), 0), std::max(screenPx(t.height), 0));
}

QString screenText(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(Replace(cp1252, "\r\n", "\n")));
}

} // namespace

QString frmMain::commentBoxText(const std::string& notes)
{
    // Only what the box holds is laid out: a longer text would cost its
    // layout however little of it is seen.
    return screenText(notes).left(kCommentMaxLength);
}

namespace {

void setTextColor(QWidget* w, int paletteIndex)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, PaletteColor(paletteIndex));
    w->setPalette(p);
}

// A bordered box label of the summary panel.
QLabel* boxLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setIndent(3);
    return l;
}

// A column title of the table, broken before its bracket so that it fits
// its narrow column.
QString columnTitle(const std::string& title)
{
    return screenText(Replace(title, " (", "\n("));
}

} // namespace

// The area below the run tabs (Picture2): the two panels, the hint lines
// shown without a test, and the lines that frame the data area under the
// selected tab.
class MainArea : public QWidget {
public:
    explicit MainArea(QWidget* parent) : QWidget(parent) { setObjectName("Picture2"); }
    void setLinesShown(bool shown)
    {
        if (linesShown_ != shown) {
            linesShown_ = shown;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!linesShown_)
            return;
        // The frame of the selected tab's page: lit on the left as the tabs
        // are, shaded along the bottom and the right, so that it closes.
        QPainter p(this);
        p.setPen(QPen(LitEdgeColour(*this), 1));
        const int left = screenPx(100), right = width() - screenPx(100), bottom = height() - 1;
        p.drawLine(left, 0, left, bottom);        // Line3
        p.setPen(QPen(PaletteColor(0), 1));
        p.drawLine(left, bottom, right, bottom);  // Line4
        p.drawLine(right, 0, right, bottom);      // Line5
    }

private:
    bool linesShown_ = false;
};

QWidget* frmMain::summaryArea() const
{
    return picture2_;
}

void frmMain::showRunTabsAndSummary()
{
    strip_->show();
    picture2_->show();
}

void frmMain::buildCentral()
{
    auto* central = new QWidget(this);
    central->setObjectName("central");
    QFont small = central->font();
    small.setPointSizeF(WindowPoints(8));
    central->setFont(small);

    strip_ = new RunTabStrip(central);
    strip_->hide();
    connect(strip_->startDynoRunButton(), &QPushButton::clicked, this, [this] { startDynoRunCommand(); });
    connect(strip_, &RunTabStrip::tabClicked, this, [this](int tab) { clickRunTab(tab); });

    picture2_ = new MainArea(central);
    picture2_->hide();
    buildSummaryPanel(picture2_);
    buildDataPanel(picture2_);

    label8_ = new QLabel(picture2_);
    label8_->setObjectName("Label8");
    label8_->setWordWrap(true);
    label8_->hide();
    label9_ = new QLabel(picture2_);
    label9_->setObjectName("Label9");
    label9_->setWordWrap(true);
    label9_->hide();

    frame3_ = new QFrame(central);
    frame3_->setObjectName("Frame3");
    frame3_->setFrameShape(QFrame::Box);
    frame3_->setAutoFillBackground(true);
    auto* waitLayout = new QGridLayout(frame3_);
    auto* waitTitle = new QLabel("Please Wait", frame3_);
    QFont bold = waitTitle->font();
    bold.setBold(true);
    waitTitle->setFont(bold);
    waitLayout->addWidget(waitTitle, 0, 0, Qt::AlignCenter);
    waitLayout->addWidget(new QLabel("Updating Configuration File", frame3_), 1, 0, Qt::AlignCenter);
    frame3_->resize(260, 70);
    frame3_->hide();
    buildBackupFrame(central);

    setCentralWidget(central);
}

void frmMain::buildSummaryPanel(QWidget* area)
{
    frame3D2_ = new QFrame(area);
    frame3D2_->setObjectName("Frame3D2");
    frame3D2_->setFrameShape(QFrame::StyledPanel);
    frame3D2_->setFrameShadow(QFrame::Raised);
    // Both panels wait for the first redraw, which lays them out and shows
    // them: a tip at the first activation comes before it.
    frame3D2_->hide();
    const auto& tips = SummaryLabelTips();
    for (int i = 0; i < 8; ++i) {
        label2_[i] = boxLabel(frame3D2_, QString("Label2_%1").arg(i));
        label2_[i]->setToolTip(screenText(tips[static_cast<size_t>(i)]));
        if (i != 2 && i != 6)
            label2_[i]->installEventFilter(this);
    }
    label4_ = new QLabel("Test Comments", frame3D2_);
    label4_->setObjectName("Label4");
    text2_ = NewTextBox(frame3D2_);
    text2_->setObjectName("Text2");
    text2_->installEventFilter(this);
    connect(text2_, &QPlainTextEdit::textChanged, this, &frmMain::commentChanged);
    label3_ = new QLabel(frame3D2_);
    label3_->setObjectName("Label3");
    label3_->setWordWrap(true);
    label3_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label12_ = new QLabel(frame3D2_);
    label12_->setObjectName("Label12");
    label12_->setWordWrap(true);
    label12_->setCursor(Qt::PointingHandCursor);
    QFont link = label12_->font();
    link.setUnderline(true);
    label12_->setFont(link);
    setTextColor(label12_, 12);
    label12_->installEventFilter(this);
    label12_->hide();
}

void frmMain::buildDataPanel(QWidget* area)
{
    frame3D3_ = new QFrame(area);
    frame3D3_->setObjectName("Frame3D3");
    frame3D3_->setFrameShape(QFrame::StyledPanel);
    frame3D3_->setFrameShadow(QFrame::Raised);
    frame3D3_->hide();
    frame3D3Caption_ = new QLabel(frame3D3_);
    frame3D3Caption_->setObjectName("Frame3D3Caption");
    QFont bold = frame3D3Caption_->font();
    bold.setBold(true);
    frame3D3Caption_->setFont(bold);
    frame3D3Caption_->move(screenPx(100), 1);

    grid1_ = new QTableWidget(frame3D3_);
    grid1_->setObjectName("Grid1");
    GridKeys(grid1_);
    grid1_->verticalHeader()->hide();
    grid1_->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    grid1_->verticalHeader()->setMinimumSectionSize(kGridRowHeight);
    grid1_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid1_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid1_->horizontalHeader()->setFixedHeight(screenPx(450));
    grid1_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid1_->setTextElideMode(Qt::ElideNone);
    grid1_->setWordWrap(false);
    // The cell the user chooses and where the table is scrolled to are the
    // view's: a redraw of the same run keeps them (not the program's own
    // changes while it presents the screen).
    connect(grid1_, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (!presenting_ && row >= 0 && column >= 0) {
            view_.grid.row = row + 1;
            view_.grid.col = column;
        }
    });
    connect(grid1_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
        if (!presenting_) view_.grid.topRow = top + 1;
    });
    // The table keeps the main screen's face: its columns hold the widest
    // cell ("453.44 Pk") and its title row two lines of its titles in it,
    // and a size of its own would be one more face to set up before the
    // first screen is painted.

    picture1_ = new QWidget(frame3D3_);
    picture1_->setObjectName("Picture1");
    graph1_ = new ChartWidget(picture1_);
    graph1_->setObjectName("Graph1");
    connect(graph1_, &ChartWidget::pointClicked, this,
            [this](int series, int point, bool extra) { clickGraphPoint(series, point, extra); });

    command8_ = new QPushButton("Troubleshoot", frame3D3_);
    command8_->setObjectName("Command8");
    command8_->setToolTip("Click here to graph critical dyno data vs time to help troubleshoot dyno problems.");
    command9_ = new QPushButton(frame3D3_);
    command9_->setObjectName("Command9");
    command9_->setToolTip("Click here to show or hide the previous run.  Turn this Off in Preferences under 'Main "
                          "Screen'");
    command9_->hide();
    connect(command9_, &QPushButton::clicked, this, [this] { clickComparisonButton(); });

    frame2_ = new QFrame(frame3D3_);
    frame2_->setObjectName("Frame2");
    frame2_->setFrameShape(QFrame::Box);
    auto* estimate = new QGridLayout(frame2_);
    estimate->setContentsMargins(3, 2, 3, 2);
    estimate->setSpacing(1);
    frame2Caption_ = new QLabel(frame2_);
    frame2Caption_->setObjectName("Frame2Caption");
    frame2Caption_->setFont(bold);
    estimate->addWidget(frame2Caption_, 0, 0, 1, 4);
    for (int i = 0; i < 12; ++i) {
        label13_[i] = new QLabel(frame2_);
        label13_[i]->setObjectName(QString("Label13_%1").arg(i));
        estimate->addWidget(label13_[i], 1 + i % 3, i / 3);
    }
    frame2_->hide();

    frame4_ = new QFrame(frame3D3_);
    frame4_->setObjectName("Frame4");
    frame4_->setFrameShape(QFrame::NoFrame);
    for (int i = 0; i < 2; ++i) {
        label15_[i] = new QLabel(frame4_);
        label15_[i]->setObjectName(QString("Label15_%1").arg(i));
        label15_[i]->setAlignment((i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    frame4_->hide();
}

// ---- sizes ---------------------------------------------------------------

int frmMain::stripWidthTwips() const
{
    return static_cast<int>(width() * kScreenTwipsPerPixel);
}

int frmMain::windowHeightTwips() const
{
    return static_cast<int>(height() * kScreenTwipsPerPixel);
}

int frmMain::gridChromeTwips() const
{
    const int pixels = 2 * grid1_->frameWidth() + grid1_->verticalScrollBar()->sizeHint().width();
    return static_cast<int>(std::ceil(pixels * kScreenTwipsPerPixel));
}

void frmMain::placeAreas()
{
    if (layout())
        layout()->activate();
    QWidget* central = centralWidget();
    if (!central)
        return;
    const int w = central->width();
    const int stripHeight = screenPx(kRunStripHeight);
    strip_->setGeometry(0, 0, w, stripHeight);
    int areaHeight = central->height() - stripHeight;
    if (presented_ && view_.layout.picture2Height > 0)
        areaHeight = std::min(areaHeight, screenPx(view_.layout.picture2Height));
    picture2_->setGeometry(0, stripHeight, w, std::max(areaHeight, 0));
    frame3_->move((w - frame3_->width()) / 2, std::max((central->height() - frame3_->height()) / 3, 0));
    if (backupPanel_)
        backupPanel_->setGeometry(picture2_->geometry());
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (!strip_)
        return;
    if (presented_ && view_.panelsShown) {
        RelayOutMainView(s_, view_, stripWidthTwips(), windowHeightTwips(), gridChromeTwips());
        present(view_);
    } else {
        placeAreas();
    }
}

// ---- the redraw ------------------------------------------------------------

void frmMain::updateMainScreen()
{
    UpdateMainScreen(s_, services_, *this, view_);
}

LibraryWindows frmMain::libraryWindows()
{
    LibraryWindows w;
    w.commentText = [this] { return commentText(); };
    w.showComment = [this](const std::string& notes) {
        const QSignalBlocker block(text2_);
        text2_->setPlainText(commentBoxText(notes));
    };
    w.setMainCaption = [this] { setMainCaption(); };
    w.showInfoTip = tipsOf({});
    addLibraryDialogs(w);
    addCommsWindows(w);
    return w;
}

void frmMain::setBusyPointer(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busyDepth_;
    } else {
        while (busyDepth_ > 0) {
            QApplication::restoreOverrideCursor();
            --busyDepth_;
        }
    }
}

void frmMain::showPleaseWait(bool shown)
{
    frame3_->setVisible(shown);
    if (shown) {
        // Painted at once: the save that follows does not wait for the
        // event loop.
        frame3_->raise();
        frame3_->repaint();
    }
}

void frmMain::activateMain()
{
    runActivateMain();
}

int frmMain::showInfoTip(int tip)
{
    if (!infoTip_)
        return s_.ui.InfoNoteId;
    return infoTip_(tip, tipOwner(nullptr));
}

// A tip belongs to the window it interrupts, which has it in front and gets
// the activation back when it closes. Owned by the main window, a tip's OK
// brought the main window to the front: the window that showed it counted
// itself left (a spec screen closed, the graph selection closed) or fell
// behind (the graph just made), and the command that showed the tip was lost.
QWidget* frmMain::tipOwner(QWidget* asking)
{
    // A modal window is in front of every other (and the only one that
    // can take the activation).
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (asking && asking->isVisible())
        return asking->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return this;
}

std::function<int(int)> frmMain::tipsOf(std::function<QWidget*()> asking)
{
    if (!infoTip_)
        return {};
    return [this, asking = std::move(asking)](int tip) { return infoTip_(tip, tipOwner(asking ? asking() : nullptr)); };
}

bool frmMain::summaryAreaVisible() const
{
    return picture2_ && picture2_->isVisible();
}

void frmMain::watchForHints()
{
    label3_->setText(kHintLineStart);
    label3_->setFrameShape(QFrame::Box);
    for (QWidget* w : std::initializer_list<QWidget*>{text2_, strip_, grid1_, picture1_, graph1_})
        w->installEventFilter(this);
    for (QLabel* l : label2_)
        l->installEventFilter(this);
}

bool frmMain::showHint(QObject* watched)
{
    std::string hint;
    if (watched == text2_)
        hint = HintText(HintTarget::Comments);
    else if (watched == strip_)
        hint = HintText(HintTarget::RunTabs);
    else if (watched == grid1_)
        hint = HintText(HintTarget::DataTable);
    else if (watched == picture1_ || watched == graph1_)
        hint = HintText(HintTarget::Graph);
    for (int i = 0; i < 8 && hint.empty(); ++i)
        if (watched == label2_[i])
            hint = HintText(HintTarget::SummaryLabel, i);
    if (hint.empty())
        return false;
    label3_->setText(screenText(hint));
    return true;
}

void frmMain::showDynoSpecs()
{
    // New coastdown readings: the dyno screen shows them.
    openSpecScreen(kSpecDyno);
}

// The data panel's caption as wide as its text, and clear of the
// Troubleshoot button in the panel's top right corner.
void frmMain::fitDataCaption()
{
    int room = frame3D3_->width() - screenPx(200);
    if (command8_->isVisibleTo(frame3D3_) && command8_->y() < frame3D3Caption_->sizeHint().height() + 1)
        room = std::min(room, command8_->x() - frame3D3Caption_->x() - 2);
    frame3D3Caption_->resize(std::max(std::min(frame3D3Caption_->sizeHint().width(), room), 10),
                             frame3D3Caption_->sizeHint().height());
}

void frmMain::applyLayout(const MainScreenView& v)
{
    const MainLayout& L = v.layout;
    frame3D2_->setGeometry(screenPx(L.summaryPanel));
    // Twips rounded to pixels may reach a pixel or two past the area. The
    // area's last row is the bottom edge of the frame round the panels: a
    // panel over it left the frame's right edge standing alone.
    QRect data = screenPx(L.dataPanel);
    data.setBottom(std::min(data.bottom(), picture2_->height() - 2));
    frame3D3_->setGeometry(data);
    for (int i = 0; i < 8; ++i)
        label2_[i]->setGeometry(screenPx(L.summaryLabels[static_cast<size_t>(i)]));
    label4_->setGeometry(screenPx(L.commentsTitle));
    text2_->setGeometry(screenPx(L.comments));
    label3_->setGeometry(screenPx(L.helpText));
    label12_->setGeometry(screenPx(L.notesLink));

    fitDataCaption();
    grid1_->setGeometry(screenPx(L.grid));
    picture1_->setGeometry(screenPx(L.graphBox));
    graph1_->setGeometry(0, 0, picture1_->width(), picture1_->height());
    command8_->setGeometry(screenPx(L.troubleshoot));
    command9_->setGeometry(screenPx(L.comparisonButton));
    frame2_->setGeometry(screenPx(L.estimateBox));
    frame4_->setGeometry(screenPx(L.largePeaks));
    for (int i = 0; i < 2; ++i)
        label15_[i]->setGeometry(screenPx(L.largePeakLabels[static_cast<size_t>(i)]));
    // The two large peaks side by side, the first ending where the second starts.
    if (label15_[0]->geometry().right() >= label15_[1]->x())
        label15_[0]->resize(std::max(label15_[1]->x() - label15_[0]->x(), 1), label15_[0]->height());

    const int areaWidth = picture2_->width();
    label8_->setGeometry(screenPx(600), screenPx(1500), std::max(areaWidth - screenPx(1200), 50), screenPx(700));
    label9_->setGeometry(screenPx(600), screenPx(2400), std::max(areaWidth - screenPx(1200), 50), screenPx(1800));
}

void frmMain::fillGrid(const MainGrid& g)
{
    const bool sameShape = shownGrid_.rows == g.rows && shownGrid_.cols == g.cols;
    if (sameShape && shownGrid_.cells == g.cells && shownGrid_.widths == g.widths)
        return;
    grid1_->setUpdatesEnabled(false);
    grid1_->clear();
    grid1_->setColumnCount(g.cols);
    grid1_->setRowCount(std::max(g.rows - 1, 0));
    QStringList titles;
    for (int c = 0; c < g.cols; ++c) {
        titles << columnTitle(g.text(0, c));
        grid1_->setColumnWidth(c, screenPx(g.widths[static_cast<size_t>(c)]));
    }
    grid1_->setHorizontalHeaderLabels(titles);
    const QBrush fixed = grid1_->palette().brush(QPalette::Button);
    for (int r = 1; r < g.rows; ++r) {
        for (int c = 0; c < g.cols; ++c) {
            auto* item = new QTableWidgetItem(screenText(g.text(r, c)));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0)
                item->setBackground(fixed);
            grid1_->setItem(r - 1, c, item);
        }
    }
    grid1_->setUpdatesEnabled(true);
    shownGrid_ = g;
}

void frmMain::showGridSelection(const MainGrid& g)
{
    if (g.row < 1 || g.row >= g.rows || g.col < 0 || g.col >= g.cols)
        return;
    grid1_->setCurrentCell(g.row - 1, g.col);
    grid1_->verticalScrollBar()->setValue(std::max(g.topRow - 1, 0));
}

void frmMain::present(const MainScreenView& v)
{
    const QScopedValueRollback<bool> presenting(presenting_, true);
    presented_ = true;
    placeAreas();
    // Placed before they are shown: a control shown with no place of its
    // own yet is first sized to fit its text, only to be placed again.
    applyLayout(v);
    frame3D2_->setVisible(v.panelsShown);
    frame3D3_->setVisible(v.panelsShown);
    picture2_->setLinesShown(v.panelsShown);
    label8_->setVisible(v.noTestHint);
    label9_->setVisible(v.noTestHint);
    enableFileItems(v.panelsShown && s_.test.TestLoaded == 1);
    if (!v.panelsShown) {
        label8_->setText(screenText(v.hintLine1));
        label9_->setText(screenText(v.hintLine2));
        strip_->setTabs(RunTabs{});
        return;
    }

    frame3D3Caption_->setText(screenText(v.dataPanelCaption));
    fitDataCaption();
    for (int i = 0; i < 8; ++i)
        label2_[i]->setText(screenText(v.labels.text[static_cast<size_t>(i)]));
    setTextColor(label2_[4], v.labels.factorRed ? 12 : 0);
    if (const QString shown = commentBoxText(v.comments); EditorText(*text2_) != shown) {
        const QSignalBlocker block(text2_);
        text2_->setPlainText(shown);
    }

    command9_->setVisible(v.comparisonButtonShown);
    command9_->setText(screenText(v.comparisonButtonText));

    frame4_->setVisible(v.largePeaksShown);
    for (int i = 0; i < 2; ++i) {
        QLabel* l = label15_[i];
        l->setText(screenText(v.largePeaks[static_cast<size_t>(i)]));
        QFont f = l->font();
        f.setPointSizeF(WindowPoints(v.layout.largePeakFontPoints));
        f.setBold(true);
        l->setFont(f);
        setTextColor(l, v.titleColors[static_cast<size_t>(i)]);
    }

    strip_->setTabs(v.tabs);

    fillGrid(v.grid);
    showGridSelection(v.grid);
    if (!(graph1_->model() == v.graph))
        graph1_->setModel(v.graph);

    label12_->setVisible(v.notesLinkShown);
    label12_->setText("Click here for important info about possible problems with this run.");

    const DragEstimate& e = v.estimate;
    frame2_->setVisible(e.shown);
    if (e.shown) {
        const QString tip = screenText(e.toolTip);
        frame2_->setToolTip(tip);
        frame2Caption_->setText(screenText(e.caption));
        for (int i = 0; i < 12; ++i) {
            label13_[i]->setText(screenText(e.labels[static_cast<size_t>(i)]));
            label13_[i]->setVisible(e.visible[static_cast<size_t>(i)]);
            label13_[i]->setToolTip(tip);
        }
    }
    settleBeforePaint();
}

// The notes box lays its lines out, and the table and the notes box show or
// hide their scroll bars, only when first painted or on a queued call; each
// then asks for the screen to be painted again. Done here, the screen that
// was just presented is painted once.
void frmMain::settleBeforePaint()
{
    QAbstractTextDocumentLayout* lines = text2_->document()->documentLayout();
    const int shown = text2_->viewport()->height();
    qreal height = 0;
    for (QTextBlock b = text2_->document()->firstBlock(); b.isValid() && height <= shown; b = b.next())
        height += lines->blockBoundingRect(b).height();
    QCoreApplication::sendPostedEvents(grid1_, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(text2_, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // A scroll bar just shown asks for its paint through a posted event.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

// ---- the main screen's commands -------------------------------------------------

void frmMain::clickRunTab(int tab)
{
    RunTabClicked(s_, services_, *this, view_, tab);
}

void frmMain::clickComparisonButton()
{
    ComparisonButtonClicked(s_, services_, *this, view_);
}

void frmMain::clickGraphPoint(int series, int point, bool extra)
{
    const MainGraphColumns& c = view_.graphColumns;
    if (series < 0 || static_cast<size_t>(series) >= c.values.size())
        return;
    const int column = extra && c.extras[static_cast<size_t>(series)] != 0 ? c.extras[static_cast<size_t>(series)]
                                                                            : c.values[static_cast<size_t>(series)];
    SelectGridPoint(view_.grid, point + 1, column);
    const QScopedValueRollback<bool> presenting(presenting_, true);
    showGridSelection(view_.grid);
}

void frmMain::clickNotesLink()
{
    if (view_.DynoNotesText.empty())
        return;
    ShowTestWarningNotes(s_, services_, view_.DynoNotesText);
}

} // namespace zl
