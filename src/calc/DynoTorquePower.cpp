/*
 * Turns the logged speed, torque-arm and fuel samples of one request into a series of torque,
 * power, BSFC or engine acceleration, either point by point against time or averaged into RPM
 * bins. CalcDynoTorquePower is the entry: gatherInputs reads the program state and smooths the
 * speed column in RawData, chooseModel settles how torque is found, DynoSeriesKernel computes the
 * points, and results and warnings are then written back. The middle stage works only from the
 * gathered inputs. Those hold pointers into RawData, so its columns must stay in place until the
 * kernel has finished.
 */
#include "calc/DynoTorquePower.h"

#include <algorithm>
#include <cmath>

#include "calc/AnalogCalibration.h"
#include "calc/DynoInertia.h"
#include "calc/DynoRpm.h"
#include "calc/SensorCalibration.h"
#include "calc/SeriesExtras.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr const char* kNoTorqueChannel =
    "You have specified an 'Absorber Dyno with Torque Arm' in the Dyno Specs, but do not have a 'Dyno Torque' "
    "channel specified in the Zephlog specs.  Torque and HP calculations are not possible.";
constexpr const char* kInertiaZero =
    "Inertia value = 0.  Inertia Dyno specs probably have not been set yet.  Calculations not accurate.";
constexpr const char* kNoGearRatio =
    "To accurately estimate engine inertia, Dyno Gear Ratio must be entered.  Currently it is blank in the Dyno "
    "Specs menu, resulting in an inaccurate estimation of the Engine Inertia effect on performance.\r\n\r\n"
    "To correct this, either set 'Correct for Eng Inertia Effects' to No in the Test Options, or enter a value for "
    "Dyno Gear Ratio in the Dyno Specs menu.";
constexpr const char* kEngineSpecsMissing =
    "To accurately estimate engine inertia, certain Engine Specs must be entered, including Bore, Stroke, # "
    "Cylinders, Crank Wt, Flywheel Wt and Flywheel Diameter.  Currently, one or more of these specs is set to 0 in "
    "the Engine Specs menu, resulting in an inaccurate estimation of the Engine Inertia effect on performance.\r\n\r\n"
    "To correct this, either set 'Correct for Eng Inertia Effects' to No in the Test Options, or enter a value for "
    "these specs in the Engine Specs menu.";

double torqueSpec(const ProgramState& s, int section, int item) { return Val(s.specs.SpecStrings[s.layout.slot(section, item)]); }

// Gives nullptr for a column outside the table, so callers test the pointer instead of the index.
// The pointer refers to the table's own storage and is lost if the columns are resized.
const std::vector<int16_t>* column(const RawTable& raw, int c)
{
    if (c < 0 || c >= raw.cols()) return nullptr;
    return &raw.columns[static_cast<size_t>(c)];
}

} // namespace

// The result is a divisor: chooseModel divides the inertia factor and the arm calibration by it,
// so weather correction and unit change are applied together. With pref15 at 1, torque is divided
// by 0.7375 (lb-ft to N-m) and power multiplied by 0.7457 (HP to kW). With 2, only torque changes.
// With 3, torque is multiplied by 12 x 16 = 192 (lb-ft to oz-in).
double OutputFactor(int code, double f, int pref15)
{
    double v = f;
    if (pref15 == 1) {
        if (code == 6) v *= 0.7375;
        if (code == 7) v /= 0.7457;
    } else if (pref15 == 2) {
        if (code == 6) v *= 0.7375;
    } else if (pref15 == 3) {
        if (code == 6) v = v / 12 / 16;
    }
    return v;
}

// Half the width, in points, of the window the acceleration is taken over: about 2 seconds' worth,
// held to 3 .. 10. A step of 0.25 s gives 8, 0.1 s gives 20 and is cut to 10, 1 s gives 2 and is
// raised to 3. The lower limit matters because the kernel divides by 2h - 4, which would be 0 at h
// = 2.
int AccelerationHalfWindow(double dt)
{
    // Written as a negated test so that a NaN step also takes this way out.
    if (!(dt > 0)) return 10;
    return static_cast<int>(std::clamp(RoundHalfEven(2 / dt), 3.0, 10.0));
}

EngineInertiaResult EngineInertia(double B, double S, double N, double Wc, double Wf, double D, bool metric)
{
    // The formulas below work in inches and pounds, so millimetres and kilograms are converted
    // first.
    if (metric) {
        B /= 25.4;
        S /= 25.4;
        D /= 25.4;
        Wc *= 2.2046;
        Wf *= 2.2046;
    }
    EngineInertiaResult r;
    // Crank and flywheel are taken as solid discs, half the weight times radius squared, with 1.2
    // strokes as the crank's radius; 144 turns square inches into square feet. A stroke of 3.5 and
    // a crank of 50 lb give 4.2 x 4.2 x 25 / 144 = 3.06.
    double I = ((1.2 * S) * (1.2 * S) * 0.5 * Wc + (0.5 * D) * (0.5 * D) * 0.5 * Wf) / 144;
    const double V = 0.7854 * B * B * S * N;
    I += 0.25 * (0.00002563 * V * V + 0.01157 * V);
    r.inertia = I;
    r.displacement = V;
    // V already covers bore, stroke and cylinder count. The inertia is returned even when
    // incomplete; the caller only adds a warning.
    r.complete = !(V == 0 || S == 0 || Wc == 0 || D == 0 || Wf == 0);
    return r;
}

