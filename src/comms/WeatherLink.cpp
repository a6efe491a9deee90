/*
 * Runs one weather call as a small state machine in which the current step returns the next one
 * until the call ends. A search opens a candidate port, a serial box is told apart and set up, a
 * reading is taken in the way of its kind, and a last step works out the dew point and the
 * corrected barometer. Missing or bad answers lead back to the reading, the search or the
 * identification, with counters deciding when to report or ask the user. What a later call needs
 * stays in the program state, the caller's ports and the reading. Beside live readings the call
 * works on borrowed USB state.
 */
#include "comms/WeatherLink.h"

#include <optional>
#include <utility>

#include "calc/SensorCalibration.h"
#include "calc/WeatherCorrection.h"
#include "comms/LiveEngine.h"
#include "comms/UsbBox.h"
#include "comms/UsbFrame.h"
#include "comms/WeatherCodec.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/SpecUnits.h"

namespace zl {

namespace {

// Both slots hold the port less one as text, so "4" stands for port 5; every read adds 1 and every
// write takes it off again.
constexpr int kWeatherPortSlot = 3;       // logger section: the station's port minus 1
constexpr int kLoggerPortSlot = 2;        // logger section: the logger's port minus 1
constexpr int kWeatherGiveUpPorts = 10;
constexpr int kImplausibleReads = 3;
constexpr int kDamagedInARow = 3;
constexpr double kStationReplyWait = 1.0;
constexpr double kBoxReplyWait = 2.0;
constexpr double kUsbWeatherWait = 3.0;
constexpr double kMillibarPerInHgSensor = 33.864;   // the sensor conversions' metric barometer

// Search opens a port, Identify tells the serial boxes apart, Reading takes one set of values,
// Finish derives the rest from them and End leaves run().
enum class Go { Search, Identify, Reading, Finish, End };
// Outcome of one command to the sensor box: Text leaves the accepted reply in lastReply_, Empty
// lets the caller send again or reopen the port, Restart goes back to identify(), and End ends the
// call.
enum class Reply { Text, Empty, Restart, End };

// What the link shares with the logger's own link (the USB record table,
// the sub-model its records are parsed by, the USB receiver's hand-shake),
// lent to it for one call beside the live readings and given back as it
// was: the readings' take stays whole, and their records are parsed as
// their box's.
class LentLoggerState {
public:
    // The swap puts fresh tables in the program state without copying the take. The count has to
    // go to 0 with them, because it is the index of the newest record and would otherwise point
    // into the table that was taken away.
    explicit LentLoggerState(ProgramState& s)
        : s_(s), count_(s.usb.UsbSampleCount), subModel_(s.dat.LoggerSubModel), commsShown_(s.live.UsbCommsShown),
          eventsHeld_(s.live.UsbEventsHeld)
    {
        std::swap(samples_, s.usb.UsbSamples);
        std::swap(span_, s.usb.TakeSpan);
        s.usb.UsbSampleCount = 0;
    }
    // A destructor restores the state on every way out, exceptions included, so the early returns
    // of the link need no restoring code. The records of the weather box go away with this object.
    ~LentLoggerState()
    {
        std::swap(samples_, s_.usb.UsbSamples);
        std::swap(span_, s_.usb.TakeSpan);
        s_.usb.UsbSampleCount = count_;
        s_.dat.LoggerSubModel = subModel_;
        s_.live.UsbCommsShown = commsShown_;
        s_.live.UsbEventsHeld = eventsHeld_;
    }
    LentLoggerState(const LentLoggerState&) = delete;
    LentLoggerState& operator=(const LentLoggerState&) = delete;

private:
    ProgramState& s_;
    UsbSampleTable samples_;
    UsbTakeSpan span_;
    int count_, subModel_, commsShown_, eventsHeld_;
};

class WeatherCall {
public:
    WeatherCall(ProgramState& s, Services& services, WeatherLinkPorts& ports, WeatherStationReading& r, int mode,
                bool besideReadings)
        : s_(s), sv_(services), ports_(ports), r_(r), mode_(mode), besideReadings_(besideReadings)
    {
    }

