// Segment lists: both text forms read for a lap, the list form written and
// read back, and the list kept with the test in the log book's own slot.
#include <gtest/gtest.h>

#include <vector>

#include "MakeOutputFixture.h"
#include "calc/LogBookSlots.h"
#include "calc/SeriesExtras.h"
#include "calc/Segments.h"
#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

// Three boundaries a lap (S0 its start, S1 and S2) over three laps.
const std::string kGps = "GPS L1 S0 P10 T0.1000 S1 P40 T0.4000 S2 P70 T0.7000"
                         " L2 S0 P100 T1.0000 S1 P140 T1.4000 S2 P170 T1.7000"
                         " L3 S0 P200 T2.0000 S1 P230 T2.3000 S2 P260 T2.6000";

} // namespace

TEST(Segments, TextsOfBothForms)
{
    struct Case {
        std::string text;
        int lap;
        int count, gpsForm;
        std::vector<double> bounds;
    };
    // The list form gives one bound per number and ignores the lap, so lap 7 still gets all three
    // values. In the GPS form the bounds are the P numbers of the asked lap followed by a closing
    // 0, and that 0 is counted: lap 1 of kGps has P10, P40 and P70 and gives a count of 4. A lap
    // that is absent, or that has its start alone, gives a count of 0, while gpsForm stays 1
    // because it describes the text and not the lap.
    const Case cases[] = {
        {"", 1, 0, 0, {}},
        {"  120", 1, 1, 0, {120}},
        {"  120  ~  480", 1, 2, 0, {120, 480}},
        {"  1.5  ~  200  ~  480.25", 7, 3, 0, {1.5, 200, 480.25}},
        {"120", 1, 0, 0, {}},                                  // no leading blanks, no separator
        {kGps, 1, 4, 1, {10, 40, 70, 0}},
        {kGps, 2, 4, 1, {100, 140, 170, 0}},
        {kGps, 3, 4, 1, {200, 230, 260, 0}},
        {kGps, 4, 0, 1, {}},                                   // no such lap
        {"GPS L1 S0 P10 T0.1000 L2 S0 P100 T1.0000", 1, 0, 1, {}},   // lap 1 has only its start
    };
    for (const Case& c : cases) {
        const ParsedSegments p = ParseSegmentText(c.text, c.lap);
        EXPECT_EQ(p.count, c.count) << c.text << " lap " << c.lap;
        EXPECT_EQ(p.gpsForm, c.gpsForm) << c.text;
        // For a count of 0 the bounds are left out of the comparison, so a row does not pin what
        // an empty result holds.
        if (c.count > 0) {
            EXPECT_EQ(p.bounds, c.bounds) << c.text << " lap " << c.lap;
        }
    }
}

TEST(Segments, LapOneMarkerIsTheFirstOfLapsOneAndTen)
{
    std::string text = "GPS";
    // Lap n gets positions n * 100 and n * 100 + 50. The characters "L1" also begin the markers of
    // laps 10 and 11, so a loose match for one lap would show up as the positions of another. Lap
    // 11 also has no marker after it, so its end is the end of the text.
    for (int lap = 1; lap <= 11; ++lap)
        text += " L" + std::to_string(lap) + " S0 P" + std::to_string(lap * 100) + " T1.0000 S1 P" +
                std::to_string(lap * 100 + 50) + " T1.5000";
    EXPECT_EQ(ParseSegmentText(text, 1).bounds, (std::vector<double>{100, 150, 0}));
    EXPECT_EQ(ParseSegmentText(text, 10).bounds, (std::vector<double>{1000, 1050, 0}));
    EXPECT_EQ(ParseSegmentText(text, 11).bounds, (std::vector<double>{1100, 1150, 0}));
}

TEST(Segments, ListTextWrittenAndReadBack)
{
    // Each number is led by two blanks, also the first, because the parser does not accept a bare
    // "120" as a list. A fraction below one loses its leading zero, and an empty list gives an
    // empty text.
    EXPECT_EQ(SegmentListText({120, 480}), "  120  ~  480");
    EXPECT_EQ(SegmentListText({0.5}), "  .5");
    EXPECT_EQ(SegmentListText({}), "");
    const std::vector<double> values{12, 140.5, 333, 480};
    const ParsedSegments p = ParseSegmentText(SegmentListText(values), 1);
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(p.bounds, values);
}

