/*
 * Fits by solving the least-squares equations in closed form from sums gathered in one pass over
 * the points. CurveFit cuts both lists to the shorter length and picks the line or the quadratic;
 * each returns early with ok false when a divisor is zero. The standard error stays 0 for two
 * points or fewer.
 */
#include "calc/CurveFit.h"

#include <algorithm>
#include <cmath>

namespace zl {

namespace {

CurveFitResult LineFit(std::span<const double> x, std::span<const double> y, size_t n)
{
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        syy += y[i] * y[i];
        sxy += x[i] * y[i];
    }
    const double N = static_cast<double>(n);
    // Zero when the x values are all equal, which leaves the slope undefined. For x = 1, 2, 3 it
    // is 3 * 14 - 36 = 6.
    const double d = N * sxx - sx * sx;
    CurveFitResult r;
    if (d == 0 || n == 0) {
        r.ok = false;
        return r;
    }
    r.B = (N * sxy - sx * sy) / d;
    r.A = (sy * sxx - sx * sxy) / d;
    if (n > 2) {
        const double v = (syy - r.A * sy - r.B * sxy) / (N - 2);
        // Rounding can push v slightly below zero on an exact fit, and the square root would then
        // give NaN.
        r.StdError = v > 0 ? std::sqrt(v) : 0;
    }
    return r;
}

CurveFitResult QuadraticFit(std::span<const double> x, std::span<const double> y, size_t n)
{
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, sy = 0, sxy = 0, sx2y = 0;
    for (size_t i = 0; i < n; ++i) {
        const double xi = x[i], x2 = xi * xi;
        s1 += xi;
        s2 += x2;
        s3 += x2 * xi;
        s4 += x2 * x2;
        sy += y[i];
        sxy += xi * y[i];
        sx2y += x2 * y[i];
    }
    const double N = static_cast<double>(n);
    CurveFitResult r;
    const double g = s3 - s1 * s2 / N;          // S3 - S1 S2 / N
    const double h = N * s3 - s1 * s2;          // N S3 - S1 S2
    const double k = N * s2 - s1 * s1;          // N S2 - S1^2
    const double m = s2 * s2 / N - s4;          // S2^2 / N - S4
    const double q = sx2y - s2 * sy / N;        // Sx2y - S2 Sy / N
    if (n == 0 || g == 0 || h == 0) {
        r.ok = false;
        return r;
    }
    const double p = 1.0 + (k * m) / (g * h);
    if (p == 0) {
        r.ok = false;
        return r;
    }
    // The order matters: C is solved first, B needs C, and A needs both.
    r.C = ((N * sxy - s1 * sy) / h - q * k / (g * h)) / p;
    r.B = (q + r.C * m) / g;
    r.A = (sy - s1 * r.B - s2 * r.C) / N;
    // Nearly zero divisors pass the tests above but can overflow, so a fresh result drops whatever
    // was already computed.
    if (!std::isfinite(r.A) || !std::isfinite(r.B) || !std::isfinite(r.C)) return CurveFitResult{0, 0, 0, 0, false};
    if (n > 2) {
        double ss = 0;
        for (size_t i = 0; i < n; ++i) {
            const double e = y[i] - (r.A + r.B * x[i] + r.C * x[i] * x[i]);
            ss += e * e;
        }
        r.StdError = std::sqrt(ss / (N - 2));
    }
    return r;
}

} // namespace

CurveFitResult CurveFit(std::span<const double> x, std::span<const double> y, int linear)
{
    const size_t n = std::min(x.size(), y.size());
    return linear == 1 ? LineFit(x, y, n) : QuadraticFit(x, y, n);
}

} // namespace zl
