// The classic download against the simulated boxes, over real
// pseudo-terminal ports.
#include "SimFixture.h"

#include <algorithm>

#include "comms/ClassicDownload.h"

namespace zl {
namespace {

using test::SimHome;

// Runs DownloadLoggerData against simulated logger boxes and checks both sides of the exchange:
// the bytes a box received, and the data file, messages and fault texts left behind. Each test
// plugs a box into a numbered port with home.box, choosing a recording and sometimes a
// misbehaviour, and then calls download. The run object carries the window callbacks that SetUp
// fills in, so a test that wants another segment replaces a callback before downloading. Good
// Logger II downloads are compared byte for byte with one stored golden file, while failed ones
// must leave no new file.
struct DownloadSim : ::testing::Test {
    SimHome home;
    ProgramState s;
    test::FakeDialogs dialogs;
    // The cut-off and silent boxes are waited out four times as fast.
    test::QuickClock clock{4};
    std::unique_ptr<SerialPort> port = home.ports.create();
    std::array<std::string, 4> labels;
    int segmentsShown = 0;
    // Dereferences port while the fixture is being constructed, so port must stay declared above
    // it; members are initialised in declaration order.
    ClassicDownload run{s, dialogs, clock, *port, {}, {}, {}, {}, {}, {}, {}};
    std::string dat = home.home.file("RUN1.DAT");

