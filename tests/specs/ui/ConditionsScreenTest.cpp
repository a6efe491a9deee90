// The test conditions screen: frames by dyno, weather-kind conversions and
// live density altitudes, the run-type question and the redetermination of
// the runs, the vehicle descriptions.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "library/SpecFile.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmTestOptions.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

struct ConditionsScreen : test::OpenedSpecScreen<frmTestOptions> {
    ConditionsScreen()
        : OpenedSpecScreen(3, {{0, "1"}, {1, "28.5"}, {2, "85"}, {3, "50"}, {4, "0"}, {7, "3"}, {12, "0"}, {13, "0"}})
    {
    }
    void pickKind(int kind)
    {
        w->enterInput(0);
        w->cmbSpecData(0)->setCurrentIndex(kind);
    }
    QString text(int item) { return w->specData(item)->text(); }
};

TEST(frmTestOptions, WeatherCaptionsAndLiveDensityAltitudes)
{
    ConditionsScreen t;
    t.open();
    EXPECT_EQ(t.w->windowTitle(), QString("Test Conditions/Options"));
    EXPECT_EQ(t.w->specName(1)->text(), QString("Corr. Barometer, Hg\""));
    EXPECT_EQ(t.w->specName(3)->text(), QString("Dew Point, deg F"));
    EXPECT_EQ(t.w->densityAltitudeLabel(0)->text(), QString("3471"));
    EXPECT_EQ(t.w->densityAltitudeLabel(1)->text(), QString("3736"));
    EXPECT_FALSE(t.w->vehicleFrame()->isVisibleTo(t.w.get()));
    EXPECT_FALSE(t.w->absorberFrame()->isVisibleTo(t.w.get()));
    EXPECT_EQ(t.w->cmbSpecData(7)->currentText(), QString("Meas Tq/HP from Accel"));
    EXPECT_EQ(t.s.test.TestChanged, 0);
}

TEST(frmTestOptions, WeatherKindConversions)
{
    ConditionsScreen t;
    t.spec(3, 0) = "3";
    t.spec(3, 1) = "24.99";
    t.open();
    t.fake.dialogs.answerText("5000");
    t.pickKind(1);
    EXPECT_EQ(t.text(1), QString("29.92"));
    EXPECT_EQ(t.text(4), QString("5000"));
    EXPECT_EQ(t.fake.dialogs.shown.back().title, "Track Elevation");

    ConditionsScreen u;
    u.spec(3, 0) = "0";
    u.spec(3, 1) = "29.92";
    u.spec(3, 3) = "40";
    u.spec(3, 4) = "5000";
    u.open();
    u.pickKind(4);
    EXPECT_EQ(u.text(4), QString("4999"));
    EXPECT_EQ(u.w->specName(4)->text(), QString("Altimeter, Feet"));
    EXPECT_FALSE(u.w->specData(1)->isEnabled());
    EXPECT_EQ(u.text(3), QString("40"));   // humidity to humidity: unchanged
    u.pickKind(5);                          // to dew point
    EXPECT_NE(u.text(3), QString("40"));

    // Cancel in the elevation question puts the kind back and changes nothing.
    ConditionsScreen c;
    c.spec(3, 0) = "2";
    c.spec(3, 1) = "25.5";
    c.spec(3, 3) = "40";
    c.spec(3, 4) = "0";
    c.open();
    c.fake.dialogs.answerCancel();
    c.pickKind(0);
    EXPECT_EQ(c.w->cmbSpecData(0)->currentIndex(), 2);
    EXPECT_EQ(c.text(1), QString("25.5"));
    EXPECT_EQ(c.text(4), QString("0"));
}

TEST(frmTestOptions, ChassisFrameAndVehicleDescriptions)
{
    ConditionsScreen t;
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.spec(6, kDynoTypeItem) = "3";
    t.spec(3, 14) = "Street car";
    t.spec(3, 15) = "13";
    t.spec(3, 16) = "1";
    t.spec(3, 17) = "3.73";
    t.open();
    ASSERT_TRUE(t.w->vehicleFrame()->isVisibleTo(t.w.get()));
    EXPECT_FALSE(t.w->cmbSpecData(13)->isEnabled());
    t.w->resize(1000, 700);
    EXPECT_TRUE(t.w->grab().save(QString::fromStdString(test::buildFolderFile("spec-conditions-chassis.png"))));
    ZL_EXPECT_WINDOW_FITS(*t.w, "frmTestOptions, chassis dyno");
    t.w->vehicleButton(0)->click();
    EXPECT_EQ(test::readFile(t.file("VehcDesc.TXT")), "Street car\r\n13\r\n1\r\n3.73\r\n");
    // Meas. refuses with two values of 0.
    t.w->specData(15)->setText("0");
    t.w->specData(16)->setText("0");
    t.w->measureButton();
    EXPECT_NE(t.fake.dialogs.shown.back().text.find("Measuring the Tire Radius"), std::string::npos);
}

TEST(frmTestOptions, KeptRunTypeChangeFindsTheRunsAgain)
{
    ConditionsScreen t;
    const std::string lap = t.cfg.substr(0, t.cfg.size() - 4) + ".LAP";
    const std::string before = test::readFile(lap);
    t.open();
    t.w->enterInput(7);
    t.w->cmbSpecData(7)->setCurrentIndex(4);
    t.fake.dialogs.answer(MsgAnswer::Yes);
    t.w->unloadScreen();
    ASSERT_GE(t.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.fake.dialogs.shown[0].title, "Keep This Change ?");
    EXPECT_NE(t.fake.dialogs.shown[0].text.find("    Custom"), std::string::npos);
    EXPECT_EQ(t.spec(3, 7), "4");
    EXPECT_NE(test::readFile(lap), before);
    EXPECT_NE(test::readFile(t.cfg).find("\r\n4\r\n"), std::string::npos);

    // No puts the old type back; a drag-race type is stored as custom.
    ConditionsScreen u;
    u.open();
    u.w->enterInput(7);
    u.w->cmbSpecData(7)->setCurrentIndex(0);
    u.fake.dialogs.answer(MsgAnswer::No);
    u.w->unloadScreen();
    EXPECT_EQ(u.spec(3, 7), "3");
}

// A test recorded as a drag race or a road race (a type the list shows as
// "Type Not Used") keeps its type when the screen is left without an edit:
// no question, and the file as it was.
TEST(frmTestOptions, AnUntouchedRunTypeThatIsNotOfferedStays)
{
    for (const char* type : {"0", "2"}) {
        SCOPED_TRACE(type);
        ConditionsScreen t;
        t.spec(3, 7) = type;
        // As the screen stores the rest: its density altitudes, no absorber choice.
        t.spec(3, 5) = "3471";
        t.spec(3, 6) = "3736";
        t.spec(3, 18) = "-1";
        t.s.files.SpecFileKind = 0;
        t.s.files.SaveMode = 2;
        t.s.test.CurrentTestPath = t.cfg;
        SaveFile(t.s, t.fake.dialogs);
        const std::string file = test::readFile(t.cfg);
        t.open();
        EXPECT_EQ(t.w->cmbSpecData(7)->currentText(), QString("Type Not Used"));
        t.w->unloadScreen();
        EXPECT_TRUE(t.w->unloaded());
        EXPECT_TRUE(t.fake.dialogs.shown.empty());
        EXPECT_EQ(t.spec(3, 7), type);
        EXPECT_EQ(test::readFile(t.cfg), file);
    }
}

} // namespace
} // namespace zl
