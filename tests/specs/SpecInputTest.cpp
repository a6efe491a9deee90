// The range check of typed spec inputs and the help and limit files that
// give each item its caption, help text and limits.
#include <gtest/gtest.h>

#include "specs/HelpFile.h"
#include "specs/SpecInput.h"

using namespace zl;

// Feeds literal text and limits to the input functions, and literal bytes to the help file reader,
// and compares the results. Typed text is first normalised under a rule of maximum, minimum and
// engine flag; the normalised text, not the typed one, then goes to the limit check. A maximum
// such as 8.001 marks a whole-number input, in the rules as in the help records. The tests share
// no state, so their order does not matter.
TEST(SpecInput, NormalisesAndChecksTypedValues)
{
    const struct {
        const char* typed;
        // Maximum comes before minimum, as in RangeCheckRule and in the help records; both are
        // floats, so a swap would still compile.
        float max, min;
        bool engine;
        const char* shown;
        bool within;
    } cases[] = {
        {"4.50", 10, 0, false, "4.5", true},
        {"abc", 10, 0, false, "0", true},
        {"", 10, 1, false, "", true},            // empty stays empty (and is not checked)
        {"7.5", 8.001f, 0, false, "8", true},    // integer input: nearest whole number
        {"-2.5", 8.001f, -5, false, "-2", true},
        {"3.4", 8.001f, 0, false, "3", true},
        {"9", 8.001f, 0, false, "9", false},     // refused
        {"8", 8.001f, 0, false, "8", true},      // the limit itself
        {"2", 6, 2, false, "2", true},
        {"6.0001", 6, 2, false, "6.0001", false},
        {".25", 1, 0.001f, true, ".250", true},  // engine three-decimal input
        {"0.25", 1, 0.001f, false, ".25", true}, // other screens know no such rule
    };
    for (const auto& c : cases) {
        // All rows share the same assertions, so the trace tells which typed text failed.
        SCOPED_TRACE(c.typed);
        RangeCheckRule rule{c.max, c.min, c.engine};
        std::string shown = NormaliseSpecInput(c.typed, rule);
        EXPECT_EQ(shown, c.shown);
        if (!shown.empty()) {
            EXPECT_EQ(WithinLimits(shown, rule), c.within);
        }
    }
}

TEST(SpecInput, WarningNamesTheItemAndItsLimits)
{
    EXPECT_EQ(RangeWarningText("Cylinders", "9", {6, 2, false}),
              "Cylinders you entered = 9.  Value must be between  2 and  6 .");
    EXPECT_EQ(RangeWarningText("Cylinders", "40", {32.001f, 1, false}),
              "Cylinders you entered = 40.  Value must be between  1 and  32 .");
    // A limit of -0.001 or 0.001 is worded as a bare 0, while an exact 0 keeps the leading space
    // that other non-negative limits have.
    EXPECT_EQ(RangeWarningText("Intake Lash", "2.000", {1, -0.001f, true}),
              "Intake Lash you entered = 2.000.  Value must be between 0 and  1 .");
    EXPECT_EQ(RangeWarningText("Vlv Dia", "20.000", {10, 0.001f, true}),
              "Vlv Dia you entered = 20.000.  Value must be between 0 and  10 .");
    EXPECT_EQ(DynoRangeWarningText({300, 0, false}), "Value must be between  0 and  300 .");
}

TEST(HelpFile, ReadsRecordsWholeLinesAndListNumbers)
{
    // A record is a caption line, a help line and two numbers, maximum first. The numbers may
    // share a line or take one each, and what follows the second ("extra") is dropped, so the next
    // caption starts on a fresh line.
    const std::string bytes = "Bore, in.\r\nCylinder bore, in inches.  p 30\r\n100.001, 0\r\n"
                              "Stroke\r\nHelp two\r\n 12\r\n 0.5\r\n"
                              "Third, with, commas\r\nHelp, three\r\n-5, -10, extra\r\n"
                              "Short\r\n";
    // Six records are asked for and six come back, though the bytes start only four.
    auto r = ReadHelpRecords(bytes, 6);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(*r[0].caption, "Bore, in.");
    EXPECT_EQ(*r[0].help, "Cylinder bore, in inches.  p 30");
    EXPECT_FLOAT_EQ(*r[0].max, 100.001f);
    EXPECT_FLOAT_EQ(*r[0].min, 0);
    EXPECT_TRUE(IsIntegerLimit(*r[0].max));
    EXPECT_FLOAT_EQ(*r[1].max, 12);
    EXPECT_FLOAT_EQ(*r[1].min, 0.5f);
    EXPECT_EQ(*r[2].caption, "Third, with, commas");
    EXPECT_EQ(*r[2].help, "Help, three");
    EXPECT_FLOAT_EQ(*r[2].max, -5);
    EXPECT_FLOAT_EQ(*r[2].min, -10);
    // The file ends inside record 3: what is missing stays unset.
    EXPECT_EQ(*r[3].caption, "Short");
    EXPECT_FALSE(r[3].help.has_value());
    EXPECT_FALSE(r[3].max.has_value());
    EXPECT_FALSE(r[4].caption.has_value());
    EXPECT_FALSE(r[5].min.has_value());
}

TEST(HelpFile, DamagedNumbersAreSkipped)
{
    // Each unreadable word still uses up its limit's place, so "C" is read as the next caption and
    // not as a number.
    auto r = ReadHelpRecords("A\nB\nlots\nfew\nC\nD\n3\n1\n", 2);
    EXPECT_FALSE(r[0].max.has_value());
    EXPECT_FALSE(r[0].min.has_value());
    EXPECT_EQ(*r[1].caption, "C");
    EXPECT_FLOAT_EQ(*r[1].max, 3);
    EXPECT_TRUE(ReadHelpRecords("", 3)[2].caption == std::nullopt);
}
