// The port tools and the streaming window, offscreen, against simulated
// devices on pseudo-terminals.
#include "SimFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "comms/PortTools.h"
#include "comms/ui/Form1.h"
#include "comms/ui/frmCkCom.h"
#include "core/PrefIndex.h"
#include "core/Services.h"
#include "platform/CommandWatch.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/DeviceLoops.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::buildFolderFile;

struct PortTools : test::SimWindowTest {
    void SetUp() override { s.layout = dynoEditionSpecLayout(); }

    // Every port number mapped: `devices` to their device, the rest to
    // nothing (so the machine's own ports play no part).
    void mapAll(const std::map<int, std::string>& devices)
    {
        std::string text;
        for (int n = 1; n <= 20; ++n)
            text += "COM" + std::to_string(n) + "=" +
                    (devices.count(n) ? devices.at(n) : "/dev/no-such-port-" + std::to_string(n)) + "\n";
        test::writeFile(home.home.file(kComPortsFile), text);
    }
    test::DevSim& sim(std::vector<std::string> args)
    {
        home.sims.push_back(std::make_unique<test::DevSim>(args));
        EXPECT_TRUE(home.sims.back()->started());
        return *home.sims.back();
    }
};

TEST_F(PortTools, FinderListsEachPortWithItsDevice)
{
    dialogs.autoOk = true;   // the messages are expected
    const std::string dev = sim({"--mode", "loopback"}).device();
    mapAll({{1, dev}, {3, dev}, {13, dev}});
    s.comms.CheckRpmSignals = 0;
    frmCkCom w(s, services);
    w.show();
    EXPECT_EQ(w.Combo1()->count(), 16);
    EXPECT_EQ(w.Combo1()->itemText(15), "Com Port  16");
    EXPECT_FALSE(w.CheckRpms()->isVisible());
    EXPECT_TRUE(w.grab().save(QString::fromStdString(buildFolderFile("frmCkCom.png"))));
    ZL_EXPECT_WINDOW_FITS(w, "frmCkCom");
    w.FindPorts()->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const std::string& t = dialogs.shown[0].text;
    EXPECT_EQ(t.rfind("These appear to be possible Com Ports on this computer.\r\r     1, 3, 13,\r\rNote that Com 3 is "
                      "many times a modem port", 0),
              0u)
        << t;
    EXPECT_NE(t.find("Com 13 = " + dev), std::string::npos) << t;

    mapAll({{18, dev}});
    EXPECT_NE(FindPortsQuietly(s, services).find("     18,\r\rNote:  Com Ports greater than 16 can not be used"),
              std::string::npos)
        << s.comms.ComPortFinderReply;
}

TEST_F(PortTools, LoopBackAndModemThroughTheWindow)
{
    dialogs.autoOk = true;   // the messages are expected
    const std::string loop = sim({"--mode", "loopback"}).device();
    const std::string modem = sim({"--mode", "modem"}).device();
    mapAll({{2, loop}, {5, modem}});
    frmCkCom w(s, services);
    w.show();
    w.Combo1()->setCurrentIndex(1);
    w.TestComPort()->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, LoopBackMessage(2, kLoopBackText));
    EXPECT_EQ(s.comms.BootCheckPort, 2);

    w.Combo1()->setCurrentIndex(4);
    w.TestComPort()->click();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, kModemMessage);

    w.Combo1()->setCurrentIndex(6);   // nothing there
    w.TestComPort()->click();
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].text, LoopBackMessage(7, ""));
}

TEST_F(PortTools, RpmDisplayShowsTheLoggerLine)
{
    dialogs.autoOk = true;   // the messages are expected
    const std::string dev = sim({"--mode", "rpm"}).device();
    mapAll({{1, dev}});
    s.specs.SpecStrings[s.layout.slot(kSpecLogger, 2)] = "19";   // Com 20 is out of range: Com 1
    s.comms.CheckRpmSignals = 1;
    frmCkCom w(s, services);
    w.show();
    EXPECT_TRUE(w.CheckRpms()->isVisible());
    EXPECT_FALSE(w.TestComPort()->isVisible());
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (!w.Label5()->text().isEmpty()) w.Cancel()->click();
    });
    stop.start(10);
    w.CheckRpms()->click();
    EXPECT_EQ(w.Label5()->text().left(20), "Tach 2   3    4    5");
    EXPECT_EQ(w.Label5()->text().size(), 48);
    EXPECT_EQ(s.comms.BootCheckPort, 1);
    EXPECT_EQ(dialogs.shown.size(), 1u);   // "Cycle power ..."
}

TEST_F(PortTools, StreamingAt38400Baud)
{
    const std::string dev = sim({"--mode", "stream", "--baud", "38400"}).device();
    mapAll({{3, dev}});
    s.specs.SpecStrings[s.layout.slot(kSpecLogger, 2)] = "2";
    s.prefs.Pref[kPrefNmb2BaudRate] = 1;
    Form1* w = ShowStreamingWindow(s, services, nullptr);
    QPointer<Form1> alive(w);
    EXPECT_EQ(w->windowTitle(), "Debug Streaming Data");
    QTimer stop;
    QString seen;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (alive && alive->Text1()->toPlainText().count("S,") >= 3) {
            seen = alive->Text1()->toPlainText();
            EXPECT_GE(alive->Label1()->text().toInt(), seen.size());   // the count includes the CRs
            alive->CloseButton()->click();
        }
    });
    stop.start(10);
    w->okClick();
    stop.stop();
    EXPECT_TRUE(seen.startsWith("S,1,1013.2")) << seen.toStdString();
    // The window closed itself after the loop and goes away.
    ASSERT_TRUE(alive);
    EXPECT_FALSE(alive->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(s.comms.WatchStreaming, 1);
}

