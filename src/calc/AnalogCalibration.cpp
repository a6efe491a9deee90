/*
 * Turns the raw 16-bit samples of a logger channel into scaled float values. GetAnalogSpecs
 * collects the channel's sensor text, names and raw column from the program state,
 * ConvertAnalogChannel picks the conversion, and the result goes back into the state's row for
 * that series. A sensor text that names a table is parsed into points and interpolated; other
 * sensors use calibration coefficients, with special cases for switches, air flow, shock velocity
 * and the standard temperature sender. In these conversions a raw -99 means a gap, not a reading,
 * and must be tested before any arithmetic.
 */
#include "calc/AnalogCalibration.h"

#include <algorithm>
#include <cmath>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PlotTypes.h"

namespace zl {

namespace {

// Equal to the raw gap mark, so a gap looks the same before and after conversion.
constexpr float kNoValue = -99.0f;

// InStr counts from 1 and gives 0 when nothing is found.
bool Contains(const std::string& s, std::string_view what) { return InStr(s, what) > 0; }
bool Begins(const std::string& s, std::string_view what) { return s.compare(0, what.size(), what) == 0; }

// The built-in table of the wide-band air/fuel sensor: volts and ratio.
constexpr double kAirFuelVolts[7] = {0, 1.6, 1.95, 2.09, 2.3, 2.5, 5};
// Paired by index with kAirFuelVolts; both lists must keep the same length and order.
constexpr double kAirFuelValues[7] = {8.5, 13, 14.35, 15, 17, 20.5, 25};

// On/off state of a switch sample search from point `from`: 100 for the
// first sample above 0, 0 for the first below 0 that is not -99; 0 when
// none is found.
float SwitchStateFrom(std::span<const int16_t> raw, size_t from)
{
    for (size_t k = from; k < raw.size(); ++k) {
        if (raw[k] > 0) return 100;
        if (raw[k] < 0 && raw[k] != -99) return 0;
    }
    return 0;
}

// The beacon or trans-brake switch of a version-1 logger as 0 / 100.
void OnOffSeries(std::span<const int16_t> raw, std::vector<float>& v)
{
    // The search looks ahead to the first nonzero sample and gives the opposite of what that
    // sample will set, so leading zeros show the state before the first change. Raw 0, 0, 5, 0, -3
    // becomes 100, 100, 0, 0, 100.
    float state = SwitchStateFrom(raw, 0);
    for (size_t k = 0; k < raw.size(); ++k) {
        const int16_t r = raw[k];
        if (r == -99) {
            v[k] = kNoValue;
            // What held before a gap is not carried over it; the state is found afresh from the
            // samples that follow.
            state = k + 1 < raw.size() ? SwitchStateFrom(raw, k + 1) : 0;
            continue;
        }
        // A zero sample changes nothing and repeats the last state.
        if (r > 0) state = 0;
        else if (r < 0) state = 100;
        v[k] = state;
    }
}

// Shock velocity from a position channel: central differences over the
// time between points T (the number after the first double blank of the
// series name).
void ShockVelocity(std::span<const int16_t> raw, double slope, const std::string& seriesName, std::vector<float>& v)
{
    const long gap = InStr(seriesName, "  ");
    // Skips both blanks, so a name ending in "  0.01" gives T = 0.01. Without a double blank T is
    // 0 and the whole series is marked as having no value.
    const double t = gap > 0 ? Val(Mid(seriesName, gap + 2)) : 0.0;
    const long last = static_cast<long>(raw.size()) - 1;
    if (last < 1 || !(t > 0)) {
        std::fill(v.begin(), v.end(), kNoValue);
        return;
    }
    // The two neighbours lie 2T apart. With T = 0.01 the rate is 50, so a slope of 2 and
    // neighbours of 100 and 104 give 50 * 2 * 4 = 400.
    const double rate = 1.0 / (2.0 * t);
    auto ok = [&](long k) { return k >= 0 && k <= last && raw[k] != -99; };
    long k = 1;
    while (k <= last - 1) {
        if (raw[k + 1] != -99) {
            v[k] = ok(k - 1) ? static_cast<float>(rate * slope * (raw[k + 1] - raw[k - 1])) : kNoValue;
            ++k;
            continue;
        }
        // A gap after this point: hold the last velocity, mark the gap and
        // start again from the two samples after it.
        v[k] = v[k - 1];
        v[k + 1] = kNoValue;
        // Only samples after the gap may be used, so this is a forward difference over one T, not
        // 2T. The ok test also covers the end of the series, where there is no second sample.
        if (k + 2 <= last)
            v[k + 2] = ok(k + 2) && ok(k + 3) ? static_cast<float>(slope * (raw[k + 3] - raw[k + 2]) / t) : kNoValue;
        // Three points were filled in this pass: the held one, the gap and the restart.
        k += 3;
    }
    // The end points lack a neighbour on one side and copy the value next to them.
    v[0] = v[1];
    v[last] = v[last - 1];
}

} // namespace

// ---- custom table texts -----------------------------------------------------

ChannelRange ParseChannelRange(const std::string& textIn, bool applyCorrection, bool allowCorrection)
{
    // Reads a range in brackets, then up to ten x/y pairs separated by blanks. "Cstm Table (5v)
    // 0/10 2.5/20" gives RangeValue 5, RangeCode 1 and the pairs 0/10 and 2.5/20. The pairs stay
    // texts; BuildAnalogTable turns them into numbers.
    ChannelRange r;
    std::string text = Trim(textIn);
    const long open = InStr(text, "("), close = InStr(text, ")");
    if (open == 0 || close == 0) {
        // Without both brackets nothing is cut off, and the pairs are read from the start of the
        // whole text.
        r.RangeCode = -1;
    } else {
        // The lower limit of 0 covers a closing bracket that stands before the opening one.
        r.RangeValue = Val(Mid(text, open + 1, std::max<long>(close - open - 1, 0)));
        if (r.RangeValue == 5) r.RangeCode = 1;
        else if (r.RangeValue == 10) r.RangeCode = 2;
        else if (r.RangeValue == 1000) r.RangeCode = 3;
        else r.RangeCode = 0;
        text = Trim(Mid(text, close + 1));
    }
    const double correction = applyCorrection ? SplitThermocoupleType(textIn, 0, allowCorrection).offset : 0.0;
    for (int i = 0; i < 10; ++i) {
        text = Trim(text);
        const long slash = InStr(text, "/");
        if (slash == 0) {
            // A last piece without a slash is kept as an X alone. FormatChannelRange and
            // BuildAnalogTable both stop at a pair with an empty half, so it never becomes a
            // point.
            if (!text.empty()) r.XList[i] = text;
            break;
        }
        r.XList[i] = Left(text, slash - 1);
        const long blank = InStr(text, " ", slash + 1);
        std::string y = blank > 0 ? Mid(text, slash + 1, blank - slash - 1) : Mid(text, slash + 1);
        // The offset is added to every Y, and the sum is stored as text again with at most five
        // decimals.
        if (applyCorrection) y = Format(correction + Val(y), "######.#####");
        r.YList[i] = y;
        if (blank == 0) break;
        text = Mid(text, blank + 1);
    }
    return r;
}

std::string FormatChannelRange(const ChannelRange& r)
{
    // The reverse of ParseChannelRange. Codes 0 and -1 both come out as "(4096)", so a text that
    // had no brackets gains them here.
    std::string text = "Cstm Table ";
    switch (r.RangeCode) {
    case 2: text += "(10v) "; break;
    case 1: text += "(5v) "; break;
    case 3: text += "(1000) "; break;
    default: text += "(4096) "; break;
    }
    for (int i = 0; i < 10 && !r.XList[i].empty() && !r.YList[i].empty(); ++i) text += r.XList[i] + "/" + r.YList[i] + " ";
    return text;
}

// ---- lookup tables ----------------------------------------------------------

bool UsesLookupTable(const std::string& sensorText)
{
    return Contains(sensorText, "ZG2-AFx ") || Begins(sensorText, "Cstm Table");
}

// TableVolts is brought to the raw sample scale so that ConvertWithTable can compare samples with
// it directly; the scale factor applies to the values only.
LookupTable BuildAnalogTable(const std::string& sensorText, double scale, int loggerFamily, bool allowCorrection)
{
    LookupTable t;
    if (Contains(sensorText, "ZG2-AFx ")) {
        // 4096 counts over 5 volts, so the 2.5-volt point lies at 2048. The two cases below put
        // the same point at 500 or 1024.
        double perVolt = 819.2;
        int converted = 7;
        if (Begins(sensorText, "Analog")) {
            perVolt = 200;
        } else if (loggerFamily == 3) {
            perVolt = 409.6;
            converted = 6;   // the 5-volt point lies outside that box's input range
        }
        for (int k = 0; k < 7; ++k) {
            t.TableVolts[k] = k < converted ? kAirFuelVolts[k] * perVolt : kAirFuelVolts[k];
            t.TableValues[k] = kAirFuelValues[k] * scale;
        }
        t.LastIndex = 6;
        return t;
    }
    const ChannelRange range = ParseChannelRange(sensorText, true, allowCorrection);
    int n = 0;
    for (int k = 0; k < 10 && !range.XList[k].empty() && !range.YList[k].empty(); ++k, ++n) {
        double x = Val(range.XList[k]);
        // Volts become counts: 2.5 in a 5-volt range is 2048, or 512 for logger family 3. With a
        // range of 1000 or 0 the X values are used as they stand, which also avoids a division by
        // zero.
        if (range.RangeValue != 1000 && range.RangeValue != 0) x = x * (loggerFamily == 3 ? 1024.0 : 4096.0) / range.RangeValue;
        t.TableVolts[k] = x;
        t.TableValues[k] = scale * Val(range.YList[k]);
    }
    // An index, not a count: no complete pair gives -1, which ConvertWithTable answers with
    // kNoValue throughout.
    t.LastIndex = n - 1;
    return t;
}

void ConvertWithTable(const LookupTable& t, std::span<const int16_t> raw, std::span<float> out)
{
    const size_t n = std::min(raw.size(), out.size());
    const int last = std::min(t.LastIndex, 10);
    const auto& x = t.TableVolts;
    const auto& y = t.TableValues;
    // One point has no segment to interpolate in, so its value serves for every sample that is not
    // a gap.
    if (last < 1) {
        for (size_t k = 0; k < n; ++k)
            out[k] = (last < 0 || raw[k] == -99) ? kNoValue : static_cast<float>(y[0]);
        return;
    }
    // Two points with equal X give a flat segment instead of a division by zero.
    auto slopeOf = [&](int lo) { return x[lo + 1] == x[lo] ? 0.0 : (y[lo + 1] - y[lo]) / (x[lo + 1] - x[lo]); };
    // The segment is kept from one sample to the next, since neighbouring samples often fall in
    // the same one.
    int lo = 0;
    double slope = slopeOf(0);
    for (size_t k = 0; k < n; ++k) {
        const double r = raw[k];
        if (raw[k] == -99) {
            out[k] = kNoValue;
            continue;
        }
        bool done = false;
        // Walks one segment at a time towards the sample. A step up is taken only when the sample
        // is at or past the next point, and a step down only when it is below the current one, so
        // the walk cannot swing back and forth even if the points are out of order.
        while (!(r >= x[lo] && r < x[lo + 1])) {
            if (r >= x[lo]) {
                if (lo + 1 > last - 1) {
                    // At or past the last point the end value is held, not extrapolated; below the
                    // first point the same is done with y[0].
                    out[k] = static_cast<float>(y[last]);
                    lo = last - 1;
                    slope = slopeOf(lo);
                    done = true;
                    break;
                }
                ++lo;
            } else {
                if (lo - 1 < 0) {
                    out[k] = static_cast<float>(y[0]);
                    lo = 0;
                    slope = slopeOf(0);
                    done = true;
                    break;
                }
                --lo;
            }
            slope = slopeOf(lo);
        }
        // Between the points 0/10 and 2048/20 a sample of 1024 gives 10 + 1024 * 10/2048 = 15.
        if (!done) out[k] = static_cast<float>(y[lo] + slope * (r - x[lo]));
    }
}

// ---- a channel's series -----------------------------------------------------

int RawColumnForChannel(int channel, int loggerFamily)
{
    // All analog inputs share raw column 6; other channels use the column of their own number.
    return IsAnalogInput(channel, loggerFamily) ? 6 : channel;
}

AnalogSeries ConvertAnalogChannel(std::span<const int16_t> raw, const AnalogSeriesInput& in, const SensorContext& ctx)
{
    AnalogSeries out;
    out.values.assign(raw.size(), 0.0f);
    out.caption = in.channelName + " ";
    auto& v = out.values;

    // Table sensors leave here before any calibration is looked up, so their caption is just the
    // channel name and a blank.
    if (UsesLookupTable(in.sensorText)) {
        const LookupTable t = BuildAnalogTable(in.sensorText, in.scale, ctx.loggerFamily, ctx.allowCorrection);
        ConvertWithTable(t, raw, v);
        return out;
    }

    // An unknown sensor shows its raw values.
    const SensorCalibration c = GetSensorCalibration(in.sensorText, out.caption, 0, in.channel, 0.0, 1.0, ctx);
    out.caption = c.caption;
    out.calibrationFailed = c.failed;
    const double k = in.scale;
    // Scaling every coefficient scales the finished value, so the formulas below must not apply
    // the scale again.
    const double offset = c.offset * k, slope = c.slope * k, square = c.square * k, cube = c.cube * k;
    // The standard temperature sender is marked by its unscaled Square term.
    const bool stdSender = c.square == -9999;

    if (in.channel3Switch && in.column == 3) {
        OnOffSeries(raw, v);
        out.onOff = true;
        return out;
    }
    if (in.column == 4 && in.rpmChannelCount < 4) return out;   // every point 0

    auto each = [&](auto f) {
        for (size_t i = 0; i < raw.size(); ++i) v[i] = raw[i] == -99 ? kNoValue : static_cast<float>(f(static_cast<double>(raw[i])));
    };
    if (Contains(out.caption, "ObsCFM")) {
        // Tested before the polynomials because it uses the coefficients differently: their sum is
        // the factor of a square root. Raw 140 gives 10 times that sum, and 40 or less gives 0,
        // which keeps the root's argument positive.
        each([&](double r) { return r - 40 > 0 ? (slope + square) * std::sqrt(r - 40) : 0.0; });
    } else if (cube != 0) {
        each([&](double r) { return offset + slope * r + square * r * r + cube * r * r * r; });
    } else if (square == 0 && Contains(in.seriesName, "Shock Velocity")) {
        // The offset is not passed on, as it cancels out in a difference of two positions.
        ShockVelocity(raw, slope, in.seriesName, v);
        out.caption += " Vel";
    } else if (square == 0) {
        // A gap stays a gap in both file versions.
        each([&](double r) { return offset + slope * r; });
    } else if (stdSender) {
        // Below 120 the value is that of raw 200, above 800 it is 0, and from 120 to 800 it
        // follows the line.
        each([&](double r) { return r > 800 ? 0.0 : r < 120 ? offset + slope * 200 : offset + slope * r; });
    } else {
        each([&](double r) { return offset + slope * r + square * r * r; });
    }
    return out;
}

void GetAnalogSpecs(ProgramState& s, Dialogs& dialogs, int code, int series, std::string& caption, double scale,
                    int rpmChannelCount, int channel3Switch, int& reportPickFlag, bool useCaptionAsType)
{
    // The sign of the code is ignored: 4 and -4 both mean channel 5.
    const int c = std::abs(code) + 1;
    if (c < 1 || c > kMaxChannels || series < 0) return;
    AnalogSeriesInput in;
    in.channel = c;
    in.sensorText = useCaptionAsType ? caption : s.channels.ChannelType[c];
    in.channelName = ListedChannelName(s, c);
    // The caption is input and output at once. It must be read here, before the new caption
    // replaces it at the end.
    in.seriesName = caption;
    in.column = RawColumnForChannel(c, s.dat.LoggerFamily);
    in.scale = scale;
    in.rpmChannelCount = rpmChannelCount;
    in.channel3Switch = channel3Switch != 0;

    // Points 0 .. PointsPerSeries(series) of the raw column.
    const auto& pps = s.results.PointsPerSeries;
    // PointsPerSeries holds the last index, not a count, hence the + 1 below. An unknown series
    // gives -1 and so an empty span.
    const int last = series < static_cast<int>(pps.size()) ? pps[series] : -1;
    std::span<const int16_t> raw;
    const auto& cols = s.calc.RawData.columns;
    if (in.column < static_cast<int>(cols.size())) {
        raw = cols[in.column];
        raw = raw.first(static_cast<size_t>(std::clamp<long>(last + 1L, 0L, static_cast<long>(raw.size()))));
    }
    AnalogSeries out = ConvertAnalogChannel(raw, in, SensorContextFrom(s));
    // A failed calibration is reported, but the values are stored all the same.
    if (out.calibrationFailed) dialogs.message("Error in GetAnalogSpecs Sub. Err = 11", MsgButtons::OK, MsgIcon::None, "");

    auto& rows = s.results.CalcSeries;
    // Rows are added before the reference to one is taken, since a resize may move them. A row
    // only grows, so a shorter series leaves older values behind its last point.
    if (static_cast<int>(rows.size()) <= series) rows.resize(static_cast<size_t>(series) + 1);
    auto& row = rows[static_cast<size_t>(series)];
    if (row.size() < out.values.size()) row.resize(out.values.size());
    std::copy(out.values.begin(), out.values.end(), row.begin());
    caption = out.caption;
    // The flag is only ever set here; clearing it is up to the caller.
    if (out.onOff) reportPickFlag = 1;
}

} // namespace zl
