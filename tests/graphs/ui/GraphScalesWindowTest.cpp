// The Graph Scales window and the saved-formats panel, opened from the
// graph window on the first example: the spans forced on opening, the
// enabling, OK's span check and hand-over, the range warning and input
// keys, closing when another window is activated, saved scale settings,
// and formats saved, picked and applied from the panel.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/AtomicFile.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "graphs/GraphFormatFile.h"
#include "graphs/ui/GraphFormatPanel.h"
#include "graphs/ui/frmGraphx.h"
#include "graphs/ui/grphscal.h"
#include "library/PlotTypes.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"
#include "graphs/ui/GraphToolsFixture.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/PdfPrinter.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

struct GraphScalesWindow : test::GraphToolsFixture {
    QPointer<grphscal> scales;

    // Runs 1 of the first example, corrected torque and power against RPM.
    void SetUp() override
    {
        GraphToolsFixture::SetUp();
        if (HasFatalFailure()) return;
        s.prefs.Pref[kPrefAutoscaleNewGraph] = 1;   // keep the scale mode set below
        GraphRuns("1");
        ASSERT_EQ(s.graph.GraphLineCount, 1);
    }
    void OpenScales(int autoScale)
    {
        s.startup.AutoScale = autoScale;
        graph->menuItem("mnuSpecifyAxes")->trigger();
        scales = graph->findChild<grphscal*>();
        ASSERT_TRUE(scales);
        ASSERT_TRUE(scales->isVisible());
    }
    // The window closed and was deleted.
    bool Gone() { return QTest::qWaitFor([&] { return !scales; }, 10000); }
    void Type(int i, const char* text)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(scales->input(i), &in);
        scales->input(i)->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(scales->input(i), &out);
    }
};

TEST_F(GraphScalesWindow, RpmSpanIsCheckedAndTheScalesReachTheGraph)
{
    s.config.ManualScale = {2000, 3000, 400, 0, 30, 5, 200, -10, 1320, 0, 150, 1};
    OpenScales(0);
    EXPECT_EQ(scales->windowTitle(), "Graph Scales");
    EXPECT_GE(scales->width(), 416);
    EXPECT_FALSE(scales->frame(2)->isVisibleTo(scales));
    EXPECT_EQ(scales->frame(0)->title(), "RPM Data");
    EXPECT_EQ(scales->caption(5)->text(), "Min Time, sec");
    // The stored Max RPM below Min RPM was raised.
    EXPECT_EQ(scales->input(0)->text(), "3000.1");
    EXPECT_EQ(s.config.ManualScale[0], 3000.1);
    EXPECT_EQ(scales->input(7)->text(), "-10");
    EXPECT_TRUE(scales->option(1)->isChecked());
    for (int i = 0; i < kScaleInputs; ++i) EXPECT_EQ(scales->input(i)->isEnabled(), i < 4) << i;
    EXPECT_TRUE(scales->grab().save(QString::fromStdString(test::buildFolderFile("graph-scales-window.png"))));
    ZL_EXPECT_WINDOW_FITS(*scales, "grphscal");

    Type(0, "3000");
    Type(1, "2600");
    dialogs.answer(MsgAnswer::OK);
    scales->okButton()->click();
    ASSERT_EQ(dialogs.texts(),
              std::vector<std::string>{
                  "Max RPM = 3000\rMin RPM = 2600\r\rMax RPM must be at least 500 RPM greater than Min RPM"});
    ASSERT_TRUE(scales);
    EXPECT_TRUE(scales->isVisible());

    Type(1, "2500");
    scales->okButton()->click();
    ASSERT_TRUE(Gone());
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(s.graph.ManualScalesApplied, 1);
    EXPECT_EQ(s.graph.AxisXMax, 3000);
    EXPECT_EQ(s.graph.AxisXMin, 2500);
    EXPECT_EQ(s.graph.AxisYMax, 400);
    EXPECT_EQ(s.graph.AxisYMin, 0);
    // The close kept all twelve inputs.
    EXPECT_EQ(s.config.ManualScale, (std::array<double, 12>{3000, 2500, 400, 0, 30, 5, 200, -10, 1320, 0, 150, 1}));
    // The graph shows the typed X scale.
    EXPECT_LE(graph->work().x.min, 2500);
    EXPECT_GE(graph->work().x.max, 3000);
    EXPECT_LT(graph->work().x.max - graph->work().x.min, 1000);
}

