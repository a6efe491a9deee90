// Cutting a data file to a window: the window by mode, every channel's
// stretch, and failures that must leave every file as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunsFixture.h"
#include "calc/TrimDat.h"
#include "library/DataFile.h"

using namespace zl;
using namespace zl::test;

namespace {

std::vector<int16_t> TrimCounting(int n, int from = 0)
{
    std::vector<int16_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(from + i);
    return v;
}

struct Trim : RunsFixture {};

} // namespace

TEST_F(Trim, SecondsWindowKeepsTheSameStretchOfEveryChannel)
{
    DatFileV2 f = V2({TrimCounting(3000), TrimCounting(3000, 10000)});
    f.header.NumAnalogChannels = 2;
    f.header.Analog.Freq[1] = 10000;   // 100 per second
    f.header.Analog.Clock[1] = 1000000;
    f.Analog[1] = TrimCounting(3000, 20000);
    f.header.Analog.Freq[2] = 20000;   // 50 per second: half the samples
    f.header.Analog.Clock[2] = 1000000;
    f.Analog[2] = TrimCounting(1500, -1000);
    f.header.NumTimerChannels = 1;
    f.Timer[1] = {5.0f, 15.0f, 19.5f, 25.0f};
    WriteDat(f);

    ASSERT_TRUE(TrimDatFile(s, dialogs, {}, 12.3, 20.1, 0));
    const std::optional<DatFile> out = loadDatFile(path("run1.DAT"));
    ASSERT_TRUE(out && out->v2);
    const DatFileV2& t = out->v2file;
    EXPECT_EQ(t.header.Rpm.Pts[1], 780);
    EXPECT_EQ(t.header.Rpm.Pts[2], 780);
    EXPECT_EQ(t.header.Analog.Pts[1], 780);
    EXPECT_EQ(t.header.Rpm.Strt[2] - t.header.Rpm.Strt[1], 1560);
    EXPECT_EQ(t.header.Analog.Strt[1] - t.header.Rpm.Strt[2], 1560);
    EXPECT_EQ(t.Rpm[1], TrimCounting(780, 1230));
    EXPECT_EQ(t.Rpm[2], TrimCounting(780, 11230));
    EXPECT_EQ(t.Analog[1], TrimCounting(780, 21230));
    EXPECT_EQ(t.Analog[2], TrimCounting(390, -1000 + 615));
    // Beacon passes inside the window, measured from its start.
    ASSERT_EQ(t.Timer[1].size(), 2u);
    EXPECT_NEAR(t.Timer[1][0], 2.7, 1e-4);
    EXPECT_NEAR(t.Timer[1][1], 7.2, 1e-4);
    // The header in memory is the trimmed file's.
    EXPECT_EQ(s.dat.DatHeader2.Rpm.Pts[1], 780);
}

TEST_F(Trim, WindowIsCutBackToTheRecording)
{
    const TrimWindow w = TrimWindowFor(10, 99, 0, 100, 3000);
    EXPECT_EQ(w.first, 1000);
    EXPECT_EQ(w.count, 2000);
    const TrimWindow m = TrimWindowFor(499.5, 1200.4, 1, 0, 5000);
    EXPECT_EQ(m.first, 500);
    EXPECT_EQ(m.count, 700);
}

TEST_F(Trim, NewFileReplacesAnExistingOneAndLeavesTheSourceAlone)
{
    const std::string source = WriteDat(V2({TrimCounting(2000)}));
    writeFile(path("run2.DAT"), "an older file");
    ASSERT_TRUE(TrimDatFile(s, dialogs, path("run2.DAT"), 500, 1200, 1));
    EXPECT_EQ(Read("run1.DAT"), source);
    const std::optional<DatFile> out = loadDatFile(path("run2.DAT"));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->v2file.Rpm[1], TrimCounting(700, 500));
}

TEST_F(Trim, VersionOneKeepsEveryChannelTheSameLength)
{
    WriteDat(V1({TrimCounting(1000), TrimCounting(1000, 5000)}));
    ASSERT_TRUE(TrimDatFile(s, dialogs, {}, 1, 3, 0));
    const std::optional<DatFile> out = loadDatFile(path("run1.DAT"));
    ASSERT_TRUE(out && !out->v2);
    const DatHeader1& h = out->v1file.header;
    EXPECT_EQ(h.EngPts, 200);
    EXPECT_EQ(h.AxlePts, 200);
    EXPECT_EQ(h.WheelPts, 200);
    EXPECT_EQ(out->v1file.channels[1], TrimCounting(200, 5100));
}

TEST_F(Trim, FailuresLeaveEveryFileAsItWas)
{
    dialogs.autoOk = true;   // the messages are expected
    const std::string source = WriteDat(V2({TrimCounting(2000)}));
    writeFile(path("run2.DAT"), "keep me");
    // A disk that fills up while the new file is written.
    const DatFileWriter full = [](const std::string&, std::string_view, std::string* error) {
        *error = "No space left on device";
        return false;
    };
    EXPECT_FALSE(TrimDatFile(s, dialogs, {}, 1, 5, 0, full));
    EXPECT_FALSE(TrimDatFile(s, dialogs, path("run2.DAT"), 100, 200, 1, full));
    // A window that holds nothing.
    EXPECT_FALSE(TrimDatFile(s, dialogs, {}, 50, 40, 2));
    EXPECT_EQ(Read("run1.DAT"), source);
    EXPECT_EQ(Read("run2.DAT"), "keep me");
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_NE(dialogs.shown[0].text.find("No space left on device"), std::string::npos);
    EXPECT_NE(dialogs.shown[0].text.find("has not been changed"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);   // no work file left
}

TEST_F(Trim, ReadOnlyFolderLeavesTheFileAndTheHeaderAsTheyWere)
{
    dialogs.autoOk = true;   // the failure is reported
    const std::string source = WriteDat(V2({TrimCounting(2000)}));
    ReadDatHeader(s, dialogs, path("run1.DAT"));
    ASSERT_EQ(s.dat.DatHeader2.Rpm.Pts[1], 2000);
    // A folder the program may not write into: the work file can not be made.
    const DatFileWriter readOnly = [](const std::string&, std::string_view, std::string* error) {
        *error = "Permission denied";
        return false;
    };
    EXPECT_FALSE(TrimDatFile(s, dialogs, {}, 1, 5, 0, readOnly));
    EXPECT_EQ(Read("run1.DAT"), source);
    EXPECT_EQ(s.dat.DatHeader2.Rpm.Pts[1], 2000);   // the header in memory is still the file's
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("Permission denied"), std::string::npos);
}

TEST_F(Trim, DamagedSourceIsRefused)
{
    dialogs.autoOk = true;   // the messages are expected
    const std::string source = WriteDat(V2({TrimCounting(2000)}));
    writeFile(path("run1.DAT"), source.substr(0, 3000));   // shorter than its header says
    EXPECT_FALSE(TrimDatFile(s, dialogs, {}, 1, 5, 0));
    EXPECT_EQ(Read("run1.DAT"), source.substr(0, 3000));
}
