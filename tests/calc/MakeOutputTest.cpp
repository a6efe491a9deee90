// The output builder end to end on generated tests: the inertia-dyno
// summary against the formulas, the weather and unit factors, refusals and
// their messages, the request-local specs, and graphs against RPM and speed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "calc/DynoInertia.h"
#include "calc/LapFile.h"
#include "calc/SensorCalibration.h"
#include "calc/WeatherCorrection.h"
#include "calc/MakeOutput.h"
#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/VbText.h"
#include "support/FakeServices.h"
#include "support/FileOpens.h"
#include "support/FileStates.h"
#include "library/DataFile.h"
#include "MakeOutputFixture.h"

using namespace zl;
using fixture::Spec;

namespace {

constexpr double kInertia = 100;        // lb ft^2
constexpr double kRpmPerSecond = 1000;  // the ramp of the generated pull

struct MakeOutputFixture : ::testing::Test {
    test::TempFolder dir;
    ProgramState s;
    test::FakeDialogs dialogs;

    void SetUp() override
    {
        s.programFolder = dir.path();
        fixture::InertiaDynoSpecs(s, kInertia);
    }

    // A 5-second pull from 2000 to 7000 RPM at 100 samples per second, one run.
    void WritePull(int rpmChannels = 1, int analogChannels = 0)
    {
        fixture::WriteTest(s, "pull", fixture::RampData(5, 100, 2000, kRpmPerSecond, rpmChannels, analogChannels),
                           {{0, 5, 1, 501}});
    }

    OutputRequest Summary()
    {
        OutputRequest r;
        r.OutputKind = -1;
        MakeOutput(s, dialogs, r);
        return r;
    }

    // A graph of the data types with the given codes (names "Type<code>"),
    // for run 1.
    OutputRequest Graph(std::vector<int> codes, int xType = 0, std::vector<int> powers = {})
    {
        s.config.GraphChannelFlags.fill(0);
        for (size_t k = 0; k < codes.size(); ++k) {
            s.config.GraphChannelFlags[k + 10] = 1;
            s.output.GraphDataTypeCode[k + 10] = codes[k];
            s.output.GraphDataTypeName[k + 10] = "Type" + CStr(codes[k]);
            s.output.GraphDataTypeScale[k + 10] = k < powers.size() ? powers[k] : 0;
        }
        s.results.SeriesPerTest = static_cast<int>(codes.size());
        s.config.GraphXType = xType;
        s.config.GraphRunChoice = 1;
        OutputRequest r;
        r.OutputKind = 1;
        r.RunChoiceText = "1";
        MakeOutput(s, dialogs, r);
        return r;
    }

