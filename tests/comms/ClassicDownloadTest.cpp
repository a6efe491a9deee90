// The classic download's pieces, and whole downloads from the simulated box
// joined in memory (no pseudo-terminal: the clock moves only when the
// program waits).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "comms/ClassicDownload.h"
#include "core/ProgramState.h"
#include "devsim/ClassicBox.h"
#include "devsim/MemoryLink.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

TEST(ClassicDownload, RawValueConversion)
{
    struct Case { uint16_t raw; int kind; long f; bool v1; int16_t want; };
    const Case cases[] = {
        {65534, 1, 30000000, false, 0},    {65535, 1, 30000000, false, 0},   {65535, 5, 1, true, 0},
        {0, 5, 1, false, 0},               {0, 5, 1, true, kDatMissing},     {0, 1, 30000000, true, kDatMissing},
        {5000, 1, 30000000, false, 6000},  {40000, 2, 2000000, false, 50},   // raw above 32767 counts as unsigned
        {4095, 5, 1, false, 4095},         {40000, 5, 1, false, 77},         // 40000 does not fit: the last value
        {1, 1, 30000000, false, 77},       {3, 1, 10, false, 3},             // 10 / 3 = 3.33
        {4, 1, 10, false, 2},              {4, 1, 14, false, 4},             // halves to the even neighbour
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertRawValue(c.raw, c.kind, c.f, c.v1, 77), c.want) << c.raw << " kind " << c.kind;
}

TEST(ClassicDownload, VersionOneChannelCountFromFlags)
{
    const std::pair<int, int> cases[] = {{1, 1}, {3, 2}, {7, 3}, {15, 4}, {129, 2}, {131, 3}, {159, 5}, {2, 2},
                                         {8, 4}, {144, 5}, {0, 9}, {160, 9}, {128, 9}};
    for (auto [flags, want] : cases) EXPECT_EQ(V1ChannelsFromFlags(flags, 9), want) << flags;
}

TEST(ClassicDownload, Preambles)
{
    const Preamble p2 = ParsePreamble("2000000, 1, 2500, 1, 8 ANALOG_A/D EGT CYL #1", true);
    EXPECT_EQ(p2.n0, 2000000);
    EXPECT_EQ(p2.n1, 1);
    EXPECT_EQ(p2.n2, 2500);
    EXPECT_EQ(p2.n3, 1);
    EXPECT_EQ(p2.n4, 8);
    EXPECT_EQ(p2.fromN4, "8 ANALOG_A/D EGT CYL #1");
    const Preamble p1 = ParsePreamble("1000000,  100,CYL", false);
    EXPECT_EQ(p1.n0, 1000000);
    EXPECT_EQ(p1.n2nd, 100);
    EXPECT_EQ(ParsePreamble("", true).n0, 0);
    EXPECT_EQ(ParsePreamble("12345,12", false).n2nd, 0);   // no second comma
}

// A download from `rec` in memory.
struct MemoryDownload {
    ProgramState s;
    test::FakeDialogs dialogs;
    devsim::StepClock clock;
    devsim::MemoryPort port;
    devsim::ClassicBox box;
    ClassicDownload run{s, dialogs, clock, port, {}, {}, {}, {}, {}, {}, {}};
    test::TempFolder dir;
    std::string dat = dir.file("T.DAT");
    int status = 0;

    explicit MemoryDownload(devsim::Recording rec, devsim::Faults faults = {}) : box(std::move(rec), faults)
    {
        s.layout = dynoEditionSpecLayout();
        s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";
        port.clock = &clock;
        port.answer = [this](std::string_view in, double now) { return box.receive(in, now); };
        port.idle = [this](double now) { return box.tick(now); };
        run.window.showSegments = [this](int, int) { s.comms.SegmentPromptState = kSegmentChosen; };
        run.window.chosenSegment = [] { return 1; };
    }
    int download(int segment = 1)
    {
        run.window.chosenSegment = [segment] { return segment; };
        int comPort = 1;
        return DownloadLoggerData(run, dat, comPort, status, 4.0f, {});
    }
};

devsim::RecordedChannel channel(int code, const std::string& preamble, int n, int width = 2)
{
    devsim::RecordedChannel c{code, width, preamble, {}};
    for (int i = 0; i < n; ++i) c.values.push_back(static_cast<uint32_t>(1000 + i));
    return c;
}

