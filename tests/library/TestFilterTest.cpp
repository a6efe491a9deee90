// The test filter's conditions and joins, and the test date check.
#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "library/TestFilter.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// Checks which tests a filter lets through and how typed test dates are read. The fixture keeps
// one ProgramState: a test stores spec texts through other(), fills condition slots with
// condition(), and fits() runs FilterTests on that state and reads the verdict from
// s.browse.FitsFilter. Within a test the state carries over from case to case, so a case must
// rewrite what it depends on. SetUp has to set the layout first, because other() finds its slot
// through it. The CheckTestDate tests use states of their own and look at the mode and text passed
// in, or at FitsFilter.
class FilterTestsTest : public ::testing::Test {
protected:
    ProgramState s;

    void SetUp() override
    {
        s.layout = dynoEditionSpecLayout();
        // The part before the backslash is the folder; the file conditions are matched against
        // "Run 12.cfg" alone.
        s.files.WorkFilePath = "Shop\\Run 12.cfg";
    }
    std::string& other(int section, int item) { return s.specs.OtherSpecStrings[s.layout.slot(section, item)]; }
    // Writes all seven fields of slot c, defaults included, so nothing of an earlier condition in
    // that slot survives. Slots count from 0. The enable and join flags are not touched here: a
    // test that uses slots 1 and 2 sets them itself.
    void condition(int c, int section, int item, int kind, int relation, double v1 = 0, double v2 = 0,
                   const std::string& text = {})
    {
        auto& b = s.browse;
        b.FilterField[c] = section;
        b.FilterItem[c] = item;
        b.FilterKind[c] = kind;
        b.FilterRelation[c] = relation;
        b.FilterValue1[c] = v1;
        b.FilterValue2[c] = v2;
        b.FilterText[c] = text;
    }
    bool fits()
    {
        FilterTests(s);
        return s.browse.FitsFilter == 1;
    }
};

TEST_F(FilterTestsTest, NumberRelationsIncludeTheirEnds)
{
    other(3, 45) = " 300";
    struct Case { int relation; double v1, v2; bool fits; };
    // With 300 stored, after 300 and before 300 both fit, and only 301 and 299 shut it out. The
    // ends of a range may come in either order: 400 to 300 takes in 300 just as 300 to 400 does.
    const Case cases[] = {
        {kRelEquals, 300, 0, true},      {kRelNotEqual, 300, 0, false}, {kRelAfter, 300, 0, true},
        {kRelAfter, 301, 0, false},      {kRelBefore, 300, 0, true},    {kRelBefore, 299, 0, false},
        {kRelBetween, 400, 300, true},   {kRelBetween, 300, 400, true}, {kRelBetween, 301, 400, false},
    };
    for (const Case& c : cases) {
        condition(0, 3, 45, kFieldNumber, c.relation, c.v1, c.v2);
        EXPECT_EQ(fits(), c.fits) << c.relation << " " << c.v1 << " " << c.v2;
    }
}

TEST_F(FilterTestsTest, CorrectionFactorsComeFromTheBarometer)
{
    EXPECT_NEAR(StandardCorrectionFactor(1000), 1.0328998, 1e-9);
    other(3, 6) = "1000";
    // The range is a narrow band around the expected factor, as a computed value should not be
    // compared for equality: 1.0328998 lies between 1.03289 and 1.03291.
    condition(0, kFieldStdFactor, 6, kFieldNumber, kRelBetween, 1.03289, 1.03291);
    EXPECT_TRUE(fits());
    condition(0, kFieldSaeFactor, 6, kFieldNumber, kRelBetween, 0.98789, 0.98791);
    EXPECT_TRUE(fits());
    // The band that held the standard factor must refuse the SAE one, which shows that the two
    // fields are not computed alike.
    condition(0, kFieldSaeFactor, 6, kFieldNumber, kRelBetween, 1.03289, 1.03291);
    EXPECT_FALSE(fits());
}

TEST_F(FilterTestsTest, TextsIgnoreCaseAndTheSpecsOuterBlanks)
{
    other(3, 23) = "  Dale Smith ";
    s.specs.otherNotes.TestNotes = "Blown head gasket\r\n";
    struct Case { int section, item, relation; const char* text; bool fits; };
    // Item 24 and the engine comments are never filled in, so they stand for the blank specs. An
    // empty typed text fits both "starts with" and "contains".
    const Case cases[] = {
        {3, 23, kRelStartsWith, "dale", true},
        {3, 23, kRelStartsWith, " dale", false},     // blanks typed around the text count
        {3, 23, kRelStartsWith, "", true},
        {3, 23, kRelContains, "SMITH", true},
        {3, 23, kRelContains, "", true},
        {3, 23, kRelBlank, "", false},
        {3, 23, kRelNotBlank, "", true},
        {3, 24, kRelBlank, "", true},
        {kFieldTestComments, 1, kRelContains, "head", true},
        {kFieldEngineComments, 1, kRelBlank, "", true},
        {kFieldFile, 1, kRelStartsWith, "run 1", true},
        {kFieldFile, 1, kRelContains, "shop", false},   // the folder is not part of the name
    };
    for (const Case& c : cases) {
        condition(0, c.section, c.item, kFieldText, c.relation, 0, 0, c.text);
        EXPECT_EQ(fits(), c.fits) << c.section << "/" << c.item << " " << c.relation << " '" << c.text << "'";
    }
}

