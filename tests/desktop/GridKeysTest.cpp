// The program's grids by the keys, on a real X server with and without a
// window manager: each grid, opened as the user opens its window and
// reached by Tab, moves by Down from its first row of values to the next
// and by Up back; after the window fills the grid again (a mark the
// user set) the keys go on from the cell the user was on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <QApplication>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "desktop/ProgramDesktop.h"
#include "desktop/XDesktop.h"
#include "library/HistoryView.h"
#include "library/ui/frmHistory.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"

namespace zl {
namespace {

using test::kWait;
using test::ProgramDesktop;
using test::Shown;
using test::Where;
using test::XKey;

struct GridKeys : ProgramDesktop {
    // The History Log opened from the File menu, its grid holding the
    // keyboard.
    void OpenHistoryLog(QPointer<QWidget>& w, QTableWidget*& grid)
    {
        ClickMenu(main->menuBar(), "&File", "Open from History Log");
        ASSERT_TRUE(QTest::qWaitFor([&] { return (w = Shown<frmHistory>(*this)) != nullptr; }, kWait));
        ASSERT_TRUE(KeepsKeyboard(w)) << Where();
        grid = static_cast<frmHistory*>(w.data())->grid();
        ASSERT_EQ(QApplication::focusWidget(), grid);
    }
    // The History Log holds the current test and three more.
    void LogTests()
    {
        for (int i = 1; i <= 3; ++i) {
            t.s.history.HistFile[i] = t.folder.path() + "/zlgdata/MyTests/logged" + std::to_string(i) + ".cfg";
            t.s.history.HistTitle[i] = "logged " + std::to_string(i);
        }
    }
};

// The row of `grid` shown next after `row` going down (-1: none).
int NextShownRow(const QTableView& grid, int row)
{
    for (int r = row + 1; r < grid.model()->rowCount(); ++r)
        if (!grid.isRowHidden(r)) return r;
    return -1;
}

std::string CellOf(const QTableView& grid)
{
    const QModelIndex i = grid.currentIndex();
    return i.isValid() ? std::to_string(i.row()) + "," + std::to_string(i.column()) : "none";
}

struct GridRow {
    const char* name;
    std::function<void(ProgramDesktop&)> open;
    std::function<QWidget*(ProgramDesktop&)> find;
    std::function<QTableView*(QWidget&)> grid;
    int firstRow;   // the first row of values
};

const GridRow kGrids[] = {
    {"History Log", [](ProgramDesktop& t) { t.ClickMenu(t.main->menuBar(), "&File", "Open from History Log"); },
     Shown<frmHistory>, [](QWidget& w) -> QTableView* { return static_cast<frmHistory&>(w).grid(); }, 1},
    {"Zephlog Specs", test::BarItem("mnuZephlog"), Shown<SpecScreen>,
     [](QWidget& w) -> QTableView* { return w.findChild<QTableWidget*>("Grid1"); }, 0},
};

// Each grid reached by Tab: Down moves from its first row of values shown
// to the next row shown, Up back.
TEST_P(GridKeys, EachGridMovesByTheArrowsFromItsFirstRow)
{
    LogTests();
    OpenMain();
    for (const GridRow& row : kGrids) {
        SCOPED_TRACE(row.name);
        QPointer<QWidget> w;
        row.open(*this);
        ASSERT_TRUE(QTest::qWaitFor([&] { return (w = row.find(*this)) != nullptr; }, kWait));
        ASSERT_TRUE(KeepsKeyboard(w)) << Where();
        QTableView* grid = row.grid(*w);
        ASSERT_TRUE(grid);
        for (int i = 0; i < 60 && QApplication::focusWidget() != grid; ++i) {
            QWidget* was = QApplication::focusWidget();
            XKey("Tab");
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != was; }, kWait));
        }
        ASSERT_EQ(QApplication::focusWidget(), grid) << "Tab does not reach the grid";
        // The first Down moves from the first row of values shown to the
        // next.
        const int first = grid->isRowHidden(row.firstRow) ? NextShownRow(*grid, row.firstRow) : row.firstRow;
        const int next = NextShownRow(*grid, first);
        ASSERT_GE(next, 0);
        XKey("Down");
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex().row() == next; }, kWait))
            << "Down: " << CellOf(*grid);
        XKey("Up");
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex().row() == first; }, kWait))
            << "Up: " << CellOf(*grid);
        // End and Home: the last and the first row of values shown, as in
        // every list.
        int last = first;
        for (int r = first; r >= 0; r = NextShownRow(*grid, r)) last = r;
        XKey("End");
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex().row() == last; }, kWait))
            << "End: " << CellOf(*grid);
        XKey("Home");
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex().row() == first; }, kWait))
            << "Home: " << CellOf(*grid);
        asked.clear();
        XKey("Escape");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait)) << "Escape";
        ASSERT_TRUE(KeepsKeyboard(main.get())) << Where();
    }
}

// The History Log by the keys: Right goes from column to column the user
// sees, Space on Save marks the test to be kept (the window fills its grid
// again) and Down goes on to the next test below it.
TEST_P(GridKeys, HistoryLogKeysGoOnFromTheCellAMarkWasSetIn)
{
    LogTests();
    OpenMain();
    QPointer<QWidget> w;
    QTableWidget* grid = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenHistoryLog(w, grid));
    XKey("Down");
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->currentRow() == 2; }, kWait)) << CellOf(*grid);
    while (grid->currentColumn() < kHistColSave) {
        const int was = grid->currentColumn();
        XKey("Right");
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->currentColumn() > was; }, kWait)) << CellOf(*grid);
        EXPECT_FALSE(grid->isColumnHidden(grid->currentColumn()) || grid->columnWidth(grid->currentColumn()) == 0)
            << "Right lands on a column out of sight: " << CellOf(*grid);
    }
    ASSERT_EQ(grid->currentColumn(), kHistColSave);
    XKey("space");
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->item(2, kHistColSave)->text() == "Yes"; }, kWait));
    XKey("Down");
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentRow() == 3; }, kWait)) << "Down: " << CellOf(*grid);
    EXPECT_EQ(grid->currentColumn(), kHistColSave);
    EXPECT_EQ(asked, std::vector<std::string>{});
}

// Enter on a row of the History Log opens its test, as a double click on
// the row does.
TEST_P(GridKeys, EnterOnAHistoryRowOpensItsTest)
{
    LogTests();
    const std::string logged = t.s.history.HistFile[2];
    std::filesystem::create_directories(std::filesystem::path(logged).parent_path());
    for (const char* ext : {".cfg", ".DAT", ".LAP"})
        std::filesystem::copy_file(t.cfg.substr(0, t.cfg.size() - 4) + ext, logged.substr(0, logged.size() - 4) + ext);
    OpenMain();
    QPointer<QWidget> w;
    QTableWidget* grid = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenHistoryLog(w, grid));
    XKey("Down");
    XKey("Down");
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->currentRow() == 3; }, kWait)) << CellOf(*grid);
    XKey("Return");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QString::fromStdString(t.s.test.CurrentTestPath).compare(QString::fromStdString(logged),
                                                                               Qt::CaseInsensitive) == 0; },
        kWait))
        << t.s.test.CurrentTestPath;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait));
    EXPECT_EQ(asked, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(X, GridKeys, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace zl
