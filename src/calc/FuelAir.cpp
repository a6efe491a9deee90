/*
 * Fills one row of CalcSeries with fuel flow (codes 24 to 26) or volumetric efficiency (code 27),
 * taken point by point from the logger channels in RawData. CalcFuelAndAir has a finder locate the
 * sensor channel by its text and calibrate it, then turns sample k into point k. A channel that
 * was not found has number 0, which `sample` reads as a gap, so such a series comes out as -99
 * throughout. PointsPerSeries must be set beforehand, because it gives the last index to fill.
 */
#include "calc/FuelAir.h"

#include <algorithm>
#include <span>
#include <vector>

#include "calc/SensorCalibration.h"
#include "calc/SeriesExtras.h"
#include "core/DatHeader.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr const char* kNoEngineSpecs =
    "Some Engine Specs (bore, stroke, etc) are blank.  Volumetric Efficiency not possible.";

// The last logger channel that may carry a fuel or air sensor (the RPM-type
// inputs from channel 2).
int lastFlowChannel(const ProgramState& s)
{
    const auto& d = s.dat;
    if (d.DatIsV2 != 1) return 4;
    if (d.LoggerFamily == 1) return 2;
    if (d.LoggerFamily == 3) return d.LoggerSubModel == 1 ? 2 : 3;
    return 5;
}

bool qualifies(const ProgramState& s, int c, const char* begins)
{
    // The comparison is case-sensitive and covers just the start of the text. Both channel arrays
    // are indexed without a check, so they must reach the highest channel lastFlowChannel returns.
    const std::string& text = s.channels.ChannelType[static_cast<size_t>(c)];
    return s.channels.ChannelInUse[static_cast<size_t>(c)] > 0 && Left(text, static_cast<long>(std::string(begins).size())) == begins;
}

SensorCalibration calibrate(const ProgramState& s, int c, std::string caption)
{
    return GetSensorCalibration(s.channels.ChannelType[static_cast<size_t>(c)], caption, 0, 0, 0, 0, SensorContextFrom(s));
}

// Sample k of logger channel c; a channel that is not there reads as a gap.
int16_t sample(const ProgramState& s, int c, int k)
{
    const auto& raw = s.calc.RawData;
    if (c < 1 || c >= raw.cols()) return kDatMissing;
    const auto& column = raw.columns[static_cast<size_t>(c)];
    return k >= 0 && k < static_cast<int>(column.size()) ? column[static_cast<size_t>(k)] : kDatMissing;
}

// The volumetric efficiency of points 0 .. last, in per cent, before the
// series multiplier.
std::vector<double> volumetricEfficiency(ProgramState& s, Dialogs& dialogs, int last)
{
    const auto& L = s.layout;
    const auto& sp = s.specs.SpecStrings;
    // Either metric preference is enough to take bore and stroke as millimetres.
    const bool metric = s.prefs.Pref[kPrefMetric] == 1 || s.prefs.Pref[kPrefMetricEngine] == 1;
    const double displacement =
        DisplacementPerRevolution(Val(sp[L.slot(2, 1)]), Val(sp[L.slot(2, 3)]), Val(sp[L.slot(2, 2)]), Val(sp[L.slot(2, 0)]), metric);
    // The message appears once, until VEMsgShown is cleared. The calculation goes on with K = 0,
    // so points with samples become 0 and not -99.
    if (displacement == 0 && s.output.VEMsgShown == 0) {
        dialogs.message(kNoEngineSpecs, MsgButtons::OK, MsgIcon::None, "");
        s.output.VEMsgShown = 1;
    }
    const AirFlowChannel air = FindAirFlowChannel(s);
    // 12 x 12 x 12 turns cubic feet into cubic inches, and 100 gives per cent. With a slope of 1
    // and 172.8 cubic inches per revolution K is 1000, so a sample of 300 at 3000 RPM gives 100
    // per cent.
    const double K = displacement != 0 ? 100 * 12.0 * 12.0 * 12.0 * air.Slope / displacement : 0;

    std::vector<double> e(static_cast<size_t>(last) + 1);
    for (int k = 0; k <= last; ++k) {
        const int16_t a = sample(s, air.Channel, k), rpm = sample(s, 1, k);
        double& v = e[static_cast<size_t>(k)];
        // Gaps are tested before rpm <= 0, because the gap marker is itself negative and would
        // otherwise turn into 0.
        if (a == kDatMissing || rpm == kDatMissing) v = -99;
        else if (rpm <= 0) v = 0;
        else v = K * a / rpm;
    }
    // Fewer than five points are returned unsmoothed; the indices 2 and last - 2 used below need
    // at least five.
    if (last < 4) return e;

    // Five-point average; a gap among the neighbours is left out of it.
    std::vector<double> out = e;
    // The average reads `e` and writes `out`, so points already smoothed do not feed into the next
    // ones.
    for (int k = 2; k <= last - 2; ++k) {
        const double v = e[static_cast<size_t>(k)];
        double& o = out[static_cast<size_t>(k)];
        if (v == -99) o = -99;
        else if (v <= 0) o = 0;
        else {
            // The point itself is counted, so `count` is at least 1. For 80, -99, 90, 100, 90 the
            // sum is 360 over 4 points, which gives 90.
            double sum = 0;
            int count = 0;
            for (int j = k - 2; j <= k + 2; ++j) {
                if (e[static_cast<size_t>(j)] == -99) continue;
                sum += e[static_cast<size_t>(j)];
                ++count;
            }
            o = sum / count;
        }
    }
    // The two first and two last points take the nearest averaged point,
    // gaps excepted.
    for (int k : {0, 1})
        if (e[static_cast<size_t>(k)] != -99) out[static_cast<size_t>(k)] = out[2];
    for (int k : {last - 1, last})
        if (e[static_cast<size_t>(k)] != -99) out[static_cast<size_t>(k)] = out[static_cast<size_t>(last - 2)];
    return out;
}

} // namespace

