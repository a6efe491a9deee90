/*
 * Fills one result series from the raw logger columns according to its series code. ConvertSeries
 * sets the point count, time step and start, reduces the code to a base code and a correction,
 * sees that the dyno RPM conversion has run, and hands a SeriesContext to convertByCode. That
 * checks for the speed channels the code needs and calls its routine, which fills the row or, for
 * a speed or distance axis, XData. OutputWork carries flags and factors from step to step and
 * series to series, so the order of calls matters.
 */
#include "calc/SeriesCodes.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "calc/AnalogCalibration.h"
#include "calc/DatChannel.h"
#include "calc/DynoRpm.h"
#include "calc/DynoTorquePower.h"
#include "calc/OutputWork.h"
#include "calc/SeriesExtras.h"
#include "core/NumberRange.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kPi = 3.14159;   // the value the speed factors have always used

double seriesSpec(const ProgramState& s, int section, int item) { return Val(s.specs.SpecStrings[s.layout.slot(section, item)]); }

// A column of RawData; empty for a channel that is not there.
std::span<const int16_t> col(const ProgramState& s, int c)
{
    const auto& raw = s.calc.RawData;
    if (c < 0 || c >= raw.cols()) return {};
    return raw.columns[static_cast<size_t>(c)];
}

// A position outside the column reads as missing, so an absent column, which col returns as an
// empty span, turns into gaps without a check in the loops.
int16_t sampleAt(std::span<const int16_t> c, int k) { return k >= 0 && k < static_cast<int>(c.size()) ? c[static_cast<size_t>(k)] : kDatMissing; }

// row refers straight to an entry of CalcSeries and last is a copied number, so a context serves
// one conversion and CalcSeries must not be resized meanwhile.
struct SeriesContext {
    ProgramState& s;
    Dialogs& d;
    OutputWork& w;
    int series;
    std::vector<float>& row;
    int last;   // PointsPerSeries(series)
};

void fillRow(SeriesContext& c, float value)
{
    const int n = std::min(c.last, static_cast<int>(c.row.size()) - 1);
    for (int k = 0; k <= n; ++k) c.row[static_cast<size_t>(k)] = value;
}

void launch(SeriesContext& c, int mode)
{
    auto& s = c.s;
    const int wheel = c.w.dynoWheelChannel;
    SmoothDragLaunch(s.calc.RawData, c.w.PointStep, s.calc.OutputChannelIndex[1], c.last, wheel, wheel,
                     s.specs.SpecStrings[s.layout.slot(kSpecConditions, kRunTypeItem)], c.w.LapChoiceText, c.w.launch, mode);
}

bool isExtraSpeedSeries(const SeriesContext& c) { return c.w.XType == 2 && c.series == c.s.results.SeriesPerTest; }

