/*
 * Saves the readings settings as plain lines and loads them back by position. The lines carry no
 * names, so writer and reader must go through the same fields in the same order; a setting added
 * to one side only would shift every value after it. Loading writes straight into the program
 * state as it goes, so a short file leaves a mix of new and earlier settings.
 */
#include "comms/ReadingsSettings.h"

#include <algorithm>
#include <cmath>

#include "core/NumberRange.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kSettingsMaxChannel = 100;
constexpr double kSettingsMaxLevel = 1e9;

// A number read from outside, never NaN or infinite and of a sane size.
double saneNumber(double v)
{
    // Infinity becomes 0 here, not the nearest limit.
    if (!std::isfinite(v)) return 0;
    return std::clamp(v, -kSettingsMaxLevel, kSettingsMaxLevel);
}

// A whole number from `low` to `high`: one beyond an end is taken as that
// end, as before; no number at all (NaN) is `low`.
int wholeIn(double v, int low, int high)
{
    // NaN is caught first because clamp would pass it through; clamping before rounding keeps huge
    // values, infinity included, within int range.
    return std::isnan(v) ? low : RoundedWholeNumber(std::clamp(v, static_cast<double>(low), static_cast<double>(high)), low, low, high);
}

} // namespace

std::string ReadingsSettingsBytes(const ProgramState& s)
{
    const ConfigState& c = s.config;
    TextWriter w;
    for (int slot = 0; slot < kGaugeSlots; ++slot) {
        w.line(Str(c.GaugeHigh[static_cast<size_t>(slot)]));
        w.line(Str(c.GaugeLow[static_cast<size_t>(slot)]));
        w.integer(c.GaugeChannel[static_cast<size_t>(slot)]);
    }
    // Channels count from 1, so element 0 of the warning arrays is neither saved nor loaded.
    for (int ch = 1; ch <= kWarningChannels; ++ch) {
        w.line(StrSingle(c.WarningLow[static_cast<size_t>(ch)]));
        w.line(StrSingle(c.WarningHigh[static_cast<size_t>(ch)]));
    }
    w.integer(c.AnalogFiltering);
    w.integer(c.TraceSeconds);
    w.integer(c.ExhaustBarScale[0]);
    w.integer(c.ExhaustBarScale[1]);
    w.integer(c.ReadingsMinimized);
    return w.bytes();
}

int ReadReadingsSettings(ProgramState& s, const std::string& bytes)
{
    ConfigState& c = s.config;
    TextReader in = TextReader::fromBytes(bytes);
    int read = 0;
    double v = 0;
    auto next = [&]() {
        // Only a successful read is counted, so a complete file returns 8 * 3 + 50 * 2 + 5 = 129.
        if (!in.readNumber(v)) return false;
        ++read;
        return true;
    };
    for (int slot = 0; slot < kGaugeSlots; ++slot) {
        const size_t i = static_cast<size_t>(slot);
        if (!next()) return read;
        c.GaugeHigh[i] = saneNumber(v);
        if (!next()) return read;
        c.GaugeLow[i] = saneNumber(v);
        if (!next()) return read;
        c.GaugeChannel[i] = wholeIn(v, 0, kSettingsMaxChannel);
    }
    for (int ch = 1; ch <= kWarningChannels; ++ch) {
        const size_t i = static_cast<size_t>(ch);
        if (!next()) return read;
        c.WarningLow[i] = static_cast<float>(saneNumber(v));
        if (!next()) return read;
        c.WarningHigh[i] = static_cast<float>(saneNumber(v));
    }
    if (!next()) return read;
    c.AnalogFiltering = wholeIn(v, 0, 3);
    if (!next()) return read;
    c.TraceSeconds = wholeIn(v, 5, 500);
    if (!next()) return read;
    c.ExhaustBarScale[0] = wholeIn(v, 0, 1500);
    if (!next()) return read;
    // Each end is limited on its own, so a bottom of 1500 with a top of 300 can be loaded;
    // MakeExhaustScale sorts that out when the scale is built.
    c.ExhaustBarScale[1] = wholeIn(v, 300, 2500);
    if (!next()) return read;
    c.ReadingsMinimized = wholeIn(v, 0, 1);
    return read;
}

} // namespace zl
