// The download window, offscreen, against the simulated boxes: the whole
// road from the box to the new test in the library.
#include "SimFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include "comms/ui/frmComPort.h"
#include "core/DatHeader.h"
#include "core/LiveTake.h"
#include "core/PrefIndex.h"
#include "core/Services.h"
#include "devsim/StreamBox.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::buildFolderFile;

struct DownloadWindow : test::SimWindowTest {
    std::string folder;
    std::string testPath;
    int captions = 0;

    void SetUp() override
    {
        // A box's answers come within milliseconds: its silences, and the
        // ports that do not answer, are waited out four times as fast.
        clock.setFactor(4);
        test::setUpLoggerII(s);
        s.programFolder = home.home.path();
        folder = home.home.path() + "/zlgdata/My-Tests";
        std::filesystem::create_directories(folder);
        testPath = folder + "/NEW1.CFG";
        s.comms.NewTestDataPath = testPath;
        s.comms.SelectedTestFolder = "My-Tests";
        s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
        s.prefs.Pref[kPrefAutoEditNoise] = 0;   // noise spikes: count them and ask
    }

    // Shows the window as the new-test window does; `atPrompt` runs when the
    // segment prompt shows.
    void run(std::function<void(frmComPort&)> atPrompt = {})
    {
        s.ui.BoxCommand = 0;
        s.comms.NoiseEditMode = 0;
        s.flags.AbortRequest = 0;
        s.comms.NewTestSaved = 0;
        LibraryWindows library;
        library.setMainCaption = [this] { ++captions; };
        frmComPort* shown = nullptr;
        QTimer poll;
        bool prompted = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!shown) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* f = qobject_cast<frmComPort*>(w); f && f->isVisible()) shown = f;
            }
            if (shown && !prompted && shown->Command3()->isVisible()) {
                prompted = true;
                if (atPrompt) atPrompt(*shown);
                else shown->Command3()->click();
            }
        });
        poll.start(5);
        s.comms.DownloadStarted = 0;
        ShowDownloadWindow(s, services, library, {}, nullptr);
    }

    // What Current Readings recorded from the USB box: columns 1 to 40,
    // the counter jumping by 3 once.
    void recordUsbTake()
    {
        s.dat.LoggerFamily = 3;
        s.dat.DatIsV2 = 1;
        s.live.ChannelMask = "YNNY";
        s.live.SampleRate = 50;
        s.channels.ChannelType[1] = "1 Cylinder,  2 Stroke";
        s.usb.UsbSamples.clear();
        // The box's millisecond timer runs 20 ms a record: the jump of 3
        // took three records' time.
        int counter = 0;
        for (int k = 0; k <= 40; ++k) {
            counter += k == 20 ? 3 : 1;
            s.usb.UsbSamples.set(kUsbCounterRow, k, (counter + 128) % 256 - 128);
            s.usb.UsbSamples.set(kUsbTimerRow, k, 20 * counter);
            s.usb.UsbSamples.set(1, k, 1250);
            s.usb.UsbSamples.set(4, k, 100 + k);
        }
        s.usb.UsbSampleCount = 40;
    }

    // What Current Readings kept of a weather-sensor box's stream (logger
    // family 1, or 4 for its variant): channels 1, 2 and the weather
    // channels 12 to 14 at 25 records a second, channel 14's reading in
    // every 5th record (the weather tail in the others), the first reply
    // starting inside a record. The box that sent it.
    devsim::StreamBox recordSensorBoxTake(int family)
    {
        s.dat.LoggerFamily = family;
        s.dat.DatIsV2 = 1;
        s.channels.ChannelType[1] = "4 Cylinder,  4 Stroke";
        s.channels.ChannelType[2] = "Driveshaft RPM 1";
        s.live.ChannelMask = "YYNNNNNNNNNYYY";
        s.comms.LivePacketLength = 12;
        s.live.SampleRate = 25;
        devsim::StreamFaults faults;
        faults.weatherEvery = 5;
        devsim::StreamBox box(devsim::StreamBox::Kind::SensorBox, {}, faults);
        box.receive(std::string("SS\x19\x00\r", 5) + "CDYY\rCANNNNNNNNNYYY\rRCRA\r", 0);
        s.comms.StreamLines.assign(1, std::string());
        for (int i = 1; i <= 40; ++i) s.comms.StreamLines.push_back(box.tick(i * 0.1));
        s.comms.StreamLines[1].erase(0, 5);
        s.comms.StreamLineCount = static_cast<int>(s.comms.StreamLines.size());
        return box;
    }

    // What Current Readings kept of the EZ logger's sound: 12 blocks at
    // 11025 per second, a pulse every 100 frames, 2 pulses a revolution.
    void recordEzTake()
    {
        s.dat.LoggerFamily = 2;
        s.dat.DatIsV2 = 1;
        s.channels.ChannelType[1] = "4 Cylinder,  4 Stroke";
        s.sound.WaveSampleRate = 11025;
        s.sound.WaveBufferBytes = 4096;
        s.sound.FramesPerBlock = 2048;
        const int blocks = 12;
        s.comms.WaveBlocks.clear();
        s.sound.BlockTimes.clear();
        for (int b = 0; b < blocks; ++b) {
            std::string block(4096, '\x80');
            for (long f = 0; f < 2048; ++f)
                if ((b * 2048L + f - 30) % 100 == 0 && f >= 6)
                    for (long k = f; k < f + 3 && k < 2048; ++k) block[static_cast<size_t>(2 * k)] = '\xf0';
            s.comms.WaveBlocks.push_back(block);
            s.sound.BlockTimes.push_back(500 + b * 2048 / 11025.0);
        }
        s.sound.WaveBlockNo = blocks;
    }

    // Hands over what Current Readings recorded: the download ends in
    // "Data Download Complete.", noise spikes or not; before it only what
    // the conversion found in the take (its gaps) is said.
    void downloadRecorded()
    {
        dialogs.autoOk = true;
        const size_t before = dialogs.shown.size();
        run();
        const std::vector<std::string> texts = dialogs.texts();
        const auto done = std::find(texts.begin() + static_cast<long>(before), texts.end(), "Data Download Complete.");
        ASSERT_NE(done, texts.end()) << ::testing::PrintToString(texts);
        for (auto it = texts.begin() + static_cast<long>(before); it != done; ++it)
            EXPECT_EQ(it->rfind("This recording has ", 0), 0u) << *it;
    }
};

