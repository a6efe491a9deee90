// The range check of a typed spec input: how a typed text is normalised and
// the warning shown when the value lies outside the item's limits.
#pragma once

#include <string>

namespace zl {

struct RangeCheckRule {
    float max = 0;
    float min = 0;
    // The engine screen also knows three-decimal inputs (a minimum whose
    // print form contains "001") and rounds the minimum in its warning.
    bool engineScreen = false;
};

// True when the item's maximum marks an integer input (its print form holds
// ".001", as 8.001 or 100.001 do).
bool IsIntegerLimit(float max);

// The text a typed input becomes when it is left: an integer input takes the
// whole number nearest the value ("7.5" gives "8", "-2.5" gives "-2"); a
// three-decimal engine input the value with three decimals (".250"); any
// other the plain print form without its leading blank ("4.50" gives "4.5",
// "abc" gives "0"). An empty text stays empty.
std::string NormaliseSpecInput(const std::string& text, const RangeCheckRule& rule);

// True when the normalised text lies within the limits (the limits
// themselves are accepted).
bool WithinLimits(const std::string& normalised, const RangeCheckRule& rule);

// The warning: "<name> you entered = <text>.  Value must be between <min>
// and <max> ." with the limits in print form (an integer maximum as its
// whole part; on the engine screen a three-decimal minimum rounded to two
// decimals).
std::string RangeWarningText(const std::string& name, const std::string& normalised, const RangeCheckRule& rule);

// The dyno screen's shorter warning: "Value must be between <min> and <max> .".
std::string DynoRangeWarningText(const RangeCheckRule& rule);

} // namespace zl