    const std::vector<float>& Row(int series) { return s.results.CalcSeries[static_cast<size_t>(series)]; }
};

// The torque of the generated pull by the calculation's own formulas: the
// inertia factor times the acceleration, which the three-point smoothing of
// the speed channel (0.333 of the smoothed point before, the point and the
// point after) turns from b into b x 0.666 / 0.667 on a straight ramp.
double ExpectedTorque(double inertia)
{
    return InertiaFactor(inertia, 1, false).result * kRpmPerSecond * 0.666 / 0.667;
}

TEST_F(MakeOutputFixture, InertiaPullGivesFlatTorqueAndPowerFromIt)
{
    struct Case {
        const char* what;
        const char* barometer;
        const char* temperature;
        const char* dewPoint;
        int pref15;
        bool metricUnits;     // the preference turns the test's English specs metric on reading
        double torqueScale;   // expected torque over the lb-ft value at factor 1
        double powerScale;
    } cases[] = {
        {"standard weather", "29.92", "60", "0", 0, false, 1, 1},
        {"second weather: every value / f", "28.5", "85", "50", 0, false, 1 / 0.9057, 1 / 0.9057},
        {"Nm and kW", "29.92", "60", "0", 1, false, 1 / 0.7375, 0.7457},
        {"metric units, Nm and kW", "29.92", "60", "0", 1, true, 1 / 0.7375, 0.7457},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spec(s, 3, 1) = c.barometer;
        Spec(s, 3, 2) = c.temperature;
        Spec(s, 3, 3) = c.dewPoint;
        s.prefs.Pref[kPrefTqHpUnits] = static_cast<int16_t>(c.pref15);
        s.prefs.Pref[kPrefMetric] = 0;
        WritePull();
        s.prefs.Pref[kPrefMetric] = c.metricUnits ? 1 : 0;
        const OutputRequest r = Summary();
        ASSERT_EQ(r.XType, 1);
        ASSERT_EQ(s.results.OutputRowCount, 0);
        ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
        const int rows = s.results.PointsPerSeries[10];
        const double step = s.results.SeriesXStep[0];
        const double start = s.results.SeriesXStart[0];
        EXPECT_EQ(step, 200);   // the summary's increment (preference 10 = 1)
        EXPECT_GE(start, 2000);
        EXPECT_GE(rows, 20);    // 2000 .. 7000 RPM in 200-RPM steps
        const double torque = ExpectedTorque(kInertia) * c.torqueScale;
        // The first points of the pull carry the run-in of the speed
        // channel's smoothing; from 2600 RPM on the torque is flat.
        for (int k = 3; k + 1 < rows; ++k) {
            SCOPED_TRACE(k);
            const double T = Row(0)[static_cast<size_t>(k)];
            const double P = Row(1)[static_cast<size_t>(k)];
            EXPECT_NEAR(T, torque, torque * 0.004);
            // Power is RPM x torque / 5252 at the point's RPM (to within a
            // quarter of the increment the point averages).
            const double rpmOfPoint = P / c.powerScale * 5252 / (T / c.torqueScale);
            EXPECT_NEAR(rpmOfPoint, start + k * step, step / 4);
        }
    }
}

TEST_F(MakeOutputFixture, MissingDataFileRefusesAndTheNextGoodRequestComputes)
{
    dialogs.autoOk = true;   // the messages are expected
    WritePull();
    const std::string dat = dir.path() + "/zlgdata/MyTests/pull.DAT";
    const std::string bytes = test::readFile(dat);
    std::filesystem::remove(dat);

    const OutputRequest r = Summary();
    EXPECT_EQ(r.SeriesCount, 0);
    EXPECT_EQ(s.results.OutputRowCount, -1);
    EXPECT_TRUE(s.results.CalcSeries.empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The file as the test's files are spelt ("pull.cfg"); once for the
    // file, however often it is asked for.
    EXPECT_EQ(dialogs.shown[0].text, "File:\r\n\r\n    " + dir.path() + "/zlgdata/MyTests/pull.dat"
                                         + "\r\n\r\nNot Found.  Results not available.");
    Summary();
    EXPECT_EQ(dialogs.shown.size(), 1u);

    test::writeFile(dat, bytes);
    dialogs.shown.clear();
    const OutputRequest again = Summary();
    EXPECT_EQ(again.SeriesCount, 2);
    EXPECT_EQ(s.results.OutputRowCount, 0);
    const float before = Row(0)[5];

    // A data file changed between two requests changes the second result.
    fixture::WriteTest(s, "pull", fixture::RampData(5, 100, 2000, 2 * kRpmPerSecond, 1, 0), {{0, 5, 1, 501}});
    Summary();
    EXPECT_NEAR(Row(0)[5], 2 * before, 0.02 * before);
}

// A lap file that is there but cannot be read is the user's: the request
// names it and stops, and no lap file is offered or made in its place.
TEST_F(MakeOutputFixture, ALapFileThatIsThereButCannotBeReadIsNeverReplaced)
{
    using test::FileKind;
    dialogs.autoOk = true;   // the messages are looked at
    WritePull();
    const std::string lap = dir.path() + "/zlgdata/MyTests/pull.LAP";
    const std::string good = test::readFile(lap);
    for (FileKind kind : {FileKind::Pipe, FileKind::Zero, FileKind::Folder, FileKind::Unreadable,
                          FileKind::OverLimit}) {
        SCOPED_TRACE(test::FileKindName(kind));
        test::PlantFile(lap, kind, good, kLapFileLimit, '\n');
        const std::string before = test::FileFingerprint(lap);
        dialogs.shown.clear();
        s.dat.FaultsReported.clear();
        Summary();
        EXPECT_EQ(s.results.OutputRowCount, -1);
        const auto texts = dialogs.texts();
        ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
        EXPECT_NE(texts[0].find(lap), std::string::npos) << texts[0];
        EXPECT_EQ(texts[0].find("not found"), std::string::npos) << texts[0];
        EXPECT_EQ(test::FileFingerprint(lap), before);
    }
}

// A data file larger than any logger makes (here a recording whose header
// is whole, grown past the limit without its bytes) is refused before it
// is read, with a message naming it.
TEST_F(MakeOutputFixture, ARecordingLargerThanAnyLoggerMakesIsRefusedUnread)
{
    dialogs.autoOk = true;   // the message is looked at
    WritePull();
    const std::string dat = dir.path() + "/zlgdata/MyTests/pull.DAT";
    std::filesystem::resize_file(dat, static_cast<uintmax_t>(kDataFileLimit) + 1);
    Summary();
    EXPECT_EQ(s.results.OutputRowCount, -1);
    const auto texts = dialogs.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0].find(dat), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Is larger than any data file"), std::string::npos) << texts[0];
    EXPECT_EQ(std::filesystem::file_size(dat), static_cast<uintmax_t>(kDataFileLimit) + 1);
}

TEST_F(MakeOutputFixture, RefusalsSayWhy)
{
    dialogs.autoOk = true;   // the messages are expected
    WritePull();
    const std::string folder = dir.path() + "/zlgdata/MyTests/";

    // No data type picked.
    Graph({});
    ASSERT_EQ(dialogs.texts(), (std::vector<std::string>{"PLOTCOUNTER% = 0 "}));
    EXPECT_EQ(s.results.OutputRowCount, -1);

    // A missing lap file answered No is refused without a further word; Yes
    // has the run finder make one and the request goes on.
    std::filesystem::rename(folder + "pull.LAP", folder + "pull.keep");
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        dialogs.shown.clear();
        dialogs.answer(answer);
        Summary();
        EXPECT_EQ(s.results.OutputRowCount == -1, answer == MsgAnswer::No);
        ASSERT_GE(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "Can't Find All Required Files");
        EXPECT_EQ(dialogs.shown[0].text, "pull's LAP File not found.  Should one be created for it");
        if (answer == MsgAnswer::No) EXPECT_EQ(dialogs.shown.size(), 1u);
        else EXPECT_TRUE(std::filesystem::exists(folder + "pull.lap"));   // spelt as the test's spec file
    }
    std::filesystem::remove(folder + "pull.lap");
    std::filesystem::rename(folder + "pull.keep", folder + "pull.LAP");

