// One logger family as the live-readings engine talks to it. Every family
// (the classic version-1 box, the logger II, the USB box, the weather-sensor
// box and its USB variant, the EZ box) is one backend of this small shape:
// start the link, read one set of values, take one calibration sample. The
// engine (comms/LiveEngine.h) owns the frame around them: modes, ports
// numbers, the retry and port search, conversion, display, recording
// requests and the calibration reads.
//
// A new family adds its class and one case to MakeLiveBackend
// (LiveBackends.cpp).
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace zl {

struct ProgramState;
struct Services;
class Clock;
class Dialogs;
class LiveEngine;
class LiveDisplay;
class CalibrationReadTarget;

// What the engine's callers hand it besides the program state and services.
struct LiveWindows {
    LiveDisplay* display = nullptr;                  // mode 0: the Current Readings window
    CalibrationReadTarget* calibration = nullptr;    // modes 1 to 3 and 5: the panel that asked
    // The message screen of s.ui.MessageNumber, modally (the port search's
    // give-up shows message 51). Without it the screen is not shown.
    std::function<void()> messageScreen;
    // Saves the current test under its own name (SaveFile, SaveMode 2, the
    // main window as the file form): the port reassignment's Yes.
    std::function<void()> saveCurrentTest;
    // The logger specs screen, while it is open: its com-port list
    // (entry = port - 1) and its sampling-rate list.
    std::function<void(int entry)> setLoggerComPortChoice;
    std::function<void(int entry)> setLoggerSampleRateChoice;
};

// One call of the engine: what every step works with.
struct LiveContext {
    ProgramState& s;
    Services& services;
    LiveEngine& engine;
    LiveWindows& windows;
    int mode = 0;
    int subIndex = 0;

    Dialogs& dialogs() const;
    Clock& clock() const;
    LiveDisplay* display() const { return windows.display; }
};

// How a backend's step ended.
enum class LiveStep {
    Ok,       // done; go on
    GiveUp,   // communication given up (the engine stops: port -1, StopReadings 1)
    Stopped,  // StopReadings was set while waiting: end at once, quietly
    Demo,     // the user chose demonstration readings: start again showing them
    Abort,    // the user declined to go on (AbortRequest is 1): end the call
};

class LiveBackend {
public:
    virtual ~LiveBackend() = default;

    // Opens the link and runs the family's start (6.144, 6.145): enables,
    // clock, scan count. Calibration modes call it too.
    virtual LiveStep start(LiveContext& c) = 0;

    // One read cycle: one set of current values into LiveRawValues (or the
    // backend's own store), with the family's retries. ReadingsCount grows
    // by one on success.
    virtual LiveStep read(LiveContext& c) = 0;

    // The raw reading of `channel` after a read (6.141's table): by
    // default LiveRawValues(channel).
    virtual long rawReading(LiveContext& c, int channel);

    // One reading of `channel` for a calibration (6.147): by default one
    // read cycle and its raw reading; nullopt when the read ended (stopped
    // or given up).
    virtual std::optional<long> calibrationSample(LiveContext& c, int channel);

    // True when the engine returns after the start and the port's receive
    // event runs the passes (the USB box).
    virtual bool streams() const { return false; }

    // The recording requests of a classic box (6.126): `command` 0 start,
    // 1 the logger command; `step` 2 only reads and shows the state. Other
    // families mark the recording on the PC and never get here.
    virtual void recordingControl(LiveContext& c, int command, int& step)
    {
        (void)c;
        (void)command;
        (void)step;
    }
    // A classic box's check after each live read of mode 0 (6.143): the
    // setup-mode question or the state refresh.
    virtual void afterRead(LiveContext& c) { (void)c; }
    // After each pass (the USB box's start switch, the weather-sensor box's
    // extra read while recording).
    virtual void afterPass(LiveContext& c) { (void)c; }
    // The run ends (the end sequence): close what the backend opened.
    virtual void finish(LiveContext& c) { (void)c; }
    // A stream running on after the engine returned (the USB box's) ends
    // now, when it shows on `display`: its port closes and UsbStreamState
    // becomes 0.
    virtual void endStream(ProgramState& s, const LiveDisplay* display)
    {
        (void)s;
        (void)display;
    }
};

// The backend of the current test's logger (LoggerFamily, DatIsV2). nullptr
// for a family whose backend is not part of the program.
std::unique_ptr<LiveBackend> MakeLiveBackend(const ProgramState& s);

} // namespace zl
