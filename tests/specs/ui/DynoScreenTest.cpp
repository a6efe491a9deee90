// The dyno specs screen: the inertia table, the RPM-limit line and notice,
// the frames by torque method, storing the include boxes, the leaving
// questions and the absorber question.
#include <filesystem>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/TextFile.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmIDyno.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

struct DynoScreen : test::SpecScreenFolder {
    std::unique_ptr<frmIDyno> w;
    std::vector<std::string> documents;
    DynoScreen()
    {
        for (int i = 0; i <= 68; ++i)
            if (i != 51) spec(6, i) = "";
        spec(6, 0) = "4";
        spec(6, 10) = "20";
        spec(6, 20) = "2";
        spec(6, 40) = "0";
        spec(6, 52) = "0";
        spec(6, 53) = "0";
        spec(6, 54) = "0";
        spec(6, 61) = "0";
        spec(6, 63) = " 1";
        spec(6, 64) = " 0";
        test::writeFile(cfgPath(), test::readFile(cfg));
    }
    std::string cfgPath() const { return cfg; }
    void open()
    {
        SpecWindows windows;
        windows.showTextDocument = [this](const std::string& path, const std::string&) { documents.push_back(path); };
        w = std::make_unique<frmIDyno>(s, fake.services, windows);
        w->show();   // at its own size, as its opener shows it
        QApplication::processEvents();
        w->activateScreen();
    }
    void type(int item, const QString& text) { test::typeInto(*w, item, text); }
};

// The dyno screens of the shipped examples as a person opens them at
// 1280 x 1024: an inertia dyno, an absorber and a chassis dyno.
TEST(frmIDyno, TheExamplesDynosAt1280By1024)
{
    const std::pair<const char*, const char*> examples[] = {
        {"1 Inertia Dyno - 3 Pulls", "spec-dyno-example-1.png"},
        {"3 Absorber Dyno - Steps and Sweep", "spec-dyno-example-3.png"},
        {"4 Chassis Dyno - Through the Gears", "spec-dyno-example-4.png"},
    };
    for (const auto& [name, png] : examples) {
        SCOPED_TRACE(name);
        test::ShippedExample ex(name);
        ASSERT_TRUE(ex.opened);
        frmIDyno w(ex.s, ex.fake.services, SpecWindows{});
        test::showAt1280By1024(w, png);
        ZL_EXPECT_WINDOW_FITS(w, std::string("frmIDyno, example ") + name);
    }
}

TEST(frmIDyno, InertiaTableAndRpmLimit)
{
    DynoScreen t;
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.open();
    EXPECT_EQ(t.w->windowTitle(), QString("Dyno Specs"));
    EXPECT_EQ(t.w->specData(30)->text(), QString("170.88"));
    EXPECT_FALSE(t.w->specData(30)->isEnabled());
    EXPECT_EQ(t.w->inertiaLabel(0)->text(), QString("61.71"));
    EXPECT_EQ(t.w->inertiaLabel(20)->text(), QString("61.71"));
    EXPECT_EQ(t.w->inertiaLabel(10)->text(), QString("100.0"));
    EXPECT_EQ(t.w->rpmLimitLine()->text(), QString("Max OD = 20.0, limit RPM to 2667"));
    EXPECT_TRUE(t.w->includeBox(0)->isChecked());
    EXPECT_FALSE(t.w->includeBox(1)->isChecked());
    t.type(10, "24");
    EXPECT_EQ(t.w->rpmLimitLine()->text(), QString("Max OD = 24.0, limit RPM to 2222"));
    t.w->resize(1150, 800);
    EXPECT_TRUE(t.w->grab().save(QString::fromStdString(test::buildFolderFile("spec-dyno-inertia.png"))));
    ZL_EXPECT_WINDOW_FITS(*t.w, "frmIDyno, inertia dyno");

    // Every typed item is range-checked, not only the first rows.
    t.type(22, "5000");
    ASSERT_FALSE(t.fake.dialogs.shown.empty());
    EXPECT_EQ(t.fake.dialogs.shown.back().text, "Value must be between  0 and  300 .");
    EXPECT_EQ(t.w->specData(22)->text(), QString(""));
}

