// Escape as the key that leaves a window: only a plain Escape leaves, and
// not while a popup is up (the key closes the popup instead).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "platform/EscapeKey.h"

namespace zl {
namespace {

TEST(LeaveOnEscape, APlainEscapeLeavesAndIsTaken)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool taken;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, true},       {Qt::Key_Escape, Qt::ShiftModifier, false},
        {Qt::Key_Escape, Qt::ControlModifier, false}, {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        const QKeyEvent e(QEvent::KeyPress, c.key, c.modifiers);
        int left = 0;
        EXPECT_EQ(LeaveOnEscape(&e, [&] { ++left; }), c.taken) << c.key << " " << c.modifiers;
        EXPECT_EQ(left, c.taken ? 1 : 0) << c.key << " " << c.modifiers;
    }
}

TEST(LeaveOnEscape, APopupKeepsTheWindow)
{
    QComboBox list;
    list.addItems({"one", "two"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.showPopup();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    const QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    int left = 0;
    EXPECT_TRUE(LeaveOnEscape(&e, [&] { ++left; }));
    EXPECT_EQ(left, 0);
    list.hidePopup();
}

TEST(LeaveOnEscape, TheInnermostPanelShownClosesBeforeTheWindow)
{
    QWidget window;
    auto* list = new QWidget(&window);     // a list over the window
    auto* editor = new QWidget(&window);   // an editor beside it
    auto* inner = new QWidget(editor);     // a view inside the editor
    std::vector<std::string> closed;
    for (const auto& p : {std::pair<QWidget*, std::string>{list, "list"}, {editor, "editor"}, {inner, "inner"}})
        CloseOnEscape(p.first, [&closed, p] {
            closed.push_back(p.second);
            p.first->hide();
        });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    int left = 0;
    auto escape = [&] { EXPECT_TRUE(LeaveOnEscape(&window, &e, [&] { ++left; })); };
    escape();   // the deepest first
    escape();   // then the one raised last of the two side by side
    list->raise();
    editor->show();
    escape();
    escape();
    escape();
    EXPECT_EQ(closed, (std::vector<std::string>{"inner", "editor", "list", "editor"}));
    EXPECT_EQ(left, 1);
}

} // namespace
} // namespace zl
