// The recorded-data conversion: the USB box's sample table (time base from
// the record counter, RPM from timer periods, GPS references, values out of
// range) and the stream road (grid, repair, cut, salvage, stamp wrap, zero
// fill), read back through the data-file header.
#include <gtest/gtest.h>

#include "comms/RecordedData.h"
#include "core/DatHeader.h"
#include "core/ProgramState.h"
#include "core/state/UsbState.h"
#include "library/DataFile.h"
#include "support/FakeServices.h"

namespace zl {
namespace recorded_test {

std::vector<int16_t> block(const std::string& file, int32_t strt, int32_t pts)
{
    std::vector<int16_t> out;
    for (int32_t i = 0; i < pts; ++i) {
        const size_t at = static_cast<size_t>(strt - 1 + 2 * i);
        out.push_back(static_cast<int16_t>(static_cast<uint8_t>(file[at]) | (static_cast<uint8_t>(file[at + 1]) << 8)));
    }
    return out;
}

TEST(SampleTableRoad, TimeBaseRpmAndHeader)
{
    UsbSampleTable t;
    // Columns 1 to 5; column 0 is the live display's, before the recording.
    const int counter[] = {7, 10, 11, 14, 14, 15};
    const int analog[] = {0, 100, 200, 300, 400, 500};
    for (int k = 0; k <= 5; ++k) {
        t.set(kUsbCounterRow, k, counter[k]);
        t.set(1, k, 1250);
        t.set(4, k, analog[k]);
    }
    RecordedDataInput in;
    in.channelMask = "YNNY";
    const RecordedDataResult r = ConvertSampleTable(t, 5, in);
    ASSERT_TRUE(r.ok);
    const auto h = readDatHeader2(r.fileBytes);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Product, "Zephy-log v23.1");
    EXPECT_EQ(h->NumRPMChannels, 3);
    EXPECT_EQ(h->NumAnalogChannels, 25);
    EXPECT_EQ(h->NumSwitchChannels, 0);
    EXPECT_EQ(h->NumTimerChannels, 0);
    EXPECT_EQ(h->Rpm.Freq[1], 640000);
    EXPECT_EQ(h->Rpm.Clock[1], 32000000);
    EXPECT_EQ(h->Rpm.Strt[1], 1635);
    // Column 1 sets the start; the repeated counter adds nothing; the jump of
    // 3 in a take without the box's timer adds only its record's sample.
    EXPECT_EQ(block(r.fileBytes, h->Rpm.Strt[1], h->Rpm.Pts[1]), (std::vector<int16_t>{3000, 3000, 3000}));
    EXPECT_EQ(block(r.fileBytes, h->Analog.Strt[1], h->Analog.Pts[1]), (std::vector<int16_t>{200, 300, 500}));
    EXPECT_EQ(r.gapsCapped, 1);
    EXPECT_EQ(h->Rpm.Strt[2], 0);   // not selected
    EXPECT_EQ(h->Analog.Strt[2], 0);
    // The dump begins with the count and the table's shape.
    EXPECT_EQ(r.dump.substr(0, 13), "5\r\n28\r\n0\r\n0\r\n");
}

TEST(SampleTableRoad, EdgeValuesGpsAndCounterWrap)
{
    UsbSampleTable t;
    const long rpm[] = {0, 0, 0, 65534, 65535, 100, 0};
    const long big[] = {0, 0, 40000, -40000, 5, 5, 5};
    const long gps[] = {0, 5000, 5003, 5001, 6000, 9000, 9001};
    for (int k = 0; k <= 6; ++k) {
        t.set(kUsbCounterRow, k, k == 0 ? 0 : (125 + k) % 256 - (((125 + k) % 256) > 127 ? 256 : 0));
        t.set(1, k, static_cast<int32_t>(rpm[k]));
        t.set(4, k, static_cast<int32_t>(big[k]));
        t.set(25, k, static_cast<int32_t>(gps[k]));
    }
    RecordedDataInput in;
    in.channelMask = std::string("YNNY") + std::string(20, 'N') + "YY";   // 1, 4, 25 and 26
    const RecordedDataResult r = ConvertSampleTable(t, 6, in);
    const auto h = readDatHeader2(r.fileBytes);
    ASSERT_TRUE(h);
    // 0 stays 0, 65534 and 65535 read 0, 3,750,000 / 100 is over 32000 and reads 0.
    EXPECT_EQ(block(r.fileBytes, h->Rpm.Strt[1], h->Rpm.Pts[1]), (std::vector<int16_t>{0, 0, 0, 0, 0}));
    // Out of the 16-bit range: its limit, never a skipped value.
    EXPECT_EQ(block(r.fileBytes, h->Analog.Strt[1], h->Analog.Pts[1]), (std::vector<int16_t>{32767, -32768, 5, 5, 5}));
    EXPECT_EQ(r.valuesClamped, 2);
    // The counter runs over 127 -> -128 and keeps one step per record.
    EXPECT_EQ(h->Analog.Pts[22], 5);
    EXPECT_FLOAT_EQ(h->Analog.PPR[22], 5001);   // three steady samples from column 1
    EXPECT_EQ(block(r.fileBytes, h->Analog.Strt[22], 2), (std::vector<int16_t>{2, 0}));
    EXPECT_FLOAT_EQ(h->Analog.PPR[23], -1);     // channel 26 never steady
}

TEST(SampleTableRoad, BoardTemperatureText)
{
    EXPECT_EQ(BoardTempText("BOARD TEMP (corr: 1.5)"), "Board Temp (.01) (corr: 1.5)");
    EXPECT_EQ(BoardTempText("Board Temp"), "Board Temp (.01)");
    EXPECT_TRUE(IsBoardTempText("usb board temp"));
    EXPECT_FALSE(IsBoardTempText("Std Thermocouple"));
}

// A stream of `n` records for channels 1 and 3 ("YNY"): stamp, RPM period, analog.
constexpr int kRecordBytes = 6;
std::string record(long stamp, long rpm, long analog)
{
    std::string r = "\xFF\xFF";
    for (long v : {stamp, rpm, analog}) {
        r += static_cast<char>(v & 0xFF);
        r += static_cast<char>((v >> 8) & 0xFF);
    }
    return r;
}
std::string cleanStream(int n, long firstStamp = 0)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += record((firstStamp + i) & 0xFFFF, 4000, 100 + i);
    return s;
}

