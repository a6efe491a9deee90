// The layout checks themselves: a window and printed pages made to show
// each kind of fault they look for, and the same made right; and where a
// window opened by another first shows (WindowPlace.h), clear of the menus
// the check of a window opening over its opener looks at.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QRegion>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/QtPrinter.h"
#include "platform/OpenerLine.h"
#include "platform/WindowPlace.h"
#include "support/FakeServices.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

using test::PdfPrinter;

bool anyHolds(const std::vector<std::string>& faults, const std::string& part)
{
    return std::any_of(faults.begin(), faults.end(),
                       [&](const std::string& f) { return f.find(part) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& faults)
{
    return test::LayoutReport("faults", faults);
}

// ---- windows -------------------------------------------------------------------

// A grid of four columns and more rows than it shows, its horizontal
// scroll bar switched off: `room` pixels more than the columns need.
struct GridWindow {
    QWidget window;
    QTableWidget* grid = new QTableWidget(40, 4, &window);

    explicit GridWindow(int room)
    {
        grid->setObjectName("Grid1");
        grid->verticalHeader()->hide();
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        for (int c = 0; c < 4; ++c) {
            grid->setColumnWidth(c, 60);
            grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString("C%1").arg(c)));
        }
        for (int r = 0; r < 40; ++r)
            grid->setItem(r, 3, new QTableWidgetItem("77.98"));
        window.resize(400, 300);
        window.show();
        QCoreApplication::processEvents();
        const int scroll = grid->verticalScrollBar()->sizeHint().width();
        grid->setGeometry(0, 0, 4 * 60 + 2 * grid->frameWidth() + scroll + room, 200);
        QCoreApplication::processEvents();
    }
};

TEST(WindowCheck, AGridColumnUnderTheScrollBarFails)
{
    GridWindow covered(-10);
    const auto faults = test::WindowLayoutFaults(covered.window);
    EXPECT_TRUE(anyHolds(faults, "Grid1 column 3 \"C3\" lies 10 px under the scroll bar")) << joined(faults);

    GridWindow whole(0);
    EXPECT_TRUE(test::WindowLayoutFaults(whole.window).empty()) << joined(test::WindowLayoutFaults(whole.window));
}

TEST(WindowCheck, RowsPastTheGridWithoutAScrollBarFail)
{
    GridWindow g(0);
    g.grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QCoreApplication::processEvents();
    const auto faults = test::WindowLayoutFaults(g.window);
    EXPECT_TRUE(anyHolds(faults, "Grid1 row 39 lies")) << joined(faults);
}

TEST(WindowCheck, ScrollAreaContentsUnderTheScrollBarFail)
{
    QWidget window;
    auto* area = new QScrollArea(&window);
    area->setObjectName("Area");
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* inside = new QWidget;
    inside->setFixedSize(300, 600);
    area->setWidget(inside);
    area->setGeometry(0, 0, 300, 200);
    window.resize(320, 220);
    const auto faults = test::WindowLayoutFaults(window);
    EXPECT_TRUE(anyHolds(faults, "Area: ")) << joined(faults);
    EXPECT_TRUE(anyHolds(faults, "under the scroll bar")) << joined(faults);

    area->setWidgetResizable(true);
    inside->setMinimumSize(0, 600);
    inside->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QCoreApplication::processEvents();
    EXPECT_TRUE(test::WindowLayoutFaults(window).empty()) << joined(test::WindowLayoutFaults(window));
}

TEST(WindowCheck, ACaptionRunUpToItsBoxsFarEdgeFails)
{
    QWidget window;
    auto* caption = new QLabel("Sections in Main Wheel", &window);
    caption->setObjectName("SpecName_52");
    caption->setFrameShape(QFrame::Panel);
    caption->setFrameShadow(QFrame::Sunken);
    window.resize(300, 60);
    // Its near side keeps half an "x" from the frame; three pixels less
    // than it asks for and the far side keeps nothing.
    caption->setGeometry(10, 10, caption->sizeHint().width() - 3, caption->sizeHint().height());
    const auto faults = test::WindowLayoutFaults(window);
    EXPECT_TRUE(anyHolds(faults, "SpecName_52 \"Sections in Main Wheel\" needs")) << joined(faults);

    caption->resize(caption->sizeHint());
    EXPECT_TRUE(test::WindowLayoutFaults(window).empty()) << joined(test::WindowLayoutFaults(window));
}

