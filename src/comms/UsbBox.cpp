/*
 * Runs the exchanges with a USB box that lie outside its data stream, over a port that the caller
 * opens, except for the fan-off at exit, which opens its own. Bytes read from the port pass
 * through a receiver that joins them into frames, and the record parser puts their content into
 * the program state. The service routine sends a command, waits while text frames are taken in,
 * then looks at the state for the answer. This works only while UsbRxMode is the text mode, so
 * that mode is switched on for the questions and the caller's mode is put back on each way out.
 */
#include "comms/UsbBox.h"

#include <optional>

#include "comms/LiveEngine.h"
#include "comms/UsbCommands.h"
#include "comms/UsbFrame.h"
#include "comms/UsbRecord.h"
#include "core/LiveTake.h"
#include "core/NumberRange.h"
#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/ChannelTexts.h"

namespace zl {

namespace {

constexpr int kUsbInBuffer = 1024;
constexpr int kUsbOutBuffer = 512;
constexpr int kModeReadCals = 25;
constexpr int kModeSendCals = 26;
constexpr int kUsbTries = 3;
constexpr size_t kTakenBelow = 16;     // fewer bytes back: the box took the command
constexpr double kByteGap = 0.05;
constexpr int kPrefSecondRpmSet = 39;
constexpr int kPrefUsbFilter = 40;
constexpr int kPrefUsbOutputs = 47;

std::string& usbLoggerSlot(ProgramState& s, int item)
{
    return s.specs.SpecStrings[s.layout.slot(kSpecLogger, item)];
}

// The service routine's exchange: sends, waits while the receiver takes
// the text frames, reads what the box sent back.
struct UsbService {
    ProgramState& s;
    Services& services;
    SerialPort& port;
    UsbReceiver& rx;