    // A missing spec file answered Yes refuses the request instead of going
    // on with another test's specs.
    std::filesystem::rename(folder + "pull.cfg", folder + "pull.keep");
    dialogs.shown.clear();
    dialogs.answer(MsgAnswer::Yes);
    Summary();
    EXPECT_EQ(s.results.OutputRowCount, -1);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "pull's CFG File not found.  Should one be created for it");
    EXPECT_NE(dialogs.shown[1].text.find("A spec file can not be created for pull"), std::string::npos);
    std::filesystem::rename(folder + "pull.keep", folder + "pull.cfg");

    // A data file with fewer than 5 samples is empty.
    fixture::WriteTest(s, "pull", fixture::RampData(0.03, 100, 2000, 1000), {{0, 0.03, 1, 4}});
    dialogs.shown.clear();
    Summary();
    EXPECT_EQ(s.results.OutputRowCount, -1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("Appears to be empty.  Results not available."), std::string::npos);
}

TEST_F(MakeOutputFixture, ADamagedHeaderIsSaidOnceAndGivesNoResults)
{
    dialogs.autoOk = true;   // the messages are expected
    struct Case { const char* what; void (*damage)(DatHeader2&); std::string why; };
    const Case cases[] = {
        {"rate 0", [](DatHeader2& h) { h.Rpm.Clock[1] = 0; }, "RPM channel 1 has a sample rate of 0"},
        {"clock", [](DatHeader2& h) { h.Rpm.Clock[1] = -1000000; }, "RPM channel 1 has a clock out of range"},
        {"fast clock", [](DatHeader2& h) { h.Rpm.Freq[1] = 1; h.Rpm.Clock[1] = 2000000000; },
         "RPM channel 1 has a clock out of range"},
        {"count", [](DatHeader2& h) { h.Rpm.Pts[1] = -500; }, "RPM channel 1 has -500 values"},
        // More than a logger records (the file need not hold them:
        // the header alone is refused).
        {"counts no logger records", [](DatHeader2& h) { h.Rpm.Pts[1] = 25000000; },
         "RPM channel 1 has 25000000 values, more than a logger records (2000000)"},
        {"an analog channel's", [](DatHeader2& h) { h.Analog.Pts[1] = 2000001; },
         "analog channel 1 has 2000001 values, more than a logger records (2000000)"},
        {"channels", [](DatHeader2& h) { h.NumAnalogChannels = -2; }, "channel counts out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WritePull();
        const std::string dat = dir.path() + "/zlgdata/MyTests/pull.DAT";
        std::string bytes = test::readFile(dat);
        DatHeader2 h = *readDatHeader2(bytes);
        c.damage(h);
        bytes.replace(0, kDatHeader2Size, writeDatHeader2(h));
        test::writeFile(dat, bytes);
        dialogs.shown.clear();
        s.dat.FaultsReported.clear();

        Summary();
        EXPECT_EQ(s.results.OutputRowCount, -1);
        Summary();
        ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"The file:\r\r" + dat +
                                                            "\r\rHas been damaged and is not usable (" + c.why + ")."});
    }
}

