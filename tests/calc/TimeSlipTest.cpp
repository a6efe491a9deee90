// Time-slip matching: the factor is the ratio of one report, applied once;
// the grades, the questions, the shift of the lap file and the early ends.
#include <gtest/gtest.h>

#include "core/ShownPath.h"

#include "RunsFixture.h"
#include "calc/LapFile.h"
#include "calc/LogBookSlots.h"
#include "calc/TimeSlip.h"
#include "library/SpecUnits.h"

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
    EXPECT_TRUE(Exists("run1.CFG"));   // saved
    EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 10 , 200 , 1200  \r\n");
}

TEST_F(Slip, OtherTrackLengthsDoNothing)
{
    spec(3, 8) = "1000";
    MatchTimeSlip(s, dialogs, 1, windows);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(Exists("run1.CFG"));
}

TEST_F(Slip, DragRaceOpenedInMetricIsStillMatched)
{
    dialogs.autoOk = true;   // the notice of the conversion
    spec(3, 7) = "0";        // a drag race
    ConvertSpecUnits(s, dialogs, 1, 0, "run1.CFG");
    EXPECT_EQ(spec(3, 8), "1320");
    dialogs.answer(MsgAnswer::No);
    MatchTimeSlip(s, dialogs, 1, windows);
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].title, "Keep Correction Determined by Zephlog ?");
}

TEST_F(Slip, BlankEtIsReportedAndNothingIsSaved)
{
    dialogs.autoOk = true;   // the messages are expected
    spec(3, 10) = "";
    MatchTimeSlip(s, dialogs, 1, windows);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.substr(0, 26), "E.T. in Track Conds is bla");
    EXPECT_FALSE(Exists("run1.CFG"));
}

TEST_F(Slip, MatchWithinHalfAPercentAsksToKeepTheFactor)
{
    for (double measured : {10.0, 10.04}) {
        SCOPED_TRACE(measured);
        dialogs.shown.clear();
        measuredEt = measured;
        reports = 0;
        dialogs.answer(MsgAnswer::No);
        MatchTimeSlip(s, dialogs, 1, windows);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        const ShownDialog& q = dialogs.shown[0];
        EXPECT_EQ(q.title, "Keep Correction Determined by Zephlog ?");
        EXPECT_NE(q.text.find("make a 0 % Correction Factor (shown in the Log Book as " + Format(measured / 10, "#.000") +
                              ")"),
                  std::string::npos)
            << q.text;
        EXPECT_NE(q.text.find("This is normal and"), std::string::npos);
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(book(44), "");   // No drops the correction
        EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 10 , 200 , 1200  \r\n");
    }
}

TEST_F(Slip, KeptCorrectionShiftsTheRunOnce)
{
    measuredEt = 10.04;
    dialogs.answer(MsgAnswer::Yes);
    MatchTimeSlip(s, dialogs, 1, windows);
    EXPECT_EQ(book(44), "1.004");
    EXPECT_EQ(reports, 2);   // once more for the shifted run
    // The entered E.T. is 0.04 s shorter: at 100 samples per second the run
    // moves 4 samples later, shift = -Int(0.5 + (10 - 10.04) x 100) = 4.
    EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 10 , 204 , 1204  \r\n");
    EXPECT_EQ(s.config.ReportSpecs[0], "");   // put back
}

// A lap file that can not be written (the disk full) is named with the
// reason, and stays as it was.
TEST_F(Slip, ALapFileThatCanNotBeWrittenIsNamed)
{
    measuredEt = 10.04;
    dialogs.answer(MsgAnswer::Yes);
    dialogs.autoOk = true;   // the failure is expected
    const std::string before = Read("run1.LAP");
    {
        test::FileSizeLimit full(8);   // a disk that takes no file beyond 8 bytes
        MatchTimeSlip(s, dialogs, 1, windows);
    }
    // (The spec file's save that follows meets the full disk as well.)
    const auto texts = dialogs.texts();
    ASSERT_GE(texts.size(), 2u);   // after the question to keep the factor
    EXPECT_EQ(texts[1], "The lap file of this test could not be written, so the runs were not moved to match the time "
                        "slip:\r\r    " + ShownPath(path("run1.LAP")) + "\r\rFile too large")
        << ::testing::PrintToString(texts);
    EXPECT_EQ(Read("run1.LAP"), before);
}