    void run(double elevation);

private:
    std::string& slot(int n) { return s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, n)]; }
    Clock& clock() { return sv_.clock; }
    SerialPort& port() { return *ports_.comm1; }
    bool loopStopped() const { return s_.weather.WeatherLoopState != 0; }
    // The readings asked the call to end, or the weather window did (its
    // Close or its close box: the port it reads is closed then, and a
    // wait for the box's reply would run out and ask to try again).
    bool callStopped() const { return s_.flags.StopReadings == 1 || loopStopped(); }

    // A count of 3000 gives 15000, of which the 5000 above 10000 add only 25: 10025 units, or
    // about 0.1 s in pause().
    void computePause() { pause_ = WeatherPauseCount(s_.edition.CpuSpeedCount); }
    // A pause of P x 10 microseconds; a single yield until P is computed.
    // False when the window asked the loop to stop.
    bool pause()
    {
        if (pause_ <= 0) clock().yield();
        else clock().Delay(pause_ * 1e-5, [this] { return loopStopped(); });
        return !loopStopped();
    }

    Go search();
    Go nextPort();
    Go giveUp();
    Go identify();
    Go setupExchange();
    Reply replyWait(const std::string& command);
    Reply askTryAgain(bool received);
    Go readLoop();
    Go readMini();
    Go readSensorBox();
    Go readUsbBox();
    Go openUsbBox();
    void lookUpUsbBoxConversion();
    void lookUpConversion(const SensorContext& ctx, const std::array<int, 3>& channels);
    Go readingMissing();
    Go plausibleReading(const WeatherReading& w, bool metric);
    Go finish(double elevation);
    bool openStation();
    void lookUpSensorBoxConversion();

    ProgramState& s_;
    Services& sv_;
    WeatherLinkPorts& ports_;
    WeatherStationReading& r_;
    int mode_;
    // The live readings run beside the call: their stop and stream flags
    // are theirs.
    bool besideReadings_;
    // Computed in search(), so a mode 1 call that goes straight to its reading has 0 here and
    // pause() just yields.
    double pause_ = 0;
    int port_ = 0;
    int firstPort_ = 0;
    // The ports in the order of the search; the size is the number of tries and the list goes into
    // the not-found message.
    std::vector<int> tried_;
    // Fresh starts of the exchange with the sensor box. Above 2, replyWait() asks the user instead
    // of starting over; identify() sets it back once it is above 5.
    int restarts_ = 0;
    // Counts both silent and refused commands, across commands: an accepted reply does not reset
    // it, a restart after a refused command or a Yes to the question does.
    int missing_ = 0;
    int badPackets_ = 0;
    int implausibleReads_ = 0;
    // Limits the reopening after a port fault in readSensorBox() to once per call.
    bool reopened_ = false;
    std::string lastReply_;
};

void WeatherCall::run(double elevation)
{
    if (!ports_.comm1) {
        r_.failed = 1;
        return;
    }
    // Mode 1 relies on the port that an earlier call left open, and the number is carried along
    // only to be handed back. In mode 0 search() replaces it from the logger section.
    port_ = r_.port;
    r_.damaged = 0;
    Go g = mode_ == 0 ? Go::Search : Go::Reading;
    while (g != Go::End) {
        switch (g) {
        case Go::Search: g = search(); break;
        case Go::Identify: g = identify(); break;
        case Go::Reading:
            g = s_.weather.WeatherKind == 0   ? readLoop()
                : s_.weather.WeatherKind == 2 ? readUsbBox()
                : s_.weather.WeatherBoxText ? readSensorBox()
                                              : readMini();
            break;
        case Go::Finish: g = finish(elevation); break;
        case Go::End: break;
        }
    }
}

