// The USB logger box in the live readings: its start (clearing, service
// commands, rate, stream request), the receiver that runs one engine pass
// per group of data frames, the watchdog's time-out steps, the start
// switch, and its single-record reads for the calibrations.
#pragma once

#include <memory>

#include "comms/LiveBackend.h"

namespace zl {

std::unique_ptr<LiveBackend> MakeUsbBackend();

// The watchdog's interval while the stream runs.
constexpr int kUsbWatchdogMs = 330;
// Silent watchdog ticks before a time-out step.
constexpr int kUsbWatchdogTicks = 3;
// The clearing of a box that keeps sending gives up after this long.
constexpr double kUsbClearingLimit = 5.0;
// A single-record read waits this long for the record.
constexpr double kUsbRecordWait = 1.0;

} // namespace zl
