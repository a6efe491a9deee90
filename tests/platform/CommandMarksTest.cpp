// What input counts as a command of which window, and the commands a
// modal window's commands run inside.
#include <gtest/gtest.h>

#include <string>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "core/StepGate.h"
#include "platform/CommandMarks.h"

namespace zl {
namespace {

class MarkedWindow : public QWidget {};

// Only the user's input is a command (the window system's, or the user's
// held back and delivered later); a shortcut always is.
TEST(CommandMarks, OnlyTheUsersInputIsACommand)
{
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {});
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, {});
    QWheelEvent wheel(at, at, {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QEvent close(QEvent::Close), shortcut(QEvent::Shortcut), paint(QEvent::Paint);
    const struct {
        QEvent* e;
        const char* asUsers;   // delivered as the user's
        bool programs;         // sent by the program, is a command all the same
    } cases[] = {
        {&press, "mouse press", false}, {&key, "key", false},      {&wheel, "wheel", false},
        {&close, "close from its frame", false}, {&shortcut, "shortcut", true}, {&paint, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.e->type());
        const char* users = CommandKind(c.e, true);
        EXPECT_EQ(users ? std::string(users) : "none", c.asUsers ? std::string(c.asUsers) : "none");
        EXPECT_EQ(CommandKind(c.e, false) != nullptr, c.programs) << "the program's own event";
    }
}

// A command is its window's: a child's, a menu item's shortcut's, a pop-up
// menu's belong to the window they are in or pop up from; only the
// program's own classes are its windows.
TEST(CommandMarks, ACommandIsItsWindowsAndNamedByIt)
{
    MarkedWindow window;
    auto* child = new QWidget(&window);
    auto* action = new QAction("Open", child);
    auto* menu = new QMenu(&window);
    EXPECT_EQ(CommandWindow(&window), &window);
    EXPECT_EQ(CommandWindow(child), &window);
    EXPECT_EQ(CommandWindow(action), &window);
    EXPECT_EQ(CommandWindow(menu), &window);
    EXPECT_TRUE(OwnWindowClass(&window));
    QWidget plain;
    EXPECT_FALSE(OwnWindowClass(&plain));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(CommandName(&window, "key", &key), "zl::(anonymous namespace)::MarkedWindow: key Ctrl+O");
    EXPECT_EQ(WindowClassName(&plain), "QWidget");
}

// A modal window's commands run inside the commands that were running
// when it was shown, and only while it is up.
TEST(CommandMarks, AModalWindowsCommandsRunInsideTheCommandsThatShowedIt)
{
    StepGate gate;
    StepGate* marked = &gate;
    ModalCommands modal(marked);
    MarkedWindow owner, other;
    owner.show();
    {
        StepGate::Command showing(gate, "owner: key", &owner);
        auto* question = new QWidget(&owner, Qt::Dialog);
        question->setWindowModality(Qt::ApplicationModal);
        auto* opened = new QWidget(question, Qt::Window);
        question->show();
        modal.shown(question);
        EXPECT_TRUE(modal.inner(question));
        EXPECT_TRUE(modal.mayEnterNow(question));
        EXPECT_FALSE(modal.mayEnterNow(&other)) << "another window inside the running command";
        EXPECT_EQ(modal.commandsBelow(opened), 1u) << "a window the modal window opened";
        EXPECT_EQ(modal.commandsBelow(&owner), 0u);
        {
            StepGate::Command inside(gate, "question: key", question, true);
            EXPECT_FALSE(modal.inner(question)) << "inside its own command";
            EXPECT_EQ(modal.ownModalBelow(question), 1u);
        }
        question->hide();
        EXPECT_FALSE(modal.inner(question)) << "closed";
        EXPECT_EQ(modal.commandsBelow(opened), 0u);
        delete question;
    }
    EXPECT_TRUE(modal.mayEnterNow(&other)) << "no command runs";
}

} // namespace
} // namespace zl
