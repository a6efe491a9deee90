// The program-wide values of the USB logger box: the sample table the
// record parser fills and the download converts, the service commands'
// replies, and what the exit routine needs to switch the box's fan off.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zl {

// Rows 1 to 33 of the sample table: row r is channel r (1 to 28), row 29
// the box's record counter, row 30 the board temperature, row 31 a spare
// word, row 32 the box's millisecond timer.
constexpr int kUsbRows = 33;
constexpr int kUsbChannels = 28;
constexpr int kUsbCounterRow = 29;
constexpr int kUsbTimerRow = 32;
// The ticks per second of the box's RPM timer.
constexpr long kUsbRpmClockRate = 62500;

// UsbSamples: samples by row and column. Columns grow as records arrive
// (a recording is never cut short at a fixed size); reading outside the
// table gives 0.
class UsbSampleTable {
public:
    using Column = std::array<int32_t, kUsbRows + 1>;   // entry 0 unused

    UsbSampleTable() { clear(); }
    // Sized anew: one empty column.
    void clear() { columns_.assign(1, Column{}); }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    int32_t at(int row, int column) const
    {
        if (row < 1 || row > kUsbRows || column < 0 || column >= columnCount()) return 0;
        return columns_[static_cast<size_t>(column)][static_cast<size_t>(row)];
    }
    // The column, made (with the columns before it) when missing.
    Column& column(int column)
    {
        if (column < 0) column = 0;
        if (column >= columnCount()) columns_.resize(static_cast<size_t>(column) + 1, Column{});
        return columns_[static_cast<size_t>(column)];
    }
    void set(int row, int col, int32_t value)
    {
        if (row >= 1 && row <= kUsbRows) column(col)[static_cast<size_t>(row)] = value;
    }
    void reserve(size_t columns) { columns_.reserve(columns); }

private:
    std::vector<Column> columns_;
};

// The samples a channel of the take so far, as the conversion's time base
// counts them (UsbTakeSamples): the columns counted, whether one of them
// carried the box's timer, and the span from column 1 on both ways.
struct UsbTakeSpan {
    int columns = 0;
    bool timerSeen = false;
    long timed = 0, untimed = 0;
};

struct UsbState {
    UsbSampleTable UsbSamples;
    int UsbSampleCount = 0;           // the current column
    UsbTakeSpan TakeSpan;
    // Text mode of the service commands: the version text or the
    // calibration lines collected, and the box's RPM configuration byte.
    std::string UsbVersionText;
    int UsbVersionRequest = 0;
    long UsbRpmConfigRead = 0;
    // The two top bits of the full box's word at offset 28 (2 bit 15, 1 bit 14).
    int UsbSwitchBits = 0;
    // Receiver and watchdog hand-shake.
    int UsbRxTimedOut = 0;
    int UsbWeatherRequest = 0;
    // Set by the service commands and the stream start.
    int UsbBoxIdentified = 0;
    int UsbComPort = 0;               // the port the box answered on (0 none)
    int UsbDeviceMini = 0;            // the box found was the small box
    long RpmClockRate = kUsbRpmClockRate;
    double UsbStreamStartTime = 0;
    int UsbWeatherFound = 0;          // a USB weather box answered (its fan is switched off at exit too)
    // Records and frames the receiver dropped (short, bad CRC, too long).
    long UsbShortRecords = 0;
    long UsbBadFrames = 0;
};

} // namespace zl
