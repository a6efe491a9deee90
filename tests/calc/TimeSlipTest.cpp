// Time-slip matching: the factor is the ratio of one report, applied once;
// the grades, the questions, the shift of the lap file and the early ends.
#include <gtest/gtest.h>

#include "RunsFixture.h"
#include "calc/LapFile.h"
#include "calc/LogBookSlots.h"
#include "calc/TimeSlip.h"

using namespace zl;
using namespace zl::test;

namespace {

struct Slip : RunsFixture {
    int reports = 0;
    double measuredEt = 10;
    int points = 6;
    TimeSlipWindows windows;

    void SetUp() override
    {
        RunsFixture::SetUp();
        spec(1, 0) = " 2";
        spec(3, 8) = "1320";
        spec(3, 10) = "10.00";
        spec(3, 11) = "1.50";
        s.prefs.Pref[kPrefMatchTimeSlip] = 1;
        WriteDat(V2({Level(3000, 1000)}));
        writeFile(path("run1.LAP"), " 1 \r\n 0 , 10 , 200 , 1200  \r\n");
        windows.report = [this](ProgramState&, Dialogs&, TimeSlipTimes& t) {
            ++reports;
            t.total = {0, 1.6, 4.2, 6.5, 8.3, measuredEt};
            t.step = {0, 1.6, 2.6, 2.3, 1.8, measuredEt - 8.3};
            t.total.resize(static_cast<size_t>(points));
            t.step.resize(static_cast<size_t>(points));
            return true;
        };
    }
    static std::vector<int16_t> Level(int n, int16_t v) { return std::vector<int16_t>(static_cast<size_t>(n), v); }
    std::string& book(int item) { return s.specs.SpecStrings[LogBookSlot(s.layout, item)]; }
};

} // namespace

TEST_F(Slip, NoMatchingStoresTheTimesOnly)
{
    s.prefs.Pref[kPrefMatchTimeSlip] = 0;
    MatchTimeSlip(s, dialogs, 1, windows);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(book(31), "1.600");
    EXPECT_EQ(book(35), "10.000");
    EXPECT_EQ(book(40), "2.600");
    EXPECT_EQ(book(43), "1.700");
    EXPECT_EQ(book(44), "");
    EXPECT_TRUE(Exists("run1.cfg"));   // saved
    EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 10 , 200 , 1200  \r\n");
}

TEST_F(Slip, OtherTrackLengthsDoNothing)
{
    spec(3, 8) = "1000";
    MatchTimeSlip(s, dialogs, 1, windows);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(Exists("run1.cfg"));
}

TEST_F(Slip, BlankEtIsReportedAndNothingIsSaved)
{
    spec(3, 10) = "";
    MatchTimeSlip(s, dialogs, 1, windows);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.substr(0, 26), "E.T. in Track Conds is bla");
    EXPECT_FALSE(Exists("run1.cfg"));
}

TEST_F(Slip, FactorIsTheRatioAppliedOnce)
{
    struct Case {
        double measured;
        const char* factor;
        const char* percent;
        const char* grade;
    };
    const Case cases[] = {
        {10.0, "1.000", " 0 %", "normal"},
        {10.04, "1.004", " 0 %", "normal"},
        {10.2, "1.020", " 2 %", "normal"},     // compounding five times would give 1.126
        {10.5, "1.050", " 5 %", "somewhat high "},
        {11.0, "1.100", " 10 %", "Very high"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        dialogs.shown.clear();
        measuredEt = c.measured;
        reports = 0;
        dialogs.answer(MsgAnswer::No);
        MatchTimeSlip(s, dialogs, 1, windows);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        const ShownDialog& q = dialogs.shown[0];
        EXPECT_EQ(q.title, "Keep Correction Determined by Zephlog ?");
        EXPECT_NE(q.text.find("make a" + std::string(c.percent) + " Correction Factor (shown in the Log Book as " +
                              c.factor + ")"), std::string::npos)
            << q.text;
        EXPECT_NE(q.text.find("This is " + std::string(c.grade) + " and"), std::string::npos);
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(book(44), "");   // No drops the correction
        EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 10 , 200 , 1200  \r\n");
    }
}

TEST_F(Slip, KeptCorrectionShiftsTheRunOnce)
{
    measuredEt = 10.2;
    dialogs.answer(MsgAnswer::Yes);
    MatchTimeSlip(s, dialogs, 1, windows);
    EXPECT_EQ(book(44), "1.020");
    EXPECT_EQ(reports, 2);   // once more for the shifted run
    // The entered E.T. is 0.2 s shorter: at 100 samples per second the run
    // moves 20 samples later, shift = -Int(0.5 + (10 - 10.2) x 100) = 20.
    EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 10 , 220 , 1220  \r\n");
    EXPECT_EQ(s.config.ReportSpecs[0], "");   // put back
}

TEST_F(Slip, ExtremeDifferenceIsReportedAndDropped)
{
    measuredEt = 12;
    MatchTimeSlip(s, dialogs, 1, windows);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("Extremely Large difference"), std::string::npos);
    EXPECT_NE(dialogs.shown[0].text.find("MAJOR PROBLEMS with "), std::string::npos);
    EXPECT_EQ(book(44), "");
}

TEST_F(Slip, SixtyFootMethodComparesTheRestOfTheRun)
{
    s.prefs.Pref[kPrefMatchTimeSlip] = 2;
    measuredEt = 10.1;   // (10.1 - 1.6) / (10.0 - 1.5) = 1.000
    dialogs.answer(MsgAnswer::Yes);
    MatchTimeSlip(s, dialogs, 1, windows);
    EXPECT_EQ(book(44), "1.000");
    // Aligned on the 60-ft time: 1.5 - 1.6 = -0.1 s, 10 samples later.
    EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 10 , 210 , 1210  \r\n");
}

TEST_F(Slip, RunThatDoesNotReachTheFinishIsNotCompared)
{
    points = 4;   // the report stops before the quarter mile
    MatchTimeSlip(s, dialogs, 1, windows);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("does not reach the finish"), std::string::npos);
    EXPECT_EQ(book(44), "");
    EXPECT_TRUE(Exists("run1.cfg"));
}
