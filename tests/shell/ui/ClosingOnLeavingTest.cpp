// The windows that close when the user leaves them for another window of
// the program (Preferences, help, the Open window, the calculators, the
// ASCII export, which lets the first two leavings pass): left
// for good they close; left and come back to before the close has run,
// they stay open, and so they do when the window system made the opener
// active late while a command ran and the user has since gone back to the
// window and on to another program (that is no leaving).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/frmCalcData.h"
#include "library/LibraryFixture.h"
#include "library/ui/Rtrvfile.h"
#include "output/ui/FileOptns.h"
#include "shell/HelpPages.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/frmPref.h"
#include "support/qt/AnotherProgram.h"

namespace zl {
namespace {

bool activate(QWidget& w)
{
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

bool activateAnotherProgram()
{
    test::anotherProgram().requestActivate();
    return QTest::qWaitFor([] { return QGuiApplication::focusWindow() == &test::anotherProgram(); });
}

struct Kind {
    const char* name;
    // Opens the window from `main` and shows it.
    std::function<QWidget*(test::LibraryFixture&, QWidget& main)> open;
    // The leavings that pass before one closes the window.
    int passing = 0;
};

bool closed(QWidget* w)
{
    if (!w)
        return true;
    if (auto* calc = qobject_cast<frmCalcData*>(w))
        return calc->unloaded();
    return !w->isVisible();
}

TEST(ClosingOnLeaving, ALeavingStandsOnlyIfTheUserIsStillAwayWhenTheCloseRuns)
{
    const Kind kinds[] = {
        {"Preferences",
         [](test::LibraryFixture& l, QWidget& main) -> QWidget* {
             auto* w = new frmPref(l.s, l.fake.services, &main);
             w->show();
             return w;
         }},
        {"help",
         [](test::LibraryFixture& l, QWidget& main) -> QWidget* {
             l.s.ui.HelpTopic = kHelpMain;
             auto* w = new HelpForm(l.s, &main);
             w->show();
             return w;
         }},
        {"Open",
         [](test::LibraryFixture& l, QWidget& main) -> QWidget* {
             auto* w = new Rtrvfile(l.s, l.fake.services, LibraryWindows{}, &main);
             w->show();
             return w;
         }},
        {"calculator",
         [](test::LibraryFixture& l, QWidget& main) -> QWidget* {
             l.s.ui.ChildFormOpen = 1;
             l.s.ui.CalcMode = kCalcCompressionRatio;
             frmCalcData* w = ShowCalcData(l.s, l.fake.services, CalcMenuWindows{}, &main);
             l.s.ui.ChildFormOpen = 0;
             return w;
         }},
        {"ASCII export",
         [](test::LibraryFixture& l, QWidget& main) -> QWidget* {
             static std::string fileName = "run3.txt";
             auto* w = new FileOptns(l.s, l.fake.services, ResultsGrid{}, fileName, {}, &main);
             w->show();
             return w;
         },
         2},
    };
    enum class Then { LeftForGood, BackAtOnce, LateOpenerThenAnotherProgram };
    const struct {
        const char* name;
        Then then;
        bool closes;
    } ways[] = {
        {"left for the main window", Then::LeftForGood, true},
        {"left and back before the close runs", Then::BackAtOnce, false},
        {"the main window made active late while a command ran, the user back and on to another program",
         Then::LateOpenerThenAnotherProgram, false},
    };
    for (const Kind& kind : kinds)
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(kind.name) + ": " + way.name);
            test::LibraryFixture l;
            l.d.autoOk = true;
            QWidget main;
            main.resize(300, 200);
            main.show();
            ASSERT_TRUE(activate(main));
            QPointer<QWidget> window = kind.open(l, main);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            for (int i = 0; i < kind.passing; ++i) {
                ASSERT_TRUE(activate(*window));
                ASSERT_TRUE(activate(main));
                QTest::qWait(30);
                ASSERT_FALSE(closed(window)) << "closed by leaving " << i + 1;
            }
            switch (way.then) {
            case Then::LeftForGood:
                ASSERT_TRUE(activate(*window));
                main.activateWindow();
                break;
            case Then::BackAtOnce:
                ASSERT_TRUE(activate(*window));
                // Both changes reach the program before its queued work runs.
                main.activateWindow();
                window->activateWindow();
                break;
            case Then::LateOpenerThenAnotherProgram: {
                StepGate::Command running(l.s.steps, "a command of the main window", &main);
                ASSERT_TRUE(activate(*window));
                ASSERT_TRUE(activate(main));
                QTest::qWait(30);
                ASSERT_TRUE(activate(*window));
                ASSERT_TRUE(activateAnotherProgram());
                break;
            }
            }
            if (way.closes) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return closed(window); }));
            } else {
                QTest::qWait(50);
                EXPECT_FALSE(closed(window)) << "closed by a leaving the user had come back from";
            }
            if (auto* calc = qobject_cast<frmCalcData*>(window.data()); calc && !calc->unloaded())
                calc->unloadWindow();
            delete window.data();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
}

} // namespace
} // namespace zl
