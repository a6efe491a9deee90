/*
 * Composes the summary texts of a test from its stored specs, the unit preferences and the
 * correction factor of the last results. Each summary entry holds several printed lines parted by
 * carriage returns. The peaks are read from the specs and not searched for in the data, so they
 * are as current as what was last stored there.
 */
#include "graphs/TestSummary.h"

#include <cmath>
#include <string>

#include "core/CorrectionStandard.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kCycleCodeItem = 0;        // engine: 0 four-stroke, 1 two-stroke
constexpr int kBoreItem = 1;
constexpr int kCylindersItem = 2;
constexpr int kStrokeItem = 3;
constexpr int kCustomerItem = 40;
constexpr int kOperatorItem = 23;        // test conditions
constexpr int kPeakTorqueItem = 45;      // test conditions 45 to 48: the peaks stored with the test
constexpr int kPeakTorqueRpmItem = 46;
constexpr int kPeakPowerItem = 47;
constexpr int kPeakPowerRpmItem = 48;



} // namespace

void MakeTestSummary(ProgramState& s, int lineIndex)
{
    auto& sp = s.specs.SpecStrings;
    // Returns a reference into the spec store, so assigning through it changes the test's specs.
    auto spec = [&](int section, int item) -> std::string& { return sp[static_cast<size_t>(s.layout.slot(section, item))]; };
    const auto& P = s.prefs.Pref;
    const bool metricUnits = P[kPrefMetric] == 1;
    // Either preference makes the engine sizes metric, while the standard's caption goes by the
    // first one alone, and only when it is 1.
    const bool metric = P[kPrefMetric] != 0 || P[kPrefMetricEngine] != 0;
    auto& summary = s.report.TestSummary;
    for (auto& line : summary) line.clear();

    summary[0] = "Operator: " + spec(kSpecConditions, kOperatorItem) + "\r" + "Eng #: " + spec(kSpecEngine, kEngineNumberItem) +
                 "\r" + "Customer: " + spec(kSpecEngine, kCustomerItem);

    const int standardIndex = CorrectionStandardIndex(spec(kSpecConditions, kCorrectionStandardItem));
    const std::string standard = CorrectionStandardCaption(standardIndex, metricUnits, true);
    const std::string& fmt = s.prefs.TqHpFormat;
    const std::string peakTorque = Format(ShownPeak(Val(spec(kSpecConditions, kPeakTorqueItem)), standardIndex), fmt);
    const std::string peakPower = Format(ShownPeak(Val(spec(kSpecConditions, kPeakPowerItem)), standardIndex), fmt);

    // A request that computed no correction leaves f at 0: the factor is
    // then not known.
    const double f = s.results.CorrFactor;
    // The text shows the reciprocal of the stored factor: 0.8 is printed as 1.250.
    const std::string factor = (f == 0 || !std::isfinite(f)) ? std::string("NA") : Format(1 / f, "##.000");

    summary[1] = s.test.TestTime + " " + s.test.TestDate + "\r" + "Corr. To: " + standard + "\r" + "Corr. Factor " + factor;
    if (lineIndex >= 0 && lineIndex < kGraphLines)
        s.report.GraphLineCorrection[static_cast<size_t>(lineIndex)] =
            "Corr. To: " + standard + "     Corr. Factor " + factor;

    std::string& cycle = spec(kSpecEngine, kCycleCodeItem);
    // Written back before the strokes are worked out; a code of -1 would give 4 + 2 = 6 strokes
    // below.
    if (Val(cycle) == -1) cycle = "0";

    summary[2] = "Pk" + s.prefs.TorqueUnit + ": " + peakTorque + " @ " + spec(kSpecConditions, kPeakTorqueRpmItem) + "\r" +
                 "Pk" + s.prefs.PowerUnit + ": " + peakPower + " @ " + spec(kSpecConditions, kPeakPowerRpmItem);

    const std::string& bore = spec(kSpecEngine, kBoreItem);
    const std::string& stroke = spec(kSpecEngine, kStrokeItem);
    const std::string& cylinders = spec(kSpecEngine, kCylindersItem);
    // 0.7854 is a quarter of pi. Bore 4, stroke 3.5 and 8 cylinders give 351.86 cubic inches; in
    // millimetres the product is divided by 1000 for cubic centimetres.
    double displacement = 0.7854 * Val(bore) * Val(bore) * Val(stroke) * Val(cylinders);
    std::string unit = " cid ";
    if (metric) {
        displacement /= 1000;
        unit = " CCs ";
    }
    // Code 0 gives 4 strokes and code 1 gives 2.
    const double strokesPerCycle = Int(4 - 2 * Val(cycle));
    summary[2] += "\r" + Format(displacement, "#####.00") + unit + Str(strokesPerCycle) + " Cycle";

    const std::string mark = metric ? "" : "\"";
    summary[3] = bore + mark + " Bore" + "\r" + stroke + mark + " Stroke" + "\r" + cylinders + " Cylinders";
}

} // namespace zl
