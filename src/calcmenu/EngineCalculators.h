// The compression-ratio calculator and the dyno inertia estimate of the
// calculation menu: plain functions from the inputs to the texts the
// window shows.
#pragma once

#include <string>
#include <vector>

#include "calcmenu/Drivetrain.h"

namespace zl {

// ---- compression ratio --------------------------------------------------------------

struct CompressionView {
    std::string ratio;       // output 0, "##.00"; "" when the clearance volume is 0
    std::string clearance;   // output 1, cc, "###.0" ("0" when there is none)
};
// Bore and stroke as the engine specs hold them; inputs 1 chamber cc, 2 dome
// cc, 3 gasket thickness, 4 gasket bore, 5 deck clearance. With metric
// engine units every length is in millimetres.
CompressionView CompressionRatio(double bore, double stroke, const CalcNumbers& a, bool metricEngine);
// The comment: the layout's text with the bore and stroke the calculation
// uses and the sign rules (lines end with CR).
std::string CompressionComment(const std::string& layoutComment, const std::string& boreText,
                               const std::string& strokeText);

// ---- required dyno inertia --------------------------------------------------------------

// What the estimate reads: inputs 1 torque, 2 start RPM, 3 end RPM, 4 sweep
// seconds, 5 engine-to-dyno ratio; the dyno as its screen shows it.
struct InertiaEstimateInputs {
    CalcNumbers a{};
    int torqueUnit = 0;          // preference 15: 0 ft lb, 1 and 2 N m, 3 oz in
    bool metric = false;         // preference 36: kg m^2 and mm
    double inertia = 0;          // the dyno's total wheel inertia
    double section1Diameter = 0; // the diameter the tire rides on
    struct Wheel {
        double outside = 0, inside = 0;
    };
    std::vector<Wheel> wheels;   // wheels 1..n
    int material = 0;            // 0 steel, 1 cast aluminium alloy, else cast iron
};

// How the safety factor is shown (its text colour, the line under it).
enum class WheelSafety { Safe, Caution, Danger };
constexpr unsigned kRgbBlack = 0x000000;
constexpr unsigned kRgbRed = 0x800000;        // palette colour 4
constexpr unsigned kRgbLightRed = 0xFF0000;   // palette colour 12

// The outputs of one recalculation. The safety check keeps what it showed
// before when the main wheel has no usable size, so the previous view goes in.
struct InertiaEstimateView {
    std::string required;       // output 0
    std::string sweepTime;      // output 2
    std::string dynoRpm;        // output 3
    std::string safetyFactor;   // output 4
    std::string surfaceSpeed;   // output 5
    unsigned colour = kRgbBlack;      // outputs 3 and 4
    std::string comment;              // Label1
    std::string warning;              // Label5 ("" hidden)
};
InertiaEstimateView EstimateRequiredInertia(const InertiaEstimateInputs& in, const std::string& layoutComment,
                                            const InertiaEstimateView& previous);

// Output 1, the dyno's inertia as the estimate shows it.
std::string CurrentInertiaText(double inertia);
// Input 1's caption with its torque unit, output 5's name.
std::string TorqueCaption(const std::string& caption, int torqueUnit);
std::string SurfaceSpeedCaption(const std::string& section1Text, bool metric);

// The lines of Label5 and the messages of the estimate.
inline constexpr const char* kWheelDangerLine = "DO NOT operate at this Inertia Wheel RPM";
inline constexpr const char* kWheelCautionLine = "Caution: Inertia Wheel RPM VERY HIGH.";
inline constexpr const char* kInertiaSafetyNotice =
    "These calculations DO NOT check the SAFETY of the inertia wheel specs or test conditions in detail.  You must "
    "have your inertia dyno design checked by a qualified engineer.";
// The warning when the window closes with a safety factor of 0 < SF < 5;
// "" for none.
std::string InertiaClosingWarning(const std::string& safetyFactorText);

} // namespace zl
