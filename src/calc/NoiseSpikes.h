// Editing noise spikes out of a test's data file (EditNoiseSpikes): short
// spikes and dropouts in the recorded RPM and analog channels are found by
// three tests and, when editing is wanted, each is replaced by a straight
// line between the good samples on either side.
//
// Before the first edit the data file is copied to the test's folder as the
// base name with ".BAK" (an existing copy is kept: it holds the data from
// before any edit). The edits are made on the file's bytes in memory and the
// file is then replaced as a whole (temporary file and rename), so a failure
// leaves it as it was. Every look-ahead stays within its channel, and no
// sample is ever drawn towards or from a gap (-99): a spike that ends at a
// gap is filled with the last good value before it, and gaps stay gaps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/DataFile.h"

namespace zl {

struct ProgramState;
class Dialogs;

// One channel as the tests see it.
struct SpikeChannelParams {
    int rate = 0;        // samples per second
    int floor = 0;       // F: the first test looks only where the previous sample is above it
    int number = 0;      // c: 1 runs the dropout form of the second test
    bool analog = false; // the tighter analog thresholds
    int wheelChannel = 0; // H: the third test runs for c = H and, when H >= 1, for c = 1
};

// Runs the three tests over `samples` (one channel, in order) and returns
// the number of spikes found. Each test sees the spikes of the tests before
// it repaired, so a spike is counted once whether or not it is edited. With
// `edit` the repaired samples replace `samples`; without it they are left
// alone.
int CheckSpikeChannel(std::vector<int16_t>& samples, const SpikeChannelParams& p, bool edit);

struct NoiseSpikeWindows {
    // The com-port window's status label (the progress texts).
    std::function<void(const std::string&)> progress;
    // Lets pending window events run.
    std::function<void()> doEvents;
    // Writes the backup copy and then the edited data file (each whole,
    // through a temporary file); empty: writeFileAtomic.
    DatFileWriter write;
};

// The editor for the test whose spec file is `testPath`. Mode 0 finds and
// edits, 1 finds and counts only; when the user asks for editing after a
// counting run, Mode becomes 0 and stays so for the caller. The style comes
// from preference 4 (0 look first and ask, 1 edit at once).
void EditNoiseSpikes(ProgramState& s, Dialogs& dialogs, const std::string& testPath, int& mode,
                     const NoiseSpikeWindows& windows = {});

// The backup copy of a data file: the same folder and name with ".BAK".
std::string NoiseBackupPath(const std::string& datPath);

} // namespace zl
