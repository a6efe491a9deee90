/*
 * Turns channel numbers, readings and dialog answers into label indexes, colours, scales and
 * drawing positions, without drawing anything. The label functions are pure lookups on the view,
 * and nullopt means there is nothing to place. A gauge scale is built first and then passed to the
 * needle or bar function, which relies on the fields meaning what that slot type set. The trace
 * recorder is the one part that keeps state: after start, each pass plots its traces and then
 * calls endPass, which lets a skipped trace draw again.
 */
#include "comms/ReadingsDisplay.h"

#include <algorithm>
#include <cmath>

#include "comms/LiveDisplay.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kUsbBox = 3;
constexpr int kUsbVariant = 4;
constexpr double kReadingsPi = 3.1416;
constexpr double kFullTurn = 6.283;
constexpr double kNeedleLength = 0.8;

bool usbFamily(int family) { return family == kUsbBox || family == kUsbVariant; }

// The first analog channel of a version-2 layout and the end of its analog
// section (the RPM section's later channels follow it).
int firstAnalog(int family) { return usbFamily(family) ? 4 : 6; }
int lastAnalog(int family) { return usbFamily(family) ? 17 : 21; }

// The caption slot of a channel (0: none); the caption goes to slot + ch - 1.
int captionSlot(const ReadingsView& v, int ch)
{
    if (!v.v2) return 4;
    if (v.family == kUsbBox) {
        if (v.analogView) {
            if (ch == 2 && v.subModel == 1) return 32;
            return ch >= 4 && ch <= 17 ? 25 : 0;
        }
        if (ch == 2 || ch == 3) return 28;
        return ch >= 18 ? 15 : 0;
    }
    if (v.family == 0) {
        if (v.analogView) return ch >= 6 && ch <= 21 ? 23 : 0;
        if (ch >= 2 && ch <= 5) return 28;
        // Channel 5 lands on 28 + 4 = 32, so 12 + 21 = 33 puts channel 22 right after it.
        return ch >= 22 ? 12 : 0;
    }
    return 28;
}

std::optional<int> captionIndex(int index)
{
    if (index < 0 || index >= kReadingsCaptions) return std::nullopt;
    return index;
}

} // namespace

std::optional<int> CaptionLabel(const ReadingsView& v, int ch)
{
    const int slot = captionSlot(v, ch);
    if (slot < 1) return std::nullopt;
    return captionIndex(slot + ch - 1);
}

std::optional<int> UnusedCaptionLabel(const ReadingsView& v, int ch)
{
    // Only a channel that has a caption place of its own is marked: a
    // channel without one must not overwrite another channel's caption.
    const int slot = captionSlot(v, ch);
    if (slot < 1 || ch > 29) return std::nullopt;
    const int index = slot + ch - 1;
    if (index <= 27) return std::nullopt;
    // In the analog view of this sub-model 32 holds the engine RPM caption and 33 that of channel
    // 2. With family 3, channels 8 and 9 also compute to 32 and 33, and marking them unused would
    // overwrite those captions.
    if (v.subModel == 1 && (index == 32 || index == 33)) return std::nullopt;
    return captionIndex(index);
}

std::optional<int> EngineRpmCaptionLabel(const ReadingsView& v)
{
    if (!v.v2) return 4;
    if (!v.analogView) return 28;
    if (v.subModel == 1) return 32;
    return std::nullopt;
}

std::optional<int> ValueLabel(const ReadingsView& v, int ch)
{
    int index = -1;
    if (!v.v2) {
        index = ch - 1;
    } else if (v.family == 1 || v.family == 2) {
        index = ch + 7;
    } else {
        const int first = firstAnalog(v.family);
        const int last = lastAnalog(v.family);
        if (!v.analogView) {
            if (ch < first) index = v.subModel == 1 ? ch + 11 : ch + 7;
            else if (ch > last && ch <= 29)
                index = v.family == kUsbVariant ? ch + 7 : v.family == kUsbBox ? ch - 6 : ch - 9;
        } else {
            // The first analog channel lands on 8 in both main layouts: 4 + 4 for family 3 and 6 +
            // 2 for family 0.
            if (ch >= first && ch <= last) index = v.family == kUsbVariant ? ch + 7 : v.family == kUsbBox ? ch + 4 : ch + 2;
            else if (ch < first && v.subModel == 1) index = ch + 11;
        }
    }
    // Some sums run past the array, such as family 4 with channel 18 (18 + 7 = 25), and count as
    // not shown.
    if (index < 0 || index >= kReadingsValues) return std::nullopt;
    return index;
}