// Value `i` of the 16-bit block starting at byte `strt` (from 1) of a data file.
int16_t datWord(const std::string& dat, int32_t strt, int i)
{
    const size_t at = static_cast<size_t>(strt - 1 + 2 * i);
    return static_cast<int16_t>(static_cast<uint8_t>(dat[at]) | (static_cast<uint8_t>(dat[at + 1]) << 8));
}

TEST_F(DownloadWindow, LoggerIIBecomesANewTest)
{
    dialogs.autoOk = true;   // the messages are expected
    home.box(1, "logger2.rec");
    dialogs.answer(MsgAnswer::OK);   // "Data Download Complete."
    dialogs.answer(MsgAnswer::No);   // the spikes stay for now
    run([&](frmComPort& w) {
        EXPECT_EQ(w.Combo1()->count(), 4);
        EXPECT_EQ(w.Combo1()->currentText(), "Segment 2");
        EXPECT_EQ(w.Label1(2)->text(), "Segment 2 is last one recorded.");
        EXPECT_FALSE(w.Command1()->isVisible());
        EXPECT_TRUE(w.grab().save(QString::fromStdString(buildFolderFile("frmComPort-segment-prompt.png"))));
        ZL_EXPECT_WINDOW_FITS(w, "frmComPort, segment prompt");
        w.Command3()->click();
    });
    const auto t = dialogs.texts();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0], "Data Download Complete.") << ::testing::PrintToString(t);
    EXPECT_EQ(dialogs.shown[1].title, "Edit Out 'Noise Spikes' ?");
    // The data file as the box delivered it, the spec file and the lap file.
    EXPECT_EQ(test::readFile(folder + "/NEW1.DAT"), test::readFile(test::sourcePath("tests/fixtures/comms/logger2.DAT")));
    EXPECT_TRUE(std::filesystem::exists(testPath));
    EXPECT_TRUE(std::filesystem::exists(folder + "/NEW1.LAP"));
    EXPECT_EQ(s.flags.RedrawPending, 1);
    EXPECT_EQ(s.comms.DownloadStarted, 0);
    EXPECT_EQ(s.test.TestLoaded, 1);
    EXPECT_EQ(s.test.CurrentTestName, "NEW1.CFG");
    EXPECT_EQ(s.dat.DatIsV2, 1);
    EXPECT_GE(captions, 1);
}

