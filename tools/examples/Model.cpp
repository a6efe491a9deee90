/*
 * Supplies the numbers the example tests are built from. Random feeds the two count functions,
 * which turn a physical value into a clipped 16-bit reading. PulseRpm collects pulse times in feed
 * and turns them into RPM in sampleAt, so feeding must have reached a time before it is sampled.
 * Curve works out its slopes once and afterwards only reads them. Because a Random object carries
 * its state from call to call, the number and order of draws decide all later noise.
 */
#include "examples/Model.h"

#include <algorithm>
#include <cmath>

namespace zl::examples {

uint64_t Random::next()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly, and scales them by 2^-53, so 1 itself is
// not reached.
double Random::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double Random::normal()
{
    // A pair of uniform draws yields two normals; the second waits in spare_, so the next call
    // leaves state_ untouched.
    if (haveSpare_) {
        haveSpare_ = false;
        return spare_;
    }
    // Box-Muller on two uniform draws.
    double u = uniform();
    while (u <= 1e-300) u = uniform();
    const double v = uniform();
    // u is above 1e-300 here; the logarithm of 0 would make r infinite.
    const double r = std::sqrt(-2 * std::log(u));
    spare_ = r * std::sin(2 * kPi * v);
    haveSpare_ = true;
    return r * std::cos(2 * kPi * v);
}

Curve::Curve(std::vector<std::pair<double, double>> points)
{
    // Points may come in any order, but the binary search in operator() needs x_ rising.
    std::sort(points.begin(), points.end());
    for (const auto& [x, y] : points) {
        x_.push_back(x);
        y_.push_back(y);
    }
    // Fritsch-Carlson slopes: a cubic through every point that never
    // overshoots between two of them.
    const size_t n = x_.size();
    m_.assign(n, 0);
    if (n < 2) return;
    std::vector<double> d(n - 1);
    // Each x must be distinct, since two equal ones would divide by zero here.
    for (size_t i = 0; i + 1 < n; ++i) d[i] = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]);
    m_[0] = d[0];
    m_[n - 1] = d[n - 2];
    // A peak, a dip or a flat neighbour gets slope 0, so the curve turns at the point itself and
    // not beyond it.
    for (size_t i = 1; i + 1 < n; ++i) m_[i] = d[i - 1] * d[i] <= 0 ? 0 : (d[i - 1] + d[i]) / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (d[i] == 0) {
            m_[i] = m_[i + 1] = 0;
            continue;
        }
        const double a = m_[i] / d[i], b = m_[i + 1] / d[i];
        const double h = a * a + b * b;
        // Slopes too steep for their interval are scaled back to a radius of 3. With secants 10,
        // 1, 1 the middle interval has a = 5.5 and b = 1, so h = 31.25, t = 0.537 and the slopes
        // become 2.95 and 0.54.
        if (h > 9) {
            const double t = 3 / std::sqrt(h);
            m_[i] = t * a * d[i];
            m_[i + 1] = t * b * d[i];
        }
    }
}

double Curve::operator()(double x) const
{
    if (x_.empty()) return 0;
    if (x <= x_.front()) return y_.front();
    if (x >= x_.back()) return y_.back();
    // The early returns leave x strictly inside the range, so both i and i + 1 are valid. An x
    // equal to a point gives t = 0 and that point's y.
    const size_t i = static_cast<size_t>(std::upper_bound(x_.begin(), x_.end(), x) - x_.begin()) - 1;
    const double h = x_[i + 1] - x_[i], t = (x - x_[i]) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y_[i] + (t3 - 2 * t2 + t) * h * m_[i] + (-2 * t3 + 3 * t2) * y_[i + 1] +
           (t3 - t2) * h * m_[i + 1];
}

std::vector<double> CoastdownTimes(const Losses& losses, double from, const std::vector<double>& at)
{
    std::vector<double> times;
    double n = from, t = 0;
    const double dt = 0.01;
    size_t next = 0;
    // Entries of `at` must fall, as they are matched in order, at most one per step. The 3600 s
    // limit ends the loop when the losses cannot reach an entry; the result is then shorter than
    // `at`.
    while (next < at.size() && t < 3600) {
        // Second-order step of dn/dt = -losses(n).
        const double mid = n - losses(n) * dt / 2;
        const double after = n - losses(mid) * dt;
        if (after <= at[next]) {
            // Interpolates within the step: falling from 900.3 to 899.8 past 900 gives 0.3 / 0.5 =
            // 0.6 of dt.
            const double fraction = (n - at[next]) / (n - after);
            times.push_back(std::round((t + fraction * dt) * 10) / 10);
            ++next;
        }
        n = after;
        t += dt;
    }
    return times;
}

double EngineInertia(double bore, double stroke, int cylinders, double crankWeight, double flywheelWeight,
                     double flywheelDiameter)
{
    const double rotating =
        (std::pow(1.2 * stroke, 2) * 0.5 * crankWeight + std::pow(0.5 * flywheelDiameter, 2) * 0.5 * flywheelWeight) /
        144;
    // 0.7854 is pi / 4. Bore 4.040, stroke 3.480 and 8 cylinders give about 356.9 cubic inches.
    const double displacement = 0.7854 * bore * bore * stroke * cylinders;
    return rotating + 0.25 * (0.00002563 * displacement * displacement + 0.01157 * displacement);
}

PulseRpm::PulseRpm(double pulsesPerRev, double clockHz) : ppr_(pulsesPerRev), clock_(clockHz) {}

