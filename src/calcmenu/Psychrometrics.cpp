/*
 * Works out dew point and relative humidity as display texts, from either a second humidity figure
 * or a wet-bulb reading. The wet-bulb way looks the humidity up in the table, and for the dew
 * point passes it on through VaporPressureFit and DewPointFit. The caller reads the table first
 * and hands it in by pointer; input that cannot give a result yields an empty text.
 */
#include "calcmenu/Psychrometrics.h"

#include <algorithm>
#include <cmath>

#include "calc/WeatherCorrection.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {

std::optional<RhTable> readRhTable(TextReader& reader)
{
    RhTable table{};
    for (auto& row : table)
        for (double& v : row) {
            std::string item;
            // One bad or missing item rejects the whole table, so a partly filled one never
            // reaches the interpolation.
            if (!reader.readField(item) || !IsNumeric(item))
                return std::nullopt;
            v = Val(item);
            if (!std::isfinite(v))
                return std::nullopt;
        }
    return table;
}

} // namespace

std::optional<RhTable> ParseRhTable(std::string_view bytes)
{
    TextReader reader = TextReader::fromBytes(std::string(bytes));
    return readRhTable(reader);
}

std::optional<RhTable> ReadRhTable(const std::string& path)
{
    auto reader = TextReader::open(path);
    if (!reader)
        return std::nullopt;
    return readRhTable(*reader);
}

std::string RhTableMissingMessage(const std::string& programPath)
{
    return "The psychrometric table " + programPath +
           " is missing or damaged (it must hold 117 numbers), so the humidity cannot be found from the wet bulb "
           "temperature.  Reinstall the program's data files, or use the dry bulb with the other humidity figure.";
}

double VaporPressureFit(double t, double h)
{
    // The exponential is the pressure of saturated air, which the humidity then scales: 70 deg F
    // gives about 0.738, and at 50 % about 0.369.
    return std::exp(-3.05673 + 0.0442591 * t - 7.048e-5 * t * t) * h / 100;
}

double DewPointFit(double p)
{
    // Written as a negated test so that NaN is caught too; the fit below divides by powers of p.
    if (!(p > 0))
        return 0;
    const double p2 = p * p, p3 = p2 * p, p4 = p2 * p2;
    const double f = 61.036 + 58.333 * p2 - 43.378 * p3 + 9.885 * p4 + 0.25274 / p2 - 0.00012321 / p4 - 6.7289 / p;
    // Adding 0.7 before the floor raises larger fractions: 54.4 gives 55, 54.2 gives 54.
    return std::isfinite(f) ? std::floor(f + 0.7) : 0;
}

double TableHumidity(const RhTable& v, double t, double w)
{
    double d = (t - w) * 5 / 9;
    double tc = (t - 32) * 5 / 9;
    // Has to come before the clamps, which let NaN through to the integer casts and so to the
    // array indexes.
    if (!std::isfinite(d))
        d = 0;
    if (!std::isfinite(tc))
        tc = 0;
    tc = std::clamp(tc, 0.0, 5.0 * (kRhRows - 1));   // beyond 40 deg C the last row holds
    d = std::clamp(d, 0.0, 20.0);
    int c;
    double x;
    // Columns are 1 degree apart up to 4 and 2 degrees apart from there. A depression of 5 gives x
    // = 4.5, halfway between column 4 (4 degrees) and column 5 (6 degrees).
    if (d < 4) {
        c = static_cast<int>(std::floor(d));
        x = d;
    } else {
        x = d / 2 + 2;
        c = static_cast<int>(std::floor(x));
    }
    const int r = static_cast<int>(std::floor(tc / 5));
    const double y = tc / 5;
    // At the last column or row the fraction is 0: the neighbour is the cell itself.
    const int c1 = std::min(c + 1, kRhColumns - 1), r1 = std::min(r + 1, kRhRows - 1);
    // Interpolates along the depression in the two neighbouring rows, then between those rows by
    // dry bulb.
    const double low = v[r][c] + (x - c) * (v[r][c1] - v[r][c]);
    const double high = v[r1][c] + (x - c) * (v[r1][c1] - v[r1][c]);
    const double h = std::floor(0.5 + low + (y - r) * (high - low));
    return std::isfinite(h) ? h : 0;
}

std::string DewPointText(const HumidityInputs& in)
{
    if (in.method == 0) {
        const double p = VaporPressureFit(in.in2, in.in3);
        if (p == 0)
            return {};
        double D = DewPointFit(p);
        D = std::max(D, 0.0);
        // The fit and its rounding can land above the dry bulb, which a dew point cannot exceed,
        // so it is capped there.
        if (D > in.in2)
            D = in.in2;
        return Format(D, "###");
    }
    if (in.in4.empty() || in.in5.empty() || !in.table)
        return {};
    const double T = Val(in.in4);
    const double H = TableHumidity(*in.table, T, Val(in.in5));
    double D = DewPointFit(VaporPressureFit(T, H));
    D = std::max(D, 0.0);
    if (D > T)
        D = std::floor(T + 0.5);
    return Format(D, "##0");
}

std::string RelativeHumidityText(const HumidityInputs& in)
{
    double H;
    if (in.method == 0) {
        H = HumidityFromDewPoint(in.in2, in.in3, in.metric);
        if (H == 0)
            return {};
    } else {
        if (in.in4.empty() || in.in5.empty() || !in.table)
            return {};
        H = RoundHalfEven(TableHumidity(*in.table, Val(in.in4), Val(in.in5)));
        H = std::clamp(H, 0.0, 100.0);
    }
    // The small addition pushes the tenths upward: 45.32 shows as 45.4, while a whole 50 still
    // shows as 50.0.
    return Format(H + 0.049, "###.0");
}

} // namespace zl