// A three-point average done in place, so each point uses its left neighbour after that one was
// smoothed. Running it twice over the same column smooths further, which is why the speed column
// has a flag. The last point is never changed.
void SmoothSpeedChannel(std::vector<int16_t>& x, int last)
{
    // Callers pass a point count as `last`; this keeps x[i + 1] inside the column.
    last = std::min(last, static_cast<int>(x.size()) - 1);
    for (int i = 1; i < last; ++i) {
        if (x[static_cast<size_t>(i + 1)] == kDatMissing) {
            // The loop's own step comes on top: a gap at point 11, seen from point 10, makes point
            // 14 the next one examined.
            i += 3;   // this point and the three after it
            continue;
        }
        if (x[static_cast<size_t>(i)] == kDatMissing || x[static_cast<size_t>(i - 1)] == kDatMissing) continue;
        const double v = 0.333 * x[static_cast<size_t>(i - 1)] + 0.333 * x[static_cast<size_t>(i)] +
                         0.333 * x[static_cast<size_t>(i + 1)];
        x[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(RoundHalfEven(v), -32768.0, 32767.0));
    }
}

// Turns the sums per RPM bin into a finished curve: means, repair of dips, then trimming so that
// the first kept bin lands at index 0. The return value is the original number of that bin, from
// which the caller derives the start of the x axis; -1 means no usable run of bins. `lastIndex` is
// the last filled index after the shift.
int FinishRpmBins(std::vector<double>& v, std::span<const int> hits, int K, double scale, int code, bool looseStart,
                  int& lastIndex)
{
    K = std::min<int>(K, static_cast<int>(std::min(v.size(), hits.size())) - 1);
    lastIndex = -1;
    // Bins 0 to 4 are dropped whatever was collected in them; the searches below start at bin 5.
    for (int b = 0; b < std::min(5, K + 1); ++b) v[static_cast<size_t>(b)] = 0;
    double sum = 0;
    int filled = 0;
    for (int b = 5; b <= K; ++b) {
        const int n = hits[static_cast<size_t>(b)];
        if (n == 0) {
            v[static_cast<size_t>(b)] = 0;
        } else {
            v[static_cast<size_t>(b)] = scale * v[static_cast<size_t>(b)] / n;
            sum += v[static_cast<size_t>(b)];
            ++filled;
        }
    }
    // q is the level at which a curve counts as recovered after a dip: half the mean of the filled
    // bins, or a fixed small value for BSFC. A negative q for code 5 means the engine mostly
    // slowed down, and the comparisons below are then turned round.
    const double q = code == 23 ? 0.001 : (filled > 0 ? 0.5 * sum / filled : 0);
    const bool mirrored = code == 5 && q < 0;
    // Bins past K read as 0, so the look-ahead tests need no bounds checks.
    auto at = [&](int b) { return b <= K ? v[static_cast<size_t>(b)] : 0.0; };

    // Start bin.
    int start = -1;
    for (int b = 5; b <= K && start < 0; ++b) {
        if (at(b) == 0) continue;
        // The loose test accepts a bin when one of the next four is filled; the strict one wants
        // both of the next two. Either way a lone bin does not start the curve.
        if (looseStart) {
            if (at(b + 1) != 0 || at(b + 2) != 0 || at(b + 3) != 0 || at(b + 4) != 0) start = b;
        } else if (at(b + 1) != 0 && at(b + 2) != 0) {
            start = b;
        }
    }

    // Dip repair.
    if (start >= 0) {
        for (int j = start + 1; j <= K; ++j) {
            // A bin below 85 % of the one before it is a dip; empty bins inside the curve count as
            // dips too. The bin before may itself have been repaired, since the repair is done in
            // place.
            const double t = 0.85 * at(j - 1);
            const bool dip = mirrored ? at(j) > t : at(j) < t;
            if (!dip) continue;
            int m = -1;
            for (int k = j + 1; k <= K; ++k) {
                const bool back = mirrored ? (at(k) < t || at(k) < q) : (at(k) > t || at(k) > q);
                if (back) {
                    m = k;
                    break;
                }
            }
            // No later bin recovers, so this is the real end of the curve and it is left as it
            // fell.
            if (m < 0) break;
            const double a = at(j - 1), bv = at(m);
            const int len = m - j + 1;
            // A straight line from the bin before the dip to the bin of recovery. With 100 before,
            // two low bins and 106 after, len is 3 and the low bins become 102 and 104.
            for (int k = j; k < m; ++k) v[static_cast<size_t>(k)] = a + (bv - a) * (k - j + 1) / len;
            // The search goes on after the bin of recovery, which becomes the new reference even
            // if it is below 85 % of the old one.
            j = m;
        }
    }

    // Trim.
    int first = -1;
    for (int b = 5; b + 2 <= K && first < 0; ++b) {
        const bool ok = mirrored ? (at(b) != 0 && at(b + 1) != 0 && at(b + 2) != 0)
                                 : (at(b) > 0 && at(b + 1) > 0 && at(b + 2) > 0);
        // Three filled bins in a row are needed. A mirrored curve also leaves out those three.
        if (ok) first = mirrored ? b + 3 : b;
    }
    if (first < 0 || first > K) {
        std::fill(v.begin(), v.end(), 0.0);
        return -1;
    }
    int lastBin = first;
    for (int b = K; b >= first; --b) {
        if (mirrored ? at(b) != 0 : at(b) > 0) {
            lastBin = b;
            break;
        }
    }
    // Moving downward in rising order is sound here because each source bin is read before it can
    // be overwritten.
    for (int b = first; b <= lastBin; ++b) v[static_cast<size_t>(b - first)] = v[static_cast<size_t>(b)];
    std::fill(v.begin() + (lastBin - first + 1), v.end(), 0.0);
    lastIndex = lastBin - first;
    return first;
}