TEST(ClassicDownload, MatchConfigurationsIsAskedOnceAndNoSkipsTheChannels)
{
    devsim::Recording rec;
    rec.channels = {channel(160, "2000000, 1, 20000, 1, 1 CYL", 100), channel(161, "2000000, 1, 20000, 1, 1 RPM", 100),
                    channel(176, "2000000, 1, 20000, 1, 1 ANALOG_A/D", 100),
                    channel(177, "2000000, 1, 20000, 1, 1 ANALOG_A/D", 100)};
    MemoryDownload d(rec);
    d.s.channels.ChannelInUse[1] = 1;   // only engine RPM is on in the program
    d.dialogs.answer(MsgAnswer::No);
    EXPECT_EQ(d.download(), 1);
    ASSERT_EQ(d.dialogs.shown.size(), 1u);
    EXPECT_EQ(d.dialogs.shown[0].title, "Match Configurations ?");
    auto f = loadDatFile(d.dat);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->v2file.Rpm[1].size(), 99u);
    EXPECT_TRUE(f->v2file.Rpm[2].empty());
    EXPECT_TRUE(f->v2file.Analog[1].empty());

    MemoryDownload yes(rec);
    yes.dialogs.answer(MsgAnswer::Yes);
    EXPECT_EQ(yes.download(), 1);
    EXPECT_EQ(yes.dialogs.shown.size(), 1u);
    for (int ch : {1, 2, 6, 7}) EXPECT_EQ(yes.s.channels.ChannelInUse[ch], 1) << ch;
    EXPECT_EQ(yes.s.channels.ChannelInUse[8], 0);
}

TEST(ClassicDownload, TooShortChannelIsSkippedAndListedWithAnEmptyEntry)
{
    devsim::Recording rec;
    rec.channels = {channel(160, "2000000, 1, 20000, 1, 1 CYL", 100),
                    channel(176, "2000000, 1, 20000, 1, 1 ANALOG_A/D", 30),   // 60 bytes
                    channel(177, "2000000, 1, 20000, 1, 1 ANALOG_A/D", 100)};
    MemoryDownload d(rec);
    d.dialogs.autoOk = true;   // the messages are expected
    for (int ch : {1, 6, 7}) d.s.channels.ChannelInUse[ch] = 1;
    EXPECT_EQ(d.download(), 1);
    ASSERT_EQ(d.dialogs.shown.size(), 1u);
    EXPECT_EQ(d.dialogs.shown[0].text,
              "Not enough data.  Analog Data, Channel 1 was skipped; the download goes on with the next channel.");
    EXPECT_EQ(d.run.skippedChannels, std::vector<std::string>{"Analog Data, Channel 1"});
    auto f = loadDatFile(d.dat);
    ASSERT_TRUE(f);
    const DatHeader2& h = f->v2file.header;
    EXPECT_EQ(h.Analog.Strt[1], 0);
    EXPECT_EQ(h.Analog.Pts[1], 0);
    EXPECT_EQ(h.Analog.Freq[1], 0);
    EXPECT_EQ(h.Analog.Pts[2], 99);
}

// The values that reach the data file, against the recording: each reading
// is two bytes, high byte first; engine RPM is the box's clock (Clock / N1 /
// N3 ticks a second) over the reading, times 60 over the pulses per turn;
// an analog reading is stored as it is. The first reading of a channel is
// the box's own and is dropped.
TEST(ClassicDownload, DecodedValuesMatchTheRecording)
{
    devsim::Recording rec;
    devsim::RecordedChannel rpm{160, 2, "2000000, 1, 20000, 1, 1 CYL", {}};
    devsim::RecordedChannel analog{176, 2, "2000000, 1, 20000, 1, 1 ANALOG_A/D", {}};
    for (uint32_t i = 0; i < 300; ++i) {
        rpm.values.push_back(1000 + 37 * i);    // both bytes change
        analog.values.push_back(259 + 97 * i);  // 0x0103 upwards, to 29262
    }
    rec.channels = {rpm, analog};
    MemoryDownload d(rec);
    for (int ch : {1, 6}) d.s.channels.ChannelInUse[ch] = 1;
    ASSERT_EQ(d.download(), 1);
    auto f = loadDatFile(d.dat);
    ASSERT_TRUE(f);
    const std::vector<int16_t>& gotRpm = f->v2file.Rpm[1];
    const std::vector<int16_t>& gotAnalog = f->v2file.Analog[1];
    ASSERT_EQ(gotRpm.size(), 299u);
    ASSERT_EQ(gotAnalog.size(), 299u);
    const double ticksPerSecond = 2000000.0 / 1 / 1, pulsesPerTurn = 4.0;
    for (size_t k = 0; k < 299; ++k) {
        const double raw = rpm.values[k + 1];
        EXPECT_EQ(gotRpm[k], std::nearbyint(ticksPerSecond * 60 / pulsesPerTurn / raw)) << k;
        EXPECT_EQ(gotAnalog[k], static_cast<int16_t>(analog.values[k + 1])) << k;
    }
    EXPECT_EQ(gotRpm[0], 28930);   // 30,000,000 / 1037 = 28,929.6
}

