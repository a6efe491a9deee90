// The main window's Edit, "Delete Beginning or End of File": the graph
// window in section-keep mode, and "No" through the save-file window, where
// a cancelled save keeps the window open and cuts nothing, and a save cuts
// the new test only.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "../MainScreenFixture.h"
#include "core/AtomicFile.h"
#include "core/ConfigFile.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/frmGraphx.h"
#include "library/DataFile.h"
#include "library/PathHelpers.h"
#include "library/ui/frmSaveFile.h"
#include "shell/ui/frmMain.h"

namespace zl {
namespace {

// Runs `act` on the save-file window once it shows.
void OnSaveWindow(std::function<void(frmSaveFile&)> act)
{
    QTimer::singleShot(0, [act] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmSaveFile*>(top); d && d->isVisible()) return act(*d);
        ADD_FAILURE() << "the save-file window did not show";
    });
}

std::string Bytes(const std::string& path)
{
    std::string b;
    readWholeFile(path, b);
    return b;
}

TEST(MainSectionKeep, EditItemsOpenTheModeAndNoSavesUnderANewName)
{
    test::GeneratedDynoTest t(2);
    ProgramState& s = t.s;
    test::FakeDialogs& dialogs = t.fake.dialogs;
    s.history.HistFile[0] = t.cfg;
    ASSERT_TRUE(SaveLoadConfig(s, dialogs, 1));
    s.startup.StartMessageShown = 1;
    s.config.InfoTipFlags.fill(1);
    frmMain w(s, t.fake.services);
    w.setEndProgram([] {});
    w.enableAfterSplash();
    w.runActivateMain();
    w.resize(1024, 700);
    w.show();
    QApplication::processEvents();
    const std::string dat = t.folder.file("zlgdata/MyTests/pulls.DAT");
    const std::string datBefore = Bytes(dat);
    ASSERT_FALSE(datBefore.empty());

    for (const char* name : {"mnuEditDeleteChannel1", "mnuEditDeleteChannel2", "mnuEditDeleteChannel3",
                             "mnuEditDeleteChannel4"})
        EXPECT_TRUE(w.menuItem(name)->isEnabled()) << name;
    w.menuItem("mnuEditDeleteChannel1")->trigger();
    QApplication::processEvents();
    frmGraphx* g = w.graphWindow();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(s.output.SectionMode, 1);
    EXPECT_EQ(s.output.TrimChannel, 1);
    EXPECT_EQ(s.graph.GraphSetName[0].substr(0, 10), "Engine RPM");
    EXPECT_EQ(s.graph.GraphXTitle, "   Time, sec");
    const double end = g->work().DataXMax;
    ASSERT_GT(end, 4);

    auto outline = [g](double x1, double x2) {
        ChartWidget* c = g->chart();
        emit c->mouseDown(QPointF(), x1, 0, Qt::LeftButton, {});
        emit c->mouseUp(QPointF(), x2, 0, Qt::LeftButton);
    };
    outline(1.0, end - 1.0);
    ASSERT_TRUE(g->sectionKeep()->outline().drawn());
    const SectionOutline o = g->sectionKeep()->outline();

    // No, then Cancel in the save-file window: the window stays, no cut.
    dialogs.answer(MsgAnswer::No);
    OnSaveWindow([](frmSaveFile& d) { d.cancelButton()->click(); });
    g->menuItem("mnuBack")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.graphWindow(), g);
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(s.output.SectionMode, 1);
    EXPECT_TRUE(Bytes(dat) == datBefore);

    // No, then a save under a new name: that test is cut, the old one stays.
    dialogs.answer(MsgAnswer::No);
    dialogs.autoOk = true;   // what the run finder says about the runs it found
    OnSaveWindow([](frmSaveFile& d) {
        d.nameBox()->setText("kept part");
        if (d.folderList()->currentIndex() < 1) d.folderList()->setCurrentText("MyTests");
        d.clickOk();
    });
    g->menuItem("mnuBack")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.graphWindow(), nullptr);
    EXPECT_EQ(s.output.SectionMode, 0);
    EXPECT_TRUE(Bytes(dat) == datBefore);
    EXPECT_EQ(std::filesystem::path(s.test.CurrentTestPath).stem().string(), "kept part");
    const std::optional<DatFile> kept = loadDatFile(NativeTestFile(s, s.test.CurrentTestPath, ".DAT"));
    const std::optional<DatFile> old = loadDatFile(dat);
    ASSERT_TRUE(kept && old && kept->v2 && old->v2);
    const int rate = old->v2file.header.Rpm.samplesPerSecond(1);
    const auto sample = [rate](float seconds) { return static_cast<size_t>(std::floor(0.5 + rate * seconds)); };
    EXPECT_EQ(kept->v2file.Rpm[1].size(), sample(o.end) - sample(o.start));
}

} // namespace
} // namespace zl