TEST_F(GraphScalesWindow, AutoScalingOnCopiesTheInputsWithoutACheck)
{
    s.config.GraphXType = 1;
    s.config.ManualScale = {3000, 2600, 0, 0, 20, 19.5, 1, 1, 0, 0, 0, 0};
    OpenScales(1);
    EXPECT_TRUE(scales->option(0)->isChecked());
    for (int i = 0; i < kScaleInputs; ++i) EXPECT_FALSE(scales->input(i)->isEnabled()) << i;
    // Switching to the typed scales enables the time inputs only.
    scales->option(1)->click();
    EXPECT_EQ(s.startup.AutoScale, 0);
    for (int i = 0; i < kScaleInputs; ++i) EXPECT_EQ(scales->input(i)->isEnabled(), i >= 4 && i < 8) << i;
    scales->option(0)->click();
    EXPECT_EQ(s.startup.AutoScale, 1);
    EXPECT_FALSE(scales->input(4)->isEnabled());

    // 19.5 + 1 exceeds 20, but nothing is checked with AutoScaling ON.
    scales->okButton()->click();
    ASSERT_TRUE(Gone());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(s.graph.ManualScalesApplied, 0);
    EXPECT_EQ(s.graph.AxisXMax, 20);
    EXPECT_EQ(s.graph.AxisXMin, 19.5);
    EXPECT_EQ(s.graph.AxisYMax, 1);
}

TEST_F(GraphScalesWindow, TypedValuesAreCheckedWhenLeft)
{
    OpenScales(0);
    Type(0, "7000");
    ASSERT_TRUE(dialogs.shown.empty());
    dialogs.answer(MsgAnswer::OK);
    Type(0, "40000");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Max RPM you entered = 40000.  Value must be between  0 and  30000 .");
    EXPECT_EQ(dialogs.shown[0].title, "Warning");
    EXPECT_EQ(dialogs.shown[0].icon, MsgIcon::Exclamation);
    // The text it had when it took the focus comes back.
    EXPECT_EQ(scales->input(0)->text(), "7000");
    // A text becomes its number; an empty one is left alone.
    Type(1, " 2500.50 rpm");
    EXPECT_EQ(scales->input(1)->text(), "2500.5");
    Type(3, "");
    EXPECT_EQ(dialogs.shown.size(), 1u);

    // Enter and Down move to the next input, Up to the previous.
    QTest::keyClick(scales->input(1), Qt::Key_Return);
    EXPECT_EQ(scales->focusWidget(), scales->input(2));
    EXPECT_EQ(scales->input(1)->text(), "2500.5");
    QTest::keyClick(scales->input(2), Qt::Key_Up);
    EXPECT_EQ(scales->focusWidget(), scales->input(1));
    QTest::keyClick(scales->input(1), Qt::Key_Down);
    EXPECT_EQ(scales->focusWidget(), scales->input(2));

    scales->close();
    ASSERT_TRUE(Gone());
    EXPECT_EQ(s.config.ManualScale[0], 7000);
    EXPECT_EQ(s.config.ManualScale[1], 2500.5);
    EXPECT_EQ(s.config.ManualScale[3], 0);
}

TEST_F(GraphScalesWindow, AnotherWindowClosesIt)
{
    OpenScales(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == scales; }, 10000));
    scales->input(2)->setText("123");
    graph->activateWindow();
    ASSERT_TRUE(Gone());
    EXPECT_EQ(s.config.ManualScale[2], 123);
}

// Escape, with the focus in an input, closes it as the close box does: the
// typed limit is kept.
TEST_F(GraphScalesWindow, EscapeClosesIt)
{
    OpenScales(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == scales; }, 10000));
    scales->input(2)->setFocus();
    scales->input(2)->setText("123");
    QTest::keyClick(scales->input(2), Qt::Key_Escape);
    ASSERT_TRUE(Gone());
    EXPECT_EQ(s.config.ManualScale[2], 123);
    EXPECT_TRUE(graph->isVisible());
}

TEST_F(GraphScalesWindow, SavedSettingsAreSavedAndUsedFromTheList)
{
    OpenScales(0);
    scales->input(0)->setText("6500");
    dialogs.answerText("Dyno RPM");
    scales->menuItem(1)->trigger();
    ASSERT_TRUE(fs::exists(folder.path() + "/Scales/Dyno RPM"));
    scales->input(0)->setText("5000");

    scales->menuItem(0)->trigger();
    ASSERT_TRUE(scales->savedList()->isVisible());
    ASSERT_EQ(scales->savedList()->count(), 1);
    dialogs.answer(MsgAnswer::Yes);
    QListWidgetItem* item = scales->savedList()->item(0);
    emit scales->savedList()->itemClicked(item);
    EXPECT_EQ(dialogs.shown.back().title, "Use Settings From Dyno RPM?");
    EXPECT_EQ(scales->input(0)->text(), "6500");
    EXPECT_FALSE(scales->savedList()->isVisible());
}