namespace {

using Column = std::vector<int16_t>;

// Which "shown once" flag of the output state a warning goes with.
enum class ShownOnce { Inertia, Torque, Calc };

struct DynoWarning {
    int slot;   // CalcWarnings(slot)
    const char* text;
    ShownOnce once;
};

// Everything one series is computed from, read from the program state.
struct DynoTorqueInputs {
    // A copy of the request, so the inputs do not depend on the caller's object.
    DynoSeriesRequest q;
    int N = 0, rows = 0;
    bool metric = false, chassisTorqueAtRolls = false, absorberInertiaPref = false;
    int bsfcFuel = 0, tqHpUnits = 0;
    double method = 0;
    double armInertia = 0;    // dyno item 51, the inertia of a combined torque-arm dyno
    double dynoInertia = 0;   // the same, or a certified dyno's own
    bool inertiaCorrection = false, limit = false, channel1InUse = false, dynoOnChannel1 = false;
    EngineInertiaResult engine;
    CoastdownResult loss;
    DynoRatios ratios;
    int torqueChannel = 0;    // the torque-arm channel, 0 none
    std::string torqueText;
    SensorCalibration torqueCal;
    std::optional<FuelFlowChannels> fuel;
    // Columns of RawData (the speed channel smoothed); nullptr when absent.
    const Column* x = nullptr;        // the speed the acceleration comes from
    const Column* rpm = nullptr;      // engine RPM
    const Column* spd = nullptr;      // the request's speed channel
    const Column* torque = nullptr;   // the torque-arm channel
    const Column* fuel1 = nullptr;
    const Column* fuel2 = nullptr;
    double dt = 0;                    // seconds per point
};

// How the torque is measured, and the warnings that choice brings.
struct DynoTorqueModel {
    bool torqueArm = false, combined = false, pureAbsorber = false, powerChannel = false, kw = false;
    bool torqueUsed = false, chassis = false;
    int specialFilterMode = 0;
    // The arm reading becomes offset + slope x raw + square x raw squared, times u. inertiaFactor
    // turns acceleration in RPM/s into torque and already holds the unit and weather divisor.
    double offset = 0, slope = 0, square = 0, u = 1, inertiaFactor = 0;
    double lossA = 0, lossB = 0, lossC = 0;
    std::vector<DynoWarning> warnings;
};

struct DynoTorqueResult {
    DynoTorqueModel model;
    std::vector<float> row;
    bool binsDone = false;   // against RPM: xStart and lastIndex are set
    double xStart = 0;
    int lastIndex = -1;
};

// Not a plain read: it may smooth the speed column in RawData and set the flag. `savedSpeed`
// receives the untouched samples when the caller has to restore them, and `xChan` the column
// concerned. `x` stays nullptr when that column does not exist, which ends the computation early.
DynoTorqueInputs gatherInputs(ProgramState& s, const DynoSeriesRequest& q, int N, const DynoRatios& ratios,
                              std::optional<FuelFlowChannels> fuel, DynoSeriesFlags& flags, Column& savedSpeed,
                              int& xChan)
{
    auto& raw = s.calc.RawData;
    const auto& P = s.prefs.Pref;
    DynoTorqueInputs in;
    in.q = q;
    in.N = N;
    in.rows = raw.rows();
    in.metric = P[kPrefMetric] == 1;
    in.chassisTorqueAtRolls = P[kPrefChassisTorqueAtRolls] == 1;
    in.absorberInertiaPref = P[kPrefAbsorberInertia] == 1;
    in.bsfcFuel = P[kPrefBsfcFuel];
    in.tqHpUnits = P[kPrefTqHpUnits];
    in.method = torqueSpec(s, kSpecDyno, kTorqueMethodItem);
    in.inertiaCorrection = torqueSpec(s, kSpecConditions, kInertiaCorrectionItem) == 1;
    in.limit = s.edition.DynoRpmLimit < 50000;
    in.dynoOnChannel1 = s.calc.DynoOnChannel1 == 1;
    in.channel1InUse = s.channels.ChannelInUse[1] == 1;
    in.ratios = ratios;
    // Bore is item 1, stroke item 3 and cylinder count item 2, so the items are not in the order
    // of the parameters.
    in.engine = EngineInertia(torqueSpec(s, 2, 1), torqueSpec(s, 2, 3), torqueSpec(s, 2, 2), torqueSpec(s, 2, 8), torqueSpec(s, 2, 10),
                              torqueSpec(s, 2, 11), UCase(Trim(s.specs.SpecStrings[s.layout.slot(2, 49)])) == "METRIC");
    in.armInertia = in.dynoInertia = torqueSpec(s, 6, 51);
    // A certified dyno's inertia comes from its roller as a solid disc: a diameter of 24 in and a
    // weight of 200 lb give 12 x 12 x 100 / 144 = 100. The metric divisor turns square millimetres
    // into square metres.
    if (s.edition.CertifiedDyno == 1) {
        const double r = 0.5 * torqueSpec(s, 6, 10);
        in.dynoInertia = r * r * (0.5 * torqueSpec(s, 6, 30)) / (in.metric ? 1000000.0 : 144.0);
    }
    in.loss = CoastdownLossesFromSpecs(s);
    int torqueColumn = 0;
    if (in.method == kTorqueArm) {
        in.torqueChannel = s.calc.DynoTorqueChannel;
        if (in.torqueChannel != 0) {
            in.torqueText = s.channels.ChannelType[static_cast<size_t>(in.torqueChannel)];
            in.torqueCal = GetSensorCalibration(in.torqueText, "", 0, in.torqueChannel, 0, 0, SensorContextFrom(s));
            torqueColumn = RawColumnForChannel(in.torqueChannel, s.dat.LoggerFamily);
        }
        // Without a torque channel this is column 0, but chooseModel then leaves the calibration
        // at 0, so its samples add nothing.
        in.torque = column(raw, torqueColumn);
    }
    in.fuel = std::move(fuel);
    if (in.fuel) {
        in.fuel1 = in.fuel->Channel1 >= 1 ? column(raw, in.fuel->Channel1) : nullptr;
        in.fuel2 = in.fuel->Channel2 >= 1 ? column(raw, in.fuel->Channel2) : nullptr;
    }

    // The speed channel of the series, smoothed once per request; engine
    // acceleration with an RPM limit reads the dyno's speed, which is put
    // back afterwards.
    in.dt = s.results.SeriesXStep[static_cast<size_t>(q.series)];
    xChan = q.speedChannel;
    if (q.code == 5 && !in.limit) {
        xChan = 1;
    } else if (q.code == 5) {
        if (xChan != 1 && column(raw, xChan)) savedSpeed = raw.columns[static_cast<size_t>(xChan)];
    }
    if (!column(raw, xChan) || xChan < 1) return in;   // nothing to compute from
    auto& xs = raw.columns[static_cast<size_t>(xChan)];
    if (flags.speedChannelSmoothed == 0) {
        // Point 0 takes its neighbour's sample so that its own reading does not enter the smoothed
        // point 1.
        if (xs.size() > 1) xs[0] = xs[1];
        SmoothSpeedChannel(xs, N);
        flags.speedChannelSmoothed = 1;
    }
    in.x = &xs;
    // Column 1 exists here because the entry point returns early for tables with fewer than two
    // columns.
    in.rpm = &raw.columns[1];
    in.spd = column(raw, q.speedChannel >= 1 && q.speedChannel < raw.cols() ? q.speedChannel : xChan);
    return in;
}

// The engine's inertia as torque per RPM/s, with its warnings.
double engineInertiaFactor(const DynoTorqueInputs& in, std::vector<DynoWarning>& warnings)
{
    // The warnings do not stop the calculation; a factor is returned in each case.
    if (in.ratios.R == 0) warnings.push_back({0, kNoGearRatio, ShownOnce::Inertia});
    if (!in.engine.complete) warnings.push_back({1, kEngineSpecsMissing, ShownOnce::Torque});
    return InertiaFactor(in.engine.inertia, static_cast<float>(in.ratios.R), false).result;
}

// Chooses between three ways to find torque: the arm alone (pureAbsorber), arm plus inertia
// (combined), or inertia alone when the method is not kTorqueArm. Coastdown losses go with the
// dyno's own inertia, not with the engine-only correction of specialFilterMode 1.
DynoTorqueModel chooseModel(const DynoTorqueInputs& in)
{
    DynoTorqueModel m;
    const DynoSeriesRequest& q = in.q;
    const double v = OutputFactor(q.code, q.weatherFactor, in.tqHpUnits);
    m.u = 1 / v;
    // A ratio of 0 is left out to avoid a division by zero.
    if (in.dynoOnChannel1 && in.ratios.R != 0) m.u /= in.ratios.R;
    m.chassis = in.ratios.chassisFlag == 1;
    bool useLoss = false;
    if (in.method == kTorqueArm) {
        m.torqueArm = true;
        if (in.torqueChannel == 0) {
            m.warnings.push_back({4, kNoTorqueChannel, ShownOnce::Torque});
        } else {
            m.powerChannel = InStr(in.torqueText, "{HP}") > 0 || InStr(in.torqueText, "{KW}") > 0;
            m.kw = InStr(in.torqueText, "{KW}") > 0;
            m.offset = in.torqueCal.offset * q.scale;
            m.slope = in.torqueCal.slope * q.scale;
            m.square = in.torqueCal.square * q.scale;
            m.torqueUsed = true;
        }
        m.specialFilterMode = (in.inertiaCorrection && !m.chassis && in.absorberInertiaPref) ? 1 : 0;
        // The arm does not tell the whole story in these cases: part of the torque goes into
        // speeding up a mass and is added from the acceleration.
        m.combined = m.chassis || in.limit || m.specialFilterMode == 1;
        m.pureAbsorber = !m.combined;
        if (m.combined) {
            if (m.specialFilterMode == 1) {
                m.inertiaFactor = engineInertiaFactor(in, m.warnings);
            } else {
                m.inertiaFactor = InertiaFactor(in.armInertia, 1, in.metric).result;
                useLoss = true;
            }
            m.inertiaFactor /= v;
        }
    } else {
        m.inertiaFactor = InertiaFactor(in.dynoInertia, 1, in.metric).result;
        if (in.inertiaCorrection && !m.chassis) m.inertiaFactor += engineInertiaFactor(in, m.warnings);
        m.inertiaFactor /= v;
        if (m.inertiaFactor <= 0) {
            m.warnings.push_back({5, kInertiaZero, ShownOnce::Calc});
            // A factor of 0 would flatten the series to 0. With 1 the curve keeps a shape, but its
            // size means nothing, as the warning says.
            m.inertiaFactor = 1;
        }
        useLoss = true;
    }
    if (useLoss) {
        m.lossA = in.loss.A;
        m.lossB = in.loss.B;
        m.lossC = in.loss.C;
    }
    return m;
}

// The points of one series: torque, power, BSFC or engine acceleration at
// each point, against time into the row or against RPM into bins.
class DynoSeriesKernel {
public:
    // Keeps references to the inputs, the model and the row, so all three must outlive the kernel,
    // and `in.x` must not be nullptr.
    DynoSeriesKernel(const DynoTorqueInputs& in, const DynoTorqueModel& m, std::vector<float>& row)
        : in_(in), q_(in.q), m_(m), row_(row), x_(*in.x), binned_(in.q.xType == 1)
    {
        const double dt = in.dt;
        // An arm alone needs no acceleration, so h = 0 and the main loop of run() covers every
        // point by itself.
        h_ = (m.pureAbsorber && q_.code != 5) ? 0 : AccelerationHalfWindow(dt);
        k1_ = h_ > 0 ? 1.0 / (2 * h_) : 0;
        // The slope is the difference between two sums of three samples whose centres lie 2h - 4
        // points apart. With h = 10 and dt = 0.1 the divisor is 3 x 16 x 0.1 = 4.8; a rise of 5
        // per point gives 240 / 4.8 = 50 RPM/s.
        k2_ = (h_ > 0 && dt > 0) ? 1.0 / (3.0 * (2 * h_ - 4) * dt) : 0;
        rateFactor_ = dt > 0 ? 1 / dt : 0;
        // Here the samples are the dyno's speed, and R brings the rate to engine RPM per second.
        if (q_.code == 5 && in.limit) rateFactor_ = dt > 0 ? in.ratios.R / dt : 0;
        if (binned_) {
            // One more than binCount, as bin numbers run from 0 to binCount inclusive.
            sums_.assign(static_cast<size_t>(q_.binCount) + 1, 0.0);
            hits_.assign(static_cast<size_t>(q_.binCount) + 1, 0);
        }
    }

