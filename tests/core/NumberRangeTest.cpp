#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/NumberRange.h"
#include "core/VbText.h"

namespace zl {
namespace {

// Whatever a file holds, a whole number taken from it lies in the range
// its use asked for, or is the fallback; inside the range it is the number
// cut (or rounded) as a conversion would.
TEST(NumberRange, AWholeNumberFromOutsideIsItsNumberWithinTheRangeOrTheFallback)
{
    const char* texts[] = {"1e300", "-1e300", "1E+308", "1.79769313486232E+308", "nan", "inf", "-inf", "0", "-1",
                           "99999999999", "-99999999999", "2147483647", "2147483648", "-2147483649", "abc", "",
                           "12.5", "13.5", "-12.9", "100.99", "&HFFFFFFFF", "7e2"};
    constexpr int kFallback = 7;
    for (const char* t : texts) {
        SCOPED_TRACE(std::string("\"") + t + "\"");
        const double v = Val(t);
        for (const auto& [least, most] : {std::pair{0, 100}, std::pair{-5, 5}, std::pair{kWholeLeast, kWholeMost}}) {
            const int cut = WholeNumber(t, kFallback, least, most);
            const int rounded = RoundedWholeNumber(t, kFallback, least, most);
            if (std::trunc(v) >= least && std::trunc(v) <= most)
                EXPECT_EQ(cut, static_cast<int>(std::trunc(v)));
            else
                EXPECT_EQ(cut, kFallback);
            if (RoundHalfEven(v) >= least && RoundHalfEven(v) <= most)
                EXPECT_EQ(rounded, static_cast<int>(RoundHalfEven(v)));
            else
                EXPECT_EQ(rounded, kFallback);
        }
    }
    // Not a number at all: no range holds it.
    EXPECT_EQ(WholeNumber(std::nan(""), -1, 0, 10), -1);
    EXPECT_EQ(WholeNumber(HUGE_VAL, -1), -1);
    EXPECT_EQ(RoundedWholeNumber(12.5, -1), 12);
    EXPECT_EQ(WholeNumber(-12.9, -1), -12);
}

TEST(NumberRange, AFigureOutsideItsRangeIsNamedWithItsRange)
{
    const NumberRange rpm{0, 100000};
    EXPECT_EQ(NumberWithin("4500", rpm), 4500);
    EXPECT_EQ(NumberWithin(" 1e300", rpm), std::nullopt);
    EXPECT_EQ(NumberWithin(std::nan(""), rpm), std::nullopt);
    EXPECT_EQ(NumberIn(-1, rpm, 4000), 4000);
    EXPECT_EQ(OutsideRangeText("Starting RPM", " 1e300 ", rpm),
              "Starting RPM = 1e300.  Value must be between 0 and 100000 .");
}

} // namespace
} // namespace zl
