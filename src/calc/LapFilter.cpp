#include "calc/LapFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/VbText.h"

namespace zl {

namespace {

int16_t ToSample(double v)
{
    const double r = RoundHalfEven(v);
    return static_cast<int16_t>(std::clamp(r, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                           static_cast<double>(std::numeric_limits<int16_t>::max())));
}

} // namespace

void FILTERFORLAP(std::vector<int16_t>& x, int64_t N, int& gapFlag, float& jumpFraction, double& meanJump)
{
    gapFlag = 0;
    if (x.empty() || N < 0) return;
    N = std::min<int64_t>(N, static_cast<int64_t>(x.size()) - 1);
    x[0] = 0;

    // Readings stuck at one value after a dropout: the first stretch of equal
    // values above 700 that follows a sample of 0 or less is cleared. The
    // value that ends the stretch is kept although its predecessor is now 0.
    for (int64_t b = 1; b <= N;) {
        if (x[b - 1] <= 0 && x[b] > 700) {
            const int16_t v = x[b];
            while (b <= N && x[b] == v) x[b++] = 0;
            ++b;
        } else {
            ++b;
        }
    }

    // Jumpiness over the pairs of positive neighbours.
    int64_t pairs = 0, jumps = 0;
    double sumJump = 0;
    for (int64_t k = 2; k <= N; ++k) {
        if (x[k - 1] < 1 || x[k] < 1) continue;
        ++pairs;
        const double d = std::fabs(1.0 - static_cast<double>(x[k - 1]) / x[k]);
        if (x[k] > 300 && d > 0.05) {
            ++jumps;
            sumJump += d;
        }
    }
    if (pairs > 0) jumpFraction = static_cast<float>(static_cast<double>(jumps) / pairs);
    if (jumps > 0) meanJump = sumJump / jumps;

    // Five-sample running average; a gap two rows ahead blanks the window
    // and restarts the sum beyond it, a 0 restarts it from 0.
    int64_t sum = 0;
    for (int64_t i = 0; i <= std::min<int64_t>(4, N); ++i) {
        if (x[i] == -99) gapFlag = 1;
        sum += x[i];
    }
    for (int64_t m = 2; m <= N - 2;) {
        if (x[m + 2] == -99) {
            gapFlag = 1;
            if (m + 4 >= N - 2) break;
            for (int64_t i = m - 2; i <= m + 2; ++i) x[i] = -99;
            sum = 5 * static_cast<int64_t>(x[m + 4]);
            m += 5;
            continue;
        }
        if (x[m] == 0) {
            sum = 0;
            ++m;
            continue;
        }
        sum = sum - x[m - 2] + x[m + 2];
        x[m] = ToSample(static_cast<double>(sum) * 0.2);
        ++m;
    }
}

} // namespace zl
