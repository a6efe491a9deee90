// The queue of held input on its own: fed what the window system sends
// through an event filter, with commands marked on a gate by hand.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "core/StepGate.h"
#include "platform/CommandMarks.h"
#include "platform/HeldInput.h"

namespace zl {
namespace {

// A window of the program that notes the input it gets.
class NotingWindow : public QWidget {
public:
    explicit NotingWindow(QWidget* opener = nullptr) : QWidget(opener, Qt::Window) {}
    std::vector<std::string> got;

protected:
    void keyPressEvent(QKeyEvent* e) override { got.push_back("key " + e->text().toStdString()); }
    void mousePressEvent(QMouseEvent*) override { got.push_back("press"); }
};

// Everything sent to the program's objects passes the queue first.
class ThroughQueue : public QObject {
public:
    explicit ThroughQueue(HeldInput& held) : held_(held) { qApp->installEventFilter(this); }
    ~ThroughQueue() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override { return held_.holdBack(watched, e); }

private:
    HeldInput& held_;
};

struct HeldInputQueue : ::testing::Test {
    StepGate gate;
    StepGate* marked = &gate;
    ModalCommands modal{marked};
    HeldInput held{marked, modal, [](QObject* to, QEvent* e) { return QCoreApplication::instance()->notify(to, e); }};
    ThroughQueue through{held};

    static ::testing::AssertionResult shownActive(QWidget& w)
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return ::testing::AssertionFailure() << "not on the screen";
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 15000))
            return ::testing::AssertionFailure() << "not made active";
        return ::testing::AssertionSuccess();
    }
    void clickOn(QWidget& w, QPoint at = {})
    {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, at.isNull() ? w.rect().center() : at);
    }
    // Turns the event loop until `w` got what it waits for.
    static bool gets(const NotingWindow& w, const std::vector<std::string>& expected)
    {
        return QTest::qWaitFor([&] { return w.got == expected; }, 15000);
    }
};

// Input that comes while a command of another window runs waits, in the
// order it came, and comes once that command has returned.
TEST_F(HeldInputQueue, InputWaitsForTheRunningCommandAndComesInItsOrderAfter)
{
    NotingWindow window, other;
    ASSERT_TRUE(shownActive(window));
    {
        StepGate::Command running(gate, "other: key", &other);
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
        clickOn(window);
        QTest::keyClick(window.windowHandle(), Qt::Key_B);
        QApplication::processEvents();
        EXPECT_EQ(window.got, std::vector<std::string>{}) << "came inside another command";
        EXPECT_FALSE(held.settled());
    }
    EXPECT_TRUE(gets(window, {"key a", "press", "key b"})) << ::testing::PrintToString(window.got);
    EXPECT_TRUE(held.settled());
}

// With nothing running nothing waits; what the queue delivers itself is
// not taken again.
TEST_F(HeldInputQueue, InputWithNothingRunningComesAtOnce)
{
    NotingWindow window;
    ASSERT_TRUE(shownActive(window));
    QTest::keyClick(window.windowHandle(), Qt::Key_A);
    clickOn(window);
    EXPECT_EQ(window.got, (std::vector<std::string>{"key a", "press"}));
    EXPECT_TRUE(held.settled());
}

// Input for a window whose activation work is queued comes after that
// work has run, or gone without running.
TEST_F(HeldInputQueue, InputWaitsForItsWindowsActivationWork)
{
    for (const bool runs : {true, false}) {
        SCOPED_TRACE(runs ? "the work runs" : "the work goes without running");
        NotingWindow window;
        ASSERT_TRUE(shownActive(window));
        auto work = held.activationQueued(&window, gate);
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
        QApplication::processEvents();
        EXPECT_EQ(window.got, std::vector<std::string>{}) << "came before the activation work";
        EXPECT_FALSE(held.settled());
        work->ran = runs;
        work.reset();
        EXPECT_TRUE(gets(window, {"key a"})) << ::testing::PrintToString(window.got);
    }
}

// Input the window system addresses to a window the program has just
// hidden goes where the user meant it: a key to the window the keyboard
// goes back to, a click to the window under the pointer; the hidden window
// gets none of it. Held behind a running command, a key is readdressed as
// its window hides.
TEST_F(HeldInputQueue, InputForAWindowJustHiddenIsReaddressed)
{
    struct Case {
        const char* name;
        bool click;
        bool heldWhileItHides;
    };
    const Case cases[] = {
        {"a key arriving after it hid", false, false},
        {"a click arriving after it hid", true, false},
        {"a key held while the command that hides it runs", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotingWindow opener;
        opener.setGeometry(100, 100, 400, 300);
        auto* gone = new NotingWindow(&opener);
        gone->setGeometry(150, 150, 200, 100);
        ASSERT_TRUE(shownActive(opener));
        ASSERT_TRUE(shownActive(*gone));
        {
            std::optional<StepGate::Command> hiding;
            if (c.heldWhileItHides) {
                hiding.emplace(gate, "gone: key", gone);
                QTest::keyClick(gone->windowHandle(), Qt::Key_X);
            }
            gone->hide();
            held.windowHidden(gone);
            if (!c.heldWhileItHides) {
                if (c.click)
                    clickOn(*gone);
                else
                    QTest::keyClick(gone->windowHandle(), Qt::Key_X);
            }
        }
        EXPECT_TRUE(gets(opener, {c.click ? "press" : "key x"})) << ::testing::PrintToString(opener.got);
        EXPECT_EQ(gone->got, std::vector<std::string>{});
    }
}

} // namespace
} // namespace zl
