// A test whose data file can not be used (cut short, empty, a folder, a
// pipe): every way the user asks for its graph names the file in one
// message, and no graph window comes up, or stays up, with nothing on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "MainWindowOn.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/ShownPath.h"
#include "graphs/ui/frmGraphx.h"
#include "shell/ui/frmMain.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::MainWindowOn;

// A click through the window system on `w`.
void clickThrough(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
}

// The item `action` of `window`'s menu bar clicked through the window system.
void clickOnBar(QMainWindow& window, QAction* action)
{
    ASSERT_NE(action, nullptr);
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      bar->mapTo(&window, bar->actionGeometry(action).center()));
}

void settle()
{
    for (int turn = 0; turn < 4; ++turn) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

frmCalcData* selectionDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmCalcData*>(w); d && !d->unloaded() && d->isVisible()) return d;
    return nullptr;
}

frmGraphx* shownGraph()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = qobject_cast<frmGraphx*>(w); g && g->isVisible()) return g;
    return nullptr;
}

// The selection dialog's standard torque and power graph, then Make Graph.
void makeGraph()
{
    frmCalcData* d = selectionDialog();
    ASSERT_NE(d, nullptr);
    clickThrough(d->Command8(4));
    clickThrough(d->Command3());
    settle();
}

struct Damage {
    const char* name;
    std::function<void(const std::string&)> put;
};

const Damage kDamages[] = {
    // Written again cut short, as a copy that ran out of room leaves it.
    {"cut short",
     [](const std::string& f) {
         const std::string head = test::readFile(f).substr(0, 150);
         fs::remove(f);
         test::writeFile(f, head);
     }},
    {"empty", [](const std::string& f) { fs::resize_file(f, 0); }},
    {"a folder", [](const std::string& f) { fs::remove(f); fs::create_directory(f); }},
    {"a pipe", [](const std::string& f) { fs::remove(f); ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
};

struct Way {
    const char* name;
    bool graphOpenBefore;   // a graph of the whole file is up when the file is damaged
    std::function<void(frmMain&)> ask;
};

const Way kWays[] = {
    {"Graph, Make Graph", false,
     [](frmMain& main) {
         clickOnBar(main, main.menuItem("mnuGraph"));
         settle();
         makeGraph();
     }},
    {"Troubleshoot", false, [](frmMain& main) { clickThrough(main.findChild<QPushButton*>("Command8")); settle(); }},
    {"the graph's Graph Type, Make Graph", true,
     [](frmMain& main) {
         frmGraphx* g = main.graphWindow();
         ASSERT_NE(g, nullptr);
         clickOnBar(*g, g->menuItem("mnuDataToGraph"));
         settle();
         makeGraph();
     }},
    {"the graph's saved format, OK", true,
     [](frmMain& main) {
         frmGraphx* g = main.graphWindow();
         ASSERT_NE(g, nullptr);
         QAction* format = g->menuItem("mnuFormat");
         ASSERT_NE(format, nullptr);
         clickOnBar(*g, format);
         QMenu* menu = format->menu();
         ASSERT_TRUE(menu && menu->isVisible());
         QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                           menu->actionGeometry(g->menuItem("mnuSaveFormat")).center());
         settle();
         clickThrough(g->findChild<QPushButton*>("Command4_0"));
         settle();
     }},
};

TEST(GraphOfUnusableData, NamesTheFileOnceAndShowsNoGraph)
{
    for (const Way& way : kWays) {
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(std::string(way.name) + ", data file " + damage.name);
            test::GeneratedDynoTest t(2);
            ProgramState& s = t.s;
            for (const char* folder : {"data/CALC", "data/COMBO", "data/TEXT"})
                fs::copy(test::sourcePath(folder), s.programFolder + "/" + fs::path(folder).filename().string(),
                         fs::copy_options::recursive);
            s.prefs.Pref[kPrefAutoSave] = 1;
            t.fake.dialogs.autoOk = true;
            const std::string dat = t.cfg.substr(0, t.cfg.size() - 4) + ".DAT";
            if (!way.graphOpenBefore)
                damage.put(dat);
            const auto main = MainWindowOn(t);
            if (way.graphOpenBefore) {
                clickOnBar(*main, main->menuItem("mnuGraph"));
                settle();
                makeGraph();
                frmGraphx* g = shownGraph();
                ASSERT_NE(g, nullptr) << "no graph of the whole file";
                ASSERT_EQ(g->work().data.setCount(), 2);
                // The user is in the graph window when the file goes bad.
                g->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(g));
                settle();
                damage.put(dat);
            }
            t.fake.dialogs.shown.clear();

            way.ask(*main);
            settle();

            const auto texts = t.fake.dialogs.texts();
            ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
            EXPECT_NE(texts[0].find(ShownPath(dat)), std::string::npos) << texts[0];
            EXPECT_EQ(shownGraph(), nullptr) << "a graph of nothing is up";
            EXPECT_EQ(main->graphWindow(), nullptr);
            EXPECT_EQ(s.test.CurrentTestPath, t.cfg);
            EXPECT_EQ(s.output.TroubleshootMode, 0);
            if (frmCalcData* d = selectionDialog()) d->unloadWindow();
            settle();
            t.fake.dialogs.dropUnusedAnswers();
        }
    }
}

} // namespace
} // namespace zl
