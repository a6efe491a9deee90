#include "specs/LoggerRates.h"

#include <cmath>

#include "core/PrefIndex.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kLoggerIIBaseRate = 200;
constexpr double kCardBaseRate = 100;
constexpr double kCardSlowestRate = 5;

} // namespace

int RateDivisorFromCode(int code)
{
    switch (code) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: return 8;
    default: return 20;
    }
}

int CardRateDivisor(double samplesPerSecond)
{
    const long a = std::lround(samplesPerSecond);
    if (a > static_cast<long>(kCardBaseRate)) return 0;
    return static_cast<int>(std::lround(kCardBaseRate / static_cast<double>(a < kCardSlowestRate ? kCardSlowestRate : a)));
}

double RecordedRate(int loggerType, int code, const std::string& entryText)
{
    const double named = Val(entryText);
    if (loggerType == kLoggerZephlog2) return kLoggerIIBaseRate / RateDivisorFromCode(code);
    if (loggerType == kLoggerUsb) {
        const int d = CardRateDivisor(named);
        return d > 0 ? kCardBaseRate / d : 0;
    }
    return named;
}

bool RateOffered(int loggerType, int code, const std::string& entryText)
{
    const double named = Val(entryText);
    return named > 0 && std::fabs(RecordedRate(loggerType, code, entryText) - named) < 1e-9;
}

} // namespace zl