TEST_F(DownloadWindow, EnterAtTheSegmentPromptDownloadsTheSegmentShown)
{
    dialogs.autoOk = true;   // the messages are expected
    home.box(1, "logger2.rec");
    dialogs.answer(MsgAnswer::OK);   // "Data Download Complete."
    dialogs.answer(MsgAnswer::No);   // the spikes stay for now
    bool enterDidNothing = false;
    run([&](frmComPort& w) {
        QWidget* focus = w.focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(&w), Qt::Key_Return);
        // Should Enter leave the prompt waiting, end it so the test goes on.
        QTimer::singleShot(1000, &w, [&] {
            if (s.comms.SegmentPromptState != kSegmentWaiting) return;
            enterDidNothing = true;
            w.Command2()->click();
        });
    });
    EXPECT_FALSE(enterDidNothing);
    const auto t = dialogs.texts();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0], "Data Download Complete.") << ::testing::PrintToString(t);
    EXPECT_EQ(test::readFile(folder + "/NEW1.DAT"), test::readFile(test::sourcePath("tests/fixtures/comms/logger2.DAT")));
}

TEST_F(DownloadWindow, CancelAtTheSegmentPromptSaysItWasCancelled)
{
    home.box(1, "logger2.rec");
    dialogs.answer(MsgAnswer::No);   // not again
    run([&](frmComPort& w) { w.Command2()->click(); });
    ASSERT_EQ(dialogs.shown.size(), 1u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[0].title, "Are you Ready to Try Again ?");
    EXPECT_EQ(dialogs.shown[0].text, "The segment choice was cancelled, so nothing was downloaded.  The Zephlog keeps "
                                     "its data.\r\rAre you Ready to Try Again ?");
    EXPECT_FALSE(std::filesystem::exists(folder + "/NEW1.DAT"));
    EXPECT_FALSE(std::filesystem::exists(testPath));
    EXPECT_EQ(s.flags.RedrawPending, 0);
}

TEST_F(DownloadWindow, BoxOnAnotherPortOffersToSaveItAndNoStillDownloads)
{
    dialogs.autoOk = true;   // the messages are expected
    home.map(1, "/dev/no-such-port");
    home.box(2, "logger1.rec");
    s.specs.SpecStrings[s.layout.slot(1, 2)] = "0";   // the specs say Com 1
    dialogs.answer(MsgAnswer::No);                      // keep Com 1 in the specs
    run();
    const auto t = dialogs.texts();
    ASSERT_GE(t.size(), 2u) << ::testing::PrintToString(t);
    EXPECT_EQ(dialogs.shown[0].title, "Reassign Com Port # ?");
    EXPECT_EQ(t[0], "You are currently specifying that Com Port 1 is connected to the Zephlog.  However, it appears "
                    "that it should actually be set to Com Port 2.\r\rDo you want this change saved to your Zephlog "
                    "setup specs?");
    EXPECT_EQ(t[1], "Data Download Complete.");
    EXPECT_EQ(s.specs.SpecStrings[s.layout.slot(1, 2)], "0");
    EXPECT_EQ(s.dat.DatIsV2, 0);
    std::string error;
    auto file = loadDatFile(folder + "/NEW1.DAT", &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->v1file.header.Channels, 2);
    EXPECT_EQ(s.flags.RedrawPending, 1);
}