// A preamble whose numbers cannot be what they stand for (a frequency of
// N1 x N2 x N4 beyond a Long, or below 0; a clock count beyond a Long) is
// refused with the box's corrupted-preamble message: the download fails and
// leaves no data file.
TEST(ClassicDownload, APreambleWhoseNumbersCannotBeTrueIsRefused)
{
    for (const char* preamble : {"2000000, 40000, 20000, 1, 5 ANALOG_A/D", "2000000, 1, 20000, 1, 400000 CYL",
                                 "2000000, 1, -20000, 1, 1 ANALOG_A/D", "9e12, 1, 20000, 1, 1 CYL"}) {
        SCOPED_TRACE(preamble);
        devsim::Recording rec;
        const bool engine = std::string(preamble).find("CYL") != std::string::npos;
        rec.channels = {channel(engine ? 160 : 176, preamble, 100)};
        MemoryDownload d(rec);
        d.dialogs.autoOk = true;   // the messages are looked at
        d.s.channels.ChannelInUse[engine ? 1 : 6] = 1;
        d.download();
        EXPECT_FALSE(std::filesystem::exists(d.dat));
        const auto texts = d.dialogs.texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(texts[0].find("Preamble to this channel looks corrupted."), std::string::npos) << texts[0];
    }
}

TEST(ClassicDownload, NoRecordedChannelFailsWithStatusMinusOne)
{
    MemoryDownload d(devsim::Recording{});
    EXPECT_EQ(d.download(), 0);
    EXPECT_EQ(d.status, -1);
    EXPECT_FALSE(std::filesystem::exists(d.dat));
}

TEST(ClassicDownload, VersionOneLapTimerSkipsTheRestartWordAndMarksEachLap)
{
    // A restart word, then laps at 2.013, 4.527, 6.991 and 9.405 s; the
    // engine channel runs at 100 samples per second.
    std::string error;
    auto rec = devsim::parseRecording(test::readFile(test::sourcePath("tests/fixtures/comms/logger1lap.rec")), &error);
    ASSERT_TRUE(rec) << error;
    MemoryDownload d(*rec);
    d.s.dat.DatIsV2 = 0;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(d.dir.path());
    const int flags = d.download();
    std::filesystem::current_path(cwd);
    EXPECT_EQ(flags, 131);
    EXPECT_TRUE(d.dialogs.shown.empty()) << ::testing::PrintToString(d.dialogs.texts());
    EXPECT_FALSE(std::filesystem::exists(d.dir.file("TempLap")));
    auto f = loadDatFile(d.dat);
    ASSERT_TRUE(f);
    const DatFileV1& v1 = f->v1file;
    EXPECT_EQ(v1.header.Channels, 3);
    EXPECT_EQ(v1.header.Laps, 4);
    EXPECT_EQ(v1.header.FreqHz3, kDatMissing);
    ASSERT_EQ(v1.channels.size(), 3u);
    const std::vector<int16_t>& lap = v1.channels[2];
    ASSERT_EQ(lap.size(), v1.channels[0].size());
    // Each lap marks the sample it falls in with its offset past that
    // sample in 0.1 ms (sample i starts at i / 100 s); the first lap's mark
    // is negative (the first two laps have the same sign). Every other
    // sample is 0.
    std::map<size_t, int16_t> marks;
    for (size_t i = 0; i < lap.size(); ++i)
        if (lap[i] != 0) marks[i + 1] = lap[i];
    EXPECT_EQ(marks, (std::map<size_t, int16_t>{{201, -30}, {452, 70}, {699, 10}, {940, 50}}));
}

