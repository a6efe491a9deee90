// The run finder names the run type from the shipped run-type list when its
// caller gives no name, and the output builder's missing lap file is made by
// the run finder: both on the shipped inertia-dyno example.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "calc/LapFile.h"
#include "calc/RunFinder.h"
#include "calc/RunTypeList.h"
#include "calc/SeriesExtras.h"
#include "core/ProgramState.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"

using namespace zl;
using namespace zl::test;
namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(ZL_SOURCE_DIR) / "data";

// The first example test in name order.
fs::path FirstExample()
{
    std::vector<fs::path> cfgs;
    for (const auto& e : fs::directory_iterator(kData / "zlgdata" / "EXAMPLES"))
        if (e.path().extension() == ".cfg") cfgs.push_back(e.path());
    std::sort(cfgs.begin(), cfgs.end());
    return cfgs.empty() ? fs::path() : cfgs.front();
}

struct ShippedRunTypes : ::testing::Test {
    TempFolder home;
    ProgramState s;
    FakeDialogs d;
    fs::path example = FirstExample();

    void SetUp() override
    {
        ASSERT_FALSE(example.empty());
        s.programFolder = home.path();
        s.layout = dynoEditionSpecLayout();
        for (const char* folder : {"zlgdata/EXAMPLES", "zlgdata/My-Tests", "Engine", "XEngine", "VEHICLE", "XVEHICLE"})
            fs::create_directories(home.file(folder));
        fs::copy(kData / "COMBO", home.file("COMBO"), fs::copy_options::recursive);
        for (const char* ext : {".cfg", ".dat", ".lap"}) {
            fs::path from = example;
            from.replace_extension(ext);
            fs::copy_file(from, fs::path(home.file("zlgdata/My-Tests")) / from.filename());
        }
        s.files.SpecFileKind = 0;
        s.files.WorkFilePath = "My-Tests\\" + example.stem().string() + ".cfg";
        OpenFile(s, d, 3);
        ASSERT_EQ(s.files.FileOpFailed, 0);
        ASSERT_TRUE(d.shown.empty()) << d.shown[0].text;
    }
    std::string lapFile() const { return NativeTestFile(s, s.test.CurrentTestPath, ".LAP"); }
};

} // namespace

TEST_F(ShippedRunTypes, PullsOfTheInertiaDynoExampleAreFoundWithoutANameHook)
{
    const std::string shippedLaps = readFile(home.file("zlgdata/My-Tests/" + example.stem().string() + ".lap"));
    fs::remove(lapFile());
    d.answer(MsgAnswer::No);   // no split into one test per pull
    const RunFinderResult r = FindRunsAndLaps(s, d);
    EXPECT_EQ(r.kind, kDynoPulls);
    EXPECT_EQ(r.runCount, 3);
    EXPECT_EQ(s.ui.RunTypeTexts[1], "Measure Tq/HP from Accel");
    EXPECT_EQ(s.ui.RunTypeTexts[2], " 3");
    EXPECT_EQ(d.pendingAnswers(), 0u);
    ASSERT_EQ(d.shown.size(), 1u);   // the split offer only: the list was read
    EXPECT_EQ(readFile(lapFile()), shippedLaps);
}

TEST_F(ShippedRunTypes, MissingLapFileIsCreatedByTheRunFinder)
{
    fs::remove(lapFile());
    d.answer(MsgAnswer::No);
    EXPECT_TRUE(CreateLapFile(s, d));
    EXPECT_TRUE(fs::exists(lapFile()));
    EXPECT_EQ(readFile(lapFile()).substr(0, 5), " 3 \r\n");
}

TEST_F(ShippedRunTypes, WithoutTheListTheTestIsCutIntoFixedPieces)
{
    d.autoOk = true;   // the messages are expected
    fs::remove_all(home.file("COMBO"));
    const RunFinderResult r = FindRunsAndLaps(s, d);
    EXPECT_EQ(r.kind, kFixedPiecesNotCustom);
    ASSERT_FALSE(d.shown.empty());
    EXPECT_EQ(d.shown[0].text,
              "Combo Data for Menu # 3, Spec # 7 is not readable.  You may need to reinstall this program.");
}

TEST_F(ShippedRunTypes, TheTypesTheScreensDoNotOfferKeepTheirNamesForTheRunFinder)
{
    // The screens show entries 0 to 2 as "Type Not Used"; the run finder
    // searches such a recording as what it is.
    EXPECT_EQ(RunTypeListName(s, d, 0), "Drag Race");
    EXPECT_EQ(RunTypeListName(s, d, 1), "Circle Track");
    EXPECT_EQ(RunTypeListName(s, d, 2), "Road Race");
    EXPECT_EQ(RunTypeListName(s, d, 3), "Meas Tq/HP from Accel");
    EXPECT_EQ(RunTypeListName(s, d, 4), "Custom");
    EXPECT_EQ(RunTypeListName(s, d, 9), "");
    EXPECT_TRUE(d.shown.empty());
}
