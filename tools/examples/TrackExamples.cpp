// The track examples: a drag-race pass launched off the trans-brake,
// recorded by a classic four-channel box (version-1 data file), and a
// road-course session with GPS positions, recorded by the
// USB box.
#include <algorithm>
#include <cmath>

#include "core/VbText.h"
#include "examples/Examples.h"
#include "examples/Recording.h"

namespace zl::examples {

namespace {

constexpr double kTrackClock = 1000000;
constexpr int kTrackSubSteps = 40;
constexpr double kFeetPerMile = 5280;

double Mph(double feetPerSecond) { return feetPerSecond * 3600 / kFeetPerMile; }

// A lap-timer mark of a classic box: its magnitude is the time of the
// event within its sample in 1/10000 s (at least 1), its sign the
// direction of the switch (negative: pressed, positive: released).
int16_t Mark(double t, double rate, bool pressed)
{
    const double within = t - std::floor(t * rate) / rate;
    int v = std::max(1, static_cast<int>(std::lround(within * 10000)));
    if (pressed) v = -v;
    if (v == -99) v = -100;
    return static_cast<int16_t>(v);
}

} // namespace

// ---- drag race ----------------------------------------------------------------

DragExample DragRace()
{
    constexpr int kRate = 100;
    const double dt = 1.0 / (kRate * kTrackSubSteps);
    // A 3200 lb car with a 540 cubic inch engine, a two-speed automatic
    // (1.76, 1.00) behind a 4800-RPM converter, 4.10 gears, 31-inch slicks.
    const Curve torque({{2000, 520}, {2500, 555}, {3000, 600}, {3500, 630}, {4000, 660}, {4500, 682}, {5000, 690},
                        {5500, 683}, {6000, 662}, {6500, 628}, {7000, 584}, {7500, 532}, {8000, 475}});
    constexpr double kEngineInertia = 9;        // lb ft^2 with the converter's pump
    constexpr double kWeight = 3200, kTire = 15.5 / 12, kAxle = 4.10, kEfficiency = 0.93;
    const std::array<double, 3> gears{0, 1.76, 1.00};
    constexpr double kStallK = 4800 / 26.2679;  // converter capacity: 4800 RPM stall at 690 lb ft
    constexpr double kGrip = 1.45;              // the slicks' limit, times the car's weight
    constexpr double kHoldRpm = 4300;           // the launch limiter on the trans-brake
    constexpr double kPressTime = 4.5137, kLaunchTime = 7.8343;
    const double mass = kWeight / kGravity * 1.06;   // with the wheels' and driveline's inertia

    DragExample ex;
    ExampleTest& t = ex.test;
    t.name = "5 Drag Race - Trans-Brake";
    t.v2 = false;
    t.state = NewTest(1, kRate);
    ProgramState& s = t.state;
    SetChoice(s, 2, 0, 0);
    SetSpec(s, 2, 1, "4.500");
    SetSpec(s, 2, 2, "8");
    SetSpec(s, 2, 3, "4.250");
    SetSpec(s, 2, 5, "13.2");
    SetChoice(s, 2, 33, 0);
    SetSpec(s, 2, 34, "Dominator 1150 cfm");
    SetSpec(s, 2, 40, "Examples");
    SetSpec(s, 2, 41, "105");
    SetSpec(s, 2, 49, "ENGLISH");
    // No dyno: its inertia is the car's weight as the engine sees it in high
    // gear, m (r / 4.10)^2, so that torque from acceleration in that gear
    // reads as torque at the wheels; the dyno specs hold it as a component
    // of that inertia (not the main wheel, whose diameter would give a
    // roller speed).
    SetChoice(s, 6, 61, 0);
    SetSpec(s, 6, 54, "0");
    WeighedWheelSpecs(s, 24, std::round(kWeight * kTire * kTire / (kAxle * kAxle)), kDynoMiscRow);
    const double f = SetWeather(s, 2, 29.35, 91, 55, 0, 0);
    SetChoice(s, 3, 7, 0);          // drag race
    SetSpec(s, 3, 8, "1320");       // a quarter mile
    UseChannel(s, 1, "Engine RPM", "8 Cylinder, 4 Stroke");
    UseChannel(s, 2, "Driveshaft RPM", "Drive Shaft RPM, 1 Pulse");
    UseChannel(s, 3, "Trans Brake", "Trans Brake Switch");

    enum class Mode { Staged, Brake, Run, Lift, End };
    Mode mode = Mode::Staged;
    int gear = 1;
    double finish = 0, endAt = 0, throttle = 0.06, trap = 0;
    auto pumpTorque = [&](double ne, double nt) {
        if (ne <= 1) return 0.0;
        const double sr = nt / ne;
        const double capacity = (ne / kStallK) * (ne / kStallK);
        return sr <= 1 ? capacity * std::sqrt(std::max(0.0, 1 - std::pow(sr, 6)))
                       : -capacity * std::sqrt(std::pow(sr, 6) - 1);
    };
    auto torqueRatio = [](double sr) { return sr >= 0.9 ? 1.0 : 2.1 - 1.2222 * sr; };
    auto turbine = [&](double v) { return v / kTire * 60 / (2 * kPi) * kAxle * gears[static_cast<size_t>(gear)]; };
    // State: engine revolutions and RPM, distance (ft), speed (ft/s),
    // driveshaft revolutions.
    auto derivative = [&](double, const std::array<double, 5>& y) -> std::array<double, 5> {
        const double ne = y[1], v = y[3];
        const double ds = v / kTire * 60 / (2 * kPi) * kAxle;
        double dne = 0, dv = 0;
        switch (mode) {
        case Mode::Staged: dne = std::clamp((1050 - ne) / 0.5, -800.0, 800.0); break;
        case Mode::Brake: dne = std::clamp((kHoldRpm - ne) / 0.25, -3000.0, 3000.0); break;
        case Mode::Run:
        case Mode::Lift: {
            const double nt = turbine(v);
            const double tp = pumpTorque(ne, nt);
            const double engine = throttle * f * torque(ne) - (1 - throttle) * (18 + 0.006 * ne);
            dne = (engine - tp) / (kEngineInertia * kTorquePerInertia);
            const double sr = ne > 1 ? nt / ne : 1;
            double drive = tp * torqueRatio(sr) * gears[static_cast<size_t>(gear)] * kAxle * kEfficiency / kTire;
            drive = std::min(drive, kGrip * kWeight);
            const double drag = 0.0089 * v * v + 0.015 * kWeight;
            const double brakes = mode == Mode::Lift ? 0.55 * kWeight : 0;
            dv = v <= 0 && drive <= drag ? 0 : (drive - drag - brakes) / mass;
            break;
        }
        case Mode::End: break;
        }
        return {ne / 60, dne, v, dv, ds / 60};
    };

    PulseRpm enginePickup(4, kTrackClock), shaftPickup(1, kTrackClock);
    std::vector<int16_t> rpm, shaft, marks;
    std::array<double, 5> y{0, 1050, 0, 0, 0};
    double pressAt = -1, releaseAt = -1;
    for (long i = -kRate * kTrackSubSteps / 2; mode != Mode::End; ++i) {
        const double time = static_cast<double>(i) * dt;
        enginePickup.feed(time, y[0]);
        shaftPickup.feed(time, y[4]);
        if (i >= 0 && i % kTrackSubSteps == 0) {
            rpm.push_back(enginePickup.sampleAt(time));
            shaft.push_back(shaftPickup.sampleAt(time));
            marks.push_back(0);
        }
        // A switch event falls between two samples: it is marked in the
        // sample it falls in.
        auto markEvent = [&](double at, bool pressed) {
            const size_t sample = static_cast<size_t>(std::floor(at * kRate));
            if (sample < marks.size() + 1) {
                if (marks.size() <= sample) marks.resize(sample + 1, 0);
                marks[sample] = Mark(at, kRate, pressed);
            }
        };
        RungeKuttaStep<5>(y, time, dt, derivative);
        const double now = time + dt;
        if (y[3] < 0) y[3] = 0;
        switch (mode) {
        case Mode::Staged:
            if (now >= kPressTime) {
                mode = Mode::Brake;
                pressAt = kPressTime;
                markEvent(pressAt, true);
            }
            break;
        case Mode::Brake:
            if (now >= kLaunchTime) {
                mode = Mode::Run;
                throttle = 1;
                releaseAt = kLaunchTime;
                markEvent(releaseAt, false);
            }
            break;
        case Mode::Run:
            if (gear == 1 && y[1] >= 7400) gear = 2;
            if (y[2] >= 1320) {
                // Crossing the finish line within the step.
                const double back = (y[2] - 1320) / std::max(y[3], 1.0);
                finish = now - back;
                trap = Mph(y[3]);
                mode = Mode::Lift;
                endAt = now + 6;
            }
            break;
        case Mode::Lift:
            throttle = std::max(0.0, throttle - dt / 0.15);
            if (now >= endAt) mode = Mode::End;
            break;
        case Mode::End: break;
        }
    }
    // The last sample's mark cell may have been added ahead of its sample.
    marks.resize(rpm.size(), 0);

    DatFileV1 data;
    auto& h = data.header;
    h.Product = "Zephy-log v1.1 ";
    h.Laps = 2;
    h.FreqHz1 = kRate;
    h.FreqHz2 = kRate;
    h.FreqHz3 = -99;
    h.Clock1 = static_cast<int32_t>(kTrackClock);
    h.Clock2 = static_cast<int32_t>(kTrackClock);
    h.Clock3 = 10000;
    h.EnginePPR = 4;
    h.PPR = {0, 1, 0, 0};
    data.channels = {rpm, shaft, marks};
    t.data1 = data;

    ex.rate = kRate;
    ex.launchTime = releaseAt;
    ex.finishTime = finish;
    ex.elapsedTime = finish - releaseAt;
    ex.trapSpeed = trap;

    // The run: from 2 s before the launch to a second after the finish.
    const int64_t points = static_cast<int64_t>(rpm.size());
    const int32_t launch = static_cast<int32_t>(std::floor(releaseAt * kRate));
    LapRun run;
    run.start = -2;
    run.first[0] = launch - 2 * kRate;
    run.last[0] = static_cast<int32_t>(std::min<int64_t>(std::lround((finish + 1) * kRate), points - 1));
    run.end = static_cast<double>(run.last[0] - run.first[0]) / kRate;
    for (int c = 1; c <= 2; ++c) {
        run.first[c] = run.first[0] + static_cast<int32_t>(points) * c;
        run.last[c] = run.last[0] + static_cast<int32_t>(points) * c;
    }
    t.runs = {run};

    SetTestRecord(s, "08/09/2025", "19:51:26",
                  "Example: a drag-race pass over a quarter mile, launched off the trans-brake, recorded by a "
                  "classic four-channel logger at 100 samples a second.\r\n"
                  "Channel 3 marks the trans-brake: pressed at " + Format(kPressTime, "0.00") +
                      " s, released (the launch) at " + Format(releaseAt, "0.00") + " s. The run starts 2 s before "
                      "the launch.\r\n"
                      "Elapsed time " + Format(ex.elapsedTime, "0.00") + " s at " + Format(trap, "##0.0") +
                      " MPH. There is no dyno: its inertia (a component of the dyno specs) is set to the car's weight "
                      "as the engine sees it in high gear.\r\n"
                      "Made by the example generator from a physical model of the car, its converter and "
                      "transmission.\r\n",
                  "540 cubic inch big-block V8, 13.2:1, about 690 lb ft at 5000 RPM.\r\n",
                  "3200 lb, two-speed automatic (1.76, 1.00), 4800 RPM converter, 4.10 gears, 31-inch slicks.\r\n");
    return ex;
}

// ---- road course -------------------------------------------------------------

namespace {

// The course: a closed line around a centre, its radius changing with the
// angle, so that it has fast sweepers, tight corners and bends both ways.
struct Course {
    std::vector<double> x, y, s, curvature;   // by point, every `step` feet
    double length = 0;

