/*
 * Turns three coastdown readings of a dyno into a loss model and into loss power.
 * CalcCoastdownLosses does the work with two curve fits in a row: RPM against time, then the slope
 * of that curve against RPM. The stored specs and the typed screen boxes both pass through
 * ReadingsFromTexts, so they share one order of texts. The screen function then uses InertiaFactor
 * to turn the modelled deceleration into torque and power, and keeps in ProgramState whether its
 * note was already shown.
 */
#include "calc/DynoInertia.h"

#include "calc/CurveFit.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

const char* const kCoastdownExample =
    "\r\r    3000      2000    1000\r      0.0        16.5     42.2\r\rCheck you inputs.";

// The texts alternate RPM and time. The first time, t[1], is ignored and taken as 0, because the
// fit counts from the first reading.
CoastdownReadings ReadingsFromTexts(const std::array<std::string, 6>& t)
{
    CoastdownReadings r;
    for (int i = 0; i < 3; ++i) {
        r.rpm[i] = Val(t[2 * i]);
        r.time[i] = i == 0 ? 0.0 : Val(t[2 * i + 1]);
    }
    return r;
}

} // namespace

InertiaFactorResult InertiaFactor(double inertia, float ratio, bool metric)
{
    InertiaFactorResult r;
    // 1 kg m^2 in lb ft^2: 2.2046 x 3.280839895013124^2 = 23.7301, taken
    // whole so that it undoes the units conversion of the dyno's inertia.
    r.metricFactor = metric ? 2.2046 * 3.280839895013124 * 3.280839895013124 : 1.0;
    r.inertia = inertia * r.metricFactor;
    const double ra = ratio;
    // Dividing by 32.17 turns lb ft^2 into slug ft^2, and 2 pi / 60 turns RPM/s into rad/s^2. The
    // ratio is squared because inertia carries over a speed ratio that way. Ratio 1 gives
    // 0.003255.
    r.factor = ra * ra / 32.17 / 60.0 * 2.0 * 3.14159;
    r.result = r.factor * r.inertia;
    return r;
}

CoastdownResult CalcCoastdownLosses(const CoastdownReadings& in)
{
    CoastdownResult r;
    const double n1 = in.rpm[0], n2 = in.rpm[1], n3 = in.rpm[2];
    const double t2 = in.time[1], t3 = in.time[2];
    if (n1 == 0 || n2 == 0 || n3 == 0 || t2 == 0 || t3 == 0) return r;
    // Both comparisons are strict, so two equal RPMs or times are refused before they reach the
    // fit.
    if (!(n1 > n2 && n2 > n3 && 0 < t2 && t2 < t3)) {
        r.status = CoastdownResult::Refused;
        return r;
    }
    // RPM against the time before the last reading.
    const double tau[3] = {t3, t3 - t2, 0.0};
    const double rpm[3] = {n1, n2, n3};
    const CurveFitResult first = CurveFit(tau, rpm, 0);
    r.a0 = first.A;
    r.a1 = first.B;
    r.a2 = first.C;
    // The slope of that curve is the deceleration at each reading.
    double decel[3];
    // Derivative of a0 + a1 tau + a2 tau^2. The example readings 3000, 2000 and 1000 RPM give a1 =
    // 25.7 and a2 = 0.514, hence about 69, 52 and 26 RPM/s.
    for (int i = 0; i < 3; ++i) decel[i] = r.a1 + 2.0 * r.a2 * tau[i];
    const CurveFitResult second = CurveFit(rpm, decel, 0);
    if (!first.ok || !second.ok) {
        r.status = CoastdownResult::Refused;
        return r;
    }
    r.A = second.A;
    r.B = second.B;
    r.C = second.C;
    r.status = CoastdownResult::Fitted;
    return r;
}

CoastdownReadings CoastdownReadingsFromSpecs(const ProgramState& s)
{
    std::array<std::string, 6> t;
    for (int i = 0; i < 6; ++i) t[i] = s.specs.SpecStrings[s.layout.slot(6, 55 + i)];
    return ReadingsFromTexts(t);
}

CoastdownResult CoastdownLossesFromSpecs(const ProgramState& s)
{
    CoastdownResult r = CalcCoastdownLosses(CoastdownReadingsFromSpecs(s));
    if (r.status != CoastdownResult::Fitted) r.A = r.B = r.C = 0;
    return r;
}

CoastdownScreenResult CoastdownLossesForScreen(ProgramState& s, Dialogs& dialogs, const std::array<std::string, 6>& boxes,
                                               double totalInertia)
{
    CoastdownScreenResult out;
    const CoastdownReadings readings = ReadingsFromTexts(boxes);
    out.model = CalcCoastdownLosses(readings);
    if (out.model.status == CoastdownResult::Missing) return out;
    if (out.model.status == CoastdownResult::Refused) {
        dialogs.message(std::string("Your coastdown readings should be something like:") + kCoastdownExample +
                        "  Your current inputs can NOT be used.");
        return out;
    }
    // The note does not stop the calculation: the loss powers below are still worked out from the
    // unusual fit.
    if (out.model.unusual() && s.calc.CoastdownMsgShown == 0) {
        dialogs.message(std::string("Your Coastdown data looks unusual.  Usually readings look like:") + kCoastdownExample);
        s.calc.CoastdownMsgShown = 1;
    }
    const double perRpmS = InertiaFactor(totalInertia, 1.0f, s.prefs.Pref[kPrefMetric] == 1).result;
    for (int i = 0; i < 3; ++i) {
        const double n = readings.rpm[i];
        const double torque = out.model.deceleration(n) * perRpmS;
        // Power in hp from lb ft and RPM. With 1000 lb ft^2, 69 RPM/s at 3000 RPM is about 225 lb
        // ft, or 128 hp.
        out.lossPowerTexts[i] = Format(n * torque / 5252.0, s.prefs.TqHpFormat);
    }
    return out;
}

} // namespace zl