// Marks outside the recording make a damaged lap file, refused like one
// that does not parse: no results from a stretch the file never named.
// A lap file that does not fit the recording (garbage, marks outside it) is
// reported, with its data file, and left as it is: no new lap file is
// offered in its place, nothing is computed.
TEST_F(MakeOutputFixture, ALapFileThatDoesNotFitTheRecordingIsReportedAndKept)
{
    WritePull();
    const std::string lap = dir.path() + "/zlgdata/MyTests/pull.LAP";
    const std::string dat = dir.path() + "/zlgdata/MyTests/pull.DAT";
    ASSERT_EQ(Summary().SeriesCount, 2);
    for (const char* text : {" 1 \r\n 0 , 5 , -2147483648 , 2147483647  \r\n",
                             " 1 \r\n 0 , 5 , 2147483647 , -2147483648  \r\n", "\x01\x02 garbage 57.55 @ 1400\r\n"}) {
        SCOPED_TRACE(text);
        test::writeFile(lap, text);
        dialogs.shown.clear();
        s.dat.FaultsReported.clear();
        dialogs.autoOk = true;   // the message is expected; a question is not
        EXPECT_EQ(Summary().SeriesCount, 0);
        EXPECT_EQ(s.results.OutputRowCount, -1);
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{LapFileFaultText(lap, dat)});
        EXPECT_EQ(test::readFile(lap), text);
    }
}

// A data file that is there but does not read is named by what it is, once:
// never "Not Found", which is said only of a file that is not there.
TEST_F(MakeOutputFixture, ADataFileThatIsThereIsNeverSaidToBeMissing)
{
    const struct {
        test::FileKind kind;
        const char* said;
    } cases[] = {{test::FileKind::Pipe, "Is a pipe or a device, not a file"},
                 {test::FileKind::Zero, "Is a pipe or a device, not a file"},
                 {test::FileKind::Folder, "Is a folder, not a file"},
                 {test::FileKind::Unreadable, ""}};
    WritePull();
    const std::string dat = dir.path() + "/zlgdata/MyTests/pull.DAT";
    const std::string bytes = test::readFile(dat);
    for (const auto& c : cases) {
        SCOPED_TRACE(test::FileKindName(c.kind));
        dialogs.shown.clear();
        dialogs.autoOk = true;   // the message is expected
        s.dat.FaultsReported.clear();
        std::filesystem::remove_all(dat);
        test::PlantFile(dat, c.kind, bytes, kDataFileLimit);
        Summary();
        EXPECT_EQ(s.results.OutputRowCount, -1);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_NE(dialogs.shown[0].text.find(c.said), std::string::npos) << dialogs.shown[0].text;
        EXPECT_EQ(dialogs.shown[0].text.find("Not Found"), std::string::npos) << dialogs.shown[0].text;
        EXPECT_NE(dialogs.shown[0].text.find(dat), std::string::npos) << dialogs.shown[0].text;
    }

    // A data file the user may not read (mode 000, the reader an
    // unprivileged user).
    std::filesystem::remove_all(dat);
    test::PlantFile(dat, test::FileKind::NoPermission, bytes, kDataFileLimit);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (entry.path() != dat)
            std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const int result = test::RunUnprivileged([&] {
        dialogs.shown.clear();
        dialogs.autoOk = true;
        s.dat.FaultsReported.clear();
        Summary();
        if (dialogs.shown.size() != 1) return 1;
        const std::string& text = dialogs.shown[0].text;
        if (text.find("Not Found") != std::string::npos) return 2;
        return text.find("Is there but can not be read") != std::string::npos ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
    std::filesystem::remove_all(dat);
}

TEST_F(MakeOutputFixture, ADataFileThatIsAFolderIsSaidToBeOne)
{
    dialogs.autoOk = true;   // the messages are expected
    WritePull();
    const std::string dat = dir.path() + "/zlgdata/MyTests/pull.DAT";
    std::filesystem::remove(dat);
    std::filesystem::create_directory(dat);
    Summary();
    Summary();
    EXPECT_EQ(s.results.OutputRowCount, -1);
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"The data file:\r\r" + dat + "\r\rIs a folder, not a file, and can not be used."});
}