    void run();
    // Against RPM: the kept bins into the row; the first bin kept (-1 none).
    int finishBins(int& lastIndex);

private:
    // Reads 0 past the table; run() looks ahead to i + h + 4, which can lie beyond the last row.
    double X(int i) const { return i >= 0 && i < in_.rows ? x_[static_cast<size_t>(i)] : 0.0; }
    double torqueAt(int i) const
    {
        return in_.torque && i < static_cast<int>(in_.torque->size()) ? (*in_.torque)[static_cast<size_t>(i)] : 0.0;
    }
    double code5Value(int i) const
    {
        // A difference to the previous point; point 0 has none and takes the value of point 1.
        const int a = i == 0 ? 1 : i, b = a - 1;
        if (a >= in_.rows || X(a) == kDatMissing || X(b) == kDatMissing) return kDatMissing;
        return rateFactor_ * (X(a) - X(b));
    }
    double fuelFlow(int i) const;
    void torqueAndPower(int i, double accel, double rawTorque, double& T, double& Pw) const;
    void storeAgainstTime(int i, double T, double Pw);
    void storeInBin(int i, double T, double Pw);
    void store(int i, double accel, double rawTorque)
    {
        double T = 0, Pw = 0;
        if (q_.code != 5) torqueAndPower(i, accel, rawTorque, T, Pw);
        if (binned_) storeInBin(i, T, Pw);
        else storeAgainstTime(i, T, Pw);
    }
    void missing(int i)
    {
        // In bins a missing point is simply not counted, so it does not lower the mean.
        if (!binned_) row_[static_cast<size_t>(i)] = -99.0f;
    }

