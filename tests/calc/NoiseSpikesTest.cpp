// Noise-spike editing: the three tests on one channel, windows kept within
// their channel, gaps never drawn towards, and the editor's questions with
// the data file and its backup copy.
#include <gtest/gtest.h>

#include "core/ShownPath.h"

#include <filesystem>

#include "RunsFixture.h"
#include "calc/NoiseSpikes.h"
#include "core/AtomicFile.h"
#include "library/DataFile.h"
#include "support/FileStates.h"

using namespace zl;
using namespace zl::test;

namespace {

SpikeChannelParams Channel(int number, int rate = 100, int floor = 50)
{
    SpikeChannelParams p;
    p.number = number;
    p.rate = rate;
    p.floor = floor;
    return p;
}

std::vector<int16_t> SpikeLevel(int n, int16_t v) { return std::vector<int16_t>(static_cast<size_t>(n), v); }

struct Spikes : RunsFixture {
    int mode = 1;
    void SetUp() override
    {
        RunsFixture::SetUp();
        spec(1, 0) = " 2";   // a Zephlog II: no dyno wheel channel
    }
};

} // namespace

TEST(SpikeChannel, WorkedExamples)
{
    struct Case {
        const char* what;
        std::vector<int16_t> in;
        SpikeChannelParams p;
        std::vector<int16_t> out;
    };
    const Case cases[] = {
        {"one-sample spike on channel 2", {3000, 3000, 3000, 6000, 3000}, Channel(2), {3000, 3000, 3000, 3000, 3000}},
        {"two-sample dropout of engine RPM", {5000, 5000, 0, 0, 5000}, Channel(1, 100, 300), {5000, 5000, 5000, 5000, 5000}},
        {"a clean channel", {3000, 3010, 3020, 3030, 3040}, Channel(2), {3000, 3010, 3020, 3030, 3040}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> counted = c.in;
        const int found = CheckSpikeChannel(counted, c.p, false);
        EXPECT_EQ(counted, c.in);   // counting changes nothing
        std::vector<int16_t> edited = c.in;
        EXPECT_EQ(CheckSpikeChannel(edited, c.p, true), found);
        EXPECT_EQ(edited, c.out);
        EXPECT_EQ(found, c.out == c.in ? 0 : 1);   // a spike is counted once
    }
}

TEST(SpikeChannel, GapsAreNeverDrawnTowardsAndStayGaps)
{
    // A dropout ending in a gap (second test): filled with the last good
    // value, not drawn down towards -99.
    std::vector<int16_t> x = SpikeLevel(10, 5000);
    Append(x, {0, 0, -99, -99, -99, -99, -99, -99});
    Append(x, SpikeLevel(10, 5000));
    CheckSpikeChannel(x, Channel(1, 100, 300), true);
    EXPECT_EQ(x[10], 5000);
    EXPECT_EQ(x[11], 5000);
    for (int i = 12; i < 18; ++i) EXPECT_EQ(x[i], -99) << i;

    // A spike whose look-ahead passes over a gap (first test): the line runs
    // between the good samples and the gap is kept.
    std::vector<int16_t> y = SpikeLevel(10, 5000);
    Append(y, {0, 0, -99});
    Append(y, SpikeLevel(10, 5000));
    CheckSpikeChannel(y, Channel(1, 100, 300), true);
    EXPECT_EQ(y[10], 5000);
    EXPECT_EQ(y[11], 5000);
    EXPECT_EQ(y[12], -99);
}

TEST(SpikeChannel, DropoutAtTheChannelsEndIsNotJudgedFromBeyondIt)
{
    // The dropout runs to the end of the channel: no sample ends it, so it
    // is taken as real and left alone.
    std::vector<int16_t> x = SpikeLevel(20, 5000);
    x.push_back(0);
    x.push_back(0);
    const std::vector<int16_t> before = x;
    EXPECT_EQ(CheckSpikeChannel(x, Channel(1, 100, 300), true), 0);
    EXPECT_EQ(x, before);
}

TEST(SpikeChannel, StepAgainstTheTrendOfTheWheelChannel)
{
    // A wheel channel climbing 20 RPM per sample with one sample 500 off.
    std::vector<int16_t> x;
    for (int i = 0; i < 80; ++i) x.push_back(static_cast<int16_t>(2000 + 20 * i));
    x[50] = static_cast<int16_t>(x[50] + 500);
    SpikeChannelParams p = Channel(2);
    p.wheelChannel = 2;
    const int found = CheckSpikeChannel(x, p, true);
    EXPECT_GE(found, 1);
    EXPECT_NEAR(x[50], 3000, 25);
}

TEST_F(Spikes, CountOnlyOnACleanFileSaysSo)
{
    dialogs.autoOk = true;   // the messages are expected
    WriteDat(V2({Ramp(500, 3000, 4000)}));
    s.prefs.Pref[kPrefAutoEditNoise] = 0;
    EditNoiseSpikes(s, dialogs, s.test.CurrentTestPath, mode);
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"No noise spikes found."});
    EXPECT_EQ(mode, 1);
}