TEST_F(MakeOutputFixture, AnUnreadableSpecFileEndsTheRequestWithItsOwnMessage)
{
    dialogs.autoOk = true;   // the messages are expected
    WritePull();
    test::writeFile(dir.path() + "/zlgdata/MyTests/pull.cfg", "garbage\r\n");
    const OutputRequest r = Summary();
    EXPECT_EQ(r.SeriesCount, 0);
    EXPECT_EQ(s.results.OutputRowCount, -1);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"This is not a Zephlog Data Analyzer file, and can not be used by "
                                                        "the program\r\r    " +
                                                        ShownPath(dir.path() + "/zlgdata/MyTests/pull.cfg")});
}

TEST_F(MakeOutputFixture, RequestUsesTheSpecFileAndLeavesTheCurrentTestAlone)
{
    WritePull();
    Summary();
    const float fromFile = Row(0)[5];

    // Unsaved edits of the current test: another inertia, a once-per-test
    // flag that opening a test would clear.
    Spec(s, 6, 51) = "300";
    s.test.TestChanged = 1;
    s.output.CalcWarningShown = 1;
    s.channels.ChannelType[1] = "Edited, not saved";
    Summary();
    EXPECT_FLOAT_EQ(Row(0)[5], fromFile);   // computed from the spec file's inertia
    EXPECT_EQ(Spec(s, 6, 51), "300");
    EXPECT_EQ(s.test.TestChanged, 1);
    EXPECT_EQ(s.output.CalcWarningShown, 1);
    EXPECT_EQ(s.channels.ChannelType[1], "Edited, not saved");
}

// A certified dyno: whatever the spec file holds, torque and power are
// computed from the flywheel the certificate allows. The test's files are not
// written; the current test holds the allowed values in memory, not marked
// as changed, for a save the user asks for; each limit is explained once.
TEST_F(MakeOutputFixture, ACertifiedDynoComputesWithinItsLimitsAndWritesNothing)
{
    dialogs.autoOk = true;   // the explanations are expected
    s.edition.CertifiedDyno = 1;
    s.edition.DynoModelName = "Kestrodyne";
    // Flywheel diameter 18..20, width 5..6, weight 250..300; coastdown
    // readings 0; wide engine limits; serial K1234.
    const char* cert[] = {"20", "18", "6", "5", "300", "250", "0", "0", "0", "0", "0", "0", "10",
                          "0", "16", "0", "10", "0", "99", "0", "99", "0", "30", "0", "K1234"};
    for (int i = 0; i < 25; ++i) s.edition.CertifiedDynoSpecs[i] = cert[i];
    auto flywheel = [&](const char* diameter, const char* weight) {
        Spec(s, 6, 10) = diameter;
        Spec(s, 6, 20) = "5.5";
        Spec(s, 6, 30) = weight;
    };
    auto rows = [&] { return std::vector<std::vector<float>>{Row(0), Row(1)}; };

    // The test as the certificate allows it.
    flywheel("20", "250");
    fixture::WriteTest(s, "held", fixture::RampData(5, 100, 2000, kRpmPerSecond), {{0, 5, 1, 501}});
    Summary();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    const auto allowed = rows();
    // (20 / 2)^2 x 250 / 2 lb in^2 = 86.8 lb ft^2, not the 100 of the file below.
    EXPECT_NEAR(allowed[0][5], ExpectedTorque(86.80556), ExpectedTorque(86.80556) * 0.004);
    Graph({6, 7});
    const auto allowedGraph = rows();

    // A test whose spec file has a larger, lighter flywheel.
    flywheel("24", "200");
    WritePull();
    const auto files = test::folderHashes(dir.path());
    Summary();
    EXPECT_EQ(rows(), allowed);
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{
                  "For Certified Kestrodyne sn K1234, the Flywheel Diameter must be between 18 and 20\r\r"
                  "It is currently set to 24 but will be set to 20 to fit within these limits.",
                  "For Certified Kestrodyne sn K1234, the Flywheel Weight must be between 250 and 300\r\r"
                  "It is currently set to 200 but will be set to 250 to fit within these limits."}));
    EXPECT_EQ(Spec(s, 6, 10), "20");
    EXPECT_EQ(Spec(s, 6, 30), "250");
    EXPECT_EQ(s.test.TestChanged, 0);
    // Every request reads the file again and holds its specs again, in
    // silence now; a graph computes the same.
    Summary();
    EXPECT_EQ(rows(), allowed);
    Graph({6, 7});
    EXPECT_EQ(rows(), allowedGraph);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(test::folderHashes(dir.path()), files);
}

