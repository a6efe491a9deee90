// The input rules and messages shared by every calculation-menu mode.
#include <gtest/gtest.h>

#include "calcmenu/CalcInputs.h"

namespace zl {
namespace {

// The result is rewritten from the parsed value, not trimmed from the typed text: reading stops at
// the first character that can't belong to a number, so "12.50x" loses both the x and the trailing
// zero.
TEST(CalcInputs, TypedNumbersAreNormalised)
{
    EXPECT_EQ(NormalizeCalcNumber("12.50x"), "12.5");
    EXPECT_EQ(NormalizeCalcNumber("1e3"), "1000");
    // Text with no leading number becomes "0", not an empty string, so it can't be told from a
    // typed zero afterwards.
    EXPECT_EQ(NormalizeCalcNumber("abc"), "0");
    EXPECT_EQ(NormalizeCalcNumber(" -3.25"), "-3.25");
}

TEST(CalcInputs, RangeMessageWritesLimitsWithTheirSignPlace)
{
    // Each limit carries a place for its sign, blank when positive, hence the two spaces before 1
    // and 100; the typed value is inserted as it stands. The upper limit 100.001 is shown as 100.
    EXPECT_EQ(CalcRangeMessage("Bore, inches", "200", {1, 100.001}),
              "Bore, inches you entered = 200.  Value must be between  1 and  100 .");
    EXPECT_EQ(CalcRangeMessage("Offset", "-9", {-5.5, 2.5}),
              "Offset you entered = -9.  Value must be between -5.5 and  2.5 .");
    // Only the upper limit loses its ".001".
    EXPECT_EQ(CalcLimitText(1.001, false), " 1.001");
}

TEST(CalcInputs, TableCellsTakeTheLimitsOfTheirColumn)
{
    // Both limits belong to the range.
    EXPECT_FALSE(CalcOutOfRange(-5.5, {-5.5, 200}));
    EXPECT_FALSE(CalcOutOfRange(200, {-5.5, 200}));
    EXPECT_TRUE(CalcOutOfRange(-5.5001, {-5.5, 200}));
    // The limits depend on both arguments: column 2 stops between 10 and 10.5 for 14 but reaches
    // 100000 for 13.
    const CalcLimits even3 = CalcTableCellLimits(14, 2);
    EXPECT_FALSE(CalcOutOfRange(10, even3));
    EXPECT_TRUE(CalcOutOfRange(10.5, even3));
    EXPECT_TRUE(CalcOutOfRange(-0.1, even3));
    EXPECT_EQ(CalcTableCellLimits(12, 1).upper, 5);
    EXPECT_EQ(CalcTableCellLimits(12, 0).upper, 4096);
    EXPECT_EQ(CalcTableCellLimits(13, 2).lower, -100000);
    EXPECT_EQ(CalcTableCellLimits(13, 2).upper, 100000);
    EXPECT_TRUE(CalcIsTableCell(12));
    EXPECT_FALSE(CalcIsTableCell(11));
}

TEST(CalcInputs, TextInputsAndEmptyExceptions)
{
    // Text or drop-down is settled per input, not per mode: inputs 3 and 4 of mode 7 differ.
    EXPECT_TRUE(CalcInputIsText(7, 4));
    EXPECT_FALSE(CalcInputIsText(7, 3));
    EXPECT_TRUE(CalcInputIsText(20, 2));
    EXPECT_TRUE(CalcInputIsText(17, 5));
    EXPECT_TRUE(CalcInputIsText(55, 1));
    EXPECT_FALSE(CalcInputIsText(55, 2));
    EXPECT_FALSE(CalcInputIsText(5, 1));
    EXPECT_TRUE(CalcEmptyInputGoesOn(20, 8));
    EXPECT_TRUE(CalcEmptyInputGoesOn(7, 9));
    EXPECT_FALSE(CalcEmptyInputGoesOn(5, 1));
}

TEST(CalcInputs, UseCalcValueChecks)
{
    // An empty output of a calculator: nothing to use.
    EXPECT_EQ(CheckCalcUse(5, "", 5, 20), CalcUseCheck::NothingCalculated);
    // Graph and report selection check the empty output's value 0.
    EXPECT_EQ(CheckCalcUse(1, "", 0, 1), CalcUseCheck::Apply);
    // The empty output counts as 0 here, which lies below the lower limit 1; with limits 0 to 1 it
    // passes, as both ends are included.
    EXPECT_EQ(CheckCalcUse(1, "", 1, 2), CalcUseCheck::OutsideLimits);
    // Only the number at the start is compared: 25.2 is above 20, and the " :1" is ignored.
    EXPECT_EQ(CheckCalcUse(5, "25.2 :1", 5, 20), CalcUseCheck::OutsideLimits);
    EXPECT_EQ(CheckCalcUse(5, "12", 5, 20), CalcUseCheck::Apply);
    // Channel panels apply whatever the limits say.
    EXPECT_EQ(CheckCalcUse(7, "99", 5, 20), CalcUseCheck::Apply);
    EXPECT_EQ(CheckCalcUse(20, "-1", 5, 20), CalcUseCheck::Apply);

    EXPECT_EQ(CalcOutsideLimitsQuestion("Compression Ratio", 5, 20),
              "Calculated Compression Ratio is outside normal limit of  5 to  20.  Check your inputs as this "
              "combination seems quite unusual.\r\n\r\nDo you still want to close this menu?  (If you answer Yes, "
              "you will have to re-enter these numbers again.)");
    // The verb follows the mode: 16 says "picked", 5 says "calculated".
    EXPECT_EQ(CalcNothingMessage(16, "Operator"), "No Operator has been picked.  No Operator can be used.");
    EXPECT_EQ(CalcNothingMessage(5, "Ratio"), "No Ratio has been calculated.  No Ratio can be used.");
}

TEST(CalcInputs, PrintLabelAndNote)
{
    EXPECT_EQ(CalcPrintLabel("Dyno 1", "12/4/26 3:07 pm", "X"),
              "Zephlog Data Analyzer v3.7\r\nEngine File: Dyno 1          12/4/26 3:07 pm\r\nX");
    // This combination shows the note. The next two checks each change one argument, the last and
    // then the second, and either is enough to hide it.
    EXPECT_TRUE(CalcShowsInputNote(4, 1, 2, 0));
    EXPECT_FALSE(CalcShowsInputNote(4, 1, 2, 1));
    EXPECT_FALSE(CalcShowsInputNote(4, 2, 2, 0));
    EXPECT_FALSE(CalcShowsInputNote(8, 1, 0, 0));
    EXPECT_FALSE(CalcShowsInputNote(5, 1, 2, 0));
}

} // namespace
} // namespace zl
