/*
 * Turns doubles and texts into numbers proved to lie in a caller's range, giving nothing or a
 * fallback otherwise. The text forms read with Val and pass to the double forms; the rounded forms
 * round, then pass to WholeNumber, the one place that converts to int.
 */
#include "core/NumberRange.h"

#include <cmath>

#include "core/VbText.h"

namespace zl {

std::optional<double> NumberWithin(double value, NumberRange range)
{
    if (!range.holds(value))
        return std::nullopt;
    return value;
}

std::optional<double> NumberWithin(std::string_view text, NumberRange range)
{
    return NumberWithin(Val(text), range);
}

double NumberIn(double value, NumberRange range, double fallback)
{
    return range.holds(value) ? value : fallback;
}

int WholeNumber(double value, int fallback, int least, int most)
{
    // The cut comes before the test: with `most` 10, 10.9 becomes 10 and is taken.
    const double whole = std::trunc(value);
    // Compared as doubles: an int converts to a double exactly.
    if (!(whole >= least && whole <= most))
        return fallback;
    return static_cast<int>(whole);
}

int WholeNumber(std::string_view text, int fallback, int least, int most)
{
    return WholeNumber(Val(text), fallback, least, most);
}

int RoundedWholeNumber(double value, int fallback, int least, int most)
{
    // Rounding precedes the test: with `most` 10, 10.5 gives 10, but 10.6 the fallback.
    return WholeNumber(RoundHalfEven(value), fallback, least, most);
}

int RoundedWholeNumber(std::string_view text, int fallback, int least, int most)
{
    return RoundedWholeNumber(Val(text), fallback, least, most);
}

std::string OutsideRangeText(std::string_view caption, std::string_view text, NumberRange range)
{
    return std::string(caption) + " = " + Trim(text) + ".  Value must be between " + Trim(Str(range.least)) + " and " +
           Trim(Str(range.most)) + " .";
}

} // namespace zl