// A name as the disk spells it (UTF-8) and a filter typed as the program's
// text (Windows-1252 letters as their bytes, other characters kept) meet as
// characters, in capitals character by character.
TEST_F(FilterTestsTest, FileNamesOfTheDiskMeetTypedFiltersAsCharacters)
{
    s.files.WorkFilePath = "M\u00FCller\\Gr\u00FC\u00DFe \u20AC \u2713 \u65E5\u672C #1.CFG";
    struct Case { int relation; const char* text; bool fits; };
    const Case cases[] = {
        {kRelStartsWith, "gr\xFC", true},
        {kRelStartsWith, "GR\xDC\xDF" "E \x80", true},
        {kRelContains, "\u2713 \u65E5", true},
        {kRelContains, "\x80 \u2713", true},
        {kRelStartsWith, "gru", false},
        {kRelContains, "m\xFCller", false},   // the folder is not part of the name
    };
    for (const Case& c : cases) {
        condition(0, kFieldFile, 1, kFieldText, c.relation, 0, 0, c.text);
        EXPECT_EQ(fits(), c.fits) << c.relation << " '" << c.text << "'";
    }
}

TEST_F(FilterTestsTest, ChoicesCompareThePickedIndexAndTrailingDigitsCount)
{
    other(3, 7) = "2";
    // For a choice, relation 0 asks for the same index and relation 1 for a different one; the
    // index wanted goes in the first value.
    condition(0, 3, 7, kFieldChoice, 0, 2);
    EXPECT_TRUE(fits());
    condition(0, 3, 7, kFieldChoice, 1, 2);
    EXPECT_FALSE(fits());
    // The number is taken from the digits at the end, past the closing blank: "SB-0042" gives 42,
    // with the hyphen not read as a minus sign.
    other(2, 24) = " Block SB-0042 ";
    condition(0, 2, 24, kFieldNumber, kRelEquals, 42);
    EXPECT_TRUE(fits());
    other(2, 24) = "";
    // "Not equal" is the telling relation here: if an empty text were read as 0, it would differ
    // from 42 and fit.
    condition(0, 2, 24, kFieldNumber, kRelNotEqual, 42);
    EXPECT_FALSE(fits());   // an empty text never fits
}

TEST_F(FilterTestsTest, EveryJoinOfThreeConditions)
{
    // Condition n fits when the spec of item 45 + n is "1".
    auto set = [&](bool b1, bool b2, bool b3) {
        other(3, 45) = b1 ? "1" : "0";
        other(3, 46) = b2 ? "1" : "0";
        other(3, 47) = b3 ? "1" : "0";
    };
    // The conditions stay the same for the whole test; only the spec texts and the flags change
    // from here on.
    for (int c = 0; c < 3; ++c)
        condition(c, 3, 45 + c, kFieldNumber, kRelEquals, 1);
    auto& b = s.browse;
    // The bits of mask are the three outcomes, so 0 to 7 covers every combination: mask 5 makes
    // conditions 1 and 3 fit and condition 2 fail.
    for (int mask = 0; mask < 8; ++mask) {
        const bool b1 = mask & 1, b2 = mask & 2, b3 = mask & 4;
        set(b1, b2, b3);
        b.FilterCondEnabled = {0, 1};   // condition 3 is ignored without condition 2
        EXPECT_EQ(fits(), b1) << mask;
        b.FilterCondEnabled = {1, 0};
        // A join of 0 means both must fit, 1 means either will do. The first entry joins
        // conditions 1 and 2, the second joins condition 3 to their result.
        b.FilterJoin = {0, 0};
        EXPECT_EQ(fits(), b1 && b2) << mask;
        b.FilterJoin = {1, 0};
        EXPECT_EQ(fits(), b1 || b2) << mask;
        b.FilterCondEnabled = {1, 1};
        b.FilterJoin = {0, 0};
        EXPECT_EQ(fits(), b1 && b2 && b3) << mask;
        b.FilterJoin = {1, 1};
        EXPECT_EQ(fits(), b1 || b2 || b3) << mask;
        b.FilterJoin = {0, 1};
        EXPECT_EQ(fits(), (b1 && b2) || b3) << mask;
        // The joins work from left to right, without the usual precedence of "and" over "or". With
        // mask 1 the result is false, while b1 || (b2 && b3) would be true.
        b.FilterJoin = {1, 0};
        EXPECT_EQ(fits(), (b1 || b2) && b3) << mask;
    }
}

