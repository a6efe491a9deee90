/*
 * Computes how far the air of a test differs from a reference condition, as a factor, a density
 * and two density altitudes. The WeatherInputFrom functions gather readings from their different
 * sources into one WeatherInput. CalcWeatherCorrection brings these to a dew point, English units
 * and an absolute pressure, then derives the results without touching program state.
 * RunWeatherCorrection calls it, stores the altitudes and handles the warning. Values that cannot
 * be computed run through the arithmetic as NaN or infinity and are caught by one test near the
 * end.
 */
#include "calc/WeatherCorrection.h"

#include <cmath>

#include "core/NumberRange.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/SpecUnits.h"

namespace zl {

const char* const kWeatherNoBarometerMessage =
    "The barometer reading of this test is missing (blank or 0), so the weather correction can not be "
    "computed. Enter the barometer in the Test Conditions screen.\r\n\r\n"
    "Torque and power are shown without weather correction until the barometer is entered.";

const char* const kWeatherUnusableMessage =
    "The weather readings of this test can not be used for the weather correction (check the barometer, "
    "air temperature, humidity or dew point and elevation in the Test Conditions screen).\r\n\r\n"
    "Torque and power are shown without weather correction (correction factor 1.000) until the "
    "readings are corrected.";

namespace {

constexpr double kMillibarToInHg = 0.029529988884912182;   // 1 / 33.86388
constexpr double kMetresToFeet = 3.280839895013124;
constexpr double kAltimeterBaroMetric = 1013.2072896;        // 29.92 inHg in millibar

double ToF(double t, bool metric) { return metric ? ConvertTemperature(t, 0) : t; }

// Density altitude for a virtual temperature Tv (kelvin) and pressure P.
double DensityAltitudeFor(double tv, double p)
{
    // The floor keeps a zero or negative temperature from reaching the division and the power. At
    // 29.92 inHg and 288.15 K sigma is about 0.9996 and the altitude about -3 feet, so ordinary
    // sea-level air comes out near 0.
    if (tv < 240) tv = 240;
    const double sigma = 33.87 * p * 0.28424 / tv;
    return 145366.0 * (1.0 - std::pow(sigma, 0.235)) - 15.0;
}

double FiniteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

} // namespace

double SaturationVaporPressure(double t)
{
    return std::exp(-3.05673 + 0.0442591 * t - 0.00007048 * t * t);
}

double VaporPressureFromDewPoint(double td)
{
    // The fit is in hundredths of a degree F. A dew point of 49 gives about 0.347 inHg, and 0
    // still gives 0.0365, so the standards with dew point 0 keep a small vapour pressure.
    const double r = td / 100.0;
    return 0.0365 + 0.21244 * r + 0.60233 * r * r + 1.07668 * r * r * r * r;
}

// Divides by powers of p, so p must be above 0. This is a separate fit, not the exact inverse of
// VaporPressureFromDewPoint.
double DewPointFromVaporPressure(double p)
{
    const double p2 = p * p, p3 = p2 * p, p4 = p3 * p;
    return 61.036 + 58.333 * p2 - 43.378 * p3 + 9.885 * p4 + 0.25274 / p2 - 0.00012321 / p4 - 6.7289 / p;
}

double DewPointFromHumidity(double temperature, double humidity, bool metric)
{
    const double t = ToF(temperature, metric);
    // Returns before the fit, which would divide by a vapour pressure of 0.
    if (humidity <= 0) return 0;
    const double p = SaturationVaporPressure(t) * humidity / 100.0;
    // At 60 degrees F and 50 per cent, p is about 0.26 inHg and the fit gives about 42.07;
    // floor(420.7 + 0.7) / 10 makes that 42.1. Rounding and the 160-degree cap are done in degrees
    // F, before the change back to user units.
    double td = std::floor(10.0 * DewPointFromVaporPressure(p) + 0.7) / 10.0;
    if (td > 160) td = 160;
    return metric ? ConvertTemperature(td, 1) : td;
}

double HumidityFromDewPoint(double temperature, double dewPoint, bool metric)
{
    const double t = ToF(temperature, metric);
    const double td = ToF(dewPoint, metric);
    if (t == 0 && td == 0) return 0;
    // Searches vapour pressures from 0.05 to 2.0 inHg for the one whose dew point lies closest. If
    // none comes within 100 degrees, bestP stays 0 and so does the humidity. For 60 degrees F and
    // a dew point of 42.1 the nearest step is 0.25 inHg, giving about 48 per cent where 50 went
    // into DewPointFromHumidity.
    double best = 100, bestP = 0;
    for (int k = 0; k < 79; ++k) {
        const double p = 0.05 + 0.025 * k;
        const double d = std::fabs(DewPointFromVaporPressure(p) - td);
        if (d < best) {
            best = d;
            bestP = p;
        }
    }
    double h = 100.0 * bestP / SaturationVaporPressure(t);
    if (!(h > 0)) h = 0;          // also a result that could not be computed
    if (h > 100) h = 100;
    return h;
}

WeatherStandard CorrectionStandard(int standard)
{
    switch (CorrectionStandardOf(standard)) {
    case CorrectionStandardKind::Dry60: return {29.92, 60, 0, false};
    case CorrectionStandardKind::Dry68: return {29.92, 68, 0, true};
    case CorrectionStandardKind::Wet77: break;
    }
    return {29.60, 77, 49, false};
}

// The order of steps matters: the kind is settled first, the dew point is found while the readings
// are still in user units, then units are converted, and only then is the pressure reduced for
// elevation.
WeatherResult CalcWeatherCorrection(const WeatherInput& in)
{
    WeatherResult r;

    // Reference condition (elevation 0).
    const WeatherStandard ref = CorrectionStandard(in.standard);
    const double pvRef = VaporPressureFromDewPoint(ref.dewPoint);
    const double pdRef = ref.pressure - pvRef;
    // Density at the reference condition, the starting value until the readings supply their own
    // further down.
    r.airDensity = ref.pressure / (0.754 * (ref.temperature + 460.0)) * (1.0 - 0.378 * pvRef / ref.pressure);

    // Readings by kind.
    int kind = in.kind;
    // Must come before the even/odd test below: an even kind such as 6 would otherwise have its
    // dew point read as a humidity.
    if (kind >= 6) kind = 3;
    if (kind < 0) kind = 0;
    double b = in.barometer;
    double t = in.temperature;
    double e = in.elevation;
    double dewPoint = in.humidityOrDewPoint;
    if (kind % 2 == 0) dewPoint = DewPointFromHumidity(in.temperature, in.humidityOrDewPoint, in.metric);
    // An observed barometer already shows the pressure at the site, so an elevation would lower it
    // a second time. An altimeter reading works the other way round: the barometer is fixed at
    // standard and the reading serves as the elevation.
    if (kind == 2 || kind == 3) e = 0;
    if (kind == 4 || kind == 5) b = in.metric ? kAltimeterBaroMetric : 29.92;
    // Written as a negation so that NaN is caught as well as 0 and negative values.
    if (!(b > 0)) {
        // No barometer: nothing to correct to, and no air to speak of.
        r.usable = false;
        r.barometerMissing = true;
        return r;
    }

    if (in.metric) {
        b *= kMillibarToInHg;
        t = ConvertTemperature(t, 0);
        dewPoint = ConvertTemperature(dewPoint, 0);
        e *= kMetresToFeet;
    }

    // Absolute pressure from the barometer and the elevation.
    const double h = 0.0354 * e - 0.0000716 * 60.0 * e;
    // With no elevation h is 0 and p equals b. At 29.92 inHg and 1000 feet h is 31.1 and p about
    // 28.85 inHg.
    double p = (b - 0.0141 * h) / (1.0 + 0.000704 * h);

    const double pv = VaporPressureFromDewPoint(dewPoint);
    const double pd = p - pv;
    const double absT = t + 460.0;
    if (p > 0 && absT > 0) r.airDensity = p / (0.754 * absT) * (1.0 - 0.378 * pv / p);

    double f = 1;
    const bool tempUsable = absT > 0;
    if (tempUsable) {
        // Dry-air pressure over that of the standard, times the root of the temperature ratio.
        // Under the 77-degree standard, a dry pressure of 28.5 inHg at 95 degrees F gives x of
        // about 0.958 and f of about 0.951. Both forms give 1 when x is 1. NaN passes the two
        // limits below unchanged and is found by the finiteness test.
        const double x = (pd / pdRef) * std::sqrt((ref.temperature + 460.0) / absT);
        f = ref.ratioForm ? x : 1.176 * x - 0.176;
        if (f < 0.1) f = 0.1;
        if (f > 3) f = 3;
    }

    // Comes after the factor, which uses the unclamped pressure. The altitudes need it: a negative
    // pressure would put a negative base into the power.
    if (p < 0) p = 0;
    r.pressure = p;
    r.vaporPressure = pv;

    // Density altitudes (virtual temperature in kelvin).
    const double tK = absT * 5.0 / 9.0;
    // With p at 0 sigma is 0 whatever the temperature, so 520 merely avoids the division by p.
    const double tv = p == 0 ? 520.0 : tK / (1.0 - 0.378 * pv / p);
    // Taking off the whole vapour share, not 0.378 of it, makes the density that of the dry air
    // alone: p / tvDry equals (p - pv) / tK. Moist air therefore shows a higher dry density
    // altitude than density altitude.
    const double tvDry = p == 0 ? 520.0 : tK / (1.0 - pv / p);
    double da = DensityAltitudeFor(tv, p);
    double dda = DensityAltitudeFor(tvDry, p);
    if (in.metric) {
        da *= 0.3048;
        dda *= 0.3048;
    }

    // One test for all results, so an overflow anywhere above makes the whole set unusable rather
    // than leaving a factor that looks valid.
    r.usable = tempUsable && std::isfinite(f) && std::isfinite(p) && std::isfinite(pv) &&
               std::isfinite(r.airDensity) && std::isfinite(da) && std::isfinite(dda);
    if (!r.usable) {
        r.factor = 1;
        r.airDensity = FiniteOr(r.airDensity, 0);
        r.pressure = FiniteOr(r.pressure, 0);
        r.vaporPressure = FiniteOr(r.vaporPressure, 0);
        r.densityAltitude = FiniteOr(da, 0);
        r.dryDensityAltitude = FiniteOr(dda, 0);
        return r;
    }
    r.factor = f;
    r.densityAltitude = da;
    r.dryDensityAltitude = dda;
    return r;
}

namespace {

// Sets only what comes from the program state, not from a reading. The readings keep their default
// of 0, so a caller that sets no elevation works with 0.
WeatherInput BaseInput(const ProgramState& s)
{
    WeatherInput in;
    in.standard = WholeNumber(s.specs.SpecStrings[s.layout.slot(kSpecConditions, kCorrectionStandardItem)], 0);
    in.metric = s.prefs.Pref[kPrefMetric] == 1;
    return in;
}

} // namespace

WeatherInput WeatherInputFromTexts(const ProgramState& s, int kind, const std::string& barometer,
                                   const std::string& temperature, const std::string& humidityOrDewPoint,
                                   const std::string& elevation)
{
    WeatherInput in = BaseInput(s);
    in.kind = kind;
    in.barometer = Val(barometer);
    in.temperature = Val(temperature);
    in.humidityOrDewPoint = Val(humidityOrDewPoint);
    in.elevation = Val(elevation);
    return in;
}

WeatherInput WeatherInputFromTestConditions(const ProgramState& s)
{
    const auto& sp = s.specs.SpecStrings;
    // Items 0 to 4 are kind, barometer, temperature, humidity or dew point, and elevation. They go
    // through the same text conversion as the typed boxes, so equal texts give equal results.
    auto item = [&](int i) -> const std::string& { return sp[s.layout.slot(3, i)]; };
    return WeatherInputFromTexts(s, WholeNumber(item(0), 0), item(1), item(2), item(3), item(4));
}

WeatherInput WeatherInputFromStation(const ProgramState& s, double barometer, double temperature, double dewPoint)
{
    WeatherInput in = BaseInput(s);
    in.kind = 3;
    in.barometer = barometer;
    in.temperature = temperature;
    in.humidityOrDewPoint = dewPoint;
    return in;
}

WeatherInput WeatherInputFromLiveReadings(const ProgramState& s, double barometer, double stationTemperature,
                                          double humidity, int intakeAirChannel, double intakeAirTemp)
{
    WeatherInput in = BaseInput(s);
    in.kind = 3;
    in.barometer = barometer;
    // Uses the station's temperature because the relative humidity was measured in that air. The
    // dew point stays the same when the air is warmed on its way to the intake: 60 degrees F and
    // 50 per cent gives 42.1, also with intake air at 90.
    in.humidityOrDewPoint = DewPointFromHumidity(stationTemperature, humidity, in.metric);
    in.temperature = intakeAirChannel > 0 ? intakeAirTemp : stationTemperature;
    return in;
}

WeatherResult RunWeatherCorrection(ProgramState& s, Dialogs& dialogs, const WeatherInput& in)
{
    const WeatherResult r = CalcWeatherCorrection(in);
    s.calc.DensityAltitude = r.usable ? r.densityAltitude : 0;
    s.calc.DryDensityAltitude = r.usable ? r.dryDensityAltitude : 0;
    s.calc.WeatherUsable = r.usable ? 1 : 0;
    if (!r.usable && s.calc.WeatherErrorShown == 0) {
        // Set before the message opens, so a correction run while it is on screen does not bring
        // up a second one. The result is returned either way, with factor 1 when unusable.
        s.calc.WeatherErrorShown = 1;
        dialogs.message(r.barometerMissing ? kWeatherNoBarometerMessage : kWeatherUnusableMessage, MsgButtons::OK,
                        MsgIcon::Exclamation, "Weather Readings");
    }
    return r;
}

} // namespace zl