bool WeatherCall::openStation()
{
    SerialPort& p = port();
    // The port is closed before its number and settings change, and the old fault is cleared after
    // that, so the fault tested at the end comes from this opening.
    p.setPortOpen(false);
    p.clearFault();
    p.setCommPort(port_);
    p.setSettings(s_.weather.WeatherKind == 0 ? kSettings2400 : kSettings9600);
    p.setInputLen(0);
    p.setPortOpen(true);
    return p.fault() == 0 && p.portOpen();
}

Go WeatherCall::search()
{
    for (;;) {
        computePause();
        port_ = WholeNumber(Int(Val(slot(kWeatherPortSlot))), 0) + 1;
        // A port outside 1 to kMaxComPort is replaced by the text "0", and the second pass then
        // reads port 1, so the loop runs at most twice.
        if (port_ < 1 || port_ > kMaxComPort) {
            slot(kWeatherPortSlot) = "0";
            continue;
        }
        // Remembered once per call: nextPort() needs the starting port to decide about the
        // logger's port, and finish() to tell whether the station was found elsewhere.
        if (firstPort_ == 0) firstPort_ = port_;
        break;
    }
    // A search that starts again on the same port is not a new try, so it neither lengthens the
    // list nor brings the limit of ten nearer.
    if (tried_.empty() || tried_.back() != port_) tried_.push_back(port_);
    if (ports_.loggerPort) ports_.loggerPort->setPortOpen(false);
    port().setPortOpen(false);
    s_.dat.LoggerSubModel = 0;
    if (s_.weather.WeatherKind == 2) return openUsbBox();
    if (!openStation()) {
        // The port just tried is already in the list, so the tenth one that does not open ends the
        // search and no eleventh is opened.
        if (static_cast<int>(tried_.size()) >= kWeatherGiveUpPorts) return giveUp();
        if (ports_.setTryLabel) ports_.setTryLabel("Try #" + Str(static_cast<long long>(tried_.size())));
        clock().yield();
        return nextPort();
    }
    if (!pause()) return Go::End;
    return s_.weather.WeatherKind == 0 ? Go::Reading : Go::Identify;
}

Go WeatherCall::openUsbBox()
{
    SerialPort& p = port();
    // Beside the live readings this clears the borrowed table, not their take, since
    // LentLoggerState has swapped that out before the call began.
    s_.usb.UsbSamples.clear();
    s_.dat.LoggerSubModel = 1;
    s_.usb.UsbSampleCount = 0;
    s_.live.UsbCommsShown = 0;
    if (!besideReadings_) s_.flags.StopReadings = 0;
    // Held while the port is opened and the box configured; each way out of this stretch has to
    // set it back to 0.
    s_.live.UsbEventsHeld = 1;
    clock().yield();
    p.clearFault();
    SetUsbPortSettings(p, port_);
    p.setPortOpen(true);
    if (p.fault() == kCommFaultInvalidPort) {
        s_.live.UsbEventsHeld = 0;
        sv_.dialogs.message("No USB Communications, Com Port #" + Str(static_cast<long long>(port_)) +
                            " is Invalid.\r\rUse the 'Find' button in the Zephlog Specs screen to find the correct Com "
                            "Port for your USB device.");
        if (s_.logger.RezeroState > 0) s_.logger.RezeroState = -5;
        // The stop and stream flags belong to the live readings when these run, so the failure is
        // then reported through the reading alone.
        if (besideReadings_) {
            r_.failed = 1;
            return Go::End;
        }
        s_.flags.StopReadings = 1;
        s_.flags.UsbStreamState = 0;
        return Go::End;
    }
    if (p.fault() != 0 || !p.portOpen()) {
        s_.live.UsbEventsHeld = 0;
        if (static_cast<int>(tried_.size()) >= kWeatherGiveUpPorts) return giveUp();
        if (ports_.setTryLabel) ports_.setTryLabel("Try #" + Str(static_cast<long long>(tried_.size())));
        clock().yield();
        return nextPort();
    }
    // Waiting bytes are dropped and the receiver is reset together, so that no piece of an old
    // frame is joined to a new one.
    clock().yield();
    (void)p.input();
    if (!ports_.usbReceiver) ports_.usbReceiver = std::make_shared<UsbReceiver>();
    ports_.usbReceiver->reset();
    // The configuration is skipped for a box that is already identified, while the conversion
    // below is looked up after every opening.
    if (s_.usb.UsbBoxIdentified == 0) {
        ConfigureUSBBox(s_, sv_, p, *ports_.usbReceiver, 0, true);
        s_.usb.UsbComPort = port_;
        s_.usb.UsbDeviceMini = 1;
        s_.usb.UsbWeatherFound = 1;
    }
    s_.live.UsbEventsHeld = 0;
    if (!pause()) return Go::End;
    lookUpUsbBoxConversion();
    return Go::Reading;
}