// The lap number or lap time of each point (codes 13 and 15).
void lapSeries(SeriesContext& c, int code)
{
    auto& s = c.s;
    const auto& runs = s.runs;
    const double scale = c.w.SeriesScale[static_cast<size_t>(c.series)];
    SegmentList seg;
    if (s.dat.LoggerFamily == 3) seg = SegmentsForLapSeries(s, c.d);
    // Positions become relative to the first bound. The loop starts at 1 because bounds[0] is the
    // amount subtracted; clearing it first would leave the others unshifted.
    if (seg.count > 0)
        for (int i = 1; i <= seg.count - 2 && i < static_cast<int>(seg.bounds.size()); ++i)
            seg.bounds[static_cast<size_t>(i)] -= seg.bounds[0];
    const int n = std::min(c.last, static_cast<int>(c.row.size()) - 1);
    auto lapTime = [&](int lap) {
        if (lap < 1 || lap >= static_cast<int>(std::min(runs.LapEndTime.size(), runs.LapStartTime.size()))) return 0.0;
        return runs.LapEndTime[static_cast<size_t>(lap)] - runs.LapStartTime[static_cast<size_t>(lap)];
    };
    if (c.w.LapChoiceText != "All") {
        const int lap = WholeNumber(c.w.LapChoiceText, 0);
        const double v = code == 15 ? lapTime(lap) : lap;
        if (seg.count > 0) {
            int index = 1;
            for (int k = 0; k <= n; ++k) {
                // The number is written before the bound is tested, so the change shows late: with
                // bounds[1] = 10, points 0 to 11 get index 1 and point 12 is the first with 2.
                c.row[static_cast<size_t>(k)] = static_cast<float>(scale * index);
                if (index < static_cast<int>(seg.bounds.size()) && k > seg.bounds[static_cast<size_t>(index)]) ++index;
                if (index > seg.count - 1) index = seg.count;
            }
        } else {
            fillRow(c, static_cast<float>(scale * v));
        }
        return;
    }
    const int rows = static_cast<int>(std::min(runs.LapSegmentsA.size(), runs.LapSegmentsB.size()));
    // The lap bounds count raw samples while the row has one point per step, so a lap starting at
    // sample 200 with a step of 4 begins at point 50. A step below 1 counts as 1, which keeps zero
    // out of the divisions.
    const double step = std::max(c.w.PointStep, 1);
    // lap is kept from point to point and moves forward, which relies on the laps being in
    // ascending order. A point between two laps gets 0, and one on the end bound still belongs to
    // the lap that ends.
    int lap = 1;
    for (int k = 0; k <= n; ++k) {
        float value = 0;
        while (lap <= c.w.LapCount && lap < rows) {
            const double a = runs.LapSegmentsA[static_cast<size_t>(lap)][0] / step;
            const double b = runs.LapSegmentsB[static_cast<size_t>(lap)][0] / step;
            if (k < a) break;
            if (k <= b) {
                value = static_cast<float>(scale * (code == 13 ? lap : lapTime(lap)));
                break;
            }
            ++lap;
        }
        c.row[static_cast<size_t>(k)] = value;
    }
}

// A logger channel by number (codes 0 and below).
void channelSeries(SeriesContext& c, int code)
{
    auto& s = c.s;
    auto& w = c.w;
    const size_t si = static_cast<size_t>(c.series);
    launch(c, 1);
    // Code 0 is channel 1 and code -5 is channel 6. With 4 RPM channels the test below passes
    // codes under -4, so channel 6 is the first one read from the file, as entry 1 in
    // ReadAnalogColumn.
    const int channel = 1 - code;
    if (s.dat.DatIsV2 == 1 && code < -w.rpmChannelCount) ReadAnalogColumn(s, c.d, w, channel);
    const std::string& name = w.SeriesNames[si];
    std::string label = name;
    if (InStr(name, "GPS Lat Gs") > 0) {
        if (w.specialFlag == 0) w.specialFlag = 1;
    } else if (InStr(name, "Shock Vel") > 0) {
        label = "Shock Velocity     " + StrSingle(static_cast<float>(s.results.SeriesXStep[si]));
    } else if (InStr(name, "Combined Gs") > 0 || InStr(name, "Ack Steer") > 0 || InStr(name, "Slip Ang") > 0) {
        if (w.specialFlag == 0) w.specialFlag = 1;
    }
    int pick = 0;
    GetAnalogSpecs(s, c.d, code, c.series, label, w.SeriesScale[si], w.channelCount, w.beaconFlag, pick, false);
    w.channelLabel = label;
}

