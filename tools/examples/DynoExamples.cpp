// The dyno examples: an inertia dyno (direct drive and with a clutch), an
// absorber dyno with a torque arm, and a chassis dyno. Each is a session as
// an operator runs it: the engine idles, is held at the starting RPM, is
// pulled at full throttle, is braked back, and so on, integrated in small
// time steps; the logger samples the shafts' pulses and the sensors at its
// sample rate.
#include <algorithm>
#include <cmath>

#include "core/VbText.h"
#include "examples/Examples.h"
#include "examples/Recording.h"

namespace zl::examples {

namespace {

// Both the PulseRpm pick-ups and the V2Recording header take this value, so the pulse timing and
// the clock rate given to the data file stay the same number.
constexpr double kClock = 1000000;   // the USB box's timer: 1 MHz
// With 50 samples a second this gives 2000 steps a second, 0.5 ms each. At 7000 RPM and four
// pulses a revolution there are about 467 pulses a second, so a little over four steps fall
// between pulses.
constexpr int kSubSteps = 40;        // integration steps per sample
// The direct-drive session also writes this value as text into its specs ("0.72"). The two must
// change together, or the fuel counts no longer fit the specs they are read with.
constexpr double kFuelGravity = 0.72;
constexpr double kFuelFactor = 0.1;  // "Fuel Flow (x0.1)"
// WotPulls gets this with the recorded WOT channel, so it is in that channel's counts and not a
// throttle opening.
constexpr int kUsbWotThreshold = 500;

// A throttle that moves in straight lines from one opening to the next.
class Throttle {
public:
    // With seconds_ still 0, at() returns to_ for any time, so the first opening holds until
    // move() is called.
    explicit Throttle(double opening) : from_(opening), to_(opening) {}
    void move(double t, double to, double seconds)
    {
        // The present opening must be read before the other fields are overwritten, because at()
        // works from them. A move that interrupts another one then starts where the throttle is,
        // without a jump.
        from_ = at(t);
        to_ = to;
        t0_ = t;
        seconds_ = seconds;
    }
    double at(double t) const
    {
        // This test comes first so that a move of zero length is a step and never reaches the
        // division by seconds_ below.
        if (seconds_ <= 0 || t >= t0_ + seconds_) return to_;
        if (t <= t0_) return from_;
        // Moving from 0.08 to 0.22 in 0.5 s from t = 1.0, the opening at t = 1.25 is 0.08 + 0.14 *
        // 0.25 / 0.5 = 0.15.
        return from_ + (to_ - from_) * (t - t0_) / seconds_;
    }

private:
    // Opening at the start and end of the current move, and its start time and length in seconds.
    double from_, to_, t0_ = 0, seconds_ = 0;
};

// Speed held by the operator (brake or absorber): RPM/s towards a target.
double Held(double rpm, double target, double limit = 800) { return std::clamp((target - rpm) / 0.6, -limit, limit); }

// Dyno specs of an inertia wheel: a disc (diameter and width in inches) of
// the inertia given (lb ft^2), weighed ("Use wt": the weight that makes the
// dyno screen's inertia of the disc that inertia), the coastdown readings of
// its losses, the dyno type and ratio.
void InertiaWheelSpecs(ProgramState& s, double diameter, double width, double inertia, const Losses& losses,
                       const std::vector<double>& readings, int dynoType, double ratio)
{
    WeighedWheelSpecs(s, diameter, inertia);
    SetSpec(s, 6, 20, Format(width, "##0.0#"));
    SetSpec(s, 6, 54, "0");
    // The first reading is the speed the coastdown starts from, the other two are the speeds it is
    // timed to. The caller must pass three readings, as they are indexed without a check.
    const std::vector<double> times = CoastdownTimes(losses, readings[0], {readings[1], readings[2]});
    SetSpec(s, 6, 55, Format(readings[0], "####0"));
    SetSpec(s, 6, 56, "0");
    SetSpec(s, 6, 57, Format(readings[1], "####0"));
    // The list of times may be shorter than two entries; a missing time is written as 0 and not
    // read past the end.
    SetSpec(s, 6, 58, Format(times.size() > 0 ? times[0] : 0, "###0.0"));
    SetSpec(s, 6, 59, Format(readings[2], "####0"));
    SetSpec(s, 6, 60, Format(times.size() > 1 ? times[1] : 0, "###0.0"));
    SetChoice(s, 6, 61, dynoType);
    SetSpec(s, 6, 62, Format(ratio, "#0.0##"));
}

// What every sample of a dyno session records of the engine.
struct EngineSample {
    // Here accel is in RPM/s, throttle an opening from 0 to 1, and torque the engine's own. The
    // measured value is what is left for the dyno to read, and each session works it out by its
    // own formula.
    double rpm, accel, throttle, torque, measured;
};

// One call per sample keeps the five series the same length, so one index means the same instant
// in each of them and in the recorded channels.
void Record(DynoTruth& truth, const EngineSample& e)
{
    truth.engineRpm.push_back(e.rpm);
    truth.engineAccel.push_back(e.accel);
    truth.engineTorque.push_back(e.torque);
    truth.measuredTorque.push_back(e.measured);
    // The sessions pass the same 0.9 limit to wotCounts(), so the truth and the recorded switch go
    // by one condition. Change it in both places.
    truth.wot.push_back(e.throttle >= 0.9 ? 1 : 0);
}

// Torque in lb ft times RPM over 5252 is horsepower: 474 lb ft at 4500 RPM gives about 406.
// Negative torque counts as no power, so the sensors are never stepped with a power below zero.
double Horsepower(double torque, double rpm) { return std::max(torque, 0.0) * rpm / 5252; }

// Ends with its own line break because it closes the notes text. The sessions wrap it in
// std::string, since a string literal and a plain pointer can't be joined with +.
const char* const kGeneratedNote =
    "Made by the example generator from a physical model: the engine's torque curve, the inertias and losses "
    "integrated over time, and the logger sampling the pick-up pulses and the sensors.\r\n";

} // namespace

// ---- inertia dyno, engine direct drive ------------------------------------

DynoExample InertiaDyno()
{
    constexpr int kRate = 50;
    const double dt = 1.0 / (kRate * kSubSteps);
    const V8Engine engine;
    // Half the weight times the radius squared, for a solid disc: 0.5 * 360 * 1 ft * 1 ft = 180.
    constexpr double kDynoInertia = 180;           // lb ft^2: a 24-inch steel disc of 360 lb
    const Losses losses{2.0, 0.0008, 1.3e-7};      // bearings and windage, RPM/s
    constexpr double kBrake = 520;                 // lb ft, the dyno's brake after a pull
    // The weather factor of this test's readings (28.50 inHg, 85 F, dew
    // point 50 F) under "29.92 / 60 deg F dry air": the engine makes this
    // share of its standard-air torque.
    constexpr double kWeatherFactor = 0.9057;
    // Inertias turned into lb ft per RPM/s. Losses are in RPM/s, so wheel * losses(n) is the drag
    // torque, while both is what the engine has to accelerate in a pull, its own inertia included.
    const double wheel = kDynoInertia * kTorquePerInertia;
    const double both = (kDynoInertia + engine.inertia) * kTorquePerInertia;

    DynoExample ex;
    ExampleTest& t = ex.test;
    t.name = "1 Inertia Dyno - 3 Pulls";
    t.state = NewTest(4, kRate);
    ProgramState& s = t.state;
    engine.writeSpecs(s, "101");
    InertiaWheelSpecs(s, 24, 2.8, kDynoInertia, losses, {3000, 2000, 1000}, 0, 1);
    // The other sessions take their weather factor from this call's result. Here the factor is the
    // constant above, so new readings need a new constant as well.
    SetWeather(s, 3, 28.5, 85, 50, 0, 0);
    SetChoice(s, 3, 7, 3);     // measure torque and power
    SetSpec(s, 3, 10, "0.72");
    SetChoice(s, 3, 13, 0);    // engine inertia not added
    // Each channel named here is filled by a matching rpm() or analog() call at the end. Analog
    // input k is channel k + 3, so channel 18 is input 15.
    UseChannel(s, 1, "Engine RPM", "8 Cylinder, 4 Stroke");
    UseChannel(s, 2, "Fuel Flow", "Fuel Flow (x0.1)");
    UseChannel(s, 4, "WOT Switch", "WOT Switch");
    UseChannel(s, 5, "Air/Fuel", "ZG2-AFx A/F Sensor-Gas");
    UseChannel(s, 6, "Intake Air", "Std RTD Air Temp");
    UseChannel(s, 7, "Water Temp", "Std RTD Fluid Temp");
    UseChannel(s, 8, "Oil Temp", "Std RTD Fluid Temp");
    UseChannel(s, 18, "EGT Left", "Std Thermocouple");
    SetTestRecord(s, "06/14/2025", "10:42:17",
                  "Example: an engine on an inertia dyno (engine, direct drive), three full-throttle pulls from "
                  "2500 to 7000 RPM.\r\n"
                  "The WOT switch marks each pull. Torque is the dyno's inertia (180 lb ft^2) times the "
                  "acceleration, plus the losses of its coastdown readings.\r\n"
                  "Weather: 28.50 inHg as read, 85 F, dew point 50 F; corrected values are about 10 % above the "
                  "observed ones (Corr. Factor 1.104).\r\n"
                  "Also recorded: fuel flow, air/fuel ratio, intake air, water, oil and exhaust gas temperatures.\r\n" +
                      std::string(kGeneratedNote),
                  "357 cubic inch small-block V8, single 4-barrel, 11.5:1; peak torque about 474 lb ft at 4500 RPM "
                  "in standard air.\r\n",
                  "");

    // The order is Idle, then Hold, Pull and Brake three times, then a last Hold at idle speed
    // that ends the session.
    enum class Mode { Idle, Hold, Pull, Brake };
    Mode mode = Mode::Idle;
    // The target is the speed Held() steers to. The until value is a session time in seconds and
    // matters only in the timed modes; Pull and Brake end on RPM.
    double target = 950, until = 1.0;
    int pulls = 0;
    Throttle throttle(0.08);
    // The state is engine revolutions and RPM. The lambda sees mode, target and throttle by
    // reference, so these may change only between integration steps; the switch after each step
    // does that.
    auto derivative = [&](double time, const std::array<double, 2>& y) -> std::array<double, 2> {
        const double n = y[1];
        double dn = 0;
        // In a pull the engine's torque less the wheel's drag accelerates both inertias. In Idle
        // and Hold torque plays no part: the operator's control alone sets the acceleration.
        if (mode == Mode::Pull) dn = (engine.torqueAt(n, throttle.at(time), kWeatherFactor) - wheel * losses(n)) / both;
        else if (mode == Mode::Brake)
            dn = (engine.torqueAt(n, throttle.at(time), kWeatherFactor) - wheel * losses(n) - kBrake) / both;
        else dn = Held(n, target);
        // RPM over 60 is revolutions per second, which integrates to the revolution count the
        // pick-up is fed with.
        return {n / 60, dn};
    };

    // An eight-cylinder four-stroke fires four times a revolution. The same 4 goes to data.rpm()
    // below and must agree with the channel's sensor type.
    PulseRpm pickup(4, kClock);
    EngineSensors sensors(11, 84, 176, 192);
    std::vector<int16_t> rpm, fuel, wot, afr, air, water, oil, egt;
    DynoTruth& truth = ex.truth;
    truth.rate = kRate;
    // The inverse, 1 / 0.9057 = 1.104, is the correction factor quoted in the test record.
    truth.weatherFactor = kWeatherFactor;
    truth.engineInertia = engine.inertia;

    // Starts at the idle target, so there is no speed change to settle at the beginning.
    std::array<double, 2> y{0, 950};
    bool done = false;
    // Starts at step -1000, which is -0.5 s, so the pick-up has already seen half a second of
    // pulses when the first sample is taken at time 0.
    for (long i = -kRate * kSubSteps / 2; !done; ++i) {
        // Worked out from the step number and not summed up, so rounding errors don't build up
        // over the session.
        const double time = static_cast<double>(i) * dt;
        // Fed on every step, also before time 0, and ahead of the sampling below, so a sample sees
        // the revolutions up to its own instant.
        pickup.feed(time, y[0]);
        // The test for i >= 0 is needed because negative multiples of 40 also leave remainder 0
        // and would record samples during the lead-in.
        if (i >= 0 && i % kSubSteps == 0) {
            const double n = y[1], a = derivative(time, y)[1], th = throttle.at(time);
            const double torque = engine.torqueAt(n, th, kWeatherFactor);
            // The measured torque is the engine's less what its own inertia takes up. In a pull
            // this equals wheel * (a + losses(n)), which is the torque the wheel's motion shows.
            Record(truth, {n, a, th, torque, torque - engine.inertia * kTorquePerInertia * a});
            // Advances the sensors by one sample period and has to come before the counts are
            // read, so that they belong to this sample.
            sensors.step(1.0 / kRate, n, th, Horsepower(torque, n));
            rpm.push_back(pickup.sampleAt(time));
            fuel.push_back(sensors.fuelCounts(kFuelGravity, kFuelFactor));
            wot.push_back(sensors.wotCounts(th >= 0.9));
            afr.push_back(sensors.airFuelCounts());
            air.push_back(sensors.intakeAirCounts());
            water.push_back(sensors.waterCounts());
            oil.push_back(sensors.oilCounts());
            egt.push_back(sensors.exhaustCounts());
        }
        RungeKuttaStep<2>(y, time, dt, derivative);
        // The state has just been moved on to time + dt, so the mode changes below must use this
        // later time and the new RPM.
        const double now = time + dt, n = y[1];
        switch (mode) {
        case Mode::Idle:
            if (now >= until) {
                mode = Mode::Hold;
                target = 2500;
                // From 950 RPM the control climbs at its 800 RPM/s limit for about 1.3 s, then
                // closes the last 480 RPM with a 0.6 s time constant. After 3.5 s some 13 RPM are
                // left.
                until = now + 3.5;
                throttle.move(now, 0.22, 0.5);
            }
            break;
        case Mode::Hold:
            if (now >= until) {
                // The count reaches 3 at the top of the last pull, so this is the Hold back at
                // idle; its 4 s are the recording's tail.
                if (pulls == 3) done = true;
                else {
                    mode = Mode::Pull;
                    // Going from 0.22 to 1 in 0.15 s, the throttle passes 0.9 after about 0.13 s,
                    // so the WOT mark starts slightly later than the pull itself.
                    throttle.move(now, 1, 0.15);
                }
            }
            break;
        case Mode::Pull:
            if (n >= 7000) {
                mode = Mode::Brake;
                // The throttle falls below 0.9 within 0.01 s, so the WOT mark ends practically at
                // the 7000 RPM point.
                throttle.move(now, 0, 0.1);
                ++pulls;
            }
            break;
        case Mode::Brake:
            // Braking stops 100 RPM above the hold speed, and Held() brings the engine down the
            // rest of the way gently.
            if (n <= 2600) {
                mode = Mode::Hold;
                // The pull just finished is already counted, so the third one leads to idle speed
                // and not to another start.
                target = pulls < 3 ? 2500 : 950;
                until = now + (pulls < 3 ? 3.5 : 4);
                throttle.move(now, pulls < 3 ? 0.22 : 0.08, 0.3);
            }
            break;
        }
    }

    V2Recording data("Zephy-log v23.1 ", kRate, static_cast<int>(kClock));
    data.rpm(1, rpm, 4);
    // Fuel flow uses the second pulse input but its counts are ready made, so 0 stands where the
    // RPM channels give their pulses per revolution.
    data.rpm(2, fuel, 0);
    data.analog(1, wot);     // channel 4
    data.analog(2, afr);     // channel 5
    data.analog(3, air);     // channel 6
    data.analog(4, water);   // channel 7
    data.analog(5, oil);     // channel 8
    data.analog(15, egt);    // channel 18, thermocouple 1
    t.data2 = data.file();
    // Found from the recorded switch counts and not from truth.wot, so the pulls follow what the
    // data file holds. The runs are then made from them, which fixes the order of these two lines.
    truth.pulls = WotPulls(wot, kUsbWotThreshold, kRate);
    t.runs = PullRuns(truth.pulls, kRate);
    return ex;
}

// ---- inertia dyno with a clutch ---------------------------------------------

DynoExample InertiaDynoWithClutch()
{
    constexpr int kRate = 50;
    const double dt = 1.0 / (kRate * kSubSteps);
    const V8Engine engine;
    // Half of 537.6 lb times the radius squared: 268.8 * 1.25 ft * 1.25 ft = 420.
    constexpr double kDrumInertia = 420;     // lb ft^2: a 30-inch drum of 537.6 lb
    constexpr double kRatio = 1.6;           // engine RPM per drum RPM
    const Losses losses{1.5, 0.0012, 4e-7};
    constexpr double kBrake = 900;           // lb ft at the drum
    DynoExample ex;
    ExampleTest& t = ex.test;
    t.name = "2 Inertia Dyno with Clutch";
    t.state = NewTest(5, kRate);
    ProgramState& s = t.state;
    engine.writeSpecs(s, "102");
    InertiaWheelSpecs(s, 30, 2.7, kDrumInertia, losses, {3000, 2000, 1000}, 1, kRatio);
    // The factor of these weather specs goes into the engine's torque below, so the simulated
    // engine and the corrected results rest on the same weather.
    const double f = SetWeather(s, 0, 30.05, 72, 40, 850, 1);
    SetChoice(s, 3, 7, 3);
    SetChoice(s, 3, 13, 0);
    UseChannel(s, 1, "Engine RPM", "8 Cylinder, 4 Stroke");
    UseChannel(s, 2, "Drum RPM", "Dyno Wheel RPM, 4 Magnets");
    UseChannel(s, 4, "WOT Switch", "WOT Switch");
    UseChannel(s, 5, "Air/Fuel", "ZG2-AFx A/F Sensor-Gas");
    // The small box's other inputs are its board temperature, its supply
    // and its weather sensors (channels 13 to 16).
    SetTestRecord(s, "06/21/2025", "14:05:51",
                  "Example: an inertia dyno whose drum the engine drives through a clutch and a 1.6:1 gear "
                  "(engine, with clutch). The clutch is let in at 1700 RPM, then three pulls from 2500 to 7000 RPM; "
                  "the drum's own RPM is recorded on channel 2, four magnets.\r\n"
                  "Engine torque is the drum's torque (inertia 420 lb ft^2 times its acceleration, plus its "
                  "losses) over the ratio.\r\n"
                  "Weather: 30.05 inHg corrected, 72 F, 40 % humidity, 850 ft; standard 29.60 / 77 deg F moist air.\r\n" +
                      std::string(kGeneratedNote),
                  "357 cubic inch small-block V8, single 4-barrel, 11.5:1.\r\n", "");

    // Idle and Engage come once, then Hold, Pull and Brake run three times, and Release ends the
    // session. Engine and drum turn at a fixed ratio only in Hold, Pull and Brake.
    enum class Mode { Idle, Engage, Hold, Pull, Brake, Release };
    Mode mode = Mode::Idle;
    double target = 950, until = 1.0;
    int pulls = 0;
    Throttle throttle(0.08);
    const double drum = kDrumInertia * kTorquePerInertia;
    // Engine and drum locked: the engine turns the drum's inertia, seen
    // through the ratio.
    const double locked = (engine.inertia + kDrumInertia / (kRatio * kRatio)) * kTorquePerInertia;
    // State: engine revolutions and RPM, drum revolutions and RPM.
    auto derivative = [&](double time, const std::array<double, 4>& y) -> std::array<double, 4> {
        const double ne = y[1], nd = y[3];
        double dne = 0, dnd = 0;
        switch (mode) {
        case Mode::Idle: dne = Held(ne, target); break;
        case Mode::Engage:
            dne = Held(ne, target);
            // The drum gains 900 RPM/s while the slip is above 215 drum RPM. The extra 40 RPM/s
            // keeps it gaining when the slip is almost gone; without it the drum would only creep
            // towards the engine's speed.
            dnd = std::clamp((ne / kRatio - nd) / 0.25 + 40, 0.0, 900.0);   // the clutch slips the drum up to speed
            break;
        // With the clutch locked, the drum's acceleration is tied to the engine's. Only the rates
        // are tied, so the speeds must already match when this mode begins.
        case Mode::Hold: dne = Held(ne, target); dnd = dne / kRatio; break;
        case Mode::Pull:
        case Mode::Brake: {
            // Torques at the drum are divided by the ratio to act at the engine: 900 / 1.6 = 562.5
            // lb ft.
            const double brake = mode == Mode::Brake ? kBrake / kRatio : 0;
            dne = (engine.torqueAt(ne, throttle.at(time), f) - drum * losses(nd) / kRatio - brake) / locked;
            dnd = dne / kRatio;
            break;
        }
        // The clutch is open, so the engine goes to idle by itself while the drum slows by its
        // losses plus 150 RPM/s of braking.
        case Mode::Release: dne = Held(ne, target); dnd = nd > 0 ? -(losses(nd) + 150) : 0; break;
        }
        return {ne / 60, dne, nd / 60, dnd};
    };

    PulseRpm enginePickup(4, kClock), drumPickup(4, kClock);
    EngineSensors sensors(22, 74, 180, 196);
    std::vector<int16_t> rpm, drumRpm, wot, afr;
    DynoTruth& truth = ex.truth;
    truth.rate = kRate;
    truth.weatherFactor = f;
    truth.engineInertia = engine.inertia;

    // The drum starts at rest while the engine idles.
    std::array<double, 4> y{0, 950, 0, 0};
    bool done = false;
    for (long i = -kRate * kSubSteps / 2; !done; ++i) {
        const double time = static_cast<double>(i) * dt;
        enginePickup.feed(time, y[0]);
        drumPickup.feed(time, y[2]);
        if (i >= 0 && i % kSubSteps == 0) {
            const double n = y[1], a = derivative(time, y)[1], th = throttle.at(time);
            const double torque = engine.torqueAt(n, th, f);
            Record(truth, {n, a, th, torque, torque - engine.inertia * kTorquePerInertia * a});
            sensors.step(1.0 / kRate, n, th, Horsepower(torque, n));
            rpm.push_back(enginePickup.sampleAt(time));
            drumRpm.push_back(drumPickup.sampleAt(time));
            wot.push_back(sensors.wotCounts(th >= 0.9));
            afr.push_back(sensors.airFuelCounts());
        }
        RungeKuttaStep<4>(y, time, dt, derivative);
        const double now = time + dt, n = y[1];
        switch (mode) {
        case Mode::Idle:
            if (now >= until) {
                mode = Mode::Engage;
                target = 1700;
                throttle.move(now, 0.18, 0.5);
            }
            break;
        case Mode::Engage:
            if (y[3] >= n / kRatio - 0.5) {
                // Removes the last half RPM of slip. The locked modes tie only the accelerations,
                // so a difference left here would stay through the pulls.
                y[3] = n / kRatio;
                mode = Mode::Hold;
                target = 2500;
                until = now + 3;
                throttle.move(now, 0.22, 0.5);
            }
            break;
        case Mode::Hold:
            if (now >= until) {
                mode = Mode::Pull;
                throttle.move(now, 1, 0.15);
            }
            break;
        case Mode::Pull:
            if (n >= 7000) {
                mode = Mode::Brake;
                throttle.move(now, 0, 0.1);
                ++pulls;
            }
            break;
        case Mode::Brake:
            // After the first two pulls the engine is caught at 2600 RPM for the next hold. After
            // the third it is braked on to 2000 RPM before the clutch opens.
            if (pulls < 3 && n <= 2600) {
                mode = Mode::Hold;
                target = 2500;
                until = now + 3.5;
                throttle.move(now, 0.22, 0.3);
            } else if (pulls == 3 && n <= 2000) {
                mode = Mode::Release;   // the clutch is let out; the drum is braked to a stop
                target = 950;
                throttle.move(now, 0.08, 0.3);
            }
            break;
        case Mode::Release:
            if (y[3] <= 0) {
                y[3] = 0;
                if (until < now) until = now + 2;
            }
            if (y[3] <= 0 && now >= until) done = true;
            break;
        }
    }

    V2Recording data("Zephy-log v24.1 ", kRate, static_cast<int>(kClock));
    data.rpm(1, rpm, 4);
    // The 4 is the drum's magnet count; it must match drumPickup and the sensor type of channel 2.
    data.rpm(2, drumRpm, 4);
    data.analog(1, wot);      // channel 4
    data.analog(2, afr);      // channel 5
    t.data2 = data.file();
    truth.pulls = WotPulls(wot, kUsbWotThreshold, kRate);
    t.runs = PullRuns(truth.pulls, kRate);
    return ex;
}

// ---- absorber dyno with a torque arm ---------------------------------------

DynoExample AbsorberDyno()
{
    constexpr int kRate = 50;
    const double dt = 1.0 / (kRate * kSubSteps);
    const V8Engine engine;
    constexpr double kRotorInertia = 2.6;      // lb ft^2, the absorber's rotor and shaft
    // The arm doesn't feel the torque that speeds up these parts, so the rotor counts here along
    // with the engine.
    const double spinning = (engine.inertia + kRotorInertia) * kTorquePerInertia;

    DynoExample ex;
    ExampleTest& t = ex.test;
    t.name = "3 Absorber Dyno - Steps and Sweep";
    t.state = NewTest(4, kRate);
    ProgramState& s = t.state;
    engine.writeSpecs(s, "103");
    SetSpec(s, 6, 51, Format(kRotorInertia, "##0.0#"));
    SetSpec(s, 6, 54, "-97");      // absorber with a torque arm
    SetChoice(s, 6, 61, 0);
    SetSpec(s, 6, 62, "1");
    const double f = SetWeather(s, 3, 29.92, 60, 0, 0, 0);   // standard conditions: factor 1
    SetChoice(s, 3, 7, 3);
    SetChoice(s, 3, 18, 1);      // rising pulls
    SetSpec(s, 3, 19, "6500");
    SetSpec(s, 3, 20, "3000");
    SetChoice(s, 3, 13, 0);
    UseChannel(s, 1, "Engine RPM", "8 Cylinder, 4 Stroke");
    UseChannel(s, 4, "WOT Switch", "WOT Switch");
    UseChannel(s, 5, "Air/Fuel", "ZG2-AFx A/F Sensor-Gas");
    UseChannel(s, 6, "Arm Torque", "DynoTq 0.5-4.5(5) = 0-800 FtLb");
    UseChannel(s, 7, "Water Temp", "Std RTD Fluid Temp");
    SetTestRecord(s, "07/02/2025", "09:18:40",
                  "Example: an engine on an absorber dyno; a load cell on the torque arm reads the torque "
                  "(0.5 to 4.5 volts for 0 to 800 lb ft).\r\n"
                  "First run: steady steps at full throttle, 3000 to 6500 RPM every 500 RPM, held 2.5 s each. "
                  "Second run: a sweep from 3000 to 6500 RPM at 300 RPM a second.\r\n"
                  "Weather at the standard 29.92 inHg, 60 F, dry air: corrected and observed values are the same.\r\n" +
                      std::string(kGeneratedNote),
                  "357 cubic inch small-block V8, single 4-barrel, 11.5:1.\r\n", "");

    // The absorber's controller holds the engine at its target RPM, with a
    // smooth change of acceleration.
    enum class Mode { Idle, Hold, Steps, Sweep, Down, End };
    Mode mode = Mode::Idle;
    double target = 950, until = 1.0, sweepStart = 0;
    // Counts the finished steps and also tells Hold what comes next: 0 leads to the steady steps,
    // anything else to the sweep.
    int step = 0;
    Throttle throttle(0.08);
    auto targetAt = [&](double time) {
        // Stays at 3000 until sweepStart, then climbs 300 RPM a second and stops at 6500, which
        // takes 3500 / 300, about 11.7 s.
        if (mode == Mode::Sweep) return std::min(3000 + 300 * std::max(time - sweepStart, 0.0), 6500.0);
        return target;
    };
    // State: revolutions, RPM and acceleration.
    auto derivative = [&](double time, const std::array<double, 3>& y) -> std::array<double, 3> {
        // Three RPM/s are asked for each RPM of error. The extra 300 in the sweep is the ramp's
        // own rate; without it the engine would have to trail the climbing target by 300 / 3 = 100
        // RPM.
        const double wanted = std::clamp(3.0 * (targetAt(time) - y[1]) + (mode == Mode::Sweep ? 300 : 0), -900.0, 900.0);
        // The acceleration follows the wanted value with a 0.2 s lag, so a change of target gives
        // no jump in it, nor in the arm torque worked out from it.
        return {y[1] / 60, y[2], (wanted - y[2]) / 0.2};
    };

    PulseRpm pickup(4, kClock);
    EngineSensors sensors(33, 60, 182, 200);
    Random armNoise(34);
    std::vector<int16_t> rpm, wot, afr, arm, water;
    DynoTruth& truth = ex.truth;
    truth.rate = kRate;
    truth.weatherFactor = f;
    truth.engineInertia = engine.inertia;

    std::array<double, 3> y{0, 950, 0};
    for (long i = -kRate * kSubSteps / 2; mode != Mode::End; ++i) {
        const double time = static_cast<double>(i) * dt;
        pickup.feed(time, y[0]);
        if (i >= 0 && i % kSubSteps == 0) {
            // Acceleration is part of this state, so it is read directly and not from
            // derivative(). The engine's torque doesn't affect the motion here; it only shows on
            // the arm.
            const double n = y[1], a = y[2], th = throttle.at(time);
            const double torque = engine.torqueAt(n, th, f);
            const double onArm = torque - spinning * a;
            Record(truth, {n, a, th, torque, onArm});
            sensors.step(1.0 / kRate, n, th, Horsepower(torque, n));
            rpm.push_back(pickup.sampleAt(time));
            wot.push_back(sensors.wotCounts(th >= 0.9));
            afr.push_back(sensors.airFuelCounts());
            // Turns torque into volts by the scale named for channel 6, then into counts at 1024
            // per 5 volts. 400 lb ft gives 0.5 + 2 = 2.5 volts, or 512 counts before noise.
            arm.push_back(AnalogCounts(0.5 + 4 * onArm / 800, 1024.0 / 5, 0.35, 1023, armNoise));
            water.push_back(sensors.waterCounts());
        }
        RungeKuttaStep<3>(y, time, dt, derivative);
        const double now = time + dt;
        switch (mode) {
        case Mode::Idle:
            if (now >= until) {
                mode = Mode::Hold;
                target = 3000;
                until = now + 3;
                throttle.move(now, 0.25, 0.5);
            }
            break;
        case Mode::Hold:
            if (now >= until) {
                throttle.move(now, 1, 0.15);
                if (step == 0) {
                    mode = Mode::Steps;
                    until = now + 2.5;
                } else {
                    mode = Mode::Sweep;
                    // The target waits 1.5 s at 3000 RPM after the throttle starts to open, so the
                    // throttle is fully open before the climb begins.
                    sweepStart = now + 1.5;
                }
            }
            break;
        case Mode::Steps:
            if (now >= until) {
                ++step;
                // The first step, at 3000, was set by Hold. Steps 1 to 7 give 3500 to 6500 RPM, so
                // there are eight in all, and the eighth time through ends the run.
                if (step < 8) {
                    target = 3000 + 500 * step;
                    until = now + 2.5;
                } else {
                    mode = Mode::Hold;
                    target = 3000;
                    until = now + 4;
                    // Closing the throttle opens the WOT switch, which separates the steps from
                    // the sweep as two pulls.
                    throttle.move(now, 0.25, 0.1);
                }
            }
            break;
        case Mode::Sweep:
            // Both conditions are needed: the ramp must have reached its end and the engine must
            // have followed it to within 10 RPM.
            if (targetAt(now) >= 6500 && y[1] >= 6490) {
                mode = Mode::Down;
                target = 950;
                until = now + 5;
                throttle.move(now, 0.08, 0.1);
            }
            break;
        case Mode::Down:
            if (now >= until) mode = Mode::End;
            break;
        case Mode::End: break;
        }
    }

    V2Recording data("Zephy-log v23.1 ", kRate, static_cast<int>(kClock));
    data.rpm(1, rpm, 4);
    data.analog(1, wot);     // channel 4
    data.analog(2, afr);     // channel 5
    data.analog(3, arm);     // channel 6, the torque channel of the USB box
    data.analog(4, water);   // channel 7
    t.data2 = data.file();
    truth.pulls = WotPulls(wot, kUsbWotThreshold, kRate);
    t.runs = PullRuns(truth.pulls, kRate);
    return ex;
}

// ---- chassis dyno ------------------------------------------------------------

DynoExample ChassisDyno()
{
    constexpr int kRate = 50;
    const double dt = 1.0 / (kRate * kSubSteps);
    const V8Engine engine;
    // Each drum is 0.5 * 2500 * 2 ft * 2 ft = 5000 lb ft^2, and there are two.
    constexpr double kRollerInertia = 10000;   // lb ft^2: two 48-inch drums of 2500 lb
    constexpr double kRollerDiameter = 48;     // inches
    constexpr double kTireRadius = 13.2;       // inches
    constexpr double kAxle = 3.73;
    // The leading 0 is a filler, so that the index is the gear number.
    const std::array<double, 5> gears{0, 2.64, 1.75, 1.34, 1.00};
    constexpr double kEfficiency = 0.86;       // drivetrain and tires
    const Losses losses{0.4, 0.0012, 4e-7};    // the rollers' own, RPM/s
    // Engine RPM per roller RPM in each gear.
    auto ratio = [&](int gear) { return gears[static_cast<size_t>(gear)] * kAxle * (kRollerDiameter / 2) / kTireRadius; };

    DynoExample ex;
    ExampleTest& t = ex.test;
    t.name = "4 Chassis Dyno - Through the Gears";
    t.state = NewTest(4, kRate);
    ProgramState& s = t.state;
    engine.writeSpecs(s, "104");
    InertiaWheelSpecs(s, kRollerDiameter, 20, kRollerInertia, losses, {1000, 600, 300}, 3, 1);
    const double f = SetWeather(s, 4, 29.92, 78, 25, 5280, 2);
    SetChoice(s, 3, 7, 3);
    SetSpec(s, 3, 14, "Camaro 4-speed");
    SetSpec(s, 3, 15, Format(kTireRadius, "#0.0#"));
    SetSpec(s, 3, 16, "1.00");
    SetSpec(s, 3, 17, Format(kAxle, "#0.00"));
    UseChannel(s, 1, "Engine RPM", "8 Cylinder, 4 Stroke");
    UseChannel(s, 2, "Roller RPM", "Dyno Wheel RPM, 24 Magnets");
    UseChannel(s, 4, "WOT Switch", "WOT Switch");
    UseChannel(s, 5, "Air/Fuel", "ZG2-AFx A/F Sensor-Gas");
    SetTestRecord(s, "07/19/2025", "16:27:03",
                  "Example: a car on a chassis dyno (48-inch rollers, 10000 lb ft^2), one run through the gears: "
                  "full throttle in second from 2800 RPM, a lift and a shift at 7000 RPM into third and again into "
                  "fourth, up to 6800 RPM. Each gear is a run of its own (the WOT switch opens for the shift).\r\n"
                  "Engine torque is the rollers' power over engine RPM: what reaches the rollers, about 86 % of the "
                  "engine's own torque.\r\n"
                  "Weather: altimeter 5280 ft, 78 F, 25 % humidity; standard 29.92 / 68 deg F air.\r\n" +
                      std::string(kGeneratedNote),
                  "357 cubic inch small-block V8, single 4-barrel, 11.5:1.\r\n",
                  "1998 Camaro, 4-speed (2.64, 1.75, 1.34, 1.00), 3.73 axle, 26.4-inch tires.\r\n");

    // Cruise leads to Pull; Pull and Shift then alternate up to fourth gear, and from there Coast
    // runs the rollers down to End.
    enum class Mode { Cruise, Pull, Shift, Coast, End };
    Mode mode = Mode::Cruise;
    int gear = 2;
    double until = 2.5, target = 2800;
    Throttle throttle(0.3);
    const double roller = kRollerInertia * kTorquePerInertia;
    // State: engine revolutions and RPM, roller revolutions and RPM.
    auto derivative = [&](double time, const std::array<double, 4>& y) -> std::array<double, 4> {
        const double ne = y[1], nr = y[3], R = ratio(gear);
        double dne = 0, dnr = 0;
        switch (mode) {
        case Mode::Cruise: dne = Held(ne, target, 300); dnr = dne / R; break;
        case Mode::Pull: {
            const double atRoller = kEfficiency * R * engine.torqueAt(ne, throttle.at(time), f);
            // Solved at the roller, where the engine's inertia counts with the square of the
            // ratio. It therefore weighs far more in second gear than in fourth.
            dnr = (atRoller - roller * losses(nr)) / (roller + engine.inertia * R * R * kTorquePerInertia);
            dne = dnr * R;
            break;
        }
        case Mode::Shift:
            dnr = -losses(nr);
            // Shifting into third at 7000 RPM, the rollers turn at about 590 RPM, which asks for
            // about 5360 engine RPM. The fall is limited to 6000 RPM/s until 480 RPM remain, then
            // closes with a 0.08 s time constant.
            dne = std::clamp((nr * R - ne) / 0.08, -6000.0, 6000.0);   // the engine falls to the next gear's speed
            break;
        case Mode::Coast:
            // The extra 110 RPM/s brakes the rollers, and the zero case keeps them from being
            // driven backwards.
            dnr = nr > 0 ? -(losses(nr) + 110) : 0;
            dne = Held(ne, 950, 2500);
            break;
        case Mode::End: break;
        }
        return {ne / 60, dne, nr / 60, dnr};
    };

    // The roller's 24 pulses a revolution must agree with its sensor type and with the data.rpm()
    // call for channel 2.
    PulseRpm enginePickup(4, kClock), rollerPickup(24, kClock);
    EngineSensors sensors(44, 78, 186, 205);
    std::vector<int16_t> rpm, rollerRpm, wot, afr;
    DynoTruth& truth = ex.truth;
    truth.rate = kRate;
    truth.weatherFactor = f;
    truth.engineInertia = engine.inertia;

    // The roller starts at the speed that fits 2800 engine RPM in second gear, about 236 RPM.
    // Cruise and Pull tie only the accelerations, so a mismatch here would last through the first
    // pull.
    std::array<double, 4> y{0, 2800, 0, 2800 / ratio(2)};
    for (long i = -kRate * kSubSteps / 2; mode != Mode::End; ++i) {
        const double time = static_cast<double>(i) * dt;
        enginePickup.feed(time, y[0]);
        rollerPickup.feed(time, y[2]);
        if (i >= 0 && i % kSubSteps == 0) {
            const double n = y[1], a = derivative(time, y)[1], th = throttle.at(time);
            const double torque = engine.torqueAt(n, th, f);
            // The drivetrain's loss is taken off the engine's torque before its own inertia is. In
            // a pull the result is the rollers' torque divided by the ratio.
            Record(truth, {n, a, th, torque, kEfficiency * torque - engine.inertia * kTorquePerInertia * a});
            sensors.step(1.0 / kRate, n, th, Horsepower(torque, n));
            rpm.push_back(enginePickup.sampleAt(time));
            rollerRpm.push_back(rollerPickup.sampleAt(time));
            wot.push_back(sensors.wotCounts(th >= 0.9));
            afr.push_back(sensors.airFuelCounts());
        }
        RungeKuttaStep<4>(y, time, dt, derivative);
        const double now = time + dt, n = y[1];
        switch (mode) {
        case Mode::Cruise:
            if (now >= until) {
                mode = Mode::Pull;
                throttle.move(now, 1, 0.15);
            }
            break;
        case Mode::Pull:
            if (n >= (gear < 4 ? 7000 : 6800)) {
                throttle.move(now, 0, 0.1);
                if (gear < 4) {
                    mode = Mode::Shift;
                    // The gear changes as the shift begins, because derivative() uses the new
                    // ratio to bring the engine to the next gear's speed.
                    ++gear;
                    // The throttle stays shut for most of this 0.45 s, about 22 samples, so the
                    // WOT channel shows a gap between the gears.
                    until = now + 0.45;
                } else {
                    mode = Mode::Coast;
                }
            }
            break;
        case Mode::Shift:
            if (now >= until) {
                mode = Mode::Pull;
                throttle.move(now, 1, 0.15);
            }
            break;
        case Mode::Coast:
            // The session ends when the rollers stand still; a last step that went slightly below
            // zero is set back to 0.
            if (y[3] <= 0) {
                y[3] = 0;
                mode = Mode::End;
            }
            break;
        case Mode::End: break;
        }
    }

    V2Recording data("Zephy-log v23.1 ", kRate, static_cast<int>(kClock));
    data.rpm(1, rpm, 4);
    data.rpm(2, rollerRpm, 24);
    data.analog(1, wot);   // channel 4
    data.analog(2, afr);   // channel 5
    t.data2 = data.file();
    // Each gear comes out as its own pull, since the switch opens during the shifts.
    truth.pulls = WotPulls(wot, kUsbWotThreshold, kRate);
    t.runs = PullRuns(truth.pulls, kRate);
    return ex;
}

} // namespace zl::examples