void WeatherCall::lookUpUsbBoxConversion()
{
    // The box's channels as the USB box's: 15 barometer, 16 humidity, 13
    // temperature, looked up without corrections.
    SensorContext ctx = SensorContextFrom(s_);
    ctx.loggerFamily = 3;
    ctx.allowCorrection = false;
    ctx.loggerItem1 = "3";
    lookUpConversion(ctx, {15, 16, 13});
    s_.weather.WeatherOffset[2] += s_.calc.WeatherCalOffsets[1];
}

// The order of the channels fixes the order of the results: both callers pass barometer, humidity,
// temperature, and the reading methods index offsets and slopes as 0, 1, 2 in that order. The
// present offset and slope go into the lookup and are replaced by what it returns.
void WeatherCall::lookUpConversion(const SensorContext& ctx, const std::array<int, 3>& channels)
{
    for (size_t k = 0; k < 3; ++k) {
        const int ch = channels[k];
        const SensorCalibration c =
            GetSensorCalibration(s_.channels.ChannelType[static_cast<size_t>(ch)], "", 0, ch,
                                 s_.weather.WeatherOffset[k], s_.weather.WeatherSlope[k], ctx);
        s_.weather.WeatherOffset[k] = c.offset;
        s_.weather.WeatherSlope[k] = c.slope;
    }
}

Go WeatherCall::readUsbBox()
{
    SerialPort& p = port();
    // Set again here because a mode 1 call does not pass through openUsbBox(), and a call beside
    // the live readings gave the old value back when it ended.
    s_.dat.LoggerSubModel = 1;   // the USB weather box is the small box
    if (!ports_.usbReceiver) ports_.usbReceiver = std::make_shared<UsbReceiver>();
    p.output(BuildUSBPacket(kUsbOneRecord));
    // The box answers with one data frame. The wait ends with the window's
    // stop or after a while without a frame: a failed read either way.
    const double start = clock().secondsSinceMidnight();
    for (;;) {
        if (TakeUsbFrames(s_, p, *ports_.usbReceiver) > 0) break;
        const double now = clock().secondsSinceMidnight();
        // The clock counts from midnight, so a time before the start means that the day changed.
        // The wait ends then too, as the difference would be negative and not reach the limit for
        // almost a day.
        if (loopStopped() || s_.flags.StopReadings == 1 || now - start > kUsbWeatherWait || now < start) {
            r_.failed = 1;
            return Go::End;
        }
        clock().Delay(0.01, [this] { return loopStopped(); });
    }
    // The count is also the index of the newest record, so if several frames came at once the last
    // one is used.
    const int n = s_.usb.UsbSampleCount;
    const auto& w = s_.weather;
    r_.barometer = ports_.baroAverage.add(w.WeatherOffset[0] + w.WeatherSlope[0] * s_.usb.UsbSamples.at(15, n),
                                          r_.averageFull);
    r_.temperature = w.WeatherOffset[2] + w.WeatherSlope[2] * s_.usb.UsbSamples.at(13, n);
    r_.humidity = w.WeatherOffset[1] + w.WeatherSlope[1] * s_.usb.UsbSamples.at(16, n);
    return Go::Finish;
}