// A shift that would move the run off the recording (3000 samples) would
// write a damaged lap file: the run stays where it was.
TEST_F(Slip, ShiftOffTheRecordingLeavesTheRun)
{
    measuredEt = 10.04;
    writeFile(path("run1.LAP"), " 1 \r\n 0 , 10 , 200 , 2998  \r\n");
    dialogs.answer(MsgAnswer::Yes);
    dialogs.answer(MsgAnswer::OK);
    MatchTimeSlip(s, dialogs, 1, windows);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text.rfind("The time slip differs too much from the recorded run", 0), 0u);
    EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 10 , 200 , 2998  \r\n");
}

// Fault mended: with no match within 0.5 % the attempts are used up; the
// factor (the ratio, applied once) is kept and the run is moved to the slip.
TEST_F(Slip, UsedUpAttemptsKeepTheFactorAndShiftTheRun)
{
    dialogs.autoOk = true;   // the messages are expected
    struct Case {
        double measured;
        const char* text;    // the start of the one message or question
        const char* factor;
        const char* lap;
    };
    const Case cases[] = {
        {10.2, "In 5 attempts, the program has found a match within  2 % of your entered ET.\r\rShould the program "
               "keep trying to find a better match?",
         "1.020", " 1 \r\n 0 , 10 , 220 , 1220  \r\n"},   // compounding five times would give 1.126
        {11.0, "In 5 attempts, the program has found a match within  10 % of your entered ET.", "1.100",
         " 1 \r\n 0 , 10 , 300 , 1300  \r\n"},
        {14.0, "The program could not find a match within 30% of the ET you have entered.  Either the recorded", "1.400",
         " 1 \r\n 0 , 10 , 600 , 1600  \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        dialogs.shown.clear();
        writeFile(path("run1.LAP"), " 1 \r\n 0 , 10 , 200 , 1200  \r\n");
        measuredEt = c.measured;
        reports = 0;
        if (c.measured < 13) dialogs.answer(MsgAnswer::No);
        MatchTimeSlip(s, dialogs, 1, windows);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text.rfind(c.text, 0), 0u) << dialogs.shown[0].text;
        if (c.measured < 13) {
            EXPECT_EQ(dialogs.shown[0].title, "Keep Trying to Match Your ET Data ?");
        }
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(book(44), c.factor);
        EXPECT_EQ(Read("run1.LAP"), c.lap);
    }
}

TEST_F(Slip, KeepTryingOffersFiveMoreAttempts)
{
    measuredEt = 10.5;
    dialogs.answer(MsgAnswer::Yes);
    dialogs.answer(MsgAnswer::No);
    MatchTimeSlip(s, dialogs, 1, windows);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text.rfind("In 10 attempts, the program has found a match within  5 %", 0), 0u);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(book(44), "1.050");
}

// Fault mended (found by fuzzing): a huge factor was converted to an integer.
TEST_F(Slip, AbsurdTimeSlipIsReportedWithoutMovingTheRun)
{
    dialogs.autoOk = true;   // the messages are expected
    spec(3, 10) = "1e-19";   // factor 1e20
    MatchTimeSlip(s, dialogs, 1, windows);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.rfind("The program could not find a match within 30%", 0), 0u);
    EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 10 , 1200 , 2200  \r\n");   // 10 s at 100 samples a second
    dialogs.shown.clear();
    writeFile(path("run1.LAP"), " 1 \r\n 0 , 10 , 200 , 1200  \r\n");
    spec(3, 10) = "1e12";   // the run would move 1e14 samples
    MatchTimeSlip(s, dialogs, 1, windows);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text.rfind("The time slip differs too much from the recorded run", 0), 0u);
    EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 10 , 200 , 1200  \r\n");
}

TEST(TimeSlipGrade, ByTheDifference)
{
    struct Case {
        double factor;
        const char* grade;
        const char* findingStart;
    };
    const Case cases[] = {
        {1.2, "EXTREMELY HIGH", "MAJOR PROBLEMS with  the recorded data"},
        {0.88, "Very high", "problems with  the recorded data"},
        {1.05, "somewhat high ", "errors in the recorded data"},
        {1.02, "normal", "generally good data, Zephlog Settings and Vehicle Specs."},
    };
    for (const Case& c : cases) {
        const TimeSlipGrade g = GradeTimeSlipFactor(c.factor);
        EXPECT_EQ(g.grade, c.grade);
        EXPECT_EQ(g.finding.rfind(c.findingStart, 0), 0u) << g.finding;
    }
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
    dialogs.autoOk = true;   // the messages are expected
    points = 4;   // the report stops before the quarter mile
    MatchTimeSlip(s, dialogs, 1, windows);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("does not reach the finish"), std::string::npos);
    EXPECT_EQ(book(44), "");
    EXPECT_TRUE(Exists("run1.CFG"));
}
