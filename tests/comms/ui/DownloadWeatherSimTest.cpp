// The weather reading at the end of a download against the simulated LOOP
// station: agreement of three readings, the question, the test conditions
// written, Cancel, and the cable switch of a shared port.
#include "SimFixture.h"

#include "comms/DownloadNewTest.h"
#include "comms/DownloadWeather.h"
#include "comms/WeatherLink.h"
#include "core/PrefIndex.h"
#include "core/SerialPorts.h"
#include "core/VbText.h"

namespace zl {
namespace {

// Drives ReadWeatherAtDownload against a simulated weather station whose readings come from a
// script file, and checks the messages shown and the test conditions stored in the spec strings.
// The constructor puts logger and station on different ports and captures the window's labels. A
// test then writes a script, plugs in the station, queues the dialog answers and calls read. The
// shared port test differs: its station is started only once the user is told to switch the cable.
struct DownloadWeatherSim : test::SimWindowTest {
    DownloadWindowPort window;
    std::map<int, std::string> labels;
    std::string command1;
    std::unique_ptr<SerialPort> logger = home.ports.create();

    DownloadWeatherSim()
    {
        s.programFolder = home.home.path();
        // The layout must be in place before the lines below, because loggerSlot and conditions
        // look up their positions through it.
        s.layout = dynoEditionSpecLayout();
        loggerSlot(1) = "1";   // the LOOP station
        // Ports are stored counting from zero, so 5 means port 6 and the 0 in slot 3 puts the
        // station on port 1.
        loggerSlot(2) = "5";   // the logger on port 6
        loggerSlot(3) = "0";
        conditions(0) = " 6";
        window.driver.setLabel = [this](int i, const std::string& t) { labels[i] = t; };
        window.setCommand1Caption = [this](const std::string& t) { command1 = t; };
    }
    std::string& loggerSlot(int n) { return s.specs.SpecStrings[s.layout.slot(kSpecLogger, n)]; }
    std::string& conditions(int n) { return s.specs.SpecStrings[s.layout.slot(kSpecConditions, n)]; }
    void station(int n, const std::string& script, std::vector<std::string> extra = {})
    {
        const std::string path = home.home.file("loop" + std::to_string(n) + ".txt");
        test::writeFile(path, script);
        std::vector<std::string> args{"--mode", "loop", "--weather-script", path, "--log", home.log(n)};
        args.insert(args.end(), extra.begin(), extra.end());
        home.sims.push_back(std::make_unique<test::DevSim>(args));
        // Leaves this helper before the port is mapped if the simulator did not start. ASSERT_TRUE
        // needs a function returning void, so station must stay one.
        ASSERT_TRUE(home.sims.back()->started());
        home.map(n, home.sims.back()->device());
    }
    void read() { ReadWeatherAtDownload(s, services, logger.get(), window); }
};

std::string loopLines(std::initializer_list<double> barometers)
{
    std::string t;
    // to_string writes six decimals, so 30.031 reaches the script as 30.031000 and the small step
    // beyond 0.03 survives.
    for (double b : barometers) t += "loop 70.2 40 " + std::to_string(b) + "\n";
    return t;
}

TEST_F(DownloadWeatherSim, AgreeingReadingsAreUsedWithoutAskingAndWrittenInTheirFormats)
{
    s.prefs.Pref[kPrefRunSummary] = 1;
    // A step of 0.03 still agrees.
    station(1, loopLines({30.00, 30.03, 30.00, 30.03, 30.00}));
    read();
    EXPECT_EQ(command1, "Abort Reading Weather Station");
    EXPECT_EQ(labels[0], "Reading Weather Station");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(conditions(0), " 6");
    EXPECT_EQ(conditions(2), "70.2");
    // Any three neighbouring readings here average 30.01 or 30.02, so 30.00 shows that a single
    // reading was taken and not a mean.
    EXPECT_EQ(conditions(1), "30.00");   // the middle of the last three, as read
    // Formatting the stored text again must change nothing, which checks the one-decimal form
    // without fixing the value.
    EXPECT_EQ(conditions(3), Format(Val(conditions(3)), "####.0"));
    EXPECT_FALSE(conditions(5).empty());
    EXPECT_FALSE(conditions(6).empty());
    EXPECT_EQ(loggerSlot(3), " 0");
}

TEST_F(DownloadWeatherSim, InconsistentReadingsAreOfferedWithTheWarningAndCancelKeepsTheOldWeather)
{
    s.prefs.Pref[kPrefRunSummary] = 1;   // asked all the same
    // Neighbouring readings differ by 0.031, just over the step that still agrees. The 14 lines
    // are enough to last through the eleven tries.
    station(1, loopLines({30.00, 30.031, 30.00, 30.031, 30.00, 30.031, 30.00, 30.031, 30.00, 30.031, 30.00, 30.031,
                          30.00, 30.031}));
    dialogs.answer(MsgAnswer::Cancel);
    // The queued Cancel answers the question; the message that follows it is then accepted
    // automatically.
    dialogs.autoOk = true;
    read();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].title, "Use These Readings ?");
    // rfind with position 0 tests only whether the text starts this way. The dew point figure that
    // comes next is not compared.
    EXPECT_EQ(dialogs.shown[0].text.rfind("Not getting a consistent reading from the Weather Station.  Weather "
                                          "Station reads:\r\r   Temperature = 70.2\r   Dew Point = ",
                                          0),
              0u);
    EXPECT_NE(dialogs.shown[0].text.find("\r   Barometer = 30.01\r\rDo you want to use these readings?\r\r(Select "
                                         "'No' to read again, select 'Cancel' to not use readings but continue.)"),
              std::string::npos);
    EXPECT_EQ(dialogs.shown[1].text, kWeatherNotReadMessage);
    // The constructor set this to 6; the tests that end without a usable reading find 3 here.
    EXPECT_EQ(conditions(0), " 3");
    EXPECT_EQ(labels[1], "Try # 11");
}

