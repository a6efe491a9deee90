#include "calc/GpsLateral.h"

#include <algorithm>
#include <cmath>

#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kHalfWindow = 50;           // points before and after the point
constexpr double kFpsPerMph = 1.47;
constexpr double kGFactor = 15;           // g = v^2 / (15 R), v in MPH, R in feet
constexpr double kHeightTerm = 0.7;       // R = c^2 / (8 h) + 0.7 h
// Positions are Singles: a bend smaller than a few of their last digits
// cannot be told from a straight line.
constexpr double kSingleResolution = 4.0 / (1 << 23);

struct Position {
    double x = 0, y = 0;
    bool missing() const { return x == -99 || y == -99; }
};

double squared(const Position& a, const Position& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

} // namespace

double ArcCos(double x)
{
    if (x >= 1) return 0;
    if (x <= -1) return 4 * std::atan(1.0);
    return std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0);
}

void CalcGpsLateralG(ProgramState& s, std::vector<float>& x, std::vector<float>& row, int N, double dt)
{
    N = std::min({N, static_cast<int>(x.size()) - 1, static_cast<int>(row.size()) - 1});
    if (N < 1) return;
    const int W = kHalfWindow;

    // The positions of the closed lap, points -W .. N + W + 2: point i of the
    // lap is point i mod N of the series.
    const int first = -W, count = N + 2 * W + 3;
    std::vector<Position> lap(static_cast<size_t>(count));
    for (int i = first; i < first + count; ++i) {
        const int j = ((i % N) + N) % N;
        lap[static_cast<size_t>(i - first)] = {x[static_cast<size_t>(j)], row[static_cast<size_t>(j)]};
    }
    auto P = [&](int i) -> const Position& { return lap[static_cast<size_t>(i - first)]; };

    if (s.edition.DebugMode == 1) {
        TextWriter out;
        for (int i = first; i < first + count; ++i)
            out.line(Str(static_cast<long long>(i)) + " " + Format(P(i).x, "#####.0") + Format(P(i).y, "#####.0"));
        out.commit(s.path("\\rawGPS.txt"));   // a debugging aid: a failed write changes nothing else
    }

    const double windowSeconds = 2 * W * dt;
    for (int j = 0; j <= N; ++j) {
        const Position &A = P(j - W), &B = P(j), &C = P(j + W);
        float g = 0;
        if (A.missing() || B.missing() || C.missing()) {
            g = -99.0f;
        } else {
            const double c2 = squared(C, A), b2 = squared(C, B), a2 = squared(B, A);
            const double c = std::sqrt(c2), a = std::sqrt(a2);
            const double M = std::max({std::abs(A.x), std::abs(A.y), std::abs(B.x), std::abs(B.y), std::abs(C.x), std::abs(C.y), 1.0});
            if (a > 0 && c > 0 && windowSeconds > 0) {
                const double angle = ArcCos((c2 + a2 - b2) / (2 * a * c));   // at the first position
                const double h = std::sin(angle) * a;                        // the point's distance from the chord
                if (h > kSingleResolution * M) {
                    const double R = c2 / (8 * h) + kHeightTerm * h;
                    const double v = c / (kFpsPerMph * windowSeconds);
                    g = static_cast<float>(v * v / (kGFactor * R));
                }
            }
        }
        row[static_cast<size_t>(j)] = g;
        x[static_cast<size_t>(j)] = static_cast<float>(j * dt);
    }
}

} // namespace zl