TEST(frmIDyno, ChassisDynoLimitAndTheNotice)
{
    DynoScreen t;
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.spec(6, 61) = "3";
    t.spec(6, 0) = "0";
    t.spec(6, 10) = "48";
    t.spec(6, 20) = "10";
    t.open();
    EXPECT_EQ(t.w->rpmLimitLine()->text(), QString("Max OD = 48.0, limit RPM to 833 (120 mph)"));
    t.w->rpmLimitButton()->click();
    ASSERT_EQ(t.documents.size(), 1u);
    const auto lines = splitLines(test::readFile(t.documents[0]));
    ASSERT_EQ(lines.size(), 7u + 4 + 2 + 2 + 3 + 2 + 9 + 29);
    EXPECT_EQ(lines[7], "The largest diameter in your dyno system is 48. inches.");
    EXPECT_EQ(lines[18], "exceed 120 MPH on this 48.0 inches diameter roller.");

    DynoScreen e;
    e.fake.dialogs.autoOk = true;   // the messages are expected
    e.spec(6, 10) = "";
    e.spec(6, 0) = "";
    e.spec(6, 13) = "";
    e.open();
    EXPECT_EQ(e.w->rpmLimitLine()->text(), QString("RPM limit not yet determined."));
    EXPECT_FALSE(e.w->rpmLimitButton()->isEnabled());
}

TEST(frmIDyno, TorqueArmFrameAndMethods)
{
    DynoScreen t;
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.spec(6, 54) = "-97";
    t.s.edition.DynoRpmLimit = 999999;
    t.open();
    EXPECT_TRUE(t.w->torqueFrame()->isVisibleTo(t.w.get()));
    EXPECT_FALSE(t.w->inertiaFrame()->isVisibleTo(t.w.get()));
    EXPECT_EQ(t.w->torqueFrame()->title(), QString("Torque Arm Dyno Specs"));
    EXPECT_TRUE(t.w->torqueChannelLine()->text().startsWith("Torque Channel is currently:  "));
    EXPECT_TRUE(t.w->menuItem("mnuAbsorberDyno")->isChecked());
    t.w->resize(900, 500);
    EXPECT_TRUE(t.w->grab().save(QString::fromStdString(test::buildFolderFile("spec-dyno-torque-arm.png"))));
    ZL_EXPECT_WINDOW_FITS(*t.w, "frmIDyno, torque arm");

    t.w->chooseTorqueMethod(-98);
    EXPECT_EQ(t.fake.dialogs.shown.back().text, "This option not yet available");
    EXPECT_EQ(t.w->inputValue(54), "-97");
    t.fake.dialogs.answer(MsgAnswer::Yes);
    t.w->chooseTorqueMethod(0);
    EXPECT_EQ(t.fake.dialogs.shown.back().title, "Erase All Specs");
    EXPECT_EQ(t.w->inputValue(54), "0");
    EXPECT_EQ(t.w->inputValue(10), "20");   // only the type changed
    EXPECT_TRUE(t.w->inertiaFrame()->isVisibleTo(t.w.get()));
    EXPECT_TRUE(t.w->menuItem("mnuInertiaDyno")->isChecked());
}

