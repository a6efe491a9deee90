/*
 * Takes live readings from a data logger, or simulated ones, and turns raw counts into channel
 * values for a display, a recording or a calibration window. ReadCurrentValues builds an EngineRun
 * for one call; the run resets its state, lays out the channels, starts a backend, prepares the
 * gauge quantities and then makes passes that handle requests, read, convert and show. Polled
 * loggers are served by a timed loop inside the call, while a streaming logger gets one pass for
 * each later call. What must outlast a call therefore lives in LiveEngine and ProgramState, not in
 * EngineRun.
 */
#include "comms/LiveEngine.h"
#include "comms/RecordedData.h"

#include <algorithm>
#include <cmath>

#include "calc/AnalogCalibration.h"
#include "calc/SensorCalibration.h"
#include "calc/SeriesExtras.h"
#include "calc/SpeedChannels.h"
#include "calc/WeatherCorrection.h"
#include "calc/MakeOutput.h"
#include "calc/DynoRpm.h"
#include "comms/CalibrationRead.h"
#include "comms/LiveDisplay.h"
#include "comms/SerialLink.h"
#include "comms/WeatherBoxLive.h"
#include "core/NumberRange.h"
#include "core/ShownNames.h"
#include "core/LiveTake.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "core/state/UsbState.h"
#include "library/ChannelTexts.h"
#include "library/DataFile.h"
#include "library/MasterSpecs.h"
#include "library/PathHelpers.h"

