// The inertia factor of a rotating mass and the loss model of an inertia
// dyno from its coastdown readings.
#pragma once

#include <array>
#include <string>

namespace zl {

struct ProgramState;
class Dialogs;

// Torque (lb ft) per RPM/s of acceleration of a rotating inertia.
struct InertiaFactorResult {
    double result = 0;          // factor x inertia: lb ft per RPM/s
    double inertia = 0;         // the inertia in lb ft^2 (converted when metric)
    double metricFactor = 1;    // 23.7301 when the inertia was given in kg m^2
    double factor = 0;          // ratio^2 / 32.17 / 60 x 2 pi
};
// `inertia` in lb ft^2, or kg m^2 when metric; `ratio` the speed ratio of
// the mass to the measured shaft (1 for the dyno itself).
InertiaFactorResult InertiaFactor(double inertia, float ratio, bool metric);

// Three coastdown readings of the dyno: RPM and time (seconds from the
// first reading, whose time is always taken as 0).
struct CoastdownReadings {
    std::array<double, 3> rpm{};
    std::array<double, 3> time{};
};

// The loss model d(n) = A + B n + C n^2, in RPM/s at dyno RPM n.
struct CoastdownResult {
    enum Status { Missing, Refused, Fitted };
    Status status = Missing;    // Missing: a reading is 0; Refused: RPMs do not fall or times do not rise
    double A = 0, B = 0, C = 0;
    // The first fit: RPM as a quadratic of the time before the last reading.
    double a0 = 0, a1 = 0, a2 = 0;
    bool unusual() const { return status == Fitted && (a0 < 0 || a1 < 0 || a2 < 0); }
    // The loss deceleration at dyno RPM n.
    double deceleration(double n) const { return A + B * n + C * n * n; }
};

CoastdownResult CalcCoastdownLosses(const CoastdownReadings& readings);

// The readings stored in dyno specs 55 to 60 of the current test.
CoastdownReadings CoastdownReadingsFromSpecs(const ProgramState& s);
// The loss model from the stored specs: A = B = C = 0 when the readings are
// missing or refused. Shows nothing.
CoastdownResult CoastdownLossesFromSpecs(const ProgramState& s);

// The dyno specs screen's use: the readings as typed in its six boxes and
// the total inertia it shows. Shows the screen's messages ("can NOT be
// used", and once per screen load the "looks unusual" note, by
// `CoastdownMsgShown`) and returns the texts of the three loss-power labels
// (all empty when a reading is missing or refused).
struct CoastdownScreenResult {
    CoastdownResult model;
    std::array<std::string, 3> lossPowerTexts;
};
CoastdownScreenResult CoastdownLossesForScreen(ProgramState& s, Dialogs& dialogs, const std::array<std::string, 6>& boxes,
                                               double totalInertia);

} // namespace zl
