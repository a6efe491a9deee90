#include "comms/UsbLive.h"

#include <algorithm>

#include "comms/CalibrationRead.h"
#include "comms/LiveDisplay.h"
#include "comms/LiveEngine.h"
#include "comms/LiveRules.h"
#include "comms/UsbBox.h"
#include "comms/UsbCommands.h"
#include "comms/UsbFrame.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "specs/LoggerRates.h"

namespace zl {

namespace {

constexpr int kUsbSlotRate = 5;        // logger section: the sampling-rate choice
constexpr int kUsbSlotRateDefault = 2; // 50 samples per second
constexpr int kUsbScanCount = 27;
constexpr int kUsbSwitchFirst = 4, kUsbSwitchLast = 17;
constexpr int kReadingsCountCap = 10000;

std::string usbNum(long long n) { return Str(n); }

std::string& usbSlot(ProgramState& s, int item) { return s.specs.SpecStrings[s.layout.slot(kSpecLogger, item)]; }

class UsbBackend : public LiveBackend {
public:
    ~UsbBackend() override
    {
        // The port's receive handler and the window's watchdog reach this
        // backend: they go with it, and the work it has queued goes with
        // its owner token.
        if (state_) stopStream(*state_);
    }
    LiveStep start(LiveContext& c) override;
    LiveStep read(LiveContext& c) override { (void)c; return LiveStep::Ok; }
    long rawReading(LiveContext& c, int channel) override
    {
        // A time-out step shows the lost link as zero readings; the sample
        // table (the recording) keeps what the box delivered.
        if (stream_->silent) return 0;
        return c.s.usb.UsbSamples.at(channel, c.s.usb.UsbSampleCount);
    }
    std::optional<long> calibrationSample(LiveContext& c, int channel) override;
    bool streams() const override { return true; }
    void afterPass(LiveContext& c) override;
    void finish(LiveContext& c) override { stopStream(c.s); }
    void endStream(ProgramState& s, const LiveDisplay* display) override
    {
        if (stream_->port && stream_->windows.display == display) stopStream(s);
    }

private:
    // What the receive event and the watchdog need between the engine's calls.
    struct Stream {
        ProgramState* s = nullptr;
        Services* services = nullptr;
        LiveWindows windows;
        std::array<int16_t, 5> divisors{};
        SerialPort* port = nullptr;
        UsbReceiver rx;
        int watchdogTicks = 0;
        int rxEventCount = 0;
        bool silent = false;     // a time-out step runs
    };

    bool clearBox(LiveContext& c, SerialPort& p);
    // The port's receive event (and the watchdog's time-out), one step of
    // the program's steps: an event that comes while a step runs (from
    // the events a step yields to) is taken when that step has returned, so
    // the stream's records enter the table in the order they came.
    void receive();
    // One live step of the receiver. False: stop taking bytes.
    bool liveStep(bool timeOut);
    void watchdogTick();
    // The one end of a running stream, whatever ends it (a stop asked by
    // any window, the user's stop, the box gone): the box is told to stop,
    // the port closes and the window that shows the stream is told, which
    // ends the take there and closes, shows its closing frame or starts
    // the readings again.
    void streamEnds(ProgramState& s);
    void stopStream(ProgramState& s);

