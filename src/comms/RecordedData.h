// The conversion of what the live readings recorded into a test's binary
// data file (version-2 header): the USB box's sample table (the
// sample-table road) or a weather-sensor box's byte stream of records (the
// stream road: its record grid found, damaged markers repaired, a damaged
// start cut off, the time base rebuilt from the records' stamps). Each
// selected channel becomes one block of 16-bit values; gaps repeat the
// value that ends them. Pure: the file's bytes and the messages come back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zl {

class UsbSampleTable;

// What both roads need besides their samples.
struct RecordedDataInput {
    int family = 3;                  // LoggerFamily: 3 sample table; 1, 2, 4 stream
    int subModel = 0;                // LoggerSubModel (the product field)
    int sampleRate = 50;             // SampleRate
    std::string channelMask;         // "Y"/"N" per channel from 1 (ChannelMask)
    float ppr1 = 1;                  // pulses per revolution of channel 1
    std::array<int16_t, 5> divisors{};   // RpmDivisor of channels 2 to 5 (entries 1 to 4)
    long rpmClockRate = 62500;       // RpmClockRate (sample-table road)
};

struct RecordedDataResult {
    bool ok = false;                 // false: refused, nothing to hand over
    std::string fileBytes;           // header and channel blocks
    std::string dump;                // "TempNMB.txt"
    std::vector<std::string> messages;   // shown in order (the last one ends a refusal)
    long valuesClamped = 0;          // values beyond the 16-bit range, written as its limit
    long gapsFilled = 0;             // gaps of missed records filled whole by repeating the
                                     // value that ends them
    long gapsCapped = 0;             // gaps cut to what the time between their records allows
                                     // (stream: kStreamGapCap; sample table: the box's timer,
                                     // or one record's sample where the take has no timer);
                                     // both kinds are counted in one message
    bool takeEnded = false;          // longer than a test holds: ended at kMostSamplesPerChannel
    int32_t mostPoints = 0;          // the values of the longest channel block
};

// The stream road repeats one record at most this often for a gap in the stamps.
constexpr int kStreamGapCap = 256;

// Family 3: columns 1 to `sampleCount` of `samples` (column 1 only sets the
// time base's start; the record counter in row 29 places every later column,
// a jump no further than the box's timer in row 32 allows, when the take
// carries it; without the timer a jump adds only the record's own sample).
//
// Both roads end a take at kMostSamplesPerChannel values a channel, the
// most a data file's reader takes, with a message that says so.
RecordedDataResult ConvertSampleTable(const UsbSampleTable& samples, int sampleCount, const RecordedDataInput& in);

// Families 1, 2, 4: `stream` of records of `packetLength` bytes, each after
// the marker 255, 255. `lines` receives the records kept (StreamLines).
RecordedDataResult ConvertStream(std::string stream, int packetLength, const RecordedDataInput& in,
                                 std::vector<std::string>* lines = nullptr);

// The sensor text of a USB box board-temperature channel: "Board Temp
// (.01)", with the old text's correction ("(corr: ...)") kept behind it.
std::string BoardTempText(const std::string& oldText);
bool IsBoardTempText(const std::string& text);

} // namespace zl
