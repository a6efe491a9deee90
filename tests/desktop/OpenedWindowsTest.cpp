// A window a command or a window's activation opens comes up above the
// window that opened it and takes the keyboard, every time it is asked for,
// and stays: the end of a question it asked on the way, or of an exchange
// with the box, is no leaving of any window. Tried as the user does, with
// the boxes played by the device simulator on Com 1: Start Dyno Run (the
// new-test window opens Current Readings as it comes up), and Current
// Readings from the Zephlog Specs screen after an edit, its questions
// answered (for a Zephlog II the specs kept as the master's are sent to
// the box first).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "comms/ui/frmRealTime.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "desktop/ProgramDesktop.h"
#include "desktop/XDesktop.h"
#include "library/MasterSpecs.h"
#include "library/ui/frmNewTest.h"
#include "platform/QtSerialPorts.h"
#include "shell/ui/MainWindowOn.h"
#include "shell/ui/RunTabStrip.h"
#include "specs/LoggerSpecs.h"
#include "specs/ui/SpecScreen.h"
#include "support/DevSim.h"
#include "support/qt/QuickClock.h"
#include "support/qt/ShownWindow.h"

namespace zl {
namespace {

using test::kWait;
using test::Settle;
using test::Where;
using test::XClick;
using test::XKey;

constexpr int kLoggerTypeItem = 0, kWeatherStationItem = 1;
constexpr int kUsbBox = 4;

struct Opened : test::ProgramDesktop {
    test::QuickClock clock;
    test::FakeProcesses processes;
    test::FakePrinter printer;
    std::unique_ptr<QtSerialPorts> ports;
    std::unique_ptr<Services> boxServices;
    std::unique_ptr<test::DevSim> box;

    // The tips the user has not seen yet (the intro notes were seen).
    std::vector<int> tipsNotSeen;

    // The program folder as shipped, the USB box on Com 1 played by the
    // simulator (the master specs' logger too), and the main window on the
    // generated test, its questions answered by the fixture.
    void Start()
    {
        ASSERT_TRUE(test::seedTestProgramFolder(t.folder.path()));
        const std::string rec = t.file("usb.rec");
        test::writeFile(rec, test::UsbBoxRecording());
        box = std::make_unique<test::DevSim>(std::vector<std::string>{"--mode", "usb", "--recording", rec});
        ASSERT_TRUE(box->started());
        test::writeFile(t.file(kComPortsFile), "COM1=" + box->device() + "\n");
        ports = std::make_unique<QtSerialPorts>(t.folder.path());
        boxServices = std::make_unique<Services>(Services{questions, clock, processes, printer, ports.get()});
        services = boxServices.get();
        ProgramState& s = t.s;
        s.config.InfoTipFlags.fill(1);   // the intro notes were seen
        for (int tip : tipsNotSeen) s.config.InfoTipFlags[static_cast<size_t>(tip)] = 0;
        ASSERT_NO_FATAL_FAILURE(OpenMain());
        // The test the main window loaded was recorded with this logger,
        // which is the master's too.
        s.specs.SpecStrings[s.layout.slot(kSpecLogger, kLoggerTypeItem)] = std::to_string(kUsbBox);
        s.specs.SpecStrings[s.layout.slot(kSpecLogger, 2)] = "0";   // Com 1
        s.specs.SpecStrings[s.layout.slot(kSpecLogger, 5)] = "2";
        ApplyLoggerIdentity(s, kUsbBox, true);
        t.fake.dialogs.autoOk = true;   // the note that the masters were saved
        MasterLoggerSpecs(s, t.fake.dialogs, 1);
    }