TEST_F(MakeOutputFixture, GraphAgainstRpmLabelsTitleAndMultipliers)
{
    WritePull();
    s.prefs.Pref[kPrefRpmGraphSpecs] = 1;   // increments follow the main screen
    const OutputRequest r = Graph({16, 1}, 0, {1, 0});
    ASSERT_EQ(r.XType, 1);
    EXPECT_EQ(r.SeriesCount, 2);
    EXPECT_EQ(s.results.SeriesLabels[0][0], "Type16 x 10");
    EXPECT_EQ(s.results.SeriesLabels[1][0], "Type1");
    EXPECT_EQ(s.results.SeriesLabels[0][1], "#1");
    EXPECT_EQ(s.results.GraphTitle, "Type16, Type1 vs RPM");
    // Engine RPM against RPM is the RPM of each point.
    const int rows = s.results.PointsPerSeries[10];
    ASSERT_GT(rows, 10);
    for (int k = 2; k + 2 < rows; ++k)
        EXPECT_NEAR(Row(1)[static_cast<size_t>(k)], s.results.SeriesXStart[0] + k * s.results.SeriesXStep[0], 60) << k;
    // The torque series carries its multiplier (10 over engine RPM's 1).
    EXPECT_NEAR(Row(0)[5], 10 * ExpectedTorque(kInertia), 0.02 * 10 * ExpectedTorque(kInertia));
}

TEST_F(MakeOutputFixture, GraphAgainstSpeedTakesTheRollerDiameter)
{
    Spec(s, 6, 10) = "48";   // roller diameter, inches
    WritePull();
    const OutputRequest r = Graph({1}, 3);
    ASSERT_EQ(r.XType, 2);
    EXPECT_EQ(s.results.GraphTitle, "Type1 vs KPH");
    const double kphPerRpm = 48 / 12.0 * 3.14159 * 60 / 5280 * 1.609;
    EXPECT_NEAR(s.results.XData[100], kphPerRpm * Row(0)[100], 0.01);
    EXPECT_EQ(s.results.PointsPerSeries[10], 499);   // a graph against speed keeps every point of the run
}

TEST_F(MakeOutputFixture, TimeIncrementReport)
{
    WritePull();
    s.config.ReportSpecs = {"1", "1", "1", "0", "3000", "6000", "500", "", "", "", ""};
    OutputRequest r;
    r.OutputKind = 0;
    MakeOutput(s, dialogs, r);
    EXPECT_EQ(r.SeriesCount, 1);
    EXPECT_EQ(s.results.SeriesPerTest, 4);
    ASSERT_EQ(s.results.PointsPerSeries[10], 7);   // 3000, 3500, ... 6000
    EXPECT_EQ(s.results.SeriesLabels[1][0], "Obs Total Time");
    EXPECT_EQ(Row(1)[0], 0);
    // 1000 RPM per second: each step of 500 RPM takes half a second.
    for (int k = 1; k < 7; ++k) EXPECT_NEAR(Row(0)[static_cast<size_t>(k)], 0.5, 0.02) << k;
    EXPECT_NEAR(Row(1)[6], 3.0, 0.03);
}

TEST_F(MakeOutputFixture, TorqueArmOfAnEarlierRequestDoesNotCarryOver)
{
    // An absorber dyno (torque arm, DynoTq on channel 7) with direct drive:
    // a pull to 7000 RPM, then a fall to 3000; channel 6 reads 25 % during
    // the pull and 90 % while the RPM falls.
    Spec(s, 6, 54) = "-97";
    for (int c : {6, 7}) s.channels.ChannelInUse[static_cast<size_t>(c)] = 1;
    s.channels.ChannelName[6] = "Throttle";
    s.channels.ChannelType[6] = "Cstm Table (4096) 0/0 4096/100 ";
    s.channels.ChannelType[7] = "DynoTq 0-4096 = 0-1000 FtLb";
    DatFileV2 f = fixture::RampData(6, 100, 2000, kRpmPerSecond, 1, 2);
    for (size_t i = 0; i < f.Rpm[1].size(); ++i) {
        const bool falling = i > 500;
        if (falling) f.Rpm[1][i] = static_cast<int16_t>(7000 - 40 * (i - 500));
        f.Analog[1][i] = falling ? 3686 : 1024;
        f.Analog[2][i] = 2048;
    }
    fixture::WriteTest(s, "absorber", f, {{0, 6, 1, 601}});

    Summary();   // uses the torque arm
    ASSERT_EQ(s.results.OutputRowCount, 0);
    EXPECT_NEAR(Row(0)[5], 500, 1);

    // A graph without torque series: the falling tail is cut off before the
    // channel is put on the RPM axis, so no bin mixes in the 90 %.
    Graph({-5});
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    const int rows = s.results.PointsPerSeries[10];
    ASSERT_GT(rows, 10);
    for (int k = 0; k < rows; ++k) EXPECT_NEAR(Row(0)[static_cast<size_t>(k)], 25, 0.01) << k;
}

