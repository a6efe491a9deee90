// The data file: reading its header into the program state, the logger
// identity, whole-file writing and reading, and rescaling of RPM values.
#include <gtest/gtest.h>

#include "core/ShownPath.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "library/PathHelpers.h"
#include "library/DataFile.h"
#include "library/HeldDataFile.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::FakeDialogs;
using test::TempFolder;

// Returns the bytes of a version 1 file. The builder's result is dereferenced unchecked, so the
// channels passed in must all have the same length; the default is one channel of three values.
std::string v1File(const std::string& product, std::vector<std::vector<int16_t>> channels = {{1, 2, 3}})
{
    DatFileV1 f;
    f.header.Product = product;
    f.header.FreqHz1 = 100;
    f.channels = std::move(channels);
    return *buildDatFileV1(f);
}

// Returns the bytes of a version 2 file with one RPM channel of two values, 1634 + 2 * 2 = 1638
// bytes in all. Clock / Freq gives 1000000 / 10000 = 100 samples per second.
std::string v2File(const std::string& product)
{
    DatFileV2 f;
    f.header.Product = product;
    f.header.NumRPMChannels = 1;
    f.header.Rpm.Freq[1] = 10000;
    f.header.Rpm.Clock[1] = 1000000;
    f.Rpm[1] = {100, 200};
    return *buildDatFileV2(f);
}

// ---- ReadDatHeader -----------------------------------------------------------

TEST(ReadDatHeader, ProductTextDecidesVersionAndLoggerFamily)
{
    const struct {
        const char* product;
        bool v2File;
        int datIsV2, family, subModel;   // subModel 7 = left as it was
        bool damaged;
    } cases[] = {
        {"Zephy-log v1.1 ", false, 0, 0, 7, false},
        {"Zephy-log v21.1", true, 1, 1, 7, false},
        {"Zephy-log v22.1", true, 1, 2, 7, false},
        {"Zephy-log v23.1", true, 1, 3, 0, false},
        {"Zephy-log v24.1", true, 1, 3, 1, false},
        {"Zephy-log v25.1", true, 1, 1, 0, false},
        {"Zephy-log v2.9 ", true, 1, 0, 7, false},
        {"Zephy-log v26.1", false, 0, 0, 7, false},   // no "v2." in it: version 1
        {"Zephlog v1.1   ", false, 0, 0, 7, true},    // damaged product
        {"Zeph--og v22.1 ", true, 1, 2, 7, true},     // damaged, still examined
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        TempFolder dir;
        const std::string path = dir.file("t.dat");
        test::writeFile(path, c.v2File ? v2File(c.product) : v1File(c.product));
        ProgramState s;
        // Start values that no row expects as a new result: a 7 afterwards means the sub-model was
        // not touched, while the family must be overwritten in every row, even with 0.
        s.dat.LoggerSubModel = 7;
        s.dat.LoggerFamily = 9;
        FakeDialogs d;
        d.autoOk = true;   // the messages are expected
        ReadDatHeader(s, d, path);
        EXPECT_EQ(s.dat.DatIsV2, c.datIsV2);
        EXPECT_EQ(s.dat.LoggerFamily, c.family);
        EXPECT_EQ(s.dat.LoggerSubModel, c.subModel);
        // A damaged product text brings exactly one message and leaves no engine points, but the
        // version and family are still worked out from whatever text is there.
        if (c.damaged) {
            ASSERT_EQ(d.shown.size(), 1u);
            EXPECT_EQ(d.shown[0].text, "The file:\r\r" + path +
                                           "\r\rHas been damaged and is not usable (product name = " +
                                           std::string(c.product) + ").");
            EXPECT_EQ(d.shown[0].title, "");
            EXPECT_EQ(s.dat.DatHeader1.EngPts, 0);
        } else {
            EXPECT_TRUE(d.shown.empty());
            if (!c.v2File) {
                EXPECT_EQ(s.dat.DatHeader1.EngPts, 3);
            }
        }
        // The version 2 channel table is filled for the damaged row as well, so a filled table
        // alone does not prove that the file is usable.
        if (c.v2File) {
            EXPECT_EQ(s.dat.DatHeader2.Rpm.Strt[1], kDatV2DataStart);
            EXPECT_EQ(s.dat.DatHeader2.Rpm.Pts[1], 2);
        }
    }
}