int WarningColor(double value, double warningLow, double warningHigh)
{
    auto warns = [value](double level) { return (level > 0 && value > level) || (level < 0 && value < -level); };
    int color = -1;
    if (warns(warningLow)) color = kColorYellow;
    if (warns(warningHigh)) color = kColorLightRed;
    return color;
}

GaugeScale MakeGaugeScale(int slot, double& low, double& high)
{
    // Written as a negated test so that a NaN end is reset too; it also keeps range above zero for
    // the divisions below.
    if (!(high > low)) {
        low = 0;
        high = 6000;
    }
    GaugeScale g;
    g.low = low;
    g.high = high;
    const double range = high - low;
    if (slot >= kDialSlots) {
        g.scale = 1 / range;
        g.zero = high;
        return g;
    }
    // The range sweeps 1.5 pi, or 270 degrees. The low end sits at 0.8333 / 0.6667 = 1.25 pi
    // (lower left) and the high end at -0.25 pi (lower right).
    g.scale = kReadingsPi / (range * 0.6666666666666666);
    g.zero = range * 0.8333333333333334;
    g.step = range / 6;
    g.format = g.step < 1 ? "#.000" : g.step < 10 ? "#0.00" : g.step < 100 ? "#00.0" : "#000";
    const double mid = (low + high) / 2;
    for (int i = 0; i < 8; ++i) {
        if (i == 4) continue;
        // For 0 to 6000, labels 0 to 3 read 3000, 2000, 1000 and 0, and labels 5 to 7 read 6000,
        // 5000 and 4000.
        const double value = i <= 3 ? low + g.step * (3 - i) : mid + g.step * (8 - i);
        g.labels[static_cast<size_t>(i)] = Format(value, g.format);
    }
    return g;
}

NeedleEnd DialNeedle(const GaugeScale& g, double value)
{
    const double offset = std::clamp(value - g.low, 0.0, g.high - g.low);
    double angle = g.scale * (g.zero - offset);
    // Past the zero offset the angle would be negative; a full turn brings -45 degrees to about
    // 315, the same direction.
    if (offset >= g.zero) angle += kFullTurn;
    return {kNeedleLength * std::cos(angle), -kNeedleLength * std::sin(angle)};
}

double BarFraction(const GaugeScale& g, double value)
{
    if (value <= g.low) return 0;
    // Needs a scale made for a bar or trace slot, where zero holds the top; on a dial scale it is
    // an offset.
    if (value > g.zero) return 1;
    return std::clamp(g.scale * (value - g.low), 0.0, 1.0);
}

ExhaustScale MakeExhaustScale(int bottom, int top)
{
    ExhaustScale e;
    e.bottom = bottom;
    // A top too close to the bottom is replaced, not refused: 300 and 350 become 300 to 1500, with
    // a step of 240 and grid lines from 540 to 1500.
    e.top = top < bottom + 100 ? 1500 : top;
    // A bottom near 1500 with a short top would leave no room: keep the
    // graph at least 100 degrees high.
    if (e.top <= e.bottom) e.top = e.bottom + 100;
    e.step = (e.top - e.bottom) / 5;
    for (int i = 0; i < 5; ++i) {
        e.grid[static_cast<size_t>(i)] = e.bottom + e.step * (i + 1);
        e.labels[static_cast<size_t>(i)] = Trim(Str(static_cast<long long>(Int(e.grid[static_cast<size_t>(i)] + 0.5))));
    }
    return e;
}