// The smallest screen: a window opens within the room a 1024 x 768 screen
// leaves below its title bar, can be made that small, and shows there every
// control it shows at its own size.
TEST(WindowCheck, AWindowThatDoesNotFitA1024By768ScreenFails)
{
    struct Case {
        QSize opens;
        const char* fault;   // "" when it fits
    };
    for (const Case& c : {Case{QSize(1024, 738), ""}, Case{QSize(1100, 700), "opens at 1100 x 700"},
                          Case{QSize(900, 760), "opens at 900 x 760"}}) {
        QWidget window;
        window.resize(c.opens);
        auto* l = new QVBoxLayout(&window);
        l->addWidget(new QLabel("A caption"));
        const auto faults = test::WindowLayoutFaults(window);
        if (*c.fault)
            EXPECT_TRUE(anyHolds(faults, c.fault)) << joined(faults);
        else
            EXPECT_TRUE(faults.empty()) << joined(faults);
    }

    // Opened smaller, enlarged: its contents cannot shrink below 1100 wide.
    QWidget wide;
    wide.resize(800, 600);
    wide.show();
    QCoreApplication::processEvents();
    auto* row = new QHBoxLayout(&wide);
    auto* fixed = new QLabel("Fixed");
    fixed->setMinimumWidth(1100);
    row->addWidget(fixed);
    wide.resize(1200, 600);
    QCoreApplication::processEvents();
    auto faults = test::WindowLayoutFaults(wide);
    EXPECT_TRUE(anyHolds(faults, "cannot be made smaller than 11")) << joined(faults);

    // Placed by hand: a button at the right that the smaller screen cuts off.
    QWidget placed;
    placed.resize(800, 600);
    placed.show();
    QCoreApplication::processEvents();
    auto* ok = new QPushButton("OK", &placed);
    ok->setObjectName("Command1");
    ok->setGeometry(1050, 10, 80, 24);
    placed.resize(1200, 600);
    ok->show();
    QCoreApplication::processEvents();
    faults = test::WindowLayoutFaults(placed);
    EXPECT_TRUE(anyHolds(faults, "at 1024 x 600: Command1 \"OK\" lies off the screen")) << joined(faults);
    ok->move(900, 10);
    EXPECT_TRUE(test::WindowLayoutFaults(placed).empty()) << joined(test::WindowLayoutFaults(placed));
}

// A window that asks something while it is being shown, before its layout
// sized its native window, fails at once and in the window check; laid out
// before it is shown, it passes.
TEST(WindowCheck, AWindowShownBeforeItsLayoutFails)
{
    struct Asking : QDialog {
        test::FakeDialogs& dialogs;
        Asking(QWidget* parent, test::FakeDialogs& d) : QDialog(parent), dialogs(d)
        {
            setObjectName("Asking");
            auto* l = new QVBoxLayout(this);
            for (int i = 0; i < 3; ++i) l->addWidget(new QPushButton(QString("A button of some width %1").arg(i)));
        }
        void showEvent(QShowEvent* e) override
        {
            QDialog::showEvent(e);
            static_cast<Dialogs&>(dialogs).message("A note while it opens.");
        }
    };
    QWidget parent;
    parent.show();
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;
    Asking first(&parent, dialogs);
    EXPECT_NONFATAL_FAILURE(first.show(), "shown before its layout");
    const auto faults = test::WindowLayoutFaults(first);
    EXPECT_TRUE(anyHolds(faults, "QDialog: shown before its layout: the message")) << joined(faults);
    EXPECT_TRUE(anyHolds(faults, "made at 100 x 30")) << joined(faults);

    Asking laidOut(&parent, dialogs);
    laidOut.adjustSize();
    laidOut.show();
    EXPECT_TRUE(test::WindowLayoutFaults(laidOut).empty()) << joined(test::WindowLayoutFaults(laidOut));
}

// Text too close to its background fails, enabled or disabled; the
// program's palette keeps disabled captions readable on the classic grey.
TEST(WindowCheck, TextTooCloseToItsBackgroundFails)
{
    QWidget window;
    QPalette grey = window.palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    window.setPalette(grey);
    window.setAutoFillBackground(true);
    window.resize(300, 120);
    auto* l = new QVBoxLayout(&window);
    auto* lash = new QLabel("Lash @ Valve, in");
    lash->setObjectName("LashCaption");
    lash->setEnabled(false);
    auto* faint = new QLabel("Faint");
    faint->setObjectName("Faint");
    faint->setStyleSheet("color: #b0b0b0;");
    l->addWidget(lash);
    l->addWidget(faint);
    auto faults = test::WindowLayoutFaults(window);
    EXPECT_FALSE(anyHolds(faults, "LashCaption")) << joined(faults);
    EXPECT_TRUE(anyHolds(faults, "Faint \"Faint\" is drawn in #b0b0b0 on #c0c0c0")) << joined(faults);

    // The style's own disabled grey on the same grey fails.
    QPalette styled = lash->palette();
    styled.setColor(QPalette::Disabled, QPalette::WindowText, QColor(190, 190, 190));
    lash->setPalette(styled);
    faults = test::WindowLayoutFaults(window);
    EXPECT_TRUE(anyHolds(faults, "LashCaption \"Lash @ Valve, in\" (disabled) is drawn in #bebebe on #c0c0c0"))
        << joined(faults);
}