TEST_F(DownloadWeatherSim, DamagedPacketsAreToldAndTheOldWeatherKept)
{
    station(1, "", {"--bad-crc", "1000"});
    dialogs.autoOk = true;
    read();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kWeatherDataDamaged, kWeatherNotReadMessage}));
    EXPECT_EQ(conditions(0), " 3");
}

TEST_F(DownloadWeatherSim, YesUsesTheMeanAndASharedPortTellsBothSwitches)
{
    loggerSlot(2) = "0";   // logger and station share port 1
    const std::string path = home.home.file("loop.txt");
    test::writeFile(path, loopLines({30.00, 30.01, 30.02, 30.00}));
    std::vector<std::string> args{"--mode", "loop", "--weather-script", path, "--log", home.log(1)};
    // The cable goes over to the station when the user is told.
    dialogs.onShow = [&](const test::ShownDialog& d) {
        // The later request to switch back to the logger has different wording, so it does not
        // start a second station.
        if (d.text.find("switch to the Weather Station now") == std::string::npos) return;
        home.sims.push_back(std::make_unique<test::DevSim>(args));
        home.map(1, home.sims.back()->device());
    };
    // One answer for each message in turn: switch to the station, use the readings, switch back.
    dialogs.answer(MsgAnswer::OK);
    dialogs.answer(MsgAnswer::Yes);
    dialogs.answer(MsgAnswer::OK);
    read();
    const auto texts = dialogs.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Since the Zephlog and Weather Station are using the same Com Port, switch to the Weather "
                        "Station now.");
    EXPECT_EQ(texts[2], "Since the Zephlog and Weather Station are using the same Com Port, switch back to the "
                        "Zephlog now.");
    EXPECT_EQ(conditions(0), " 6");
    EXPECT_EQ(conditions(1), "30.01");   // (30.01 + 30.02 + 30.00) / 3
}

} // namespace
} // namespace zl