Go WeatherCall::nextPort()
{
    // With "2" in the slot (port 3) the next value is 3 (port 4). If the logger is on port 4 and
    // the search did not start there, the value becomes 4 (port 5).
    const int c = NextWeatherPortSlot(CInt(Val(slot(kWeatherPortSlot))),
                                      WholeNumber(slot(kLoggerPortSlot), 0), firstPort_);
    slot(kWeatherPortSlot) = Str(static_cast<long long>(c));
    return Go::Search;
}

Go WeatherCall::giveUp()
{
    port().setPortOpen(false);
    sv_.dialogs.message(WeatherNotFoundText(tried_));
    r_.failed = 1;
    return Go::End;
}

// A reading that did not come: on a port that answered before, the search
// starts again on it; otherwise the next port is tried.
Go WeatherCall::readingMissing()
{
    if (loopStopped()) return Go::End;
    // The stops are tested before any retry. A stop by the weather window ends the call without
    // marking it failed; a stop of the readings marks it.
    if (s_.flags.StopReadings == 1) {
        r_.failed = 1;
        return Go::End;
    }
    if (s_.weather.WeatherPortOpen == 1) return Go::Search;
    if (static_cast<int>(tried_.size()) >= kWeatherGiveUpPorts) return giveUp();
    return nextPort();
}

Go WeatherCall::readLoop()
{
    SerialPort& p = port();
    // Old bytes are read away before the command goes out, so that the count of 19 awaited below
    // belongs to the new packet.
    p.setInputLen(0);
    (void)p.input();
    if (!pause()) return Go::End;
    p.output(LoopCommand());
    if (!pause()) return Go::End;
    const double start = clock().secondsSinceMidnight();
    // Ends at 19 bytes, after a second, or when the clock passes midnight. A packet cut short by
    // the time limit is still parsed and ends up among the damaged ones, while no bytes at all
    // count as silence.
    while (p.inBufferCount() <= kLoopPacketBytes - 1) {
        const double now = clock().secondsSinceMidnight();
        if (now - start > kStationReplyWait || now < start) break;
        if (!pause()) return Go::End;
    }
    const std::string packet = p.input();
    LoopReading reading;
    const LoopStatus status = ParseLoopPacket(packet, reading);
    if (status == LoopStatus::Ok) {
        badPackets_ = 0;
        r_.temperature = reading.temperature;
        r_.humidity = reading.humidity;
        r_.barometer = reading.barometer;
        return Go::Finish;
    }
    if (status == LoopStatus::Implausible) return Go::Search;
    if (packet.empty()) return readingMissing();
    // The station answers, but the packet is damaged or cut short: it is
    // read again, and a few in a row are reported to the caller (which
    // shows its values as old and calls again) instead of being taken for
    // silence.
    if (++badPackets_ < kDamagedInARow) return Go::Reading;
    // Reached with the third bad packet: the counts 1 and 2 went back to the reading above. The
    // port is handed back so that the next call can go on with it.
    badPackets_ = 0;
    r_.damaged = 1;
    r_.port = port_;
    return Go::End;
}

Go WeatherCall::readMini()
{
    SerialPort& p = port();
    p.output(MiniReadCommand());
    clock().yield();
    const double start = clock().secondsSinceMidnight();
    while (p.inBufferCount() < kMiniReplyBytes && !loopStopped()) {
        const double now = clock().secondsSinceMidnight();
        if (now - start > kStationReplyWait || now < start) break;
        clock().Delay(0.01, [this] { return loopStopped(); });
    }
    if (loopStopped()) return Go::End;
    const std::string reply = p.input();
    // Tested before the conversion because MiniCounts() takes its characters from a full reply; a
    // shorter one is handled like silence.
    if (static_cast<int>(reply.size()) < kMiniReplyBytes) return readingMissing();
    (void)p.input();
    return plausibleReading(ConvertMiniCounts(MiniCounts(reply), s_.calc.WeatherCalOffsets), false);
}

