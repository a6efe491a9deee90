// Least-squares fits of Y on X: a straight line Y = A + B X or a quadratic
// Y = A + B X + C X^2, with the standard error of the fit.
#pragma once

#include <span>

namespace zl {

struct CurveFitResult {
    double A = 0, B = 0, C = 0;
    double StdError = 0;
    // False when the points do not fix the curve (fewer distinct X values
    // than the curve needs): A, B, C and StdError are then 0.
    bool ok = true;
};

// Linear 1 fits the straight line (C stays 0); any other value the
// quadratic. X and Y hold the points (the same number of each).
CurveFitResult CurveFit(std::span<const double> x, std::span<const double> y, int linear);

} // namespace zl