// The speed channels a code needs: false (the row is 0, and the user told
// where the code says so) when one is missing. `factor` is the series'
// multiplier for the codes that use one.
bool speedChannelsPresent(SeriesContext& c, int code, double& factor)
{
    auto& w = c.w;
    const size_t si = static_cast<size_t>(c.series);
    factor = 0;
    if (code == 2 || code == 4 || code == 5 || code == 6 || code == 7 || code == 12 || code == 23) {
        factor = w.SeriesScale[si];
        if (c.s.calc.DynoOnChannel1 == 1 && w.ratios.R != 0) factor /= w.ratios.R;
        if (w.dynoWheelChannel == 0) {
            fillRow(c, 0);
            return false;
        }
    }
    if (code == 3 || code == 8 || code == 10 || code == 14) {
        if (w.secondWheelChannel == 0) {
            c.d.message("No Drive RPM recorded.  Plot Type #" + CStr(static_cast<double>(code)) + " not possible.",
                        MsgButtons::OK, MsgIcon::None, "");
            fillRow(c, 0);
            return false;
        }
        factor = w.SeriesScale[si];
    }
    if (code == 9 || code == 11) {
        if (w.secondWheelChannel == 0 || w.dynoWheelChannel == 0) {
            c.d.message("Incorrect RPMs recorded for Plot Type #" + CStr(static_cast<double>(code)) + ".", MsgButtons::OK,
                        MsgIcon::None, "");
            fillRow(c, 0);
            return false;
        }
        factor = w.SeriesScale[si];
    }
    return true;
}

// A recorded RPM times a factor, gaps kept (codes 1, 3, 27).
void scaledRpm(SeriesContext& c, std::span<const int16_t> column, double factor, int n)
{
    for (int k = 0; k <= n; ++k) {
        const int16_t r = sampleAt(column, k);
        // The missing mark is tested before scaling. -99 stands for a gap in the row, and
        // slipSeries compares with exactly that value.
        c.row[static_cast<size_t>(k)] = r == kDatMissing ? -99.0f : static_cast<float>(factor * r);
    }
}

// The X values of the speed axis, from the roller's circumference (code 2).
void speedAxis(SeriesContext& c, std::span<const int16_t> dyno, double mphPerRpm, int n)
{
    double f = mphPerRpm;
    if (c.w.kph) f *= 1.609;
    launch(c, 1);
    auto& x = c.s.results.XData;
    const int m = std::min(n, static_cast<int>(x.size()) - 1);
    for (int k = 0; k <= m; ++k) {
        const int16_t r = sampleAt(dyno, k);
        // A gap repeats the value before it. The first point has none, so it takes the second
        // sample, or 0 when that is missing too.
        if (r != kDatMissing) x[static_cast<size_t>(k)] = static_cast<float>(f * r);
        else if (k == 0) x[0] = sampleAt(dyno, 1) == kDatMissing ? 0.0f : static_cast<float>(f * sampleAt(dyno, 1));
        else x[static_cast<size_t>(k)] = x[static_cast<size_t>(k - 1)];
    }
    // Points before the first positive speed take that speed: 0, 0, 12.5 becomes 12.5 three times.
    // If no speed is positive the axis stays as it is.
    for (int k = 0; k <= m; ++k) {
        if (x[static_cast<size_t>(k)] > 0) {
            std::fill(x.begin(), x.begin() + k, x[static_cast<size_t>(k)]);
            break;
        }
    }
}

// Engine acceleration, torque, power and BSFC (codes 5, 6, 7, 23).
void dynoSeries(SeriesContext& c, int code)
{
    auto& s = c.s;
    auto& w = c.w;
    if (w.FirstTorqueSeries == -1) w.FirstTorqueSeries = c.series;
    launch(c, 0);
    const int tc = s.calc.DynoTorqueChannel;
    if (s.dat.DatIsV2 == 1 && seriesSpec(s, kSpecDyno, kTorqueMethodItem) == kTorqueArm && tc != 0 &&
        IsAnalogInput(tc, s.dat.LoggerFamily))
        ReadAnalogColumn(s, c.d, w, tc);
    DynoSeriesRequest q;
    q.code = code;
    q.xType = w.XType;
    q.series = c.series;
    q.binCount = w.rpmBinCount;
    q.binWidth = w.rpmBinWidth;
    q.binInverse = w.rpmBinInverse;
    q.scale = w.SeriesScale[static_cast<size_t>(c.series)];
    q.weatherFactor = w.correction;
    q.speedChannel = w.dynoWheelChannel;
    q.rpmConversion = w.rpmConversion;
    // The flags go in as copies and are written back after the call, so what one series sets is
    // there for the next.
    DynoSeriesFlags flags{w.speedChannelSmoothed, w.torqueArmUsed};
    CalcDynoTorquePower(s, c.d, q, flags);
    w.speedChannelSmoothed = flags.speedChannelSmoothed;
    w.torqueArmUsed = flags.torqueArmUsed;
}

