// Every window that opens the logger's port lets it go when it closes: one
// run of the program opens them one after another against one simulated
// box on a pseudo-terminal (which a port holds alone while it is open), and
// each of them works.
#include "SimFixture.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "comms/CalibrationRead.h"
#include "comms/ClassicDownload.h"
#include "comms/LiveEngine.h"
#include "comms/LoggerIIConfig.h"
#include "comms/LoggerTools.h"
#include "comms/WeatherLink.h"
#include "comms/ui/frmCkCom.h"
#include "comms/ui/frmComPort.h"
#include "comms/ui/frmRealTime.h"
#include "comms/ui/frmWeather2.h"
#include "core/PrefIndex.h"
#include "core/SerialPorts.h"
#include "support/qt/ClockWait.h"

namespace zl {
namespace {

struct ReadInputs : CalibrationReadTarget {
    std::map<int, std::string> inputs;
    void setInput(int index, const std::string& text) override { inputs[index] = text; }
};

struct PortRelease : test::SimWindowTest {
    // The boxes' silences are waited out four times as fast.
    PortRelease() { clock.setFactor(4); }
    std::string& logger(int item) { return s.specs.SpecStrings[s.layout.slot(kSpecLogger, item)]; }

    // The box on Com 1; no other port number names a device.
    void boxOnCom1(std::vector<std::string> args)
    {
        args.insert(args.end(), {"--log", home.log(1)});
        home.sims.push_back(std::make_unique<test::DevSim>(args));
        ASSERT_TRUE(home.sims.back()->started());
        std::string text = "COM1=" + home.sims.back()->device() + "\n";
        for (int n = 2; n <= kMaxComPort; ++n) text += "COM" + std::to_string(n) + "=/nonexistent/ttyZL\n";
        test::writeFile(home.home.file(kComPortsFile), text);
    }
    void runUntil(const std::function<bool()>& done, double seconds) { test::WaitOn(clock, done, seconds); }

    // Current Readings from its opener until it has shown `readings`
    // readings, then its Close; the readings it showed.
    int currentReadings(int readings)
    {
        QPointer<frmRealTime> w = ShowCurrentReadings(s, services, {}, 0, nullptr);
        // The engine's loop runs inside the window's timer: the user's
        // Close comes from the event loop it yields to.
        auto* user = new QTimer(w);
        const double end = clock.secondsSinceMidnight() + 30;
        QObject::connect(user, &QTimer::timeout, [this, w, readings, end] {
            if (w && (s.live.ReadingsCount >= readings || clock.secondsSinceMidnight() > end)) w->closeCommand();
        });
        user->start(20);
        runUntil([&] { return !w; }, 40);
        EXPECT_FALSE(w) << "Current Readings did not close";
        return s.live.ReadingsCount;
    }

    // One "Read" of a channel panel: the reading written into the panel.
    std::string calibrationRead(int channel)
    {
        ReadInputs panel;
        LiveWindows live;
        live.calibration = &panel;
        std::array<int16_t, 5> divisors{};
        s.logger.CalChannel = channel;
        s.flags.StopReadings = 0;
        ReadCurrentValues(s, services, live, divisors, kLiveModeAnalog, 2);
        return panel.inputs.empty() ? std::string() : panel.inputs.begin()->second;
    }

    // The port test's "Find Ports": the message it shows.
    std::string findPorts()
    {
        frmCkCom w(s, services);
        w.show();
        const size_t before = dialogs.shown.size();
        w.FindPorts()->click();
        return dialogs.shown.size() > before ? dialogs.shown.back().text : std::string();
    }

    // The download window as the logger screen or the new-test window
    // opens it with `command`; the segment prompt is answered at once.
    void downloadWindow(int command)
    {
        s.ui.BoxCommand = command;
        s.comms.NoiseEditMode = 0;
        s.flags.AbortRequest = 0;
        s.comms.DownloadStarted = 0;
        QTimer prompt;
        QObject::connect(&prompt, &QTimer::timeout, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<frmComPort*>(top); f && f->Command3()->isVisible()) f->Command3()->click();
        });
        prompt.start(5);
        ShowDownloadWindow(s, services, LibraryWindows{}, {}, nullptr);
    }
};

constexpr const char* kFoundCom1 = "These appear to be possible Com Ports on this computer.\r\r     1,\r\r";

