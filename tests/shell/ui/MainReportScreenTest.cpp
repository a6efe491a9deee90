// The report screen over the main window: it covers the main screen and
// takes the place of the menu bar; Back gives both back.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenuBar>

#include "../MainScreenFixture.h"
#include "core/ConfigFile.h"
#include "graphs/ResultsGrid.h"
#include "graphs/ui/frmDispGrid.h"
#include "shell/ui/frmMain.h"

namespace zl {
namespace {

TEST(MainReportScreen, CoversTheMainScreenUntilBack)
{
    test::GeneratedDynoTest t(2);
    ProgramState& s = t.s;
    s.history.HistFile[0] = t.cfg;
    s.prefs.Pref[kPrefAutoSave] = 1;
    ASSERT_TRUE(SaveLoadConfig(s, t.fake.dialogs, 1));
    s.startup.StartMessageShown = 1;
    frmMain w(s, t.fake.services);
    w.setEndProgram([] {});
    w.enableAfterSplash();
    w.runActivateMain();
    w.resize(1024, 700);
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.summaryArea()->isVisible());

    s.output.ReportDataTypeCode[2] = 16;
    s.output.ReportDataTypeName[2] = "Corr Tq";
    s.output.ReportDataTypeCode[3] = 17;
    s.output.ReportDataTypeName[3] = "Corr HP";
    s.config.ReportChannelFlags[2] = s.config.ReportChannelFlags[3] = 1;
    s.config.ReportSpecs = {"0", "0", "2", "0", "0", "9000", "250", "0", "1", "", ""};
    frmDispGrid& r = w.reportScreen();
    r.reportRun();
    QApplication::processEvents();
    EXPECT_TRUE(r.isVisible());
    EXPECT_EQ(r.geometry(), w.rect());
    EXPECT_FALSE(w.menuBar()->isVisible());
    EXPECT_FALSE(w.summaryArea()->isVisible());
    EXPECT_EQ(r.grid().at(0, 0), "RPM");
    EXPECT_TRUE(r.menuItem("Help")->isEnabled());
    const std::filesystem::path programs = QCoreApplication::applicationDirPath().toStdString();
    EXPECT_TRUE(w.grab().save(QString::fromStdString((programs.parent_path() / "report-screen-main.png").string())));

    r.menuItem("Back")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(r.isVisible());
    EXPECT_TRUE(w.menuBar()->isVisible());
    EXPECT_TRUE(w.summaryArea()->isVisible());
    EXPECT_EQ(s.test.CurrentTestPath, t.cfg);
}

} // namespace
} // namespace zl