// ---- trace recorder --------------------------------------------------------------

void TraceRecorder::start(int seconds, double now)
{
    seconds_ = std::max(1, seconds);
    current_ = 0;
    wrapped_ = false;
    startTime_ = now;
    places_ = {0, 1, 2};
    traces_ = {};
}

int TraceRecorder::leftPane() const
{
    for (int p = 0; p < 3; ++p)
        if (places_[static_cast<size_t>(p)] == 0) return p;
    return 0;
}

TraceRecorder::Plot TraceRecorder::plot(int trace, double fraction, double now, int& run)
{
    Plot out;
    Trace& t = traces_[static_cast<size_t>(trace & 1)];
    if (t.skip) return out;
    double x = t.lastX;
    if (run == 2) {
        // Shifts the start so the halted time vanishes: halted at x = 2.5 and resumed at 100, the
        // start becomes 97.5 and x is 2.5 again.
        startTime_ = now - t.lastX;
        run = 1;
    }
    if (run == 1) x = now - startTime_;
    const double y = std::clamp(fraction, 0.0, 1.0);
    Stroke s;
    s.pane = current_;
    s.dot = t.first;
    s.x0 = t.first ? x : t.lastX;
    s.y0 = t.first ? y : t.lastY;
    s.x1 = x;
    s.y1 = y;
    out.stroke = s;
    t.first = false;
    t.lastX = x;
    t.lastY = y;
    // The stroke that crosses the limit still belongs to the old pane, because its pane number was
    // stored before current_ moves on.
    if (x > seconds_) {
        out.switched = true;
        current_ = (current_ + 1) % 3;
        if (current_ == 0) wrapped_ = true;
        // Until the first wrap the panes fill from left to right in their starting places. When
        // pane 0 is reused, the order from the left becomes 1, 2, 0.
        if (wrapped_) {
            // The current pane stands right, the one before it in the middle,
            // the oldest left.
            places_[static_cast<size_t>(current_)] = 2;
            places_[static_cast<size_t>((current_ + 2) % 3)] = 1;
            places_[static_cast<size_t>((current_ + 1) % 3)] = 0;
        }
        startTime_ = now;
        for (Trace& each : traces_) {
            each.lastX = 0;
            each.first = true;
        }
        // The other trace sits out until endPass, so its next point opens the new pane as a dot.
        traces_[static_cast<size_t>((trace + 1) & 1)].skip = true;
    }
    return out;
}

void TraceRecorder::endPass()
{
    for (Trace& t : traces_)
        if (t.skip) {
            t.skip = false;
            t.first = true;
        }
}

// ---- dialog answers ------------------------------------------------------------------

std::optional<int> UpdateRateAnswer(const std::string& answer)
{
    const double v = Val(answer);
    if (v < 1 || v > 10) return std::nullopt;
    return CInt(v);
}

std::optional<int> TraceSpeedAnswer(const std::string& answer)
{
    const double v = Val(answer);
    if (v < 15 || v > 1500) return std::nullopt;
    // Rounds to the nearest 15 before splitting over three panes: 100 gives 105 and so 35 seconds
    // each. The limits give 5 and 500.
    const double span = Int(Int(v) / 15 + 0.5) * 15;
    return static_cast<int>(span / 3);
}

std::optional<int> ExhaustBottomAnswer(const std::string& answer)
{
    const double v = Val(answer);
    if (v < 0 || v > 1500) return std::nullopt;
    const int b = CInt(v);
    if (b < 0 || b > 1500) return std::nullopt;
    return b;
}

std::optional<int> ExhaustTopAnswer(const std::string& answer)
{
    const double v = Val(answer);
    if (v < 300 || v > 2500) return std::nullopt;
    const int t = CInt(v);
    // The top is not compared with the bottom here; MakeExhaustScale settles a pair that does not
    // fit.
    if (t < 300 || t > 2500) return std::nullopt;
    return t;
}

} // namespace zl