// A missing data file leaves nothing of the previous test's header behind
// (its version-2 channel table would otherwise be read for a test without
// samples); the logger family stays as the logger specs set it.
TEST(ReadDatHeader, MissingFileClearsTheHeaderWithoutAMessage)
{
    TempFolder dir;
    ProgramState s;
    // Leftovers of a previous test, which the call has to clear although there is no file to read.
    s.dat.DatHeader1.EngPts = 55;
    s.dat.DatHeader1.FreqHz1 = 200;
    s.dat.DatIsV2 = 1;
    s.dat.LoggerFamily = 3;
    FakeDialogs d;
    ReadDatHeader(s, d, dir.file("none.dat"));
    EXPECT_EQ(s.dat.DatHeader1.EngPts, 0);
    EXPECT_EQ(s.dat.DatHeader1.FreqHz1, 0);
    EXPECT_EQ(s.dat.DatIsV2, 0);
    // A file that can be read would have replaced this value, as the rows of the test above show.
    EXPECT_EQ(s.dat.LoggerFamily, 3);
    EXPECT_TRUE(d.shown.empty());
}

TEST(ReadDatHeader, FileCutInsideItsHeaderIsDamagedAndHoldsNoChannels)
{
    TempFolder dir;
    // Both cuts keep the product text but end inside the header: 60 of 102 bytes for version 1 and
    // 500 of 1634 for version 2.
    const std::string v1 = v1File("Zephy-log v1.1 ").substr(0, 60);
    const std::string v2 = v2File("Zephy-log v22.1").substr(0, 500);
    for (const std::string& bytes : {v1, v2}) {
        const std::string path = dir.file("cut.dat");
        test::writeFile(path, bytes);
        ProgramState s;
        s.dat.DatHeader2.Rpm.Strt[1] = 1635;   // left from an earlier test
        FakeDialogs d;
        d.autoOk = true;   // the messages are expected
        ReadDatHeader(s, d, path);
        ASSERT_EQ(d.shown.size(), 1u);
        EXPECT_NE(d.shown[0].text.find("Has been damaged and is not usable (the file holds " +
                                       std::to_string(bytes.size()) + " bytes"),
                  std::string::npos)
            << d.shown[0].text;
        EXPECT_EQ(s.dat.DatHeader1.EngPts, 0);
        // Only the cut version 2 file clears the version 2 table. The cut version 1 file leaves it
        // as it was, so DatIsV2 has to be checked before the table is used.
        EXPECT_EQ(s.dat.DatHeader2.Rpm.Strt[1], bytes.size() == 60 ? 1635 : 0);
    }
}

// ---- the data file held open for a request ----------------------------------

TEST(HeldDataFile, OneOpenWhileHeldAndTheFileAsItIsNow)
{
    TempFolder dir;
    const std::string path = dir.file("held.dat");
    ASSERT_TRUE(writeFileAtomic(path, v1File("Zephy-log v1.1 ", {{1, 2, 3}})));
    ProgramState s;
    FakeDialogs d;
    EXPECT_EQ(HeldDataFileAt(s, path), nullptr);   // nothing is held between requests
    {
        // While a hold lives, requests for the same path get the same source back, so the pointer
        // comparisons below prove that the file was not opened a second time.
        const DataFileHold hold(s);
        DatByteSource* first = HeldDataFileAt(s, path);
        ASSERT_NE(first, nullptr);
        {
            const DataFileHold inner(s);   // a request inside a request shares the file
            EXPECT_EQ(HeldDataFileAt(s, path), first);
        }
        // The end of the inner hold must not close the file, because the outer hold still uses it.
        EXPECT_EQ(HeldDataFileAt(s, path), first);
        ReadDatHeader(s, d, path);
        EXPECT_EQ(s.dat.DatHeader1.EngPts, 3);

        // The file replaced while held (a rewrite of the recording): the
        // next read sees the new file, not the one first opened.
        ASSERT_TRUE(writeFileAtomic(path, v1File("Zephy-log v1.1 ", {{1, 2, 3, 4, 5}})));
        ReadDatHeader(s, d, path);
        EXPECT_EQ(s.dat.DatHeader1.EngPts, 5);
        // The source is asked for again after the replacement; the pointer in first belongs to the
        // old file and is not used from here on.
        DatByteSource* again = HeldDataFileAt(s, path);
        ASSERT_NE(again, nullptr);
        // The new file has 102 + 5 * 2 = 112 bytes, against 108 before.
        EXPECT_EQ(again->size(), static_cast<int64_t>(v1File("Zephy-log v1.1 ", {{1, 2, 3, 4, 5}}).size()));

        // A file that is gone is not read from the handle still open.
        std::filesystem::remove(path);
        ReadDatHeader(s, d, path);
        EXPECT_EQ(s.dat.DatHeader1.EngPts, 0);
        EXPECT_EQ(HeldDataFileAt(s, path), nullptr);
    }
    // The end of the outermost hold clears the pointer in the program state.
    EXPECT_EQ(s.calc.heldDataFile, nullptr);
    EXPECT_TRUE(d.shown.empty());
}

