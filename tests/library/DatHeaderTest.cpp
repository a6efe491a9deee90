// The data-file header records: every field at its fixed offset, both ways.
#include <gtest/gtest.h>

#include <cstring>

#include "core/DatHeader.h"

namespace zl {
namespace {

// Reads a little-endian integer independently of the code under test. Two-byte fields are
// sign-extended through int16_t: the bytes 9D FF become 0xFF9D, which is -99. An offset past the
// end makes at() throw, so the test fails instead of reading stray memory.
int32_t le(const std::string& b, size_t offset, int width)
{
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b.at(offset + i));
    if (width == 2) return static_cast<int16_t>(v);
    return static_cast<int32_t>(v);
}

// The four bytes are first put together as an integer and then copied bit for bit, since a cast
// would convert the number instead of reinterpreting it.
float leFloat(const std::string& b, size_t offset)
{
    uint32_t bits = static_cast<uint32_t>(le(b, offset, 4));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(DatHeader, Version1FieldsSitAtTheirOffsetsAndReadBack)
{
    DatHeader1 h;
    h.Product = "Zephy-log v1.1 ";
    h.Copyright = defaultDatCopyright(28);
    h.Laps = 3;
    h.Channels = 2;
    h.FreqHz1 = 200;
    h.FreqHz2 = 50;
    h.FreqHz3 = -99;
    h.Clock1 = 1000001;
    h.Clock2 = 1000002;
    h.Clock3 = -1000003;
    // The counts lie above 65535, so a field written with only two bytes would show up as a wrong
    // value.
    h.EngPts = 70000;
    h.AxlePts = 70001;
    h.WheelPts = 70002;
    h.EnginePPR = 2.5f;
    h.PPR = {0, 1, -2, 4};
    h.Spare = "";

    const std::string b = writeDatHeader1(h);
    ASSERT_EQ(b.size(), kDatHeader1Size);
    EXPECT_EQ(b.substr(0, 15), "Zephy-log v1.1 ");
    EXPECT_EQ(b[15], 26);
    // The 103 at offset 65 is not set above: it is the header's default data start, the 1-based
    // position just after 102 header bytes. PPR[0] has no place in the file; the three values from
    // offset 85 on are PPR[1] to PPR[3].
    const struct { size_t offset; int width; int32_t value; } fields[] = {
        {43, 2, 3},       {45, 2, 2},        {47, 2, 200},       {49, 2, 50},       {51, 2, -99},
        {53, 4, 1000001}, {57, 4, 1000002},  {61, 4, -1000003},  {65, 4, 103},      {69, 4, 70000},
        {73, 4, 70001},   {77, 4, 70002},    {85, 2, 1},         {87, 2, -2},       {89, 2, 4},
    };
    for (const auto& f : fields) EXPECT_EQ(le(b, f.offset, f.width), f.value) << "offset " << f.offset;
    EXPECT_EQ(leFloat(b, 81), 2.5f);
    // The empty Spare is filled with spaces to its full 11 bytes, which brings the header to 102.
    EXPECT_EQ(b.substr(91), std::string(11, ' '));

    std::string error;
    auto back = readDatHeader1(b, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Product, h.Product);
    // Short texts come back padded to the field width, so the comparison has to pad too.
    EXPECT_EQ(back->Copyright, h.Copyright + std::string(28 - h.Copyright.size(), ' '));
    EXPECT_EQ(back->FreqHz3, -99);
    EXPECT_EQ(back->Clock3, -1000003);
    EXPECT_EQ(back->EngPts, 70000);
    EXPECT_EQ(back->EnginePPR, 2.5f);
    EXPECT_EQ(back->PPR, h.PPR);
    // Written again, the bytes are the same.
    EXPECT_EQ(writeDatHeader1(*back), b);
}

TEST(DatHeader, Version2TablesSitAtTheirOffsetsAndReadBack)
{
    DatHeader2 h;
    h.Product = "Zephy-log v23.1 ";   // 16 characters: cut to the field's 15
    h.Copyright = defaultDatCopyright(31);
    h.NumRPMChannels = 5;
    h.NumAnalogChannels = 21;
    h.NumSwitchChannels = 4;
    h.NumTimerChannels = 2;
    // Every slot gets its own number, with a different base for each column, so a value that lands
    // one slot or one column off cannot pass. Slots count from 1.
    for (int k = 1; k <= 10; ++k) {
        h.Rpm.Strt[k] = 1000 + k;
        h.Rpm.Freq[k] = 2000 + k;
        h.Rpm.Clock[k] = 3000 + k;
        h.Rpm.Pts[k] = 4000 + k;
        h.Rpm.PPR[k] = k + 0.5f;
        h.Switch.Strt[k] = 5000 + k;
        h.Switch.PPR[k] = -float(k);
        h.Timer.Strt[k] = 6000 + k;
        h.Timer.Pts[k] = 7000 + k;
    }
    for (int k = 1; k <= 50; ++k) {
        h.Analog.Strt[k] = 10000 + k;
        h.Analog.Pts[k] = 20000 + k;
        h.Analog.PPR[k] = 100.25f * k;
    }

    const std::string b = writeDatHeader2(h);
    ASSERT_EQ(b.size(), kDatHeader2Size);
    EXPECT_EQ(b.substr(0, 15), "Zephy-log v23.1");
    EXPECT_EQ(b[15], 26);
    // The tables are stored column by column. Ten RPM starts of 4 bytes fill 48 to 87, so the
    // frequencies begin at 88; an analog column takes 50 * 4 = 200 bytes. The timer table holds
    // only starts and counts, hence the counts at 1454 + 40 = 1494.
    const struct { size_t offset; int width; int32_t value; } fields[] = {
        {46, 2, 5},       {48, 4, 1001},     {84, 4, 1010},      {88, 4, 2001},     {128, 4, 3001},
        {168, 4, 4001},   {248, 2, 21},      {250, 4, 10001},    {446, 4, 10050},   {850, 4, 20001},
        {1046, 4, 20050}, {1250, 2, 4},      {1252, 4, 5001},    {1452, 2, 2},      {1454, 4, 6001},
        {1490, 4, 6010},  {1494, 4, 7001},   {1530, 4, 7010},
    };
    for (const auto& f : fields) EXPECT_EQ(le(b, f.offset, f.width), f.value) << "offset " << f.offset;
    EXPECT_EQ(leFloat(b, 208), 1.5f);
    EXPECT_EQ(leFloat(b, 244), 10.5f);
    EXPECT_EQ(leFloat(b, 1050), 100.25f);
    EXPECT_EQ(leFloat(b, 1246), 5012.5f);
    EXPECT_EQ(leFloat(b, 1448), -10.0f);
    EXPECT_EQ(b.substr(1534), std::string(100, ' '));

    auto back = readDatHeader2(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->NumAnalogChannels, 21);
    EXPECT_EQ(back->Rpm.PPR, h.Rpm.PPR);
    EXPECT_EQ(back->Analog.Pts, h.Analog.Pts);
    EXPECT_EQ(back->Timer.Pts, h.Timer.Pts);
    EXPECT_EQ(writeDatHeader2(*back), b);
}

TEST(DatHeader, BytesShorterThanTheHeaderAreRefused)
{
    std::string error;
    EXPECT_FALSE(readDatHeader1(std::string(101, 'x'), &error));
    EXPECT_NE(error.find("101 bytes"), std::string::npos) << error;
    EXPECT_FALSE(readDatHeader2(std::string(1633, 'x'), &error));
    EXPECT_NE(error.find("1634"), std::string::npos) << error;
    EXPECT_FALSE(readDatHeader1({}, &error));
    // Exactly 102 bytes are enough, and the zero bytes show that this reader does not judge the
    // product text.
    EXPECT_TRUE(readDatHeader1(std::string(102, '\0')));
}

TEST(DatHeader, SamplesPerSecondRoundToTheNearestWholeNumber)
{
    DatChannelColumns<10> t;
    // The rate is clock / freq, with halves rounded up: 5 / 2 = 2.5 gives 3. A frequency of 0
    // gives 0 instead of a division by zero.
    const struct { int32_t clock, freq; int rate; } cases[] = {
        {1000000, 3000, 333}, {1000000, 2000, 500}, {5, 2, 3}, {7, 0, 0}, {100, 40, 3},
    };
    for (const auto& c : cases) {
        t.Clock[1] = c.clock;
        t.Freq[1] = c.freq;
        EXPECT_EQ(t.samplesPerSecond(1), c.rate) << c.clock << "/" << c.freq;
    }
    // Only slots 1 to 10 exist; an index on either side gives 0.
    EXPECT_EQ(t.samplesPerSecond(0), 0);
    EXPECT_EQ(t.samplesPerSecond(11), 0);
}

} // namespace
} // namespace zl
