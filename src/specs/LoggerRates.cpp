/*
 * Works out the samples per second a logger really records for a stored rate code, and from that
 * which list entries it can offer. ruleOf maps the logger type to one of four rules, and
 * RecordedRate and RateForUnsetCode switch on that rule instead of on the type. RateOffered
 * compares the recorded rate with the number in the entry's text. RateListOrder only sorts codes
 * and knows nothing of loggers.
 */
#include "specs/LoggerRates.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/PrefIndex.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kLoggerIIBaseRate = 200;
constexpr double kCardBaseRate = 100;
constexpr double kCardSlowestRate = 5;

// How a logger type records the rate code it is given.
enum class RateRule { None, Divisor200, Card100, Live };

struct LoggerRateRow {
    int type;
    RateRule rule;
};

// Logger types 8 and above are read as the Zephlog II.
constexpr LoggerRateRow kRateTable[] = {
    {kLogger3Channel, RateRule::None},         {kLogger4Channel, RateRule::None},
    {kLoggerZephlog2, RateRule::Divisor200},   {kLogger14Channel, RateRule::Live},   // Nimbulus II
    {kLoggerUsb, RateRule::Card100},           {kLoggerUsbMini, RateRule::Live},
    {kLoggerInternalWeather, RateRule::Live},  {kLoggerEz, RateRule::None},
};

RateRule ruleOf(int loggerType)
{
    for (const LoggerRateRow& row : kRateTable)
        if (row.type == loggerType) return row.rule;
    // Types missing from the table and not above kLoggerEz have no rate choice, which makes their
    // rate 0.
    return loggerType > kLoggerEz ? RateRule::Divisor200 : RateRule::None;
}

} // namespace

int RateDivisorFromCode(int code)
{
    switch (code) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: return 8;
    // Code 4 and any unknown code, including the -1 used for an unset rate, end here: 200 / 20 is
    // 10 samples per second.
    default: return 20;
    }
}

int CardRateDivisor(double samplesPerSecond)
{
    const long a = std::lround(samplesPerSecond);
    if (a > static_cast<long>(kCardBaseRate)) return 0;
    // Rates below 5 count as 5, which also keeps a rate of 0 from dividing by zero. A rate of 20
    // gives 5, recorded as exactly 20; a rate of 30 gives 3, recorded as 33.3, so RateOffered
    // turns that entry down.
    return static_cast<int>(std::lround(kCardBaseRate / static_cast<double>(a < kCardSlowestRate ? kCardSlowestRate : a)));
}

int LiveRateFromCode(int code, bool& corrected)
{
    corrected = false;
    switch (code) {
    case 2: return 50;
    case 3: return 25;
    case 4: return 10;
    case 5: return 5;
    default: corrected = true; return 50;
    }
}

double RecordedRate(int loggerType, int code, const std::string& entryText)
{
    switch (ruleOf(loggerType)) {
    case RateRule::Divisor200: return kLoggerIIBaseRate / RateDivisorFromCode(code);
    case RateRule::Card100: {
        const int d = CardRateDivisor(Val(entryText));
        // A divisor of 0 marks a rate above 100; it becomes a rate of 0 here and is never divided
        // by.
        return d > 0 ? kCardBaseRate / d : 0;
    }
    case RateRule::Live: {
        bool corrected = false;
        return LiveRateFromCode(code, corrected);
    }
    case RateRule::None: break;
    }
    return 0;
}

double RateForUnsetCode(int loggerType)
{
    bool corrected = false;
    switch (ruleOf(loggerType)) {
    case RateRule::Divisor200: return kLoggerIIBaseRate / RateDivisorFromCode(-1);
    case RateRule::Card100:
    case RateRule::Live: return LiveRateFromCode(-1, corrected);
    case RateRule::None: break;
    }
    return 0;
}

bool RateOffered(int loggerType, int code, const std::string& entryText)
{
    const double named = Val(entryText);
    // Without the first test, an entry naming no rate would match a logger that records 0. The
    // small tolerance allows for rounding in the divisions.
    return named > 0 && std::fabs(RecordedRate(loggerType, code, entryText) - named) < 1e-9;
}

std::vector<int> RateListOrder(const std::vector<std::string>& entryTexts)
{
    std::vector<int> codes(entryTexts.size());
    std::iota(codes.begin(), codes.end(), 0);
    // Sorting positions instead of texts keeps the stored codes valid: "10", "50", "50" gives 1,
    // 2, 0, where the stable sort leaves the equal rates in file order.
    std::stable_sort(codes.begin(), codes.end(), [&entryTexts](int a, int b) {
        return Val(entryTexts[static_cast<size_t>(a)]) > Val(entryTexts[static_cast<size_t>(b)]);
    });
    return codes;
}

} // namespace zl
