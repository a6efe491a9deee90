/*
 * Relates dyno wheel RPM to engine RPM and reshapes the start of a drag launch, both by changing
 * columns of the raw table in place. ConvSingleDynoRPM gathers the specs, lets DynoRatiosFor work
 * out the ratios and decide whether column 1 must be rewritten, and then has
 * WriteEngineRpmFromDyno do it. SmoothDragLaunch is separate: it replaces the launch by a straight
 * ramp and keeps the original values in a LaunchSmoothing, so a later call with mode 1 can put
 * them back.
 */
#include "calc/DynoRpm.h"

#include <algorithm>
#include <cmath>

#include "core/NumberRange.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

double spec(const ProgramState& s, int section, int item) { return Val(s.specs.SpecStrings[s.layout.slot(section, item)]); }

} // namespace

DynoRatioSpecs DynoRatioSpecsFrom(const ProgramState& s)
{
    DynoRatioSpecs d;
    d.dynoType = WholeNumber(spec(s, kSpecDyno, kDynoTypeItem), 0);
    d.rollerDiameter = spec(s, 6, 10);
    d.tc15 = spec(s, 3, 15);
    d.tc16 = spec(s, 3, 16);
    d.tc17 = spec(s, 3, 17);
    d.dynoRatio = spec(s, kSpecDyno, kDynoRatioItem);
    d.pref22 = s.prefs.Pref[kPrefChassisTorqueAtRolls];
    return d;
}

DynoRatios DynoRatiosFor(const DynoRatioSpecs& sp, int rpmConversion, int wheelChannel, int dynoOnChannel1,
                         bool& rewriteColumn1)
{
    DynoRatios r;
    rewriteColumn1 = false;
    r.R = 1;
    if (sp.dynoType > 2) {
        r.chassisFlag = 1;
        // If one of the four values is not positive, or the preference is set, R stays 1, which
        // also avoids dividing by a zero tc15.
        if (sp.rollerDiameter > 0 && sp.tc15 > 0 && sp.tc16 > 0 && sp.tc17 > 0 && sp.pref22 == 0)
            r.R = sp.tc17 * sp.tc16 * sp.rollerDiameter / (sp.tc15 * 2);
    } else {
        r.chassisFlag = 0;
    }
    if (sp.dynoType == 1 || sp.dynoType == 2) r.R = sp.dynoRatio;
    if (rpmConversion != 1) return r;

    // A ratio left at 0 would break the divisions below. Without conversion the function has
    // already returned, so a caller can then still see R = 0.
    if (r.R == 0) r.R = 1;
    // In these cases the recorded RPM is used as it is, with no factor and no rewrite of column 1.
    if ((wheelChannel == 1 && dynoOnChannel1 == 0) || wheelChannel > 5) {
        r.rpmFactor = 1;
        r.invR = 1 / r.R;
        r.powerConstant = 5252;
        r.invR2 = 1 / (r.R * r.R);
        return r;
    }
    r.rpmFactor = r.R;
    r.ratioCopy = r.R;
    r.invR = 1 / r.R;
    // Column 1 itself gets multiplied by R afterwards, so a factor here would count the ratio
    // twice.
    if (wheelChannel == 1) {
        r.powerConstant = 5252;
        r.rpmFactor = 1;
    } else {
        // Folds the ratio into the power constant: with R = 4 it is 1313, and torque x wheel RPM /
        // 1313 equals torque x (4 x wheel RPM) / 5252.
        r.powerConstant = 5252 / r.R;
    }
    rewriteColumn1 = true;
    return r;
}

void WriteEngineRpmFromDyno(RawTable& raw, int wheelChannel, int lastPoint, double R, bool halve)
{
    if (wheelChannel < 1 || wheelChannel >= raw.cols() || raw.cols() < 2) return;
    const auto& dyno = raw.columns[static_cast<size_t>(wheelChannel)];
    // For wheel channel 1 both references name the same column. That works because a row is read
    // before it is written and no other row is needed.
    auto& engine = raw.columns[1];
    const int last = std::min<int>(lastPoint, static_cast<int>(std::min(dyno.size(), engine.size())) - 1);
    for (int i = 0; i <= last; ++i) {
        const int16_t x = dyno[static_cast<size_t>(i)];
        // Missing points are passed on unscaled, otherwise they would turn into ordinary RPM
        // values.
        if (x == kDatMissing) {
            engine[static_cast<size_t>(i)] = kDatMissing;
            continue;
        }
        double v = halve ? RoundHalfEven(x * R * 0.5) : RoundHalfEven(x * R);
        // Clipped before the cast, because a larger value does not fit in int16_t. 2000 RPM with R
        // = 20 is 40000 and is stored as 32167, or as 20000 when halved.
        if (v > 32167) v = 32167;
        if (v < -32768) v = -32768;
        engine[static_cast<size_t>(i)] = static_cast<int16_t>(v);
    }
}