// A serial weather box's reading (`metric`: in mBar and degrees C, as the
// sensor conversions give them in metric units): used when it is
// plausible; an impossible value is read again a few times, then reported,
// and never used.
Go WeatherCall::plausibleReading(const WeatherReading& w, bool metric)
{
    // The copy in inches of mercury and degrees F serves the plausibility limits alone; the caller
    // gets the values as they came. In metric units 1013.25 mBar becomes 1013.25 / 33.864 = 29.92,
    // which lies within 10 to 50.
    WeatherReading english = w;
    if (metric) {
        english.barometer = w.barometer / kMillibarPerInHgSensor;
        english.temperature = ConvertTemperature(w.temperature, 0);
    }
    const std::string wrong = ImplausibleWeather(english);
    if (!wrong.empty()) {
        // The first and second impossible readings in a row are read again, the third is reported.
        // A plausible one in between starts the count over.
        if (++implausibleReads_ < kImplausibleReads) return Go::Reading;
        implausibleReads_ = 0;
        sv_.dialogs.message("The weather box reads an impossible " + wrong +
                                ".  Check the weather box and its connections, then read the weather again.",
                            MsgButtons::OK, MsgIcon::Exclamation);
        r_.failed = 1;
        return Go::End;
    }
    implausibleReads_ = 0;
    r_.temperature = w.temperature;
    r_.humidity = w.humidity;
    r_.barometer = w.barometer;
    return Go::Finish;
}

Go WeatherCall::identify()
{
    if (restarts_ > 5) restarts_ = 0;
    SerialPort& p = port();
    // A silent line is the condition for the probe, since a streaming box would mix its data into
    // the answer. Up to five rounds just read the stream away; from the sixth on the stop command
    // is sent each time.
    for (int probe = 1;; ++probe) {
        clock().Delay(0.1);
        std::string in = p.input();
        if (callStopped()) return Go::End;
        if (in.empty()) {
            p.output(MiniProbeCommand());
            clock().Delay(0.3);
            in = p.input();
            // Only the length tells the boxes apart: 6 characters, or 7 with a leading carriage
            // return, mean the Mini box. Any other answer, and none at all, is taken for the
            // sensor box, whose setup then shows whether it is there.
            if (in.size() == 6 || (in.size() == 7 && in[0] == '\r')) {
                s_.weather.WeatherBoxText = 0;
                if (ports_.setCaption) ports_.setCaption("Current Weather Readings-NMB1");
                if (port_ == firstPort_) s_.weather.WeatherPortOpen = 1;
                return Go::Reading;
            }
            if (ports_.setCaption) ports_.setCaption("Current Weather Readings-NMB2");
            s_.weather.WeatherBoxText = 1;
            return setupExchange();
        }
        // The box is streaming: stop it with an empty analog set.
        clock().yield();
        if (probe > 5) {
            p.output("CA\r");
            if (replyWait("CA\r") == Reply::End) return Go::End;
        }
        if (callStopped()) return Go::End;
    }
}

