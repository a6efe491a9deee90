// The engine specs screen on the real help files and choice lists: caption,
// volumes, range check, fuel caption, customer list, change flags, storing
// into the saved test, the keyboard rules and the File menu's beginner rule.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>

#include "core/StepGate.h"
#include "core/TextFile.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmHead.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

struct EngineScreen : test::OpenedSpecScreen<frmHead> {
    EngineScreen()
        : OpenedSpecScreen(2, {{0, "0"}, {1, "4.000"}, {2, "8"}, {3, "3.480"}, {5, "10"}, {33, "1"}, {40, "Smith"},
                               {41, "1234"}})
    {
    }
};

TEST(frmHead, ActivationShowsTheEngineWithoutCountingAsAnEdit)
{
    EngineScreen t;
    t.s.test.TestChanged = 0;
    t.s.test.EngineChanged = 0;
    t.open();
    EXPECT_EQ(t.w->windowTitle(), QString("Engine Specs   [ Untitled ]"));
    EXPECT_EQ(t.s.test.EngineFileName, "Untitled");
    EXPECT_EQ(t.w->volumeLabel(0)->text(), QString("349.85 cid"));
    EXPECT_EQ(t.w->volumeLabel(1)->text(), QString("5733.0 ccs"));
    EXPECT_EQ(t.w->specName(1)->text(), QString("Bore, in."));
    EXPECT_EQ(t.w->specName(34)->text(), QString("EFI System"));
    // Every item on the screen carries the name of what it records.
    const std::pair<int, const char*> named[] = {{4, "Rod Length, in."},   {6, "Pistons"},
                                                 {7, "Crankshaft"},        {9, "Oil"},
                                                 {14, "Ignition System"},  {15, "Ignition Timing"},
                                                 {16, "Spark Plug Gap, in."}, {17, "Ignition Notes"},
                                                 {21, "Camshaft"},         {22, "Cylinder Heads"},
                                                 {35, "Intake Manifold"},  {36, "Air Inlet"},
                                                 {37, "Exhaust Headers"},  {38, "Exhaust System"},
                                                 {39, "Engine Hours"}};
    for (const auto& [item, caption] : named) {
        QLabel* l = t.w->specName(item);
        ASSERT_NE(l, nullptr) << item;
        EXPECT_EQ(l->text(), QString(caption)) << item;
    }
    EXPECT_EQ(t.w->cmbSpecData(33)->currentText(), QString("EFI System"));
    EXPECT_EQ(t.w->cmbSpecData(0)->currentText(), QString("4 Stroke"));
    EXPECT_EQ(t.w->engineNumberLabel()->text(), QString("1234"));
    EXPECT_EQ(t.w->unitLabel(8)->text(), QString("lbs."));
    EXPECT_EQ(t.s.ui.CurrentSpecScreen, 2);
    EXPECT_EQ(t.s.test.TestChanged, 0);
    EXPECT_EQ(t.s.test.EngineChanged, 0);
    // Activating again (after a child window) changes nothing either.
    t.s.test.TestChanged = 1;
    t.w->activateScreen();
    EXPECT_EQ(t.s.test.TestChanged, 1);
    t.w->show();   // at its own size, then enlarged
    QApplication::processEvents();
    t.w->resize(1000, 760);
    EXPECT_TRUE(t.w->grab().save(QString::fromStdString(test::buildFolderFile("spec-engine-screen.png"))));
    ZL_EXPECT_WINDOW_FITS(*t.w, "frmHead");
}

TEST(frmHead, RangeCheckNormalisesAndRefusesWithTheWarning)
{
    EngineScreen t;
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.open();
    t.type(1, "4.50");
    EXPECT_EQ(t.w->specData(1)->text(), QString("4.5"));
    EXPECT_EQ(t.w->volumeLabel(0)->text(), QString("442.78 cid"));
    t.type(2, "40");
    EXPECT_EQ(t.w->specData(2)->text(), QString("8"));
    ASSERT_EQ(t.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.fake.dialogs.shown[0].title, "Warning");
    EXPECT_EQ(t.fake.dialogs.shown[0].text, "# of Cylinders you entered = 40.  Value must be between  1 and  32 .");
    t.type(2, "7.5");
    EXPECT_EQ(t.w->specData(2)->text(), QString("8"));
    t.type(23, ".25");                 // a three-decimal valve input
    EXPECT_EQ(t.w->specData(23)->text(), QString(".250"));
    t.type(25, "9");
    EXPECT_EQ(t.fake.dialogs.shown.back().text, "Intake R Ratio you entered = 9.  Value must be between  0 and  5 .");
    t.type(4, "");
    EXPECT_EQ(t.w->specData(4)->text(), QString(""));
    EXPECT_EQ(t.s.test.TestChanged, 1);
    EXPECT_EQ(t.s.test.EngineChanged, 1);
}