DynoRatios ConvSingleDynoRPM(ProgramState& s, Dialogs& dialogs, int rpmConversion, int wheelChannel, int lastPoint,
                             int skipConversion, int dynoRpmConverted)
{
    bool rewrite = false;
    const DynoRatios r = DynoRatiosFor(DynoRatioSpecsFrom(s), rpmConversion, wheelChannel, s.calc.DynoOnChannel1, rewrite);
    // When the dyno wheel is recorded in column 1 the conversion overwrites its own input, so a
    // second pass would apply R again. From another channel it can be repeated without harm.
    if (!rewrite || skipConversion != 0 || (dynoRpmConverted == 1 && s.calc.DynoOnChannel1 == 1)) return r;
    if (wheelChannel < 1 || wheelChannel >= s.calc.RawData.cols()) {
        dialogs.message("Error in ConvSingleDynoRPM 9\r\n\r\nYou have requested that Engine RPM be calculated from Dyno "
                        "Wheel RPM, but it appears you have not set one of the Zephlog channels to a Dyno Wheel RPM.",
                        MsgButtons::OK, MsgIcon::None, "");
        return r;
    }
    const bool halve = s.prefs.Pref[kPrefRpmTo60000] == 1 && Val(s.specs.SpecStrings[s.layout.slot(1, 7)]) == 1;
    WriteEngineRpmFromDyno(s.calc.RawData, wheelChannel, lastPoint, r.R, halve);
    return r;
}

void SmoothDragLaunch(RawTable& raw, int pointStep, int rate, int lastPoint, int wheelChannel, int secondChannel,
                      const std::string& runTypeText, const std::string& lapChoiceText, LaunchSmoothing& st, int mode)
{
    // These conditions hold for restoring too, so a call with mode 1 must pass arguments that get
    // through them.
    if (Val(runTypeText) != 0 || wheelChannel == 0 || wheelChannel == 7 || secondChannel == 0 || lapChoiceText == "All")
        return;
    if (wheelChannel < 0 || wheelChannel >= raw.cols() || secondChannel < 0 || secondChannel >= raw.cols()) return;

    if (mode == 1) {
        if (st.LaunchSmoothed == 0) return;
        // Restoring goes by the channel stored when smoothing, not by the argument, which may have
        // changed since.
        if (st.wheelChannel >= 0 && st.wheelChannel < raw.cols()) {
            auto& col = raw.columns[static_cast<size_t>(st.wheelChannel)];
            for (size_t n = 0; n < st.saved.size(); ++n) {
                const size_t i = static_cast<size_t>(st.first) + n;
                if (i < col.size()) col[i] = st.saved[n];
            }
        }
        st.saved.clear();
        st.LaunchSmoothed = 0;
        return;
    }
    // A second smoothing would save the ramp over the original values, so it is refused until they
    // are restored.
    if (st.LaunchSmoothed == 1 || rate <= 0 || pointStep <= 0) return;

    auto& x = raw.columns[static_cast<size_t>(wheelChannel)];
    const auto& y = raw.columns[static_cast<size_t>(secondChannel)];
    const int rows = static_cast<int>(std::min(x.size(), y.size()));
    const int last = std::min(lastPoint, rows - 1);
    const double T = static_cast<double>(pointStep) / rate;
    // Rows in 1.5 s: pointStep 5 at rate 100 gives T = 0.05, W = 30 and h = 1.
    const int W = static_cast<int>(RoundHalfEven(1.5 / T));
    const int h = T > 0.04 ? 1 : 2;

    // The ramp starts at the first row from W on where the second channel is positive, or at row 0
    // when there is none.
    int F = 0;
    for (int p = W; p <= last; ++p) {
        if (y[static_cast<size_t>(p)] > 0) {
            F = p;
            break;
        }
    }
    auto at = [&](int k) { return static_cast<double>(x[static_cast<size_t>(k)]); };
    int L = 0, c = 0;
    for (int j = W + h; j <= last && j + 3 * h < rows; ++j) {
        if (at(j) > 700) break;
        if (!(at(j - h) >= 1 && at(j) >= 1)) continue;
        if (c == 0) c = j;
        // Looks for a jump that holds. From 300 to 500, 520 and 540 the jump is 200, the mean a is
        // about 519, and 500 is not 15 % above it, so L becomes j + h. Later jumps replace earlier
        // ones until the value passes 700.
        if (!(at(j + h) > at(j) + 130)) continue;
        if (at(j + 2 * h) < at(j + h)) continue;
        const double a = 0.333 * at(j + 2 * h) + 0.333 * at(j + h) + 0.333 * at(j + 3 * h);
        if (std::abs(at(j) - a) < 50 || (a != 0 && std::abs(at(j + h) / a) - 1 < 0.15)) L = j + h;
    }
    // No jump found, but movement began more than 0.3 s after row W: the ramp ends about 0.3 s
    // after that first movement. If nothing moved, c is 0 and L stays 0.
    if (L == 0 && T * (c - W) > 0.3) L = h + c + static_cast<int>(Int(0.3 / T + 0.5));
    L = std::min(L, rows - 1);

    st.wheelChannel = wheelChannel;
    st.first = F;
    st.launch = L;
    st.saved.clear();
    // Read before the loop changes the column; L is -1 when a column is empty.
    const double xL = L >= 0 ? at(L) : 0;
    for (int i = F; i <= L; ++i) {
        st.saved.push_back(x[static_cast<size_t>(i)]);
        // A line from 0 at F to the value at L: with F = 100, L = 110 and 500 at the end, row 104
        // becomes 200. The test for L != F avoids 0 / 0.
        if (L != F) x[static_cast<size_t>(i)] = static_cast<int16_t>(RoundHalfEven(static_cast<double>(i - F) / (L - F) * xL));
    }
    st.LaunchSmoothed = 1;
}

} // namespace zl
