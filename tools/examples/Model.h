// The physics and the logger behind the example tests: engine torque
// curves, rotating inertias and losses integrated over time, the pulse
// timing with which a logger turns shaft revolutions into whole-number RPM
// samples, analog sensors read as counts, and deterministic noise. Every
// number is fixed in the code (no clock, fixed seeds), so a build writes the
// same bytes every time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace zl::examples {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGravity = 32.174;   // ft/s^2
// Torque (lb ft) that turns one lb ft^2 of inertia faster by one RPM per second.
constexpr double kTorquePerInertia = 2 * kPi / 60 / kGravity;

// Deterministic random numbers (splitmix64) with a normal draw of its own,
// so that no library distribution decides the bytes.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform();            // [0, 1)
    double normal();             // mean 0, standard deviation 1

private:
    uint64_t state_;
    bool haveSpare_ = false;
    double spare_ = 0;
};

// A smooth curve through points (monotone cubic), held flat beyond its ends.
class Curve {
public:
    explicit Curve(std::vector<std::pair<double, double>> points);
    double operator()(double x) const;

private:
    std::vector<double> x_, y_, m_;
};

// A dyno's own loss, as a deceleration in RPM/s at dyno RPM n.
struct Losses {
    double a = 0, b = 0, c = 0;
    double operator()(double n) const { return n <= 0 ? 0 : a + b * n + c * n * n; }
};

// The seconds after which a dyno coasting down from `from` RPM with these
// losses passes each RPM of `at` (falling), as the operator reads them off
// (to a tenth of a second).
std::vector<double> CoastdownTimes(const Losses& losses, double from, const std::vector<double>& at);

// The rotating inertia of an engine (lb ft^2) from its specs, by the
// estimate the dyno trade uses: crank, flywheel and the reciprocating parts
// by displacement. Inches and pounds.
double EngineInertia(double bore, double stroke, int cylinders, double crankWeight, double flywheelWeight,
                     double flywheelDiameter);

// The weather factor of a set of readings (English units: inches of mercury,
// degrees F, feet) under a correction standard, by the published fits of the
// weather correction: observed engine output over the output in the
// standard's air. Kinds and standards as the test conditions list them:
// kind 0 corrected barometer and humidity (per cent), 3 observed barometer
// and dew point, 4 altimeter reading and humidity; standard 0 29.92 / 60 F
// dry, 1 29.60 / 77 F moist, 2 29.92 / 68 F (the plain density ratio).
double WeatherFactor(int kind, double barometer, double temperature, double humidityOrDewPoint, double elevation,
                     int standard);

// A shaft's RPM as the logger records it: a pick-up gives `pulsesPerRev`
// pulses per revolution, the logger times them with a clock of `clockHz`
// ticks per second, and each sample reports the RPM of the last whole
// interval between two pulses, rounded to a whole number (0 when the shaft
// has not turned for a quarter of a second; a pause longer than the last
// interval reads as the slower RPM it implies).
class PulseRpm {
public:
    PulseRpm(double pulsesPerRev, double clockHz);
    // The shaft has turned `revolutions` in all by time `t` (called with
    // rising times, from the start).
    void feed(double t, double revolutions);
    int16_t sampleAt(double t) const;

private:
    double ppr_, clock_;
    double lastT_ = 0, lastRev_ = 0;
    bool started_ = false;
    double nextPulse_ = 0;
    std::vector<int64_t> ticks_;
};

// A fixed-step fourth-order Runge-Kutta integration of the state `y`.
template <size_t N>
using Derivative = std::function<std::array<double, N>(double t, const std::array<double, N>& y)>;

template <size_t N>
void RungeKuttaStep(std::array<double, N>& y, double t, double dt, const Derivative<N>& f)
{
    auto add = [](const std::array<double, N>& a, const std::array<double, N>& b, double k) {
        std::array<double, N> r;
        for (size_t i = 0; i < N; ++i) r[i] = a[i] + k * b[i];
        return r;
    };
    const auto k1 = f(t, y);
    const auto k2 = f(t + dt / 2, add(y, k1, dt / 2));
    const auto k3 = f(t + dt / 2, add(y, k2, dt / 2));
    const auto k4 = f(t + dt, add(y, k3, dt));
    for (size_t i = 0; i < N; ++i) y[i] += dt / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
}

// A value that follows its target with a first-order lag of `tau` seconds.
struct Lag {
    double value = 0;
    double tau = 1;
    double step(double target, double dt);
};

// Analog inputs: the count a converter gives for `volts` on an input of
// `countsPerVolt`, with noise of `noiseCounts` (standard deviation) and held
// within 0 .. maxCount.
int16_t AnalogCounts(double volts, double countsPerVolt, double noiseCounts, int maxCount, Random& random);
// A linear sensor read as counts: value = offset + slope x counts.
int16_t LinearCounts(double value, double offset, double slope, double noiseCounts, int maxCount, Random& random);

// Inverse of a falling or rising function on [lo, hi] by bisection.
double Invert(const std::function<double(double)>& f, double value, double lo, double hi);

} // namespace zl::examples