RecordedDataInput streamInput()
{
    RecordedDataInput in;
    in.family = 1;
    in.channelMask = "YNY";
    return in;
}

TEST(StreamRoad, CleanStreamAndOneRepairedMarker)
{
    const RecordedDataResult clean = ConvertStream(cleanStream(100), kRecordBytes, streamInput());
    ASSERT_TRUE(clean.ok);
    EXPECT_TRUE(clean.messages.empty());
    const auto h = readDatHeader2(clean.fileBytes);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Product, "Zephy-log v21.1");
    EXPECT_EQ(h->NumRPMChannels, 2);
    EXPECT_EQ(h->NumAnalogChannels, 12);
    EXPECT_EQ(h->Rpm.Freq[1], 320016);
    const auto values = block(clean.fileBytes, h->Analog.Strt[1], h->Analog.Pts[1]);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 100 + 3);   // kept records start one after the first; column 1 sets the start
    for (size_t i = 1; i < values.size(); ++i) EXPECT_EQ(values[i], values[i - 1] + 1);
    // 16,000,000 / 12 / 3 x 60 / 4000 RPM.
    EXPECT_EQ(block(clean.fileBytes, h->Rpm.Strt[1], 1).front(), 6666);

    std::string damaged = cleanStream(100);
    damaged[static_cast<size_t>(40 * (kRecordBytes + 2))] = '\x12';
    const RecordedDataResult repaired = ConvertStream(damaged, kRecordBytes, streamInput());
    ASSERT_TRUE(repaired.ok);
    EXPECT_EQ(repaired.fileBytes, clean.fileBytes);
}