    // Text frames are taken during the delay and once more after it, so bytes that came at its
    // very end count too. In another mode the bytes stay in the port, where tries() can count
    // them.
    void wait(double seconds)
    {
        services.clock.Delay(seconds, [this] {
            if (s.live.UsbRxMode == kUsbTextMode) TakeUsbFrames(s, port, rx);
            return false;
        });
        if (s.live.UsbRxMode == kUsbTextMode) TakeUsbFrames(s, port, rx);
    }
    void sendBytewise(const std::string& frame)
    {
        for (char c : frame) {
            port.output(std::string(1, c));
            services.clock.Delay(kByteGap);
        }
    }
    // Up to three sends, until fewer than 16 bytes come back.
    void tries(const std::string& frame, double before, double after, bool pauseBetween)
    {
        // A try ends the loop when fewer than 16 bytes are waiting, and an empty answer counts as
        // well. After the third try the routine returns without reporting anything. A 6-byte frame
        // with waits of 0.3 and 0.2 takes 0.3 + 6 * 0.05 + 0.2 = 0.8 seconds per try.
        for (int send = 1; send <= kUsbTries; ++send) {
            if (send > 1 && pauseBetween) wait(0.5);
            wait(before);
            sendBytewise(frame);
            wait(after);
            if (port.input().size() < kTakenBelow) return;
        }
    }
    // Input length 0 makes one read return everything that waits, so leftovers are not counted as
    // the answer to the next frame.
    void empty()
    {
        port.setInputLen(0);
        (void)port.input();
    }
};

// The firmware version; nullopt when four requests brought none (the fifth
// is sent and not waited for).
std::optional<double> readVersion(UsbService& io)
{
    // Needs the text mode set by the caller: otherwise wait() takes no frames and the version text
    // stays empty. The text is cleared before each request so that a fragment of an earlier answer
    // cannot mix with the new one. A silent box costs four waits of 0.2 seconds.
    ProgramState& s = io.s;
    for (int request = 1;; ++request) {
        s.usb.UsbVersionRequest = 1;
        s.usb.UsbVersionText.clear();
        io.port.output(BuildUSBPacket(kUsbVersion));
        if (request > kUsbVersionRequests) return std::nullopt;
        io.wait(0.2);
        if (const auto v = UsbVersionFromText(s.usb.UsbVersionText)) return *v;
    }
}

} // namespace

void SetUsbPortSettings(SerialPort& port, int comPort)
{
    // The port is closed before its number and buffers change. The old fault is cleared so that a
    // fault seen after opening belongs to the new settings.
    port.setPortOpen(false);
    port.clearFault();
    port.setCommPort(comPort);
    port.setSettings(kSettings256000);
    port.setBufferSizes(kUsbInBuffer, kUsbOutBuffer);
    port.setInputLen(0);
}

// A frame may be split over several calls, because `rx` keeps the unfinished part; pass the same
// receiver each time and reset it only to drop that part.
int TakeUsbFrames(ProgramState& s, SerialPort& port, UsbReceiver& rx, const std::function<bool()>& afterData)
{
    if (!port.portOpen()) return 0;
    port.setInputLen(0);
    const std::string bytes = port.input();
    int data = 0;
    const UsbRecordOptions base{.subModel = s.dat.LoggerSubModel,
                                .secondRpmSet = s.prefs.Pref[kPrefSecondRpmSet] == 1,
                                .recordingStarted = 0,
                                .rxMode = s.live.UsbRxMode};
    for (char c : bytes) {
        switch (rx.push(static_cast<uint8_t>(c))) {
        case UsbRxEvent::None: continue;
        case UsbRxEvent::BadCrc:
        case UsbRxEvent::TooLong: ++s.usb.UsbBadFrames; continue;
        case UsbRxEvent::Frame: break;
        }
        // Recording state and mode are read again for each frame, since handling one frame or
        // running `afterData` can change them while later bytes of the same read still wait.
        UsbRecordOptions o = base;
        o.recordingStarted = s.comms.RecordingStarted;
        o.rxMode = s.live.UsbRxMode;
        if (rx.type() == kUsbPacketData) {
            // A full take keeps what it holds: the live readings' next pass
            // stops the recording.
            if (o.recordingStarted != 1 || !LiveTakeFull(s)) {
                ParseUSBRecord(s.usb, rx.payload(), o);
                if (o.recordingStarted == 1) CountUsbTake(s.usb, s.live.SampleRate);
            }
            // A data frame counts, and `afterData` runs, even when a full take kept the record
            // from being parsed.
            ++data;
            // The bytes behind this frame have already left the port, so stopping here drops them.
            if (afterData && !afterData()) break;
        } else if (rx.type() == kUsbPacketText && o.rxMode == kUsbTextMode) {
            ParseUSBRecord(s.usb, rx.payload(), o);
        }
    }
    return data;
}

double ConfigureUSBBox(ProgramState& s, Services& services, SerialPort& port, UsbReceiver& rx, int mode,
                       bool weatherBox)
{
    // The weather box skips the whole block below: no version is asked, `mode` has no effect, and
    // the default version is returned.
    UsbService io{s, services, port, rx};
    double version = kUsbDefaultVersion;
    if (!weatherBox) {
        s.usb.UsbVersionRequest = 0;
        s.usb.UsbRxTimedOut = 0;
        s.usb.UsbVersionText.clear();
        // Kept so that each exit from this block can restore it; a new return added here must do
        // the same.
        const int keptMode = s.live.UsbRxMode;
        s.live.UsbRxMode = kUsbTextMode;
        rx.reset();
        services.clock.yield();
        s.live.UsbEventsHeld = 0;
        const std::optional<double> read = readVersion(io);
        version = read.value_or(kUsbDefaultVersion);
        // Only the two calibration modes stop at a silent box. For other modes the configuration
        // goes on with version 1.03, which leaves out the filter and divider frames.
        if ((mode == kModeSendCals || mode == kModeReadCals) && !read) {
            // Nothing to read or load with a box that does not answer: the
            // caller says "Not communicating." instead of a result.
            s.live.UsbRxMode = keptMode;
            s.flags.StopReadings = 1;
            if (s.logger.RezeroState > 0) s.logger.RezeroState = -5;
            return version;
        }
        if (mode == kModeSendCals) {
            s.usb.UsbVersionRequest = 0;
            for (int t = 0; t < 4; ++t) {
                // From version 1.06 on, each block needs its own prepare command first. The four
                // blocks and the closing frame then take 4 * 0.8 + 0.5 = 3.7 seconds of waits,
                // against 2.5 without it.
                if (UsbVersionHundredths(version) >= 106) {
                    port.output(BuildUSBPacket(kUsbPrepareWrite));
                    io.wait(0.3);
                }
                io.wait(0.2);
                port.output(UsbDefaultCalibrationFrame(t));
                io.wait(0.3);
            }
            io.wait(0.2);
            port.output(UsbCalibrationCloseFrame());
            io.wait(0.3);
            s.live.UsbRxMode = keptMode;
            s.flags.StopReadings = 1;
            services.dialogs.message("4 Thermocouple calibrations loaded.");
            return version;
        }
        if (mode == kModeReadCals) {
            // The calibration lines only (the version has its own line at the end).
            s.usb.UsbVersionRequest = 0;
            s.usb.UsbVersionText.clear();
            for (int t = 0; t < 4; ++t) {
                s.usb.UsbVersionText += "TC #" + Str(static_cast<long long>(t + 1)) + "  ";
                io.wait(0.2);
                port.output(UsbReadCalibrationFrame(t));
                io.wait(0.3);
            }
            s.usb.UsbVersionText += "Firmware Version # " + Trim(StrSingle(static_cast<float>(version)));
            s.live.UsbRxMode = keptMode;
            s.flags.StopReadings = 1;
            services.dialogs.message(s.usb.UsbVersionText + "\rRPM Config = " +
                                     Str(static_cast<long long>(s.usb.UsbRpmConfigRead)));
            return version;
        }
        // The mode goes back before the configuration frames: in text mode the waits would take
        // the box's bytes out of the port before tries() could count them.
        s.live.UsbRxMode = keptMode;
        // The RPM configuration goes first, byte by byte, without pauses between its tries.
        io.empty();
        io.wait(0.05);
        s.usb.RpmClockRate = GetRpmConfiguration(s.prefs.Pref[kPrefSecondRpmSet]).clock;
    }
    UsbConfigureInput in;
    in.version = version;
    in.subModel = s.dat.LoggerSubModel;
    in.pref39 = s.prefs.Pref[kPrefSecondRpmSet];
    in.pref40 = PrefChoice(s.prefs, kPrefUsbFilter);
    in.pref47 = s.prefs.Pref[kPrefUsbOutputs];
    in.rpmDivider = ParseChannelDesc(s.channels.ChannelType[1]).Divisor;
    in.weatherSource = WholeNumber(usbLoggerSlot(s, kLoggerWeatherSourceItem), 0);
    in.weatherBox = weatherBox;
    const UsbConfigurePlan plan = UsbConfigureFrames(in);
    for (size_t i = 0; i < plan.frames.size(); ++i) {
        // Frame 0 is the RPM configuration only for a logger box. For the weather box it is the
        // output command, which gets the ordinary waits and pauses.
        const bool first = i == 0 && !weatherBox;
        io.tries(plan.frames[i], first ? 0.3 : 0.1, 0.2, !first);
        io.empty();
    }
    services.clock.yield();
    // Reached by configuration only; the calibration modes have returned before this.
    s.usb.UsbBoxIdentified = 1;
    return version;
}

bool CloseUSBBox(ProgramState& s, Services& services)
{
    // Without a usable port number or a port factory nothing is touched, and the live link stays
    // as it is.
    if (s.usb.UsbComPort < 1 || s.usb.UsbComPort > 16 || !services.serialPorts) return false;
    // The live link is released first, as it may hold the very port that is opened below.
    if (s.live.engine && s.live.engine->comm1) {
        ReleaseLiveLink(s, services);
        services.clock.yield();
    }
    const auto port = services.serialPorts->create();
    SetUsbPortSettings(*port, s.usb.UsbComPort);
    port->setPortOpen(true);
    if (port->fault() != 0) return false;
    // Half a second after opening, whatever the box has sent is read away before the command goes
    // out.
    services.clock.Delay(0.5);
    (void)port->input();
    port->output(UsbFanOffFrame());
    // The port stays open for a second so that the frame can leave before closing. No answer is
    // checked, so true means sent, not confirmed.
    services.clock.Delay(1.0);
    port->setPortOpen(false);
    return true;
}

std::string UsbFanOffMessage(int deviceMini)
{
    // Any value other than 1 gives the wording for the full box, including the closing note about
    // power.
    const bool mini = deviceMini == 1;
    std::string text = std::string("Now turning off fan to Zephlog USB ") + (mini ? "Mini" : "III") +
                       " logger.\r\rWhen you restart this Zephlog program to run actual tests, your fan " +
                       (mini ? "will" : "may") +
                       " not be running until you go into the 'Current Readings' screen.  For best accuracy you may "
                       "want to go into the 'Current Readings' screen 5 minutes or more before you run your first "
                       "test, even with the engine not running.  This will better ensure the weather sensors are "
                       "getting a good weather reading.";
    if (!mini)
        text += "\r\rNote:  Fan will stay off unless power to the Zephlog goes OFF and ON, then the fan comes back ON.";
    return text;
}

} // namespace zl