    void SetUp() override
    {
        test::setUpLoggerII(s);
        // The index is used unchecked, so only labels 0 to 3 fit the array.
        run.window.setLabel = [this](int i, const std::string& t) { labels[static_cast<size_t>(i)] = t; };
        run.window.showSegments = [this](int segments, int last) {
            segmentsShown = segments;
            // Takes the user's place: the choice counts as made the moment the segments are shown,
            // and chosenSegment then supplies the number.
            s.comms.SegmentPromptState = kSegmentChosen;
        };
        run.window.chosenSegment = [] { return 2; };
    }
    // Both arguments are passed on by reference, so a test can read back the port and the status
    // afterwards. The tests expect 1 for the version 2 file, 3 for the version 1 file and 0 for a
    // download that stored nothing.
    int download(int& comPort, int& status)
    {
        return DownloadLoggerData(run, dat, comPort, status, 4.0f, {0, 0, 0, 0, 0});
    }
};

TEST_F(DownloadSim, LoggerIIChannelsConvertedAndWrittenOnce)
{
    home.box(1, "logger2.rec");
    int comPort = 1, status = 0;
    ASSERT_EQ(download(comPort, status), 1) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(comPort, 1);
    EXPECT_EQ(segmentsShown, 4);
    EXPECT_TRUE(dialogs.shown.empty()) << ::testing::PrintToString(dialogs.texts());

    // What the box heard: the identification, the status, segment 2, then
    // each mask before its channels.
    const std::vector<int> rx = home.received(1);
    const std::vector<int> commands{224, 225, 226, 224, 228, 2, 226, 160, 161, 227, 230, 176, 177, 178, 229, 200, 231, 208};
    std::vector<int> heard;
    // ACK and NAK depend on how the packets went, so they are dropped and only the order of the
    // commands is compared. No expected command has the value 6 or 21, so the filter hides none of
    // them.
    for (int b : rx)
        if (b != 6 && b != 21) heard.push_back(b);   // leave out ACK and NAK
    EXPECT_EQ(heard, commands);

    std::string error;
    auto file = loadDatFile(dat, &error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->v2);
    const DatFileV2& f = file->v2file;
    const DatHeader2& h = f.header;
    EXPECT_EQ(h.Product, "Zephy-log v2.1 ");
    EXPECT_EQ(h.Copyright[0], kDatCopyrightMark);
    EXPECT_EQ(h.NumRPMChannels, 5);
    EXPECT_EQ(h.NumAnalogChannels, 21);
    EXPECT_EQ(h.NumSwitchChannels, 4);
    EXPECT_EQ(h.NumTimerChannels, 2);

    const auto rec = test::loadRecording("logger2.rec");
    EXPECT_EQ(f.Rpm[1], test::expectedRpm(test::channelOf(rec, 160), 2000000, 4));
    EXPECT_EQ(f.Rpm[2], test::expectedRpm(test::channelOf(rec, 161), 2000000, 0));
    EXPECT_EQ(f.Analog[1], test::expectedAnalog(test::channelOf(rec, 176)));
    EXPECT_EQ(f.Analog[2], test::expectedAnalog(test::channelOf(rec, 177)));
    // The thermocouple at divisor 2: every value 4 times.
    EXPECT_EQ(f.Analog[3].size(), test::expectedAnalog(test::channelOf(rec, 178), 4).size());
    EXPECT_EQ(f.Analog[3], test::expectedAnalog(test::channelOf(rec, 178), 4));
    std::vector<int16_t> sw;
    // The first recorded value has no entry in the file, so the loop starts at 1. Only the lowest
    // bit of a switch value counts: 5 becomes 1 and 4 becomes 0.
    for (size_t i = 1; i < test::channelOf(rec, 200).values.size(); ++i) sw.push_back(test::channelOf(rec, 200).values[i] & 1);
    EXPECT_EQ(f.Analog[21], sw);
    std::vector<float> timer;
    double acc = 0;
    const auto& tv = test::channelOf(rec, 208).values;
    for (size_t i = 0; i < tv.size(); ++i) {
        // The first value is added to the sum but not stored by itself. With 1000000 and 1000000
        // ticks, the first stored time is 2000000 / 2000000 = 1.0. Summing in double and narrowing
        // only the result keeps rounding errors from piling up.
        acc += tv[i];
        if (i > 0) timer.push_back(static_cast<float>(acc / 2000000.0));
    }
    EXPECT_EQ(f.Timer[1], timer);
    EXPECT_EQ(h.Rpm.Freq[1], 20000);
    EXPECT_EQ(h.Rpm.Clock[1], 2000000);
    EXPECT_EQ(h.Rpm.PPR[1], 4.0f);
    EXPECT_EQ(h.Analog.Freq[3], 20000);
    EXPECT_EQ(h.Analog.samplesPerSecond(1), 100);
    // The golden file (ZEPHLOG_WRITE_GOLDEN=1 writes it anew once the
    // values above hold).
    if (std::getenv("ZEPHLOG_WRITE_GOLDEN"))
        test::writeFile(test::sourcePath("tests/fixtures/comms/logger2.DAT"), test::readFile(dat));
    // Two further tests compare their downloads with this same file, so writing it anew changes
    // what they expect too.
    EXPECT_EQ(test::readFile(dat), test::readFile(test::sourcePath("tests/fixtures/comms/logger2.DAT")));
}

TEST_F(DownloadSim, VersionOneBoxDropsTheFirstSecondAndMarksMissingValues)
{
    home.box(2, "logger1.rec");
    // Clears the version 2 flag after SetUp has prepared a logger II, so the box's data ends up in
    // a version 1 file.
    s.dat.DatIsV2 = 0;
    int comPort = 2, status = 0;
    ASSERT_EQ(download(comPort, status), 3) << ::testing::PrintToString(dialogs.texts());
    std::string error;
    auto file = loadDatFile(dat, &error);
    ASSERT_TRUE(file) << error;
    ASSERT_FALSE(file->v2);
    const DatFileV1& f = file->v1file;
    EXPECT_EQ(f.header.Product, "Zephy-log v1.1 ");
    EXPECT_EQ(f.header.Channels, 2);
    EXPECT_EQ(f.header.FreqHz1, 100);
    EXPECT_EQ(f.header.Clock1, 1000000);
    const auto rec = test::loadRecording("logger1.rec");
    const auto& e = test::channelOf(rec, 160).values;
    // Values up to the preamble's second number (100) are not stored.
    ASSERT_EQ(f.channels[0].size(), e.size() - 101);
    for (size_t i = 101; i < e.size(); ++i) {
        // Turns a recorded period into a rate: 3000 gives 15000000 / 3000 = 5000. A zero period
        // becomes the missing mark, which also avoids dividing by zero. Periods below 458 would
        // not fit in an int16_t.
        const int16_t want = e[i] == 0 ? kDatMissing : static_cast<int16_t>(std::nearbyint(15000000.0 / e[i]));
        ASSERT_EQ(f.channels[0][i - 101], want) << i;
    }
    EXPECT_EQ(f.channels[1].size(), f.channels[0].size());
    // The second channel loses the same 101 entries, so its first stored value also comes from
    // index 101, but it is scaled by 1000000.
    EXPECT_EQ(f.channels[1][0], static_cast<int16_t>(std::nearbyint(1000000.0 / test::channelOf(rec, 161).values[101])));
}

// A box that starts in its text menu, sends SYN before every packet and
// answers each identification byte on its own: quit, resynchronised,
// echoed, and the data as from a plain box.
TEST_F(DownloadSim, TextMenuSynAndByteWiseIdentificationOverThePort)
{
    home.box(1, "logger2.rec", {"--text-mode", "--syn", "--id-bytewise"});
    int comPort = 1, status = 0;
    ASSERT_EQ(download(comPort, status), 1) << ::testing::PrintToString(dialogs.texts());
    EXPECT_TRUE(dialogs.shown.empty()) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(test::readFile(dat), test::readFile(test::sourcePath("tests/fixtures/comms/logger2.DAT")));
    const std::vector<int> rx = home.received(1);
    const std::vector<int> quit{'Q', 13};
    // A search for the pair is needed because the carriage return must directly follow the Q;
    // finding each byte somewhere would prove less.
    EXPECT_NE(std::search(rx.begin(), rx.end(), quit.begin(), quit.end()), rx.end());
    EXPECT_NE(std::find(rx.begin(), rx.end(), 144), rx.end());   // the resync
    EXPECT_NE(std::find(rx.begin(), rx.end(), 22), rx.end());    // the SYN echoes
}

TEST_F(DownloadSim, WrongSegmentGetsAnEmptySegment)
{
    home.box(1, "logger2.rec");
    // Replaces the callback set in SetUp; showSegments still marks the choice as made.
    run.window.chosenSegment = [] { return 3; };   // the recording is in segment 2
    int comPort = 1, status = 0;
    EXPECT_EQ(download(comPort, status), 0);
    // Several failures return 0, so the status is what tells an empty segment from the others.
    EXPECT_EQ(status, kStatusNoValidData);
    EXPECT_FALSE(std::filesystem::exists(dat));
}

TEST_F(DownloadSim, SilenceWalksFourPortsWrappingAfterFour)
{
    home.box(3, "logger2.rec", {"--silent"});
    // The other three ports lead to devices that do not exist, so the walk fails there at once and
    // cannot reach real hardware.
    for (int n : {1, 2, 4}) home.map(n, "/dev/no-such-port-" + std::to_string(n));
    int comPort = 3, status = 0;
    EXPECT_EQ(download(comPort, status), 0);
    EXPECT_EQ(run.portsTried, (std::vector<int>{3, 4, 1, 2}));
    // Port 2 is tried last and has no device, so the fault left at the end is about opening a port
    // and not about the silence on port 3.
    EXPECT_NE(run.lastFault.find("Invalid port num"), std::string::npos) << run.lastFault;
    EXPECT_FALSE(std::filesystem::exists(dat));
}

TEST_F(DownloadSim, GarbageIsSkippedAndABadChecksumIsAskedAgain)
{
    home.box(1, "logger2.rec", {"--garbage", "--bad-sum", "3"});
    int comPort = 1, status = 0;
    ASSERT_EQ(download(comPort, status), 1) << ::testing::PrintToString(dialogs.texts());
    const std::vector<int> rx = home.received(1);
    EXPECT_EQ(std::count(rx.begin(), rx.end(), 21), 1);   // one NAK
    // A match with the golden file also shows that the garbage was not stored and that the
    // repeated packet went in only once.
    EXPECT_EQ(test::readFile(dat), test::readFile(test::sourcePath("tests/fixtures/comms/logger2.DAT")));
}

TEST_F(DownloadSim, CutOffOrVanishedBoxLeavesTheFolderAsItWas)
{
    dialogs.autoOk = true;   // the messages are expected
    home.box(1, "logger2.rec", {"--cut", "4"});
    // An earlier file under the same name lets the comparison show that a broken download does not
    // overwrite it.
    test::writeFile(dat, "the data of an earlier download");
    const auto before = test::folderBytes(home.home.path());
    {
        int comPort = 1, status = 0;
        EXPECT_EQ(download(comPort, status), 0);
        const auto t = dialogs.texts();
        ASSERT_FALSE(t.empty());
        EXPECT_NE(t.back().find("packet 4 did not arrive intact"), std::string::npos) << t.back();
    }
    auto after = test::folderBytes(home.home.path());
    // The box's log can grow during the download, so it is taken out of both listings before they
    // are compared.
    after.erase("box1.log");
    auto want = before;
    want.erase("box1.log");
    EXPECT_EQ(after, want);
}

TEST_F(DownloadSim, VanishedPortAsksAndStops)
{
    home.box(1, "logger2.rec", {"--vanish", "2"});
    // The answers are queued in the order the questions come up, so a message added to this path
    // would shift the later ones.
    dialogs.answer(MsgAnswer::OK);
    dialogs.answer(MsgAnswer::OK);
    dialogs.answer(MsgAnswer::Yes);    // abort downloading
    dialogs.answer(MsgAnswer::No);     // no more details
    int comPort = 1, status = 0;
    EXPECT_EQ(download(comPort, status), 0);
    const auto t = dialogs.texts();
    ASSERT_GE(t.size(), 3u);
    EXPECT_NE(t[0].find("RcvPacketEr: Err =  68"), std::string::npos) << t[0];
    EXPECT_FALSE(std::filesystem::exists(dat));
}

TEST_F(DownloadSim, UnknownModelAndSmallerLoggerTypeAreRefused)
{
    dialogs.autoOk = true;   // the messages are expected
    home.box(1, "logger2.rec", {"--model", "99"});
    int comPort = 1, status = 0;
    EXPECT_EQ(download(comPort, status), 0);
    EXPECT_NE(run.lastFault.find("model 99"), std::string::npos) << run.lastFault;
    // An unknown model ends the walk at the port where it answered, whereas silence moves on to
    // the next port.
    EXPECT_EQ(run.portsTried, std::vector<int>{1});

    s.specs.SpecStrings[s.layout.slot(1, 0)] = "1";
    SimHome other;
    other.box(1, "logger2.rec");
    auto p2 = other.ports.create();
    // Uses a fresh box and port but takes over the window callbacks of the first run. The state,
    // the dialogs and the data path are shared too.
    ClassicDownload run2{s, dialogs, clock, *p2, run.window, {}, {}, {}, {}, {}, {}};
    EXPECT_EQ(DownloadLoggerData(run2, dat, comPort, status, 4.0f, {}), 0);
    // The dialogs have served both downloads, so a count of one means that the model 99 refusal
    // showed no message and was recorded only in lastFault.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "2.1 not  1");
    EXPECT_FALSE(std::filesystem::exists(dat));
}

} // namespace
} // namespace zl
