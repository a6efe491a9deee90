/*
 * Computes the humidity table afresh on each call and returns it as one string, built row by row
 * from the constants below.
 */
#include "psychro/RhTable.h"

#include <algorithm>
#include <cmath>

namespace zl::tools {

namespace {

constexpr double kCoefficient = 6.62e-4;   // A, per deg C
constexpr double kPressure = 1013.25;      // P, hPa
// The step widens from 1 to 2 after 4, so a column's index is not its depression: index 5 means 6.
constexpr int kDepressions[] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20};

double saturationPressure(double celsius) { return 6.1094 * std::exp(17.625 * celsius / (celsius + 243.04)); }

} // namespace

std::string RhTableText()
{
    std::string text;
    for (int dry = 0; dry <= 40; dry += 5) {
        bool first = true;
        for (int depression : kDepressions) {
            const double wet = dry - depression;
            const double e = saturationPressure(wet) - kCoefficient * kPressure * depression;
            // Cold rows go negative without the clamp: dry 0, depression 20 gives about 1.3 - 13.4
            // hPa, written as 0.
            const double rh = std::clamp(100 * e / saturationPressure(dry), 0.0, 100.0);
            // Dry 20, depression 4 gives about 66.3, written as 66.
            text += (first ? "" : ",") + std::to_string(static_cast<int>(std::floor(rh + 0.5)));
            first = false;
        }
        text += "\r\n";
    }
    return text;
}

} // namespace zl::tools
