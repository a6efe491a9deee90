// Reading the recorded samples of one channel of a test's data file into a
// column of the sample table: every sample, or one value per Step samples.
// It is the only reader of samples; nothing read is cached between calls.
//
// Addressing (the header must have been read for the same file):
//   version 1: Start is a sample number in the one sequence of all
//     channels that follows the 102-byte header (channel 1's `EngPts`
//     samples, then channel 2's `AxlePts`, channel 3's `WheelPts`, further
//     channels `EngPts` each); the value for offset n lies at byte position
//     103 + 2 (Start + n), positions counted from 1.
//   version 2: Start is the byte position (from 1) of the first sample to
//     read, within one channel's stretch (from its `Strt`, `Pts` values);
//     the value for offset n lies at Start + 2 n.
// A read never goes past the stretch of the channel that Start lies in, as
// the header's counts give it: rows beyond it are -99 (no value). Rows the
// header promises but the file does not hold (a file shorter than its
// header says) are -99 too and are reported.
//
// Column above 29 reads the values (Singles) of version-2 lap-timer channel
// Column - 29 into a list of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/state/DataHeaders.h"
#include "library/HeldDataFile.h"

namespace zl {

struct ProgramState;
class Dialogs;

struct DatChannelRead {
    int64_t valuesRead = 0;    // rows filled from the file
    bool clamped = false;      // the request reached past the channel's stretch (or the target's rows)
    bool shortFile = false;    // the file ends before the stretch the header gives
};

// Fills target[0 .. Count] (as far as the target has rows) from the source.
// Count is in/out: for a lap-timer read it becomes the number of values
// read, and `lapTimerValues` is sized to rows 0 .. Count + 1 with the values
// in rows 1 .. Count (row 0 unused).
DatChannelRead ReadDatChannel(DatByteSource& source, const DataHeaders& header, std::vector<int16_t>& target,
                              int64_t start, int64_t& count, int64_t step, int column,
                              std::vector<float>& lapTimerValues);

// The program's use: reads from the current test's data file (folder and
// base name of `CurrentTestPath` with ".DAT") into column `column` of
// `RawData`, with the header now in the program state. A file shorter than
// its header says is reported once (until another data file is found
// short); a file that cannot be opened leaves the column as it was.
DatChannelRead ReadDatChannel(ProgramState& s, Dialogs& dialogs, int64_t start, int64_t& count, int64_t step,
                              int column, std::vector<float>& lapTimerValues);

} // namespace zl
