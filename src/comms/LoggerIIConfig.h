// The configuration commands of the download window for a logger II box:
// compare the box's configuration with the program's logger specs, send a
// configuration built from them (changing the box's number of recording
// segments first when asked to), and run the box's memory check. The box
// is driven through its text command mode (byte 152, or 155 for the memory
// check); the image itself is comms/LoggerIIImage.h.
#pragma once

#include <string>

namespace zl {

struct ClassicDownload;

// Runs BoxCommand (1 compare, 2 send, 3 memory check) on a box of
// `segments` recording segments that the download has just identified.
void ConfigureLoggerII(ClassicDownload& run, int segments);

inline constexpr const char* kConfigCorruptOrBlank =
    "Current Config in Zephlog is corrupted or blank.  Comparison not possible.";

} // namespace zl