TEST(frmHead, FuelChoiceCustomersNotesAndTheSavedTest)
{
    EngineScreen t;
    test::writeFile(t.file("customer.kvo"), "SMITH\r\nJones\r\n");
    t.open();
    EXPECT_EQ(t.w->cmbSpecData(40)->count(), 2);   // Smith, Jones (SMITH is the stored customer)
    t.w->cmbSpecData(33)->setCurrentIndex(2);
    EXPECT_EQ(t.w->specName(34)->text(), QString("Mech Inj"));
    t.w->cmbSpecData(33)->setCurrentIndex(1);
    EXPECT_EQ(t.w->specName(34)->text(), QString("EFI System"));

    t.s.test.TestChanged = 0;
    t.w->notesBox()->setPlainText("Fresh rebuild");
    EXPECT_EQ(t.s.specs.notes.EngineNotes, "Fresh rebuild");
    EXPECT_EQ(t.s.test.TestChanged, 0);

    t.type(3, "3.75");
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(test::readFile(t.file("customer.kvo")), "Smith\r\nJones\r\n");
    const std::string saved = test::readFile(t.cfg);
    EXPECT_NE(saved.find("3.75"), std::string::npos);
    EXPECT_NE(saved.find("Fresh rebuild"), std::string::npos);
    EXPECT_EQ(t.spec(2, 49), "ENGLISH");

    // "Jones" stored: it moves to the top when the screen stores.
    EngineScreen u;
    test::writeFile(u.file("customer.kvo"), "Smith\r\nJones\r\n");
    u.spec(2, 40) = "Jones";
    u.open();
    u.type(3, "3.8");
    u.w->unloadScreen();
    EXPECT_EQ(test::readFile(u.file("customer.kvo")), "Jones\r\nSmith\r\n");
}

// Notes in Windows-1252 whose bytes happen to form UTF-8 ("\xC3\xB1" is
// "\u00C3\u00B1") show as they stand and are saved back byte for byte beside
// a character kept as UTF-8.
TEST(frmHead, NotesComeBackByteForByte)
{
    EngineScreen t;
    const std::string notes = "Jet \xC3\xB1, Caf\xC3\xA9 at 25\xC2\xB0 \xE2\x9C\x93";
    t.s.specs.notes.EngineNotes = notes;
    t.fake.dialogs.autoOk = true;   // told of the kept character at the first save
    t.open();
    EXPECT_EQ(t.w->notesBox()->toPlainText().toStdString(), "Jet \u00C3\u00B1, Caf\u00C3\u00A9 at 25\u00C2\u00B0 \u2713");
    t.type(3, "3.75");
    t.w->unloadScreen();
    EXPECT_EQ(t.s.specs.notes.EngineNotes, notes);
    EXPECT_NE(test::readFile(t.cfg).find(notes), std::string::npos);
}

// With no test open (its spec file did not read whole, say) Back writes no
// spec file: the file the program names stays byte for byte.
TEST(frmHead, BackWithNoTestOpenWritesNoSpecFile)
{
    EngineScreen t;
    t.s.test.TestLoaded = 0;
    t.s.test.CurrentTestPath = t.cfg;
    const std::string before = test::readFile(t.cfg);
    t.open();
    t.type(3, "3.75");
    t.w->unloadScreen();
    EXPECT_TRUE(t.w->unloaded());
    EXPECT_EQ(test::readFile(t.cfg), before);
}

TEST(frmHead, KeysMoveTheFocusAndNeverTheChoice)
{
    EngineScreen t;
    t.open();
    t.w->show();
    QComboBox* c = t.w->cmbSpecData(0);
    c->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(c, &down);
    EXPECT_EQ(c->currentIndex(), 0);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(c, &up);
    EXPECT_EQ(c->currentIndex(), 0);
    EXPECT_EQ(t.s.test.TestChanged, 0);
}

TEST(frmHead, DeactivationStoresWhileAChildIsOpenAndOtherwiseCloses)
{
    EngineScreen t;
    t.open();
    t.w->specData(1)->setText("4.1");
    t.s.ui.ChildFormOpen = 1;
    t.w->handleDeactivate();
    EXPECT_FALSE(t.w->unloaded());
    EXPECT_EQ(t.spec(2, 1), "4.1");
    t.s.ui.ChildFormOpen = 0;
    t.w->handleDeactivate();
    EXPECT_TRUE(t.w->unloaded());
}

// A leaving is carried out once no command runs, and only if the user is in
// another window of the program then: left for the main window while a
// command runs, back in the screen and on to another program meanwhile, the
// screen stays open and nothing is stored or saved.
TEST(frmHead, ALeavingStandsOnlyIfTheUserIsInAnotherWindowWhenItIsCarriedOut)
{
    EngineScreen t;
    t.open();
    const auto activate = [](QWidget* w) {
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    };
    QWidget main;
    main.resize(300, 200);
    main.show();
    QWindow elsewhere;   // another program
    elsewhere.resize(50, 50);
    elsewhere.show();
    frmHead* w = t.w.get();
    w->show();
    ASSERT_TRUE(activate(w));
    w->specData(1)->setText("4.1");
    const std::string before = t.spec(2, 1);
    {
        StepGate::Command running(t.s.steps, "a command of the main window", &main);
        ASSERT_TRUE(activate(&main));
        QTest::qWait(30);
        ASSERT_TRUE(activate(w));
        elsewhere.requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &elsewhere; }));
        QTest::qWait(30);
    }
    QTest::qWait(50);
    EXPECT_FALSE(w->unloaded()) << "left by a leaving the user had come back from";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(t.spec(2, 1), before);
}

TEST(frmHead, BeginnersCanNotSaveEngineFiles)
{
    EngineScreen t;
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.s.config.BeginnerLevel = 1;
    t.s.edition.MsgBeginnerNoSave = "Saving Specs is not available when program is set to Beginner Level mode.";
    t.open();
    t.w->saveEngineAs();
    ASSERT_EQ(t.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.fake.dialogs.shown[0].title, "Beginner Level Help");
    // New: No leaves every spec.
    t.fake.dialogs.answer(MsgAnswer::No);
    t.w->newEngine();
    EXPECT_EQ(t.fake.dialogs.shown.back().title, "Erase All Specs");
    EXPECT_EQ(t.spec(2, 1), "4.000");
}

} // namespace
} // namespace zl