    const DynoTorqueInputs& in_;
    const DynoSeriesRequest& q_;
    const DynoTorqueModel& m_;
    std::vector<float>& row_;
    const Column& x_;
    const bool binned_;
    int h_ = 0;
    double k1_ = 0, k2_ = 0, rateFactor_ = 0;
    std::vector<double> sums_;
    std::vector<int> hits_;
};

// Fuel flow at a point (BSFC); missing (-99) where a fuel channel it is
// made of has no sample.
double DynoSeriesKernel::fuelFlow(int i) const
{
    if (!in_.fuel) return 0;
    double f = 0;
    if (in_.fuel1) {
        const int16_t a = (*in_.fuel1)[static_cast<size_t>(i)];
        if (a == kDatMissing) return kDatMissing;
        f = in_.fuel->Slope1 * a;
    }
    // Setting 1 adds the second channel, 2 subtracts it, others ignore it: flows of 60 and 20 give
    // 80, 40 or 60.
    if (in_.fuel2 && (in_.bsfcFuel == 1 || in_.bsfcFuel == 2)) {
        const int16_t b = (*in_.fuel2)[static_cast<size_t>(i)];
        if (b == kDatMissing) return kDatMissing;
        f += (in_.bsfcFuel == 1 ? 1 : -1) * in_.fuel->Slope2 * b;
    }
    return f;
}

// Expects T and Pw at 0 on entry: the inertia share is assigned first, then the arm's share is
// added to it.
void DynoSeriesKernel::torqueAndPower(int i, double accel, double rawTorque, double& T, double& Pw) const
{
    const double engine = (*in_.rpm)[static_cast<size_t>(i)];
    const double speed = (*in_.spd)[static_cast<size_t>(i)];
    if (!m_.pureAbsorber) {
        double n, a = accel;
        // The speed column holds engine RPM here, so speed and acceleration are both brought back
        // to the dyno's shaft, where inertia and losses apply.
        if (q_.rpmConversion == 1 && q_.speedChannel == 1) {
            n = engine * in_.ratios.invR;
            a = a * in_.ratios.invR;
        } else {
            n = speed;
        }
        // The losses are a deceleration in RPM/s that depends on speed. With a = 300, losses of
        // 20, a factor of 0.5 and n = 2000, T is 160 and Pw is 2000 x 160 / 5252 = 60.9.
        a += m_.lossA + m_.lossB * n + m_.lossC * n * n;
        T = a * m_.inertiaFactor;
        Pw = n * T / 5252;
    }
    if (m_.torqueArm) {
        double cal = m_.offset + m_.slope * rawTorque;
        if (m_.square != 0) cal += m_.square * rawTorque * rawTorque;
        cal *= m_.u;
        const double sp = (m_.combined && !m_.chassis && in_.limit) ? engine : speed;
        double Ta, Pa;
        // A channel that records power gives torque by division, so a speed of 0 yields torque 0.
        // With u = 1, 100 kW is 134.1 HP, and at 3000 RPM that makes a torque of 234.8.
        if (m_.powerChannel) {
            Pa = cal * (m_.kw ? 1.341 : 1);
            Ta = sp != 0 ? 5252 * Pa / sp : 0;
        } else {
            Ta = cal;
            Pa = sp * Ta / 5252;
        }
        T += Ta;
        Pw += Pa;
    }
}

void DynoSeriesKernel::storeAgainstTime(int i, double T, double Pw)
{
    const double engine = (*in_.rpm)[static_cast<size_t>(i)];
    double value;
    if (q_.code == 5) {
        value = engine == kDatMissing ? kDatMissing : code5Value(i);
    } else if (q_.code == 7) {
        value = Pw;
    } else if (q_.code == 23) {
        const double flow = fuelFlow(i);
        // BSFC needs positive power; otherwise the time row shows 0, while the bins leave the
        // point out.
        value = flow == kDatMissing ? kDatMissing : (Pw > 0 ? flow / Pw : 0);
    } else if (q_.rpmConversion == 1 && (!in_.channel1InUse || m_.chassis)) {
        value = in_.ratios.rpmFactor != 0 ? T / in_.ratios.rpmFactor : 0;
    } else if (engine == kDatMissing) {
        value = kDatMissing;
    } else if (engine == 0) {
        value = 0;
    } else if (m_.chassis && in_.chassisTorqueAtRolls) {
        value = T;
    } else {
        // Power is the same on both sides of the gearing, so dividing by engine RPM gives engine
        // torque without using the ratio.
        value = 5252 * Pw / engine;
    }
    row_[static_cast<size_t>(i)] = value == kDatMissing ? -99.0f : static_cast<float>(value * q_.scale);
}

void DynoSeriesKernel::storeInBin(int i, double T, double Pw)
{
    const double engine = (*in_.rpm)[static_cast<size_t>(i)];
    const double speed = (*in_.spd)[static_cast<size_t>(i)];
    // Without an arm the bin comes from the dyno's speed times the ratio; with one it comes from
    // the engine RPM column.
    const double binRpm = (q_.rpmConversion == 1 && !m_.torqueUsed)
                              ? (speed == kDatMissing ? kDatMissing : speed * in_.ratios.rpmFactor)
                              : engine;
    if (binRpm == kDatMissing) return;
    // The bin: whole part of 0.5 + RPM / width (a negative one is bin 0).
    const double position = 0.5 + q_.binInverse * binRpm;
    // RPM above the last bin is dropped rather than gathered there.
    if (position >= q_.binCount + 1) return;
    const int b = position < 0 ? 0 : static_cast<int>(position);
    double value;
    if (q_.code == 5) {
        value = code5Value(i);
        if (value == kDatMissing) return;
    } else if (q_.code == 7) {
        value = Pw;
    } else if (q_.code == 23) {
        if (!(Pw > 0)) return;
        const double flow = fuelFlow(i);
        if (flow == kDatMissing) return;
        value = flow / Pw;
    } else if (engine == 0) {
        value = 0;
    } else if (m_.chassis) {
        value = in_.chassisTorqueAtRolls ? T : 5252 * Pw / engine;
    } else if (!m_.torqueUsed) {
        // powerConstant may already hold the ratio: 5252 / 2 over a speed of 1500 equals 5252 over
        // 3000.
        if (q_.rpmConversion == 1) value = speed != 0 ? in_.ratios.powerConstant * Pw / speed : 0;
        else value = 5252 * Pw / engine;
    } else {
        value = (q_.speedChannel == 1 || m_.combined) ? T : 5252 * Pw / engine;
    }
    sums_[static_cast<size_t>(b)] += value;
    hits_[static_cast<size_t>(b)] += 1;
}

// The points. Inside the loop every window lies within points 0 .. N - 1.
void DynoSeriesKernel::run()
{
    const int N = in_.N, h = h_;
    const int16_t* xp = x_.data();
    // Checked once, so that a column without gaps skips the tests at each point.
    const bool gapFree = std::find(xp, xp + N, kDatMissing) == xp + N;
    double accel = 0, firstAccel = 0, firstTorque = 0;
    int e = 0;
    bool runStart = false;
    for (int i = h; i <= N - h - 1; ++i) {
        if (!gapFree && xp[i] == kDatMissing) {
            if (!binned_) {
                // The zeros also replace values stored earlier. With h = 10 and a gap at 50,
                // points 40 to 60 are cleared, 50 becomes -99, point 60 is stored with the last
                // acceleration, and the loop goes on at 61.
                for (int k = std::max(0, i - h); k <= std::min(N - 1, i + h); ++k) row_[static_cast<size_t>(k)] = 0;
                row_[static_cast<size_t>(i)] = -99.0f;
            }
            const int next = i + h;
            if (next > i && next <= N - h - 1 && xp[next] != kDatMissing) store(next, accel, torqueAt(next));
            i = std::max(i, next);
            continue;
        }
        if (!m_.pureAbsorber) {
            const int a0 = xp[i + h], a1 = xp[i + h - 2], a2 = xp[i + h - 4];
            const int b0 = xp[i - h], b1 = xp[i - h + 2], b2 = xp[i - h + 4];
            // A window that reaches a missing sample keeps the acceleration last found.
            const bool windowGap = !gapFree && (a0 == kDatMissing || a1 == kDatMissing || a2 == kDatMissing ||
                                                b0 == kDatMissing || b1 == kDatMissing || b2 == kDatMissing);
            if (!windowGap) {
                const double d = (a0 + a1 + a2) - (b0 + b1 + b2);
                if (a0 > 0 && b0 > 0) {
                    accel = d * k2_;
                    e = 0;
                } else if (a0 == 0 && b0 == 0) {
                    accel = 0;
                    e = 0;
                } else {
                    e += 1;
                    // Only one end of the window is turning. If there is speed beyond the window,
                    // the run is starting; if not, it is coming to a stop. This is decided once,
                    // at the first such point, and kept until both ends agree again.
                    if (e == 1) runStart = X(i + h + 4) != 0;
                    // At a start the acceleration is held at 0 for h points, then taken normally.
                    if (runStart) accel = e <= h ? 0 : d * k2_;
                    else accel = e <= h ? d * k1_ * (h - e) * k2_ : 0;
                }
            }
        }
        // Kept for the first h points, which have no full window before them. The torque is the
        // mean of points 0 to h.
        if (i == h) {
            firstAccel = accel;
            if (in_.torque) {
                double sum = 0;
                for (int k = 0; k <= h; ++k) sum += torqueAt(k);
                firstTorque = sum / (h + 1);
            }
        }
        store(i, accel, torqueAt(i));
    }
    // The last h points have no full window after them; they use the last acceleration with their
    // own torque sample.
    for (int i = std::max(0, N - h); i <= N - 1; ++i) {
        if (X(i) == kDatMissing) missing(i);
        else store(i, accel, torqueAt(i));
    }
    if (!m_.pureAbsorber) {
        for (int i = 0; i < std::min(h, N); ++i) {
            if (X(i) == kDatMissing) missing(i);
            else store(i, firstAccel, in_.torque ? firstTorque : 0.0);
        }
    }
}

int DynoSeriesKernel::finishBins(int& lastIndex)
{
    // Speed times a ratio above 1 moves in larger steps and can leave bins empty, hence the looser
    // start test.
    const bool loose = q_.rpmConversion == 1 && in_.ratios.R > 1 && !in_.dynoOnChannel1;
    lastIndex = -1;
    const int first = FinishRpmBins(sums_, hits_, q_.binCount, q_.scale, q_.code, loose, lastIndex);
    std::fill(row_.begin(), row_.end(), 0.0f);
    for (int b = 0; b <= lastIndex && b < static_cast<int>(row_.size()); ++b)
        row_[static_cast<size_t>(b)] = static_cast<float>(sums_[static_cast<size_t>(b)]);
    return first;
}

// The series from its inputs: no state is read or written, nothing is shown.
DynoTorqueResult ComputeDynoTorque(const DynoTorqueInputs& in, std::vector<float> row)
{
    DynoTorqueResult r;
    r.model = chooseModel(in);
    if (!in.x) {
        // Without a speed channel there is nothing to compute from.
        std::fill(row.begin(), row.begin() + in.N, 0.0f);
        r.row = std::move(row);
        return r;
    }
    DynoSeriesKernel kernel(in, r.model, row);
    kernel.run();
    if (in.q.xType == 1) {
        const int first = kernel.finishBins(r.lastIndex);
        // First kept bin 12 at width 100 starts the axis at 1200.
        r.xStart = first >= 0 ? in.q.binWidth * first : 0;
        r.binsDone = true;
    }
    r.row = std::move(row);
    return r;
}

// The warnings into CalcWarnings; each is shown the first time its kind
// comes up in a request.
void showWarnings(ProgramState& s, Dialogs& dialogs, const std::vector<DynoWarning>& warnings)
{
    auto& out = s.output;
    for (const DynoWarning& w : warnings) {
        // The text is stored each time, but the message box depends on the kind: of two Torque
        // warnings in one call, only the first pops up.
        s.calc.CalcWarnings[static_cast<size_t>(w.slot)] = w.text;
        int& shown = w.once == ShownOnce::Inertia ? out.InertiaMsgShown
                     : w.once == ShownOnce::Torque ? out.TorqueMsgShown
                                                   : out.CalcWarningShown;
        if (shown == 0) {
            shown = 1;
            dialogs.message(w.text, MsgButtons::OK, MsgIcon::None, "");
        }
    }
}

} // namespace

