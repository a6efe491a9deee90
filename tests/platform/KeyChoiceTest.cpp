// A choice in a list or grid whose click acts, made with the keys: the keys
// given to the window do what the click does, and a row the program makes
// current does nothing.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "platform/KeyChoice.h"

namespace zl {
namespace {

struct ChoiceWindow {
    QWidget top;
    QListWidget* list = new QListWidget;
    QTableWidget* grid = new QTableWidget(3, 3);
    ChoiceWindow()
    {
        auto* l = new QVBoxLayout(&top);
        l->addWidget(list);
        l->addWidget(grid);
        list->addItems({"alpha", "bravo", "charlie", "delta"});
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) grid->setItem(r, c, new QTableWidgetItem(QString::number(r * 3 + c)));
        top.resize(400, 600);
        top.show();
        top.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&top));
    }
    QWindow* handle() { return top.windowHandle(); }
    void key(Qt::Key k) { QTest::keyClick(handle(), k); }
    void click(QListWidget* l, int row)
    {
        const QPoint at = l->viewport()->mapTo(&top, l->visualItemRect(l->item(row)).center());
        QTest::mouseClick(handle(), Qt::LeftButton, {}, at);
    }
};

TEST(OnListChoice, AMovingListChoosesWhatTheKeysHighlight)
{
    ChoiceWindow w;
    std::vector<int> chosen;
    OnListChoice(w.list, ListChoiceKeys::Moving, [&](int row) { chosen.push_back(row); });
    w.click(w.list, 0);
    ASSERT_EQ(chosen, std::vector<int>{0});
    ASSERT_TRUE(w.list->hasFocus());
    const struct {
        Qt::Key key;
        std::vector<int> then;   // the choices made by the key
    } steps[] = {
        {Qt::Key_Down, {1}},  {Qt::Key_End, {3}},   {Qt::Key_Down, {}},  // no item below the last
        {Qt::Key_Home, {0}},  {Qt::Key_Space, {0}}, {Qt::Key_C, {2}},    // a letter finds its entry
        {Qt::Key_Up, {1}},    {Qt::Key_Shift, {}},  {Qt::Key_Tab, {}},
    };
    for (const auto& step : steps) {
        chosen.clear();
        w.key(step.key);
        EXPECT_EQ(chosen, step.then) << QKeySequence(step.key).toString().toStdString();
    }
    // The program's own moves, before and after a key, choose nothing.
    w.list->setFocus();
    chosen.clear();
    w.list->setCurrentRow(3);
    w.key(Qt::Key_Up);
    w.list->setCurrentRow(0);
    EXPECT_EQ(chosen, std::vector<int>{2});
}

// A list that Tab gives the keyboard marks its first item without choosing
// it; a key that cannot move from there (any key in a list of one, Home on
// the first) chooses it, as a click on it does.
TEST(OnListChoice, AKeyThatCannotMoveChoosesTheItemTheListMarked)
{
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Down, Qt::Key_Up}) {
        ChoiceWindow w;
        w.list->clear();
        w.list->addItem("Run7.cfg");
        std::vector<int> chosen;
        OnListChoice(w.list, ListChoiceKeys::Moving, [&](int row) { chosen.push_back(row); });
        w.grid->setTabKeyNavigation(false);
        w.grid->setFocus();
        w.key(Qt::Key_Backtab);
        ASSERT_TRUE(w.list->hasFocus());
        ASSERT_EQ(w.list->currentRow(), 0);
        ASSERT_FALSE(w.list->currentItem()->isSelected());
        w.key(key);
        EXPECT_EQ(chosen, std::vector<int>{0}) << QKeySequence(key).toString().toStdString();
        EXPECT_TRUE(w.list->currentItem()->isSelected());
    }
}

TEST(OnListChoice, AConfirmingListChoosesOnSpaceOrEnterOnly)
{
    ChoiceWindow w;
    std::vector<int> chosen;
    OnListChoice(w.list, ListChoiceKeys::Confirming, [&](int row) { chosen.push_back(row); });
    w.list->setFocus();
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Down);
    w.key(Qt::Key_End);
    w.key(Qt::Key_Up);
    EXPECT_TRUE(chosen.empty());
    w.key(Qt::Key_Space);
    w.key(Qt::Key_Up);
    w.key(Qt::Key_Return);
    EXPECT_EQ(chosen, (std::vector<int>{2, 1}));
    w.click(w.list, 3);
    EXPECT_EQ(chosen, (std::vector<int>{2, 1, 3}));
}

TEST(OnGridChoice, SpaceOnACellIsItsClickAndMovingEditsNothing)
{
    ChoiceWindow w;
    std::vector<std::pair<int, int>> chosen;
    OnGridChoice(w.grid, [&](int r, int c) { chosen.emplace_back(r, c); });
    w.grid->setFocus();
    w.grid->setCurrentCell(0, 0);
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Right);
    w.key(Qt::Key_Right);
    EXPECT_TRUE(chosen.empty());
    w.key(Qt::Key_Space);
    EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{1, 2}}));
    QTest::mouseClick(w.handle(), Qt::LeftButton, {},
                      w.grid->viewport()->mapTo(&w.top, w.grid->visualItemRect(w.grid->item(2, 0)).center()));
    EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{1, 2}, {2, 0}}));
}

// A grid whose double click opens a row, its row 0 the headings: Enter on
// the current cell does what the double click does; Home and End (with
// Ctrl too) go to the first and the last row of values, in the column the
// user is in, and choose nothing.
TEST(OnGridChoice, EnterOpensAsADoubleClickAndHomeEndGoToTheFirstAndLastRow)
{
    ChoiceWindow w;
    w.grid->setRowCount(5);
    std::vector<std::pair<int, int>> chosen, opened;
    OnGridChoice(
        w.grid, [&](int r, int c) { chosen.emplace_back(r, c); }, [&](int r, int c) { opened.emplace_back(r, c); },
        1);
    w.grid->setFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int row;
    } moves[] = {{Qt::Key_End, {}, 4},  {Qt::Key_Home, {}, 1},
                 {Qt::Key_End, Qt::ControlModifier, 4}, {Qt::Key_Home, Qt::ControlModifier, 1}};
    w.key(Qt::Key_Right);
    for (const auto& m : moves) {
        QTest::keyClick(w.handle(), m.key, m.mods);
        EXPECT_EQ(w.grid->currentRow(), m.row) << QKeySequence(m.key | m.mods).toString().toStdString();
        EXPECT_EQ(w.grid->currentColumn(), 1);
    }
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Return);
    w.key(Qt::Key_End);
    w.key(Qt::Key_Enter);
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{2, 1}, {4, 1}}));
    EXPECT_TRUE(chosen.empty());
}

// A grid kept for the keys is destroyed shown, holding the keyboard, with a
// cell the user was on: the events its destruction sends reach the keeper
// after the view has gone (the sanitized build reports any use of it).
TEST(GridKeys, AGridIsDestroyedWhileShownWithTheKeyboard)
{
    auto* w = new ChoiceWindow;
    GridKeys(w->grid, 1);
    w->grid->setFocus();
    w->key(Qt::Key_Down);
    EXPECT_EQ(w->grid->currentRow(), 2);
    delete w;
    QApplication::processEvents();
}

} // namespace
} // namespace zl
