/*
 * Brings typed spec input into a normal form, tests it against the item's limits and words the
 * warnings. Normalising comes first, because the limit check and the named warning take its
 * result. The decimals of a limit also choose the format of the input.
 */
#include "specs/SpecInput.h"

#include <cmath>

#include "core/VbText.h"

namespace zl {

namespace {

std::string limitText(float value) { return StrSingle(value); }

std::string maxText(float max)
{
    std::string t = limitText(max);
    if (t.size() >= 4 && t.compare(t.size() - 4, 4, ".001") == 0)
        return Str(static_cast<long long>(Fix(max)));
    return t;
}

std::string minText(float min, bool engine)
{
    std::string t = limitText(min);
    if (engine && t.size() >= 3 && t.compare(t.size() - 3, 3, "001") == 0) {
        // A minimum of 0.1001 gives Int(10.01 + 0.5) = 10, times 0.01 = 0.1, so the marker digits
        // stay out of the warning.
        double v = Int(static_cast<double>(min) * 100 + 0.5) * 0.01;
        return CStrSingle(static_cast<float>(v));
    }
    return t;
}

} // namespace

bool IsIntegerLimit(float max) { return InStr(StrSingle(max), ".001") > 0; }

std::string NormaliseSpecInput(const std::string& text, const RangeCheckRule& rule)
{
    if (text.empty())
        return text;
    double v = Val(text);
    if (IsIntegerLimit(rule.max))
        return CStr(Int(v + 0.5));
    if (rule.engineScreen && InStr(StrSingle(rule.min), "001") > 0)
        return Format(v, "#####.000");
    return CStr(v);
}

bool WithinLimits(const std::string& normalised, const RangeCheckRule& rule)
{
    // The limits are floats, so the value is narrowed too: as a double, 0.1 would lie below a
    // minimum of 0.1f and the limit itself would be refused.
    float v = static_cast<float>(Val(normalised));
    return !(v > rule.max || v < rule.min);
}

std::string RangeWarningText(const std::string& name, const std::string& normalised, const RangeCheckRule& rule)
{
    return name + " you entered = " + normalised + ".  Value must be between " + minText(rule.min, rule.engineScreen) +
           " and " + maxText(rule.max) + " .";
}

std::string DynoRangeWarningText(const RangeCheckRule& rule)
{
    return "Value must be between " + limitText(rule.min) + " and " + maxText(rule.max) + " .";
}

} // namespace zl