TEST_F(DownloadWindow, NoAnswerNamesEachPortsFaultTheSpecsPortFirst)
{
    // The specs name Com 2, which is a plain file; the walk goes on to 3, 4, 1.
    const std::string notAPort = home.home.file("notes.txt");
    test::writeFile(notAPort, "not a port");
    home.map(2, notAPort);
    for (int n : {1, 3, 4}) home.map(n, "/dev/no-such-port-" + std::to_string(n));
    s.specs.SpecStrings[s.layout.slot(1, 2)] = "1";
    dialogs.answer(MsgAnswer::No);   // not ready to try again
    run();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Are you Ready to Try Again ?");
    const std::string& t = dialogs.shown[0].text;
    EXPECT_EQ(t.rfind("Zephlog Not Responding. Possible reasons include:", 0), 0u);
    EXPECT_NE(t.find("Com Ports tried: 2, 3, 4, 1."
                     "\r   Com 2 (the port of your Zephlog specs): Invalid port number (" + notAPort +
                     " is not a serial device)."
                     "\r   Com 3: Invalid port number (there is no device /dev/no-such-port-3)."
                     "\r   Com 4: Invalid port number (there is no device /dev/no-such-port-4)."
                     "\r   Com 1: Invalid port number (there is no device /dev/no-such-port-1)."),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\r\rAre you Ready to Try Again ?"), std::string::npos);
    EXPECT_EQ(test::readFile(notAPort), "not a port");
    EXPECT_FALSE(std::filesystem::exists(folder + "/NEW1.DAT"));
    EXPECT_FALSE(std::filesystem::exists(testPath));
    EXPECT_EQ(s.flags.RedrawPending, 0);
}

TEST_F(DownloadWindow, OtherLoggerFamiliesAndBoxCommandsOnAVersionOneBox)
{
    dialogs.autoOk = true;   // the messages are expected
    s.dat.LoggerFamily = 3;   // nothing recorded in Current Readings: nothing handed over
    run();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.rfind("No data was recorded in the Current Readings screen", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder + "/NEW1.DAT"));
    EXPECT_FALSE(std::filesystem::exists(testPath));

    s.dat.LoggerFamily = 0;
    dialogs.shown.clear();
    home.box(1, "logger1.rec");
    LibraryWindows library;
    s.ui.BoxCommand = 1;
    s.comms.DownloadStarted = 0;
    ShowDownloadWindow(s, services, library, {}, nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("need a Zephlog II"), std::string::npos) << dialogs.shown[0].text;
    EXPECT_FALSE(std::filesystem::exists(folder + "/NEW1.DAT"));
}

TEST_F(DownloadWindow, UsbBoxRecordingBecomesANewTest)
{
    recordUsbTake();
    s.channels.ChannelType[13] = "BOARD TEMP (corr: 1.5)";
    s.edition.DebugMode = 1;
    downloadRecorded();
    const std::string dat = test::readFile(folder + "/NEW1.DAT");
    const auto h = readDatHeader2(dat);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Product, "Zephy-log v23.1");
    EXPECT_EQ(h->NumRPMChannels, 3);
    EXPECT_EQ(h->NumAnalogChannels, 25);
    EXPECT_EQ(h->Rpm.Freq[1], 640000);
    EXPECT_EQ(h->Rpm.Pts[1], 41);   // columns 2 to 40, the jump written 3 times
    EXPECT_EQ(dialogs.texts().front(), "This recording has 1 gap where the box's records do not follow on: in it "
                                       "the value that ends the gap is repeated for the samples missed.");
    EXPECT_EQ(h->Analog.Pts[1], 41);
    // Raw 1250 at 62,500 ticks a second and one pulse per revolution: 3000 RPM.
    EXPECT_EQ(datWord(dat, h->Rpm.Strt[1], 0), 3000);
    EXPECT_EQ(datWord(dat, h->Rpm.Strt[1], 40), 3000);
    // Column 20 came after a jump of 3: its value three times.
    EXPECT_EQ(datWord(dat, h->Analog.Strt[1], 17), 100 + 19);
    EXPECT_EQ(datWord(dat, h->Analog.Strt[1], 18), 100 + 20);
    EXPECT_EQ(datWord(dat, h->Analog.Strt[1], 20), 100 + 20);
    EXPECT_EQ(datWord(dat, h->Analog.Strt[1], 21), 100 + 21);
    EXPECT_TRUE(std::filesystem::exists(testPath));
    EXPECT_TRUE(std::filesystem::exists(folder + "/NEW1.RAW"));
    EXPECT_TRUE(std::filesystem::exists(home.home.path() + "/TempNMB.txt"));
    EXPECT_EQ(s.channels.ChannelType[13], "Board Temp (.01) (corr: 1.5)");
    EXPECT_EQ(s.flags.RedrawPending, 1);
}

