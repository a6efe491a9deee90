// Numbers read from outside the program (a preference, a setting, a test's
// specs, a settings file) before they reach arithmetic, an index, a count,
// a loop or a window's range: each is taken only within the range its use
// can take, and a value outside it (a NaN, an infinity, a number too large
// for the use, a text that is no number where one must be) gives the
// fallback its use names. Every such conversion goes through here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zl {

// From `least` to `most`, both included. A NaN lies in no range.
struct NumberRange {
    double least = 0, most = 0;
    bool holds(double v) const { return v >= least && v <= most; }
};

// The whole numbers a use can take when it only needs a number that counts
// and adds without leaving an int (a code compared with its cases, a port
// number before one is added): a value outside gives the fallback.
inline constexpr int kWholeLeast = -1000000000;
inline constexpr int kWholeMost = 1000000000;

// `value` when `range` holds it, else nothing.
std::optional<double> NumberWithin(double value, NumberRange range);
// The leading number of `text` as Val reads it ("" and "abc" read as 0)
// when `range` holds it, else nothing.
std::optional<double> NumberWithin(std::string_view text, NumberRange range);
// `value` when `range` holds it, else `fallback`.
double NumberIn(double value, NumberRange range, double fallback);

// A whole number: `value` cut towards zero (as a conversion to int cuts it)
// when the result lies from `least` to `most`, else `fallback`. No value
// is ever converted outside the range (which the language leaves
// undefined).
int WholeNumber(double value, int fallback, int least = kWholeLeast, int most = kWholeMost);
// The same for the leading number of `text` as Val reads it.
int WholeNumber(std::string_view text, int fallback, int least = kWholeLeast, int most = kWholeMost);
// The same rounded half to even (as CInt rounds) instead of cut.
int RoundedWholeNumber(double value, int fallback, int least = kWholeLeast, int most = kWholeMost);
int RoundedWholeNumber(std::string_view text, int fallback, int least = kWholeLeast, int most = kWholeMost);

// "<caption> = <text>.  Value must be between <least> and <most> ." naming a
// value outside its range as the program's messages do.
std::string OutsideRangeText(std::string_view caption, std::string_view text, NumberRange range);

} // namespace zl