namespace zl {

namespace {

constexpr int kLiveSlotPort = 2;        // logger section: the com port less 1
constexpr int kLiveSlotRate = 5;
constexpr int kDynoRollerItem = 10;
constexpr int kInternalWeather = 3;       // logger item 1: the box's own sensors
// Upper bound for a port number taken from the specs; anything outside 1 to 16 is replaced by port
// 1.
constexpr int kMaxLivePort = 16;
constexpr int kLiveMaxReadings = 10000;
constexpr int kCalibrationReadings = 10;
constexpr int kMessageNoPort = 51;
// Used in two places: RetryLivePort treats a smaller state as 0 and may then search other ports,
// and endSequence offers to reassign the port only after more readings than this.
constexpr int kReassignAfter = 3;
// Length of the port search in seconds, counted from the reference time the caller of
// RetryLivePort passes in, not from the start of the search.
constexpr double kSearchSeconds = 60;
constexpr int kYieldsAfterPass = 5;
constexpr double kLiveIdWait = 1.4;
constexpr int kLiveIdReplyBytes = 7;
// Accepted values of the first byte of the identification reply; any other value means the port is
// not taken.
constexpr int kLiveKnownModels[] = {33, 34, 1, 2, 64, 65, 66, 67, 41, 42};
constexpr double kDemoLow = 2000, kDemoHigh = 7000;
constexpr double kIntakeAirHigh = 500;
constexpr int kUsbFamily = 3;
constexpr int kUsbVariantFamily = 4;
constexpr int kUsbVariantChannels = 14;   // the variant's own channels
// Highest raw count per box type. Lookup tables hold one entry more, because raw 0 is a count too:
// 1024 or 4096 entries.
constexpr int kFullScaleUsb = 1023;
constexpr int kFullScaleSerial = 4095;
// Stands in entry 0 of a table that must not be used. A filled table has 0 there, so the two
// cannot be confused.
constexpr double kNoTable = -99999;
// Demonstration exhaust temperatures: the step of each cylinder in turn.
constexpr double kDemoExhaustStep[] = {0, 50, 70, 0, -30, 40};

std::string liveNum(long long n) { return Str(n); }

bool isV2(const ProgramState& s) { return s.dat.DatIsV2 >= 1; }

std::string& loggerSlot(ProgramState& s, int item) { return s.specs.SpecStrings[s.layout.slot(kSpecLogger, item)]; }

// The spec text holds the port less 1, so "3" gives port 4. A result outside 1 to 16 falls back to
// port 1: "16" would give 17 and therefore gives 1.
int configuredPort(ProgramState& s)
{
    const int p = WholeNumber(loggerSlot(s, kLiveSlotPort), 0) + 1;
    return p < 1 || p > kMaxLivePort ? 1 : p;
}

// The range check lets callers pass 0, the value used for "no channel", and get an empty text back
// instead of reading outside the array.
std::string channelText(const ProgramState& s, int ch)
{
    return ch >= 1 && ch <= kMaxChannels ? s.channels.ChannelType[static_cast<size_t>(ch)] : std::string();
}

void setStatus(LiveContext& c, const std::string& text)
{
    if (c.display()) c.display()->setStatus(text);
}

} // namespace

// ---- the engine object -------------------------------------------------------------------

LiveEngine::LiveEngine() = default;
LiveEngine::~LiveEngine() = default;

void LiveEngine::openDebug(const std::string& path)
{
    // An earlier log must be closed first, since opening a stream that is already open fails.
    closeDebug();
    // Binary mode keeps the "\r\n" that debugLine writes as it is, without a further carriage
    // return on Windows. If the open fails, debugLine finds the stream closed and writes nothing.
    debug_.open(path, std::ios::binary | std::ios::trunc);
}

void LiveEngine::closeDebug()
{
    if (debug_.is_open()) debug_.close();
}

void LiveEngine::debugLine(const std::string& line)
{
    if (debug_.is_open()) {
        debug_ << line << "\r\n";
        // Flushed line by line, so the lines written so far have left the stream's buffer if the
        // program ends abruptly.
        debug_.flush();
    }
}

// Creates the port on first use and keeps it for later calls. The engine owns it, so callers must
// not delete the pointer, and they must handle null, which comes back when there is no serial port
// service.
SerialPort* LiveEngine::logPort(LiveContext& c)
{
    if (!comm1 && c.services.serialPorts) comm1 = c.services.serialPorts->create();
    return comm1.get();
}

// Creates the engine on first use. The program state holds the owning pointer, so the reference
// stays good as long as that pointer is not replaced.
LiveEngine& TheLiveEngine(ProgramState& s)
{
    if (!s.live.engine) s.live.engine = std::make_shared<LiveEngine>();
    return *s.live.engine;
}

// Two signs are needed: a streaming logger is marked by its stream state, because no call is
// active between its passes, while a polled one is marked by the hold that run() keeps on the
// engine.
bool LiveReadingsRun(const ProgramState& s)
{
    return s.flags.UsbStreamState == 1 || (s.live.engine && s.steps.held(s.live.engine.get()));
}

void EndLiveStream(ProgramState& s, const LiveDisplay* display)
{
    if (s.live.engine && s.live.engine->backend) s.live.engine->backend->endStream(s, display);
}

// ---- ports -----------------------------------------------------------------------------------

bool OpenLivePort(LiveContext& c)
{
    SerialPort* p = c.engine.logPort(c);
    if (!p) return false;
    // The port is closed before its number and settings change, and the old fault is cleared so
    // that the fault tested after opening belongs to this attempt.
    p->setPortOpen(false);
    p->clearFault();
    p->setCommPort(c.engine.port);
    if (c.mode == kLiveModeScreen) p->setInputLen(0);
    p->setSettings(c.s.prefs.Pref[kPrefNmb2BaudRate] == 1 ? kSettings38400 : kSettings9600);
    p->setPortOpen(true);
    if (p->fault() != 0) {
        // The fault is copied into the engine so that its number and text outlast this call.
        c.engine.lastError = p->fault();
        c.engine.lastErrorText = p->faultText();
        return false;
    }
    // With the optical isolator preference set, both control lines are raised, and only after the
    // port has opened without a fault.
    if (c.s.prefs.Pref[kPrefOpticalIsolator] == 1) {
        c.clock().yield();
        p->setRTSEnable(true);
        p->setDTREnable(true);
    }
    return true;
}

bool IdentifyClassicBox(LiveContext& c)
{
    SerialPort* p = c.engine.logPort(c);
    if (!p || !p->portOpen()) return false;
    p->setInputLen(0);
    // Input left from before the request is dropped; otherwise an old byte could be taken for the
    // model number at the start of the reply.
    DiscardInput(*p);
    for (int b : {224, 225, 226}) p->output(std::string(1, static_cast<char>(b)));
    const double start = c.clock().secondsSinceMidnight();
    std::string reply;
    for (;;) {
        reply += p->input();
        if (static_cast<int>(reply.size()) >= kLiveIdReplyBytes || p->fault() != 0) break;
        const double now = c.clock().secondsSinceMidnight();
        // The clock counts seconds since midnight, so a time earlier than the start means the day
        // has changed. The wait ends then too, as the elapsed time can no longer be computed.
        if (now - start > kLiveIdWait || now < start) break;
        c.clock().Delay(0.01);
    }
    DiscardInput(*p);
    if (static_cast<int>(reply.size()) < kLiveIdReplyBytes) return false;
    // The cast through an unsigned byte keeps values above 127 from turning negative where char is
    // signed.
    const int model = static_cast<uint8_t>(reply[0]);
    return std::find(std::begin(kLiveKnownModels), std::end(kLiveKnownModels), model) != std::end(kLiveKnownModels);
}

// Decides what follows a failed read. It returns 0 when demonstration readings take over, 1 when
// the caller should try again and 2 when it has given up and set StopReadings. The first two
// attempts resynchronise on the same port; the third reopens it and may search the others. The
// caller keeps attempts and reply between calls.
int RetryLivePort(LiveContext& c, int& attempts, int state, std::string& reply, double referenceTime)
{
    ProgramState& s = c.s;
    LiveEngine& e = c.engine;
    if (s.comms.ShowDemoReadings == 1) {
        s.comms.DemoReadingsActive = 1;
        return 0;
    }
    // States 1 and 2 are treated as 0. A state of 3 or more stays as it is, which skips both the
    // reopening and the search below, so the third attempt gives up at once.
    if (state < kReassignAfter) state = 0;
    ++attempts;
    if (c.mode == kLiveModeScreen)
        setStatus(c, "Checking Com Port #" + liveNum(e.port) + " , Attempt #" + liveNum(attempts));
    SerialPort* p = e.logPort(c);
    if (attempts <= 2) {
        if (p) reply += p->input();
        // The first two characters are cut off before the retry. A reply of two characters or
        // fewer becomes empty, which also keeps substr within range.
        reply = reply.size() > 2 ? reply.substr(2) : std::string();
        if (p) {
            SerialLink link{s, c.dialogs(), c.clock(), *p};
            ResyncLink(link);
        }
        return 1;
    }
    int next = 0;
    if (state == 0) {
        attempts = 0;
        OpenLivePort(c);
        // Port numbers wrap to 1 after the highest, so the search goes round in a circle and ends
        // when it comes back to the configured port.
        next = e.port + 1 > kMaxComPort ? 1 : e.port + 1;
    }
    const int configured = configuredPort(s);
    // Move on through the ports while there is time; a port is taken only
    // when a known box answers there.
    while (state == 0 && next != 0 && next != configured && s.prefs.Pref[kPrefCheckOtherPorts] == 0) {
        const double now = c.clock().secondsSinceMidnight();
        // Stops the search after 60 seconds, and also when the clock has passed midnight and now
        // reads less than the reference time.
        if (!(now - referenceTime < kSearchSeconds && now >= referenceTime)) break;
        // Wait into the next second.
        const double target = std::round(now) + 1;
        // The target is the rounded time plus 1, so the wait lasts about 0.5 to 1.5 seconds: from
        // 100.3 it runs to 101, from 100.7 to 102. The second condition ends it if midnight
        // passes, when the target could not be reached for a day.
        while (c.clock().secondsSinceMidnight() <= target && c.clock().secondsSinceMidnight() >= now)
            c.clock().Delay(0.05);
        // Set before the port is opened, because OpenLivePort takes its number from here.
        // endSequence later compares it with the configured port.
        e.port = next;
        attempts = 0;
        if (OpenLivePort(c) && IdentifyClassicBox(c)) return 1;
        next = next + 1 > kMaxComPort ? 1 : next + 1;
    }
    // Give up.
    if (c.mode == kLiveModeScreen) s.ui.ChildFormOpen = 1;
    else s.ui.KeepCalcOpen = 1;
    // The number is set before the message window is called, so that the window can find it there.
    s.ui.MessageNumber = kMessageNoPort;
    if (c.windows.messageScreen) c.windows.messageScreen();
    s.comms.DemoReadingsActive = 0;
    s.ui.KeepCalcOpen = 0;
    // Besides returning 2, the stop flag is set, so loops and calibration reads that test only the
    // flag end as well.
    s.flags.StopReadings = 1;
    return 2;
}

// ---- demonstration readings ------------------------------------------------------------------

void DemoReadingsPass(LiveContext& c)
{
    // Makes one pass of simulated raw values, in the form a logger would deliver them, so that the
    // normal conversion can process them. The engine speed climbs by demoStep and returns to 2000
    // once it passes 7000. With a step of 40, that climb takes 125 passes.
    ProgramState& s = c.s;
    LiveEngine& e = c.engine;
    e.demoRpm += e.demoStep;
    if (e.demoRpm < kDemoLow) e.demoRpm = kDemoLow;
    if (e.demoRpm > kDemoHigh) e.demoRpm = kDemoLow;
    const double rpm = e.demoRpm;
    auto& raw = s.live.LiveRawValues;
    // Channel 1 holds the time of one revolution in microseconds: 3000 rpm gives 60 / 3000 *
    // 1000000 = 20000.
    raw[1] = CLng(60.0 / rpm * 1000000.0);
    // The clock is scaled by the pulses per revolution, so that the period in channel 1 stands for
    // a whole revolution whatever the pulse setting is.
    e.clock = CLng(e.enginePpr * 1000000.0);
    if (isV2(s)) e.scanCount = std::max(e.scanCount, 30);
    int exhaust = 0;
    for (int ch = 1; ch <= kExhaustMapChannels && ch <= kLiveChannels; ++ch) {
        // A negative cylinder number marks a channel without an exhaust thermocouple. It is
        // skipped and does not use up a step of the table.
        if (s.live.ExhaustChannelCylinder[static_cast<size_t>(ch)] < 0) continue;
        const double step = exhaust < 6 ? kDemoExhaustStep[exhaust] : 0;
        // At 2000 rpm the first exhaust channel gets 950 + 100 + 0 = 1050 and the second 1100.
        // From the seventh on, the step is 0.
        raw[static_cast<size_t>(ch)] = CLng(950 + rpm * 0.05 + step);
        ++exhaust;
    }
    if (c.display()) c.display()->demoPass(rpm);
    const int dial2 = s.config.GaugeChannel[1];
    if (dial2 >= 1 && dial2 <= kLiveChannels) {
        long v;
        // The torque curve rises to about 476 near 5500 rpm and falls after it. The two lines meet
        // there: 300 + 176 and 652 - 176 both give 476, so the dial does not jump.
        if (s.calc.DynoTorqueChannel != 0) v = rpm > 5499 ? CLng(652 - rpm * 0.032) : CLng(300 + rpm * 0.032);
        else v = CLng(23333333.0 / rpm);
        // Written after the exhaust loop, so the second dial's channel keeps this value even if
        // the loop filled it too.
        raw[static_cast<size_t>(dial2)] = v;
    }
    if (!isV2(s)) {
        // Fields 1 to 4 are written below and field 0 is left alone, so at least five entries must
        // exist.
        e.textFields.resize(std::max<size_t>(e.textFields.size(), 5));
        for (int ch = 1; ch <= 4; ++ch) e.textFields[static_cast<size_t>(ch)] = Str(static_cast<long long>(raw[static_cast<size_t>(ch)]));
    }
}

// ---- the frame -------------------------------------------------------------------------------

namespace {

// Holds one call of ReadCurrentValues. It owns nothing but refers to the context, the state, the
// engine and the caller's divisors, so it must not outlive them. A streaming logger gets a new
// object for each pass, so anything one pass must hand to the next belongs in the engine.
class EngineRun {
public:
    EngineRun(LiveContext& c, std::array<int16_t, 5>& divisors) : c_(c), s_(c.s), e_(c.engine), divisors_(divisors) {}