TEST(frmIDyno, LeavingStoresBoxesAndNoPutsTheSectionBack)
{
    DynoScreen t;
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.s.test.TestChanged = 0;
    const std::string inertia = t.spec(6, 51);
    t.open();
    EXPECT_EQ(t.s.test.TestChanged, 0);
    t.w->unloadScreen();   // unchanged: stored and saved without a question
    EXPECT_TRUE(t.fake.dialogs.shown.empty() || t.fake.dialogs.shown.back().title != "Save Changes to Dyno Specs ?");
    EXPECT_EQ(t.spec(6, 63), " 1");
    EXPECT_EQ(t.spec(6, 64), " 0");
    // The table's weight and total are taken only with an edit.
    EXPECT_EQ(t.spec(6, 30), "");
    EXPECT_EQ(t.spec(6, 51), inertia);

    DynoScreen u;
    u.fake.dialogs.autoOk = true;   // the messages are expected
    u.open();
    u.type(10, "30");
    // A calculator opened meanwhile stored and saved the change.
    u.s.ui.ChildFormOpen = 1;
    u.w->handleDeactivate();
    u.s.ui.ChildFormOpen = 0;
    EXPECT_EQ(u.spec(6, 10), "30");
    EXPECT_NE(test::readFile(u.cfg).find("\r\n30\r\n"), std::string::npos);
    u.fake.dialogs.answer(MsgAnswer::No);
    u.w->unloadScreen();
    EXPECT_EQ(u.fake.dialogs.shown.back().title, "Save Changes to Dyno Specs ?");
    EXPECT_EQ(u.spec(6, 10), "20");
    EXPECT_EQ(test::readFile(u.cfg).find("\r\n30\r\n"), std::string::npos);
}

// Specs changed on a test that may not be written (its folder marked
// read-only) are refused before "Save Changes to Dyno Specs ?": one message
// names what is in the way, no master specs are offered, the file stays as
// it was, and the screen stays open; leaving again leaves without a second
// message, the changes kept in the test as not saved.
TEST(frmIDyno, SpecsOfATestThatMayNotBeWrittenAreRefusedBeforeTheQuestion)
{
    namespace fs = std::filesystem;
    DynoScreen t;
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.open();
    t.type(10, "30");
    const std::string file = test::readFile(t.cfg);
    const fs::path folder = fs::path(t.cfg).parent_path();
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(folder, writable, fs::perm_options::remove);
    t.fake.dialogs.shown.clear();
    t.w->unloadScreen();
    EXPECT_FALSE(t.w->unloaded());
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_EQ(t.fake.dialogs.shown.size(), 1u);
    EXPECT_NE(t.fake.dialogs.shown[0].text.find("read-only"), std::string::npos) << t.fake.dialogs.shown[0].text;
    EXPECT_EQ(test::readFile(t.cfg), file);
    EXPECT_EQ(t.spec(6, 10), "30");
    EXPECT_EQ(t.s.test.TestChanged, 1);
}

// A test whose stored weight and total inertia differ from what the table
// computes from its parts (an older file, a typed inertia), or a torque-arm
// dyno whose table is not shown, keeps them when the screen is left without
// an edit: its results do not change. An edit takes the table's figures.
TEST(frmIDyno, LeftWithoutAnEditTheTestKeepsItsInertia)
{
    DynoScreen t;
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.spec(6, 30) = "170";
    t.spec(6, 51) = "62.5";
    const std::string file = test::readFile(t.cfg);
    t.open();
    EXPECT_EQ(t.w->inertiaLabel(20)->text(), QString("61.71"));
    t.w->unloadScreen();
    EXPECT_EQ(t.spec(6, 30), "170");
    EXPECT_EQ(t.spec(6, 51), "62.5");
    // Nor is the test saved: nothing of it changed.
    EXPECT_EQ(test::readFile(t.cfg), file);

    DynoScreen arm;
    arm.fake.dialogs.autoOk = true;
    arm.spec(6, 54) = "-97";
    arm.spec(6, 51) = "2.6";
    arm.s.edition.DynoRpmLimit = 999999;
    arm.open();
    arm.w->unloadScreen();
    EXPECT_EQ(arm.spec(6, 51), "2.6");

    DynoScreen e;
    e.fake.dialogs.autoOk = true;
    e.spec(6, 51) = "62.5";
    e.open();
    e.type(20, "3");
    e.fake.dialogs.answer(MsgAnswer::Yes);   // save the changes
    e.fake.dialogs.answer(MsgAnswer::No);    // not as the master
    e.w->unloadScreen();
    EXPECT_EQ(e.spec(6, 30), "256.32");
    EXPECT_EQ(e.spec(6, 51), "92.56");
}

