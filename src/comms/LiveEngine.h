// The live-readings engine: the one reader of the logger's current values
// while no test is being downloaded. It serves the Current Readings window
// (mode 0: live values, gauges, recording control), the calculation menu's
// channel panels and slip measurement (modes 1, 2, 3 and 5: one steady
// reading written into an input) and the USB box's thermocouple
// calibration buttons (modes 25 and 26). Each logger family is a backend
// (comms/LiveBackend.h); the engine is the frame around them.
//
// The engine's state between calls is one LiveEngine object kept with the
// program state (s.live.engine), so a call from the USB box's receive
// event continues the run a mode-0 call set up.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comms/LiveBackend.h"
#include "comms/LiveConversion.h"
#include "comms/LiveRules.h"
#include "core/state/LiveState.h"

namespace zl {

class SerialPort;

class LiveEngine {
public:
    LiveEngine();
    ~LiveEngine();

    // ---- link ---------------------------------------------------------------
    int port = 1;                    // the com port in use (1 to 20)
    int outputsPort = 1;             // the digital outputs' port
    double updatePeriod = 0.1;       // seconds between display passes
    double lastPass = 0;             // time of the last display pass
    double clock = 0;                // the logger's timer clock, Hz
    double enginePpr = 1;            // pulses per revolution of channel 1
    std::array<int16_t, 5> divisors{};   // RpmDivisor of channels 2 to 5 (entries 1 to 4)
    int scanCount = 0;               // channels scanned per pass
    int realChannels = 0;            // the logger's own channels (before the gauge quantities)
    int firstAnalog = 6;             // the first analog channel of the layout
    int layoutLast = 30;             // channels 2 to layoutLast + 1 are laid out
    int layoutAnalogView = 0;        // ReadingsViewAnalog at layout time
    int attempts = 0;                // the retry counter of RetryLivePort
    double failTime = 0;             // the reference time of the port search
    std::unique_ptr<SerialPort> comm1;   // the logger's port
    std::unique_ptr<LiveBackend> backend;

    // ---- per channel ----------------------------------------------------------
    std::array<bool, kLiveChannels + 1> runInUse{};   // the test's channels and the gauge quantities shown
    std::array<double, kLiveChannels + 1> values{};   // the latest converted values
    std::array<LiveCalibration, kLiveChannels + 1> cal{};
    std::array<bool, kLiveChannels + 1> thermocouple{};
    std::array<AnalogFilter, kLiveChannels + 1> filters{};
    // Lookup tables by raw count (empty: none; first entry -99999: none).
    std::vector<std::vector<double>> lookup;
    bool lookupOn = false;
    // The version-1 box's reply words (ReportColumnTitles of the engine):
    // the raw reading of each channel as text.
    std::vector<std::string> textFields;

    // ---- gauge quantities -------------------------------------------------------
    int powerRpmChannel = 0, torqueChannel = 0, dynoRpmChannel = 0, fuelChannel = 0;
    int slipEngineChannel = 0, slipSecondChannel = 0;
    double powerRpm = 0, torque = 0, dynoRpm = 0, fuelValue = 0, slipEngineRpm = 0, slipSecondRpm = 0;
    double speedFactor = 0, fuelFactor = 0, slipFactor = 1, powerConstant = 1.0 / 5252;
    ThreeAverage fuelAverage;
    ClutchSlip slip;
    bool engineRpmCalculated = false;   // engine RPM from the second speed channel
    int calcSpeedChannel = 0;
    double calcRatio = 1;
    int dynoLimitChannel = 0;        // the dyno RPM channel watched against the limit (0 none)
    bool weatherSensors = false;
    RunningAverage weatherAverage;   // the small USB box's barometer

    // ---- recording switch ---------------------------------------------------------
    int switchChannel = 0;
    SwitchState sw;

    // ---- demonstration readings ----------------------------------------------------
    double demoRpm = 0;
    double demoStep = 40;

    // ---- classic box recording control --------------------------------------------------
    std::string memoryLabel;         // the memory label as last shown ("Memory Full" ...)
    bool recordingLabelVisible = false;

    // ---- logger II ------------------------------------------------------------------
    LoggerIIEnables enables;

    // ---- the serial port control's last fault -----------------------------------------
    int lastError = 0;
    std::string lastErrorText;

    // ---- once per run of the program ----------------------------------------------------
    bool intakeAirWarned = false;

    // ---- once per opening of Current Readings -----------------------------------------------
    // The EZ logger's sound file (SoundFilePath) was chosen for it; the next
    // opening asks again.
    bool soundFileChosen = false;

    // ---- the debug dump ("\DebugComPort.txt" under CheckComPortMode) --------------------
    void debugLine(const std::string& line);
    void openDebug(const std::string& path);
    void closeDebug();

    // The port, made on first use from the program's serial ports.
    SerialPort* logPort(LiveContext& c);

private:
    std::ofstream debug_;
};

// The engine of the program state (made on first use).
LiveEngine& TheLiveEngine(ProgramState& s);

// ReadCurrentValues: `divisors` are refilled from the channel descriptions
// at each start; `mode` and `subIndex` as the callers use them.
void ReadCurrentValues(ProgramState& s, Services& services, LiveWindows& windows, std::array<int16_t, 5>& divisors,
                       int mode, int subIndex);

// Lets go of what the live readings hold: the backend's link (a USB stream
// stops, the sound input closes) and the logger port, so that the next
// window can open the port. The Current Readings window calls it when it
// closes, the engine after every calibration read. The sound file played
// for the EZ logger is asked for again at the next start (the last one is
// offered).
void ReleaseLiveLink(ProgramState& s, Services& services);

// The live readings run: the Current Readings loop (between its passes or
// inside one) or the USB box's stream.
bool LiveReadingsRun(const ProgramState& s);

// Ends the stream that runs on after the engine returned (the USB box's),
// when one runs on `display`: the window that shows it closes, or restarts
// the readings.
void EndLiveStream(ProgramState& s, const LiveDisplay* display);

// ---- pieces the backends share ------------------------------------------------------

// Opens the logger port as the engine does (Comm1 on c.engine.port at
// 38400 or 9600 baud by Pref 34, RTS and DTR by Pref 31). False when the
// port could not be opened (its fault is kept in lastError).
bool OpenLivePort(LiveContext& c);

// The retry and port search after a reply did not come (6.140). `state`:
// ReadingsCount as the caller passes it. Returns 1 try again (the port was
// reopened or moved), 2 give up (the message screen was shown and
// StopReadings is 1), 0 when the user chose the demonstration readings.
int RetryLivePort(LiveContext& c, int& attempts, int state, std::string& reply, double referenceTime);

// A box that answers the identification (224, 225, 226) on the open port
// with a known model code.
bool IdentifyClassicBox(LiveContext& c);

// One pass of the demonstration readings (6.140).
void DemoReadingsPass(LiveContext& c);

} // namespace zl
