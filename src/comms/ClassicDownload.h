// The download of a recording from a classic serial logger box (the
// version-1 box and the logger II): find and identify the box on its port
// (walking to the next ports when it does not answer), let the user pick
// the segment, fetch every recorded channel, convert the values and write
// the test's data file once, at the end, through the data-file writer. A
// failed download writes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "comms/SerialLink.h"
#include "library/DataFile.h"

namespace zl {

class SerialPort;

// Box commands of the download window (BoxCommand).
constexpr int kBoxDownload = 0;
constexpr int kBoxCompareConfig = 1;
constexpr int kBoxSendConfig = 2;
constexpr int kBoxCheckMemory = 3;

// Segment prompt states (SegmentPromptState).
constexpr int kSegmentNone = 0;
constexpr int kSegmentWaiting = 1;
constexpr int kSegmentChosen = 2;
constexpr int kSegmentCancelled = 3;

// Channel-kind bits of DownloadFlags.
constexpr int kFlagEngineRpm = 1;
constexpr int kFlagAxleRpm = 2;
constexpr int kFlagWheelRpm = 4;
constexpr int kFlagAnalog = 8;
constexpr int kFlagLapTimer = 128;

// Upload command bytes.
constexpr int kUploadRpm = 160;      // + channel - 1
constexpr int kUploadAnalog = 176;   // + channel - 1; the version-1 lap timer
constexpr int kUploadSwitch = 200;   // + switch (0 to 3)
constexpr int kUploadTimer = 208;    // + timer (0 or 1)

// What the download window offers the driver. Every member may be empty.
struct DownloadWindow {
    // Status line `index` (0 to 3).
    std::function<void(int index, const std::string& text)> setLabel;
    // The Abort button's caption (the abort question asks it).
    std::function<std::string()> abortCaption;
    // Shows the segment list ("Segment n", the last recorded one chosen)
    // with Cancel and "Download this Segment", hiding Abort; hideSegments
    // restores the window. chosenSegment is the list's segment (1-based).
    std::function<void(int segments, int lastRecorded)> showSegments;
    std::function<void()> hideSegments;
    std::function<int()> chosenSegment;
    // The logger II configuration commands (compare, send, check memory)
    // for a box of `segments` segments; without it they are refused.
    std::function<void(int segments)> configureLoggerII;
};

// One download run: the services, the window and the port (Comm1).
struct ClassicDownload {
    ProgramState& s;
    Dialogs& dialogs;
    Clock& clock;
    SerialPort& port;
    DownloadWindow window;
    // Replaces the data file; the default writes through a temporary file.
    std::function<bool(const std::string& path, const DatFileV1&, std::string* error)> writeV1;
    std::function<bool(const std::string& path, const DatFileV2&, std::string* error)> writeV2;

    // Filled by the run.
    std::vector<std::string> skippedChannels;   // "Analog Data, Channel 3"
    std::vector<int> portsTried;
    std::vector<std::pair<int, std::string>> portFaults;   // each port's first fault, in order
    std::string lastFault;                      // the port's last fault text
};

// The status of a failed run (besides 0).
constexpr int kStatusNoValidData = -1;        // a logger II segment without a complete channel
constexpr int kStatusToldUser = -2;           // the run has said why already
constexpr int kStatusSegmentCancelled = -3;   // the user cancelled the segment choice

// Runs one exchange. `datPath`: the native path of the data file to write.
// `port`: the com port, changed to the one where the box answered.
// `status`: one of the statuses above, or 0. Returns the channel-kind bits of a finished download, 1 after
// a configuration command, 0 on any failure.
int DownloadLoggerData(ClassicDownload& run, const std::string& datPath, int& port, int& status, float enginePpr,
                       const std::array<int16_t, 5>& divisors);

// ---- the pieces, for tests --------------------------------------------------

// DatHeader1.Channels from DownloadFlags (other values: `current`).
int V1ChannelsFromFlags(int flags, int current);

// The stored value of one 2-byte raw reading (high byte first) of channel
// kind `kind` (1 to 4 RPM kinds, 5 analog) with factor `f`; `last` is the
// value stored before it in the same packet.
int16_t ConvertRawValue(uint16_t raw, int kind, long f, bool v1, int16_t last);

// The parsed preamble of a channel.
struct Preamble {
    double n0 = 0, n1 = 0, n2 = 0, n3 = 0, n4 = 0;
    double n2nd = 0;          // version 1: the number before the tail's first comma
    std::string fromN4;       // version 2: the text from N4 on
};
Preamble ParsePreamble(const std::string& text, bool v2);

// One channel fetched into memory (used by DownloadLoggerData; exposed for
// the fuzz target). The session holds the file being built.
struct DownloadSession {
    bool v2 = true;
    DatFileV2 file2;
    DatFileV1 file1;
    float enginePpr = 0;
    std::array<float, 6> ppr{};       // pulses per revolution of RPM channels 1 to 5
    std::vector<double> lapTimes;     // version-1 lap times, in order
    int engPts = 0;                   // version 1: values of the engine channel
    int freqHz1 = 0;
    int completeChannels = 0;
    PacketBuffer buffer{};
};
void DownloadChannel(ClassicDownload& run, DownloadSession& session, int code, int channel);

} // namespace zl