std::string brokenFrom(int n, int from)
{
    std::string s = cleanStream(n);
    for (size_t i = static_cast<size_t>(from) * (kRecordBytes + 2); i < s.size(); ++i)
        if (s[i] == '\xFF') s[i] = '\x11';
    return s;
}

TEST(StreamRoad, CutUsableRefusedAndSalvaged)
{
    const RecordedDataResult cut = ConvertStream(brokenFrom(100, 50), kRecordBytes, streamInput());
    ASSERT_TRUE(cut.ok);
    ASSERT_EQ(cut.messages.size(), 1u);
    EXPECT_EQ(cut.messages[0], "Data seems to be corrupted.  Only the first 51 % can be used.");

    const RecordedDataResult refused = ConvertStream(brokenFrom(100, 8), kRecordBytes, streamInput());
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.fileBytes.empty());
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_EQ(refused.messages[0], "Data appears to be corrupted and can not be used.");

    const RecordedDataResult noGrid = ConvertStream(std::string(500, '\x33'), kRecordBytes, streamInput());
    EXPECT_FALSE(noGrid.ok);
    EXPECT_EQ(noGrid.messages.back(), "Unusual data recorded.  Can not analyze.");

    // A damaged start is cut off and the rest converted.
    const RecordedDataResult salvaged =
        ConvertStream(std::string(61, '\x22') + cleanStream(100), kRecordBytes, streamInput());
    ASSERT_TRUE(salvaged.ok);
    ASSERT_FALSE(salvaged.messages.empty());
    EXPECT_EQ(salvaged.messages.back().rfind("Data was corrupted and only ", 0), 0u) << salvaged.messages.back();
}

TEST(StreamRoad, StampWrapKeepsTimeRisingAndZerosAreFilled)
{
    const RecordedDataResult wrapped = ConvertStream(cleanStream(60, 65510), kRecordBytes, streamInput());
    ASSERT_TRUE(wrapped.ok);
    const auto h = readDatHeader2(wrapped.fileBytes);
    const RecordedDataResult plain = ConvertStream(cleanStream(60), kRecordBytes, streamInput());
    EXPECT_EQ(h->Analog.Pts[1], readDatHeader2(plain.fileBytes)->Analog.Pts[1]);
    EXPECT_EQ(wrapped.gapsCapped + wrapped.gapsFilled, 0);

    // Channel 14 with 10 % zeros and 10 % records without a reading (the
    // weather tail 254, 255): they read the mean of the others.
    RecordedDataInput in = streamInput();
    in.channelMask = "YNNNNNNNNNNNNY";
    std::string s;
    for (int i = 0; i < 100; ++i) s += record(i, 4000, i % 10 == 0 ? 0 : i % 10 == 5 ? 65534 : 1000 + (i % 2));
    const RecordedDataResult filled = ConvertStream(s, kRecordBytes, in);
    ASSERT_TRUE(filled.ok);
    const auto fh = readDatHeader2(filled.fileBytes);
    const auto values = block(filled.fileBytes, fh->Analog.Strt[12], fh->Analog.Pts[12]);
    for (int16_t v : values) EXPECT_GE(v, 1000);
}

// A take of `columns` records whose counter steps `step` each record and
// whose timer (row 32) steps `ms` milliseconds; channels 1 and 4 recorded.
UsbSampleTable steppedTable(int columns, int step, int ms)
{
    UsbSampleTable t;
    t.reserve(static_cast<size_t>(columns) + 1);
    for (int k = 0; k <= columns; ++k) {
        t.set(kUsbCounterRow, k, (k * step) % 256);
        t.set(kUsbTimerRow, k, (1 + k * ms) % 65536);
        t.set(1, k, 1250);
        t.set(4, k, k % 1000);
    }
    return t;
}