TEST_F(MakeOutputFixture, ARequestOpensTheDataFileOnce)
{
    // Engine RPM and three analog channels: the check of the test's files,
    // the header (several times) and every channel, all through one open;
    // the lap file is read by the run choice, the check and the run
    // tables, all from one read.
    for (int c : {6, 7, 8}) {
        s.channels.ChannelInUse[static_cast<size_t>(c)] = 1;
        s.channels.ChannelName[static_cast<size_t>(c)] = "Analog " + CStr(c);
        s.channels.ChannelType[static_cast<size_t>(c)] = "Cstm Table (4096) 0/0 4096/100 ";
    }
    WritePull(1, 3);
    const std::filesystem::path folder = std::filesystem::path(s.test.CurrentTestPath).parent_path();
    const std::vector<std::string> files{(folder / "pull.DAT").string(), (folder / "pull.LAP").string(),
                                         (folder / "pull.cfg").string()};
    EXPECT_EQ(test::OpensOf(files, [&] { Summary(); }), (std::vector<int>{1, 1, 1}));
    ASSERT_EQ(s.results.OutputRowCount, 0);
    EXPECT_EQ(test::OpensOf(files, [&] { Graph({-5, -6, -7}); }), (std::vector<int>{1, 1, 1}));
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    EXPECT_GT(s.results.PointsPerSeries[10], 10);
    // Nothing stays open after the request.
    EXPECT_EQ(s.calc.heldDataFile, nullptr);
}

// A new test of a logger box with built-in weather sensors whose test
// conditions still say "TBD": the first summary averages the recorded
// weather into the test conditions and saves the test.
struct WeatherStationFixture : MakeOutputFixture {
    void WriteStationTest(int16_t baroCounts, int16_t humidityCounts, int16_t temperatureCounts)
    {
        Spec(s, 1, 0) = " 3";   // Nimbulus II: built-in weather sensors on channels 12 to 14
        Spec(s, 1, 1) = " 3";
        Spec(s, 3, 1) = "TBD";
        for (int c : {12, 13, 14}) {
            s.channels.ChannelInUse[static_cast<size_t>(c)] = 1;
            s.channels.ChannelType[static_cast<size_t>(c)] = "Weather";
        }
        DatFileV2 f = fixture::RampData(5, 100, 2000, kRpmPerSecond, 1, 12);
        f.header.Product = "Zephy-log v21.1";
        f.Analog[10].assign(501, baroCounts);       // channel 12
        f.Analog[11].assign(501, humidityCounts);   // channel 13
        f.Analog[12].assign(501, temperatureCounts);   // channel 14
        fixture::WriteTest(s, "station", f, {{0, 5, 1, 501}});
        // The main screen has read the test's runs (and its logger) before.
        ReadLapFile(s, dialogs, s.runs.RunCount);
    }
    // The value `counts` stands for on built-in weather channel `channel`.
    double Reading(int channel, int16_t counts)
    {
        const SensorCalibration c = GetSensorCalibration("Weather", "", 0, channel, 0, 0, SensorContextFrom(s));
        return c.offset + c.slope * counts;
    }
    std::string SavedSpec(int section, int item)
    {
        ProgramState saved;
        saved.programFolder = s.programFolder;
        saved.layout = s.layout;
        saved.files.SpecFileKind = 0;
        test::FakeDialogs quiet;
        OpenSpecFileBytes(saved, quiet, 3, test::readFile(s.test.CurrentTestPath), s.test.CurrentTestPath);
        return Spec(saved, section, item);
    }
};

