// Which window opened which, and the activation handed back to the opener,
// on their own: fed the windows' showing, activation and hiding through an
// event filter, with commands and work marked by hand.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/WindowOpeners.h"

namespace zl {
namespace {

// The window system's news of the windows, as the application passes it on.
class OpenersFeed : public QObject {
public:
    explicit OpenersFeed(WindowOpeners& openers) : openers_(openers) { qApp->installEventFilter(this); }
    ~OpenersFeed() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (e->type() == QEvent::Show)
            openers_.shown(w, e->spontaneous());
        else if (e->type() == QEvent::WindowActivate && w->isWindow())
            openers_.activated(w);
        else if (e->type() == QEvent::Hide && !e->spontaneous() && w->isWindow())
            openers_.hidden(w);
        return false;
    }

private:
    WindowOpeners& openers_;
};

struct OpenersTest : ::testing::Test {
    // The windows the activation is handed back to.
    std::vector<QWidget*> handedTo;
    WindowOpeners openers{[this](QWidget* opener) { handedTo.push_back(opener); }};
    OpenersFeed feed{openers};

    static bool madeActive(QWidget& w)
    {
        w.show();
        w.activateWindow();
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 15000);
    }
};

// A question asked now is about the window whose command or work runs; a
// window that command has opened and that is not yet active takes its place.
TEST_F(OpenersTest, TheAskingWindowIsTheRunningCommandsOrTheOneItIsOpening)
{
    QWidget main;
    main.resize(300, 200);
    ASSERT_TRUE(madeActive(main));
    EXPECT_EQ(openers.askingWindow(), nullptr) << "nothing runs";
    {
        WindowOpeners::Command command(openers, &main);
        EXPECT_EQ(openers.askingWindow(), &main);
        QWidget opened(&main, Qt::Window);
        opened.setAttribute(Qt::WA_ShowWithoutActivating);
        opened.show();
        EXPECT_EQ(openers.askingWindow(), &opened) << "the window it is opening";
        ASSERT_TRUE(madeActive(opened));
        EXPECT_EQ(openers.askingWindow(), &main) << "a window opened already";
    }
    QWidget* inWork = nullptr;
    bool runsInside = false, runsAfter = true;
    openers.runAsWorkOf(
        &main,
        [&] {
            inWork = openers.askingWindow();
            runsInside = openers.workRunsIn(&main);
        },
        [&] { runsAfter = openers.workRunsIn(&main); });
    EXPECT_EQ(inWork, &main) << "work of the window";
    EXPECT_TRUE(runsInside);
    EXPECT_FALSE(runsAfter) << "its work still counted as running once it returned";
    main.hide();
    openers.runAsWorkOf(&main, [&] { inWork = openers.askingWindow(); }, {});
    EXPECT_EQ(inWork, nullptr) << "a window no longer on the screen";
}

// What a command or a window's queued work has shown comes to the front
// with the keyboard once it returns, however its opener showed it: the
// newest window still on the screen, never one shown without activating.
TEST_F(OpenersTest, TheWindowACommandOrWorkOpenedTakesTheActivationWhenItReturns)
{
    QWidget main;
    main.resize(300, 200);
    ASSERT_TRUE(madeActive(main));
    for (const bool work : {false, true}) {
        SCOPED_TRACE(work ? "queued work" : "a command");
        handedTo.clear();
        QWidget first(&main, Qt::Window), second(&main, Qt::Window), gone(&main, Qt::Window), quiet(&main, Qt::Window);
        quiet.setAttribute(Qt::WA_ShowWithoutActivating);
        const auto open = [&] {
            first.show();
            second.show();
            gone.show();
            gone.hide();
            quiet.show();
            EXPECT_EQ(handedTo, std::vector<QWidget*>{}) << "before it returned";
        };
        if (work) {
            openers.runAsWorkOf(&main, open, {});
        } else {
            WindowOpeners::Command command(openers, &main);
            open();
        }
        EXPECT_EQ(handedTo, std::vector<QWidget*>{&second});
    }
}

// The active window hidden gives the activation back to its opener, once
// the hiding command has gone on; a window hidden behind the one the user
// works in moves nothing.
TEST_F(OpenersTest, TheActiveWindowHiddenHandsTheActivationBackToItsOpener)
{
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "hidden behind another window" : "the active window hidden");
        handedTo.clear();
        QWidget opener, other;
        opener.resize(300, 200);
        other.resize(300, 200);
        QWidget opened(&opener, Qt::Window);
        opened.resize(200, 100);
        ASSERT_TRUE(madeActive(opener));
        ASSERT_TRUE(madeActive(opened));
        if (behind)
            ASSERT_TRUE(madeActive(other));
        opened.hide();
        EXPECT_EQ(handedTo, std::vector<QWidget*>{}) << "handed back inside the command that hid it";
        QApplication::processEvents();
        EXPECT_EQ(handedTo, behind ? std::vector<QWidget*>{} : std::vector<QWidget*>{&opener});
    }
}

} // namespace
} // namespace zl