// Gear, ratio and second-wheel slip (codes 8, 10, 14).
void gearSeries(SeriesContext& c, int code)
{
    const auto& w = c.w;
    GearSlipRequest q;
    q.series = c.series;
    q.code = code;
    q.dynoRatio = w.dynoRatio;
    q.scale = w.SeriesScale[static_cast<size_t>(c.series)];
    q.gearCount = w.gearCount;
    q.secondWheelChannel = w.secondWheelChannel;
    CalcGearAndSlip(c.s, c.d, q);
}

// Wheel slip and negative wheel slip (codes 9 and 11).
void slipSeries(SeriesContext& c, int code, std::span<const int16_t> dyno, std::span<const int16_t> second,
                double slipFactor, int n)
{
    const double scale = c.w.SeriesScale[static_cast<size_t>(c.series)];
    launch(c, 0);
    for (int k = 0; k <= n; ++k) {
        const int16_t d = sampleAt(dyno, k), r2 = sampleAt(second, k);
        float v;
        // For 100 on the dyno channel and 110 on the second, with a factor of 100, code 9 gives 10
        // and code 11 gives -10. Code 9 is capped at 100 and code 11 stops at -30; a dyno reading
        // of 0 gives 0 instead of a division by zero.
        if (d == kDatMissing || r2 == kDatMissing) v = -99.0f;
        else if (d == 0) v = 0;
        else if (code == 9) v = static_cast<float>(std::min(slipFactor * r2 / d - 100, 100.0));
        else v = static_cast<float>(std::max(100 - slipFactor * r2 / d, -30.0));
        c.row[static_cast<size_t>(k)] = v;
    }
    if (code == 9 && scale != 1)
        for (int k = 0; k <= n; ++k)
            if (c.row[static_cast<size_t>(k)] != -99.0f) c.row[static_cast<size_t>(k)] *= static_cast<float>(scale);
}

// Distance travelled (code 12): into the row, or into the X values when the
// series is the speed axis' extra series.
void distanceSeries(SeriesContext& c, std::span<const int16_t> dyno, double feetPerSecondPerRpm, bool metric,
                    double factor, int n)
{
    auto& res = c.s.results;
    launch(c, 0);
    // Feet per second per RPM times the seconds per point gives the feet that 1 RPM covers in one
    // point. The metric factor 12 * 25.4 * 0.001 is 0.3048 metres per foot.
    double increment = feetPerSecondPerRpm * res.SeriesXStep[static_cast<size_t>(c.series)];
    if (metric) increment *= 12 * 25.4 * 0.001;
    double distance = 0;
    if (isExtraSpeedSeries(c)) {
        auto& x = res.XData;
        const int m = std::min(n, static_cast<int>(x.size()) - 1);
        if (m >= 0) x[0] = 0;
        for (int k = 1; k <= m; ++k) {
            const int16_t a = sampleAt(dyno, k), b = sampleAt(dyno, k - 1);
            // The mean of two neighbouring samples is used: with an increment of 0.01, samples of
            // 1000 and 1200 add 11. On the axis a gap adds nothing and the distance holds, whereas
            // the row below restarts from 0.
            if (a != kDatMissing && b != kDatMissing) distance += increment * 0.5 * (a + b);
            x[static_cast<size_t>(k)] = static_cast<float>(distance);
        }
        return;
    }
    if (n >= 0) c.row[0] = 0;
    for (int k = 1; k <= n; ++k) {
        const int16_t a = sampleAt(dyno, k), b = sampleAt(dyno, k - 1);
        if (a == kDatMissing || b == kDatMissing) {
            // A gap ends the distance; it starts again after it.
            c.row[static_cast<size_t>(k)] = a == kDatMissing ? -99.0f : 0.0f;
            distance = 0;
            continue;
        }
        distance += increment * 0.5 * (a + b);
        c.row[static_cast<size_t>(k)] = static_cast<float>(factor * distance);
    }
}