// What a reader of the data file makes of the bytes: no message, and
// every channel's count as the header says.
void expectReadsBack(const RecordedDataResult& r)
{
    ProgramState s;
    test::FakeDialogs d;
    EXPECT_TRUE(ReadDatHeaderFromBytes(s, d, r.fileBytes, "/t/T.dat"));
    EXPECT_TRUE(d.shown.empty()) << (d.shown.empty() ? "" : d.shown[0].text);
}

// A counter that jumps while the box's timer says one sample's time went
// by is no gap of missed samples: one value, never the jump's worth. A
// real gap (the time of 8 samples) is filled as before.
TEST(SampleTableRoad, ACounterJumpFillsOnlyWhatTheTimeAllows)
{
    RecordedDataInput in;
    in.channelMask = "YNNY";
    in.sampleRate = 50;
    UsbSampleTable t = steppedTable(1000, 8, 20);
    RecordedDataResult r = ConvertSampleTable(t, 1000, in);
    ASSERT_TRUE(r.ok);
    auto h = readDatHeader2(r.fileBytes);
    EXPECT_EQ(h->Rpm.Pts[1], 999);
    EXPECT_EQ(h->Analog.Pts[1], 999);
    // Column 1 only sets the start: the jump into it is no gap of the test.
    EXPECT_EQ(r.gapsCapped, 999);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("has 999 gaps "), std::string::npos) << r.messages[0];

    // Records 500 and 501 lie 160 ms apart: 8 samples at 50 a second, a
    // gap filled, not cut; the others are still capped. The one message
    // counts both kinds.
    for (int k = 501; k <= 1000; ++k) t.set(kUsbTimerRow, k, (1 + k * 20 + 140) % 65536);
    r = ConvertSampleTable(t, 1000, in);
    h = readDatHeader2(r.fileBytes);
    EXPECT_EQ(h->Analog.Pts[1], 999 + 7);
    EXPECT_EQ(r.gapsFilled, 1);
    EXPECT_EQ(r.gapsCapped, 998);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "This recording has 999 gaps where the box's records do not follow on: in 1 of them the "
                             "value that ends the gap is repeated for the samples missed; in 998 of them the samples "
                             "missing are not made up, so the test is shorter than the recording.");
    expectReadsBack(r);

    // Every jump the timer allows is filled, and still counted.
    for (int k = 0; k <= 1000; ++k) t.set(kUsbTimerRow, k, (1 + k * 160) % 65536);
    r = ConvertSampleTable(t, 1000, in);
    EXPECT_EQ(readDatHeader2(r.fileBytes)->Analog.Pts[1], 999 * 8);
    EXPECT_EQ(r.gapsFilled, 999);
    EXPECT_EQ(r.gapsCapped, 0);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "This recording has 999 gaps where the box's records do not follow on: in all of them "
                             "the value that ends the gap is repeated for the samples missed.");

    // Without the timer the time of a jump is not known: each record adds
    // its own sample, whatever the counter says, and the gaps are counted
    // in one message (column 1 only sets the start).
    struct Untimed {
        int step;              // counter step of every record
        int jumpAt;            // or: steps 1, and this column jumps by `step`
        long gaps;
    };
    for (const Untimed u : {Untimed{255, 0, 999}, Untimed{8, 0, 999}, Untimed{2, 0, 999}, Untimed{1, 0, 0},
                            Untimed{200, 500, 1}, Untimed{2, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << "step " << u.step << " at " << u.jumpAt);
        UsbSampleTable bare = u.jumpAt == 0 ? steppedTable(1000, u.step, 0) : steppedTable(1000, 1, 0);
        for (int k = 0; k <= 1000; ++k) {
            bare.set(kUsbTimerRow, k, 0);
            if (u.jumpAt > 0 && k >= u.jumpAt) bare.set(kUsbCounterRow, k, (k + u.step - 1) % 256);
        }
        r = ConvertSampleTable(bare, 1000, in);
        ASSERT_TRUE(r.ok);
        h = readDatHeader2(r.fileBytes);
        EXPECT_EQ(h->Rpm.Pts[1], 999);
        EXPECT_EQ(h->Analog.Pts[1], 999);
        EXPECT_EQ(r.gapsCapped, u.gaps);
        if (u.gaps == 0) {
            EXPECT_TRUE(r.messages.empty());
        } else {
            ASSERT_EQ(r.messages.size(), 1u);
            EXPECT_NE(r.messages[0].find(std::to_string(u.gaps) + (u.gaps == 1 ? " gap " : " gaps ")),
                      std::string::npos)
                << r.messages[0];
            EXPECT_NE(r.messages[0].find("not made up"), std::string::npos) << r.messages[0];
        }
        expectReadsBack(r);
    }

    // The stream road carries its time in the stamps: a gap is filled up to
    // kStreamGapCap records, one longer is cut there and reported the same way.
    std::string stream;
    for (int i = 0; i < 100; ++i) stream += record(i < 50 ? i : i + 10000, 4000, 100);
    const RecordedDataResult cut = ConvertStream(stream, kRecordBytes, streamInput());
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cut.gapsCapped, 1);
    ASSERT_EQ(cut.messages.size(), 1u);
    EXPECT_NE(cut.messages[0].find("1 gap "), std::string::npos) << cut.messages[0];
    EXPECT_NE(cut.messages[0].find("not made up"), std::string::npos) << cut.messages[0];
    expectReadsBack(cut);
}

