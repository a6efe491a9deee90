#include "calc/DynoTorquePower.h"

#include <algorithm>
#include <cmath>

#include "calc/AnalogCalibration.h"
#include "calc/DynoInertia.h"
#include "calc/DynoRpm.h"
#include "calc/SensorCalibration.h"
#include "calc/SeriesExtras.h"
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

double spec(const ProgramState& s, int section, int item) { return Val(s.specs.SpecStrings[s.layout.slot(section, item)]); }

const std::vector<int16_t>* column(const RawTable& raw, int c)
{
    if (c < 0 || c >= raw.cols()) return nullptr;
    return &raw.columns[static_cast<size_t>(c)];
}

} // namespace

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

int AccelerationHalfWindow(double dt)
{
    if (!(dt > 0)) return 10;
    return static_cast<int>(std::clamp(RoundHalfEven(2 / dt), 3.0, 10.0));
}

EngineInertiaResult EngineInertia(double B, double S, double N, double Wc, double Wf, double D, bool metric)
{
    if (metric) {
        B /= 25.4;
        S /= 25.4;
        D /= 25.4;
        Wc *= 2.2046;
        Wf *= 2.2046;
    }
    EngineInertiaResult r;
    double I = ((1.2 * S) * (1.2 * S) * 0.5 * Wc + (0.5 * D) * (0.5 * D) * 0.5 * Wf) / 144;
    const double V = 0.7854 * B * B * S * N;
    I += 0.25 * (0.00002563 * V * V + 0.01157 * V);
    r.inertia = I;
    r.displacement = V;
    r.complete = !(V == 0 || S == 0 || Wc == 0 || D == 0 || Wf == 0);
    return r;
}

void SmoothSpeedChannel(std::vector<int16_t>& x, int last)
{
    last = std::min(last, static_cast<int>(x.size()) - 1);
    for (int i = 1; i < last; ++i) {
        if (x[static_cast<size_t>(i + 1)] == kDatMissing) {
            i += 3;   // this point and the three after it
            continue;
        }
        if (x[static_cast<size_t>(i)] == kDatMissing || x[static_cast<size_t>(i - 1)] == kDatMissing) continue;
        const double v = 0.333 * x[static_cast<size_t>(i - 1)] + 0.333 * x[static_cast<size_t>(i)] +
                         0.333 * x[static_cast<size_t>(i + 1)];
        x[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(RoundHalfEven(v), -32768.0, 32767.0));
    }
}

