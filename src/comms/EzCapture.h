// The EZ logger's recording through the sound input, without the device:
// the block size for a sample rate, the pulse search of one block in its
// three modes, the conversion of the kept blocks into the stream of RPM
// records the download converts, and the block dump "TempEZ.txt".
//
// A block is 8-bit unsigned stereo frames (left byte, right byte); only the
// left byte of each frame is searched.
#pragma once

#include <string>
#include <vector>

namespace zl {

constexpr double kEzPulseThreshold = 50;
constexpr int kEzPulseDeadBand = 12;
constexpr int kEzMaxBlocks = 1000;        // blocks kept beyond this stop the capture
constexpr int kEzRecordsPerSecond = 50;
constexpr int kEzPacketLength = 4;        // bytes of a record after its marker
inline constexpr const char* kEzChannelMask = "YNNNNNNNNNNNNNNN";
inline constexpr const char* kEzDumpFile = "\\TempEZ.txt";

// Bytes of one block at `sampleRate`: 1024 below 3000 samples per second,
// 2048 below 7000, else 4096 (two bytes a frame).
int WaveBufferBytesFor(double sampleRate);

// The pulse search of one block. Mode 0: the first spacing of two pulses;
// mode 1: every pulse, with the intervals repaired (`positions`, for the
// download; no result); mode 2: the spacing of the second and third
// pulse, for the live display (at most 5 pulses are looked for). Returns
// the spacing in frames (0 when there is none).
struct PulseSearchResult {
    int interval = 0;
    std::vector<int> positions;   // modes 1 and 2
};
PulseSearchResult FindPulseInterval(const std::string& block, int mode, int framesPerBlock);

// The repair of mode 1 on the intervals between `positions` (in place):
// an interval that breaks the rhythm of its neighbours is replaced. Each
// pass repairs one interval or ends; at most one pass per interval.
void RepairPulseIntervals(std::vector<int>& positions, int framesPerBlock);

// What the live readings kept of a recording.
struct EzRecording {
    const std::vector<std::string>* blocks = nullptr;   // WaveBlocks
    const std::vector<double>* blockTimes = nullptr;    // BlockTimes: clock seconds at each hand-over
    int blockCount = 0;                                  // WaveBlockNo
    double sampleRate = 11025;                           // WaveSampleRate
    int framesPerBlock = 2048;
};

// The mean time per block: the measured span over the blocks, or the
// nominal block time (frames / rate) with fewer than 2 blocks.
double EzMeanBlockTime(const EzRecording& r);

// The records of the recording: marker 255, 255, the record number and the
// pulse period in ticks of 444444.4375 per second (65534 for 65535 and
// more), both 16-bit little-endian, 50 a second. Each record carries the
// interval that ends at the next pulse (the recording's first pulse only
// starts the first interval). Blocks without pulses write nothing; the
// records catch up when pulses return.
std::string ConvertEzStream(const EzRecording& r);

// The dump "TempEZ.txt": block count, rate, stream line count, frames per
// block, channel mask, then per block its time and its bytes.
std::string EzBlockDump(const EzRecording& r, int streamLineCount, const std::string& channelMask);

} // namespace zl
