// The spec screens open their calculators from the real screens: the dyno
// screen's gear-ratio button and inertia estimate, the engine screen's
// compression-ratio button and the test conditions' humidity and drivetrain
// buttons; what the calculators leave reaches the screens and the saved test.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "../../library/LibraryFixture.h"
#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/ConfigFile.h"
#include "core/PrefIndex.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"

namespace zl {
namespace {

// Runs the main window through its start-up, opens a spec screen from the menu, and follows a
// calculator's result from its input boxes to the screen, the spec strings and, for the
// compression ratio, the saved file. The calculators are modal, so a test first hands its input
// steps to whenShown and only then clicks the button that opens one. The spec strings in the
// program state are shared by screens, calculators and tests, and values a test needs are written
// there before the screen opens.
struct CalculatorOpeners : ::testing::Test {
    test::LibraryFixture f;
    ProgramState& s = f.s;
    // Built on s and f.fake.services, so it must stay declared after f: members are destroyed in
    // reverse order and the window has to go first.
    std::unique_ptr<frmMain> main;
    int calculatorsShown = 0;

    void SetUp() override
    {
        f.d.autoOk = true;   // the start-up's and the screens' notes are expected
        s.history.HistFile[0] = s.test.CurrentTestPath;
        ASSERT_TRUE(SaveLoadConfig(s, f.d, 1));
        s.startup.StartMessageShown = 1;
        main = std::make_unique<frmMain>(s, f.fake.services);
        main->setEndProgram([] {});
        main->enableAfterSplash();
        main->runActivateMain();
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT leaves its screen open; it is closed here while
        // main still exists.
        if (SpecScreen* screen = main->specScreen(); screen && !screen->unloaded())
            screen->close();
        QApplication::processEvents();
    }
    SpecScreen& openScreen(const char* menu)
    {
        main->menuItem(menu)->trigger();
        SpecScreen* screen = main->specScreen();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    // Runs `drive` on the calculation menu once the screen has shown it
    // (modally); the window is closed afterwards whatever `drive` did.
    void whenShown(std::function<void(frmCalcData&)> drive)
    {
        // The timer fires after whenShown has returned, inside the calculator's event loop, so
        // drive is captured by value. What drive itself refers to must live until the click that
        // opens the calculator returns.
        QTimer::singleShot(0, [this, drive] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<frmCalcData*>(w); d && !d->unloaded() && d->isVisible()) {
                    ++calculatorsShown;
                    drive(*d);
                    if (!d->unloaded())
                        d->unloadWindow();
                    return;
                }
            // This catches an opener that shows no calculator once the timer fires. If the timer
            // has not fired at all, nothing fails here, which is why the tests also check
            // calculatorsShown.
            ADD_FAILURE() << "the calculation menu is not shown";
        });
    }
    // The calculator is told by direct calls that a box is entered and left, so no real keyboard
    // focus is needed. The text has to be set between the two calls.
    static void type(frmCalcData& d, int i, const char* text)
    {
        d.inputEntered(i);
        d.CalcData(i)->setText(text);
        d.inputLeft(i);
    }
    static QPushButton* button(SpecScreen& screen, int item)
    {
        // Gives null when the screen has no button for the item, so callers assert before they
        // click.
        return screen.findChild<QPushButton*>(QString("ClcBttn_%1").arg(item));
    }
    // Returns a reference into the program state, so it serves both to prepare a value and to read
    // back a result.
    std::string& spec(int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }
};

TEST_F(CalculatorOpeners, DynoGearRatioButtonFillsTheRatioBox)
{
    spec(kSpecDyno, kDynoTypeItem) = "2";   // engine with no clutch: the ratio counts
    SpecScreen& dyno = openScreen("mnuDyno");
    QPushButton* ratio = button(dyno, kDynoRatioItem);
    ASSERT_NE(ratio, nullptr);
    ASSERT_TRUE(ratio->isEnabled());
    whenShown([](frmCalcData& d) {
        EXPECT_EQ(d.mode(), kCalcFinalDriveMode);
        d.setComboIndex(1, 0);
        type(d, 2, "17");
        type(d, 3, "42");
        d.useCalcValue();
        EXPECT_TRUE(d.unloaded());
    });
    ratio->click();
    EXPECT_EQ(calculatorsShown, 1);
    // 42 / 17 = 2.4706, shown with two decimals.
    EXPECT_EQ(dyno.specData(kDynoRatioItem)->text(), "2.47");
    // The screen counts it as the user's change and keeps it when it closes.
    f.d.answer(MsgAnswer::Yes);   // save the change for this test
    f.d.answer(MsgAnswer::OK);    // the example's change goes into its own copy
    f.d.answer(MsgAnswer::No);    // not as the master dyno specs
    // The questions come up inside this call, so the answers have to be queued before it.
    dyno.unloadScreen();
    EXPECT_EQ(spec(kSpecDyno, kDynoRatioItem), "2.47");
    // An answer left over would mean that one of the three questions was not asked.
    EXPECT_EQ(f.d.pendingAnswers(), 0u);
}

TEST_F(CalculatorOpeners, InertiaEstimateReadsTheDynoScreen)
{
    SpecScreen& dyno = openScreen("mnuDyno");
    QAction* estimate = dyno.menuItem("mnuRequiredInertia");
    ASSERT_TRUE(estimate->isEnabled());
    ASSERT_TRUE(estimate->isVisible());
    const QString total = dyno.findChild<QLabel*>("Label3_20")->text();
    const QString ratio = dyno.specData(kDynoRatioItem)->text();
    // Earlier messages, such as those of the start-up, are in the same list; this count is the
    // index of the first message shown from here on.
    const size_t before = f.d.shown.size();
    whenShown([&](frmCalcData& d) {
        EXPECT_EQ(d.mode(), kCalcRequiredInertiaMode);
        EXPECT_EQ(d.CalcData(5)->text(), ratio);
        // Compared as numbers, so a different number of decimals on the two windows does not
        // matter.
        EXPECT_DOUBLE_EQ(d.CalcOutData(1)->text().toDouble(), total.toDouble());
        type(d, 1, "500");
        type(d, 2, "3000");
        type(d, 3, "7000");
        type(d, 4, "8");
        EXPECT_FALSE(d.CalcOutData(3)->text().isEmpty());
        d.cancel();
    });
    estimate->trigger();
    EXPECT_EQ(calculatorsShown, 1);
    ASSERT_GT(f.d.shown.size(), before);
    // rfind with position 0 can match only at the start, so this checks how the message begins.
    EXPECT_EQ(f.d.shown[before].text.rfind("These calculations DO NOT check the SAFETY", 0), 0u);
}

TEST_F(CalculatorOpeners, CompressionRatioReachesTheSavedTest)
{
    spec(kSpecEngine, 1) = "4.030";
    spec(kSpecEngine, 3) = "3.480";
    SpecScreen& engine = openScreen("mnuEngine");
    QPushButton* compression = button(engine, 0);
    ASSERT_NE(compression, nullptr);
    ASSERT_TRUE(compression->isEnabled());
    whenShown([](frmCalcData& d) {
        EXPECT_EQ(d.mode(), kCalcCompressionRatio);
        type(d, 1, "64");
        type(d, 2, "5");
        type(d, 3, "0.040");
        type(d, 4, "4.100");
        type(d, 5, "0.010");
        d.useCalcValue();
        EXPECT_TRUE(d.unloaded());
    });
    compression->click();
    EXPECT_EQ(calculatorsShown, 1);
    engine.activateScreen();
    // With items 1 and 3 as bore and stroke in inches, the swept volume is about 727.4 cc. The
    // clearance is 64 - 5 + 8.65 (gasket) + 2.09 (deck) = 69.74 cc, and 727.4 / 69.74 + 1 = 11.43.
    EXPECT_EQ(engine.specData(5)->text(), "11.43");
    engine.unloadScreen();
    ASSERT_TRUE(engine.unloaded());

    // The start-up made a copy of the example the current test.
    ASSERT_NE(s.test.CurrentTestPath.find("My-Tests"), std::string::npos);
    // Emptied in memory so that the 11.43 checked below can only come from the reopened file.
    spec(kSpecEngine, 5) = "";
    f.openCurrent(std::string("My-Tests\\") + test::kExample1 + ".cfg");
    EXPECT_EQ(spec(kSpecEngine, 5), "11.43");
}

TEST_F(CalculatorOpeners, TestConditionsButtonsWriteTheirItems)
{
    SpecScreen& conditions = openScreen("mnuTestConds");
    struct Case {
        // Names both the button and the spec string that receives the result.
        int item;
        int mode;
        std::function<void(frmCalcData&)> drive;
        const char* result;
    } cases[] = {
        {15, kCalcTireDiameter,
         [](frmCalcData& d) {
             d.setComboIndex(1, 3);
             type(d, 7, "80");
             d.useCalcValue();
         },
         "12.4"},
        {16, kCalcTransGear,
         [](frmCalcData& d) {
             d.setComboIndex(1, 1);
             d.setComboIndex(2, 0);
             d.useCalcValue();
         },
         "2.48"},
        {17, kCalcFinalDriveRatio,
         [](frmCalcData& d) {
             d.setComboIndex(1, 0);
             type(d, 2, "9");
             type(d, 3, "37");
             // 37 / 9 = 4.111, hence the 4.11 expected below.
             d.useCalcValue();
         },
         "4.11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QPushButton* b = button(conditions, c.item);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled());
        const int mode = c.mode;
        auto drive = c.drive;
        whenShown([mode, drive](frmCalcData& d) {
            EXPECT_EQ(d.mode(), mode);
            drive(d);
            EXPECT_TRUE(d.unloaded());
        });
        b->click();
        // The click returns only after the calculator has closed, so the spec string can be
        // checked at once; the box is read after activateScreen.
        EXPECT_EQ(spec(kSpecConditions, c.item), c.result);
        conditions.activateScreen();
        EXPECT_EQ(conditions.specData(c.item)->text(), c.result);
    }
    // The count runs on through the loop, so 3 stands for one calculator per case.
    EXPECT_EQ(calculatorsShown, 3);
}

} // namespace
} // namespace zl