// The conversion by code: the channel checks of the code, then its own steps.
void convertByCode(SeriesContext& c, int code)
{
    auto& s = c.s;
    auto& w = c.w;
    const size_t si = static_cast<size_t>(c.series);
    const int n = std::min(c.last, static_cast<int>(c.row.size()) - 1);
    const bool metric = s.prefs.Pref[kPrefMetric] == 1;
    const RollerFactors roller = RollerFactorsFor(seriesSpec(s, 6, 10), metric);

    if (code <= 0) {
        channelSeries(c, code);
        return;
    }
    double factor = 0;
    if (!speedChannelsPresent(c, code, factor)) return;

    // These spans point into RawData and are still read after launch has run, so SmoothDragLaunch
    // must not resize the columns.
    const auto rpm = col(s, 1);
    const auto dyno = col(s, w.dynoWheelChannel);
    const auto second = col(s, w.secondWheelChannel);
    switch (code) {
    case 1:
    case 27:
        scaledRpm(c, rpm, w.SeriesScale[si], n);
        if (code == 27) CalcFuelAndAir(s, c.d, 27, c.series, w.SeriesScale[si]);
        return;
    case 2:
        speedAxis(c, dyno, roller.mphPerRpm, n);
        return;
    case 3:
        scaledRpm(c, second, factor, n);
        return;
    case 4:
        launch(c, 0);
        for (int k = 0; k <= n; ++k) {
            const int16_t r = sampleAt(dyno, k);
            c.row[static_cast<size_t>(k)] = r == kDatMissing ? -99.0f : static_cast<float>(factor * roller.mphPerRpm * r);
        }
        return;
    case 5:
    case 6:
    case 7:
    case 23:
        dynoSeries(c, code);
        return;
    case 8:
    case 10:
    case 14:
        gearSeries(c, code);
        return;
    case 9:
    case 11:
        slipSeries(c, code, dyno, second, roller.slipFactor, n);
        return;
    case 12:
        distanceSeries(c, dyno, roller.feetPerSecondPerRpm, metric, factor, n);
        return;
    case 13:
    case 15:
        lapSeries(c, code);
        return;
    case 24:
    case 25:
    case 26:
        CalcFuelAndAir(s, c.d, code, c.series, w.SeriesScale[si]);
        return;
    default:
        return;   // other codes leave their row empty
    }
}

} // namespace

// Codes 16 to 21 are variants of 6 and 7 that differ in whether the correction factor applies: 17
// gives 7 with it, 19 gives 7 without. Codes 6 and 7 themselves come out uncorrected.
SeriesCodeCorrection CorrectionOf(int code)
{
    switch (code) {
    case 16: return {6, true};
    case 17: return {7, true};
    case 18: return {6, false};
    case 19: return {7, false};
    case 20: return {6, true};
    case 21: return {7, true};
    default: return {code, false};
    }
}

RollerFactors RollerFactorsFor(double diameter, bool metric)
{
    RollerFactors r;
    const double inches = metric ? diameter / 25.4 : diameter;
    // A roller of 24 inches, or 609.6 mm, covers 6.283 feet per turn, which makes 0.0714 mph and
    // 0.1047 feet per second for each RPM.
    const double feetPerRevolution = inches / 12 * kPi;
    r.mphPerRpm = feetPerRevolution * 60 / 5280;
    r.feetPerSecondPerRpm = feetPerRevolution / 60;
    r.slipFactor = 100;
    return r;
}

