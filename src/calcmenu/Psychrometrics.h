// The dew-point and relative-humidity calculators of the calculation menu:
// a curve fit of vapour pressure, and the psychrometric table
// "\CALC\RHDATA.CLC" of relative humidity by dry bulb and wet-bulb
// depression, read with bilinear interpolation.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zl {

// The table: 9 rows for dry bulbs 0, 5, ..., 40 deg C, 13 columns for
// wet-bulb depressions 0, 1, 2, 3, 4, 6, 8, ..., 20 deg C; relative
// humidity in per cent.
inline constexpr int kRhRows = 9;
inline constexpr int kRhColumns = 13;
inline constexpr const char* kRhTableFile = "\\CALC\\RHDATA.CLC";
using RhTable = std::array<std::array<double, kRhColumns>, kRhRows>;

// The table from the file's bytes: 117 numbers, each ending at a comma or a
// line end. nullopt when the file holds fewer, or an item that is not a
// number.
std::optional<RhTable> ParseRhTable(std::string_view bytes);
// The same from a file; nullopt when it is missing or unreadable too.
std::optional<RhTable> ReadRhTable(const std::string& path);
// The message for a table that could not be read.
std::string RhTableMissingMessage(const std::string& programPath);

// Vapour pressure (inHg) of air at dry bulb `t` (deg F) and relative
// humidity `h` (%).
double VaporPressureFit(double t, double h);
// The dew point (deg F, whole degrees rounded down) of vapour pressure `p`
// (inHg); 0 for no vapour.
double DewPointFit(double p);
// Relative humidity (whole per cent) from dry bulb `t` and wet bulb `w`
// (deg F) by the table. Dry bulbs beyond the last row take the last row.
double TableHumidity(const RhTable& table, double t, double w);

// Output 0 of mode 50 (dew point) and mode 51 (relative humidity). `method`
// 0: from inputs 2 and 3 (dry bulb and the other humidity figure); any
// other: from the dry and wet bulbs of inputs 4 and 5, texts as typed (an
// empty one gives no result), `table` nullptr when it could not be read
// (no result). `metric` only for the humidity from a dew point.
struct HumidityInputs {
    int method = 0;
    double in2 = 0, in3 = 0;
    std::string in4, in5;
    const RhTable* table = nullptr;
    bool metric = false;
};
std::string DewPointText(const HumidityInputs& in);
std::string RelativeHumidityText(const HumidityInputs& in);

} // namespace zl