// A small file of the test (its lap file) is read once under a hold; a
// rewrite is seen, and a writer's ForgetHeldFiles covers a change that left
// the file's size and time as they were.
TEST(HeldDataFile, SmallFileReadOnceWhileHeld)
{
    TempFolder dir;
    const std::string path = dir.file("held.LAP");
    ASSERT_TRUE(writeFileAtomic(path, "1\r\n 0 , 5 \r\n"));
    ProgramState s;
    std::string text;
    {
        const DataFileHold hold(s);
        ASSERT_TRUE(ReadHeldFile(s, path, text).whole());
        EXPECT_EQ(text, "1\r\n 0 , 5 \r\n");

        // The new text has another length, so the change can be noticed without any help from the
        // writer.
        ASSERT_TRUE(writeFileAtomic(path, "2\r\n 0 , 5 \r\n 6 , 9 \r\n"));
        ASSERT_TRUE(ReadHeldFile(s, path, text).whole());
        EXPECT_EQ(text, "2\r\n 0 , 5 \r\n 6 , 9 \r\n");

        // The same size and time of change, other bytes: only a writer
        // knows.
        struct stat st {};
        // The times are taken before the rewrite and put back after it. As the new text differs in
        // a single digit and keeps its length, neither size nor time gives the change away.
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        test::writeFile(path, "2\r\n 0 , 5 \r\n 6 , 8 \r\n");
        // utimensat expects the access time first and the modification time second.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        // Without this call the hold could go on returning the text it has already read. Whoever
        // writes a file in a way that may keep its size and time has to make it.
        ForgetHeldFiles(s);
        ASSERT_TRUE(ReadHeldFile(s, path, text).whole());
        EXPECT_EQ(text, "2\r\n 0 , 5 \r\n 6 , 8 \r\n");

        std::filesystem::remove(path);
        // Text read earlier under the hold must not stand in for a file that no longer exists.
        EXPECT_FALSE(ReadHeldFile(s, path, text).whole());
    }
    EXPECT_FALSE(ReadHeldFile(s, path, text).whole());
    EXPECT_FALSE(ReadHeldFile(s, dir.path(), text).whole());   // a folder
}

// ---- LoggerFormatChannels ------------------------------------------------------

TEST(LoggerFormatChannels, LoggerTypeGivesChannelCountAndIdentity)
{
    // Types 4 and 5 share a family and differ in the sub-model. Type -5 gives the same result as
    // type 3, and -1 stands apart with no channels at all.
    const struct {
        int type, channels, family, subModel, flag4;
        const char* delimiter;   // "x" = left as it was
    } cases[] = {
        {-1, 0, 0, 0, 0, "x"}, {0, 3, 0, 0, 0, "x"},   {1, 4, 0, 0, 0, "x"},    {2, 31, 0, 0, 0, "x"},
        {4, 27, 3, 0, 0, "x"}, {5, 27, 3, 1, 0, "x"},  {6, 27, 4, 0, 1, ":::"}, {3, 14, 1, 0, 0, "> "},
        {7, 14, 2, 0, 0, "x"}, {-5, 14, 1, 0, 0, "> "},
    };
    for (const auto& c : cases) {
        ProgramState s;
        // The 9s are expected in no row, so each expected 0 proves that the field was written and
        // not just left alone. The delimiter differs: only some types set it, and "x" shows where
        // it was kept.
        s.dat.LoggerFamily = s.dat.LoggerSubModel = s.dat.LoggerFamily4Flag = 9;
        s.dat.DataDelimiter = "x";
        EXPECT_EQ(LoggerFormatChannels(s, c.type), c.channels) << c.type;
        EXPECT_EQ(s.dat.LoggerFamily, c.family) << c.type;
        EXPECT_EQ(s.dat.LoggerSubModel, c.subModel) << c.type;
        EXPECT_EQ(s.dat.LoggerFamily4Flag, c.flag4) << c.type;
        EXPECT_EQ(s.dat.DataDelimiter, c.delimiter) << c.type;
        // The count alone must agree with the function that also changes the program state.
        EXPECT_EQ(LoggerChannelCount(c.type), c.channels) << c.type;
    }
}