TEST_F(Spikes, TheTestsNameIsTakenAsTheProgramsText)
{
    dialogs.autoOk = true;   // the messages are expected
    WriteDat(V2({Ramp(500, 3000, 4000)}));
    std::filesystem::rename(path("run1.DAT"), path("Gr\u00FC\u00DFe \u2713.DAT"));
    s.test.CurrentTestPath = path("Gr\u00FC\u00DFe \u2713.cfg");
    s.prefs.Pref[kPrefAutoEditNoise] = 0;
    EditNoiseSpikes(s, dialogs, s.test.CurrentTestPath, mode);
    EXPECT_EQ(s.test.CurrentTestName, "Gr\xFC\xDF" "e \u2713.cfg");
}

TEST_F(Spikes, NoToTheRepairLeavesTheFileByteIdentical)
{
    std::vector<int16_t> x = SpikeLevel(300, 3000);
    x[100] = 6000;
    const std::string original = WriteDat(V2({x, x}));
    s.prefs.Pref[kPrefAutoEditNoise] = 0;
    dialogs.answer(MsgAnswer::No);
    EditNoiseSpikes(s, dialogs, s.test.CurrentTestPath, mode);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Edit Out 'Noise Spikes' ?");
    EXPECT_EQ(dialogs.shown[0].text.substr(0, 3), " 2 ");
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(Read("run1.DAT"), original);
    EXPECT_FALSE(Exists("run1.BAK"));
}

TEST_F(Spikes, RepairKeepsABackupAndEditsTheFile)
{
    dialogs.autoOk = true;   // the messages are expected
    std::vector<int16_t> x = SpikeLevel(300, 3000);
    x[100] = 6000;
    const std::string original = WriteDat(V2({x, x}));
    s.prefs.Pref[kPrefAutoEditNoise] = 0;
    dialogs.answer(MsgAnswer::Yes);   // edit them out now
    dialogs.answer(MsgAnswer::Yes);   // the warning
    dialogs.answer(MsgAnswer::OK);    // the list of spikes found
    EditNoiseSpikes(s, dialogs, s.test.CurrentTestPath, mode);
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[1].title, "!!!  Warning  !!!");
    EXPECT_EQ(dialogs.shown[2].text, "These noise spikes were found:\r\r   1 Noise spikes found in Engine RPM\r"
                                     "   1 Noise spikes found in Freq Channel # 2\r");
    EXPECT_EQ(Read("run1.BAK"), original);
    const std::optional<DatFile> edited = loadDatFile(path("run1.DAT"));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->v2file.Rpm[1], SpikeLevel(300, 3000));
    EXPECT_EQ(edited->v2file.Rpm[2], SpikeLevel(300, 3000));

    // A second repair keeps the backup of the recording as it was first.
    mode = 0;
    dialogs.answer(MsgAnswer::Yes);
    EditNoiseSpikes(s, dialogs, s.test.CurrentTestPath, mode);
    EXPECT_EQ(Read("run1.BAK"), original);
}

