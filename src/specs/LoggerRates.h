// The recording rates of the logger specs' rate list (logger item 5). Each
// entry's text begins with its samples per second ("20 samples/sec"); its
// place in the list file is the rate code stored. One table says how each
// logger type turns a code into the rate it records:
// - the Zephlog II divides 200 samples per second by the divisor of the
//   code (RateDivisorFromCode), whatever the entry's text says;
// - the Zephlog III USB box writes its memory card at 100 / d samples per
//   second, d the entry's rate divided into 100 and rounded (no faster than
//   100);
// - the Nimbulus II, its Zephlog IV variant and the Zephlog III Mini
//   record what their live readings stream: 50, 25, 10 or 5 samples per
//   second for codes 2 to 5 (LiveRateFromCode), 50 for any other code;
// - the older boxes and the EZ logger have no rate choice.
// The list offers a logger only the entries it records as they read, the
// fastest first.
#pragma once

#include <string>
#include <vector>

namespace zl {

// The Zephlog II's rate divisor for a rate code: 200 / d samples per second.
int RateDivisorFromCode(int code);
// The USB box card's divisor for a rate of `samplesPerSecond` (100 / d
// samples per second); 0 when the rate is faster than the box records.
int CardRateDivisor(double samplesPerSecond);
// The live readings' rate for a rate code (the rate the streaming boxes
// record); `corrected` when the code names none and 50 is used instead.
int LiveRateFromCode(int code, bool& corrected);
// The samples per second logger type `loggerType` records for the entry of
// code `code` and text `entryText`; 0 when it cannot record it or has no
// rate choice.
double RecordedRate(int loggerType, int code, const std::string& entryText);
// The samples per second logger type `loggerType` records when the test
// leaves its rate unset (the USB box records through its live readings,
// which take an unset code as 50); 0 for a logger without a rate choice.
double RateForUnsetCode(int loggerType);
// Whether the logger records the entry at the rate its text names.
bool RateOffered(int loggerType, int code, const std::string& entryText);
// The codes of a rate list's entries (their texts in list order) in the
// order the list shows them: fastest first, equal rates in list order.
std::vector<int> RateListOrder(const std::vector<std::string>& entryTexts);

} // namespace zl
