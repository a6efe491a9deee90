/*
 * Fills the parts of an example test that the builders would otherwise repeat. NewTest comes
 * first, because the spec setters find their slots through the layout it installs; weather, wheel,
 * engine and notes then go in as formatted text. EngineSensors separates the physical state, moved
 * by step, from the count methods, which read that state and add noise. V2Recording gathers
 * finished sample columns and keeps the header in line with them, while WotPulls and PullRuns cut
 * a switch recording into runs.
 */
#include "examples/Recording.h"

#include <algorithm>
#include <cmath>

#include "calc/WeatherCorrection.h"
#include "core/SpecLayout.h"
#include "core/VbText.h"
#include "examples/Model.h"

namespace zl::examples {

namespace {

// The entries of the memory-card rate list (COMBO\CMB1-5), in its order.
constexpr int kCardRates[] = {200, 100, 50, 25, 10, 5, 20};

} // namespace

ProgramState NewTest(int loggerType, int samplesPerSecond)
{
    ProgramState s;
    // The layout has to be in place before the first SetChoice, which looks up its slot there.
    s.layout = dynoEditionSpecLayout();
    SetChoice(s, 1, 0, loggerType);
    SetChoice(s, 1, 1, 0);   // no weather station: the weather is typed into the test conditions
    // The logger screen's grid refresh gives the channels their kinds and
    // the channels the hardware fixes their names (the examples are written
    // as the spec screens store them). The USB box records at a rate of its
    // memory card's list (logger item 5).
    if (loggerType == 4 || loggerType == 5) {
        // The stored choice is the position in the list, so 20 samples a second is index 6. A rate
        // that is not listed leaves the item unset.
        const auto* rate = std::find(std::begin(kCardRates), std::end(kCardRates), samplesPerSecond);
        if (rate != std::end(kCardRates))
            SetChoice(s, 1, 5, static_cast<int>(rate - std::begin(kCardRates)));
    }
    return s;
}

void SetSpec(ProgramState& s, int section, int item, const std::string& value)
{
    s.specs.SpecStrings[s.layout.slot(section, item)] = value;
}

void SetChoice(ProgramState& s, int section, int item, int index) { SetSpec(s, section, item, Str(static_cast<long long>(index))); }

void WeighedWheelSpecs(ProgramState& s, double diameter, double inertia, int row)
{
    // The dyno screen: inertia = (d / 2)^2 x 0.5 x weight / 144.
    const double weight = inertia * 144 / (0.5 * diameter * diameter / 4);
    // Each property has its own block of items indexed by row; row 6 uses items 16, 36, 46 and 65.
    SetSpec(s, 6, 10 + row, Format(diameter, "##0.0#"));
    SetSpec(s, 6, 30 + row, Format(weight, "####0.0#"));
    SetChoice(s, 6, 40 + row, 2);   // "Use wt"
    if (row >= 4)
        SetSpec(s, 6, 63 + row - 4, " 1");   // "Include ..."
}

void UseChannel(ProgramState& s, int channel, const std::string& name, const std::string& sensorText)
{
    s.channels.ChannelInUse[channel] = 1;
    s.channels.ChannelName[channel] = name;
    s.channels.ChannelType[channel] = sensorText;
}

double SetWeather(ProgramState& s, int kind, double barometer, double temperature, double humidityOrDewPoint,
                  double elevation, int standard)
{
    SetChoice(s, 3, 0, kind);
    // The specs keep rounded text while the calculations below use the arguments as passed. Pass
    // no more decimals than these formats hold, or the stored readings will not match the stored
    // altitudes.
    SetSpec(s, 3, 1, Format(barometer, "#0.00"));
    SetSpec(s, 3, 2, Format(temperature, "##0"));
    SetSpec(s, 3, 3, Format(humidityOrDewPoint, "##0"));
    SetSpec(s, 3, 4, Format(elevation, "####0"));
    SetChoice(s, 3, 12, standard);
    WeatherInput in;
    in.standard = standard;
    in.kind = kind;
    in.barometer = barometer;
    in.temperature = temperature;
    in.humidityOrDewPoint = humidityOrDewPoint;
    in.elevation = elevation;
    // The density altitudes are the program's own figures, stored with the
    // test as the test conditions screen stores them; the factor the engine
    // feels is the model's.
    const WeatherResult w = CalcWeatherCorrection(in);
    SetSpec(s, 3, 5, Format(w.densityAltitude, "######0"));
    SetSpec(s, 3, 6, Format(w.dryDensityAltitude, "######0"));
    return WeatherFactor(kind, barometer, temperature, humidityOrDewPoint, elevation, standard);
}

void SetTestRecord(ProgramState& s, const std::string& date, const std::string& time, const std::string& testNotes,
                   const std::string& engineNotes, const std::string& vehicleNotes)
{
    SetSpec(s, 3, 23, "Examples");
    SetSpec(s, 3, 24, time);
    SetSpec(s, 3, 25, date);
    // Date and time are held both in the specs and in the test record, so both must be set
    // together.
    s.test.TestDate = date;
    s.test.TestTime = time;
    s.specs.notes.TestNotes = testNotes;
    s.specs.notes.EngineNotes = engineNotes;
    s.specs.notes.VehicleNotes = vehicleNotes;
}

// The bore, stroke, cylinders and weights here repeat the texts in writeSpecs; change them
// together, or the specs will describe a different inertia. These values give about 7.26 lb ft^2.
V8Engine::V8Engine()
    : torque({{1000, 300}, {1500, 340}, {2000, 378}, {2500, 408}, {3000, 432}, {3500, 451}, {4000, 466},
              {4500, 474}, {5000, 473}, {5500, 463}, {6000, 445}, {6500, 419}, {7000, 386}, {7500, 348},
              {8000, 305}}),
      inertia(EngineInertia(4.040, 3.480, 8, 50, 14, 14))
{
}

double V8Engine::torqueAt(double rpm, double throttle, double f) const
{
    // The weather factor scales only the fired torque, not the drag. At 5000 RPM, half throttle
    // and f = 1 this is 236.5 - 22.75 = 213.75 lb ft.
    return throttle * f * torque(rpm) - (1 - throttle) * closedThrottleDrag(rpm);
}

void V8Engine::writeSpecs(ProgramState& s, const std::string& engineNumber) const
{
    SetChoice(s, 2, 0, 0);        // four-stroke (index 1 is two-stroke)
    SetSpec(s, 2, 1, "4.040");    // bore
    SetSpec(s, 2, 2, "8");        // cylinders
    SetSpec(s, 2, 3, "3.480");    // stroke
    SetSpec(s, 2, 5, "11.5");     // compression ratio
    SetSpec(s, 2, 8, "50");       // crankshaft weight
    SetSpec(s, 2, 10, "14");      // flywheel weight
    SetSpec(s, 2, 11, "14");      // flywheel diameter
    SetChoice(s, 2, 33, 0);       // carburetted
    SetSpec(s, 2, 34, "Single 4-barrel, 850 cfm");
    SetSpec(s, 2, 40, "Examples");
    SetSpec(s, 2, 41, engineNumber);
    SetSpec(s, 2, 49, "ENGLISH");
}

namespace {

// The wide-band air/fuel sensor: volts by air/fuel ratio (the sensor's
// table), read by the USB box at 409.6 counts per volt.
double AirFuelVolts(double afr)
{
    // The two rows pair up by index, and ratio must rise for the search below to work.
    static const double volts[] = {0, 1.6, 1.95, 2.09, 2.3, 2.5, 5};
    static const double ratio[] = {8.5, 13, 14.35, 15, 17, 20.5, 25};
    if (afr <= ratio[0]) return 0;
    // Linear between table rows: 14.3 lies between 13 and 14.35 and gives about 1.937 V, or 793
    // counts before noise.
    for (int i = 0; i < 6; ++i)
        if (afr <= ratio[i + 1]) return volts[i] + (afr - ratio[i]) * (volts[i + 1] - volts[i]) / (ratio[i + 1] - ratio[i]);
    return 5;
}

// The box's 5-volt inputs: 1024 counts, 0.0048828125 volts per count.
constexpr double kVoltsPerCount = 0.0048828125;
// A full 5 V would be count 1024, one more than the converter can show.
constexpr int kMaxCount = 1023;

// RTD senders, degrees F by volts.
double FluidSender(double v) { return 306.2 - 103.27 * v + 20.97 * v * v - 2.4531 * v * v * v; }
// Like FluidSender, this falls all the way from 0 to 5 V (274 down to -2 degrees), so Invert finds
// one voltage for each temperature between.
double AirSender(double v) { return 274 - 107.1 * v + 26.23 * v * v - 3.17 * v * v * v; }

} // namespace

EngineSensors::EngineSensors(uint64_t seed, double airTemperature, double waterTemperature, double oilTemperature)
    : random_(seed), air_(airTemperature)
{
    // Water and oil start at the given temperatures instead of their defaults, so they do not
    // drift in from elsewhere with their slow time constants.
    water_.value = waterTemperature;
    oil_.value = oilTemperature;
}

// Call this before reading the counts of a sample; the count methods do not move the state on.
// Each lag gets a new target from the present load and closes part of the gap.
void EngineSensors::step(double dt, double rpm, double throttle, double horsepower)
{
    const bool wot = throttle >= 0.9;
    double afrTarget = 14.3;
    // Full-throttle mixture leans slightly with speed: 12.45 at 2500 RPM, 12.81 at 6500.
    if (wot) afrTarget = 12.45 + 0.09 * (rpm - 2500) / 1000;
    else if (throttle < 0.05 && rpm > 1600) afrTarget = 17.6;   // lean on a closed throttle
    afr_.step(afrTarget, dt);
    // An engine being driven by its load makes negative power, which must not lower the fuel flow
    // or temperatures below their no-load targets.
    const double load = std::max(horsepower, 0.0);
    // Fuel per horsepower-hour is lowest at 4800 RPM; 400 hp there aims at 5.5 + 0.465 x 400 =
    // 191.5 lb/hr.
    const double bsfc = 0.465 + 0.03 * std::pow((rpm - 4800) / 2500, 2);
    fuel_.step(rpm < 300 ? 0 : 5.5 + (wot ? bsfc : 0.56) * load, dt);
    water_.step(176 + 0.05 * load, dt);
    oil_.step(192 + 0.08 * load, dt);
    egt_.step(rpm < 300 ? 300 : 760 + 560 * std::sqrt(std::max(throttle, 0.0)) + 0.025 * std::max(rpm - 2500, 0.0), dt);
    // The intake air warms a little under the hood between pulls.
    air_ += (wot ? -0.02 : 0.004) * dt;
}

int16_t EngineSensors::wotCounts(bool closed) { return AnalogCounts(closed ? 4.85 : 0.05, 1 / kVoltsPerCount, 0.6, kMaxCount, random_); }

int16_t EngineSensors::airFuelCounts()
{
    // Two noises are added: one on the ratio itself, before the curved sensor table, and one on
    // the counts.
    return AnalogCounts(AirFuelVolts(afr_.value + 0.03 * random_.normal()), 409.6, 0.4, kMaxCount, random_);
}

int16_t EngineSensors::fuelCounts(double gravity, double factor)
{
    // The noise is proportional to the flow, so the count noise is 0. LinearCounts still takes a
    // draw, so each call uses two normals.
    return LinearCounts(fuel_.value * (1 + 0.004 * random_.normal()), 0, gravity * factor, 0, 32767, random_);
}

int16_t EngineSensors::waterCounts()
{
    // The sender table runs from volts to degrees and has to be inverted: 178 degrees is about
    // 1.72 V, or 353 counts before noise.
    return AnalogCounts(Invert(FluidSender, water_.value, 0, 5), 1 / kVoltsPerCount, 0.4, kMaxCount, random_);
}

int16_t EngineSensors::oilCounts()
{
    return AnalogCounts(Invert(FluidSender, oil_.value, 0, 5), 1 / kVoltsPerCount, 0.4, kMaxCount, random_);
}

int16_t EngineSensors::intakeAirCounts()
{
    return AnalogCounts(Invert(AirSender, air_, 0, 5), 1 / kVoltsPerCount, 0.4, kMaxCount, random_);
}

// 0.18 degrees per count from 32 degrees: 800 degrees gives 768 / 0.18, about 4267 counts.
int16_t EngineSensors::exhaustCounts() { return LinearCounts(egt_.value, 32, 0.18, 3, 32767, random_); }

V2Recording::V2Recording(const std::string& product, int rate, int clockHz) : rate_(rate), clock_(clockHz)
{
    file_.header.Product = product;
    // No GPS unless a position is given.
    file_.header.Analog.PPR[22] = -1;
    file_.header.Analog.PPR[23] = -1;
}

void V2Recording::rpm(int entry, std::vector<int16_t> samples, float ppr)
{
    auto& t = file_.header.Rpm;
    // Clock ticks per sample, in whole numbers: 1000000 / 20 = 50000. The rate should divide the
    // clock evenly.
    t.Freq[entry] = clock_ / rate_;
    t.Clock[entry] = clock_;
    t.PPR[entry] = ppr;
    file_.Rpm[entry] = std::move(samples);
    // This is the highest entry in use, not a count of filled ones, so entries may be added in any
    // order and gaps are covered.
    file_.header.NumRPMChannels = static_cast<int16_t>(std::max<int>(file_.header.NumRPMChannels, entry));
}

void V2Recording::analog(int entry, std::vector<int16_t> samples)
{
    auto& t = file_.header.Analog;
    t.Freq[entry] = clock_ / rate_;
    t.Clock[entry] = clock_;
    file_.Analog[entry] = std::move(samples);
    file_.header.NumAnalogChannels = static_cast<int16_t>(std::max<int>(file_.header.NumAnalogChannels, entry));
}

void V2Recording::gps(std::vector<int16_t> latitude, std::vector<int16_t> longitude, double latitudeDeg,
                      double longitudeDeg)
{
    analog(22, std::move(latitude));
    analog(23, std::move(longitude));
    // Replaces the -1 set by the constructor; analog() leaves PPR alone.
    file_.header.Analog.PPR[22] = static_cast<float>(latitudeDeg * 1e6);
    file_.header.Analog.PPR[23] = static_cast<float>(longitudeDeg * 1e6);
}

void V2Recording::timer(int entry, std::vector<float> values)
{
    // Timer columns get no rate or clock, unlike the sampled ones.
    file_.Timer[entry] = std::move(values);
    file_.header.NumTimerChannels = static_cast<int16_t>(std::max<int>(file_.header.NumTimerChannels, entry));
}

std::vector<std::pair<int64_t, int64_t>> WotPulls(const std::vector<int16_t>& wot, int threshold, double rate)
{
    std::vector<std::pair<int64_t, int64_t>> pulls;
    const int64_t n = static_cast<int64_t>(wot.size());
    // Starting at 1 gives each sample a predecessor. A recording that begins above the threshold
    // has no pull until the switch drops and rises again.
    for (int64_t k = 1; k < n; ++k) {
        if (!(wot[k] > threshold && wot[k - 1] <= threshold)) continue;
        // Dips within the first second do not end a pull. At 20 samples a second a pull from
        // sample 100 can end at 121 at the earliest, since 20 / 20 is not more than 1.
        int64_t m = k + 1;
        while (m < n && !(wot[m] <= threshold && (m - k) / rate > 1)) ++m;
        // A pull still running at the end of the recording closes on the last sample.
        pulls.emplace_back(k, std::min(m, n - 1));
        // The search resumes after the closing sample, which still serves as the predecessor for a
        // rise right behind it.
        k = m;
    }
    return pulls;
}

std::vector<LapRun> PullRuns(const std::vector<std::pair<int64_t, int64_t>>& pulls, double rate)
{
    std::vector<LapRun> runs;
    for (const auto& [first, last] : pulls) {
        LapRun r;
        r.start = 0;
        // Samples 100 to 300 at 20 a second make a run of 10 s.
        r.end = static_cast<double>(last - first) / rate;
        r.first[0] = static_cast<int32_t>(first);
        r.last[0] = static_cast<int32_t>(last);
        runs.push_back(r);
    }
    return runs;
}

} // namespace zl::examples
