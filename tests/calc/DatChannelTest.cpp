// Reading channel samples from data files of both versions, written by the
// program's own data-file writer.
#include <gtest/gtest.h>

#include <numeric>

#include "calc/DatChannel.h"
#include "core/ProgramState.h"
#include "library/DataFile.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

std::vector<int16_t> Ramp(int16_t from, int n)
{
    std::vector<int16_t> v(n);
    std::iota(v.begin(), v.end(), from);
    return v;
}

// Version 1: three channels of ten samples, 100.., 200.., 300...
std::string V1File(std::vector<std::vector<int16_t>> channels, int16_t freq1 = 100, int16_t freq3 = 100)
{
    DatFileV1 f;
    f.header.Product = "Zephy-log v1.1 ";
    f.header.FreqHz1 = freq1;
    f.header.FreqHz2 = freq1;
    f.header.FreqHz3 = freq3;
    f.channels = std::move(channels);
    return *buildDatFileV1(f);
}

// Version 2: RPM channel 1 (10 samples), analog channel 1 (30 samples),
// lap-timer channel 1 (12 values).
std::string V2File()
{
    DatFileV2 f;
    f.header.Product = "Zephy-log v23.1 ";
    f.header.NumRPMChannels = 1;
    f.header.NumAnalogChannels = 1;
    f.header.NumTimerChannels = 1;
    f.header.Rpm.Freq[1] = 10000;
    f.header.Rpm.Clock[1] = 1000000;
    f.Rpm[1] = Ramp(1000, 10);
    f.Analog[1] = Ramp(0, 30);
    f.Analog[1][4] = -99;
    for (int i = 1; i <= 12; ++i) f.Timer[1].push_back(10.5f * i);
    return *buildDatFileV2(f);
}

DataHeaders Header(const std::string& bytes)
{
    DataHeaders h;
    h.DatHeader1 = *readDatHeader1(bytes);
    if (datProductIsV2(h.DatHeader1.Product)) {
        h.DatIsV2 = 1;
        h.DatHeader2 = *readDatHeader2(bytes);
    }
    return h;
}

struct Read {
    std::vector<int16_t> rows;
    DatChannelRead result;
    int64_t count;
};

Read ReadFrom(const std::string& bytes, int64_t start, int64_t count, int64_t step, int column = 1, size_t rows = 64)
{
    DatMemorySource src(bytes);
    Read r;
    r.rows.assign(rows, 555);
    r.count = count;
    std::vector<float> timer;
    r.result = ReadDatChannel(src, Header(bytes), r.rows, start, r.count, step, column, timer);
    return r;
}

std::vector<int16_t> First(const Read& r, size_t n) { return {r.rows.begin(), r.rows.begin() + n}; }

TEST(ReadDatChannel, VersionOneSequence)
{
    const std::string f = V1File({Ramp(100, 10), Ramp(200, 10), Ramp(300, 10)});
    // Start 1, Count 2: byte positions 105, 107 and 109.
    Read r = ReadFrom(f, 1, 2, 1);
    EXPECT_EQ(First(r, 4), (std::vector<int16_t>{101, 102, 103, 555}));
    EXPECT_EQ(r.result.valuesRead, 3);
    // Start 0, Step 2, Count 3: offsets 0, 2, 4, 6.
    r = ReadFrom(f, 0, 3, 2);
    EXPECT_EQ(First(r, 4), (std::vector<int16_t>{100, 102, 104, 106}));
    // Channel 2's stretch begins after channel 1's.
    r = ReadFrom(f, 10, 2, 1, 2);
    EXPECT_EQ(First(r, 3), (std::vector<int16_t>{200, 201, 202}));
}

TEST(ReadDatChannel, VersionOneStopsAtTheChannelsEnd)
{
    const std::string f = V1File({Ramp(100, 10), Ramp(200, 10), Ramp(300, 10)});
    // All data of channel 2 from its second sample, one row more than it holds.
    Read r = ReadFrom(f, 11, 9, 1, 2);
    EXPECT_EQ(First(r, 10), (std::vector<int16_t>{201, 202, 203, 204, 205, 206, 207, 208, 209, -99}));
    EXPECT_EQ(r.result.valuesRead, 9);
    EXPECT_TRUE(r.result.clamped);
    EXPECT_FALSE(r.result.shortFile);
    // Thinned reads stop there too, never reading channel 3.
    r = ReadFrom(f, 17, 3, 2, 2);
    EXPECT_EQ(First(r, 4), (std::vector<int16_t>{207, 209, -99, -99}));
    // Nothing past the last channel.
    r = ReadFrom(f, 30, 2, 1);
    EXPECT_EQ(First(r, 3), (std::vector<int16_t>{-99, -99, -99}));
    EXPECT_EQ(r.result.valuesRead, 0);
}

TEST(ReadDatChannel, VersionTwoStretches)
{
    const std::string f = V2File();
    const DataHeaders h = Header(f);
    const int64_t analog = h.DatHeader2.Analog.Strt[1];
    // Step 3, Count 9: ten values from positions Strt, Strt + 6, ... Strt + 54.
    Read r = ReadFrom(f, analog, 9, 3, 6);
    EXPECT_EQ(First(r, 10), (std::vector<int16_t>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27}));
    // A gap is read as it is.
    r = ReadFrom(f, analog + 2, 3, 1, 6);
    EXPECT_EQ(First(r, 4), (std::vector<int16_t>{1, 2, 3, -99}));
    // One more value than the channel holds: -99, not the next channel.
    r = ReadFrom(f, analog, 10, 3, 6);
    EXPECT_EQ(r.rows[10], -99);
    EXPECT_TRUE(r.result.clamped);
    r = ReadFrom(f, h.DatHeader2.Rpm.Strt[1], 12, 1);
    EXPECT_EQ(First(r, 13), (std::vector<int16_t>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, -99, -99, -99}));
    // A start in no channel's stretch (the header) reads nothing.
    r = ReadFrom(f, 1634, 9, 3);
    EXPECT_EQ(r.result.valuesRead, 0);
    EXPECT_EQ(r.rows[0], -99);
}