TEST_F(PortTools, StreamingAtTheWrongSpeedHearsNothing)
{
    const std::string dev = sim({"--mode", "stream", "--baud", "38400"}).device();
    mapAll({{1, dev}});
    s.specs.SpecStrings[s.layout.slot(kSpecLogger, 2)] = "0";
    Form1 w(s, services);
    w.show();
    ZL_EXPECT_WINDOW_FITS(w, "Form1, streaming data");
    QTimer stop;
    int ticks = 0;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (++ticks == 50) w.CancelButton()->click();
    });
    stop.start(10);
    w.okClick();
    EXPECT_EQ(w.Text1()->toPlainText(), "");
    EXPECT_EQ(w.Label1()->text(), "0");
}

// The windows' loops that wait for a device run as their device exchange:
// the click that ends one (Cancel, Close, Escape) comes through the window
// system while it waits, as the user's does, and is no command entered
// inside another.
TEST_F(PortTools, ClicksEndTheDeviceLoopsWhileTheyWait)
{
    dialogs.autoOk = true;
    std::vector<std::string> faults;
    s.steps.setFaultReport([&](const std::string& f) { faults.push_back(f); });
    CommandWatch watch(s.steps);
    const auto click = [](QWidget* w) { test::ClickThrough(w); };
    const std::string rpm = sim({"--mode", "rpm"}).device();
    const std::string stream = sim({"--mode", "stream"}).device();
    mapAll({{1, rpm}, {2, stream}});
    s.specs.SpecStrings[s.layout.slot(kSpecLogger, 2)] = "0";
    const struct Way {
        const char* name;
        std::function<void(QWidget&)> end;
    } ways[] = {{"Cancel", [&](QWidget& w) { click(static_cast<frmCkCom&>(w).Cancel()); }},
                {"Escape", [](QWidget& w) { QTest::keyClick(w.windowHandle(), Qt::Key_Escape); }}};
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string("Check RPMs ended by ") + way.name);
        faults.clear();
        s.comms.CheckRpmSignals = 1;
        frmCkCom w(s, services);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        bool ended = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!w.Label5()->text().isEmpty() && !ended) {
                ended = true;
                way.end(w);
            }
        });
        user.start(10);
        // Ends the loop where the click never comes through.
        QTimer::singleShot(8000, &w, [&] { s.comms.PortCheckCancel = 1; });
        click(w.CheckRpms());
        EXPECT_TRUE(ended);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.Label5()->text().left(4), "Tach");
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
    for (const char* end : {"Cancel", "Close", "Escape"}) {
        SCOPED_TRACE(std::string("streaming ended by ") + end);
        faults.clear();
        s.comms.CheckRpmSignals = 0;
        s.specs.SpecStrings[s.layout.slot(kSpecLogger, 2)] = "1";   // Com 2
        QPointer<Form1> w = ShowStreamingWindow(s, services, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
        bool ended = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (w && !ended && w->Text1()->toPlainText().count("S,") >= 2) {
                ended = true;
                if (std::string(end) == "Cancel") click(w->CancelButton());
                else if (std::string(end) == "Close") click(w->CloseButton());
                else QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
            }
        });
        user.start(10);
        // Ends the loop where the click never comes through; the timer goes
        // with this case, never firing into a later one.
        QTimer::singleShot(8000, &user, [&] {
            if (w && !ended) w->CancelButton()->click();
        });
        click(w->OK());
        EXPECT_TRUE(ended);
        EXPECT_EQ(w && w->isVisible(), std::string(end) == "Cancel");
        EXPECT_EQ(faults, std::vector<std::string>{});
        if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Every window whose loop waits for a device, ended while it waits by its
// own Cancel (Close) clicked through the window system: the loop ends at
// once and the window closes (the streaming window's Cancel only stops the
// reading). Test Com Ports runs modally from another window's command, as
// the program opens it; a dead port is one where nothing answers. (The
// window manager's close box: the desktop tests.)
TEST_F(PortTools, CancelEndsEveryDeviceLoopWhileItWaits)
{
    dialogs.autoOk = true;
    std::vector<std::string> faults;
    s.steps.setFaultReport([&](const std::string& f) { faults.push_back(f); });
    CommandWatch watch(s.steps);
    test::DeviceLoopBoxes boxes(s, home.home.path());
    for (const test::DeviceLoopCase& c : test::DeviceLoopCases(s, services)) {
        SCOPED_TRACE(c.name);
        faults.clear();
        test::LoopOpener opener;
        opener.resize(200, 100);
        opener.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
        const test::LoopInput input{[](QWidget& b) { test::ClickThrough(&b); },
                                    [&c](QWidget& w) {
                                        if (c.cancel) test::ClickThrough(c.cancel(w));
                                        else QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
                                    },
                                    [](QWidget& w) { return w.windowHandle() && w.windowHandle()->isExposed(); }};
        const test::LoopEnding e =
            test::RunDeviceLoop(c, s, clock, opener, input, [&] { test::ClickThrough(&opener); });
        EXPECT_TRUE(e.waited) << "the loop never waited";
        EXPECT_EQ(e.endedBy, test::LoopEnding::By::Input) << "the loop was ended by " << test::ToString(e.endedBy);
        EXPECT_EQ(e.open, c.staysOnCancel);
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
}

} // namespace
} // namespace zl
