// Cutting a test's data file down to a window of its samples (TrimDatFile):
// in place, or as a new data file. The section-keep mode of the graph
// window cuts a test to the seconds the user outlined; the split of a test
// into one test per run makes each new test's data file and cuts the
// current test to its first run.
//
// The whole trimmed file is built in memory first and then written through
// the one data-file writer (a temporary file renamed over the target), so a
// failure at any step leaves every existing file as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/DataFile.h"

namespace zl {

struct ProgramState;
class Dialogs;

// The window kept: samples [first, first + count) of the first channel.
struct TrimWindow {
    int64_t first = 0;
    int64_t count = 0;
};

// The window of a trim request on a file whose first channel holds
// `firstChannelCount` samples at `rate` per second. Mode 0: StartValue and
// EndValue are seconds from the start of the recording (first = Int(0.5 +
// rate * StartValue)); modes 1 and 2: sample numbers, rounded. The end is
// cut back to the first channel's count; count = end - first.
TrimWindow TrimWindowFor(double startValue, double endValue, int mode, double rate, int64_t firstChannelCount);

// The bytes of the trimmed file made from `source` (a whole data file).
// Every channel keeps the same stretch of time: a version-2 channel whose
// rate differs from RPM channel 1's takes the matching samples at its own
// rate, a channel shorter than the window keeps what it has, and the
// lap-timer values inside the window are kept, measured from its start.
// Refuses (nullopt with `error`) a damaged source and a window that holds
// no samples.
std::optional<std::string> TrimmedDatBytes(std::string_view source, double startValue, double endValue, int mode,
                                           std::string* error = nullptr);
// The same from a data file already read (the split reads its recording
// once for all its runs); only the window's samples are copied.
std::optional<std::string> TrimmedDatBytes(const DatFile& source, double startValue, double endValue, int mode,
                                           std::string* error = nullptr);

// Trims the current test's data file (its folder and base name with ".DAT").
// Mode 0 (seconds) and mode 2 (sample numbers) replace it and read its new
// header into the program state; mode 1 (sample numbers) writes the result
// to `newName` (a full path, replaced when it exists) and leaves the current
// file and the header in memory alone. On failure nothing is changed, a
// message says what went wrong (naming the file by its real path), and
// false comes back; with `failure` the message is not shown but left there
// for the caller to show in its own. `recording`, when given, is the
// current test's data file as already read: the file is not read again.
bool TrimDatFile(ProgramState& s, Dialogs& dialogs, const std::string& newName, double startValue, double endValue,
                 int mode, const DatFileWriter& write = {}, std::string* failure = nullptr,
                 const DatFile* recording = nullptr);

} // namespace zl