    Course()
    {
        const int n = 20000;
        std::vector<double> px(n + 1), py(n + 1);
        for (int i = 0; i <= n; ++i) {
            const double phi = 2 * kPi * i / n;
            const double r =
                1150 * (1 + 0.34 * std::cos(2 * phi) + 0.13 * std::sin(3 * phi + 0.4) + 0.06 * std::cos(5 * phi + 1.1));
            px[i] = r * std::cos(phi);
            py[i] = -r * std::sin(phi);   // clockwise
        }
        double total = 0;
        std::vector<double> cum(n + 1, 0);
        for (int i = 1; i <= n; ++i) cum[i] = total += std::hypot(px[i] - px[i - 1], py[i] - py[i - 1]);
        length = total;
        // Resample every 2 feet of the way.
        const int m = static_cast<int>(length / 2);
        int j = 0;
        for (int k = 0; k < m; ++k) {
            const double d = length * k / m;
            while (j < n - 1 && cum[j + 1] < d) ++j;
            const double u = (d - cum[j]) / (cum[j + 1] - cum[j]);
            x.push_back(px[j] + u * (px[j + 1] - px[j]));
            y.push_back(py[j] + u * (py[j + 1] - py[j]));
            s.push_back(d);
        }
        const int count = static_cast<int>(x.size());
        curvature.assign(static_cast<size_t>(count), 0);
        for (int k = 0; k < count; ++k) {
            const int a = (k - 20 + count) % count, b = (k + 20) % count;
            const double ax = x[k] - x[a], ay = y[k] - y[a], bx = x[b] - x[k], by = y[b] - y[k];
            const double cross = ax * by - ay * bx;
            const double chord = std::hypot(x[b] - x[a], y[b] - y[a]);
            curvature[static_cast<size_t>(k)] = 2 * cross / (std::hypot(ax, ay) * std::hypot(bx, by) * chord);
        }
    }

