// Series made of two or three channels, marked by their series names: the
// lateral acceleration from GPS ("GPS Lat Gs": the two position channels),
// the combined acceleration of two accelerometers ("Combined Gs": the
// series' channel and the next one), the Ackermann steering angle ("Ack
// Steer": a lateral accelerometer and the vehicle speed) and the slip angle
// ("Slip Ang": the steering channel less the Ackermann angle).
// CombineSpecialSeries (declared with the other stages in SeriesExtras.h)
// runs the stages after the series' first conversion; the arithmetic of
// each combination is here.
#pragma once

namespace zl {

// The combined acceleration of two perpendicular accelerations.
double CombinedAcceleration(double a, double b);

// The Ackermann steering angle in degrees for lateral acceleration `g` and
// speed `mph` on a wheelbase of `wheelbaseFeet` (the preference gives it in
// steps of 5 inches from 40).
double AckermannAngle(double g, double mph, double wheelbaseFeet);

// The wheelbase in feet of preference 19.
double WheelbaseFeet(double pref19);

} // namespace zl
