// Escape as the key that leaves a window: only a plain Escape leaves, and
// not while a popup is up (the key closes the popup instead) or an inner
// panel is shown (the innermost closes first); the Escape a menu bar
// passes on to its window is a command of that window, as a key typed is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "core/StepGate.h"
#include "platform/CommandWatch.h"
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

// A window that notes whether its Escape came as a command of its own.
class EscapedWindow : public QMainWindow {
public:
    explicit EscapedWindow(StepGate& gate) : gate_(gate)
    {
        menuBar()->addMenu("&File")->addAction("Open");
        setCentralWidget(new QWidget);
        resize(300, 200);
    }
    std::vector<bool> escapes; // each Escape: inside a command of the window

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape)
            escapes.push_back(gate_.commandRuns(this));
        QMainWindow::keyPressEvent(e);
    }

private:
    StepGate& gate_;
};

// The Escape that goes on to the window after a menu closed on Escape is
// the user's: a command of the window, as any key typed to it is.
TEST(EscapePastMenuBar, TheEscapePassedOnIsACommandOfItsWindow)
{
    StepGate gate;
    CommandWatch watch{gate};
    EscapedWindow w(gate);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QMenuBar* bar = w.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().front()).center());
    QApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(w.escapes, std::vector<bool>{true});
}

} // namespace
} // namespace zl