struct GraphFormatPanelOnGraph : GraphScalesWindow {
    GraphFormatPanel* panel = nullptr;
    void OpenPanel()
    {
        graph->menuItem("mnuSaveFormat")->trigger();
        panel = graph->findChild<GraphFormatPanel*>();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->isVisible());
    }
};

TEST_F(GraphFormatPanelOnGraph, SavePickAndApply)
{
    EXPECT_EQ(graph->menuItem("mnuSaveFormat")->shortcut(), QKeySequence(Qt::Key_F3));
    s.startup.AutoScale = 0;
    s.graph.AxisXMax = 6000;
    s.graph.AxisXMin = 3000;
    s.config.GraphFormatName = "torque RUNS";
    OpenPanel();
    EXPECT_TRUE(fs::is_directory(folder.path() + "/GraphFormats"));
    EXPECT_EQ(panel->list()->count(), 0);
    EXPECT_EQ(panel->nameBox()->text(), "");

    panel->nameBox()->setText("Torque Runs");
    panel->button(3)->click();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    ASSERT_EQ(panel->list()->count(), 1);
    EXPECT_EQ(panel->list()->currentRow(), 0);
    EXPECT_EQ(panel->hint()->text().toStdString(), kHintPickScales);
    EXPECT_TRUE(panel->checkBox(0)->isEnabled());
    EXPECT_TRUE(panel->checkBox(1)->isEnabled());
    EXPECT_EQ(panel->grab().save(QString::fromStdString(test::buildFolderFile("graph-format-panel.png"))), true);
    ZL_EXPECT_WINDOW_FITS(*graph, "frmGraphx, with the saved graph formats panel");

    // On an auto-scaled graph the saved scales would have no effect, unless
    // auto-scaling is turned off.
    panel->button(2)->click();
    EXPECT_FALSE(panel->isVisible());
    s.startup.AutoScale = 1;
    OpenPanel();
    EXPECT_EQ(panel->nameBox()->text(), "Torque Runs");   // GraphFormatName, any case
    EXPECT_EQ(panel->hint()->text().toStdString(), kHintCurrentAutoScaled);
    EXPECT_FALSE(panel->checkBox(0)->isEnabled());
    panel->checkBox(2)->click();
    EXPECT_EQ(panel->hint()->text().toStdString(), kHintPickScales);

    // OK applies it (manual scales from the file) and rebuilds the graph.
    s.graph.AxisXMax = s.graph.AxisXMin = 0;
    const int builds = graph->work().BuildCount;
    panel->button(0)->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(graph->work().BuildCount, builds + 1);
    EXPECT_EQ(s.startup.AutoScale, 0);
    EXPECT_EQ(s.graph.AxisXMax, 6000);
    EXPECT_EQ(s.graph.AxisXMin, 3000);
    EXPECT_EQ(s.config.GraphFormatName, "Torque Runs");

    // Delete asks, then empties the list and the name box.
    OpenPanel();
    dialogs.answer(MsgAnswer::Yes);
    panel->button(1)->click();
    EXPECT_EQ(dialogs.texts().back(), "Do you want to permanently delete Torque Runs ?");
    EXPECT_EQ(panel->list()->count(), 0);
    EXPECT_EQ(panel->nameBox()->text(), "");
}

// A save the folder does not take is one message, naming the file and the
// system's reason: the panel goes on as if nothing were saved (before, it
// looked for the format it had just failed to write and said "File appears
// to be missing." after it).
TEST_F(GraphFormatPanelOnGraph, ASaveTheFolderRefusesIsOneMessage)
{
    OpenPanel();
    const std::string formats = folder.path() + "/GraphFormats";
    fs::permissions(formats, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    dialogs.autoOk = true;
    panel->nameBox()->setText("abc");
    QTest::mouseClick(panel->button(3), Qt::LeftButton);
    fs::permissions(formats, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Could not write the file:\r\r    " + formats +
                                                        "/abc\r\rPermission denied\r\rError number: 70"});
    EXPECT_EQ(panel->list()->count(), 0);
    EXPECT_TRUE(panel->isVisible());
}

} // namespace
} // namespace zl
