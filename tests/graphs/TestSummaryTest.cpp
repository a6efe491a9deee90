/*
 * Checks the text block that sums up an engine test beside its graphs. The fixture fills the spec
 * strings, the test's time and date and the correction factor, and each test changes a few of them
 * before calling MakeTestSummary. That call writes the summary lines into the report and, for a
 * valid graph line index, a one-line correction text at that index. The spec layout has to be set
 * before the strings are filled, because it gives the slot of each item.
 */
#include <gtest/gtest.h>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "graphs/TestSummary.h"

namespace zl {
namespace {

struct TestSummaryFixture : ::testing::Test {
    ProgramState s;
    void SetUp() override
    {
        s.layout = dynoEditionSpecLayout();
        Spec(kSpecConditions, 23) = "Dale";
        Spec(kSpecEngine, kEngineNumberItem) = "E-17";
        Spec(kSpecEngine, 40) = "Smith Racing";
        Spec(kSpecEngine, 0) = "0";
        Spec(kSpecEngine, 1) = "4";
        Spec(kSpecEngine, 2) = "8";
        Spec(kSpecEngine, 3) = "3.48";
        Spec(kSpecConditions, 45) = "418";
        Spec(kSpecConditions, 46) = "5200";
        Spec(kSpecConditions, 47) = "450.5";
        Spec(kSpecConditions, 48) = "6500";
        s.test.TestTime = "10:15:00";
        s.test.TestDate = "12-14-2026";
        // The summary shows the inverse of this factor, so 1 / 1.042 is printed as 1.042.
        s.results.CorrFactor = 1.0f / 1.042f;
    }
    std::string& Spec(int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }
};

TEST_F(TestSummaryFixture, EnglishLinesAtTheDryStandard)
{
    MakeTestSummary(s, 0);
    const auto& t = s.report.TestSummary;
    EXPECT_EQ(t[0], "Operator: Dale\rEng #: E-17\rCustomer: Smith Racing");
    EXPECT_EQ(t[1], "10:15:00 12-14-2026\rCorr. To: 29.92/60 dry\rCorr. Factor 1.042");
    // The displacement is worked out from the bore, stroke and cylinders: pi / 4 * 4 * 4 * 3.48 *
    // 8 = 349.85.
    EXPECT_EQ(t[2], "PkTq: 418.00 @ 5200\rPkHP: 450.50 @ 6500\r349.85 cid  4 Cycle");
    EXPECT_EQ(t[3], "4\" Bore\r3.48\" Stroke\r8 Cylinders");
    for (int k = 4; k < kSummaryLines; ++k) EXPECT_EQ(t[k], "");
    EXPECT_EQ(s.report.GraphLineCorrection[0], "Corr. To: 29.92/60 dry     Corr. Factor 1.042");
}

TEST_F(TestSummaryFixture, StandardsDivideTheStoredPeaks)
{
    struct Case { const char* standard; int metric; const char* text; const char* peaks; };
    // The stored peaks of 418 and 450.5 fit a divisor near 1.045 for standard 1 (400 and 431) and
    // near 1.01 for standard 2 (414 and 446). The metric setting changes how the standard is
    // written, not the peaks.
    const Case cases[] = {
        {"1", 0, "29.60/77 wet", "PkTq: 400 @ 5200\rPkHP: 431 @ 6500"},
        {"2", 0, "29.92/68 dry", "PkTq: 414 @ 5200\rPkHP: 446 @ 6500"},
        {"0", 1, "1013/16 dry", "PkTq: 418 @ 5200\rPkHP: 451 @ 6500"},
        {"1", 1, "1002/25 wet", "PkTq: 400 @ 5200\rPkHP: 431 @ 6500"},
        {"2", 1, "1013/20 dry", "PkTq: 414 @ 5200\rPkHP: 446 @ 6500"},
    };
    s.prefs.TqHpFormat = "#####0";
    for (const Case& c : cases) {
        Spec(kSpecConditions, kCorrectionStandardItem) = c.standard;
        s.prefs.Pref[kPrefMetric] = static_cast<int16_t>(c.metric);
        MakeTestSummary(s, 3);
        EXPECT_NE(s.report.TestSummary[1].find(std::string("Corr. To: ") + c.text), std::string::npos) << c.text;
        // Only the start is compared, because the displacement follows in the same text.
        EXPECT_EQ(s.report.TestSummary[2].substr(0, std::string(c.peaks).size()), c.peaks) << c.text;
        EXPECT_EQ(s.report.GraphLineCorrection[3], std::string("Corr. To: ") + c.text + "     Corr. Factor 1.042");
    }
}

TEST_F(TestSummaryFixture, MetricEngineAndCycleCode)
{
    Spec(kSpecEngine, 1) = "101.6";
    Spec(kSpecEngine, 3) = "88.4";
    s.prefs.Pref[kPrefMetricEngine] = 1;
    Spec(kSpecEngine, 0) = "1";
    MakeTestSummary(s, 0);
    // pi / 4 * 101.6 * 101.6 * 88.4 * 8 / 1000 is about 5733.5, so bore and stroke are taken as
    // millimetres here.
    EXPECT_NE(s.report.TestSummary[2].find("\r5733.51 CCs  2 Cycle"), std::string::npos) << s.report.TestSummary[2];
    EXPECT_EQ(s.report.TestSummary[3], "101.6 Bore\r88.4 Stroke\r8 Cylinders");
    // The second units choice only changes the engine's units, not the standard's.
    EXPECT_NE(s.report.TestSummary[1].find("29.92/60 dry"), std::string::npos);

    // A cycle code of -1 is not just shown as 4 Cycle: the stored spec item itself is set to "0".
    Spec(kSpecEngine, 0) = "-1";
    MakeTestSummary(s, 0);
    EXPECT_EQ(Spec(kSpecEngine, 0), "0");
    EXPECT_NE(s.report.TestSummary[2].find("CCs  4 Cycle"), std::string::npos);
}

TEST_F(TestSummaryFixture, UnknownFactorShowsNAAndOddIndexesWriteNoCorrectionLine)
{
    // A factor of 0 has no inverse, so NA is shown. The indexes -1 and kGraphLines lie just
    // outside the valid range; the summary is still made.
    s.results.CorrFactor = 0;
    MakeTestSummary(s, -1);
    MakeTestSummary(s, kGraphLines);
    EXPECT_EQ(s.report.TestSummary[1], "10:15:00 12-14-2026\rCorr. To: 29.92/60 dry\rCorr. Factor NA");
    for (const auto& line : s.report.GraphLineCorrection) EXPECT_EQ(line, "");
}

} // namespace
} // namespace zl