// ---- the simulated box's ways, as real boxes have them ----------------------------

devsim::Recording twoChannelRecording()
{
    devsim::Recording rec;
    rec.segments = 4;
    rec.lastSegment = 2;   // the recording is in segment 2
    rec.channels = {channel(160, "2000000, 1, 20000, 1, 1 CYL", 600),
                    channel(176, "2000000, 1, 20000, 1, 1 ANALOG_A/D", 600)};
    return rec;
}

TEST(ClassicDownload, TheBoxServesOnlyTheSegmentItRecorded)
{
    MemoryDownload wrong(twoChannelRecording());
    for (int ch : {1, 6}) wrong.s.channels.ChannelInUse[ch] = 1;
    EXPECT_EQ(wrong.download(3), 0);
    EXPECT_EQ(wrong.box.segmentChosen(), 3);
    EXPECT_EQ(wrong.status, kStatusNoValidData);
    EXPECT_FALSE(std::filesystem::exists(wrong.dat));

    MemoryDownload right(twoChannelRecording());
    for (int ch : {1, 6}) right.s.channels.ChannelInUse[ch] = 1;
    EXPECT_EQ(right.download(2), 1);
    EXPECT_EQ(right.box.segmentChosen(), 2);
    auto f = loadDatFile(right.dat);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->v2file.Rpm[1].size(), 599u);
    EXPECT_EQ(f->v2file.Analog[1].size(), 599u);
}

// Every way of a real box still gives the very same data file.
TEST(ClassicDownload, RealBoxWaysGiveTheSameFile)
{
    MemoryDownload plain(twoChannelRecording());
    for (int ch : {1, 6}) plain.s.channels.ChannelInUse[ch] = 1;
    ASSERT_EQ(plain.download(2), 1);
    const std::string want = test::readFile(plain.dat);

    struct Case { const char* name; devsim::Faults faults; int resyncs; };
    devsim::Faults syn, bytewise, text, synId;
    syn.synBeforePacket = true;
    bytewise.idByteByByte = true;
    text.textMode = true;
    synId.synOnId = 2;
    for (const Case& c : {Case{"SYN before packets", syn, 0}, Case{"identification byte by byte", bytewise, 0},
                          Case{"text menu", text, 1}, Case{"SYN answers", synId, 2}}) {
        MemoryDownload d(twoChannelRecording(), c.faults);
        for (int ch : {1, 6}) d.s.channels.ChannelInUse[ch] = 1;
        ASSERT_EQ(d.download(2), 1) << c.name << ::testing::PrintToString(d.dialogs.texts());
        EXPECT_TRUE(d.dialogs.shown.empty()) << c.name;
        EXPECT_EQ(test::readFile(d.dat), want) << c.name;
        EXPECT_EQ(d.box.resyncs(), c.resyncs) << c.name;
        EXPECT_EQ(d.box.synEchoesMissed(), 0) << c.name;
    }
}

TEST(ClassicBox, MissedSynEchoHoldsThePacketAndAResyncEndsTheUpload)
{
    devsim::Faults f;
    f.synBeforePacket = true;
    devsim::ClassicBox box(twoChannelRecording(), f);
    const std::string syn(1, '\x16');
    EXPECT_EQ(box.receive(std::string(1, static_cast<char>(160)), 10.0), syn);
    // No echo: nothing but SYN again, after a pause.
    EXPECT_EQ(box.tick(10.0 + devsim::kSynRepeat / 2), "");
    EXPECT_EQ(box.tick(10.0 + devsim::kSynRepeat), syn);
    EXPECT_EQ(box.synEchoesMissed(), 1);
    EXPECT_EQ(box.receive("\x06", 10.5), "");   // an ACK is no echo
    // The echo brings the preamble packet.
    const std::string packet = box.receive(syn, 10.6);
    ASSERT_FALSE(packet.empty());
    EXPECT_EQ(packet[0], '\x02');
    // The resync byte: SYN and the byte again, and the upload is over.
    EXPECT_EQ(box.receive("\x90", 10.7), "\x16\x90");
    EXPECT_EQ(box.resyncs(), 1);
    EXPECT_EQ(box.receive("\x06", 10.8), "");
    EXPECT_EQ(box.tick(20.0), "");
}

} // namespace
} // namespace zl