// The backup comes first: when it can not be made, or the edited file can not
// be written, the data file stays as it was and the user is told.
TEST_F(Spikes, FailedBackupOrWriteLeavesTheDataFileAsItWas)
{
    std::vector<int16_t> x = SpikeLevel(300, 3000);
    x[100] = 6000;
    const std::string original = WriteDat(V2({x, x}));
    s.prefs.Pref[kPrefAutoEditNoise] = 1;   // edit at once
    struct Case {
        const char* failing;   // the file the writer refuses
        const char* message;
        const char* named;   // the file the message names
        bool backupMade;
    };
    for (const Case& c : {Case{".BAK", "a backup copy of the data file could not be made", "run1.BAK", false},
                          Case{".DAT", "the data file could not be written", "run1.DAT", true}}) {
        SCOPED_TRACE(c.failing);
        std::filesystem::remove(path("run1.BAK"));
        dialogs.shown.clear();
        int writes = 0;
        NoiseSpikeWindows w;
        w.write = [&](const std::string& p, std::string_view bytes, std::string* error) {
            ++writes;
            if (p.size() >= 4 && p.substr(p.size() - 4) == c.failing) {
                *error = "disk full";
                return false;
            }
            return writeFileAtomic(p, bytes, error);
        };
        dialogs.answer(MsgAnswer::OK);   // the failure
        mode = 0;
        EditNoiseSpikes(s, dialogs, s.test.CurrentTestPath, mode, w);
        EXPECT_EQ(Read("run1.DAT"), original);
        EXPECT_EQ(writes, c.backupMade ? 2 : 1);
        EXPECT_EQ(Exists("run1.BAK"), c.backupMade);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, "The noise spikes were not edited out: " + std::string(c.message) +
                                             ":\r\r    " + ShownPath(path(c.named)) +
                                             "\r\rdisk full\r\rThe data file has not been changed.");
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    }
}

// The edit rewrites the recording, whose runs the lap file holds: a lap
// file that is there but can not be read stops it before anything is
// looked for or asked, naming the lap file, as every command that rewrites
// a test's recording does.
TEST_F(Spikes, ALapFileThatDoesNotReadStopsTheEditBeforeItAsks)
{
    std::vector<int16_t> x = SpikeLevel(300, 3000);
    x[100] = 6000;
    const std::string original = WriteDat(V2({x, x}));
    for (const test::FileKind kind : {test::FileKind::Folder, test::FileKind::Pipe, test::FileKind::OverLimit}) {
        for (const int style : {0, 1}) {
            SCOPED_TRACE(std::string(test::FileKindName(kind)) + ", style " + std::to_string(style));
            std::filesystem::remove_all(path("run1.LAP"));
            test::PlantFile(path("run1.LAP"), kind, "0\r\n", kLapFileLimit);
            dialogs.shown.clear();
            dialogs.autoOk = true;   // the message is expected
            s.prefs.Pref[kPrefAutoEditNoise] = style;
            mode = 0;
            EditNoiseSpikes(s, dialogs, s.test.CurrentTestPath, mode);
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_NE(dialogs.shown[0].text.find(path("run1.LAP")), std::string::npos) << dialogs.shown[0].text;
            EXPECT_EQ(Read("run1.DAT"), original);
            EXPECT_FALSE(Exists("run1.BAK"));
        }
    }
    std::filesystem::remove_all(path("run1.LAP"));
}

TEST_F(Spikes, EditAtOnceWithFewSpikesAsksNothing)
{
    // Pref 4 = 1: 2 % spikes are edited without the warning, below the 5 %
    // channel report and the 10 % question.
    std::vector<int16_t> x = SpikeLevel(500, 3000);
    for (int i = 20; i < 500; i += 50) x[i] = 6000;
    WriteDat(V2({x}));
    s.prefs.Pref[kPrefAutoEditNoise] = 1;
    mode = 0;
    EditNoiseSpikes(s, dialogs, s.test.CurrentTestPath, mode);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(loadDatFile(path("run1.DAT"))->v2file.Rpm[1], SpikeLevel(500, 3000));
}

TEST_F(Spikes, EmptyRecordingIsNotOpened)
{
    dialogs.autoOk = true;   // the messages are expected
    const std::string original = WriteDat(V1({{}}));
    s.prefs.Pref[kPrefAutoEditNoise] = 1;
    mode = 0;
    EditNoiseSpikes(s, dialogs, s.test.CurrentTestPath, mode);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Number of Engine RPM points (channel 1) is zero.  Exiting."});
    EXPECT_EQ(Read("run1.DAT"), original);
}

TEST_F(Spikes, VersionOneWindowsStayWithinTheirChannel)
{
    dialogs.autoOk = true;   // the messages are expected
    // Channel 1 ends in a dropout; channel 2 begins at full RPM. Reading on
    // into channel 2 would call the dropout a spike and rewrite it.
    std::vector<int16_t> c1 = SpikeLevel(200, 5000);
    c1[198] = c1[199] = 0;
    std::vector<int16_t> c2 = SpikeLevel(200, 5000);
    c2[0] = 4000;
    const std::string original = WriteDat(V1({c1, c2}));
    s.prefs.Pref[kPrefAutoEditNoise] = 0;
    EditNoiseSpikes(s, dialogs, s.test.CurrentTestPath, mode);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"No noise spikes found."});
    EXPECT_EQ(Read("run1.DAT"), original);
}