TEST(Segments, NoSegmentsIsSaidOnce)
{
    ProgramState s;
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the messages are expected
    // Starting at -1 shows that the call sets the form flag even when there is nothing to parse.
    int gps = -1;
    EXPECT_EQ(ParseSegments(s, dialogs, "", gps, 1), 0);
    EXPECT_EQ(gps, 0);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"No Segments have been set."});
    EXPECT_EQ(ParseSegments(s, dialogs, "  120  ~  480", gps, 1), 2);
    EXPECT_EQ(s.runs.SegmentBounds, (std::vector<double>{120, 480}));
    // The message count is still 1 from the empty text: a list that parses fills the bounds in the
    // state and says nothing.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST(Segments, LogBookSlotsBelongToNoOtherSection)
{
    // The last items of each section in this edition: logger 29, engine 49,
    // test conditions 49, vehicle 30, dyno 74, section 7 9; section 8 starts
    // at the last slot the test spec file saves (285).
    const SpecLayout l = dynoEditionSpecLayout();
    // Each pair is the first and last slot that a section occupies. The last pair runs from the
    // start of section 7 to the first slot of section 8, so a log book item may not take that
    // shared end slot either.
    const std::pair<int, int> used[] = {
        {l.slot(1, 0), l.slot(1, 29)}, {l.slot(2, 0), l.slot(2, 49)}, {l.slot(3, 0), l.slot(3, 49)},
        {l.slot(4, 0), l.slot(4, 30)}, {l.slot(6, 0), l.slot(6, 74)}, {l.slot(7, 0), l.slot(8, 0)},
    };
    for (int item = kLogBookFirstItem; item <= kLogBookLastItem; ++item) {
        const int slot = LogBookSlot(l, item);
        EXPECT_LT(slot, l.slot(8, 0)) << item;
        for (auto [first, last] : used) EXPECT_TRUE(slot < first || slot > last) << "item " << item << " slot " << slot;
    }
    // The save test below writes and reads the list through the same LogBookSlot call and would
    // not notice if the slot moved. This fixed number does.
    EXPECT_EQ(LogBookSlot(l, kLogBookSegmentList), 185);
}

namespace {

struct SavedSegments : ::testing::Test {
    test::TempFolder dir;
    ProgramState s;
    test::FakeDialogs dialogs;

    void SetUp() override
    {
        s.programFolder = dir.path();
        fixture::InertiaDynoSpecs(s);
        // A recognisable engine value, set before the test is written, shows later whether saving
        // the segment list disturbs another section.
        fixture::Spec(s, 2, 18) = "engine item 18";
        fixture::WriteTest(s, "laps", fixture::RampData(2, 50, 2000, 500), {{0, 2, 1, 101}});
    }
};

} // namespace

TEST_F(SavedSegments, SaveKeepsTheListWithTheTest)
{
    SaveSegments(s, dialogs, {120, 480});
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(s.runs.SegmentCount, 2);
    EXPECT_EQ(s.runs.SegmentBounds, (std::vector<double>{120, 480}));

    std::string bytes;
    ASSERT_TRUE(readWholeFile(s.test.CurrentTestPath, bytes));
    // The file is opened into a second state that takes over just the folder, layout and current
    // test. The list and the segment counts found there must therefore have come from disk and not
    // from the state that saved them.
    ProgramState back;
    back.programFolder = s.programFolder;
    back.layout = s.layout;
    back.test = s.test;
    OpenSpecFileBytes(back, dialogs, 3, bytes, s.test.CurrentTestPath);
    ASSERT_EQ(back.files.FileOpFailed, 0);
    EXPECT_EQ(back.specs.SpecStrings[LogBookSlot(back.layout, kLogBookSegmentList)], "  120  ~  480");
    EXPECT_EQ(back.specs.SpecStrings[back.layout.slot(2, 18)], "engine item 18");

    // Reading the list for the lap series also fills the run state, which is why SegmentCount in
    // the fresh state is 2 afterwards.
    const SegmentList lap = SegmentsForLapSeries(back, dialogs);
    EXPECT_EQ(lap.count, 2);
    EXPECT_EQ(lap.bounds, (std::vector<double>{120, 480}));
    EXPECT_EQ(back.runs.SegmentCount, 2);
}

TEST_F(SavedSegments, LapSeriesWithoutAListReadsNothing)
{
    dialogs.autoOk = true;   // the messages are expected
    // Three characters or fewer are no list: nothing is parsed or said.
    s.specs.SpecStrings[LogBookSlot(s.layout, kLogBookSegmentList)] = "  1";
    EXPECT_EQ(SegmentsForLapSeries(s, dialogs).count, 0);
    EXPECT_TRUE(dialogs.shown.empty());
    // This text is long enough to be parsed, but its lap has a start and no further boundary, so
    // the count is 0 and the message appears. The "  1" above would have parsed as one boundary,
    // as "  120" does, if its length had not stopped it first.
    s.specs.SpecStrings[LogBookSlot(s.layout, kLogBookSegmentList)] = "GPS L1 S0 P10 T0.1000";
    EXPECT_EQ(SegmentsForLapSeries(s, dialogs).count, 0);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"No Segments have been set."});
}
