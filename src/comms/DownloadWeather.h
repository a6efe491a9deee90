// The weather reading at the end of a download: three readings of the
// station until they agree, their mean offered to the user, and the test
// conditions of the new test written from them.
#pragma once

namespace zl {

struct ProgramState;
struct Services;
struct DownloadWindowPort;
class SerialPort;

// Reads the weather station named by the logger specs (logger item 1 above
// 0) for the new test. `loggerPort` is the download's own port: the search
// closes it, and the user is told when to switch a shared cable.
void ReadWeatherAtDownload(ProgramState& s, Services& services, SerialPort* loggerPort, DownloadWindowPort& window);

inline constexpr const char* kWeatherNotReadMessage = "Weather Station not read.  Weather data used from previous test.";

} // namespace zl
