// A data file that cannot be read, or that does not fit its lap file, on
// the first example's own files: the request reports it and changes
// nothing. No new lap file is offered for it, none is written over the one
// it has, and the spec file is not saved, whether the test is a copy of the
// user's or the example where it ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "calc/MakeOutput.h"
#include "calc/SeriesPrep.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

struct DamagedDat {
    const char* name;
    const char* folder;                            // of the test below "zlgdata"
    std::function<void(std::string& dat)> damage;  // the data file's bytes
    bool lapFile;                                  // the test keeps its lap file
    const char* message;                           // of the one fault reported
};

void PrintTo(const DamagedDat& c, std::ostream* os) { *os << c.name; }

const DamagedDat kDamagedDats[] = {
    // One bad byte: the product text reads "Zephy-log v23*1", so the file
    // reads as a version-1 recording its lap file does not fit.
    {"OneBadByteInTheProductText", "My-Tests", [](std::string& dat) { dat[13] = '*'; }, true,
     "Appears to be empty"},
    // One bad byte in the point count of RPM channel 1 (2530 reads 482):
    // the runs of the lap file lie beyond it.
    {"OneBadByteInAPointCountOfTheShippedExample", "EXAMPLES", [](std::string& dat) { dat[169] = '\x01'; }, true,
     "does not fit the recording in the data file"},
    {"CutShortWithItsLapFile", "My-Tests", [](std::string& dat) { dat.resize(dat.size() / 2); }, true,
     "lies beyond the end of the file"},
    {"CutShortWithoutALapFile", "My-Tests", [](std::string& dat) { dat.resize(dat.size() / 2); }, false,
     "lies beyond the end of the file"},
};

class DamagedDataFile : public ::testing::TestWithParam<DamagedDat> {};

TEST_P(DamagedDataFile, IsReportedAndNothingBesideItChanges)
{
    const DamagedDat& c = GetParam();
    test::TempFolder dir;
    ProgramState s;
    s.programFolder = dir.path();
    s.layout = dynoEditionSpecLayout();
    const std::string example = test::sourcePath("data/zlgdata/EXAMPLES/1 Inertia Dyno - 3 Pulls");
    const std::string base = dir.file("zlgdata/" + std::string(c.folder) + "/1 Inertia Dyno - 3 Pulls");
    fs::create_directories(fs::path(base).parent_path());
    std::map<std::string, std::string> files;
    for (const char* ext : {".cfg", ".dat", ".lap"})
        files[base + ext] = test::readFile(example + ext);
    c.damage(files[base + ".dat"]);
    if (!c.lapFile)
        files.erase(base + ".lap");
    for (const auto& [path, bytes] : files)
        test::writeFile(path, bytes);
    s.test.CurrentTestPath = base + ".cfg";

    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the fault's message is expected; a question is not
    OutputRequest r;
    r.OutputKind = -1;
    MakeOutput(s, dialogs, r);

    EXPECT_EQ(r.SeriesCount, 0);
    ASSERT_EQ(dialogs.shown.size(), 1u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_NE(dialogs.shown[0].text.find(c.message), std::string::npos) << dialogs.shown[0].text;
    EXPECT_NE(dialogs.shown[0].text.find(base + ".dat"), std::string::npos) << dialogs.shown[0].text;
    for (const auto& [path, bytes] : files)
        EXPECT_EQ(test::readFile(path), bytes) << path;
    EXPECT_EQ(c.lapFile, fs::exists(base + ".lap"));
    size_t inFolder = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(base).parent_path()))
        ++inFolder;
    EXPECT_EQ(inFolder, files.size());   // nothing made beside them
    if (std::string(c.folder) == "EXAMPLES")
        EXPECT_FALSE(fs::exists(dir.file("zlgdata/My-Tests")));   // no copy of the example saved
}

INSTANTIATE_TEST_SUITE_P(DamagedDataFiles, DamagedDataFile, ::testing::ValuesIn(kDamagedDats),
                         [](const auto& info) { return std::string(info.param.name); });

// A calibration changed on the logger screen and saved rescales the RPM
// values of the data file only when the recording reads whole: with one bad
// byte in the product text the header reads as a version-1 recording, whose
// rescale would rewrite the start of the file.
TEST(DamagedDataFile, ANewCalibrationRescalesOnlyARecordingThatReadsWhole)
{
    struct Case {
        const char* name;
        bool damaged;
    } cases[] = {{"whole", false}, {"one bad byte in the product text", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        ProgramState s;
        s.programFolder = dir.path();
        s.layout = dynoEditionSpecLayout();
        const std::string example = test::sourcePath("data/zlgdata/EXAMPLES/1 Inertia Dyno - 3 Pulls");
        const std::string base = dir.file("zlgdata/My-Tests/1 Inertia Dyno - 3 Pulls");
        fs::create_directories(fs::path(base).parent_path());
        std::string dat = test::readFile(example + ".dat");
        if (c.damaged)
            dat[13] = '*';
        test::writeFile(base + ".dat", dat);
        fs::copy_file(example + ".lap", base + ".lap");
        s.test.CurrentTestPath = base + ".cfg";
        s.channels.ChannelType[1] = "2 Cylinder, 4 Stroke";   // not what the box recorded with

        test::FakeDialogs dialogs;
        dialogs.autoOk = true;   // the messages are expected
        RescaleRecordedRpm(s, dialogs);
        ASSERT_EQ(dialogs.shown.size(), 1u) << ::testing::PrintToString(dialogs.texts());
        if (c.damaged) {
            EXPECT_EQ(dialogs.shown[0].text, "The data file:\r\r" + base + ".dat" +
                                                 "\r\rcan not be read whole, so the RPM values recorded in it have "
                                                 "not been changed to the new Zephlog specs.  The data file is left "
                                                 "as it was.");
            EXPECT_TRUE(test::readFile(base + ".dat") == dat) << "the data file was written";
        } else {
            EXPECT_EQ(dialogs.shown[0].text.rfind("Updated these data channels", 0), 0u) << dialogs.shown[0].text;
            EXPECT_FALSE(test::readFile(base + ".dat") == dat) << "the data file was not rescaled";
        }
        EXPECT_TRUE(test::readFile(base + ".lap") == test::readFile(example + ".lap")) << "the lap file was written";
    }
}

} // namespace
} // namespace zl
