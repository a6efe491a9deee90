// The Current Readings settings file: arbitrary bytes are read into the
// settings, which must then lie in the ranges the window's dialogs allow,
// and written back as a file of 129 lines that reads back to the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comms/ReadingsSettings.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    zl::ProgramState s;
    const int read = zl::ReadReadingsSettings(s, bytes);
    if (read < 0 || read > zl::kReadingsSettingsLines) std::abort();
    const zl::ConfigState& c = s.config;
    for (int ch : c.GaugeChannel)
        if (ch < 0 || ch > 100) std::abort();
    for (double v : c.GaugeHigh)
        if (!std::isfinite(v)) std::abort();
    if (c.AnalogFiltering < 0 || c.AnalogFiltering > 3) std::abort();
    // 24 gauge values and 100 warning levels come first: filtering is the
    // 125th value, the trace seconds the 126th, the exhaust top the 128th.
    if (read >= 126 && (c.TraceSeconds < 5 || c.TraceSeconds > 500)) std::abort();
    if (read >= 128 && (c.ExhaustBarScale[1] < 300 || c.ExhaustBarScale[1] > 2500)) std::abort();
    const std::string again = zl::ReadingsSettingsBytes(s);
    if (zl::splitLines(again).size() != static_cast<size_t>(zl::kReadingsSettingsLines)) std::abort();
    zl::ProgramState t;
    if (zl::ReadReadingsSettings(t, again) != zl::kReadingsSettingsLines) std::abort();
    if (t.config.GaugeChannel != c.GaugeChannel) std::abort();
    if (read >= 126 && t.config.TraceSeconds != c.TraceSeconds) std::abort();
    return 0;
}
