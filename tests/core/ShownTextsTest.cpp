// The texts that name a quantity with its unit and a correction
// standard, and the peaks kept at a standard.
#include <gtest/gtest.h>

#include "core/CorrectionStandard.h"
#include "core/ShownNames.h"

namespace zl {
namespace {

TEST(ShownNames, UnitFollowsTheNameOnce)
{
    // The unit is left off only when the name already ends with it as a whole word, in either
    // case: "Boost psi " with "PSI" gains nothing, but "SHZ " with "Hz" does. "\xB0" and "F" are
    // separate literals because F is a hex digit and would be read as part of the escape.
    const struct {
        const char* name;
        const char* unit;
        const char* shown;
    } cases[] = {
        {"Roller RPM ", "RPM", "Roller RPM"},   {"Roller RPM", "RPMx2", "Roller RPM RPMx2"},
        {"Oil Temp ", "\xB0" "F", "Oil Temp \xB0" "F"}, {"Boost psi ", "PSI", "Boost psi"},
        {"Shaft ", "Hz", "Shaft Hz"},           {"SHZ ", "Hz", "SHZ Hz"},
        {"Lambda", "", "Lambda"},               {"", "volts", "volts"},
        {"Throttle ", "volts", "Throttle volts"},
    };
    for (const auto& c : cases) EXPECT_EQ(NameWithUnit(c.name, c.unit), c.shown) << c.name << "|" << c.unit;
}

TEST(CorrectionStandard, CaptionsInBothUnitSystems)
{
    // In metric, 5 shares the captions of 1.
    const struct {
        int standard;
        bool metric;
        const char* full;
        const char* brief;
    } cases[] = {
        {0, false, "29.92 / 60 deg F dry air", "29.92/60 dry"}, {2, false, "29.92 / 68 deg F air", "29.92/68 dry"},
        {1, false, "29.60 / 77 deg F moist air", "29.60/77 wet"}, {0, true, "1013 Mbar/16 deg C dry", "1013/16 dry"},
        {2, true, "1013 Mbar/20 deg C", "1013/20 dry"},         {1, true, "1002 MBar/25 deg C moist", "1002/25 wet"},
        {5, true, "1002 MBar/25 deg C moist", "1002/25 wet"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CorrectionStandardCaption(c.standard, c.metric, false), c.full);
        EXPECT_EQ(CorrectionStandardCaption(c.standard, c.metric, true), c.brief);
    }
}

TEST(CorrectionStandard, KeptPeaksReadBackAtTheTestsStandard)
{
    // An empty standard counts as 0, and 5 has the factor of 1.
    const struct {
        const char* standard;
        double factor;
    } cases[] = {{"", 1.0}, {"0", 1.0}, {"2", 1.009}, {"1", 1.045}, {"5", 1.045}};
    for (const auto& c : cases) {
        const int standard = CorrectionStandardIndex(c.standard);
        EXPECT_DOUBLE_EQ(StoredPeak(370.78, standard), 370.78 * c.factor) << c.standard;
        // Reading back undoes the factor; the tolerance is there because scaling up and down again
        // in floating point need not return the identical value.
        EXPECT_NEAR(ShownPeak(StoredPeak(370.78, standard), standard), 370.78, 1e-9) << c.standard;
    }
    // Example 4 keeps 374.12 at the 68 deg F standard: it reads 370.78.
    EXPECT_NEAR(ShownPeak(374.12, 2), 370.78, 0.005);
}

} // namespace
} // namespace zl