void ReadAnalogColumn(ProgramState& s, Dialogs& dialogs, const OutputWork& w, int channel)
{
    auto& raw = s.calc.RawData;
    // Column 6 is the shared landing place for analog channels read from the file. Each read
    // overwrites the channel before it, so a caller has to use the samples before the next read.
    if (raw.cols() <= 6) return;
    auto& column = raw.columns[6];
    const int entry = channel - 1 - w.rpmChannelCount;
    const auto& a = s.dat.DatHeader2.Analog;
    const bool present = entry >= 1 && entry <= 50 && a.Strt[static_cast<size_t>(entry)] != 0 && a.Pts[static_cast<size_t>(entry)] != 0;
    if (!present) {
        // Zeros clear what an earlier channel left in the column; they count as plain samples, not
        // as missing ones.
        std::fill(column.begin(), column.begin() + std::min<long>(w.SeriesPointCount + 1L, static_cast<long>(column.size())), 0);
        return;
    }
    int64_t count = w.SeriesPointCount;
    std::vector<float> unused;
    // Samples take two bytes and firstSample counts from 1: a value of 1 reads at the start of the
    // channel, 11 reads 20 bytes further on.
    ReadDatChannel(s, dialogs, a.Strt[static_cast<size_t>(entry)] + 2 * w.firstSample - 2, count, w.PointStep, 6, unused);
}

void ConvertSeries(ProgramState& s, Dialogs& d, OutputWork& w, int series)
{
    auto& res = s.results;
    const size_t si = static_cast<size_t>(series);
    if (series < 0 || series > 10 || si >= res.CalcSeries.size()) return;
    res.PointsPerSeries[si] = w.SeriesPointCount - 1;
    const int rate = s.calc.OutputChannelIndex[1];
    // A rate of 0 gives a step of 0 instead of a division by zero. A rate of 100 with a point step
    // of 2 gives 0.02 seconds.
    res.SeriesXStep[si] = rate > 0 ? static_cast<double>(w.PointStep) / rate : 0;
    res.SeriesXStart[si] = w.startTime;
    const SeriesCodeCorrection cc = CorrectionOf(res.SeriesCodes[si]);
    w.correction = cc.corrected ? s.results.appliedCorrFactor() : 1;
    // The base code replaces the one requested, so a second call for the same series would find 6
    // or 7 and use a correction of 1 unless the code is set again.
    res.SeriesCodes[si] = cc.code;
    const int code = cc.code;
    w.errorShown = false;

    // The dyno RPM conversion is run once, guarded by DynoRpmConverted, except that code 1 with
    // OutputKind and XType 0 repeats it. It has to come before convertByCode, where the ratios
    // divide the speed factor.
    if ((w.OutputKind == 0 && w.XType == 0 && code == 1) ||
        ((code != 1 || s.calc.DynoOnChannel1 == 1) && w.DynoRpmConverted == 0)) {
        w.ratios = ConvSingleDynoRPM(s, d, w.rpmConversion, w.dynoWheelChannel, res.PointsPerSeries[si], 0,
                                     w.DynoRpmConverted);
        w.chassisFlag = w.ratios.chassisFlag;
        w.DynoRpmConverted = 1;
    }
    w.specialFlag = 0;

    SeriesContext c{s, d, w, series, res.CalcSeries[si], res.PointsPerSeries[si]};
    convertByCode(c, code);
    if (w.specialFlag != 0) {
        std::vector<float> kept;
        CombinedSeriesStage stage{series, w.SeriesNames[si], code, w.specialFlag, w.channelLabel, kept,
                                  w.MaxSeriesPoints, res.SeriesXStep[si], {}};
        // Stores the new code and converts into the same row, with a fresh context so that the
        // point count is read again. It captures locals by reference, so it must not outlive this
        // call.
        stage.convertAgain = [&](int again) {
            res.SeriesCodes[si] = again;
            SeriesContext c2{s, d, w, series, res.CalcSeries[si], res.PointsPerSeries[si]};
            convertByCode(c2, again);
        };
        CombineSpecialSeries(s, d, stage);
    }
}

} // namespace zl