TEST_F(WeatherStationFixture, PlausibleWeatherFillsTheTestConditionsOnce)
{
    WriteStationTest(3244, 1454, 438);
    Spec(s, 2, 1) = "4.125";   // an unsaved edit of the current test
    Summary();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    const double baro = Reading(12, 3244), humidity = Reading(13, 1454), temperature = Reading(14, 438);
    const double dewPoint = DewPointFromHumidity(temperature, humidity, false);
    EXPECT_NEAR(baro, 29.1, 0.01);
    EXPECT_NEAR(temperature, 71.3, 0.05);
    EXPECT_EQ(Spec(s, 3, 0), " 6");   // readings from the built-in station, item 3 the dew point
    EXPECT_EQ(Spec(s, 3, 1), Format(baro, "##0.##"));
    EXPECT_EQ(Spec(s, 3, 2), Format(temperature, "##0.#"));
    EXPECT_EQ(Spec(s, 3, 3), Format(dewPoint, "##0.#"));
    // Saved with the test's own specs; the unsaved edit stays unsaved.
    EXPECT_EQ(SavedSpec(3, 0), " 6");
    EXPECT_EQ(SavedSpec(3, 1), Format(baro, "##0.##"));
    EXPECT_EQ(Spec(s, 2, 1), "4.125");
    EXPECT_NE(SavedSpec(2, 1), "4.125");
    // The torque is corrected with the averaged weather.
    EXPECT_NE(s.results.CorrFactor, 1.0f);

    const std::string file = test::readFile(s.test.CurrentTestPath);
    Summary();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(test::readFile(s.test.CurrentTestPath), file);   // not checked or saved again
}

// The station's readings could not be saved with the test: the test in
// memory holds them and is marked as changed, so the exit offers the save.
TEST_F(WeatherStationFixture, FailedSaveOfTheReadingsKeepsTheTestUnsaved)
{
    WriteStationTest(3244, 1454, 438);
    const std::string before = test::readFile(s.test.CurrentTestPath);
    s.test.TestChanged = 0;
    dialogs.autoOk = true;   // the failed save is reported
    {
        // A disk that takes no file of more than 100 bytes (root or not).
        const test::FileSizeLimit full(100);
        Summary();
    }
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(test::readFile(s.test.CurrentTestPath), before);
    EXPECT_EQ(Spec(s, 3, 0), " 6");   // the readings are in the test
    EXPECT_EQ(s.test.TestChanged, 1);
}

// The typical weather put in for a station turned off is in the units the
// program keeps the test in: 29 inHg is 982.1 mbar, 70 deg F 21.1 deg C.
TEST_F(WeatherStationFixture, ImplausibleWeatherCanTurnTheStationOff)
{
    struct Case {
        int metric;
        const char* barometer;
        const char* temperature;
    };
    for (const Case c : {Case{0, "29", "70"}, Case{1, "982.1", "21.1"}}) {
        SCOPED_TRACE(c.metric);
        dialogs.shown.clear();
        dialogs.autoOk = true;   // the messages are expected
        WriteStationTest(3244, 3200, 438);   // humidity far above 130 %
        s.prefs.Pref[kPrefMetric] = c.metric;
        dialogs.answer(MsgAnswer::Yes);
        Summary();
        // In metric units the English test's conversion, and its save, are told too.
        std::erase_if(dialogs.shown, [](const auto& m) {
            return m.text.rfind("This File:", 0) == 0 || m.text.rfind("This test was saved with its numbers", 0) == 0;
        });
        const auto texts = dialogs.texts();
        ASSERT_EQ(texts.size(), 3u) << texts.back();
        EXPECT_EQ(dialogs.shown[0].title, "Weather Readings Look Incorrect");
        EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(texts[1].rfind("The weather readings in the Test Conditions screen have been filled in with typical", 0), 0u);
        EXPECT_EQ(texts[2].rfind("If this is a recent test from your Nimbulus II", 0), 0u);
        EXPECT_EQ(Spec(s, 3, 0), "0");
        EXPECT_EQ(Spec(s, 3, 1), c.barometer);
        EXPECT_EQ(Spec(s, 3, 2), c.temperature);
        EXPECT_EQ(Spec(s, 3, 3), "45");
        EXPECT_EQ(Spec(s, 1, 1), "0");
        for (int ch : {12, 13, 14}) EXPECT_EQ(s.channels.ChannelInUse[static_cast<size_t>(ch)], 0) << ch;
        s.prefs.Pref[kPrefMetric] = 0;
        if (c.metric == 0)
            EXPECT_EQ(SavedSpec(3, 1), c.barometer);
    }
}

} // namespace
