// The values of the logger links and the download window: what the windows
// hand to the download, what the download leaves for them, and the link's
// diagnostics.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/DatHeader.h"

namespace zl {

struct CommsState {
    // Set by the windows that open the download window.
    int NoiseEditMode = 0;        // 1: the window only edits noise spikes
    int DownloadStarted = 0;      // 1 while a download hands a test over
    int SegmentPromptState = 0;   // 0 none, 1 waiting, 2 download the choice, 3 cancel
    std::string NewTestDataPath;  // the new test's spec file, set by the new-test window
    std::string SelectedTestFolder;
    int BeaconCount = 0;
    // 1 once the download window has saved the new test it was given; the
    // new-test command puts the current test back when it stays 0.
    int NewTestSaved = 0;

    // Link diagnostics, shown in the channel download's details message.
    std::string CommErrorLog;
    int ErrCount = 0;
    int ByteKeep = 0;
    int ShowDemoReadings = 0;     // 1: the link routines return at once
    int DemoReadingsActive = 0;
    int DigitalOutputsActive = 0;

    // What the identification of a classic box found.
    std::array<int, 8> IDResponse{};
    int LoggerBigMemory = 0;
    int LoggerIdVariant = 0;
    int NumMaxAnalogChannels = 19;

    // The port tools and the streaming window.
    int CheckRpmSignals = 0;       // 1: the port tools open on the RPM display
    std::string ComPortFinderReply; // "Yes": run the finder without a window; its text comes back here
    int BootCheckPort = 1;         // the port tested last
    int PortCheckCancel = 0;       // 1: the user cancelled a running test
    int WatchStreaming = 0;        // 1: the streaming window is in use

    // The live-readings screen: 1 after it recorded data; the EZ box's
    // sound blocks as it recorded them (8-bit stereo bytes).
    int RecordingStarted = 0;
    // The test a download made of the take in memory (its name as the
    // main screen shows it); empty while the take is new. A take is made
    // into one test only: the next start of recording begins a new one.
    std::string TakeSavedAs;
    std::vector<std::string> WaveBlocks;
    // The weather-sensor boxes' text stream as the live readings collected
    // it: lines 1 to StreamLineCount - 1, each one record of
    // LivePacketLength bytes (the marker not counted).
    std::vector<std::string> StreamLines;
    int StreamLineCount = 0;
    long long StreamTakeBytes = 0;   // the bytes of lines 1 to StreamLineCount - 1
    // The most samples a take recorded on the PC keeps (USB sample-table
    // columns after the first, stream records): a test's channel holds no
    // more, so the recording stops there.
    long TakeSampleLimit = kMostSamplesPerChannel;
    int LivePacketLength = 0;

    // Download state shared by the driver and the channel download.
    int DownloadFailed = -1;      // -1 start or failed channel, 0 after a complete channel
    int DownloadFlags = 0;        // kinds of channels fetched, as bits
    int PreambleWarned = 0;
    int ConfigCorruptWarned = 0;
};

} // namespace zl