    std::string request_;   // the kept start request
    ProgramState* state_ = nullptr;   // set at the start
    std::optional<StepGate::Owner> stepOwner_;   // made at the start, for the steps of the stream
    std::shared_ptr<Stream> stream_ = std::make_shared<Stream>();
};

bool UsbBackend::clearBox(LiveContext& c, SerialPort& p)
{
    // Clearing: a box still streaming from an earlier run is told to stop
    // until its port stays empty. A box that never stops is given up after
    // five seconds (or when the user stops the readings).
    Clock& clock = c.clock();
    const double start = clock.secondsSinceMidnight();
    const auto overdue = [&] {
        const double t = clock.secondsSinceMidnight() - start;
        return t < 0 || t > kUsbClearingLimit;
    };
    for (;;) {
        if (c.s.flags.StopReadings == 1) return false;
        if (overdue()) {
            c.dialogs().message("Not Responding on Com " + usbNum(c.engine.port));
            return false;
        }
        const bool had = !p.input().empty();
        clock.yield();
        if (had) {
            clock.Delay(0.2);
            p.output(UsbStreamFrame(0));
            for (int i = 0; i < 3 && !p.input().empty(); ++i) clock.yield();
            continue;
        }
        (void)p.input();
        if (p.input().empty()) break;
    }
    p.output(UsbStreamFrame(0));
    for (int i = 0; i < 50 && !p.input().empty(); ++i) clock.yield();
    return true;
}

LiveStep UsbBackend::start(LiveContext& c)
{
    ProgramState& s = c.s;
    LiveEngine& e = c.engine;
    Clock& clock = c.clock();
    state_ = &s;
    if (!stepOwner_) stepOwner_.emplace(s.steps, this);
    s.live.UsbEventsHeld = 1;
    clock.yield();
    SerialPort* p = e.logPort(c);
    if (!p) return LiveStep::GiveUp;
    p->setReceiveHandler({});
    SetUsbPortSettings(*p, e.port);
    s.live.UsbRxMode = c.mode == kLiveModeScreen ? 0 : 1;
    stream_->rx.reset();
    p->setPortOpen(true);
    const auto fail = [&](const std::string& text) {
        if (!text.empty()) c.dialogs().message(text);
        s.flags.StopReadings = 1;
        s.flags.UsbStreamState = 0;
        p->setPortOpen(false);
        return LiveStep::GiveUp;
    };
    if (p->fault() == kCommFaultInvalidPort || p->fault() == kCommFaultPortOpen || !p->portOpen()) {
        e.lastError = p->fault();
        e.lastErrorText = p->faultText();
        if (s.logger.RezeroState > 0) s.logger.RezeroState = -5;
        return fail("No USB Communications, Com Port #" + usbNum(e.port) + " is Invalid.\r\rUse the 'Find' button in "
                    "the Zephlog Specs screen to find the correct Com Port for your USB device.");
    }
    // The start.
    e.switchChannel = 0;
    for (int ch = kUsbSwitchFirst; ch <= kUsbSwitchLast; ++ch)
        if (s.channels.ChannelType[static_cast<size_t>(ch)] == "Recording Switch") {
            e.switchChannel = ch;
            break;
        }
    s.usb.UsbSamples.clear();
    s.usb.UsbSampleCount = 0;
    s.usb.TakeSpan = {};
    s.live.UsbCommsShown = 0;
    if (c.display()) c.display()->armUsbWatchdog(0, {});
    if (!clearBox(c, *p)) {
        if (s.logger.RezeroState > 0) s.logger.RezeroState = -5;
        return fail({});
    }
    ConfigureUSBBox(s, c.services, *p, stream_->rx, c.mode);
    if (c.mode == kLiveModeUsbInfo || c.mode == kLiveModeUsbCals) {
        p->setPortOpen(false);
        return LiveStep::Ok;
    }
    if (s.dat.LoggerSubModel != 1) {
        p->output(BuildUSBPacket(kUsbPrepareWrite));
        clock.Delay(0.3);
        (void)p->input();
        p->output(BuildUSBPacket(kUsbSaveSettings));
        clock.Delay(0.7);
        for (int i = 0; i < 50 && !p->input().empty(); ++i) clock.Delay(0.1);
        clock.Delay(0.1);
    }
    bool corrected = false;
    const int rate = LiveRateFromCode(WholeNumber(usbSlot(s, kUsbSlotRate), 0), corrected);
    if (corrected) {
        c.dialogs().message("Highest Sampling Frequency for Zephlog USB is limited to 50 and will be changed "
                            "accordingly.");
        usbSlot(s, kUsbSlotRate) = usbNum(kUsbSlotRateDefault).substr(1);
        if (c.windows.setLoggerSampleRateChoice) c.windows.setLoggerSampleRateChoice(kUsbSlotRateDefault);
    }
    s.live.SampleRate = rate;
    if (s.flags.StopReadings == 1) {
        p->setPortOpen(false);
        return LiveStep::Stopped;
    }
    (void)p->input();
    clock.Delay(0.2);
    if (s.live.UsbRxMode == 1) {
        request_ = BuildUSBPacket(kUsbOneRecord);
    } else {
        const UsbStreamPlan plan = UsbStreamPlanFor(c.mode, rate, s.config.ScreenUpdatesPerSec);
        request_ = UsbStreamFrame(plan.periodByte);
        s.live.UsbPacketsPerUpdate = plan.packetsPerUpdate;
    }
    p->output(request_);
    clock.Delay(0.2);
    (void)p->input();
    clock.yield();
    if (p->fault() == kCommFaultPortClosed || p->fault() == kCommFaultDeviceUnavailable || !p->portOpen())
        return fail("Not Responding on Com " + usbNum(e.port));
    // The stream: the receive event takes the data from here on.
    e.clock = static_cast<double>(s.usb.RpmClockRate);
    if (s.dat.LoggerSubModel == 1) s.live.ReadingsViewAnalog = 1;
    e.firstAnalog = 4;
    e.scanCount = kUsbScanCount;
    s.usb.UsbRxTimedOut = 0;
    s.usb.UsbStreamStartTime = clock.secondsSinceMidnight();
    Stream& st = *stream_;
    st.s = &s;
    st.services = &c.services;
    st.windows = c.windows;
    st.divisors = e.divisors;
    st.port = p;
    st.watchdogTicks = 0;
    st.rxEventCount = 0;
    s.live.UsbEventsHeld = 0;
    if (c.mode == kLiveModeScreen) {
        // The handlers may outlive this backend (the window keeps its
        // watchdog): they do nothing once it has gone.
        std::weak_ptr<Stream> weak = stream_;
        p->setReceiveHandler([this, weak](int event) {
            if (weak.expired() || event != kCommEventReceive) return;
            state_->steps.run("USB receive", this, [this] { receive(); });
        });
        if (c.display() && s.live.UsbRxMode != 1)
            c.display()->armUsbWatchdog(kUsbWatchdogMs, [this, weak] {
                // While a step runs the link is not silent: the tick is
                // not counted.
                if (weak.expired() || state_->steps.busy()) return;
                state_->steps.run("USB watchdog", this, [this] { watchdogTick(); });
            });
    }
    return LiveStep::Ok;
}

void UsbBackend::watchdogTick()
{
    Stream& st = *stream_;
    if (!st.s || !st.port) return;
    if (++st.watchdogTicks < kUsbWatchdogTicks) {
        st.s->usb.UsbRxTimedOut = 0;
        return;
    }
    st.s->usb.UsbRxTimedOut = 1;
    receive();
}

void UsbBackend::receive()
{
    Stream& st = *stream_;
    if (!st.s || !st.port) return;
    ProgramState& s = *st.s;
    // The window the stream shows on stays while the step runs (held as
    // the whole window, whatever part of it the display is).
    StepGate::Hold window(s.steps, st.windows.display ? dynamic_cast<const void*>(st.windows.display) : nullptr);
    if (s.live.UsbEventsHeld == 1) return;
    st.watchdogTicks = 0;
    if (!st.port->portOpen() && s.flags.StopReadings != 1) {
        // The box has gone (its port closed under the stream): the stream
        // ends as a stop ends it, and the user is told why.
        s.flags.StopReadings = 1;
        if (st.services) st.services->dialogs.message("Not Responding on Com " + usbNum(TheLiveEngine(s).port));
    }
    if (s.flags.StopReadings == 1) {
        // A stop asked by any window (or the box gone) ends the stream
        // where the user sees it.
        streamEnds(s);
        return;
    }
    if (s.usb.UsbRxTimedOut == 1) {
        // Silence: the engine shows the lost link.
        liveStep(true);
        return;
    }
    TakeUsbFrames(s, *st.port, st.rx, [this] { return liveStep(false); });
    if (st.port && st.port->fault() == kCommFaultCountWaiting) {
        s.usb.UsbRxTimedOut = 1;
        liveStep(true);
    }
}

bool UsbBackend::liveStep(bool timeOut)
{
    Stream& st = *stream_;
    ProgramState& s = *st.s;
    if (!timeOut) {
        // One engine pass per UsbPacketsPerUpdate + 1 data frames.
        s.usb.UsbWeatherRequest = 2;
        if (++st.rxEventCount <= s.live.UsbPacketsPerUpdate) return true;
        s.live.ReadingsCount = std::min(s.live.ReadingsCount + 1, kReadingsCountCap);
    } else {
        s.live.IntakeAirChannel = 0;
    }
    if (s.live.UsbRxMode == 0 && s.flags.UsbStreamState == 1) {
        LiveWindows windows = st.windows;
        st.silent = timeOut;
        ReadCurrentValues(s, *st.services, windows, st.divisors, kLiveModeScreen, 0);
        st.silent = false;
    }
    st.rxEventCount = 0;
    bool more = !timeOut && s.flags.StopReadings != 1;
    if (s.flags.StopReadings == 1 || s.flags.UsbStreamState == 2) {
        streamEnds(s);
        more = false;
    }
    return more;
}

void UsbBackend::streamEnds(ProgramState& s)
{
    LiveDisplay* display = stream_->windows.display;
    stopStream(s);
    if (display) display->usbStreamEnded(s.prefs.Pref[kPrefWindows7Fix] == 1);
}

void UsbBackend::stopStream(ProgramState& s)
{
    Stream& st = *stream_;
    // The window may be gone (closing it stops the readings): its watchdog
    // went with it, and it is not touched here.
    if (st.port) {
        st.port->setReceiveHandler({});
        st.port->setPortOpen(false);
    }
    st.port = nullptr;
    st.windows = {};
    s.flags.UsbStreamState = 0;
}

std::optional<long> UsbBackend::calibrationSample(LiveContext& c, int channel)
{
    ProgramState& s = c.s;
    SerialPort* p = c.engine.logPort(c);
    if (!p || !p->portOpen()) return std::nullopt;
    Clock& clock = c.clock();
    s.usb.UsbSamples.set(1, 0, -99);
    p->output(request_);
    clock.Delay(0.1);
    bool got = false;
    const auto taken = [&] {
        if (TakeUsbFrames(s, *p, stream_->rx) > 0) got = true;
        return got || s.flags.StopReadings > 0;
    };
    clock.Delay(kUsbRecordWait, taken);
    taken();
    if (s.flags.StopReadings > 0) return std::nullopt;
    if (!got) {
        c.dialogs().message("No reading came from the Zephlog USB box on Com Port #" + usbNum(c.engine.port) +
                            ".  Check its cable and power and take the reading again.",
                            MsgButtons::OK, MsgIcon::Exclamation);
        return std::nullopt;
    }
    return s.usb.UsbSamples.at(channel, 0);
}

void UsbBackend::afterPass(LiveContext& c)
{
    ProgramState& s = c.s;
    LiveEngine& e = c.engine;
    // The start switch.
    if (s.config.AllowSwitchStart == 1) {
        const bool stuck = UsbStartSwitchPass(e.sw, s.usb.UsbSwitchBits, c.clock().secondsSinceMidnight(),
                                              s.comms.RecordingStarted, s.usb.UsbStreamStartTime,
                                              s.flags.StartRecordingRequest, s.flags.LoggerCommandRequest);
        if (stuck) c.dialogs().message(kSwitchStuckMessage);
    }
    // The stream's state on the status line.
    if (s.flags.UsbStreamState != 1 || !c.display()) return;
    if (s.flags.StopReadings == 1) return;
    if (s.live.UsbCommsShown == 0) {
        c.display()->setStatus("USB Communications Established, Com Port #" + usbNum(e.port));
        s.live.UsbCommsShown = 1;
        if (s.usb.UsbBoxIdentified == 1) {
            s.usb.UsbComPort = e.port;
            s.usb.UsbDeviceMini = s.dat.LoggerSubModel;
        }
    }
    if (s.usb.UsbRxTimedOut == 1) c.display()->setStatus("No USB Communications, Com Port #" + usbNum(e.port));
}

} // namespace

std::unique_ptr<LiveBackend> MakeUsbBackend()
{
    return std::make_unique<UsbBackend>();
}

} // namespace zl