TEST(WindowCheck, AGridShortOfItsRightEdgeFails)
{
    GridWindow g(200);
    const auto faults = test::WindowLayoutFaults(g.window);
    EXPECT_TRUE(anyHolds(faults, "Grid1 leaves")) << joined(faults);
    EXPECT_TRUE(anyHolds(faults, "empty at its right")) << joined(faults);
}

// A list with columns (as the file picker's): a value cut by its column,
// a heading cut by its column, a column under the list's edge and an empty
// block at its right each fail; the columns sized to their contents pass.
TEST(WindowCheck, AListWithColumnsFailsWhereAColumnIsCut)
{
    struct Case {
        const char* what;
        std::vector<int> widths;   // of the columns; -1 sized to the contents
        const char* fault;         // "" for none
    };
    const Case cases[] = {
        {"a value cut", {-1, 40, -1}, "List1 row 1 column 1 \"plain text document\" needs"},
        {"a heading cut", {-1, -1, 12}, "List1 column 2 heading \"Date Modified\" needs"},
        {"a column under the edge", {-1, -1, 400}, "List1 column 2 \"Date Modified\" lies"},
        {"room left empty", {-1, -1, -1}, "List1 leaves"},
        {"sized to the contents", {-1, -1, -1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* list = new QTreeWidget(&window);
        list->setObjectName("List1");
        list->setRootIsDecorated(false);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHeaderLabels({"Name", "Type", "Date Modified"});
        for (const char* name : {"Monday.cfg", "Monday.dat"})
            new QTreeWidgetItem(list, {name, "plain text document", "18 Dec 2026 01:45:09"});
        list->header()->setStretchLastSection(false);
        for (size_t k = 0; k < c.widths.size(); ++k) {
            if (c.widths[k] < 0)
                list->resizeColumnToContents(static_cast<int>(k));
            else
                list->setColumnWidth(static_cast<int>(k), c.widths[k]);
        }
        int columns = 0;
        for (int k = 0; k < 3; ++k)
            columns += list->columnWidth(k);
        const bool roomy = std::string(c.what) == "room left empty";
        list->setGeometry(0, 0, (roomy ? 300 : std::min(columns, 400)) + 2 * list->frameWidth() + (roomy ? columns : 0),
                          150);
        window.resize(list->width() + 20, 200);
        window.show();
        QCoreApplication::processEvents();
        const auto faults = test::WindowLayoutFaults(window);
        if (*c.fault)
            EXPECT_TRUE(anyHolds(faults, c.fault)) << joined(faults);
        else
            EXPECT_TRUE(faults.empty()) << joined(faults);
    }
}

// A form's rows are one height: a value panel below three text boxes that
// the frame stretches (or squashes) fails; made as tall as they are, it
// passes.
TEST(WindowCheck, AFormRowTallerOrShorterThanItsNeighboursFails)
{
    for (const int height : {60, 14}) {
        QWidget window;
        window.resize(300, 260);
        auto* grid = new QGridLayout(&window);
        for (int row = 0; row < 3; ++row) {
            grid->addWidget(new QLabel(QString("Caption %1").arg(row)), row, 0);
            grid->addWidget(new QLineEdit("123"), row, 1);
        }
        auto* value = new QLabel("4550");
        value->setObjectName("ValueLabel");
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setFixedHeight(height);
        grid->addWidget(new QLabel("Density Altitude"), 3, 0);
        grid->addWidget(value, 3, 1);
        auto faults = test::WindowLayoutFaults(window);
        EXPECT_TRUE(anyHolds(faults, QString("ValueLabel \"4550\" is %1 px tall").arg(height).toStdString()))
            << joined(faults);
        value->setFixedHeight(grid->itemAtPosition(0, 1)->widget()->height());
        faults = test::WindowLayoutFaults(window);
        EXPECT_FALSE(anyHolds(faults, "px tall")) << joined(faults);
    }
}

// A pane that paints its own caption at `pixels` pixels, as a legend does.
class CaptionPane : public QWidget {
public:
    explicit CaptionPane(int pixels) : pixels_(pixels) { setObjectName("Pane"); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFont f = font();
        f.setPixelSize(pixels_);
        p.setFont(f);
        p.drawText(QPointF(4, 20), "4 chassis dyno - through the gears #1");
    }

private:
    int pixels_;
};

// A caption drawn below the smallest readable size fails, and so does one
// shrunk below its control's own font to fit, down to the smallest size
// exactly; drawn in its control's font it passes.
TEST(WindowCheck, TextDrawnBelowTheSmallestReadableSizeFails)
{
    const QString caption = "\"4 chassis dyno - through the gears #1\" is drawn";
    struct Case {
        int pixels;
        const char* fault;
    } cases[] = {{7, "7.0 px high, below the smallest readable 8 px"},
                 {8, "8.0 px high in Pane, shrunk below the 13.0 px of its font"},
                 {12, "12.0 px high in Pane, shrunk below the 13.0 px of its font"},
                 {13, nullptr}};
    for (const Case& c : cases) {
        QWidget window;
        window.resize(400, 60);
        auto* l = new QVBoxLayout(&window);
        auto* pane = new CaptionPane(c.pixels);
        QFont font = pane->font();
        font.setPixelSize(13);
        pane->setFont(font);
        l->addWidget(pane);
        const auto faults = test::WindowLayoutFaults(window);
        if (c.fault)
            EXPECT_TRUE(anyHolds(faults, (caption + " " + c.fault).toStdString())) << c.pixels << joined(faults);
        else
            EXPECT_FALSE(anyHolds(faults, "is drawn")) << c.pixels << joined(faults);
    }
    // A caption set in points: 5 points are under 7 px.
    QWidget window;
    window.resize(200, 60);
    auto* small = new QLabel("Small", &window);
    QFont f = small->font();
    f.setPointSizeF(5);
    small->setFont(f);
    small->adjustSize();
    const auto faults = test::WindowLayoutFaults(window);
    EXPECT_TRUE(anyHolds(faults, "\"Small\" is drawn 6.7 px high")) << joined(faults);
}

// A strip of buttons across the top of `central`, serving its window as a
// tool bar.
QWidget* ButtonStrip(QWidget* central, const char* name, int height)
{
    auto* strip = new QWidget(central);
    strip->setObjectName(name);
    strip->setGeometry(0, 0, 600, height);
    (new QPushButton("|", strip))->setGeometry(2, 1, 40, height - 2);
    return strip;
}

// Shows `owner` at `at` with a menu bar and a strip of buttons
// `stripHeight` high over its working area.
void ShowOwner(QMainWindow& owner, int stripHeight, QRect at)
{
    owner.menuBar()->addMenu("File");
    auto* central = new QWidget;
    ButtonStrip(central, "Strip", stripHeight);
    owner.setCentralWidget(central);
    owner.setGeometry(at);
    owner.show();
    QApplication::processEvents();
}

// Every window opened by another one first shows clear of its owner's menu
// bar and tool bars, and of those of the window it was opened from: one no
// code placed goes over the owner's working area, a dialog centred on its
// owner (on the window it was opened from when it has no parent) or a
// window placed over the bars moves down below them, one too tall for the
// room below them is made as short as that room, and one as large as its
// owner stays where its code put it; one only sized as large as its owner
// (Dyno Specs) is placed as any other.
TEST(WindowPlace, AWindowFirstShowsClearOfItsOwnersMenus)
{
    QMainWindow owner, from;
    ShowOwner(owner, 30, QRect(0, 0, 800, 600));
    ShowOwner(from, 44, QRect(0, 0, 900, 650));
    auto strayOver = [](QWidget& w) {
        for (const std::string& f : test::WindowLayoutFaults(w)) {
            if (f.find("opens over") != std::string::npos) return f;
        }
        return std::string();
    };
    const int ownerBars = owner.centralWidget()->findChild<QWidget*>("Strip")->mapToGlobal(QPoint(0, 30)).y();
    const int fromBars = from.centralWidget()->findChild<QWidget*>("Strip")->mapToGlobal(QPoint(0, 44)).y();
    const int screenBottom = owner.screen()->availableGeometry().bottom() + 1;
    struct Case {
        const char* what;
        bool dialog, moved, parentless;
        QSize size;
    } cases[] = {{"placed by no code", false, false, false, QSize(200, 100)},
                 {"moved over the bars", false, true, false, QSize(200, 100)},
                 {"a dialog centred on its owner", true, false, false, QSize(200, 580)},
                 {"a dialog without a parent", true, false, true, QSize(300, 120)},
                 {"only sized as large as its owner", false, false, false, QSize(790, 600)},
                 {"too tall for the room below the bars", false, false, false, QSize(600, 740)},
                 {"moved, as large as its owner", false, true, false, QSize(800, 600)}};
    for (const Case& c : cases) {
        for (QMainWindow* active : {&owner, &from}) {
            active->activateWindow();
            QApplication::setActiveWindow(active);
            QApplication::processEvents();
            QWidget* parent = c.parentless ? nullptr : &owner;
            std::unique_ptr<QWidget> w;
            if (c.dialog) w = std::make_unique<QDialog>(parent);
            else w = std::make_unique<QWidget>(parent, Qt::Window);
            w->resize(c.size);
            if (c.moved) w->move(120, 0);
            w->show();
            QApplication::processEvents();
            const QPoint at = w->mapToGlobal(QPoint(0, 0));
            if (c.moved && c.size == owner.size()) {
                EXPECT_EQ(w->pos(), QPoint(120, 0)) << c.what;
                continue;
            }
            const int bars = c.parentless || active == &from ? std::max(ownerBars, fromBars) : ownerBars;
            EXPECT_EQ(strayOver(*w), "") << c.what;
            EXPECT_GE(at.y(), c.parentless && active == &owner ? ownerBars : bars) << c.what;
            if (c.moved) {
                EXPECT_EQ(w->pos().x(), 120) << c.what;
            }
            if (c.parentless) {
                EXPECT_NEAR(w->frameGeometry().center().x(), active->frameGeometry().center().x(), 1) << c.what;
            }
            if (c.size.height() > screenBottom - bars) {
                EXPECT_EQ(w->frameGeometry().bottom() + 1, screenBottom) << c.what;
            } else {
                EXPECT_EQ(w->size(), c.size) << c.what;
            }
        }
    }
}

// A window keeps clear of the menus of every window up its line of
// openers: a window opened from one opened from the main window keeps clear
// of the main window's menus too, and one shown once the window it was
// opened from has closed (a download's summary) shows over the window that
// one was opened from, clear of its menus.
TEST(WindowPlace, AWindowKeepsClearOfTheMenusUpItsLineOfOpeners)
{
    QMainWindow main;
    ShowOwner(main, 40, QRect(0, 0, 1000, 700));
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();
    const int mainBars = main.centralWidget()->findChild<QWidget*>("Strip")->mapToGlobal(QPoint(0, 40)).y();
    // A window opened from the main window, placed by its code further down.
    QWidget screen(nullptr, Qt::Window);
    screen.setGeometry(300, 200, 400, 300);
    PlaceOnFirstShow(screen, &main);
    screen.show();
    QApplication::processEvents();
    ASSERT_EQ(OpenerOf(screen), &main);
    // Its message, the window it was opened from still up but not active.
    QDialog message;
    message.resize(300, 740);
    PlaceOnFirstShow(message, &screen);
    EXPECT_GE(message.y(), mainBars);
    EXPECT_EQ(message.frameGeometry().bottom() + 1, main.screen()->availableGeometry().bottom() + 1);
    // The screen closes; what it leaves shows over the main window.
    screen.hide();
    QDialog summary;
    summary.move(93, 8);
    summary.resize(480, 400);
    PlaceOnFirstShow(summary, nullptr, {}, &screen);
    EXPECT_EQ(OpenerOf(summary), &main);
    EXPECT_EQ(summary.pos(), QPoint(93, mainBars));
}

// A message asked while a window opens (its first activation not yet come,
// its opener still the active window) keeps clear of that window's menus,
// which show over the opener at once, as of its owner's.
TEST(WindowPlace, AMessageDuringAnOpeningShowsClearOfTheOpeningWindowsMenus)
{
    QMainWindow owner;
    ShowOwner(owner, 30, QRect(0, 0, 800, 600));
    owner.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &owner);
    // The screen being opened, and its message before the event loop turns.
    QMainWindow screen(&owner, Qt::Window);
    screen.menuBar()->addMenu("Back");
    screen.setCentralWidget(new QWidget);
    screen.resize(600, 400);
    screen.show();
    QDialog message(&owner);
    message.resize(300, 560);
    message.show();
    const int screenMenuBottom = screen.menuBar()->mapToGlobal(QPoint(0, screen.menuBar()->height())).y();
    EXPECT_GE(message.mapToGlobal(QPoint(0, 0)).y(), screenMenuBottom);
    QApplication::processEvents();
}

// A window's tool bars are its QToolBars and the strips of buttons across
// the top of its working area, whatever their names; a panel further down,
// one taller than a row of buttons, a narrow one, one without buttons or a
// hidden one is none.
TEST(WindowPlace, ToolStripsAreFoundByTheirShape)
{
    struct Case {
        const char* what;
        QRect at;
        bool buttons, hidden, bar;
    } cases[] = {
        {"a row of buttons under the menu bar", QRect(0, 0, 600, 33), true, false, true},
        {"one further down", QRect(0, 80, 600, 33), true, false, false},
        {"a panel taller than a row of buttons", QRect(0, 0, 600, 160), true, false, false},
        {"a narrow one", QRect(0, 0, 200, 33), true, false, false},
        {"one without buttons", QRect(0, 0, 600, 33), false, false, false},
        {"a hidden one", QRect(0, 0, 600, 33), true, true, false},
    };
    for (const Case& c : cases) {
        QMainWindow window;
        window.menuBar()->addMenu("File");
        auto* central = new QWidget;
        auto* strip = new QWidget(central);
        strip->setGeometry(c.at);
        if (c.buttons) (new QPushButton("Start", strip))->setGeometry(4, 4, 120, 24);
        strip->setVisible(!c.hidden);
        window.setCentralWidget(central);
        window.setGeometry(0, 0, 800, 600);
        window.show();
        QApplication::processEvents();
        const auto bars = ToolBarsOf(window);
        EXPECT_EQ(std::find(bars.begin(), bars.end(), strip) != bars.end(), c.bar) << c.what;
        EXPECT_EQ(bars.size(), c.bar ? 1u : 0u) << c.what;
    }
    QMainWindow window;
    QToolBar* tools = window.addToolBar("Tools");
    tools->addAction("A");
    window.setCentralWidget(new QWidget);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(ToolBarsOf(window), std::vector<const QWidget*>{tools});
}

// A pane that frames its area with a shaded right and bottom edge, as the
// main screen's run page does, with a panel inside it reaching `panelBottom`.
class FramedArea : public QWidget {
public:
    explicit FramedArea(int panelBottom)
    {
        resize(600, 400);
        auto* panel = new QWidget(this);
        panel->setAutoFillBackground(true);
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, Qt::white);
        panel->setPalette(p);
        panel->setGeometry(8, 10, 560, panelBottom - 10 + 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(Qt::black);
        const int right = width() - 8, bottom = height() - 1;
        p.drawLine(7, bottom, right, bottom);
        p.drawLine(right, 0, right, bottom);
    }
};

// The frame's right edge, apart from the panel, stands alone once the panel
// covers the frame's bottom edge; the whole frame passes.
TEST(WindowCheck, AFrameEdgeWithoutItsBottomFails)
{
    FramedArea covered(399), closed(397);
    const auto faults = test::WindowLayoutFaults(covered);
    EXPECT_TRUE(anyHolds(faults, "a stray frame edge: a vertical line 399 px long at x 592")) << joined(faults);
    EXPECT_FALSE(anyHolds(test::WindowLayoutFaults(closed), "stray")) << joined(test::WindowLayoutFaults(closed));
}

TEST(WindowCheck, AWindowOverItsOwnersMenusFails)
{
    QMainWindow owner;
    owner.menuBar()->addMenu("File");
    auto* central = new QWidget;
    QWidget* strip = ButtonStrip(central, "Strip", 30);
    owner.setCentralWidget(central);
    owner.setGeometry(0, 0, 800, 600);
    owner.show();
    QApplication::processEvents();
    QWidget child(&owner, Qt::Window);
    child.resize(200, 100);
    child.show();   // its first showing is placed clear of the bars: moved over them after it
    QApplication::processEvents();
    for (int y : {0, 40, 200}) {
        child.move(100, y);
        QApplication::processEvents();
        const int stripBottom = strip->mapToGlobal(QPoint(0, strip->height())).y();
        const int menuBottom = owner.menuBar()->mapToGlobal(QPoint(0, owner.menuBar()->height())).y();
        const auto faults = test::WindowLayoutFaults(child);
        EXPECT_EQ(anyHolds(faults, "opens over its owner's menu bar"), y < menuBottom) << y << joined(faults);
        EXPECT_EQ(anyHolds(faults, "opens over its owner's tool bar Strip"), y < stripBottom) << y << joined(faults);
    }
    // One as large as its owner, only sized so, fails as any other; one
    // its code put there, taking the owner's place, is where the user works
    // next.
    child.setGeometry(0, 0, 800, 600);
    EXPECT_TRUE(anyHolds(test::WindowLayoutFaults(child), "opens over its owner's menu bar"))
        << joined(test::WindowLayoutFaults(child));
    QWidget screen(&owner, Qt::Window);
    screen.setGeometry(0, 0, 800, 600);
    screen.show();
    QApplication::processEvents();
    EXPECT_FALSE(anyHolds(test::WindowLayoutFaults(screen), "opens over")) << joined(test::WindowLayoutFaults(screen));
}

// A window kept by one window and opened from another (Current Readings
// kept by the main window, opened from the graph window's menu) keeps clear
// of the menus of the window it was opened from as well as its owner's.
TEST(WindowCheck, AWindowOverTheMenusOfTheWindowItWasOpenedFromFails)
{
    QMainWindow owner, from;
    for (QMainWindow* w : {&owner, &from}) {
        w->menuBar()->addMenu("File");
        auto* central = new QWidget;
        ButtonStrip(central, w == &from ? "FromStrip" : "OwnerStrip", 30);
        w->setCentralWidget(central);
        w->show();
    }
    owner.setGeometry(0, 0, 800, 600);
    from.setGeometry(100, 200, 800, 500);
    from.activateWindow();
    QApplication::setActiveWindow(&from);
    QApplication::processEvents();
    QWidget child(&owner, Qt::Window);
    child.resize(200, 100);
    child.show();
    QApplication::processEvents();
    QWidget* strip = from.findChild<QWidget*>("FromStrip");
    const int menuTop = from.menuBar()->mapToGlobal(QPoint(0, 0)).y();
    const int stripBottom = strip->mapToGlobal(QPoint(0, strip->height())).y();
    EXPECT_EQ(test::OverOpenerFaults(child), std::vector<std::string>{}) << "placed over the opener's bars";
    for (int y : {menuTop, stripBottom - 10, stripBottom + 40}) {
        child.move(300, y);
        QApplication::processEvents();
        const auto faults = test::WindowLayoutFaults(child);
        const bool over = child.mapToGlobal(QPoint(0, 0)).y() < stripBottom;
        EXPECT_EQ(anyHolds(faults, "opens over the tool bar FromStrip of QMainWindow, the window it was opened from"),
                  over)
            << y << joined(faults);
        EXPECT_EQ(anyHolds(faults, "opens over the menu bar of QMainWindow"),
                  child.mapToGlobal(QPoint(0, 0)).y() < from.menuBar()->mapToGlobal(QPoint(0, from.menuBar()->height())).y())
            << y << joined(faults);
        EXPECT_FALSE(anyHolds(faults, "its owner's")) << y << joined(faults);
    }
}

TEST(WindowCheck, AControlOverWhereTheUserIsToldToClickFails)
{
    QWidget window;
    window.resize(400, 300);
    auto* map = new QWidget(&window);
    map->setObjectName("Map");
    map->setGeometry(0, 0, 400, 300);
    map->setProperty("clickArea", QRegion(150, 100, 100, 100));
    auto* panel = new QFrame(map);
    panel->setObjectName("Panel");
    panel->setAutoFillBackground(true);
    for (int x : {0, 120}) {
        panel->setGeometry(x, 20, 100, 200);
        const auto faults = test::WindowLayoutFaults(window);
        EXPECT_EQ(anyHolds(faults, "Panel lies over the part of Map the user is told to click"), x == 120)
            << x << joined(faults);
    }
    // A sibling laid over it as well.
    panel->setParent(&window);
    panel->setGeometry(200, 150, 100, 100);
    panel->show();
    const auto faults = test::WindowLayoutFaults(window);
    EXPECT_TRUE(anyHolds(faults, "Panel lies over the part of Map the user is told to click (50 x 50 px of it)"))
        << joined(faults);
}

// ---- printed pages ----------------------------------------------------------------

// One job on the PDF printer of the test, drawn by `draw`.
template <class Draw>
std::vector<std::string> printedFaults(Draw draw)
{
    PdfPrinter pdf;
    std::string error;
    auto job = pdf.printer.startJob("", kLandscape, "test page", error);
    EXPECT_TRUE(job) << error;
    if (!job)
        return {};
    job->setFontName("DejaVu Sans");
    draw(*job);
    job->end();
    return pdf.takeLayoutFaults();
}

void textAt(PrintJob& p, double x, double y, double points, const std::string& text)
{
    p.setFontSize(points);
    p.CurrentX = x;
    p.CurrentY = y;
    p.printText(text);
}

TEST(PrintoutCheck, TextBelowSixPointsFails)
{
    const auto small = printedFaults([](PrintJob& p) { textAt(p, 1440, 1440, 5, "Engine RPM"); });
    EXPECT_TRUE(anyHolds(small, "\"Engine RPM\"")) << joined(small);
    EXPECT_TRUE(anyHolds(small, "prints at 5.0 points (6 at least)")) << joined(small);

    const auto six = printedFaults([](PrintJob& p) { textAt(p, 1440, 1440, 6, "Engine RPM"); });
    EXPECT_TRUE(six.empty()) << joined(six);
}

TEST(PrintoutCheck, TextScaledDownInAPictureBelowSixPointsFails)
{
    // A picture drawn at half its size: its 10-point text prints at 5.
    const auto faults = printedFaults([](PrintJob& p) {
        p.paint(1440, 1440, 4000, 2000, [](PagePaint& page) {
            auto& qt = static_cast<QtPagePaint&>(page);
            qt.painter.save();
            qt.painter.translate(qt.rect.topLeft());
            qt.painter.scale(0.5, 0.5);
            QFont f("DejaVu Sans");
            f.setPointSizeF(10);
            qt.painter.setFont(QFont(f, qt.painter.device()));
            qt.painter.drawText(QPointF(100, 400), "Corr HP");
            qt.painter.restore();
        });
    });
    EXPECT_TRUE(anyHolds(faults, "\"Corr HP\"")) << joined(faults);
    EXPECT_TRUE(anyHolds(faults, "prints at 5.0 points")) << joined(faults);
}

TEST(PrintoutCheck, TextCutByItsClipFails)
{
    const auto draw = [](double clipWidth) {
        return printedFaults([&](PrintJob& p) {
            p.setFontSize(10);
            p.paint(1440, 1440, 6000, 1000, [&](PagePaint& page) {
                auto& qt = static_cast<QtPagePaint&>(page);
                qt.painter.save();
                qt.painter.setClipRect(QRectF(qt.rect.left(), qt.rect.top(), clipWidth, qt.rect.height()));
                qt.painter.drawText(QPointF(qt.rect.left() + 50, qt.rect.top() + 400), "zlgdata/examples/gps and beacon");
                qt.painter.restore();
            });
        });
    };
    const auto cut = draw(1200);
    EXPECT_TRUE(anyHolds(cut, "\"zlgdata/examples/gps and beacon\"")) << joined(cut);
    EXPECT_TRUE(anyHolds(cut, "is cut by the clip it is drawn in")) << joined(cut);
    EXPECT_TRUE(draw(6000).empty()) << joined(draw(6000));
}

TEST(PrintoutCheck, TextTouchingAColumnRuleFails)
{
    // A value that ends at the rule after it, then one set clear of it.
    const auto draw = [](double gapTwips) {
        return printedFaults([&](PrintJob& p) {
            p.setFontSize(8);
            const double width = p.textWidth("437.85");
            const double rule = 3000;
            textAt(p, rule - gapTwips - width, 1440, 8, "437.85");
            p.line(rule, 1300, rule, 1800);
        });
    };
    const auto touching = draw(5);
    EXPECT_TRUE(anyHolds(touching, "\"437.85\"")) << joined(touching);
    EXPECT_TRUE(anyHolds(touching, "touches the rule")) << joined(touching);
    EXPECT_TRUE(draw(60).empty()) << joined(draw(60));
}

TEST(PrintoutCheck, AnEmptyRuledBandFails)
{
    // Rows with a rule under every third; the rows of the second band are
    // empty.
    const auto draw = [](bool emptyRows) {
        return printedFaults([&](PrintJob& p) {
            double y = 1440;
            p.line(1000, y, 9000, y);
            for (int row = 1; row <= 6; ++row) {
                if (!(emptyRows && row > 3))
                    textAt(p, 1100, y + 20, 8, "Row " + std::to_string(row));
                y += 200;
                if (row % 3 == 0)
                    p.line(1000, y + 20, 9000, y + 20);
            }
        });
    };
    const auto empty = draw(true);
    EXPECT_TRUE(anyHolds(empty, "holds nothing")) << joined(empty);
    EXPECT_TRUE(draw(false).empty()) << joined(draw(false));
}

} // namespace
} // namespace zl