TEST_F(PortRelease, LoggerIIWindowsOneAfterAnother)
{
    test::setUpLoggerII(s);
    s.programFolder = home.home.path();
    s.dat.DatIsV2 = 1;
    s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
    s.ui.ChildFormOpen = 1;
    s.prefs.Pref[kPrefAutoEditNoise] = 0;   // noise spikes: counted and asked about
    const std::string folder = home.home.path() + "/zlgdata/My-Tests";
    std::filesystem::create_directories(folder);
    s.comms.NewTestDataPath = folder + "/NEW1.CFG";
    s.comms.SelectedTestFolder = "My-Tests";
    dialogs.autoOk = true;   // the boxes' reports are looked at below
    boxOnCom1({"--mode", "box", "--recording", test::sourcePath("tests/fixtures/comms/logger2.rec")});
    auto notResponding = [this] {
        for (const std::string& t : dialogs.texts())
            if (t.find("Not Responding") != std::string::npos) return true;
        return false;
    };

    EXPECT_GE(currentReadings(3), 3);

    // "Compare to Zephlog II" of the logger screen.
    size_t shown = dialogs.shown.size();
    downloadWindow(kBoxCompareConfig);
    ASSERT_GT(dialogs.shown.size(), shown);
    EXPECT_EQ(dialogs.shown[shown].text, kConfigCorruptOrBlank) << ::testing::PrintToString(dialogs.texts());

    EXPECT_FALSE(calibrationRead(6).empty());
    EXPECT_EQ(findPorts().rfind(kFoundCom1, 0), 0u) << dialogs.shown.back().text;

    // The download of a new test.
    dialogs.onShow = [this](const test::ShownDialog& d) {
        if (d.title == "Edit Out 'Noise Spikes' ?") dialogs.answer(MsgAnswer::No);   // they stay for now
    };
    downloadWindow(kBoxDownload);
    EXPECT_EQ(test::readFile(folder + "/NEW1.DAT"), test::readFile(test::sourcePath("tests/fixtures/comms/logger2.DAT")));

    EXPECT_GE(currentReadings(3), 3);
    EXPECT_FALSE(notResponding()) << ::testing::PrintToString(dialogs.texts());
}

TEST_F(PortRelease, UsbBoxAndItsWeatherStationOneAfterAnother)
{
    // The small USB box is the logger and, on the same port, the weather
    // station.
    s.programFolder = home.home.path();
    s.layout = dynoEditionSpecLayout();
    logger(kLoggerTypeItem) = "5";
    logger(1) = "2";   // the weather station: the USB weather box
    logger(2) = "0";
    logger(3) = "0";
    logger(5) = "2";
    s.prefs.Pref[kPrefUsbWeatherStation] = 1;
    s.dat.DatIsV2 = 1;
    s.dat.LoggerFamily = 3;
    s.dat.LoggerSubModel = 1;
    s.channels.ChannelInUse[1] = 1;
    s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
    s.channels.ChannelInUse[6] = 1;
    s.ui.ChildFormOpen = 1;
    s.edition.CpuSpeedCount = 100;
    dialogs.autoOk = true;
    const std::string rec = home.home.file("usb.txt");
    test::writeFile(rec, "1=1250 6=512 13=7244 15=2992 16=4560\n");
    boxOnCom1({"--mode", "usb", "--usb-small", "--recording", rec});

    EXPECT_GE(currentReadings(5), 5);

    // The weather window reads the box until the user closes it (its loop
    // runs inside the event loop the user's click comes from).
    s.weather.WeatherFromReadings = 0;
    QPointer<frmWeather2> weather = ShowWeatherReadings(s, services, nullptr);
    int weatherPasses = 0;
    auto* user = new QTimer(weather);
    const double end = clock.secondsSinceMidnight() + 30;
    QObject::connect(user, &QTimer::timeout, [&, end] {
        if (!weather) return;
        weatherPasses = weather->passes();
        if (weatherPasses >= 2 || clock.secondsSinceMidnight() > end) weather->closeClick();
    });
    user->start(20);
    runUntil([&] { return !weather; }, 40);
    EXPECT_FALSE(weather);
    EXPECT_GE(weatherPasses, 2);

    EXPECT_EQ(calibrationRead(16), "4560.0");

    // The logger screen's USB setup: the fan, then the frame closed.
    std::unique_ptr<SerialPort> setup = home.ports.create();
    ASSERT_TRUE(OpenUsbSetupPort(*setup, 1));
    EXPECT_TRUE(UsbSetupCommand(services, *setup, UsbSetupButton::SetFan));
    setup->setPortOpen(false);
    EXPECT_NE(test::readFile(home.log(1)).find("cmd 9 1 2 3 4"), std::string::npos);

    EXPECT_EQ(findPorts().rfind(kFoundCom1, 0), 0u) << dialogs.shown.back().text;
    EXPECT_GE(currentReadings(5), 5);
    for (const std::string& t : dialogs.texts()) EXPECT_EQ(t.find("No USB Communications"), std::string::npos) << t;
}

} // namespace
} // namespace zl