// A certified dyno: the screen opens with the flywheel and the coastdown
// readings the certificate allows, each limit explained once. The test
// changes in memory only: it is not marked as changed, nothing is written
// while the screen is open, and Back asks no question about them.
TEST(frmIDyno, ACertifiedDynoOpensWithinItsLimits)
{
    DynoScreen t;
    t.fake.dialogs.autoOk = true;   // the explanations are expected
    t.s.edition.CertifiedDyno = 1;
    t.s.edition.DynoModelName = "Kestrodyne";
    const char* cert[] = {"19", "18", "6", "5", "300", "250", "3000", "0", "2000", "16.5", "1000", "42.2", "10",
                          "0", "16", "0", "10", "0", "99", "0", "99", "0", "30", "0", "K1234"};
    for (int i = 0; i < 25; ++i) t.s.edition.CertifiedDynoSpecs[i] = cert[i];
    t.spec(6, 61) = "2";    // engine, no clutch: as the certified dyno is
    t.spec(6, 30) = "280";  // the fixture's diameter 20 and width 2 lie outside
    const auto files = test::folderHashes(t.folder.path());
    t.open();
    EXPECT_EQ(t.w->specData(10)->text(), QString("19"));
    EXPECT_EQ(t.w->specData(20)->text(), QString("5"));
    EXPECT_EQ(t.w->specData(57)->text(), QString("2000"));
    // The limits, then the activation's word on the master dyno specs.
    const std::vector<std::string> shown = t.fake.dialogs.texts();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 2),
              (std::vector<std::string>{
                  "For Certified Kestrodyne sn K1234, the Flywheel Diameter must be between 18 and 19\r\r"
                  "It is currently set to 20 but will be set to 19 to fit within these limits.",
                  "For Certified Kestrodyne sn K1234, the Flywheel Width must be between 5 and 6\r\r"
                  "It is currently set to 2 but will be set to 5 to fit within these limits."}));
    EXPECT_EQ(t.s.test.TestChanged, 0);
    EXPECT_EQ(test::folderHashes(t.folder.path()), files);
    EXPECT_EQ(t.w->dynoChanged(), 0);
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(t.fake.dialogs.shown.size(), 3u);
}

// A test whose spec file did not read whole (the start refused it and left
// it open, TestLoaded 0): a change kept with Yes is saved nowhere and makes
// no master dyno specs.
TEST(frmIDyno, ATestThatDidNotReadWholeMakesNoMasterSpecs)
{
    DynoScreen t;
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.s.test.CurrentTestPath = t.cfg;
    t.s.test.TestLoaded = 0;
    const auto filesBefore = test::folderHashes(t.folder.path());
    t.open();
    t.type(20, "3");
    t.fake.dialogs.answer(MsgAnswer::Yes);   // save the changes
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(t.fake.dialogs.pendingAnswers(), 0u);
    for (const auto& d : t.fake.dialogs.shown)
        EXPECT_EQ(d.title.find("Master"), std::string::npos) << d.title;
    EXPECT_EQ(test::folderHashes(t.folder.path()), filesBefore);
}

TEST(frmIDyno, AbsorberQuestionOncePerStoreAgainstTheLastAnswer)
{
    DynoScreen t;
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.spec(6, 54) = "-97";
    t.spec(6, 55) = "3000";
    t.spec(3, 7) = "3";
    t.open();
    t.type(55, "3500");
    t.type(56, "12");
    t.fake.dialogs.answer(MsgAnswer::No);
    t.s.ui.ChildFormOpen = 1;
    t.w->handleDeactivate();
    int asked = 0;
    for (const auto& d : t.fake.dialogs.shown) asked += d.title == "Redetermine Start and Stop of Dyno Run ?";
    EXPECT_EQ(asked, 1);
    t.w->handleDeactivate();   // nothing new: no question
    asked = 0;
    for (const auto& d : t.fake.dialogs.shown) asked += d.title == "Redetermine Start and Stop of Dyno Run ?";
    EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace zl