    size_t index(double d) const
    {
        double w = std::fmod(d, length);
        if (w < 0) w += length;
        return std::min(static_cast<size_t>(w / length * static_cast<double>(x.size())), x.size() - 1);
    }
};

// The fastest speed (ft/s) at each point of the course for a driver who
// uses `grip` g in the corners, 0.95 g of brakes and the car's power.
std::vector<double> SpeedPlan(const Course& c, double grip)
{
    const size_t n = c.x.size();
    const double g = kGravity, ds = c.length / static_cast<double>(n);
    std::vector<double> v(n);
    for (size_t k = 0; k < n; ++k) v[k] = std::min(195.0, std::sqrt(grip * g / std::max(std::abs(c.curvature[k]), 1e-6)));
    // Braking into each corner and accelerating out of it, twice round so
    // that the line closes.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < 2 * n; ++i) {
            const size_t k = (n - 1 - i % n), next = (k + 1) % n;
            v[k] = std::min(v[k], std::sqrt(v[next] * v[next] + 2 * 0.95 * g * ds));
        }
        for (size_t i = 0; i < 2 * n; ++i) {
            const size_t k = i % n, next = (k + 1) % n;
            const double a = std::min(0.85 * g, 215000 / (93.2 * std::max(v[k], 10.0))) - 0.0085 * v[k] * v[k] / 93.2;
            v[next] = std::min(v[next], std::sqrt(v[k] * v[k] + 2 * std::max(a, 0.0) * ds));
        }
    }
    return v;
}

} // namespace

