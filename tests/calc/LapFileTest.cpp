// The lap file: its exact layout, round trips, the run list, and damaged or
// missing files.
#include <gtest/gtest.h>

#include <filesystem>

#include "calc/LapFile.h"
#include "core/ProgramState.h"
#include "library/DataFile.h"
#include "support/FakeServices.h"
#include "support/FileStates.h"

using namespace zl;

namespace {

struct LapFixture : ::testing::Test {
    test::TempFolder dir;
    ProgramState s;
    test::FakeDialogs dialogs;

    void SetUp() override
    {
        s.layout = dynoEditionSpecLayout();
        s.programFolder = dir.path();
        s.test.CurrentTestPath = dir.file("run1.cfg");
    }

    // A data file beside the test: version 2 (one RPM channel of 1000
    // samples at 100 per second) or version 1 with `channels` channels of
    // 100 samples.
    void DataFile(bool v2, int channels = 3)
    {
        std::string bytes;
        if (v2) {
            DatFileV2 f;
            f.header.Product = "Zephy-log v23.1 ";
            f.header.NumRPMChannels = 1;
            f.header.Rpm.Freq[1] = 10000;
            f.header.Rpm.Clock[1] = 1000000;
            f.Rpm[1].assign(1000, 2000);
            bytes = *buildDatFileV2(f);
        } else {
            DatFileV1 f;
            f.header.Product = "Zephy-log v1.1 ";
            f.header.FreqHz1 = 30;
            f.header.FreqHz2 = 40;
            f.header.FreqHz3 = -99;
            f.channels.assign(channels, std::vector<int16_t>(100, 7));
            bytes = *buildDatFileV1(f);
        }
        test::writeFile(dir.file("run1.DAT"), bytes);
    }

    void Runs(std::vector<std::tuple<double, double, std::array<int32_t, 3>, std::array<int32_t, 3>>> runs)
    {
        s.runs.LapStartTime.assign(runs.size() + 1, 0);
        s.runs.LapEndTime.assign(runs.size() + 1, 0);
        s.runs.LapSegmentsA.assign(runs.size() + 1, {});
        s.runs.LapSegmentsB.assign(runs.size() + 1, {});
        for (size_t i = 0; i < runs.size(); ++i) {
            auto [start, end, a, b] = runs[i];
            s.runs.LapStartTime[i + 1] = start;
            s.runs.LapEndTime[i + 1] = end;
            s.runs.LapSegmentsA[i + 1] = a;
            s.runs.LapSegmentsB[i + 1] = b;
        }
    }