TEST_F(DownloadWindow, WeatherSensorBoxRecordingBecomesANewTest)
{
    const devsim::StreamBox box = recordSensorBoxTake(1);
    downloadRecorded();
    const std::string dat = test::readFile(folder + "/NEW1.DAT");
    const auto h = readDatHeader2(dat);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Product, "Zephy-log v21.1");
    EXPECT_EQ(h->NumRPMChannels, 2);
    EXPECT_EQ(h->NumAnalogChannels, 12);
    ASSERT_GT(h->Rpm.Pts[1], 80);
    // Periods of 2222 and 3000 ticks of the box's 444444 Hz timer.
    EXPECT_EQ(datWord(dat, h->Rpm.Strt[1], 10), 6000);
    EXPECT_EQ(datWord(dat, h->Rpm.Strt[2], 10), 8888);
    EXPECT_EQ(datWord(dat, h->Analog.Strt[10], 10), box.raw(12));
    EXPECT_EQ(datWord(dat, h->Analog.Strt[11], 10), box.raw(13));
    // The weather tail's records take the mean of channel 14's readings.
    for (int i : {10, 11, 12, 13, 14}) EXPECT_EQ(datWord(dat, h->Analog.Strt[12], i), box.raw(14)) << i;
    EXPECT_TRUE(std::filesystem::exists(testPath));
}

TEST_F(DownloadWindow, EzRecordingBecomesANewTestWithTheRpmOfItsPulses)
{
    recordEzTake();
    downloadRecorded();
    const auto dat = loadDatFile(folder + "/NEW1.DAT");
    ASSERT_TRUE(dat);
    ASSERT_TRUE(dat->v2);
    EXPECT_EQ(dat->v2file.header.Product, "Zephy-log v22.1");
    const auto& rpm = dat->v2file.Rpm[1];
    ASSERT_GT(rpm.size(), 50u);   // about 2.2 seconds at 50 a second
    EXPECT_EQ(rpm[rpm.size() / 2], 3307);
    EXPECT_TRUE(std::filesystem::exists(home.home.path() + "/TempEZ.txt"));
}

// A take recorded in Current Readings, by the logger that recorded it.
struct RecordedTake {
    const char* logger;
    std::function<void(DownloadWindow&)> record;
};

void PrintTo(const RecordedTake& t, std::ostream* os) { *os << t.logger; }

struct TakeDownloads : DownloadWindow, ::testing::WithParamInterface<RecordedTake> {};

// A take is made into one test. File > New downloads it once; a second
// File > New with nothing recorded since says so and makes no test (no
// files, the current test put back by the new-test command); the next
// recording is downloaded again.
TEST_P(TakeDownloads, ATakeBecomesOneTestAndTheNextRecordingAnother)
{
    GetParam().record(*this);
    downloadRecorded();
    ASSERT_TRUE(std::filesystem::exists(folder + "/NEW1.DAT"));
    const std::string firstDat = test::readFile(folder + "/NEW1.DAT");

    // Nothing recorded since: told, and nothing made.
    dialogs.shown.clear();
    s.flags.RedrawPending = 0;
    testPath = folder + "/NEW2.CFG";
    s.comms.NewTestDataPath = testPath;
    run();
    ASSERT_EQ(dialogs.shown.size(), 1u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[0].title, "Nothing New Recorded");
    EXPECT_NE(dialogs.shown[0].text.find("already saved as the test My-Tests\\NEW1,"), std::string::npos)
        << dialogs.shown[0].text;
    for (const char* file : {"/NEW2.DAT", "/NEW2.CFG", "/NEW2.LAP"})
        EXPECT_FALSE(std::filesystem::exists(folder + file)) << file;
    EXPECT_EQ(s.comms.NewTestSaved, 0);
    EXPECT_EQ(s.flags.RedrawPending, 0);
    EXPECT_EQ(test::readFile(folder + "/NEW1.DAT"), firstDat);

    // A new recording is a new test.
    dialogs.shown.clear();
    BeginLiveTake(s);
    GetParam().record(*this);
    downloadRecorded();
    EXPECT_TRUE(std::filesystem::exists(folder + "/NEW2.DAT"));
    EXPECT_EQ(s.comms.NewTestSaved, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Loggers, TakeDownloads,
    ::testing::Values(RecordedTake{"UsbBox", [](DownloadWindow& t) { t.recordUsbTake(); }},
                      RecordedTake{"WeatherSensorBox", [](DownloadWindow& t) { t.recordSensorBoxTake(1); }},
                      RecordedTake{"WeatherSensorBoxVariant", [](DownloadWindow& t) { t.recordSensorBoxTake(4); }},
                      RecordedTake{"EzSoundInput", [](DownloadWindow& t) { t.recordEzTake(); }}),
    [](const ::testing::TestParamInfo<RecordedTake>& i) { return std::string(i.param.logger); });

} // namespace
} // namespace zl