TEST(ReadDatChannel, RowsAreLimitedToTheTarget)
{
    const std::string f = V2File();
    Read r = ReadFrom(f, Header(f).DatHeader2.Analog.Strt[1], 1000000, 1, 6, 5);
    EXPECT_EQ(r.rows, (std::vector<int16_t>{0, 1, 2, 3, -99}));
    EXPECT_TRUE(r.result.clamped);
}

TEST(ReadDatChannel, LapTimerValues)
{
    const std::string f = V2File();
    DatMemorySource src(f);
    std::vector<int16_t> none;
    std::vector<float> timer;
    int64_t count = 0;
    ReadDatChannel(src, Header(f), none, 0, count, 1, 30, timer);
    EXPECT_EQ(count, 12);
    ASSERT_EQ(timer.size(), 14u);   // rows 1 to 13
    EXPECT_FLOAT_EQ(timer[1], 10.5f);
    EXPECT_FLOAT_EQ(timer[12], 126);
    EXPECT_EQ(timer[13], 0);
    // A timer channel that was not recorded, and a version-1 file.
    ReadDatChannel(src, Header(f), none, 0, count, 1, 31, timer);
    EXPECT_EQ(count, 0);
    const std::string v1 = V1File({Ramp(1, 4)});
    DatMemorySource src1(v1);
    ReadDatChannel(src1, Header(v1), none, 0, count, 1, 30, timer);
    EXPECT_EQ(count, 0);
}

TEST(ReadDatChannel, VersionOneBeaconMarks)
{
    // Channel 3 holds lap-timer marks: groups of four samples at 100 per second.
    std::vector<int16_t> marks = {0, 0, 37, 0, 0, 0, -37, 0, 0, -99, 0, 5, 0, 0, 0, 0};
    const std::string f = V1File({Ramp(0, 16), Ramp(0, 16), marks}, 100, -99);
    Read r = ReadFrom(f, 32, 3, 4, 3);
    EXPECT_EQ(First(r, 4), (std::vector<int16_t>{237, -237, -99, 0}));
    // Every sample: the marks as recorded.
    r = ReadFrom(f, 32, 3, 1, 3);
    EXPECT_EQ(First(r, 4), (std::vector<int16_t>{0, 0, 37, 0}));
    // Another column of the same stretch is read as plain samples.
    r = ReadFrom(f, 32, 0, 4, 2);
    EXPECT_EQ(r.rows[0], 0);

    // A mark that would read as a gap is kept as a mark (200 per second: U = 50).
    const std::string g = V1File({Ramp(0, 4), Ramp(0, 4), {0, -49, 0, 0}}, 200, -99);
    r = ReadFrom(g, 8, 0, 4, 3);
    EXPECT_EQ(r.rows[0], -100);
}

TEST(ReadDatChannel, FileShorterThanItsHeader)
{
    std::string f = V2File();
    const DataHeaders h = Header(f);
    const int64_t analog = h.DatHeader2.Analog.Strt[1];
    // Cut the file after the analog channel's sixth sample (and half a byte more).
    const std::string cut = f.substr(0, static_cast<size_t>(analog - 1 + 2 * 6 + 1));
    DatMemorySource src(cut);
    std::vector<int16_t> rows(40, 555);
    std::vector<float> timer;
    int64_t count = 29;
    const DatChannelRead r = ReadDatChannel(src, h, rows, analog, count, 1, 6, timer);
    EXPECT_TRUE(r.shortFile);
    EXPECT_EQ(r.valuesRead, 6);
    EXPECT_EQ(std::vector<int16_t>(rows.begin(), rows.begin() + 8), (std::vector<int16_t>{0, 1, 2, 3, -99, 5, -99, -99}));
    EXPECT_EQ(rows[29], -99);
    EXPECT_EQ(rows[30], 555);
    // The lap-timer values are gone altogether.
    count = 0;
    EXPECT_TRUE(ReadDatChannel(src, h, rows, 0, count, 1, 30, timer).shortFile);
    EXPECT_EQ(count, 0);
}

TEST(ReadDatChannel, CurrentTestsDataFile)
{
    test::TempFolder dir;
    ProgramState s;
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the messages are expected
    s.programFolder = dir.path();
    s.test.CurrentTestPath = dir.file("pull.cfg");
    const std::string f = V2File();
    test::writeFile(dir.file("pull.dat"), f);
    ReadDatHeader(s, dialogs, dir.file("pull.dat"));
    s.calc.RawData.resize(20, 7);
    std::vector<float> timer;
    int64_t count = 3;
    ReadDatChannel(s, dialogs, s.dat.DatHeader2.Rpm.Strt[1], count, 1, 1, timer);
    EXPECT_EQ(std::vector<int16_t>(s.calc.RawData.columns[1].begin(), s.calc.RawData.columns[1].begin() + 4),
              (std::vector<int16_t>{1000, 1001, 1002, 1003}));
    EXPECT_TRUE(dialogs.shown.empty());

    // Truncated: reported once for the file.
    test::writeFile(dir.file("pull.dat"), f.substr(0, f.size() - 20));
    count = 0;
    ReadDatChannel(s, dialogs, 0, count, 1, 30, timer);
    count = 0;
    ReadDatChannel(s, dialogs, 0, count, 1, 30, timer);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("is shorter than its header says"), std::string::npos);
    EXPECT_EQ(count, 7);
}

} // namespace
