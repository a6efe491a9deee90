// The header records of a test's binary data file (".dat").
//
// A data file begins with one of two fixed header records and continues
// with the recorded samples:
//   version 1: `DatHeader1`, 102 bytes; the samples follow at position 103,
//              one channel after another, every channel `EngPts` values.
//   version 2: `DatHeader2`, 1634 bytes; each channel's values lie together
//              from its `Strt` (position of its first value, counted from 1
//              as the file's own position fields are; 0 = not recorded).
// Numbers are little-endian (Integer 2 bytes, Long 4, Single 4); texts are
// fixed widths padded with blanks. Both records are read and written field
// by field at their fixed offsets, never as a block of memory.
//
// SAMPLE COUNTS, one rule for every reader and writer of every part of the
// program: `Pts` (and version 1's `EngPts`, `AxlePts`, `WheelPts`) is the
// number of values stored for the channel, and a reader takes exactly that
// many values from the channel's first position. Writers never store an
// index of a last value or a byte distance there.
//
// The channel tables are indexed by the channel number within the table,
// from 1 as the file's own numbering is; element 0 is unused and never
// stored.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zl {

constexpr size_t kDatHeader1Size = 102;
constexpr size_t kDatHeader2Size = 1634;
constexpr int32_t kDatV1DataStart = 103;     // position of version 1's first sample
constexpr int32_t kDatV2DataStart = 1635;    // first position after the version-2 header
constexpr int16_t kDatMissing = -99;         // a sample that holds no value
// The most values a logger records in one channel of a recording: a box's
// whole memory, 2,000,000 samples (a card segment holds at most 400,000 of
// them, but the USB box streams a recording of any length, and 2,000,000
// at its top rate is over five hours). A header counting more is no
// logger's; the data file limit bounds what a file really holds. The one
// bound of writer and reader: the readers refuse a header counting more,
// and the conversion of a live take ends the take here (saying so), so the
// program never writes a recording it cannot open again.
constexpr int32_t kMostSamplesPerChannel = 2000000;

// Character 26 opens the copyright field of both versions.
inline constexpr char kDatCopyrightMark = 26;

struct DatHeader1 {
    std::string Product;            // 15 bytes: "Zephy-log v1.1 "
    std::string Copyright;          // 28 bytes: character 26, then the notice
    int16_t Laps = 0;               // lap-timer marks recorded in channel 3
    int16_t Channels = 0;           // channels recorded
    int16_t FreqHz1 = 0;            // samples per second of channel 1 (engine RPM)
    int16_t FreqHz2 = 0;
    int16_t FreqHz3 = 0;            // -99: channel 3 holds lap-timer marks
    int32_t Clock1 = 0, Clock2 = 0, Clock3 = 0;   // time bases
    int32_t DataStartByteCh1 = kDatV1DataStart;
    int32_t EngPts = 0;             // values per channel (see SAMPLE COUNTS)
    int32_t AxlePts = 0;            // written equal to EngPts
    int32_t WheelPts = 0;           // written equal to EngPts
    float EnginePPR = 0;            // pulses per revolution of the engine channel
    std::array<int16_t, 4> PPR{};   // PPR(1..3): RPM divisors of channels 2 to 4
    std::string Spare;              // 11 bytes, not used (kept as read)
};

// One channel table of the version-2 header: five columns of N entries.
template <int N>
struct DatChannelColumns {
    std::array<int32_t, N + 1> Strt{};    // position of the first value, 0 = not recorded
    std::array<int32_t, N + 1> Freq{};    // clock ticks per sample
    std::array<int32_t, N + 1> Clock{};   // clock ticks per second
    std::array<int32_t, N + 1> Pts{};     // values stored (see SAMPLE COUNTS)
    std::array<float, N + 1> PPR{};       // pulses per revolution / RPM divisor
    // Samples per second of channel k: Clock / Freq rounded to the nearest
    // whole number; 0 when the channel has no divisor.
    int samplesPerSecond(int k) const;
};

// The lap-timer table: where each timer channel's values (Singles) begin and
// how many there are.
struct DatTimerColumns {
    std::array<int32_t, 11> Strt{};
    std::array<int32_t, 11> Pts{};
};

struct DatHeader2 {
    std::string Product;            // 15 bytes: "Zephy-log v" + firmware version
    std::string Copyright;          // 31 bytes: character 26, then the notice
    int16_t NumRPMChannels = 0;     // at most 10
    DatChannelColumns<10> Rpm;
    int16_t NumAnalogChannels = 0;  // at most 50
    DatChannelColumns<50> Analog;
    int16_t NumSwitchChannels = 0;  // at most 10
    DatChannelColumns<10> Switch;   // PPR not used
    int16_t NumTimerChannels = 0;   // at most 10
    DatTimerColumns Timer;
    std::string Spare;              // 100 bytes, not used (kept as read)
};

// The notice the program writes after character 26 in new files.
std::string defaultDatCopyright(size_t width);

// The exact bytes of a header record (102 / 1634 bytes).
std::string writeDatHeader1(const DatHeader1& h);
std::string writeDatHeader2(const DatHeader2& h);

// Reads a header record from the start of `bytes`. A range shorter than the
// record is refused: nullopt, with the reason in `error`.
std::optional<DatHeader1> readDatHeader1(std::string_view bytes, std::string* error = nullptr);
std::optional<DatHeader2> readDatHeader2(std::string_view bytes, std::string* error = nullptr);

// True when a product text names a version-2 file: it holds one of "v21."
// to "v25." or "v2.".
bool datProductIsV2(std::string_view product);

template <int N>
int DatChannelColumns<N>::samplesPerSecond(int k) const
{
    if (k < 1 || k > N || Freq[k] == 0) return 0;
    return static_cast<int>(std::floor(static_cast<double>(Clock[k]) / Freq[k] + 0.5));
}

} // namespace zl