// A take longer than a data file's channel holds is ended at that bound,
// with a message, and the file written reads back; one at the bound is
// kept whole without a word of it. The gaps counted are those of the test,
// not those cut off with the rest. Both roads.
TEST(RecordedDataBound, ATakeAtTheBoundIsEndedThereAndReadsBack)
{
    RecordedDataInput in;
    in.channelMask = "YNNY";
    in.sampleRate = 50;
    // 200 samples a record (4 s at 50 a second): 10,000 records hold the bound.
    for (const int records : {10001, 10002, 12000}) {
        SCOPED_TRACE(records);
        const RecordedDataResult r = ConvertSampleTable(steppedTable(records, 200, 4000), records, in);
        ASSERT_TRUE(r.ok);
        const auto h = readDatHeader2(r.fileBytes);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->Rpm.Pts[1], kMostSamplesPerChannel);
        EXPECT_EQ(h->Analog.Pts[1], kMostSamplesPerChannel);
        EXPECT_EQ(r.takeEnded, records > 10001);
        // Every record follows a gap of 199 samples the timer allows.
        EXPECT_EQ(r.gapsFilled, 10000);
        ASSERT_EQ(r.messages.size(), records > 10001 ? 2u : 1u);
        EXPECT_EQ(r.messages.back().rfind("This recording has 10000 gaps ", 0), 0u) << r.messages.back();
        if (records > 10001) {
            EXPECT_NE(r.messages[0].find("longer than a test can hold"), std::string::npos) << r.messages[0];
            EXPECT_NE(r.messages[0].find("11.1 hours at 50 samples a second"), std::string::npos) << r.messages[0];
        }
        expectReadsBack(r);
    }

    // The stream road: gaps of kStreamGapCap records.
    const int records = kMostSamplesPerChannel / kStreamGapCap + 50;
    std::string stream;
    for (int i = 0; i < records; ++i) stream += record((i * kStreamGapCap) & 0xFFFF, 4000, 100);
    const RecordedDataResult r = ConvertStream(stream, kRecordBytes, streamInput());
    ASSERT_TRUE(r.ok);
    const auto h = readDatHeader2(r.fileBytes);
    ASSERT_TRUE(h);
    EXPECT_TRUE(r.takeEnded);
    EXPECT_EQ(h->Analog.Pts[1], kMostSamplesPerChannel);
    expectReadsBack(r);
}

} // namespace recorded_test
} // namespace zl