int FinishRpmBins(std::vector<double>& v, std::span<const int> hits, int K, double scale, int code, bool looseStart,
                  int& lastIndex)
{
    K = std::min<int>(K, static_cast<int>(std::min(v.size(), hits.size())) - 1);
    lastIndex = -1;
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
    const double q = code == 23 ? 0.001 : (filled > 0 ? 0.5 * sum / filled : 0);
    const bool mirrored = code == 5 && q < 0;
    auto at = [&](int b) { return b <= K ? v[static_cast<size_t>(b)] : 0.0; };

    // Start bin.
    int start = -1;
    for (int b = 5; b <= K && start < 0; ++b) {
        if (at(b) == 0) continue;
        if (looseStart) {
            if (at(b + 1) != 0 || at(b + 2) != 0 || at(b + 3) != 0 || at(b + 4) != 0) start = b;
        } else if (at(b + 1) != 0 && at(b + 2) != 0) {
            start = b;
        }
    }

    // Dip repair.
    if (start >= 0) {
        for (int j = start + 1; j <= K; ++j) {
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
            if (m < 0) break;
            const double a = at(j - 1), bv = at(m);
            const int len = m - j + 1;
            for (int k = j; k < m; ++k) v[static_cast<size_t>(k)] = a + (bv - a) * (k - j + 1) / len;
            j = m;
        }
    }

    // Trim.
    int first = -1;
    for (int b = 5; b + 2 <= K && first < 0; ++b) {
        const bool ok = mirrored ? (at(b) != 0 && at(b + 1) != 0 && at(b + 2) != 0)
                                 : (at(b) > 0 && at(b + 1) > 0 && at(b + 2) > 0);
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
    for (int b = first; b <= lastBin; ++b) v[static_cast<size_t>(b - first)] = v[static_cast<size_t>(b)];
    std::fill(v.begin() + (lastBin - first + 1), v.end(), 0.0);
    lastIndex = lastBin - first;
    return first;
}

void CalcDynoTorquePower(ProgramState& s, Dialogs& dialogs, const DynoSeriesRequest& q, DynoSeriesFlags& flags)
{
    auto& warn = s.calc.CalcWarnings;
    for (int k : {0, 1, 2, 4, 5}) warn[static_cast<size_t>(k)].clear();
    auto& out = s.output;
    auto& raw = s.calc.RawData;
    auto& res = s.results;
    if (q.series < 0 || q.series > 10) return;
    if (static_cast<int>(res.CalcSeries.size()) <= q.series) res.CalcSeries.resize(static_cast<size_t>(q.series) + 1);
    if (res.PointsPerSeries.size() < 11) res.PointsPerSeries.resize(11, 0);
    auto& row = res.CalcSeries[static_cast<size_t>(q.series)];
    const int code = q.code;
    const bool binned = q.xType == 1;
    const int rows = raw.rows();
    const int N = std::min(res.PointsPerSeries[static_cast<size_t>(q.series)] + 1, rows);
    if (N <= 0 || raw.cols() < 2) return;
    if (static_cast<int>(row.size()) < std::max(N, 2 * q.binCount + 2)) row.resize(static_cast<size_t>(std::max(N, 2 * q.binCount + 2)));

    const auto& P = s.prefs.Pref;
    const bool metric = P[36] == 1;

    // Fuel channels of a BSFC series.
    std::optional<FuelFlowChannels> fuel;
    if (code == 23) {
        fuel = FindFuelFlowChannels(s);
        if (!fuel) {
            std::fill(row.begin(), row.begin() + N, -99.0f);
            return;
        }
        for (int c : {fuel->Channel1, fuel->Channel2})
            if (c >= 1 && c < raw.cols()) SmoothSpeedChannel(raw.columns[static_cast<size_t>(c)], N);
    }

    // Output factor and the dyno ratios.
    const double v = OutputFactor(code, q.weatherFactor, P[15]);
    double u = 1 / v;
    const DynoRatios ratios = ConvSingleDynoRPM(s, dialogs, q.rpmConversion, q.speedChannel, N - 1, 1, 1);
    if (s.calc.DynoOnChannel1 == 1 && ratios.R != 0) u /= ratios.R;
    const bool chassis = ratios.chassisFlag == 1;
    const bool limit = s.edition.DynoRpmLimit < 50000;
    const double method = spec(s, kSpecDyno, kTorqueMethodItem);
    const bool testCondition13 = spec(s, kSpecConditions, kInertiaCorrectionItem) == 1;

    // Engine inertia, added to the dyno's inertia factor.
    auto engineInertiaFactor = [&]() {
        const EngineInertiaResult e =
            EngineInertia(spec(s, 2, 1), spec(s, 2, 3), spec(s, 2, 2), spec(s, 2, 8), spec(s, 2, 10), spec(s, 2, 11),
                          UCase(Trim(s.specs.SpecStrings[s.layout.slot(2, 49)])) == "METRIC");
        if (ratios.R == 0) {
            warn[0] = kNoGearRatio;
            if (out.InertiaMsgShown == 0) {
                out.InertiaMsgShown = 1;
                dialogs.message(warn[0], MsgButtons::OK, MsgIcon::None, "");
            }
        }
        if (!e.complete) {
            warn[1] = kEngineSpecsMissing;
            if (out.TorqueMsgShown == 0) {
                out.TorqueMsgShown = 1;
                dialogs.message(warn[1], MsgButtons::OK, MsgIcon::None, "");
            }
        }
        return InertiaFactor(e.inertia, static_cast<float>(ratios.R), false).result;
    };

    bool torqueArm = false, combined = false, pureAbsorber = false, powerChannel = false, kw = false;
    bool torqueUsed = false;   // the torque-arm channel is read in this series
    double offset = 0, slope = 0, square = 0;
    double inertiaFactor = 0;
    double lossA = 0, lossB = 0, lossC = 0;
    int torqueColumn = 0;
    if (method == kTorqueArm) {
        torqueArm = true;
        const int tc = s.calc.DynoTorqueChannel;
        if (tc == 0) {
            warn[4] = kNoTorqueChannel;
            if (out.TorqueMsgShown == 0) {
                out.TorqueMsgShown = 1;
                dialogs.message(warn[4], MsgButtons::OK, MsgIcon::None, "");
            }
        } else {
            const std::string& text = s.channels.ChannelType[static_cast<size_t>(tc)];
            powerChannel = InStr(text, "{HP}") > 0 || InStr(text, "{KW}") > 0;
            kw = InStr(text, "{KW}") > 0;
            const SensorCalibration cal = GetSensorCalibration(text, "", 0, tc, 0, 0, SensorContextFrom(s));
            offset = cal.offset * q.scale;
            slope = cal.slope * q.scale;
            square = cal.square * q.scale;
            torqueUsed = true;
            torqueColumn = RawColumnForChannel(tc, s.dat.LoggerFamily);
        }
        out.SpecialFilterMode = (testCondition13 && !chassis && P[44] == 1) ? 1 : 0;
        combined = chassis || limit || out.SpecialFilterMode == 1;
        pureAbsorber = !combined;
        if (combined) {
            if (out.SpecialFilterMode == 1) {
                inertiaFactor = engineInertiaFactor();
            } else {
                inertiaFactor = InertiaFactor(spec(s, 6, 51), 1, metric).result;
                const CoastdownResult loss = CoastdownLossesFromSpecs(s);
                lossA = loss.A;
                lossB = loss.B;
                lossC = loss.C;
            }
            inertiaFactor /= v;
        }
    } else {
        double inertia = spec(s, 6, 51);
        if (s.edition.CertifiedDyno == 1) {
            const double r = 0.5 * spec(s, 6, 10);
            inertia = r * r * (0.5 * spec(s, 6, 30)) / (metric ? 1000000.0 : 144.0);
        }
        inertiaFactor = InertiaFactor(inertia, 1, metric).result;
        if (testCondition13 && !chassis) inertiaFactor += engineInertiaFactor();
        inertiaFactor /= v;
        if (inertiaFactor <= 0) {
            warn[5] = kInertiaZero;
            if (out.CalcWarningShown == 0) {
                out.CalcWarningShown = 1;
                dialogs.message(warn[5], MsgButtons::OK, MsgIcon::None, "");
            }
            inertiaFactor = 1;
        }
        const CoastdownResult loss = CoastdownLossesFromSpecs(s);
        lossA = loss.A;
        lossB = loss.B;
        lossC = loss.C;
    }
    flags.torqueArmUsed = torqueUsed ? 1 : 0;
    const bool inertiaPart = !pureAbsorber;
    const bool absorberPart = torqueArm;
    const std::vector<int16_t>* torqueCol = absorberPart ? column(raw, torqueColumn) : nullptr;

    // The window of the six-point acceleration.
    const double dt = res.SeriesXStep[static_cast<size_t>(q.series)];
    const int h = (pureAbsorber && code != 5) ? 0 : AccelerationHalfWindow(dt);
    const double k1 = h > 0 ? 1.0 / (2 * h) : 0;
    const double k2 = (h > 0 && dt > 0) ? 1.0 / (3.0 * (2 * h - 4) * dt) : 0;

    // The speed channel of the series, smoothed once per request.
    int xChan = q.speedChannel;
    double rateFactor = dt > 0 ? 1 / dt : 0;
    std::vector<int16_t> savedSpeed;
    if (code == 5 && !limit) {
        xChan = 1;
    } else if (code == 5) {
        rateFactor = dt > 0 ? ratios.R / dt : 0;
        if (xChan != 1 && column(raw, xChan)) savedSpeed = raw.columns[static_cast<size_t>(xChan)];
    }
    if (!column(raw, xChan) || xChan < 1) {
        // Without a speed channel there is nothing to compute from.
        std::fill(row.begin(), row.begin() + N, 0.0f);
        return;
    }
    auto& xs = raw.columns[static_cast<size_t>(xChan)];
    if (flags.speedChannelSmoothed == 0) {
        if (xs.size() > 1) xs[0] = xs[1];
        SmoothSpeedChannel(xs, N);
        flags.speedChannelSmoothed = 1;
    }
    const auto& x = xs;
    const auto& rpm = raw.columns[1];
    const auto& spd = *column(raw, q.speedChannel >= 1 && q.speedChannel < raw.cols() ? q.speedChannel : xChan);
    auto X = [&](int i) -> double { return i >= 0 && i < rows ? x[static_cast<size_t>(i)] : 0.0; };
    const bool channel1InUse = s.channels.ChannelInUse[1] == 1;

    // Fuel flow at a point (BSFC); missing (-99) where a fuel channel it
    // is made of has no sample.
    auto fuelFlow = [&](int i) -> double {
        if (!fuel) return 0;
        double f = 0;
        if (const auto* c1 = column(raw, fuel->Channel1); c1 && fuel->Channel1 >= 1) {
            const int16_t a = (*c1)[static_cast<size_t>(i)];
            if (a == kDatMissing) return kDatMissing;
            f = fuel->Slope1 * a;
        }
        if (const auto* c2 = column(raw, fuel->Channel2); c2 && fuel->Channel2 >= 1 && (P[50] == 1 || P[50] == 2)) {
            const int16_t b = (*c2)[static_cast<size_t>(i)];
            if (b == kDatMissing) return kDatMissing;
            f += (P[50] == 1 ? 1 : -1) * fuel->Slope2 * b;
        }
        return f;
    };

    // Bins against RPM: sums and hits.
    const int K = q.binCount;
    std::vector<double> sums(binned ? static_cast<size_t>(K) + 1 : 0, 0.0);
    std::vector<int> hits(binned ? static_cast<size_t>(K) + 1 : 0, 0);

    auto code5Value = [&](int i) -> double {
        const int a = i == 0 ? 1 : i, b = a - 1;
        if (a >= rows || X(a) == kDatMissing || X(b) == kDatMissing) return kDatMissing;
        return rateFactor * (X(a) - X(b));
    };

    // Torque, power and the stored value at point i.
    auto storePoint = [&](int i, double accel, double rawTorque) {
        double T = 0, Pw = 0;
        const double engine = rpm[static_cast<size_t>(i)];
        const double speed = spd[static_cast<size_t>(i)];
        if (code != 5) {
            if (inertiaPart) {
                double n, a = accel;
                if (q.rpmConversion == 1 && q.speedChannel == 1) {
                    n = engine * ratios.invR;
                    a = a * ratios.invR;
                } else {
                    n = speed;
                }
                a += lossA + lossB * n + lossC * n * n;
                T = a * inertiaFactor;
                Pw = n * T / 5252;
            }
            if (absorberPart) {
                double cal = offset + slope * rawTorque;
                if (square != 0) cal += square * rawTorque * rawTorque;
                cal *= u;
                const double sp = (combined && !chassis && limit) ? engine : speed;
                double Ta, Pa;
                if (powerChannel) {
                    Pa = cal * (kw ? 1.341 : 1);
                    Ta = sp != 0 ? 5252 * Pa / sp : 0;
                } else {
                    Ta = cal;
                    Pa = sp * Ta / 5252;
                }
                T += Ta;
                Pw += Pa;
            }
        }
        if (!binned) {
            double value;
            if (code == 5) {
                value = engine == kDatMissing ? kDatMissing : code5Value(i);
            } else if (code == 7) {
                value = Pw;
            } else if (code == 23) {
                const double flow = fuelFlow(i);
                value = flow == kDatMissing ? kDatMissing : (Pw > 0 ? flow / Pw : 0);
            } else if (q.rpmConversion == 1 && (!channel1InUse || chassis)) {
                value = ratios.rpmFactor != 0 ? T / ratios.rpmFactor : 0;
            } else if (engine == kDatMissing) {
                value = kDatMissing;
            } else if (engine == 0) {
                value = 0;
            } else if (chassis && P[22] == 1) {
                value = T;
            } else {
                value = 5252 * Pw / engine;
            }
            row[static_cast<size_t>(i)] = value == kDatMissing ? -99.0f : static_cast<float>(value * q.scale);
            return;
        }
        const double binRpm = (q.rpmConversion == 1 && !torqueUsed)
                                  ? (speed == kDatMissing ? kDatMissing : speed * ratios.rpmFactor)
                                  : engine;
        if (binRpm == kDatMissing) return;
        // The bin: whole part of 0.5 + RPM / width (a negative one is bin 0).
        const double position = 0.5 + q.binInverse * binRpm;
        if (position >= K + 1) return;
        const int b = position < 0 ? 0 : static_cast<int>(position);
        double value;
        if (code == 5) {
            value = code5Value(i);
            if (value == kDatMissing) return;
        } else if (code == 7) {
            value = Pw;
        } else if (code == 23) {
            if (!(Pw > 0)) return;
            const double flow = fuelFlow(i);
            if (flow == kDatMissing) return;
            value = flow / Pw;
        } else if (engine == 0) {
            value = 0;
        } else if (chassis) {
            value = P[22] == 1 ? T : 5252 * Pw / engine;
        } else if (!torqueUsed) {
            if (q.rpmConversion == 1) value = speed != 0 ? ratios.powerConstant * Pw / speed : 0;
            else value = 5252 * Pw / engine;
        } else {
            value = (q.speedChannel == 1 || combined) ? T : 5252 * Pw / engine;
        }
        sums[static_cast<size_t>(b)] += value;
        hits[static_cast<size_t>(b)] += 1;
    };
    auto torqueAt = [&](int i) -> double { return torqueCol && i < static_cast<int>(torqueCol->size()) ? (*torqueCol)[static_cast<size_t>(i)] : 0.0; };

    // The points. Inside the loop every window lies within points 0 .. N - 1.
    const int16_t* xp = x.data();
    const bool gapFree = std::find(xp, xp + N, kDatMissing) == xp + N;
    double accel = 0, firstAccel = 0, firstTorque = 0;
    int e = 0;
    bool runStart = false;
    for (int i = h; i <= N - h - 1; ++i) {
        if (!gapFree && xp[i] == kDatMissing) {
            if (!binned) {
                for (int k = std::max(0, i - h); k <= std::min(N - 1, i + h); ++k) row[static_cast<size_t>(k)] = 0;
                row[static_cast<size_t>(i)] = -99.0f;
            }
            const int next = i + h;
            if (next > i && next <= N - h - 1 && xp[next] != kDatMissing) storePoint(next, accel, torqueAt(next));
            i = std::max(i, next);
            continue;
        }
        if (!pureAbsorber) {
            const int a0 = xp[i + h], a1 = xp[i + h - 2], a2 = xp[i + h - 4];
            const int b0 = xp[i - h], b1 = xp[i - h + 2], b2 = xp[i - h + 4];
            // A window that reaches a missing sample keeps the acceleration last found.
            const bool windowGap = !gapFree && (a0 == kDatMissing || a1 == kDatMissing || a2 == kDatMissing ||
                                                b0 == kDatMissing || b1 == kDatMissing || b2 == kDatMissing);
            if (!windowGap) {
                const double d = (a0 + a1 + a2) - (b0 + b1 + b2);
                if (a0 > 0 && b0 > 0) {
                    accel = d * k2;
                    e = 0;
                } else if (a0 == 0 && b0 == 0) {
                    accel = 0;
                    e = 0;
                } else {
                    e += 1;
                    if (e == 1) runStart = X(i + h + 4) != 0;
                    if (runStart) accel = e <= h ? 0 : d * k2;
                    else accel = e <= h ? d * k1 * (h - e) * k2 : 0;
                }
            }
        }
        if (i == h) {
            firstAccel = accel;
            if (torqueCol) {
                double sum = 0;
                for (int k = 0; k <= h; ++k) sum += torqueAt(k);
                firstTorque = sum / (h + 1);
            }
        }
        storePoint(i, accel, torqueAt(i));
    }
    for (int i = std::max(0, N - h); i <= N - 1; ++i) {
        if (X(i) == kDatMissing) {
            if (!binned) row[static_cast<size_t>(i)] = -99.0f;
            continue;
        }
        storePoint(i, accel, torqueAt(i));
    }
    if (!pureAbsorber) {
        for (int i = 0; i < std::min(h, N); ++i) {
            if (X(i) == kDatMissing) {
                if (!binned) row[static_cast<size_t>(i)] = -99.0f;
                continue;
            }
            storePoint(i, firstAccel, torqueCol ? firstTorque : 0.0);
        }
    }
    if (binned) {
        res.SeriesXStep[static_cast<size_t>(q.series)] = q.binWidth;
        const bool loose = q.rpmConversion == 1 && ratios.R > 1 && s.calc.DynoOnChannel1 == 0;
        int lastIndex = -1;
        const int first = FinishRpmBins(sums, hits, K, q.scale, code, loose, lastIndex);
        std::fill(row.begin(), row.end(), 0.0f);
        for (int b = 0; b <= lastIndex && b < static_cast<int>(row.size()); ++b)
            row[static_cast<size_t>(b)] = static_cast<float>(sums[static_cast<size_t>(b)]);
        res.SeriesXStart[static_cast<size_t>(q.series)] = first >= 0 ? q.binWidth * first : 0;
        res.PointsPerSeries[static_cast<size_t>(q.series)] = lastIndex;
    }

    if (code == 5 && limit && xChan != 1 && !savedSpeed.empty()) raw.columns[static_cast<size_t>(xChan)] = std::move(savedSpeed);
}

} // namespace zl