    void run();

private:
    // Start.
    bool start();              // false: the call ends
    void restartPoint();
    void setupChannelCalibration(int ch);
    void layout();
    void gaugeSetup();
    void weatherSetup();
    // Loop.
    bool prepareLoop();        // true: the stream runs on (or the details are done); the call ends
    void loop();
    bool pass();               // false: the loop ends
    bool handleRequests();     // false: straight to the end sequence
    void convertAndShow(int ch);
    void endSequence();
    void weatherFigures();
    // Calibration reads.
    void calibrationReads();
    std::optional<double> readTen(int channel);

    double now() { return c_.clock().secondsSinceMidnight(); }
    // Any value of 1 or more stops the run, not just 1.
    bool stop() const { return s_.flags.StopReadings >= 1; }
    // False for channel 0 and for numbers past the last channel, so a "no channel" result can be
    // tested without a check of its own.
    bool inUse(int ch) const { return ch >= 1 && ch <= kLiveChannels && e_.runInUse[static_cast<size_t>(ch)]; }
    double value(int ch) const { return ch >= 1 && ch <= kLiveChannels ? e_.values[static_cast<size_t>(ch)] : 0; }
    void closeDown();

    LiveContext& c_;
    ProgramState& s_;
    LiveEngine& e_;
    std::array<int16_t, 5>& divisors_;
    // The last single reading of the latest readTen. The slip calibration needs one period, not
    // the sum that readTen returns.
    long lastReading_ = 0;
    bool firstPass_ = true;
    bool endFlag_ = false;
};

// Brings the engine back to a known state before each start attempt. start() runs it again when a
// backend asks for demonstration readings, so it must stay repeatable and must leave
// DemoReadingsActive alone.
void EngineRun::restartPoint()
{
    e_.textFields.assign(kLiveChannels + 1, std::string());
    MapExhaustThermocouples(s_);
    e_.cal.fill(LiveCalibration{});
    e_.lookup.clear();
    e_.lookupOn = false;
    e_.thermocouple.fill(false);
    const RpmChannelSettings rpm = GetRpmChannelSettings(s_);
    // Never below 1, as a pulse count of 0 would make the engine speed impossible to compute.
    e_.enginePpr = rpm.PulsesPerRev > 0 ? rpm.PulsesPerRev : 1;
    e_.divisors = rpm.Divisors;
    // Copied to the caller's array too, so the caller sees the divisors this run works with.
    divisors_ = rpm.Divisors;
    e_.port = configuredPort(s_);
    e_.attempts = 0;
    if (s_.comms.DigitalOutputsActive == 1) {
        const int p = WholeNumber(s_.config.DigitalOutSettings[19], 0);
        e_.outputsPort = p < 1 || p > kMaxLivePort ? 1 : p;
    }
    if (isV2(s_)) {
        // A new start records nothing yet. The user's requests since the
        // window opened stay: a click before the link is up is carried out
        // at the first pass (the window clears them when it opens).
        s_.comms.RecordingStarted = 0;
    } else {
        ReadDatHeader(s_, c_.dialogs(), NativeTestFile(s_, s_.test.CurrentTestPath, ".DAT"));
        // For the version-1 box, the clock that turns periods into speeds and frequencies comes
        // from the file header, so the header must be read first.
        e_.clock = s_.dat.DatHeader1.Clock1;
        s_.live.ReadingsViewAnalog = 0;
        for (int ch = 1; ch <= 4; ++ch) e_.thermocouple[static_cast<size_t>(ch)] = InStr(channelText(s_, ch), "Thermocouple") > 0;
    }
    // A missing or negative rate becomes 10 a second, which also keeps the division below from
    // dividing by zero. At 10 the period is 0.1 seconds.
    if (s_.config.ScreenUpdatesPerSec < 1) s_.config.ScreenUpdatesPerSec = 10;
    e_.updatePeriod = 1.0 / s_.config.ScreenUpdatesPerSec;
    // The run's channels.
    e_.runInUse.fill(false);
    for (int ch = 1; ch <= kLiveChannels; ++ch) e_.runInUse[static_cast<size_t>(ch)] = s_.channels.ChannelInUse[static_cast<size_t>(ch)] == 1;
    // A calibration read needs its channel even if the test does not use it, so the channel is
    // switched on for this run only; the test's own channel settings are not changed.
    if (c_.mode != kLiveModeScreen && s_.logger.CalChannel >= 1 && s_.logger.CalChannel <= kLiveChannels)
        e_.runInUse[static_cast<size_t>(s_.logger.CalChannel)] = true;
    // The first analog channel of the layout.
    const int family = s_.dat.LoggerFamily;
    // Beyond the last channel, so that on the version-1 box no channel counts as analog.
    if (!isV2(s_)) e_.firstAnalog = kLiveChannels + 1;
    else if (family == kUsbFamily || family == 4) e_.firstAnalog = 4;
    else if (family == 1) e_.firstAnalog = 3;
    else e_.firstAnalog = 6;
    for (int ch = 2; ch <= 30; ++ch)
        if (isV2(s_) && InStr(channelText(s_, ch), "Thermocouple") > 0) e_.thermocouple[static_cast<size_t>(ch)] = true;
}

// Fills one channel's calibration from its type text: four polynomial coefficients, the unit and,
// for types that need it, an interpolation table. The unit is used later on by gaugeSetup for the
// fuel's specific gravity and by convertAndShow to recognise the switch.
void EngineRun::setupChannelCalibration(int ch)
{
    LiveCalibration& cal = e_.cal[static_cast<size_t>(ch)];
    cal = LiveCalibration{};
    std::string text = channelText(s_, ch);
    const SensorContext ctx = SensorContextFrom(s_);
    if (s_.dat.LoggerFamily == kUsbFamily && IsBoardTempText(text)) text = BoardTempText(text);
    const SensorCalibration sc = GetSensorCalibration(text, "", 0, ch, 0, 0, ctx);
    cal.c0 = sc.offset;
    cal.c1 = sc.slope;
    cal.c2 = sc.square;
    cal.c3 = sc.cube;
    cal.unitText = sc.caption;
    cal.thermocouple = InStr(text, "Thermocouple") > 0;
    if (UsesLookupTable(text)) cal.table = BuildAnalogTable(text, 1, s_.dat.LoggerFamily, ctx.allowCorrection);
    // A flag that is already set stays set; this step can add a thermocouple but not remove one.
    e_.thermocouple[static_cast<size_t>(ch)] = e_.thermocouple[static_cast<size_t>(ch)] || cal.thermocouple;
}

// Builds the channel names, calibrations, mask, channel count and lookup tables, then hands the
// finished layout to the display. pass() calls it again when the view changes, so each of these is
// rebuilt from the start. It must come before gaugeSetup, which reads the units found here.
void EngineRun::layout()
{
    const bool v2 = isV2(s_);
    const int family = s_.dat.LoggerFamily;
    e_.layoutLast = LiveLayoutLast(v2, family);
    // Remembers the view this layout was made for; pass() compares it with the current view and
    // lays out again when they differ.
    e_.layoutAnalogView = s_.live.ReadingsViewAnalog;
    LiveLayout l;
    l.v2 = v2;
    l.family = family;
    l.subModel = s_.dat.LoggerSubModel;
    l.last = e_.layoutLast;
    l.analogView = s_.live.ReadingsViewAnalog == 1;
    l.engineRpmCaption = "Eng RPM   " + channelText(s_, 1);
    l.engineRpmCalculated = e_.engineRpmCalculated;
    // The gauge quantities' names: after the laid-out channels, except for
    // the USB variant of the weather-sensor box, whose 14 channels put them
    // where its values are computed (16 to 21).
    const int firstQuantity = family == kUsbVariantFamily
                                  ? GaugeQuantityChannel(GaugeQuantity::Horsepower, v2, kUsbVariantChannels, family)
                                  : e_.layoutLast + 2;
    auto& names = s_.live.LiveChannelNames;
    // The plain names are copied first, so a quantity name from an earlier layout does not remain.
    // The quantity names then overwrite their own channels.
    for (int ch = 1; ch <= kLiveChannels; ++ch) names[static_cast<size_t>(ch)] = s_.channels.ChannelName[static_cast<size_t>(ch)];
    for (int q = 0; q < kGaugeQuantities; ++q) {
        const int ch = firstQuantity + q;
        if (ch <= kLiveChannels) names[static_cast<size_t>(ch)] = GaugeQuantityName(static_cast<GaugeQuantity>(q));
    }
    // Channel 1 is counted as used without a test. One letter follows per channel in order, so
    // letter n stands for channel n.
    s_.live.ChannelMask = "Y";
    s_.live.LiveChannelCount = 1;
    const bool tables = v2 && s_.prefs.Pref[kPrefFastReadings] == 1;
    const int full = family == kUsbFamily ? kFullScaleUsb : kFullScaleSerial;
    // Empties the tables of an earlier layout. An empty table makes convertAndShow compute the
    // value with the formula.
    e_.lookup.assign(kLiveChannels + 1, {});
    for (int ch = 2; ch <= e_.layoutLast + 1 && ch <= kLiveChannels; ++ch) {
        LiveLayoutChannel lc;
        lc.channel = ch;
        lc.inUse = inUse(ch);
        if (lc.inUse) {
            e_.textFields[static_cast<size_t>(ch)].clear();
            setupChannelCalibration(ch);
            const LiveCalibration& cal = e_.cal[static_cast<size_t>(ch)];
            lc.unitText = cal.unitText;
            lc.caption = NameWithUnit(names[static_cast<size_t>(ch)], cal.unitText);
            lc.switchChannel = ch == 3 && cal.unitText == "Swtch";
            s_.live.ChannelMask += "Y";
            ++s_.live.LiveChannelCount;
            if (tables && ch >= e_.firstAnalog) {
                std::vector<double>& t = e_.lookup[static_cast<size_t>(ch)];
                // These USB channels get no table of their own; the marker written below sends
                // them to the direct conversion.
                const bool none = family == kUsbFamily && (ch == 13 || (ch >= 18 && ch <= 21));
                if (none) {
                    t.assign(1, kNoTable);
                } else {
                    // One entry per possible count, so the raw value serves as the index. For the
                    // USB box that is 0 to 1023.
                    t.resize(static_cast<size_t>(full) + 1);
                    // The conversion gets a copy, so the channel's own calibration stays as it was
                    // set up while the table is filled.
                    LiveCalibration work = cal;
                    for (int raw = 0; raw <= full; ++raw)
                        t[static_cast<size_t>(raw)] = raw == 0 ? 0 : ConvertLiveValue(raw, work, family == kUsbFamily && ch > 24);
                }
            }
        } else {
            // Unused channels need their letter too; without it the letters after them would stand
            // for the wrong channels.
            s_.live.ChannelMask += "N";
        }
        l.channels.push_back(lc);
    }
    // The USB box records one channel more than its layout shows: the mask
    // names each of them, so that every channel in use reaches the test.
    if (v2 && family == kUsbFamily)
        for (int ch = e_.layoutLast + 2; ch <= kUsbChannels; ++ch) {
            const bool used = s_.channels.ChannelInUse[static_cast<size_t>(ch)] == 1;
            s_.live.ChannelMask += used ? "Y" : "N";
            if (used) ++s_.live.LiveChannelCount;
        }
    e_.lookupOn = tables;
    l.lookupTables = tables;
    if (v2 && (family == 1 || family == 4)) SetWeatherBoxMarkers(s_, 0);
    // Needs the in-use flags, and must come before the display receives the layout, which carries
    // its result.
    weatherSetup();
    l.weatherSensors = e_.weatherSensors;
    if (c_.display()) c_.display()->layout(l);
}

// The weather figures need a box of family 1 or 3, the box's own sensors chosen as the source, and
// all three sensor channels in use. When they are on, an intake air thermocouple is looked up as
// well; 0 means there is none.
void EngineRun::weatherSetup()
{
    const int family = s_.dat.LoggerFamily;
    const WeatherChannels w = InternalWeatherChannels(family);
    e_.weatherSensors = (family == 1 || family == kUsbFamily) && Val(loggerSlot(s_, kLoggerWeatherSourceItem)) == kInternalWeather &&
                        inUse(w.barometer) && inUse(w.humidity) && inUse(w.temperature);
    s_.live.IntakeAirChannel = e_.weatherSensors ? FindIntakeAirThermocouple(s_) : 0;
}

// Finds, for each gauge that shows a computed quantity, the channels and factors it is computed
// from, and tells the user when a source is missing. It runs after the backend's start and after
// layout(), since it relies on the scan count and on the channel units.
void EngineRun::gaugeSetup()
{
    const bool v2 = isV2(s_);
    const int family = s_.dat.LoggerFamily;
    Dialogs& d = c_.dialogs();
    e_.powerConstant = PowerConstant(s_.prefs.Pref[kPrefMetric] == 1);
    // 0 means "no source". Channels are numbered from 1, so the comparisons in convertAndShow
    // cannot match it.
    e_.powerRpmChannel = e_.torqueChannel = e_.dynoRpmChannel = e_.fuelChannel = 0;
    e_.slipEngineChannel = e_.slipSecondChannel = 0;
    e_.fuelAverage.clear();
    e_.slip.clear();
    e_.dynoLimitChannel = 0;
    const int n = v2 ? e_.scanCount : 4;
    // Kept apart because scanCount may be raised further down. The quantities' channel numbers
    // depend on the count before that, and convertAndShow must look them up with the same number.
    e_.realChannels = n;
    const int slots = v2 ? 6 : 2;
    // The quantities' in-use flags for this run.
    for (int q = 0; q < kGaugeQuantities; ++q) {
        const int ch = GaugeQuantityChannel(static_cast<GaugeQuantity>(q), v2, n, family);
        // All quantities are switched off first; the loop below switches on just those that a
        // gauge shows.
        if (ch >= 1 && ch <= kLiveChannels) e_.runInUse[static_cast<size_t>(ch)] = false;
    }
    bool mphShown = false;
    int highest = 0;
    for (int slot = 0; slot < slots; ++slot) {
        // A reference into the configuration, so the assignment of 0 further down removes the
        // gauge's channel from the settings themselves.
        int& gaugeChannel = s_.config.GaugeChannel[static_cast<size_t>(slot)];
        const auto q = GaugeQuantityOf(gaugeChannel, v2, n, family);
        if (!q) continue;
        e_.runInUse[static_cast<size_t>(gaugeChannel)] = true;
        highest = std::max(highest, gaugeChannel);
        int wheel = 0, dynoWheel = 0;
        const SpeedChannels sc = FindSpeedChannels(s_, wheel, dynoWheel);
        const int dynoWheelChannel = sc.dynoWheelChannel;
        switch (*q) {
        case GaugeQuantity::Horsepower:
        case GaugeQuantity::Kilowatts: {
            if (s_.calc.DynoTorqueChannel <= 0) break;
            // Power uses channel 1 when the conversion setting is 1 and there is no separate dyno
            // speed channel, or when that channel is really the torque channel. Otherwise it uses
            // the dyno speed channel.
            int rpmSource = (sc.rpmConversion == 1 && (dynoWheelChannel == 0 || dynoWheelChannel == s_.calc.DynoTorqueChannel))
                                ? 1
                                : dynoWheelChannel;
            if (!inUse(rpmSource)) rpmSource = 0;
            e_.powerRpmChannel = rpmSource;
            if (rpmSource == 0) d.message("No RPM Channel for calculating Power.");
            e_.torqueChannel = inUse(s_.calc.DynoTorqueChannel) ? s_.calc.DynoTorqueChannel : 0;
            if (e_.torqueChannel == 0) d.message("No Dyno Tq Channel for calculating Power.");
            break;
        }
        case GaugeQuantity::Mph:
        case GaugeQuantity::Kph: {
            double diameter = Val(s_.specs.SpecStrings[s_.layout.slot(kSpecDyno, kDynoRollerItem)]);
            // Metric sizes are brought from millimetres to inches before the factor is computed:
            // 508 becomes 20.
            if (v2 && s_.prefs.Pref[kPrefMetric] == 1) diameter /= 25.4;
            const std::string t = UCase(channelText(s_, dynoWheelChannel));
            // The channel must be in use, and its type must start with "DYNO " and contain "RPM";
            // being the speed channel is not enough.
            e_.dynoRpmChannel = inUse(dynoWheelChannel) && Left(t, 5) == "DYNO " && InStr(t, "RPM") > 0 ? dynoWheelChannel : 0;
            if (e_.dynoRpmChannel == 0)
                d.message(v2 ? "No Dyno RPM Channel for calculating MPH/KPH, which you want to display on a gauge."
                             : "No Dyno RPM Channel for calculating MPH/KPH.");
            const double mph = RollerMphFactor(diameter);
            if (*q == GaugeQuantity::Mph) {
                e_.speedFactor = mph;
                mphShown = true;
            } else if (v2 && mphShown) {
                // Both units share one speedFactor. A KPH gauge that follows an MPH gauge would
                // change the factor for both, so its slot is cleared instead.
                d.message("You have selected to display both MPH and KPH on the gauges.  This is not allowed, and "
                          "only MPH will be displayed, even though a gauge label may show KPH.");
                gaugeChannel = 0;
            } else {
                e_.speedFactor = mph * kKphPerMph;
            }
            break;
        }
        case GaugeQuantity::FuelFlow: {
            const auto fuel = FindFuelFlowChannels(s_);
            e_.fuelChannel = fuel ? fuel->Channel1 : 0;
            if (e_.fuelChannel == 0) {
                d.message("No Fuel Flow Channel for calculating Gallons/Minute fuel flow, which you want to display "
                          "on a gauge.");
                e_.fuelFactor = 0;
            } else {
                const auto sg = FuelSpecificGravity(e_.cal[static_cast<size_t>(std::min(e_.fuelChannel, kLiveChannels))].unitText);
                // A fuel unit without a known specific gravity gives a factor of 0, and the gauge
                // then shows a flow of 0.
                e_.fuelFactor = sg ? FuelGallonsFactor(*sg) : 0;
            }
            break;
        }
        case GaugeQuantity::ClutchSlip: {
            const double ratio = Val(s_.specs.SpecStrings[s_.layout.slot(kSpecDyno, kDynoRatioItem)]);
            // The slip factor is the inverse of the ratio, so 2 gives 0.5. A ratio of 0 or an
            // empty one gives 1, which also avoids dividing by zero.
            e_.slipFactor = ratio > 0 ? 1 / ratio : 1;
            e_.slipEngineChannel = 1;
            // Slip compares two different speeds, so channel 1 is not accepted as its own
            // counterpart.
            e_.slipSecondChannel = inUse(dynoWheelChannel) && dynoWheelChannel != 1 ? dynoWheelChannel : 0;
            if (sc.rpmConversion == 1 || e_.slipSecondChannel == 0 || !inUse(1))
                d.message("There is not both an Input and Output RPM to calculate Slippage, which you want to display "
                          "on a gauge.");
            break;
        }
        }
    }
    // The dyno RPM limit.
    if (s_.edition.DynoRpmLimit < 50000)
        for (int ch = 1; ch <= 5; ++ch)
            if (Left(UCase(channelText(s_, ch)), 5) == "DYNO ") {
                // The first of channels 1 to 5 whose type starts with "DYNO " is the one watched
                // against the limit.
                e_.dynoLimitChannel = ch;
                break;
            }
    // The pass stops at scanCount, so it must reach the highest quantity shown on a gauge.
    if (highest > 0) e_.scanCount = std::max(e_.scanCount, highest);
    // Engine RPM computed from the second speed channel.
    e_.engineRpmCalculated = false;
    if (s_.prefs.Pref[kPrefEngineRpmCalculated] == 1) {
        int wheel = 0, dynoWheel = 0;
        const SpeedChannels sc = FindSpeedChannels(s_, wheel, dynoWheel);
        // Engine speed is computed only if the conversion setting is 1 and a second speed channel
        // exists. Otherwise channel 1 is converted from its own reading.
        if (sc.rpmConversion == 1 && sc.dynoWheelChannel > 0) {
            bool rewrite = false;
            const DynoRatios r = DynoRatiosFor(DynoRatioSpecsFrom(s_), sc.rpmConversion, sc.dynoWheelChannel,
                                               sc.DynoOnChannel1, rewrite);
            e_.engineRpmCalculated = true;
            e_.calcSpeedChannel = sc.dynoWheelChannel;
            e_.calcRatio = r.R;
        }
    }
}

// Resets the run, picks the backend and starts it. The loop runs a second time only when the
// backend asks for demonstration readings, which need the reset but not the backend's start. It
// returns false when the call must end; of the backend's refusals, just GiveUp also sets
// StopReadings.
bool EngineRun::start()
{
    s_.live.LivePacketErrors = 0;
    s_.comms.DigitalOutputsActive = Val(s_.config.DigitalOutSettings[0]) == 1 ? 1 : 0;
    if (s_.edition.CheckComPortMode == 1) e_.openDebug(s_.path("\\DebugComPort.txt"));
    e_.switchChannel = 0;
    e_.sw = SwitchState{};
    s_.comms.DemoReadingsActive = 0;
    s_.weather.WeatherFromReadings = 0;
    // The loggers of families 1 to 4 write only version-2 files: the
    // version-1 header of the test open while a new test is set up for one
    // of them does not make it the version-1 box.
    if (s_.dat.LoggerFamily >= 1) s_.dat.DatIsV2 = 1;
    e_.backend = MakeLiveBackend(s_);
    for (;;) {
        restartPoint();
        if (s_.comms.DemoReadingsActive == 1) {
            // The simulated speed rises by 400 rpm a second whatever the update rate: at 10
            // updates a second the step is 40.
            e_.demoStep = CInt(400 * e_.updatePeriod);
            e_.scanCount = isV2(s_) ? 30 : 4;
            if (c_.mode == kLiveModeScreen) layout();
            break;
        }
        if (!e_.backend) {
            c_.dialogs().message("The live readings of this logger type are not part of this program yet.",
                                 MsgButtons::OK, MsgIcon::Exclamation);
            s_.flags.StopReadings = 1;
            return false;
        }
        if (c_.mode == kLiveModeScreen) layout();
        if (c_.mode == kLiveModeScreen && s_.comms.DigitalOutputsActive == 1 && c_.display())
            c_.display()->probeOutputs(e_.outputsPort);
        if (c_.mode == kLiveModeScreen && c_.display()) c_.display()->showRecording(NotRecordingView());
        const LiveStep st = e_.backend->start(c_);
        if (st == LiveStep::Demo) {
            s_.comms.DemoReadingsActive = 1;
            // Goes back through restartPoint and then takes the demonstration branch, because the
            // flag just set survives the reset.
            continue;
        }
        if (st != LiveStep::Ok) {
            if (st == LiveStep::GiveUp) s_.flags.StopReadings = 1;
            return false;
        }
        if (isV2(s_) && c_.display()) c_.display()->armSecondTimer(3000);
        break;
    }
    return true;
}

// Has two ways through. While a stream runs, a call is one pass and nothing else. Otherwise the
// call starts the logger and then, by mode, ends after the details, takes a calibration reading,
// leaves a stream running, or loops until stopped and closes down.
void EngineRun::run()
{
    if (s_.flags.UsbStreamState == 1 && e_.backend && e_.backend->streams()) {
        // The receive event runs one pass of the stream the start set up
        // (inside its own step).
        pass();
        // State 2 marks a stream that has been stopped; LiveReadingsRun no longer counts it as
        // running.
        if (s_.flags.StopReadings == 1) s_.flags.UsbStreamState = 2;
        return;
    }
    // The engine is held while the call runs: its backend is replaced only
    // at a start, and no other call starts it meanwhile.
    StepGate::Hold hold(s_.steps, &e_);
    {
        // This step covers the start and ends with the braces, before the loop. If it lasted
        // longer, other steps could not run between the passes.
        StepGate::Step step(s_.steps, "live readings start", &e_);
        if (!start()) {
            closeDown();
            return;
        }
        if (c_.mode == kLiveModeUsbInfo || c_.mode == kLiveModeUsbCals) {
            // The USB box's thermocouple calibrations: its start did the work.
            e_.closeDebug();
            return;
        }
        if (c_.mode != kLiveModeScreen) {
            calibrationReads();
            e_.closeDebug();
            return;
        }
        // For a streaming logger the call returns here without closing the link, since its passes
        // come with later calls.
        if (prepareLoop()) return;
    }
    loop();
    StepGate::Step step(s_.steps, "live readings end", &e_);
    endSequence();
}

// Prepares the gauges, the timer and the filters for the first pass, and returns true for a
// streaming logger, which needs no loop here.
bool EngineRun::prepareLoop()
{
    gaugeSetup();
    // Counting from now makes the first pass of the loop come one update period after the start.
    e_.lastPass = now();
    if (!(e_.backend && e_.backend->streams() && s_.flags.UsbStreamState == 1))
        setStatus(c_, "Checking Com Port #" + liveNum(e_.port) + " , Attempt # 1");
    for (auto& f : e_.filters) f.setLevel(s_.config.AnalogFiltering);
    firstPass_ = true;
    if (e_.backend && e_.backend->streams()) {
        if (s_.live.UsbDetailsMode == 1) {
            // When only the box's details were wanted, the readings stop here and the request is
            // cleared, so the stream state is not set to running.
            s_.flags.StopReadings = 1;
            s_.live.UsbDetailsMode = 0;
        } else {
            s_.flags.UsbStreamState = 1;
        }
        return true;
    }
    return false;
}

void EngineRun::loop()
{
    // Between passes the loop waits with the event loop running: the
    // windows' commands and other steps run there, never inside a pass.
    while (!stop()) {
        const double elapsed = now() - e_.lastPass;
        // A negative difference means the clock passed midnight; the pass then runs at once
        // instead of waiting on a time that no longer fits.
        if (elapsed >= 0 && elapsed <= e_.updatePeriod) {
            // The extra half millisecond carries the next check past the period. With a period of
            // 0.1 and 0.04 elapsed, the wait is 0.0605 seconds. A stop request cuts it short.
            c_.clock().Delay(std::max(0.001, e_.updatePeriod - elapsed + 0.0005), [this] { return stop(); });
            continue;
        }
        StepGate::Step step(s_.steps, "live readings pass", &e_);
        // A false result ends the loop but not the call: run() still goes on to the end sequence.
        if (!pass()) break;
    }
}

// Carries out the user's recording and stop requests before anything is read. The order matters: a
// full take is turned into a stop first, then a needless start is dropped, and only then are the
// remaining flags routed.
bool EngineRun::handleRequests()
{
    const int family = s_.dat.LoggerFamily;
    // A take that holds all a test can is stopped as the Stop command
    // would, and the user told once (the stop is asked before the message,
    // so a pass run while it is up does not ask again).
    if (family != 0 && s_.comms.RecordingStarted == 1 && s_.flags.LoggerCommandRequest != kCmdStopRecording &&
        LiveTakeFull(s_)) {
        // A waiting start is dropped together with the stop, so that it does not begin a new take
        // straight after the full one.
        s_.flags.StartRecordingRequest = 0;
        s_.flags.LoggerCommandRequest = kCmdStopRecording;
        TakeFullMessage(c_.dialogs(), s_.live.SampleRate);
    }
    // A start asked while the PC records already is done.
    if (family != 0 && s_.flags.StartRecordingRequest == 1 && s_.comms.RecordingStarted == 1)
        s_.flags.StartRecordingRequest = 0;
    switch (RouteRecordingRequest(family, s_.flags.StartRecordingRequest, s_.flags.LoggerCommandRequest,
                                  s_.comms.RecordingStarted)) {
    case RequestRoute::ClassicStart: {
        int step = 0;
        // The second argument tells the backend which request it is: 0 for a start, 1 for a
        // recording command.
        if (e_.backend) e_.backend->recordingControl(c_, 0, step);
        break;
    }
    case RequestRoute::ClassicCommand: {
        int step = 0;
        if (e_.backend) e_.backend->recordingControl(c_, 1, step);
        break;
    }
    case RequestRoute::PcStart:
        if (c_.display()) c_.display()->showRecording(PcRecordingView());
        // Cleared as the take begins, so the next pass does not begin it again.
        s_.flags.StartRecordingRequest = 0;
        // The weather-sensor boxes keep their stream from line 1 on.
        BeginLiveTake(s_);
        break;
    // Sets the flag but lets the current pass finish, while StopNow leaves before reading.
    case RequestRoute::StopPass: s_.flags.StopReadings = 1; break;
    case RequestRoute::StopNow: s_.flags.StopReadings = 1; return false;
    case RequestRoute::None: break;
    }
    return true;
}

// One round of work: requests, reading, conversion in channel order, weather figures, status and,
// if the view changed, a new layout. False means the readings end. For a streaming logger the
// reading step is skipped, as its data is fetched through rawReading during the conversion.
bool EngineRun::pass()
{
    if (!handleRequests()) return false;
    // Acquisition.
    if (s_.comms.DemoReadingsActive == 1) {
        DemoReadingsPass(c_);
    } else if (e_.backend && !e_.backend->streams()) {
        const LiveStep st = e_.backend->read(c_);
        if (st == LiveStep::GiveUp) {
            s_.flags.StopReadings = 1;
            return false;
        }
        if (st == LiveStep::Stopped) return false;
        if (st == LiveStep::Abort) return false;
        if (st == LiveStep::Ok) e_.backend->afterRead(c_);
        // The read itself may have switched to demonstration readings. Their first values are then
        // made here, so this pass already has something to convert.
        if (s_.comms.DemoReadingsActive == 1) {
            e_.demoStep = CInt(400 * e_.updatePeriod);
            DemoReadingsPass(c_);
        }
    }
    if (c_.display()) c_.display()->beginPass(now());
    bool shown = false;
    // Channels go in rising order, so a gauge quantity placed after its source channels is
    // computed from values of this same pass.
    for (int ch = 1; ch <= e_.scanCount && ch <= kLiveChannels; ++ch) {
        if (!inUse(ch)) continue;
        if (endFlag_) {
            e_.closeDebug();
            return false;
        }
        convertAndShow(ch);
        shown = true;
    }
    if (shown) e_.lastPass = now();
    firstPass_ = false;
    for (int i = 0; i < kYieldsAfterPass; ++i) c_.clock().yield();
    if (c_.display() && s_.comms.DigitalOutputsActive == 1) c_.display()->outputsPass();
    weatherFigures();
    if (s_.live.ReadingsCount > 1 && s_.flags.StopReadings == 0) {
        std::string text = "Install 'Optical Isolator' for this screen to avoid possible computer damage.";
        if (s_.comms.DigitalOutputsActive == 1 && c_.display()) text = c_.display()->outputsText();
        setStatus(c_, text);
        s_.live.UsbDetailsMode = 0;
        if (c_.display()) c_.display()->showWindow();
    }
    bool relayout = s_.live.ReadingsViewAnalog != e_.layoutAnalogView;
    if (c_.display() && c_.display()->endPass(now())) relayout = true;
    if (relayout) {
        layout();
        // The filters are emptied with a new layout, so earlier readings do not blend into the new
        // values.
        for (auto& f : e_.filters) f.clear();
        firstPass_ = true;
    }
    if (e_.backend) e_.backend->afterPass(c_);
    return true;
}

// Turns one channel's raw reading into a value and a text. It tries in turn: engine speed for
// channel 1, a computed gauge quantity, a speed channel with a divisor, and last a frequency or
// analog sensor. The value is then stored, passed on to the quantities that need it, checked as
// the recording switch and shown.
void EngineRun::convertAndShow(int ch)
{
    const bool v2 = isV2(s_);
    const int family = s_.dat.LoggerFamily;
    const bool demo = s_.comms.DemoReadingsActive == 1;
    // Simulated readings come from the shared raw array, real ones from the backend.
    auto rawOf = [&](int channel) -> long {
        if (demo || !e_.backend) return s_.live.LiveRawValues[static_cast<size_t>(channel)];
        return e_.backend->rawReading(c_, channel);
    };
    double v = 0;
    std::string text;
    if (ch == 1) {
        if (e_.engineRpmCalculated && !demo) {
            const int sc = e_.calcSpeedChannel;
            // Channel n has its divisor at n - 1, so channel 3 uses entry 2. Channel 1 uses the
            // engine's pulse count instead, and the clamp keeps the index inside the five entries.
            double pulses = sc == 1 ? e_.enginePpr : e_.divisors[static_cast<size_t>(std::clamp(sc - 1, 0, 4))];
            if (pulses < 1) pulses = 1;
            v = RpmFromPeriod(e_.clock, pulses, rawOf(sc), e_.calcRatio);
        } else {
            v = RpmFromPeriod(e_.clock, e_.enginePpr, rawOf(1));
        }
        text = RpmText(v);
    } else if (const auto q = GaugeQuantityOf(ch, v2, e_.realChannels, family)) {
        switch (*q) {
        case GaugeQuantity::Horsepower:
            v = Horsepower(e_.powerRpm, e_.torque, e_.powerConstant);
            text = Format(v, s_.prefs.TqHpFormat);
            break;
        case GaugeQuantity::Kilowatts:
            v = KilowattsFromHorsepower(Horsepower(e_.powerRpm, e_.torque, e_.powerConstant));
            text = Format(v, s_.prefs.TqHpFormat);
            break;
        case GaugeQuantity::Mph:
        case GaugeQuantity::Kph:
            v = e_.dynoRpm * e_.speedFactor;
            text = TenthsText(v);
            break;
        case GaugeQuantity::FuelFlow:
            v = e_.fuelValue * e_.fuelFactor;
            text = TenthsText(v);
            break;
        case GaugeQuantity::ClutchSlip: {
            const auto slip = e_.slip.add(e_.slipEngineRpm, e_.slipSecondRpm, e_.slipFactor);
            // When the slip calculation returns no result, the value is 0 but the text stays
            // empty, so it does not look like a measured zero.
            v = slip.value_or(0);
            text = slip ? TenthsText(v) : std::string();
            break;
        }
        }
    } else if (ch < e_.firstAnalog && v2 && ch <= 5 && e_.divisors[static_cast<size_t>(ch - 1)] > 0) {
        v = RpmFromPeriod(e_.clock, e_.divisors[static_cast<size_t>(ch - 1)], rawOf(ch));
        text = RpmText(v);
        if (ch == e_.dynoLimitChannel && DynoRpmOverLimit(v, s_.edition.DynoRpmLimit)) {
            // The outputs are switched off before the limit notice is shown, so they do not wait
            // for the display.
            if (s_.comms.DigitalOutputsActive == 1 && c_.display()) c_.display()->outputsOff();
            if (c_.display()) c_.display()->showDynoLimit(DynoLimitText(s_.edition.DynoRpmLimit));
        }
    } else {
        long raw = rawOf(ch);
        if (s_.config.AnalogFiltering > 0) raw = e_.filters[static_cast<size_t>(ch)].apply(raw);
        LiveCalibration& cal = e_.cal[static_cast<size_t>(ch)];
        // A count of 0 is shown as its own text, not calibrated, since an offset would turn it
        // into a false value. On the switch channel 0 is a real position and goes through.
        if (raw == 0 && ch != e_.switchChannel) {
            v = 0;
            text = kZeroReadingText;
        } else {
            // Readings below the first analog channel, and all on the version-1 box, are periods
            // and become frequencies first. The others are used as counts.
            const bool period = !v2 || ch < e_.firstAnalog;
            const double x = period ? FrequencyFromPeriod(e_.clock, raw) : static_cast<double>(raw);
            // The table is used only if it exists, is not marked as unusable and contains the
            // count. In other cases the polynomial or sensor table is computed directly.
            const std::vector<double>* table =
                e_.lookupOn && static_cast<size_t>(ch) < e_.lookup.size() ? &e_.lookup[static_cast<size_t>(ch)] : nullptr;
            if (demo) v = x;
            else if (table && !table->empty() && (*table)[0] != kNoTable && ch >= e_.firstAnalog && raw >= 0 &&
                     static_cast<size_t>(raw) < table->size())
                v = (*table)[static_cast<size_t>(raw)];
            else v = ConvertLiveValue(x, cal, family == kUsbFamily && ch > 24);
            if (s_.dat.LoggerSubModel == 1 && ch == 15) {
                int full = 0;
                v = e_.weatherAverage.add(v, full);
            }
            if (ch == 3 && cal.unitText == "Swtch") {
                const SwitchReading sr = SwitchFromRaw(raw);
                v = sr.value;
                text = sr.text;
            } else {
                text = LiveValueText(v, e_.thermocouple[static_cast<size_t>(ch)]);
            }
            if (family == kUsbFamily && InStr(UCase(channelText(s_, ch)), "STD. HUMIDITY") > 0) {
                // Relative humidity is held between 0 and 100, and the text is replaced with it so
                // that both agree.
                if (v > 100) {
                    v = 100;
                    text = "100";
                } else if (v < 0) {
                    v = 0;
                    text = "0";
                }
            }
        }
        if (ch == s_.live.IntakeAirChannel && s_.live.IntakeAirChannel > 0) {
            s_.live.IntakeAirTemp = v;
            // The flag keeps the warning from coming up again on every pass while the air stays
            // above 500.
            if (v > kIntakeAirHigh && !e_.intakeAirWarned) {
                e_.intakeAirWarned = true;
                c_.dialogs().message(kIntakeAirWarning);
            }
        }
    }
    // Stored for value(), from which weatherFigures takes the sensor readings after the channels
    // are done.
    e_.values[static_cast<size_t>(ch)] = v;
    // The sources of the gauge quantities.
    if (ch == e_.powerRpmChannel) e_.powerRpm = v;
    if (ch == e_.torqueChannel) e_.torque = v;
    if (ch == e_.dynoRpmChannel) e_.dynoRpm = v;
    if (ch == e_.slipEngineChannel) e_.slipEngineRpm = v;
    if (ch == e_.slipSecondChannel) e_.slipSecondRpm = v;
    // Fuel flow is averaged over passes for version-2 loggers; version 1 uses the latest value.
    if (ch == e_.fuelChannel) e_.fuelValue = v2 ? e_.fuelAverage.add(v) : v;
    // The recording switch.
    if (ch == e_.switchChannel && e_.switchChannel > 0) {
        // The switch sets the same request flags as the user's commands, so its effect comes at
        // the next handleRequests. Family 0 also needs the time and the logger's own recording
        // state.
        if (family == 0)
            SwitchPassClassic(e_.sw, v, now(), s_.live.LoggerRecording, s_.flags.StartRecordingRequest,
                              s_.flags.LoggerCommandRequest);
        else
            SwitchPassOther(e_.sw, v, s_.comms.RecordingStarted, s_.flags.StartRecordingRequest,
                            s_.flags.LoggerCommandRequest);
    }
    if (c_.display()) c_.display()->showChannel(ch, v, text);
}

// Computes the correction factor and density altitude from this pass's sensor values. Both texts
// are empty when the result is not usable.
void EngineRun::weatherFigures()
{
    if (!e_.weatherSensors || !c_.display()) return;
    const WeatherChannels w = InternalWeatherChannels(s_.dat.LoggerFamily);
    WeatherInput in;
    in.standard = WholeNumber(s_.specs.SpecStrings[s_.layout.slot(kSpecConditions, kCorrectionStandardItem)], 0);
    in.kind = 2;
    in.barometer = value(w.barometer);
    // An intake air thermocouple, when there is one, takes the place of the box's own temperature
    // sensor.
    in.temperature = s_.live.IntakeAirChannel > 0 ? s_.live.IntakeAirTemp : value(w.temperature);
    in.humidityOrDewPoint = value(w.humidity);
    in.metric = s_.prefs.Pref[kPrefMetric] == 1;
    const WeatherResult r = CalcWeatherCorrection(in);
    // The display gets the inverse of the computed factor, so 1.25 is shown as 0.8. The test for 0
    // protects the division.
    const std::string factor = r.usable && r.factor != 0 ? Format(1 / r.factor, "#.000") : std::string();
    const std::string alt = r.usable ? Format(r.dryDensityAltitude, "#####0") : std::string();
    c_.display()->showWeatherFigures(factor, alt);
}

// Runs after the loop. If readings came from another port than the configured one, it offers to
// store that port, and then it closes the link. More than three readings must have arrived, so a
// port that merely opened does not lead to the question.
void EngineRun::endSequence()
{
    // The port that answered.
    const int configured = configuredPort(s_);
    if (e_.port != configured && e_.port >= 1 && s_.live.PortReassignAsked == 0 && s_.live.ReadingsCount > kReassignAfter) {
        const MsgAnswer a = c_.dialogs().message(
            "You are currently specifying that Com Port " + liveNum(configured) +
                " is connected to the Zephlog.  However, it appears that it should actually be set to Com Port " +
                liveNum(e_.port) + ".\r\rDo you want this change saved to your Zephlog setup specs?",
            MsgButtons::YesNo, MsgIcon::Question, "Reassign Com Port # ?");
        if (a == MsgAnswer::Yes) {
            // Stored less 1, as configuredPort expects: port 4 is written as 3.
            loggerSlot(s_, kLiveSlotPort) = Trim(liveNum(e_.port - 1));
            MasterLoggerSpecs(s_, c_.dialogs(), 1);
            if (s_.ui.NewTestInProgress != 1 && c_.windows.saveCurrentTest) {
                // These settings must be in place before the save is called, since the call itself
                // takes no arguments.
                s_.files.SpecFileKind = 0;
                s_.files.SaveMode = 2;
                c_.windows.saveCurrentTest();
            }
        }
        // Set for either answer, so a refusal is not followed by the same question after the next
        // run.
        s_.live.PortReassignAsked = 1;
        if (s_.logger.LoggerSpecsOpen == 1 && c_.windows.setLoggerComPortChoice)
            c_.windows.setLoggerComPortChoice(WholeNumber(loggerSlot(s_, kLiveSlotPort), 0));
    }
    closeDown();
}

void EngineRun::closeDown()
{
    e_.closeDebug();
    // A running stream keeps its backend; finishing it here would end the stream that later calls
    // still read.
    if (e_.backend && s_.flags.UsbStreamState != 1) e_.backend->finish(c_);
}

// Collects ten readings and returns their sum. The second must agree with the first; if not, all
// are thrown away and the reading starts again, for as long as it takes. A stop request or a
// missing sample gives no result.
std::optional<double> EngineRun::readTen(int channel)
{
    for (;;) {
        std::vector<long> readings;
        bool again = false;
        for (int i = 0; i < kCalibrationReadings; ++i) {
            std::optional<long> r;
            if (s_.comms.DemoReadingsActive == 1) {
                DemoReadingsPass(c_);
                r = s_.live.LiveRawValues[static_cast<size_t>(channel)];
            } else {
                r = e_.backend ? e_.backend->calibrationSample(c_, channel) : std::nullopt;
            }
            if (s_.flags.StopReadings > 0 || !r) return std::nullopt;
            if (i == 1 && !CalibrationReadingsAgree(readings[0], *r)) {
                again = true;
                break;
            }
            readings.push_back(*r);
        }
        if (again) continue;
        const CalibrationSum sum = SumCalibrationReadings(readings);
        if (!sum.message.empty()) c_.dialogs().message(sum.message);
        lastReading_ = readings.back();
        return sum.sum;
    }
}

// Serves the calibration window. Slip mode reads two speeds, one after the other, and fills inputs
// 2 and 3. The other modes read one channel and write one result. A failed read leaves the input
// as it was.
void EngineRun::calibrationReads()
{
    CalibrationReadTarget* target = c_.windows.calibration;
    const int mode = c_.mode;
    if (mode == kLiveModeSlip) {
        int wheel = 0, dynoWheel = 0;
        const SpeedChannels sc = FindSpeedChannels(s_, wheel, dynoWheel);
        s_.logger.CalChannel = 1;
        if (!readTen(1)) return;
        // Must be worked out before the second readTen, which overwrites lastReading_.
        const std::string engine = SlipRpmText(e_.clock, e_.enginePpr, lastReading_);
        if (target) target->setInput(2, engine);
        const int second = sc.dynoWheelChannel;
        s_.logger.CalChannel = second;
        if (second < 1) {
            if (target) target->setInput(3, "0");
            return;
        }
        // The second speed channel may be unused in the test, so it is switched on for this run
        // before it is read.
        e_.runInUse[static_cast<size_t>(std::min(second, kLiveChannels))] = true;
        if (!readTen(second)) return;
        // Only channels 2 to 5 have a divisor here. For others, or for a divisor below 1, the
        // input is set to "0" instead of dividing by it.
        const int divisor = second >= 2 && second <= 5 ? e_.divisors[static_cast<size_t>(second - 1)] : 0;
        if (target) target->setInput(3, divisor < 1 ? std::string("0") : SlipRpmText(e_.clock, divisor, lastReading_));
        return;
    }
    const int channel = s_.logger.CalChannel;
    const auto sum = readTen(channel);
    if (!sum) return;
    CalibrationResult result;
    if (mode == kLiveModeFrequency || !isV2(s_))
        result = FrequencyResult(e_.clock, *sum);
    else
        result = AnalogResult(*sum, target ? target->rangeChoice() : 0,
                              s_.dat.LoggerFamily == kUsbFamily ? kFullScaleUsb + 1 : kFullScaleSerial + 1);
    if (!result.message.empty()) c_.dialogs().message(result.message, MsgButtons::OK, MsgIcon::Exclamation);
    if (!result.text.empty() && target) target->setInput(CalibrationInputIndex(mode, c_.subIndex), result.text);
}

} // namespace

void ReadCurrentValues(ProgramState& s, Services& services, LiveWindows& windows, std::array<int16_t, 5>& divisors,
                       int mode, int subIndex)
{
    // Entry point for the screen, the calibration windows and the passes of a running stream. Any
    // mode other than the screen is refused while a step runs or the engine is held, and its link
    // is released when it is done.
    LiveEngine& e = TheLiveEngine(s);
    if (mode != kLiveModeScreen && (s.steps.busy() || s.steps.held(&e))) {
        // The live readings read the logger now (their loop waits between
        // passes, or a pass runs): a second reader would take their link
        // and their backend from under them.
        services.dialogs.message("The Current Readings screen is reading the Zephlog now.  Close that screen, then "
                                 "take this reading again.",
                                 MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    LiveContext c{s, services, e, windows, mode, subIndex};
    EngineRun run(c, divisors);
    run.run();
    // A calibration read holds the port only while it reads.
    if (mode != kLiveModeScreen) ReleaseLiveLink(s, services);
}

// Finishes the backend and closes the port, but keeps both objects for the next use. It does
// nothing if no engine was ever made.
void ReleaseLiveLink(ProgramState& s, Services& services)
{
    if (!s.live.engine) return;
    LiveEngine& e = *s.live.engine;
    e.soundFileChosen = false;
    if (e.backend) {
        LiveWindows none;
        LiveContext c{s, services, e, none, kLiveModeScreen, 0};
        e.backend->finish(c);
    }
    if (e.comm1) {
        // The receive handler is removed before the port closes, so no late event can call into
        // readings that have ended.
        e.comm1->setReceiveHandler({});
        e.comm1->setPortOpen(false);
    }
}

} // namespace zl