// ---- whole files ---------------------------------------------------------------

TEST(DataFileWriter, Version1ChannelsFollowEachOtherWithTheirValueCount)
{
    DatFileV1 f;
    f.header.FreqHz1 = 100;
    f.channels = {{10, -99, 30}, {4, 5, 6}};
    std::string error;
    auto bytes = buildDatFileV1(f, &error);
    ASSERT_TRUE(bytes) << error;
    // Two channels of three 2-byte values follow the 102 header bytes.
    ASSERT_EQ(bytes->size(), 102u + 2 * 6);
    auto back = parseDatFile(*bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_FALSE(back->v2);
    const DatHeader1& h = back->v1file.header;
    EXPECT_EQ(h.Product, "Zephy-log v1.1 ");
    EXPECT_EQ(h.Copyright[0], 26);
    EXPECT_EQ(h.Channels, 2);
    // Positions in the header count from 1, so 103 is the byte at index 102.
    EXPECT_EQ(h.DataStartByteCh1, 103);
    EXPECT_EQ(h.EngPts, 3);
    EXPECT_EQ(h.AxlePts, 3);
    EXPECT_EQ(h.WheelPts, 3);
    EXPECT_EQ(h.FreqHz1, 100);
    EXPECT_EQ(back->v1file.channels, f.channels);
    // Channel 2 begins at position 103 + 2 × EngPts.
    EXPECT_EQ(static_cast<uint8_t>((*bytes)[102 + 6]), 4);

    // Version 1 finds each later channel by multiplying one value count, so channels of different
    // lengths cannot be described and the builder refuses them.
    f.channels = {{1, 2}, {1}};
    EXPECT_FALSE(buildDatFileV1(f, &error));
    EXPECT_NE(error.find("same number"), std::string::npos);
}

TEST(DataFileWriter, Version2ChannelsGetTheirPositionsAndCounts)
{
    DatFileV2 f;
    f.header.Product = "Zephy-log v24.1";
    f.header.NumRPMChannels = 2;
    f.header.NumAnalogChannels = 3;
    f.header.NumTimerChannels = 1;
    f.header.Rpm.PPR[1] = 2;
    f.Rpm[1] = {1000, 2000, 3000};
    f.Rpm[2] = {7};
    f.Analog[3] = {-5, -99};
    // Timer values are stored as 4-byte floats, unlike the 2-byte integers of the other channels.
    f.Timer[1] = {1.5f, 62.25f};
    f.header.Rpm.Strt[5] = 4444;   // no values: the writer clears it
    std::string error;
    auto bytes = buildDatFileV2(f, &error);
    ASSERT_TRUE(bytes) << error;
    // Six integers, four of RPM and two analog, take 12 bytes and the two timer values take 8,
    // giving 1654.
    EXPECT_EQ(bytes->size(), 1634u + 2 * 6 + 4 * 2);
    auto back = parseDatFile(*bytes, &error);
    ASSERT_TRUE(back) << error;
    ASSERT_TRUE(back->v2);
    const DatHeader2& h = back->v2file.header;
    // Each start is the previous start plus the bytes of the previous filled channel: 1635 + 3 * 2
    // = 1641, + 1 * 2 = 1643, + 2 * 2 = 1647. Channels without values take no room and get start
    // 0.
    EXPECT_EQ(h.Rpm.Strt[1], 1635);
    EXPECT_EQ(h.Rpm.Pts[1], 3);
    EXPECT_EQ(h.Rpm.Strt[2], 1641);
    EXPECT_EQ(h.Analog.Strt[3], 1643);
    EXPECT_EQ(h.Analog.Pts[3], 2);
    EXPECT_EQ(h.Timer.Strt[1], 1647);
    EXPECT_EQ(h.Timer.Pts[1], 2);
    EXPECT_EQ(h.Rpm.Strt[5], 0);
    EXPECT_EQ(h.Analog.Strt[1], 0);
    EXPECT_EQ(h.Rpm.PPR[1], 2.0f);
    EXPECT_EQ(back->v2file.Rpm[1], f.Rpm[1]);
    EXPECT_EQ(back->v2file.Analog[3], f.Analog[3]);
    EXPECT_EQ(back->v2file.Timer[1], f.Timer[1]);
}

TEST(DataFileReader, RefusesFilesShorterThanTheirChannels)
{
    std::string error;
    std::string v1 = v1File("Zephy-log v1.1 ", {{1, 2, 3}, {4, 5, 6}});
    EXPECT_TRUE(parseDatFile(v1, &error));
    // Channel 2 fills positions 109 to 114, so losing a single byte already puts it outside the
    // file.
    EXPECT_FALSE(parseDatFile(v1.substr(0, v1.size() - 1), &error));
    EXPECT_NE(error.find("channel 2 lies outside the file"), std::string::npos) << error;

    std::string v2 = v2File("Zephy-log v22.1");
    // The channel needs positions 1635 to 1638, but the cut file ends at 1636. The next cut, at
    // 1000 bytes, does not even hold the header.
    EXPECT_FALSE(parseDatFile(v2.substr(0, v2.size() - 2), &error));
    EXPECT_NE(error.find("RPM channel 1"), std::string::npos) << error;
    EXPECT_FALSE(parseDatFile(v2.substr(0, 1000), &error));
    EXPECT_FALSE(parseDatFile("Zephy-log", &error));
    // Long enough for a version 1 header, so it is the product text that has to make the reader
    // refuse it.
    EXPECT_FALSE(parseDatFile(std::string(200, 'A'), &error));
}

// ---- CheckANDModifyDAT -----------------------------------------------------------

struct RescaleFixture : ::testing::Test {
    TempFolder dir;
    ProgramState s;
    FakeDialogs d;
    std::string datPath;
    // The writer is handed in, so a test can put a failing one in its place.
    DatFileWriter atomic = [](const std::string& p, std::string_view b, std::string* e) {
        return writeFileAtomic(p, b, e);
    };

    void SetUp() override
    {
        s.programFolder = dir.path();
        // The data file is found from the path of the current test: same folder and name, with the
        // extension .DAT.
        s.test.CurrentTestPath = dir.file("run1.cfg");
        datPath = dir.file("run1.DAT");
    }
    // Passes the calibration directly instead of deriving it from channel texts. divisors[k]
    // belongs to channel k + 1; the first entry is not a divisor in use, since channel 1 takes its
    // calibration from ppr.
    void check(float ppr, std::array<int16_t, 5> divisors, const DatFileWriter& w)
    {
        RpmChannelSettings c;
        c.PulsesPerRev = ppr;
        c.Divisors = divisors;
        CheckANDModifyDAT(s, d, c, w);
    }
    std::string updatedMessage(const std::string& names) { return "Updated these data channels:\r\r    " + names; }
};

TEST_F(RescaleFixture, Version1EngineAndDivisorChannelsRescaledOnceAndLimited)
{
    d.autoOk = true;   // the messages are expected
    DatFileV1 f;
    f.header.EnginePPR = 4;
    f.header.FreqHz1 = 100;
    f.header.PPR = {0, 1, 2, 3};
    f.header.FreqHz3 = -99;   // channel 3 holds lap-timer marks
    f.channels = {{20000, -99, 1000, -7, 0}, {101, -101, -99, 4, 5}, {3, 3, 3, 3, 3}};
    // The file is written with its old calibration in the header. Rescaling takes the factor from
    // old / new, so the header says what the stored values mean.
    ASSERT_TRUE(writeDatFile(datPath, f));

    // Engine 4 -> 2 pulses doubles; channel 2 divisor 1 -> 2 halves; channel
    // 3 (lap marks) and channel 4 (not recorded) are left alone.
    check(2, {0, 2, 9, 9, 0}, atomic);
    ASSERT_EQ(d.texts(), std::vector<std::string>{updatedMessage("Engine Channel 2 ")});
    auto back = loadDatFile(datPath);
    ASSERT_TRUE(back);
    // The factor is 4 / 2 = 2. 20000 would become 40000 and is held at 32000, while -99 marks a
    // missing value and is never scaled.
    EXPECT_EQ(back->v1file.channels[0], (std::vector<int16_t>{32000, -99, 2000, -14, 0}));
    // Fractions go down, not toward zero: 101 / 2 = 50.5 gives 50, but -101 / 2 = -50.5 gives -51.
    EXPECT_EQ(back->v1file.channels[1], (std::vector<int16_t>{50, -51, -99, 2, 2}));
    EXPECT_EQ(back->v1file.channels[2], f.channels[2]);
    EXPECT_EQ(back->v1file.header.EnginePPR, 2.0f);
    // Only the divisor of the rescaled channel moves. The 9s asked for channels 3 and 4 are not
    // recorded, because their values were not changed.
    EXPECT_EQ(back->v1file.header.PPR, (std::array<int16_t, 4>{0, 2, 2, 3}));
    EXPECT_EQ(s.dat.DatHeader1.EnginePPR, 2.0f);

    // The same calibration again: nothing changes, nothing is said.
    const std::string after = test::readFile(datPath);
    d.shown.clear();
    // Running again is harmless only because the header took the new calibration along with the
    // values; otherwise the engine values would double a second time.
    check(2, {0, 2, 9, 9, 0}, atomic);
    EXPECT_TRUE(d.shown.empty());
    EXPECT_EQ(test::readFile(datPath), after);
}

TEST_F(RescaleFixture, Version2RpmTableRescaledFractionsRoundedDown)
{
    d.autoOk = true;   // the messages are expected
    DatFileV2 f;
    f.header.Product = "Zephy-log v23.1";
    f.header.NumRPMChannels = 3;
    for (int k = 1; k <= 3; ++k) {
        f.header.Rpm.Freq[k] = 10000;
        f.header.Rpm.Clock[k] = 1000000;
    }
    // In version 2 one column holds both kinds of calibration: entry 1 is the engine's pulses per
    // revolution, the later ones are divisors. Entry k belongs to channel k here, not to channel k
    // + 1.
    f.header.Rpm.PPR = {0, 4, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    f.Rpm[1] = {20000, 25000, -99, 1000, -1000};
    f.Rpm[3] = {300, 301};
    f.Analog[1] = {-99, 700};
    ASSERT_TRUE(writeDatFile(datPath, f));

    // Engine 4 -> 3 pulses: factor 4/3; channel 2 stays (divisor 0 both);
    // channel 3 divisor 2 -> 4: factor 1/2; channel 5 has no values.
    check(3, {0, 0, 4, 0, 7}, atomic);
    ASSERT_EQ(d.texts(), std::vector<std::string>{updatedMessage("Engine Channel 3 ")});
    auto back = loadDatFile(datPath);
    ASSERT_TRUE(back);
    // With 4 / 3, 20000 gives 26666.7 and is stored as 26666, 25000 gives 33333 and is held at
    // 32000, and -1000 gives -1333.3, which goes down to -1334.
    EXPECT_EQ(back->v2file.Rpm[1], (std::vector<int16_t>{26666, 32000, -99, 1333, -1334}));
    EXPECT_EQ(back->v2file.Rpm[3], (std::vector<int16_t>{150, 150}));
    EXPECT_EQ(back->v2file.Analog[1], f.Analog[1]);
    EXPECT_EQ(back->v2file.header.Rpm.PPR[1], 3.0f);
    EXPECT_EQ(back->v2file.header.Rpm.PPR[3], 4.0f);
    // The divisor 7 asked for channel 5 is not recorded, as there were no values to convert.
    EXPECT_EQ(back->v2file.header.Rpm.PPR[5], 0.0f);

    const std::string after = test::readFile(datPath);
    d.shown.clear();
    check(3, {0, 0, 4, 0, 7}, atomic);
    EXPECT_TRUE(d.shown.empty());
    EXPECT_EQ(test::readFile(datPath), after);
}

TEST_F(RescaleFixture, FailedWriteLeavesTheFileByteForByte)
{
    d.autoOk = true;   // the messages are expected
    DatFileV2 f;
    f.header.Product = "Zephy-log v21.1";
    f.header.Rpm.PPR[1] = 4;
    f.Rpm[1] = {1000, 2000};
    ASSERT_TRUE(writeDatFile(datPath, f));
    const std::string before = test::readFile(datPath);

    // This writer fails without touching the file. The 4 to 2 change would double the values, so a
    // write really is attempted, and the text put into *e has to reach the user.
    check(2, {}, [](const std::string&, std::string_view, std::string* e) {
        *e = "No space left on device";
        return false;
    });
    EXPECT_EQ(d.texts(), std::vector<std::string>{"Error in CheckANDModifyDAT Sub:  No space left on device\r\r    " +
                                                  ShownPath(datPath)});
    EXPECT_EQ(test::readFile(datPath), before);
    EXPECT_EQ(s.dat.DatHeader2.Rpm.PPR[1], 4.0f);   // the state still describes the file
}

TEST_F(RescaleFixture, ChannelBeyondTheFileEndStopsEveryChangeIncludingTheHeader)
{
    d.autoOk = true;   // the messages are expected
    // Channel 1 could be rescaled, but channel 2's stretch is cut short:
    // the header must not take the new calibration while channel 1 keeps
    // its old values, so nothing at all is written.
    DatFileV1 f;
    f.header.EnginePPR = 4;
    f.header.FreqHz1 = 100;
    f.header.PPR[1] = 1;
    f.channels = {{100, 200, 300}, {1, 2, 3}};
    std::string bytes = *buildDatFileV1(f);
    // Channel 2 loses the last 3 of its 6 bytes. The bytes are then written raw, because the
    // header has to keep claiming the full length.
    bytes.resize(bytes.size() - 3);
    test::writeFile(datPath, bytes);

    check(2, {0, 2, 0, 0, 0}, atomic);
    ASSERT_EQ(d.shown.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks how the message begins.
    EXPECT_EQ(d.shown[0].text.rfind("Error in CheckANDModifyDAT Sub:  the values of Channel 2 lie outside", 0), 0u)
        << d.shown[0].text;
    EXPECT_EQ(test::readFile(datPath), bytes);
}

TEST_F(RescaleFixture, CalibrationComesFromTheChannelSetup)
{
    d.autoOk = true;   // the messages are expected
    DatFileV1 f;
    f.header.EnginePPR = 4;
    f.header.FreqHz1 = 100;   // recorded as 8 cylinders, 4 stroke
    f.channels = {{1000, -99}};
    ASSERT_TRUE(writeDatFile(datPath, f));
    s.channels.ChannelType[1] = "4 Cylinder,  4 Stroke";
    // This form derives the calibration from the channel texts in the state: 4 cylinders and 4
    // stroke give 4 * 2 / 4 = 2 pulses. Against the recorded 4 the factor is 2, so 1000 becomes
    // 2000.
    CheckANDModifyDAT(s, d);
    EXPECT_EQ(d.texts(), std::vector<std::string>{updatedMessage("Engine ")});
    EXPECT_EQ(loadDatFile(datPath)->v1file.channels[0], (std::vector<int16_t>{2000, -99}));
}

TEST_F(RescaleFixture, MissingOrDamagedDataFileIsNeverWritten)
{
    d.autoOk = true;   // the messages are expected
    // Without a data file there is nothing to rescale: no message appears and no file is created.
    check(2, {}, atomic);
    EXPECT_TRUE(d.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(datPath));

    const std::string damaged = v1File("Garbled header ");
    test::writeFile(datPath, damaged);
    // The check of the product text comes before any rescaling, so the bytes stay as they were
    // whatever calibration is asked for.
    check(2, {0, 2, 2, 2, 2}, atomic);
    ASSERT_EQ(d.shown.size(), 1u);   // the damaged-file message only
    EXPECT_NE(d.shown[0].text.find("Has been damaged"), std::string::npos);
    EXPECT_EQ(test::readFile(datPath), damaged);
}

} // namespace
} // namespace zl