TEST_F(FilterTestsTest, TestDatesByDayNumber)
{
    other(3, kTestDateItem25) = "07/04/02";
    struct Case { int relation; const char* dates; bool fits; };
    // Years of two and four digits meet as the same day, and 99 counts as 1999, before 2002. A
    // range is one text with " + " between its dates; 07/05/02 to 08/01/02 misses the stored date
    // by a single day. A typed date with hyphens is not read, so it does not fit.
    const Case cases[] = {
        {kRelEquals, "7/4/2002", true},
        {kRelNotEqual, "07/04/02", false},
        {kRelAfter, "12/31/99", true},
        {kRelBefore, "12/31/99", false},
        {kRelBetween, "08/01/02 + 01/01/02", true},   // reversed ends
        {kRelBetween, "08/01/02 + 07/05/02", false},
        {kRelEquals, "7-4-02", false},
    };
    for (const Case& c : cases) {
        // The file field with the number kind is what selects the test date. The dates travel in
        // the text, and the two number values stay 0.
        condition(0, kFieldFile, 1, kFieldNumber, c.relation, 0, 0, c.dates);
        EXPECT_EQ(fits(), c.fits) << c.relation << " " << c.dates;
    }
    other(3, kTestDateItem25) = "";
    condition(0, kFieldFile, 1, kFieldNumber, kRelNotEqual, 0, 0, "07/04/02");
    EXPECT_FALSE(fits());   // a test date that can't be read
}

TEST(CheckTestDate, ChecksAndNormalisesTypedDates)
{
    const std::string format = "Enter test dates as the number of the month";
    const std::string monthDay = "Month numbers must be from 01 to 12.";
    const std::string year = "Years must be from 00 to 99";
    struct Case { const char* typed; const char* normalised; std::string message; };
    // An accepted date has its month and day padded to two digits while the year stays as typed,
    // so "7/4/100" becomes "07/04/100". A null in the second column marks a date that is refused,
    // and the third then holds the start of the message.
    const Case cases[] = {
        {"7/4/02", "07/04/02", ""},
        {"07/04/2002", "07/04/2002", ""},
        {" 2/29/05", "02/29/05", ""},
        {"2/30/05", nullptr, monthDay},
        {"4/31/05", nullptr, monthDay},
        {"13/1/05", nullptr, monthDay},
        {"7/4/2", nullptr, monthDay},
        {"7-4-02", nullptr, format},
        {"7/4", nullptr, format},
        {"7/4/1969", nullptr, year},
        {"7/4/2101", nullptr, year},
        {"7/4/100", "07/04/100", ""},
    };
    for (const Case& c : cases) {
        ProgramState s;
        test::FakeDialogs d;
        d.autoOk = true;   // the messages are expected
        std::string text = c.typed;
        int mode = 0;
        // Mode and text are both passed in to be changed: a refusal sets mode to -99, and an
        // accepted date is written back to text in its padded form.
        CheckTestDate(s, &d, "", "", mode, text);
        if (c.normalised) {
            EXPECT_EQ(mode, 0) << c.typed;
            EXPECT_EQ(text, c.normalised);
            EXPECT_TRUE(d.shown.empty()) << c.typed;
        } else {
            EXPECT_EQ(mode, -99) << c.typed;
            ASSERT_EQ(d.shown.size(), 1u) << c.typed;
            // Searching backwards from position 0 can match only at the very start, so this
            // compares the beginning of the message and leaves the rest of its wording free.
            EXPECT_EQ(d.shown[0].text.rfind(c.message, 0), 0u) << d.shown[0].text;
        }
    }
}

TEST(CheckTestDate, DayNumbersReadTwoDigitYearsAroundFifty)
{
    EXPECT_EQ(ReadTestDate("07/04/02").dayNumber, ReadTestDate("07/04/2002").dayNumber);
    EXPECT_LT(ReadTestDate("12/31/99").dayNumber, ReadTestDate("01/01/02").dayNumber);
    // The day number of January 1 is the year times 1000 plus 1. Two-digit years up to 50 belong
    // to the 2000s and 51 to the 1900s; a year of 100 counts on from 1900 and gives 2000.
    EXPECT_EQ(ReadTestDate("1/1/50").dayNumber, 2050001);
    EXPECT_EQ(ReadTestDate("1/1/51").dayNumber, 1951001);
    EXPECT_EQ(ReadTestDate("1/1/100").dayNumber, 2000001);

    ProgramState s;
    std::string text = "03/03/03";
    int mode = 1;
    s.browse.FilterRelation[0] = kRelBetween;
    // Mode 1 compares the text with the two dates by the relation of the first condition and
    // leaves the verdict in FitsFilter. No dialogs are passed, and the ends are again reversed.
    CheckTestDate(s, nullptr, "04/04/04", "02/02/02", mode, text);
    EXPECT_EQ(s.browse.FitsFilter, 1);
    // The call may have changed mode, so it is set again before the next one.
    mode = 1;
    CheckTestDate(s, nullptr, "04/04/04", "bad", mode, text);
    EXPECT_EQ(mode, -99);
    // The earlier call left a 1 here, so the 0 shows that an unreadable end clears the verdict.
    EXPECT_EQ(s.browse.FitsFilter, 0);
}

} // namespace
} // namespace zl