std::optional<FuelFlowChannels> FindFuelFlowChannels(ProgramState& s)
{
    FuelFlowChannels f;
    const int last = lastFlowChannel(s);
    for (int c = 2; c <= last; ++c) {
        if (!qualifies(s, c, "Fuel Flow")) continue;
        if (f.Channel1 == 0) {
            const SensorCalibration cal = calibrate(s, c, f.Caption);
            f.Channel1 = c;
            f.Slope1 = cal.slope;
            f.Caption = cal.caption;
            // With preference 0 the search ends at the first fuel channel, so Channel2 stays 0.
            if (s.prefs.Pref[kPrefBsfcFuel] == 0) break;
        } else {
            const SensorCalibration cal = calibrate(s, c, f.Caption);
            f.Channel2 = c;
            f.Slope2 = cal.slope;
            f.Caption = cal.caption;
        }
    }
    if (f.Channel1 == 0) return std::nullopt;
    return f;
}

AirFlowChannel FindAirFlowChannel(ProgramState& s)
{
    AirFlowChannel a;
    const int last = lastFlowChannel(s);
    for (int c = 2; c <= last; ++c) {
        if (!qualifies(s, c, "Air Flow")) continue;
        const SensorCalibration cal = calibrate(s, c, a.Caption);
        a.Channel = c;
        a.Slope = cal.slope;
        a.Caption = cal.caption;
        break;
    }
    return a;
}

double FuelFlowFactor(double slope, const std::string& caption)
{
    // InStr counts from 1 and gives 0 when "sg" is absent. In "Fuel (sg .72)" it finds 7, within
    // the limit of 13 - 5 = 8; Mid from 10 leaves ".72)" and Val reads 0.72, so the slope is
    // divided by 359.7264.
    const long at = InStr(caption, "sg");
    if (at == 0 || at > static_cast<long>(caption.size()) - 5) return 0;
    const double gravity = Val(Mid(caption, at + 3));
    return gravity != 0 ? slope / (60 * 8.327 * gravity) : 0;
}

double DisplacementPerRevolution(double bore, double stroke, double cylinders, double cycleCode, bool metric)
{
    // 0.7854 is pi / 4. Four cylinders of 100 x 100 mm give 3141.6 cubic centimetres, or about
    // 191.7 cubic inches; with cycle code 1 the result is half of that.
    double d = 0.7854 * bore * bore * stroke * cylinders;
    if (metric) d = d / 1000 * 0.06102374;   // cubic millimetres to cubic inches
    const double c = Int(cycleCode + 1);
    // Any code other than 0 or 1 falls back to 2, which also keeps the divisor from being 0.
    return d / (c == 1 || c == 2 ? c : 2);
}

void CalcFuelAndAir(ProgramState& s, Dialogs& dialogs, int code, int series, double scale)
{
    if (code < 24 || code > 27) return;
    auto& res = s.results;
    if (series < 0 || series >= static_cast<int>(res.CalcSeries.size()) || series >= static_cast<int>(res.PointsPerSeries.size()))
        return;
    std::vector<float>& row = res.CalcSeries[static_cast<size_t>(series)];
    // PointsPerSeries holds the index of the last point, not a count, hence the - 1 on the row
    // size and the inclusive loops.
    const int last = std::min(res.PointsPerSeries[static_cast<size_t>(series)], static_cast<int>(row.size()) - 1);
    if (last < 0) return;

    if (code == 27) {
        const std::vector<double> ve = volumetricEfficiency(s, dialogs, last);
        for (int k = 0; k <= last; ++k) {
            const double v = ve[static_cast<size_t>(k)];
            // The gap marker stays out of the scaling; a scale of 2 would make it -198, which no
            // longer reads as a gap.
            row[static_cast<size_t>(k)] = v == -99 ? -99.0f : static_cast<float>(scale * v);
        }
        return;
    }

    const FuelFlowChannels fuel = FindFuelFlowChannels(s).value_or(FuelFlowChannels{});
    const double slope1 = fuel.Channel1 != 0 ? fuel.Slope1 : 0;
    const double factor1 = code == 25 ? slope1 : FuelFlowFactor(slope1, fuel.Caption);
    // The calibrated flow (code 25) shows the first channel only.
    const bool second = code == 26 && fuel.Channel2 != 0;
    const double factor2 = second ? FuelFlowFactor(fuel.Slope2, fuel.Caption) : 0;
    // The sign matters just for code 26 with two channels: preference 1 adds the second flow,
    // other values subtract it.
    const double sign = s.prefs.Pref[kPrefBsfcFuel] == 1 ? 1 : -1;
    for (int k = 0; k <= last; ++k) {
        const int16_t a = sample(s, fuel.Channel1, k);
        float& point = row[static_cast<size_t>(k)];
        if (a == kDatMissing) {
            point = -99.0f;
            continue;
        }
        double v = factor1 * a;
        if (second) {
            const int16_t b = sample(s, fuel.Channel2, k);
            // A gap in either channel makes the whole point a gap, since half a sum would look
            // like a real flow.
            if (b == kDatMissing) {
                point = -99.0f;
                continue;
            }
            v += sign * factor2 * b;
        }
        point = static_cast<float>(scale * v);
    }
}

} // namespace zl