Go WeatherCall::setupExchange()
{
    SerialPort& p = port();
    // The first command is put together from single characters because it holds a zero byte, at
    // which a plain text constant would end.
    const std::string commands[] = {std::string("SS") + '\x05' + '\0' + '\r', "CDNN\r", "CANNNNNNNNNYYY\r"};
    s_.live.SampleRate = 5;
    // The commands go out in this order, and one is repeated until it is accepted. The third is
    // the exception: without an accepted answer it reopens the port and starts from the probe.
    for (size_t i = 0; i < 3; ++i) {
        for (;;) {
            p.output(commands[i]);
            const Reply reply = replyWait(commands[i]);
            if (reply == Reply::End) return Go::End;
            if (reply == Reply::Restart) return Go::Identify;
            if (reply == Reply::Text) break;
            if (i == 2) {
                // No answer to the analog set: the port is opened again.
                p.setPortOpen(false);
                p.setSettings(kSettings9600);
                p.setPortOpen(true);
                if (s_.prefs.Pref[kPrefOpticalIsolator] == 1) {
                    clock().yield();
                    p.setRTSEnable(true);
                    p.setDTREnable(true);
                    clock().Delay(0.1);
                }
                return Go::Identify;
            }
        }
    }
    lookUpSensorBoxConversion();
    return Go::Reading;
}

void WeatherCall::lookUpSensorBoxConversion()
{
    SensorContext ctx = SensorContextFrom(s_);
    ctx.loggerFamily = 1;
    lookUpConversion(ctx, {12, 13, 14});   // barometer, humidity, temperature
}

// `received` picks the advice: a box that sent something is to be power cycled, a silent one gets
// the cable text. Yes clears the misses and starts over; No sets the abort request and fails the
// call.
Reply WeatherCall::askTryAgain(bool received)
{
    const std::string text = received ? kWeatherSensorBoxPowerCycle : kWeatherSensorBoxNotResponding;
    if (sv_.dialogs.message(text + "\r\rDo you want to try again?", MsgButtons::YesNo, MsgIcon::Question,
                            "Try Again?") == MsgAnswer::Yes) {
        missing_ = 0;
        ++restarts_;
        return Reply::Restart;
    }
    s_.flags.AbortRequest = 1;
    r_.failed = 1;
    return Reply::End;
}

Reply WeatherCall::replyWait(const std::string& command)
{
    SerialPort& p = port();
    // Without the logger's delimiter (the box used only as the station)
    // the reply ends with the box's own prompt.
    const std::string delimiter = s_.dat.DataDelimiter.empty() ? std::string("> ") : s_.dat.DataDelimiter;
    const bool isRa = command.rfind("RA", 0) == 0;
    std::string reply;
    const double start = clock().secondsSinceMidnight();
    bool complete = false;
    for (;;) {
        if (callStopped()) return Reply::End;
        // A reply may come in pieces, so they are collected and the whole is tested again each
        // time. For "RA" the length counts as well, since a data byte can look like the delimiter.
        reply += p.input();
        complete = isRa ? RaReplyCounts(reply, delimiter).has_value() : InStr(reply, delimiter) > 0;
        if (complete) break;
        const double now = clock().secondsSinceMidnight();
        if (now - start > kBoxReplyWait || now < start || s_.comms.ShowDemoReadings == 1) break;
        clock().Delay(0.01, [this] { return callStopped(); });
    }
    if (callStopped()) return Reply::End;
    if (!complete) {
        // The first five misses just return Empty. Starting from zero restarts, the sixth to
        // eighth raise restarts_ to 3 and the ninth asks the user.
        if (++missing_ > 5) {
            if (restarts_ > 2) return askTryAgain(!reply.empty());
            ++restarts_;
        }
        return Reply::Empty;
    }
    // The echo is compared without the carriage return, and for "SS" without its two binary bytes
    // either: "CDNN\r" is compared over 4 characters, the 5 of the "SS" command over 2.
    const size_t n = command.size() - (command.rfind("SS", 0) == 0 ? 3 : 1);
    const bool accepted = InStr(reply, "Unknown") == 0 && (isRa || reply.compare(0, n, command, 0, n) == 0);
    if (accepted) {
        lastReply_ = reply;
        return Reply::Text;
    }
    // A complete but refused reply is sent again five times; the sixth restarts the exchange, or
    // asks the user once there were more than 2 restarts.
    if (++missing_ < 6) return Reply::Empty;
    if (restarts_ > 2) return askTryAgain(true);
    missing_ = 0;
    ++restarts_;
    return Reply::Restart;
}

