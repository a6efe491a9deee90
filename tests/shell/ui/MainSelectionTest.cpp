// The main window's Graph and Report menus on the first example test: the
// selection dialog opens, and its Make Graph and Make Report show the graph
// window and the report screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "../../library/LibraryFixture.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/ConfigFile.h"
#include "core/PrefIndex.h"
#include "graphs/ui/frmDispGrid.h"
#include "graphs/ui/frmGraphx.h"
#include "shell/ui/frmMain.h"

namespace zl {
namespace {

// The window is declared last, so it is destroyed before the library fixture and the state it was
// built on. The reference s points into f, which for that reason has to come first.
struct MainSelection : ::testing::Test {
    test::LibraryFixture f;
    ProgramState& s = f.s;
    std::unique_ptr<frmMain> main;

    void SetUp() override
    {
        f.d.autoOk = true;   // the start-up's messages are expected
        // The first history entry names the fixture's current test. It is set before
        // SaveLoadConfig and before the window starts, so the start-up finds it in place.
        s.history.HistFile[0] = s.test.CurrentTestPath;
        s.prefs.Pref[kPrefAutoSave] = 1;
        ASSERT_TRUE(SaveLoadConfig(s, f.d, 1));
        s.startup.StartMessageShown = 1;
        main = std::make_unique<frmMain>(s, f.fake.services);
        main->setEndProgram([] {});
        main->enableAfterSplash();
        main->runActivateMain();
        main->resize(1024, 700);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Selection windows are top-level widgets that can outlast a failed test, so they go
        // first, then the graph window if there is one. The events are processed while the main
        // window still exists, because the fixture destroys it only afterwards.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmCalcData*>(w); d && !d->unloaded()) d->unloadWindow();
        if (frmGraphx* g = main->graphWindow()) g->close();
        QApplication::processEvents();
    }
    frmCalcData* dialog() const
    {
        // An unloaded or hidden selection window can still be listed among the top-level widgets,
        // so it is skipped. A null result is how the tests see that the dialog has closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmCalcData*>(w); d && !d->unloaded() && d->isVisible()) return d;
        return nullptr;
    }
    void pick(frmCalcData& d, const char* text)
    {
        const auto items = d.List1()->findItems(text, Qt::MatchExactly);
        // A failed ASSERT leaves only this helper, not the test that called it, but it does keep
        // front() from being called on an empty list.
        ASSERT_FALSE(items.isEmpty()) << text;
        items.front()->setSelected(true);
    }
};

TEST_F(MainSelection, GraphMenuMakesTheGraphOfRunTwo)
{
    QAction* graph = main->menuItem("mnuGraph");
    ASSERT_TRUE(graph->isEnabled());
    graph->trigger();
    QApplication::processEvents();
    frmCalcData* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(s.ui.CalcMode, 1);
    EXPECT_EQ(s.report.GraphTestPath, s.test.CurrentTestPath);

    d->Command8(4)->click();   // the standard torque and power graph
    // The choice of run 2: index 2 has to come back as GraphRunChoice 2 after Make Graph.
    d->setComboIndex(2, 2);
    d->Command3()->click();
    QApplication::processEvents();
    EXPECT_TRUE(d == nullptr || dialog() == nullptr);
    frmGraphx* g = main->graphWindow();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(s.config.GraphRunChoice, 2);
    EXPECT_EQ(g->work().data.setCount(), 2);
    // Stops the test here if a label is missing, as the next lines index labels 0 and 1.
    ASSERT_GE(s.results.SeriesLabels.size(), 2u);
    EXPECT_NE(s.results.SeriesLabels[0][0].find("Tq"), std::string::npos) << s.results.SeriesLabels[0][0];
    EXPECT_NE(s.results.SeriesLabels[1][0].find("HP"), std::string::npos) << s.results.SeriesLabels[1][0];

    // The graph window's "Graph Type" opens the selection again.
    QAction* type = g->menuItem("mnuDataToGraph");
    ASSERT_TRUE(type->isEnabled());
    type->trigger();
    QApplication::processEvents();
    ASSERT_NE(dialog(), nullptr);
    dialog()->Command1()->click();
    EXPECT_EQ(s.ui.GraphCancelled, 1);
}

TEST_F(MainSelection, ReportMenuFillsTheResultsGrid)
{
    QAction* report = main->menuItem("mnuReports");
    ASSERT_TRUE(report->isEnabled());
    report->trigger();
    QApplication::processEvents();
    frmCalcData* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(s.ui.CalcMode, 2);

    d->setComboIndex(1, 0);
    d->setComboIndex(2, 0);   // RPM
    d->setComboIndex(3, 2);   // run 2
    d->setComboIndex(9, 1);   // no average rows
    // These three boxes hold the first RPM, the last RPM and the step, so the first data row has
    // to be 3000.
    d->setInputText(5, "3000");
    d->setInputText(6, "6000");
    d->setInputText(7, "500");
    pick(*d, "Torque, flywheel corrected");
    pick(*d, "Power, flywheel corrected");
    d->Command3()->click();
    QApplication::processEvents();
    EXPECT_EQ(dialog(), nullptr);
    frmDispGrid& grid = main->reportScreen();
    EXPECT_TRUE(grid.isVisible());
    EXPECT_EQ(grid.grid().at(0, 0), "RPM");
    EXPECT_EQ(grid.grid().at(1, 0), " 3000");
    // One RPM column plus the two picked items make three, so the second pick has to add to the
    // first and not replace it.
    EXPECT_EQ(grid.grid().cols, 3);
    EXPECT_EQ(s.report.ReportSpecRecordName, "Standard Data Report");

    // The report screen's "Report Types" opens the selection again.
    QAction* types = grid.menuItem("Report Types");
    ASSERT_TRUE(types->isEnabled());
    types->trigger();
    QApplication::processEvents();
    ASSERT_NE(dialog(), nullptr);
    // The reopened dialog still has run 2 chosen from the report just made.
    EXPECT_EQ(dialog()->comboIndex(3), 2);
}

} // namespace
} // namespace zl
