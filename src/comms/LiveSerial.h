// The live readings of the classic serial boxes: the version-1 box (its
// text reply to a blank) and the logger II (its binary reply to byte 239),
// with the live value read, its retries and port faults, and each box's
// start.
#pragma once

#include <memory>
#include <string>

#include "comms/LiveBackend.h"

namespace zl {

class SerialPort;

// One read cycle of a classic box (6.125): asks, collects with a 2-second
// time-out, checks and splits the reply. Leaves the values in
// LiveRawValues (logger II) or the engine's text fields (version 1).
LiveStep ReadLiveValues(LiveContext& c);

// The backends.
std::unique_ptr<LiveBackend> MakeLoggerIIBackend();
std::unique_ptr<LiveBackend> MakeVersion1Backend();

// The check sum message of the eleventh bad reply in one read.
inline constexpr const char* kCheckSumErrors = "10 Check Sum Errors.";
inline constexpr const char* kLostCommunications = "Lost (or never established) Communications.";

} // namespace zl
