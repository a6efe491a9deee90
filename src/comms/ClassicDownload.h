// The driver of the classic serial logger boxes (the version-1 box and the
// logger II): the exchange over the serial port. It finds and identifies
// the box on its port (walking to the next ports when it does not answer),
// lets the user pick the segment, fetches every recorded channel and writes
// the test's data file once, at the end, through the data-file writer; a
// failed download writes nothing. What the bytes mean, and every message it
// shows, come from the codec (ClassicCodec).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "comms/ClassicCodec.h"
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