Go WeatherCall::readSensorBox()
{
    SerialPort& p = port();
    for (;;) {
        p.output("RA\r");
        clock().yield();
        if (p.fault() != 0 && !reopened_) {
            p.clearFault();
            p.setPortOpen(false);
            clock().yield();
            p.setPortOpen(true);
            clock().yield();
            if (!besideReadings_) s_.flags.StopReadings = 0;
            reopened_ = true;
            p.output("RA\r");
        }
        const Reply reply = replyWait("RA\r");
        if (reply == Reply::End) return Go::End;
        if (reply == Reply::Restart) return Go::Identify;
        if (reply == Reply::Empty) continue;
        break;
    }
    // The result can be used without a test below because replyWait() returns Text for "RA" only
    // after the same function, with the same delimiter, found the counts in this reply.
    const auto counts = RaReplyCounts(lastReply_, s_.dat.DataDelimiter.empty() ? "> " : s_.dat.DataDelimiter);
    double v[3];
    for (size_t k = 0; k < 3; ++k)
        v[k] = s_.weather.WeatherOffset[k] + s_.weather.WeatherSlope[k] * static_cast<double>((*counts)[k]);
    (void)p.input();
    WeatherReading w;
    w.barometer = v[0];
    w.humidity = v[1];
    w.temperature = v[2];
    return plausibleReading(w, s_.prefs.Pref[kPrefMetric] == 1);
}

Go WeatherCall::finish(double elevation)
{
    // Told for a search alone: a mode 1 call may move to another port as well, but does so without
    // this message. Storing the port as firstPort_ makes it the expected one from here on.
    if (mode_ == 0 && port_ != firstPort_ && port_ != 4) {
        sv_.dialogs.message("Weather Station found on Com Port" + Str(static_cast<long long>(port_)) + ", not Com Port" +
                            Str(static_cast<long long>(firstPort_)) +
                            " as shown in the Zephlog specs.  Your Zephlog Specs will be updated to show this Com "
                            "Port for the Weather Station.");
        slot(kWeatherPortSlot) = Str(static_cast<long long>(port_ - 1));
        firstPort_ = port_;
        s_.weather.WeatherPortOpen = 1;
    }
    r_.dewPoint = DewPointFromHumidity(r_.temperature, r_.humidity, false);
    r_.correctedBarometer = CorrectedBarometer(r_.barometer, elevation);
    // From now on a missing reading makes readingMissing() search again on this port instead of
    // moving to the next.
    s_.weather.WeatherPortOpen = 1;
    r_.port = port_;
    return Go::End;
}

} // namespace

// Str() puts a space before a positive number, so the ports 1, 3 and 4 give "Coms 1, 3, 4"
// although the code adds bare commas.
std::string WeatherNotFoundText(const std::vector<int>& portsTried)
{
    std::string t = "Weather device not found on Coms";
    for (size_t i = 0; i < portsTried.size(); ++i) t += (i ? "," : "") + Str(static_cast<long long>(portsTried[i]));
    return t;
}

void ReadWeatherStation(ProgramState& s, Services& services, WeatherLinkPorts& ports, int mode,
                        WeatherStationReading& r, double elevation)
{
    // Beside the live readings (the weather window of Current Readings) the
    // call is a step of its own: the readings' steps wait until it has
    // returned, and what it borrows of theirs is theirs again by then.
    const bool beside = LiveReadingsRun(s) && s.steps.busy();
    // Optional so that the loan, made only beside the readings, lasts to the end of the function
    // and not just to the end of the `if`.
    std::optional<LentLoggerState> lent;
    if (beside) lent.emplace(s);
    WeatherCall call(s, services, ports, r, mode, beside);
    call.run(elevation);
}

} // namespace zl
