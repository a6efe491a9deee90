// An engine's size from its bore, stroke and cylinders, in the units the
// program computes in (inches and cubic inches), whatever units they were
// typed or kept in: the engine screen, the main screen, the History Log and
// the Library's previews all size an engine so.
#pragma once

namespace zl {

inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kCubicCentimetresPerCubicInch = 16.387064;

// A length in inches, `length` being in millimetres with `millimetres`.
constexpr double LengthInInches(double length, bool millimetres)
{
    return millimetres ? length / kMillimetresPerInch : length;
}

// The displacement in cubic inches of `cylinders` of a bore and stroke in
// inches, or in millimetres with `millimetres`.
double CubicInches(double bore, double stroke, double cylinders, bool millimetres);

} // namespace zl