    bool Write(const std::string& name, int count, int32_t shift = 0)
    {
        return WriteLapFile(s, dir.file(name), count, s.runs.LapSegmentsA, s.runs.LapSegmentsB, shift);
    }
};

TEST_F(LapFixture, VersionTwoLayoutAndRoundTrip)
{
    dialogs.autoOk = true;   // the messages are expected
    DataFile(true);
    ReadLapFile(s, dialogs, s.runs.RunCount);   // no lap file yet
    ASSERT_EQ(dialogs.shown.size(), 1u);
    dialogs.shown.clear();

    s.dat.DatIsV2 = 1;
    Runs({{0, 8.53, {1, 0, 0}, {853, 0, 0}}, {0, 12.25, {900, 0, 0}, {1000, 0, 0}}});
    ASSERT_TRUE(Write("run1.LAP", 2));
    const std::string first = test::readFile(dir.file("run1.LAP"));
    EXPECT_EQ(first, " 2 \r\n 0 , 8.53 , 1 , 853  \r\n 0 , 12.25 , 900 , 1000  \r\n");

    RunsAndLaps fresh;
    s.runs = fresh;
    int count = -1;
    ReadLapFile(s, dialogs, count);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(count, 2);
    EXPECT_EQ(s.calc.OutputChannelIndex[1], 100);
    EXPECT_EQ(s.runs.LapEndTime[1], 8.53);
    EXPECT_EQ(s.runs.LapSegmentsA[2][0], 900);
    EXPECT_EQ(s.runs.LapSegmentsB[2][0], 1000);

    ASSERT_TRUE(Write("again.LAP", count));
    EXPECT_EQ(test::readFile(dir.file("again.LAP")), first);
}

TEST_F(LapFixture, VersionOneCarriesOnePairPerChannel)
{
    DataFile(false, 3);
    s.dat.DatIsV2 = 0;
    s.dat.DatHeader1.Channels = 3;
    Runs({{0, 5.5, {1, 102, 203}, {100, 200, 300}}});
    ASSERT_TRUE(Write("run1.LAP", 1));
    const std::string first = test::readFile(dir.file("run1.LAP"));
    EXPECT_EQ(first, " 1 \r\n 0 , 5.5 , 1 , 100  102 , 200  203 , 300  \r\n");

    s.runs = RunsAndLaps{};
    int count = 0;
    ReadLapFile(s, dialogs, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(s.runs.LapSegmentsA[1], (std::array<int32_t, 3>{1, 102, 203}));
    EXPECT_EQ(s.runs.LapSegmentsB[1], (std::array<int32_t, 3>{100, 200, 300}));
    EXPECT_EQ(s.calc.OutputChannelIndex[1], 30);
    EXPECT_EQ(s.calc.OutputChannelIndex[2], 40);
    EXPECT_EQ(s.calc.OutputChannelIndex[3], -99);
    ASSERT_TRUE(Write("again.LAP", count));
    EXPECT_EQ(test::readFile(dir.file("again.LAP")), first);
}

// A run marked outside the recording makes the lap file damaged: its
// message, and the runs in memory stay as they were (nothing is clamped into
// a wrong stretch of the test).
TEST_F(LapFixture, MarksOutsideTheRecordingMakeTheLapFileDamaged)
{
    dialogs.autoOk = true;   // the messages are expected
    // Version 1: channel 1 holds samples 1 to 100, channel 2 101 to 200,
    // channel 3 201 to 300 of the file.
    DataFile(false, 3);
    const std::string path = dir.file("run1.LAP");
    const std::string good = " 2 \r\n 0 , 5 , 1 , 100  101 , 200  201 , 300  \r\n 0 , 5 , 0 , 50  150 , 0  250 , 260  \r\n";
    test::writeFile(path, good);
    int count = 0;
    ReadLapFile(s, dialogs, count);
    ASSERT_EQ(count, 2);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(s.runs.LapSegmentsA[2], (std::array<int32_t, 3>{0, 150, 250}));
    EXPECT_EQ(s.runs.LapSegmentsB[2], (std::array<int32_t, 3>{50, 0, 260}));

    const struct {
        const char* from;
        const char* to;
    } damaged[] = {
        {" 1 , 100 ", "-2147483648 , 2147483647 "},   // both ends far outside
        {" 1 , 100 ", " 1 , 101 "},                    // channel 1 runs into channel 2
        {" 201 , 300 ", " 201 , 301 "},                // past the file's last sample
        {" 101 , 200 ", " 100 , 200 "},                // channel 2 starts in channel 1
        {" 1 , 100 ", "-1 , 100 "},
    };
    for (const auto& d : damaged) {
        std::string text = good;
        text.replace(text.find(d.from), std::string(d.from).size(), d.to);
        SCOPED_TRACE(text);
        test::writeFile(path, text);
        s.dat.FaultsReported.clear();
        dialogs.shown.clear();
        int again = 7;
        ReadLapFile(s, dialogs, again);
        EXPECT_EQ(again, 7);
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{LapFileFaultText(path, dir.file("run1.DAT"))});
        EXPECT_EQ(s.runs.LapSegmentsA[2], (std::array<int32_t, 3>{0, 150, 250}));
        EXPECT_FALSE(LapFileFitsRecording(text, s.dat));
    }

    // Version 2: the marks count channel 1's 1000 samples.
    DataFile(true);
    for (const char* text : {" 1 \r\n 0 , 5 , -2147483648 , 2147483647  \r\n", " 1 \r\n 0 , 5 , 1 , 1001  \r\n"}) {
        test::writeFile(path, text);
        s.dat.FaultsReported.clear();
        dialogs.shown.clear();
        int again = 7;
        ReadLapFile(s, dialogs, again);
        EXPECT_EQ(again, 7) << text;
        EXPECT_EQ(dialogs.shown.size(), 1u) << text;
    }
    EXPECT_TRUE(LapFileFitsRecording(" 1 \r\n 0 , 5 , 1 , 1000  \r\n", s.dat));
}

TEST_F(LapFixture, ALapFileThatDoesNotReadAsOneIsReportedAsNotFitting)
{
    dialogs.autoOk = true;   // the messages are expected
    DataFile(true);
    const std::string path = dir.file("run1.LAP");
    const char* const garbage[] = {
        "\x89PNG\r\n\x1a\n\x00\x00",
        " 3 \r\n 0 , 5 , 1 , 100  \r\n",          // fewer run lines than its count
        " 1 \r\n 0 , 5 , 1 \r\n",                  // a run line without its last mark
        " 1 \r\n 0 , 5 , 1 , 1OO  \r\n",           // letters for digits
        " 2.5 \r\n 0 , 5 , 1 , 100  \r\n",
        "",
    };
    for (const char* text : garbage) {
        SCOPED_TRACE(text);
        test::writeFile(path, text);
        EXPECT_FALSE(LapFileParses(test::readFile(path), 1));
        dialogs.shown.clear();
        s.dat.FaultsReported.clear();
        s.runs = RunsAndLaps{};
        int count = -1;
        ReadLapFile(s, dialogs, count);
        EXPECT_EQ(count, -1);
        ASSERT_EQ(dialogs.texts(), std::vector<std::string>{LapFileFaultText(path, dir.file("run1.DAT"))});
        // Once for the file, however often it is read.
        ReadLapFile(s, dialogs, count);
        EXPECT_EQ(dialogs.shown.size(), 1u);
    }
    EXPECT_TRUE(LapFileParses(" 2 \r\n 0 , 8.53 , 1 , 853  \r\n 0 , 12.25 , 900 ,-2125  \r\n", 1));
    EXPECT_TRUE(LapFileParses(" 1\n 60 , 1.5E+02 , , 100 , 2 , 200 , 3 , 300 \n", 3));
    EXPECT_TRUE(LapFileParses(" 0 \r\n", 1));
}

TEST_F(LapFixture, SplitFormAndLineFeedsReadAlike)
{
    RunsAndLaps t;
    const int n = ParseLapFile(" 1\n 60 , 120 , 1 , 100 , 2 , 200 , 3 , 300 \n", 3, t);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(t.LapStartTime[1], 60);
    EXPECT_EQ(t.LapEndTime[1], 120);
    EXPECT_EQ(t.LapSegmentsA[1], (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(t.LapSegmentsB[1], (std::array<int32_t, 3>{100, 200, 300}));
}

TEST_F(LapFixture, ZeroRunsAndMissingFile)
{
    dialogs.autoOk = true;   // the messages are expected
    DataFile(true);
    test::writeFile(dir.file("run1.lap"), "0\r\n");   // as the download creates it
    int count = 7;
    ReadLapFile(s, dialogs, count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(dialogs.shown.empty());
    std::string text;
    int listCount = -1;
    ReadLapList(s, dir.file("run1.lap"), text, listCount);
    EXPECT_EQ(listCount, 0);
    EXPECT_EQ(text, " 0");

    std::filesystem::remove(dir.file("run1.lap"));
    count = 7;
    ReadLapFile(s, dialogs, count);
    EXPECT_EQ(count, 7);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Lap File not found for:\r\n\r\n    " + dir.file("run1.lap"));
    // The run list falls back to one run.
    ReadLapList(s, dir.file("run1.lap"), text, listCount);
    EXPECT_EQ(listCount, 1);
}

// A lap file that is there but cannot be read is named as what it is, not
// as missing; the runs stay as they were and the file as it is.
TEST_F(LapFixture, ALapFileThatCannotBeReadIsNotReportedMissing)
{
    using test::FileKind;
    dialogs.autoOk = true;   // the messages are looked at
    DataFile(true);
    for (FileKind kind : {FileKind::Pipe, FileKind::Zero, FileKind::Folder, FileKind::Unreadable,
                          FileKind::OverLimit}) {
        SCOPED_TRACE(test::FileKindName(kind));
        test::PlantFile(dir.file("run1.LAP"), kind, " 0 \r\n", kLapFileLimit, '\n');
        const std::string before = test::FileFingerprint(dir.file("run1.LAP"));
        s.dat.FaultsReported.clear();
        dialogs.shown.clear();
        int count = 7;
        ReadLapFile(s, dialogs, count);
        EXPECT_EQ(count, 7);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_NE(dialogs.shown[0].text.find(dir.file("run1.LAP")), std::string::npos) << dialogs.shown[0].text;
        EXPECT_EQ(dialogs.shown[0].text.find("not found"), std::string::npos) << dialogs.shown[0].text;
        EXPECT_EQ(test::FileFingerprint(dir.file("run1.LAP")), before);
    }
}

// A lap file of the largest count padded to its limit with line ends is
// read as quickly as its runs: what follows them is never split.
TEST_F(LapFixture, ALapFileAtItsLimitIsReadByItsRuns)
{
    std::string text = " 2 \r\n 0 , 1 , 1 , 100 \r\n 1 , 2 , 101 , 200 \r\n";
    text.resize(static_cast<size_t>(kLapFileLimit), '\n');
    EXPECT_TRUE(LapFileParses(text, 1));
    RunsAndLaps t;
    EXPECT_EQ(ParseLapFile(text, 1, t), 2);
    EXPECT_EQ(t.LapSegmentsB[2][0], 200);
}

// The run count is an Integer: 32,767 runs are read, one more is no count
// the program can hold, by every reader of the count.
TEST(LapFileRunLimit, ThirtyTwoThousandSevenHundredSixtySevenRunsAndNotOneMore)
{
    for (const int runs : {32767, 32768}) {
        SCOPED_TRACE(runs);
        const bool held = runs <= 32767;
        std::string text = " " + std::to_string(runs) + " \r\n";
        for (int i = 0; i < runs; ++i)
            text += " 0 , 1 , 1 , 100 \r\n";
        EXPECT_EQ(LapFileParses(text, 1), held);
        RunsAndLaps t;
        EXPECT_EQ(ParseLapFile(text, 1, t), held ? runs : 0);
        std::vector<float> lapTimes;
        std::string list;
        int count = -1;
        ParseLapList(text, true, lapTimes, list, count);
        EXPECT_EQ(count, held ? runs : 1);
    }
}

TEST_F(LapFixture, RunListTakesTheSecondValue)
{
    s.dat.DatIsV2 = 1;
    Runs({{0, 8.53, {1, 0, 0}, {853, 0, 0}}, {60, 120, {6000, 0, 0}, {12000, 0, 0}}});
    ASSERT_TRUE(Write("run1.LAP", 2));
    // After the write the end time in memory is the run's length.
    EXPECT_EQ(s.runs.LapEndTime[2], 60);
    std::string text;
    int count = 0;
    ReadLapList(s, dir.file("run1.LAP"), text, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(text, " 2");
    EXPECT_FLOAT_EQ(s.runs.LapTimes[1], 8.53f);
    EXPECT_FLOAT_EQ(s.runs.LapTimes[2], 120);
}

TEST_F(LapFixture, ShiftMovesEveryMark)
{
    s.dat.DatIsV2 = 0;
    s.dat.DatHeader1.Channels = 2;
    Runs({{0, 3, {100, 200, 0}, {400, 500, 0}}});
    ASSERT_TRUE(Write("run1.LAP", 1, -25));
    EXPECT_EQ(test::readFile(dir.file("run1.LAP")), " 1 \r\n 0 , 3 , 75 , 375  175 , 475  \r\n");
}

TEST_F(LapFixture, TablesAreSizedFromTheFile)
{
    // More runs than any fixed table would hold, and fewer lines than the
    // count announces: the tables take the count, missing entries stay.
    std::string text = " 5000 \r\n";
    for (int i = 1; i <= 3; ++i) text += " 0 , " + std::to_string(i) + " , 1 , 2  \r\n";
    RunsAndLaps t;
    EXPECT_EQ(ParseLapFile(text, 1, t), 5000);
    ASSERT_EQ(t.LapEndTime.size(), 5001u);
    EXPECT_EQ(t.LapEndTime[3], 3);
    EXPECT_EQ(t.LapEndTime[5000], 0);

    // A short line leaves what it does not hold.
    t.LapSegmentsB[1][0] = 77;
    ParseLapFile(" 1\r\n 4 , 5 , 6\r\n", 1, t);
    EXPECT_EQ(t.LapStartTime[1], 4);
    EXPECT_EQ(t.LapSegmentsA[1][0], 6);
    EXPECT_EQ(t.LapSegmentsB[1][0], 77);

    // Counts outside the Integer range read as no runs; an empty file too.
    EXPECT_EQ(ParseLapFile("99999\r\n", 1, t), 0);
    EXPECT_EQ(ParseLapFile("-3\r\n", 1, t), 0);
    EXPECT_EQ(ParseLapFile("", 1, t), 0);
}

TEST_F(LapFixture, FailedWriteKeepsTheOldFile)
{
    s.dat.DatIsV2 = 1;
    Runs({{0, 1, {1, 0, 0}, {2, 0, 0}}});
    std::string error;
    EXPECT_FALSE(WriteLapFile(s, dir.file("no-such-folder/run1.LAP"), 1, s.runs.LapSegmentsA, s.runs.LapSegmentsB, 0,
                              &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
