// An information tip interrupts a command and nothing more: once it is
// answered the command that showed it goes on. The window manager hands the
// activation to the window that owns the closed tip; that has to be the
// window the tip interrupted (owned by the main window, the tip brought the
// main window to the front, and a spec screen or the graph selection took
// that for being left and closed, or the graph just made fell behind).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "MainWindowOn.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/PrefIndex.h"
#include "graphs/ui/frmGraphx.h"
#include "shell/InfoTips.h"
#include "shell/ui/frmIntroHelp.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"
#include "support/qt/ShownWindow.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// The main window on a generated test with the real tip window; every tip
// is answered as a user does, and the window system then activates the
// window that owns the closed tip, as a window manager does.
struct TipsOver {
    test::GeneratedDynoTest t{2, "1 Inertia Dyno - 3 Pulls"};
    ProgramState& s = t.s;
    std::unique_ptr<frmMain> main;
    std::vector<int> shown;
    bool answerNo = false;
    QTimer answering;

    explicit TipsOver(int due)
    {
        for (const char* folder : {"data/CALC", "data/COMBO", "data/TEXT"})
            fs::copy(test::sourcePath(folder), s.programFolder + "/" + fs::path(folder).filename().string(),
                     fs::copy_options::recursive);
        s.prefs.Pref[kPrefAutoSave] = 1;
        s.history.HistFile[0] = t.cfg;
        EXPECT_TRUE(SaveLoadConfig(s, t.fake.dialogs, 1));
        main = test::StartedMainWindow(s, t.fake.services);
        main->setInfoTipWindow(
            [this](int tip, QWidget* owner) { return ShowInfoTip(s, t.fake.dialogs, tip, owner); });
        // Only the tip of the case is due.
        s.config.InfoTipFlags.fill(kTipNeverAgain);
        s.config.InfoTipFlags[static_cast<size_t>(due)] = kTipDue;
        s.config.BeginnerLevel = 1;
        s.startup.BeginnerMsgShown = 1;
        answering.setInterval(0);
        QObject::connect(&answering, &QTimer::timeout, [this] { answer(); });
        answering.start();
        t.fake.dialogs.shown.clear();
        t.fake.dialogs.autoOk = true;   // the screens' own messages (the dyno screen's master specs)
    }
    void answer()
    {
        auto* tip = qobject_cast<frmIntroHelp*>(QApplication::activeModalWidget());
        if (!tip || !tip->isVisible())
            return;
        shown.push_back(s.ui.InfoNoteId);
        const QPointer<QWidget> owner = tip->parentWidget() ? tip->parentWidget()->window() : nullptr;
        (answerNo && tip->noButton()->isVisible() ? tip->noButton() : tip->okButton())->click();
        if (owner)
            owner->activateWindow();
    }
    template <typename W> W* window() const { return test::ShownWindow<W>(); }
    static void settle()
    {
        for (int turn = 0; turn < 6; ++turn) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    frmGraphx* makeGraph()
    {
        main->menuItem("mnuGraph")->trigger();
        settle();
        frmCalcData* selection = window<frmCalcData>();
        if (!selection)
            return nullptr;
        selection->Command8(4)->click();   // the standard torque and power graph
        selection->setComboIndex(2, 2);
        selection->Command3()->click();    // Make Graph
        settle();
        return main->graphWindow();
    }
};

TEST(TipsInterrupt, AfterTheTipTheCommandThatShowedItGoesOn)
{
    struct Case {
        const char* name;
        int tip;
        bool no;   // answered "No" (the tips that ask)
        // Runs the command; true when it has gone on to its end.
        std::function<bool(TipsOver&)> command;
    };
    const auto specScreen = [](const char* item, int section) {
        return [item, section](TipsOver& o) {
            o.main->menuItem(item)->trigger();
            TipsOver::settle();
            SpecScreen* screen = o.main->specScreen();
            return screen && screen->isVisible() && screen->section() == section &&
                   QApplication::activeWindow() == screen;
        };
    };
    const Case cases[] = {
        {"Engine menu, the engine screen's tip", 12, false, specScreen("mnuEngine", kSpecEngine)},
        {"Dyno menu, the dyno screen's tip", kTipNameChanged, false, specScreen("mnuDyno", kSpecDyno)},
        {"Dyno menu, its tip answered No", kTipNameChanged, true, specScreen("mnuDyno", kSpecDyno)},
        {"Test Conds menu, the spec-screen tip", kTipSpecInput, false, specScreen("mnuTestConds", kSpecConditions)},
        {"Graph, the graph window's first tip",
         14, false,
         [](TipsOver& o) {
             frmGraphx* g = o.makeGraph();
             return g && g->isVisible() && g->work().data.setCount() == 2 && QApplication::activeWindow() == g &&
                    !o.window<frmCalcData>();
         }},
        {"a graph scroll button's tip",
         10, false,
         [](TipsOver& o) {
             o.s.config.InfoTipFlags[10] = kTipNeverAgain;
             frmGraphx* g = o.makeGraph();
             if (!g)
                 return false;
             o.s.config.InfoTipFlags[10] = kTipDue;
             const int builds = g->work().BuildCount;
             const GraphAxis x = g->work().x, y = g->work().y;
             g->findChild<QPushButton*>("Command3D1_6")->click();
             TipsOver::settle();
             // Scrolled, not built again, and the graph still in front.
             return g->isVisible() && QApplication::activeWindow() == g && g->work().BuildCount == builds &&
                    !(g->work().x == x && g->work().y == y);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TipsOver o(c.tip);
        o.answerNo = c.no;
        EXPECT_TRUE(c.command(o)) << "the command did not go on after the tip";
        EXPECT_EQ(o.shown, std::vector<int>{c.tip});
        if (c.no)
            EXPECT_EQ(o.s.ui.InfoNoteId, kTipAnsweredNo);
        EXPECT_EQ(o.s.ui.ChildFormOpen, 0);
        o.t.fake.dialogs.dropUnusedAnswers();
    }
}

// A tip answered on another window cancels nothing of the graph's: coming
// back, the graph is built again from the test as it now is.
TEST(TipsInterrupt, ATipElsewhereLeavesTheGraphsNextBuild)
{
    TipsOver o(12);
    o.s.config.InfoTipFlags[12] = kTipNeverAgain;
    frmGraphx* g = o.makeGraph();
    ASSERT_TRUE(g);
    o.s.config.InfoTipFlags[12] = kTipDue;
    o.main->activateWindow();
    TipsOver::settle();
    o.main->menuItem("mnuEngine")->trigger();
    TipsOver::settle();
    ASSERT_EQ(o.shown, std::vector<int>{12});
    const int builds = g->work().BuildCount;
    g->activateWindow();
    TipsOver::settle();
    EXPECT_GT(g->work().BuildCount, builds);
}

} // namespace
} // namespace zl