void PulseRpm::feed(double t, double rev)
{
    if (!started_) {
        started_ = true;
        lastT_ = t;
        lastRev_ = rev;
        // The first pulse lies strictly beyond the starting position: 10.3 revolutions at 4 pulses
        // each give (41 + 1) / 4 = 10.5.
        nextPulse_ = (std::floor(rev * ppr_) + 1) / ppr_;
        return;
    }
    // One step may cross several pulses, each placed by linear interpolation. The second condition
    // keeps a standing shaft from dividing by zero.
    while (rev >= nextPulse_ && rev > lastRev_) {
        const double when = lastT_ + (nextPulse_ - lastRev_) / (rev - lastRev_) * (t - lastT_);
        ticks_.push_back(static_cast<int64_t>(std::floor(when * clock_)));
        nextPulse_ += 1 / ppr_;
    }
    lastT_ = t;
    lastRev_ = rev;
}

int16_t PulseRpm::sampleAt(double t) const
{
    const int64_t now = static_cast<int64_t>(std::floor(t * clock_));
    const auto after = std::upper_bound(ticks_.begin(), ticks_.end(), now);
    const size_t count = static_cast<size_t>(after - ticks_.begin());
    if (count < 2) return 0;
    const int64_t last = ticks_[count - 1], before = ticks_[count - 2];
    const int64_t since = now - last;
    if (static_cast<double>(since) > 0.25 * clock_) return 0;
    // Taking the longer of the two lets the reading sink while the next pulse is overdue.
    const int64_t interval = std::max(last - before, since);
    if (interval <= 0) return 0;
    // At 1 MHz and 4 pulses per revolution, 3000 ticks give 60000000 / 12000 = 5000 RPM.
    const double rpm = 60.0 * clock_ / (ppr_ * static_cast<double>(interval));
    return static_cast<int16_t>(std::min(std::lround(rpm), 32767L));
}

double Lag::step(double target, double dt)
{
    // This is the exact response to a constant target, so splitting dt into smaller steps changes
    // nothing but rounding. tau must not be 0.
    value += (target - value) * (1 - std::exp(-dt / tau));
    return value;
}

int16_t AnalogCounts(double volts, double countsPerVolt, double noiseCounts, int maxCount, Random& random)
{
    const double counts = volts * countsPerVolt + noiseCounts * random.normal();
    // Clamping comes before the narrowing cast, so maxCount must itself fit in 16 bits.
    return static_cast<int16_t>(std::clamp(std::lround(counts), 0L, static_cast<long>(maxCount)));
}

int16_t LinearCounts(double value, double offset, double slope, double noiseCounts, int maxCount, Random& random)
{
    const double counts = (value - offset) / slope + noiseCounts * random.normal();
    return static_cast<int16_t>(std::clamp(std::lround(counts), 0L, static_cast<long>(maxCount)));
}

// f must rise or fall throughout [lo, hi]; the two ends decide which. A value outside its range
// converges on the nearer end.
double Invert(const std::function<double(double)>& f, double value, double lo, double hi)
{
    const bool rising = f(hi) > f(lo);
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        if ((f(mid) < value) == rising) lo = mid;
        else hi = mid;
    }
    return (lo + hi) / 2;
}

double WeatherFactor(int kind, double barometer, double temperature, double humidityOrDewPoint, double elevation,
                     int standard)
{
    const auto saturation = [](double t) { return std::exp(-3.05673 + 0.0442591 * t - 0.00007048 * t * t); };
    const auto vapour = [](double dewPoint) {
        const double r = dewPoint / 100;
        return 0.0365 + 0.21244 * r + 0.60233 * r * r + 1.07668 * std::pow(r, 4);
    };
    const auto dewPointOf = [](double p) {
        return 61.036 + 58.333 * p * p - 43.378 * std::pow(p, 3) + 9.885 * std::pow(p, 4) + 0.25274 / (p * p) -
               0.00012321 / std::pow(p, 4) - 6.7289 / p;
    };
    double dewPoint = humidityOrDewPoint;
    if (kind % 2 == 0) {   // a relative humidity, turned into a dew point to a tenth (rounded with 0.07)
        // A humidity of 0 keeps dew point 0, because dewPointOf divides by the vapour pressure.
        dewPoint = 0;
        if (humidityOrDewPoint > 0)
            dewPoint = std::min(std::floor(10 * dewPointOf(saturation(temperature) * humidityOrDewPoint / 100) + 0.7) / 10,
                                160.0);
    }
    if (kind == 2 || kind == 3) elevation = 0;
    if (kind == 4 || kind == 5) barometer = 29.92;
    const double h = 0.031104 * elevation;
    // With elevation 0 this is the barometer unchanged; 29.98 at 1100 ft gives about 28.80.
    const double pressure = (barometer - 0.0141 * h) / (1 + 0.000704 * h);
    double refPressure = 29.60, refTemperature = 77, refDewPoint = 49;
    if (standard == 0 || standard == 2) {
        refPressure = 29.92;
        refTemperature = standard == 0 ? 60 : 68;
        refDewPoint = 0;
    }
    const double ratio = (pressure - vapour(dewPoint)) / (refPressure - vapour(refDewPoint)) *
                         std::sqrt((refTemperature + 460) / (temperature + 460));
    // Both forms give 1 in the standard's own air. Away from it the second exaggerates the change:
    // a ratio of 0.95 becomes 0.941.
    const double f = standard == 2 ? ratio : 1.176 * ratio - 0.176;
    return std::clamp(f, 0.1, 3.0);
}

} // namespace zl::examples
