/*
 * Decides which weather inputs are open and how they are labelled for a reading kind, and rewrites
 * the typed barometer and elevation when the kind changes. The four kind tests drive both jobs. A
 * conversion first reduces the old texts to an absolute pressure in inches of mercury, then
 * expresses that pressure in the new kind's terms. Humidity is only classified here, and the
 * caller converts its text.
 */
#include "specs/WeatherInputKinds.h"

#include <cmath>

#include "core/Services.h"
#include "core/VbText.h"
#include "core/state/Preferences.h"

namespace zl {

bool IsHumidityKind(int kind) { return kind == 0 || kind == 2 || kind == 4; }
bool IsCorrectedBarometerKind(int kind) { return kind == 0 || kind == 1; }
// Kinds from the weather station's upward count as observed, so a station barometer is taken as
// absolute pressure without an elevation correction.
bool IsObservedBarometerKind(int kind) { return kind == 2 || kind == 3 || kind >= kWeatherStationKind; }
bool IsAltimeterKind(int kind) { return kind == 4 || kind == 5; }

WeatherCaptions WeatherCaptionsFor(int kind, const Preferences& prefs)
{
    WeatherCaptions c;
    const bool metric = prefs.Pref[kPrefMetric] == 1;
    if (kind == 0 || kind == 1) {
        c.enabled = {true, true, true, true};
    } else if (kind == 2 || kind == 3) {
        c.enabled = {true, true, true, false};
    } else if (kind == 4 || kind == 5) {
        c.enabled = {false, true, true, true};
    } else {
        // Weather station: the first three inputs are closed, while the empty fourth entry leaves
        // the elevation input as it is. Its captions still follow the branches below, giving dew
        // point and observed barometer.
        c.enabled = {false, false, false, std::nullopt};
        c.humidityCalculatorEnabled = false;
    }
    if (IsHumidityKind(kind)) {
        c.caption[2] = "Relative Humidity, %";
        c.help[2] = "Relative Humidity in % for the current air temperature describes the amount of moisture in "
                    "the air.  p 51";
    } else {
        c.caption[2] = "Dew Point, deg " + prefs.TempUnit;
        c.help[2] = "Dew Point in degrees " + prefs.TempUnit +
                    " is always lower than Air Temperature and describes the amount of moisture in the air.  p 51";
    }
    c.caption[1] = "Air Temperature, deg " + prefs.TempUnit;
    c.help[1] = "Outside air temperature in degrees " + prefs.TempUnit + ".  p 51";
    if (IsAltimeterKind(kind)) {
        c.caption[3] = "Altimeter, " + prefs.AltitudeUnit;
        c.help[3] = "Altimeter reading in " + prefs.AltitudeUnit + ". Altimeter should be corrected to " +
                    (metric ? "1013" : "29.92") + prefs.BaroUnit + " at 0 elevation.   p 52";
        c.caption[0] = "Barometer, " + prefs.BaroUnit;
        c.help[0] = "Barometer reading in " + prefs.BaroUnitName + ".   p 50";
    } else {
        c.caption[3] = "Elevation, " + prefs.AltitudeUnit;
        c.help[3] = "Elevation of the track in " + prefs.AltitudeUnit + " above sea level.   p 50";
        if (IsCorrectedBarometerKind(kind)) {
            c.caption[0] = "Corr. Barometer, " + prefs.BaroUnit;
            c.help[0] = "Barometer reading in " + prefs.BaroUnitName + ", CORRECTED to sea level for elevation.   p 50";
        } else {
            c.caption[0] = "Obs. Barometer, " + prefs.BaroUnit;
            c.help[0] = "Observed barometer reading in " + prefs.BaroUnitName +
                        ", as read directly off a barometer instrument (not corrected to sea level for elevation).   "
                        "p 51";
        }
    }
    return c;
}

namespace {

// Brings a sea-level barometer in inches down to the absolute pressure at an elevation in feet. At
// 0 feet it returns the barometer unchanged; 29.92 at 1000 feet gives about 28.85.
double absoluteFrom(double barometer, double elevationFeet)
{
    const double h = 0.031104 * elevationFeet;
    return (barometer - 0.0141 * h) / (1 + 0.000704 * h);
}

// Inverse of absoluteFrom for a 29.92 barometer, solved for the elevation in feet: 28.85 gives
// about 1000. The two sets of constants belong together, so change them together.
double pressureAltitude(double p) { return (29.92 - p) / (0.0004386 + 0.0000219 * p); }

// The track's elevation as typed; nullopt when the question was cancelled.
std::optional<double> askElevation(Dialogs& dialogs, const std::string& current)
{
    for (;;) {
        auto answer = dialogs.input("What is this track's actual elevation in feet above sea level?",
                                    "Track Elevation", current);
        if (!answer)
            return std::nullopt;
        // Fractions are cut off before the range check, so 10000.9 passes as 10000.
        double e = Fix(Val(*answer));
        if (e >= -1000 && e <= 10000)
            return e;
        dialogs.message("Elevation must be between -1000 and 10000.  Try again.");
    }
}

} // namespace

bool ConvertWeatherBarometer(int oldKind, int newKind, WeatherTexts& t, bool metric, Dialogs& dialogs)
{
    // Factors from the shown units to inches and feet; dividing by them converts back. A metric
    // 1013 becomes about 29.91 inches.
    const double kb = metric ? 1 / 33.86388 : 1.0;
    const double ke = metric ? 3.280839895013124 : 1.0;
    auto toCorrected = [&](double p) -> bool {
        auto e = askElevation(dialogs, t.elevation);
        // Cancelling returns before either text is written, so the caller's values stay intact.
        if (!e)
            return false;
        const double feet = *e * ke;
        double best = 15, bestDiff = -1;
        // Searches corrected barometers from 15 to 40 inches in steps of 0.02 for the one whose
        // absolute pressure is nearest `p`. For 28.85 at 1000 feet it settles on 29.92.
        for (int i = 0; i <= 1250; ++i) {
            double c = 15 + 0.02 * i;
            double diff = std::fabs(absoluteFrom(c, feet) - p);
            if (bestDiff < 0 || diff < bestDiff) {
                bestDiff = diff;
                best = c;
            }
        }
        t.barometer = Format(best / kb, "####.00");
        t.elevation = Format(*e, "#####0");
        return true;
    };
    if (IsAltimeterKind(oldKind)) {
        // An altimeter kind carries its pressure in the elevation text alone, as an altitude
        // against 29.92; the barometer text is not read.
        double p = absoluteFrom(29.92, Val(t.elevation) * ke);
        if (IsObservedBarometerKind(newKind)) {
            t.barometer = Format(p / kb, "####.00");
            t.elevation = "0";
        } else if (IsCorrectedBarometerKind(newKind)) {
            return toCorrected(p);
        }
    } else if (IsObservedBarometerKind(oldKind)) {
        double p = Val(t.barometer) * kb;
        if (IsCorrectedBarometerKind(newKind))
            return toCorrected(p);
        if (IsAltimeterKind(newKind))
            t.elevation = Format(pressureAltitude(p) / ke, "######0");
    } else if (IsCorrectedBarometerKind(oldKind)) {
        double p = absoluteFrom(Val(t.barometer) * kb, Val(t.elevation) * ke);
        if (newKind == 2 || newKind == 3) {
            t.barometer = Format(p / kb, "####.00");
            // The barometer is now absolute, and with elevation 0 absoluteFrom would leave it
            // unchanged.
            t.elevation = "0";
        } else if (newKind >= 4) {
            t.elevation = Format(pressureAltitude(p) / ke, "######0");
        }
    }
    return true;
}

HumidityChange HumidityConversion(int oldKind, int newKind)
{
    bool oldDew = !IsHumidityKind(oldKind), newDew = !IsHumidityKind(newKind);
    if (oldDew && IsHumidityKind(newKind))
        return HumidityChange::ToHumidity;
    // The station kind counts as dew point on the old side, so 6 to 0 gives ToHumidity. The limit
    // of 5 keeps 0 to 6 from asking for a conversion.
    if (!oldDew && newDew && newKind <= 5)
        return HumidityChange::ToDewPoint;
    return HumidityChange::None;
}

} // namespace zl