    // Waits for the window of class W, shown, with the keyboard, and
    // keeping it while the window system carries out what came late.
    template <class W> W* Reached()
    {
        QPointer<W> w;
        if (!QTest::qWaitFor([&] { return (w = test::ShownWindow<W>()) != nullptr; }, kWait)) {
            ADD_FAILURE() << "never opened: " << Where();
            return nullptr;
        }
        EXPECT_TRUE(KeepsKeyboard(w)) << Where();
        return w;
    }
    // `upper` is stacked above `lower`, as the window manager has them.
    bool Above(const QWidget& upper, const QWidget& lower)
    {
        if (!wm.running()) return true;   // no window manager keeps a stacking list
        const std::vector<unsigned long> order = test::XStacking();
        const auto u = std::find(order.begin(), order.end(), upper.winId());
        const auto l = std::find(order.begin(), order.end(), lower.winId());
        return u != order.end() && l != order.end() && u > l;
    }
    bool Gone(const QPointer<QWidget>& w)
    {
        return QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kWait);
    }
    void ClickBarItem(QWidget& window, const char* caption)
    {
        auto* bar = window.findChild<QMenuBar*>();
        ASSERT_TRUE(bar);
        for (QAction* a : bar->actions())
            if (a->text().trimmed() == caption) {
                XClick(*bar, bar->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no item " << caption;
    }
    // The user picks the next entry of the screen's drop-down `item`.
    QPointer<QWidget> ReadingsFromSpecsAfterAnEdit(bool master);
    QPointer<SpecScreen> screen;
    void PickNextEntry(SpecScreen& screen, int item)
    {
        QComboBox* c = screen.cmbSpecData(item);
        ASSERT_TRUE(c);
        const int was = c->currentIndex();
        XClick(*c, c->rect().center());
        Settle(200);
        XKey(was + 1 < c->count() ? "Down Return" : "Up Return");
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->currentIndex() != was; }, kWait)) << Where();
    }
};

// Start Dyno Run, the first time in the program folder (the new-test
// window's tips not seen yet) and the main window maximised as the program
// starts it: the new-test window opens Current Readings as it comes up;
// Current Readings is above it with the keyboard and stays, no tip comes
// over it, and so again after both were left by Escape and the run is
// started once more.
TEST_P(Opened, StartDynoRunBringsCurrentReadingsUpEveryTime)
{
    tipsNotSeen = {18, 21};
    Start();
    main->showMaximized();
    TakeKeyboard(main.get(), QPoint(5, main->height() - 5));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QPushButton* start = main->runTabs()->startDynoRunButton();
        XClick(*start, start->rect().center());
        QPointer<QWidget> readings = Reached<frmRealTime>();
        ASSERT_TRUE(readings);
        QPointer<QWidget> newTest = main->newTestWindow();
        ASSERT_TRUE(newTest);
        Settle(1500);
        EXPECT_EQ(asked, std::vector<std::string>{}) << "a tip came over Current Readings";
        ASSERT_TRUE(readings && readings->isVisible()) << "Current Readings closed itself";
        EXPECT_TRUE(KeepsKeyboard(readings)) << Where();
        EXPECT_TRUE(Above(*readings, *newTest));
        XKey("Escape");
        ASSERT_TRUE(Gone(readings)) << Where();
        ASSERT_TRUE(KeepsKeyboard(newTest)) << Where();
        XKey("Escape");
        ASSERT_TRUE(Gone(newTest)) << Where();
        ASSERT_TRUE(KeepsKeyboard(main.get())) << Where();
    }
}

// Current Readings from the Zephlog Specs screen after an edit of the
// weather station, the questions on the edit answered (`master`: the specs
// kept as the master's too): it comes up with the keyboard over the
// screen.
QPointer<QWidget> Opened::ReadingsFromSpecsAfterAnEdit(bool master)
{
    answers = {{"Save Changes to Zephlog Specs ?", QMessageBox::Yes},
               {"Save Changes as the Master Zephlog Specs ?", master ? QMessageBox::Yes : QMessageBox::No}};
    test::BarItem("mnuZephlog")(*this);
    screen = Reached<SpecScreen>();
    if (!screen) return nullptr;
    asked.clear();
    PickNextEntry(*screen, kWeatherStationItem);
    ClickBarItem(*screen, "Current Readings");
    QPointer<QWidget> readings = Reached<frmRealTime>();
    if (readings) EXPECT_TRUE(Above(*readings, *screen));
    return readings;
}

// With the USB box, whose readings come as a stream, the two windows are
// watched a while after: neither closes itself when the questions have
// ended, and Current Readings keeps the keyboard.
TEST_P(Opened, CurrentReadingsFromTheSpecsScreenStaysAfterItsQuestions)
{
    Start();
    QPointer<QWidget> readings = ReadingsFromSpecsAfterAnEdit(false);
    ASSERT_TRUE(readings);
    EXPECT_EQ(asked, (std::vector<std::string>{"Save Changes to Zephlog Specs ?",
                                                "Save Changes as the Master Zephlog Specs ?"}));
    Settle(1500);
    EXPECT_TRUE(readings && readings->isVisible()) << "Current Readings closed itself";
    EXPECT_TRUE(screen && screen->isVisible()) << "the specs screen closed itself";
    EXPECT_TRUE(KeepsKeyboard(readings)) << Where();
}

INSTANTIATE_TEST_SUITE_P(X, Opened, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "BareX"; });

} // namespace
} // namespace zl