RoadExample RoadCourse()
{
    constexpr int kRate = 20;
    const double dt = 1.0 / (kRate * kTrackSubSteps);
    const Course course;
    // A 3000 lb car, 400 HP, five speeds.
    const std::array<double, 6> gears{0, 3.35, 2.07, 1.43, 1.00, 0.84};
    constexpr double kAxle = 3.73, kTire = 12.5 / 12;
    // The car stands at the pit exit, 260 ft before the start/finish line,
    // where the lap beacon is: the laps are timed there, the first from
    // the standing start (as the track map times them: its virtual beacon
    // is where the car is slowest before its first fast stretch).
    constexpr double kStart = -260;                // feet before the start/finish line, standing
    const std::array<double, 6> grip{1.05, 1.12, 1.18, 1.16, 1.17, 0.6};   // unused, four laps, in lap
    // The reference point of the GPS (degrees) and its scale: one count is
    // 0.365 ft both north and east.
    constexpr double kLatitude = 35.41871, kLongitude = -81.05432, kFeetPerCount = 0.365;

    std::vector<std::vector<double>> plans;
    for (double g : grip) plans.push_back(SpeedPlan(course, g));

    RoadExample ex;
    ExampleTest& t = ex.test;
    t.name = "6 Road Course - GPS and Beacon";
    t.state = NewTest(4, kRate);
    ProgramState& s = t.state;
    SetChoice(s, 2, 0, 0);
    SetSpec(s, 2, 1, "4.000");
    SetSpec(s, 2, 2, "8");
    SetSpec(s, 2, 3, "3.622");
    SetSpec(s, 2, 5, "10.9");
    SetChoice(s, 2, 33, 1);
    SetSpec(s, 2, 34, "Sequential port injection");
    SetSpec(s, 2, 40, "Examples");
    SetSpec(s, 2, 41, "106");
    SetSpec(s, 2, 49, "ENGLISH");
    SetChoice(s, 6, 61, 0);
    SetSpec(s, 6, 54, "0");
    // The car in fourth gear, as a component of the dyno specs.
    WeighedWheelSpecs(s, 24, std::round(3000 * kTire * kTire / (kAxle * kAxle)), kDynoMiscRow);
    SetWeather(s, 1, 29.98, 68, 58, 1100, 1);
    SetChoice(s, 3, 7, 2);        // road race
    // The box records its GPS on channels 25 to 27, which the logger specs
    // of this edition keep out of the channels in use (their rows are not
    // shown); the laps and the track map take them from the data file.
    UseChannel(s, 1, "Engine RPM", "8 Cylinder, 4 Stroke");
    UseChannel(s, 7, "Water Temp", "Std RTD Fluid Temp");

    // State: distance along the course (from the start/finish line), speed, engine
    // revolutions.
    int lap = 0;        // 0 before the first pass of the start/finish line
    int gear = 1;
    bool stopping = false, stopped = false;
    double stoppedAt = 0;
    bool moving = false;
    auto engineRpm = [&](double v) {
        const double n = v / kTire * 60 / (2 * kPi) * kAxle * gears[static_cast<size_t>(gear)];
        if (stopped || !moving) return 900.0;
        return std::max(n, v < 25 ? 2200.0 : 1100.0);   // the clutch slips off the line
    };
    auto derivative = [&](double, const std::array<double, 3>& y) -> std::array<double, 3> {
        const double v = y[1];
        if (stopped) return {0, 0, engineRpm(0) / 60};
        const auto& plan = plans[static_cast<size_t>(std::min(lap, 5))];
        double wanted = plan[course.index(y[0] + v * 0.4)];
        if (stopping) wanted = 0;
        const double power = std::min(0.85 * kGravity, 215000 / (93.2 * std::max(v, 10.0))) - 0.0085 * v * v / 93.2;
        const double dv = std::clamp((wanted - v) / 0.35, -0.95 * kGravity, power);
        return {v, v <= 0 && dv < 0 ? 0 : dv, engineRpm(v) / 60};
    };

    PulseRpm pickup(4, kTrackClock);
    EngineSensors sensors(66, 68, 182, 210);
    Random gpsNoise(67);
    std::vector<int16_t> rpm, water, lat, lon, speed;
    std::vector<float> passes;
    std::array<double, 3> y{kStart, 0, 0};
    double startAt = 1.0;
    bool done = false;
    double gpsX = 0, gpsY = 0, gpsV = 0;
    bool held = false;   // a fix is there to hold
    long sample = 0;
    for (long i = -kRate * kTrackSubSteps / 2; !done; ++i) {
        const double time = static_cast<double>(i) * dt;
        pickup.feed(time, y[2]);
        if (i >= 0 && i % kTrackSubSteps == 0) {
            const double v = y[1], n = engineRpm(v);
            sensors.step(1.0 / kRate, n, moving ? 0.7 : 0.1, 250 * v / 190);
            rpm.push_back(pickup.sampleAt(time));
            water.push_back(sensors.waterCounts());
            // The GPS gives a new fix ten times a second. A standing car's
            // receiver holds the position it has (its static hold), so the
            // fixes show the car setting off when it does, not a wander
            // round the spot where it stands.
            if (sample % 2 == 0) {
                const size_t k = course.index(y[0]);
                const double x = course.x[k] + 1.5 * gpsNoise.normal();
                const double yy = course.y[k] + 1.5 * gpsNoise.normal();
                if (!(held && (!moving || stopped))) {
                    gpsX = x;
                    gpsY = yy;
                }
                held = true;
                gpsV = Mph(v) * (1 + 0.003 * gpsNoise.normal());
            }
            lat.push_back(static_cast<int16_t>(std::lround(gpsY / kFeetPerCount)));
            lon.push_back(static_cast<int16_t>(std::lround(gpsX / kFeetPerCount)));
            speed.push_back(static_cast<int16_t>(std::lround(std::max(gpsV, 0.0) / 0.01150779)));
            ++sample;
        }
        if (!moving) {
            if (time + dt >= startAt) {
                // Setting off from the beacon is its first pass.
                moving = true;
                ex.beaconTimes.push_back(startAt);
                passes.push_back(static_cast<float>(startAt));
                ++lap;
            }
            y[2] += engineRpm(0) / 60 * dt;
            continue;
        }
        const double before = y[0];
        RungeKuttaStep<3>(y, time, dt, derivative);
        if (y[1] < 0) y[1] = 0;
        const double now = time + dt;
        // Each pass of the beacon (a whole number of laps from the start).
        const double lapsBefore = std::floor((before - kStart) / course.length);
        const double lapsAfter = std::floor((y[0] - kStart) / course.length);
        if (lapsAfter > lapsBefore && !stopping) {
            const double passAt = (lapsAfter * course.length + kStart - before) / (y[0] - before) * dt + time;
            ex.beaconTimes.push_back(passAt);
            passes.push_back(static_cast<float>(passAt));
            ++lap;
        }
        // Gears: up at 6900 RPM, down when slowing below 3600 RPM.
        const double n = y[1] / kTire * 60 / (2 * kPi) * kAxle * gears[static_cast<size_t>(gear)];
        if (n > 6900 && gear < 5) ++gear;
        else if (n < 3600 && gear > 1 && n * gears[static_cast<size_t>(gear - 1)] / gears[static_cast<size_t>(gear)] < 6500)
            --gear;
        // The in lap: half a lap slowly, then stop at the pits.
        if (lap == 5 && !stopping && y[0] > 4.5 * course.length) stopping = true;
        if (stopping && !stopped && y[1] <= 0.01) {
            stopped = true;
            stoppedAt = now;
        }
        if (stopped && now >= stoppedAt + 3) done = true;
    }

    V2Recording data("Zephy-log v23.1 ", kRate, static_cast<int>(kTrackClock));
    data.rpm(1, rpm, 4);
    data.analog(4, water);       // channel 7
    data.gps(lat, lon, kLatitude, kLongitude);   // channels 25 and 26
    data.analog(24, speed);      // channel 27
    t.data2 = data.file();

    ex.rate = kRate;
    ex.trackLength = course.length;
    for (size_t i = 1; i < ex.beaconTimes.size(); ++i) ex.lapTimes.push_back(ex.beaconTimes[i] - ex.beaconTimes[i - 1]);
    // The laps from one pass of the start/finish line to the next, their
    // marks the samples of the passes.
    int32_t previous = 0;
    for (size_t i = 1; i < passes.size(); ++i) {
        LapRun r;
        r.start = 0;
        r.end = static_cast<double>(passes[i]) - static_cast<double>(passes[i - 1]);
        r.first[0] = i == 1 ? std::max<int32_t>(1, static_cast<int32_t>(std::lround(passes[0] * kRate))) : previous;
        r.last[0] = static_cast<int32_t>(std::lround(static_cast<double>(passes[i]) * kRate));
        previous = r.last[0];
        t.runs.push_back(r);
    }

    std::string laps;
    for (size_t i = 0; i < ex.lapTimes.size(); ++i)
        laps += (i ? ", " : "") + Format(ex.lapTimes[i], "0.00") + " s";
    SetTestRecord(s, "09/06/2025", "13:10:44",
                  "Example: a road-course session recorded by the USB box at 20 samples a second: engine RPM, "
                  "water temperature, and GPS positions and speed (the box's channels 25 to 27, which the logger "
                  "specs do not list as used: the track map finds the laps from them).\r\n"
                  "Four laps from a standing start at the pit exit, where the lap beacon stands (260 ft before "
                  "the start/finish line), and half an in lap. The course is " +
                      Format(course.length / kFeetPerMile, "0.00") + " miles; the laps, timed at the beacon: " + laps +
                      " (the track map times them from the GPS fixes, ten a second, to about a tenth of a "
                      "second).\r\n"
                      "There is no dyno: its inertia (a component of the dyno specs) is set to the car's weight as "
                      "the engine sees it in fourth gear.\r\n"
                      "Made by the example generator from a physical model of the car on the course.\r\n",
                  "350 cubic inch V8, port injection, about 400 HP.\r\n",
                  "3000 lb, five-speed (3.35, 2.07, 1.43, 1.00, 0.84), 3.73 axle, 25-inch tires.\r\n");
    return ex;
}

} // namespace zl::examples
