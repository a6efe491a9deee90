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
#include "comms/ui/frmWeather2.h"
#include "core/PrefIndex.h"
#include "core/Services.h"
#include "platform/CommandWatch.h"
#include "support/qt/BuildFolder.h"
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
    auto click = [](QWidget* w) {
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
    };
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
        QTimer::singleShot(8000, [&] {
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

// Ends a device loop that its window's input did not end, so that the
// test fails instead of waiting for ever.
void endLoopAnyway(ProgramState& s, QWidget* w)
{
    s.comms.PortCheckCancel = 1;
    if (auto* f = qobject_cast<Form1*>(w)) f->CloseButton()->click();
    if (auto* r = qobject_cast<frmWeather2*>(w)) r->closeClick();
}

// A window of the program that runs `onRelease` as its command (the
// opener of a modal window, as the main window's menu is).
struct Opener : QWidget {
    std::function<void()> onRelease;
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (onRelease) onRelease();
    }
};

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
    auto click = [](QWidget* w) {
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
    };
    const std::string weatherScript = home.home.file("weather.txt");
    test::writeFile(weatherScript, "ra 3646 1597 427\n");
    test::writeFile(home.home.file("WethrCal.KVO"), "01/02/2026\r\n0\r\n0\r\n0\r\n");
    mapAll({{1, sim({"--mode", "rpm"}).device()},
            {2, sim({"--mode", "stream"}).device()},
            {3, sim({"--mode", "stream", "--baud", "38400"}).device()},   // dead at 9600 baud
            {4, sim({"--mode", "weatherbox", "--weather-script", weatherScript}).device()}});
    s.programFolder = home.home.path();
    s.edition.CpuSpeedCount = 100;
    for (size_t k = 0; k < 3; ++k) s.weather.WeatherSlope[k] = 0.01;
    auto slot = [this](int section, int n) -> std::string& { return s.specs.SpecStrings[s.layout.slot(section, n)]; };

    struct Case {
        const char* name;
        std::function<QWidget*()> open;          // shows the window (inside the opener's command when modal)
        bool modal;
        std::function<QWidget*(QWidget&)> start;  // the button that starts the loop
        std::function<bool(QWidget&)> waiting;    // the loop waits for the device now
        std::function<QWidget*(QWidget&)> cancel; // the window's own Cancel
        bool staysOnCancel;
    };
    auto portTools = [&](int checkRpm, int port) {
        return [&, checkRpm, port]() -> QWidget* {
            slot(kSpecLogger, 2) = "0";
            s.comms.CheckRpmSignals = checkRpm;
            auto* w = new frmCkCom(s, services);
            w->setAttribute(Qt::WA_DeleteOnClose);
            if (port > 0) w->Combo1()->setCurrentIndex(port - 1);
            return w;
        };
    };
    auto streaming = [&](const char* port) {
        return [&, port]() -> QWidget* {
            slot(kSpecLogger, 2) = port;
            return ShowStreamingWindow(s, services, nullptr);
        };
    };
    auto streamText = [](QWidget& w) { return static_cast<Form1&>(w).Text1()->toPlainText(); };
    const Case cases[] = {
        {"Check RPMs", portTools(1, 0), true, [](QWidget& w) { return static_cast<frmCkCom&>(w).CheckRpms(); },
         [](QWidget& w) { return !static_cast<frmCkCom&>(w).Label5()->text().isEmpty(); },
         [](QWidget& w) { return static_cast<frmCkCom&>(w).Cancel(); }, false},
        {"Test Com Port on a dead port", portTools(0, 3), true,
         [](QWidget& w) { return static_cast<frmCkCom&>(w).TestComPort(); }, [](QWidget&) { return true; },
         [](QWidget& w) { return static_cast<frmCkCom&>(w).Cancel(); }, false},
        {"streaming data", streaming("1"), false, [](QWidget& w) { return static_cast<Form1&>(w).OK(); },
         [&](QWidget& w) { return streamText(w).count("S,") >= 2; },
         [](QWidget& w) { return static_cast<Form1&>(w).CancelButton(); }, true},
        {"streaming from a dead port", streaming("2"), false, [](QWidget& w) { return static_cast<Form1&>(w).OK(); },
         [](QWidget&) { return true; }, [](QWidget& w) { return static_cast<Form1&>(w).CancelButton(); }, true},
        {"weather readings",
         [&]() -> QWidget* {
             slot(kSpecLogger, 1) = "2";
             slot(kSpecLogger, 3) = "3";
             return ShowWeatherReadings(s, services, nullptr);
         },
         // Closed while it waits for the station's reply.
         false, nullptr,
         [&](QWidget& w) { return static_cast<frmWeather2&>(w).passes() >= 1 && !s.steps.running().empty(); },
         [](QWidget& w) { return static_cast<frmWeather2&>(w).Command1(); }, false},
    };
    for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            faults.clear();
            s.comms.PortCheckCancel = 0;
            QPointer<QWidget> w;
            Opener opener;
            opener.resize(200, 100);
            opener.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
            const double waitedFrom = clock.secondsSinceMidnight();
            bool started = false;
            double endedAt = -1, goneAt = -1;
            bool loopHeld = false;
            QTimer user;
            QObject::connect(&user, &QTimer::timeout, [&] {
                if (!w || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed()) {
                    if (endedAt > 0 && goneAt < 0 && !s.steps.held(w.data())) goneAt = clock.secondsSinceMidnight();
                    return;
                }
                if (!started) {
                    started = true;
                    // Its own turn: the loop runs inside the click.
                    if (c.start) QTimer::singleShot(0, w, [&] { click(c.start(*w)); });
                    return;
                }
                if (endedAt < 0 && s.steps.held(w.data()) && c.waiting(*w) &&
                    clock.secondsSinceMidnight() - waitedFrom > 0.3) {
                    loopHeld = true;
                    endedAt = clock.secondsSinceMidnight();
                    click(c.cancel(*w));
                } else if (endedAt > 0 && goneAt < 0 && !s.steps.held(w.data())) {
                    goneAt = clock.secondsSinceMidnight();
                }
            });
            user.start(10);
            QTimer::singleShot(10000, &opener, [&] {
                if (goneAt < 0) endLoopAnyway(s, w);
            });
            if (c.modal) {
                opener.onRelease = [&] {
                    w = c.open();
                    static_cast<QDialog*>(w.data())->exec();
                };
                click(&opener);
            } else {
                w = c.open();
            }
            QTest::qWaitFor([&] { return goneAt > 0; }, 12000);
            user.stop();
            EXPECT_TRUE(loopHeld) << "the loop never waited";
            ASSERT_GT(goneAt, 0) << "the loop did not end";
            EXPECT_LT(goneAt - endedAt, 0.5) << "the loop ended late";
            EXPECT_EQ(w && w->isVisible(), c.staysOnCancel);
            EXPECT_EQ(faults, std::vector<std::string>{});
            if (w) w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
}

} // namespace
} // namespace zl