// Calculates series q.series (0 to 10) and stores it in the results; other numbers, or too little
// raw data, return with only the warnings cleared.
void CalcDynoTorquePower(ProgramState& s, Dialogs& dialogs, const DynoSeriesRequest& q, DynoSeriesFlags& flags)
{
    auto& warn = s.calc.CalcWarnings;
    for (int k : {0, 1, 2, 4, 5}) warn[static_cast<size_t>(k)].clear();
    auto& raw = s.calc.RawData;
    auto& res = s.results;
    if (q.series < 0 || q.series > 10) return;
    if (static_cast<int>(res.CalcSeries.size()) <= q.series) res.CalcSeries.resize(static_cast<size_t>(q.series) + 1);
    if (res.PointsPerSeries.size() < 11) res.PointsPerSeries.resize(11, 0);
    auto& row = res.CalcSeries[static_cast<size_t>(q.series)];
    // PointsPerSeries holds the last point's index, hence the + 1.
    const int N = std::min(res.PointsPerSeries[static_cast<size_t>(q.series)] + 1, raw.rows());
    if (N <= 0 || raw.cols() < 2) return;
    if (static_cast<int>(row.size()) < std::max(N, 2 * q.binCount + 2)) row.resize(static_cast<size_t>(std::max(N, 2 * q.binCount + 2)));

    // Fuel channels of a BSFC series.
    std::optional<FuelFlowChannels> fuel;
    if (q.code == 23) {
        fuel = FindFuelFlowChannels(s);
        if (!fuel) {
            // No fuel channel was found, so each point is marked missing.
            std::fill(row.begin(), row.begin() + N, -99.0f);
            return;
        }
        for (int c : {fuel->Channel1, fuel->Channel2})
            if (c >= 1 && c < raw.cols()) SmoothSpeedChannel(raw.columns[static_cast<size_t>(c)], N);
    }
    // skipConversion is 1: only the ratios are wanted, and column 1 is left as it is.
    const DynoRatios ratios = ConvSingleDynoRPM(s, dialogs, q.rpmConversion, q.speedChannel, N - 1, 1, 1);

    Column savedSpeed;
    int xChan = 0;
    const DynoTorqueInputs in = gatherInputs(s, q, N, ratios, std::move(fuel), flags, savedSpeed, xChan);
    DynoTorqueResult r = ComputeDynoTorque(in, std::move(row));
    showWarnings(s, dialogs, r.model.warnings);
    // Written for the torque-arm method only; otherwise the earlier value stays.
    if (r.model.torqueArm) s.output.SpecialFilterMode = r.model.specialFilterMode;
    flags.torqueArmUsed = r.model.torqueUsed ? 1 : 0;
    res.CalcSeries[static_cast<size_t>(q.series)] = std::move(r.row);
    if (r.binsDone) {
        // A series against RPM gets a new axis: step, start and last index, which is -1 when no
        // bins were kept.
        res.SeriesXStep[static_cast<size_t>(q.series)] = q.binWidth;
        res.SeriesXStart[static_cast<size_t>(q.series)] = r.xStart;
        res.PointsPerSeries[static_cast<size_t>(q.series)] = r.lastIndex;
    }
    // Only after the kernel is done, since its inputs point at this column.
    if (q.code == 5 && in.limit && xChan != 1 && !savedSpeed.empty())
        raw.columns[static_cast<size_t>(xChan)] = std::move(savedSpeed);
}

} // namespace zl
