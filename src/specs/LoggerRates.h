// The recording rates of the logger specs' rate list (logger item 5). Each
// entry's text begins with its samples per second ("20 samples/sec"); its
// list index is the rate code stored. A logger records an entry at its own
// rate or at the nearest its hardware has:
// - the Zephlog II divides 200 samples per second by the divisor of the
//   code (RateDivisorFromCode), whatever the entry's text says;
// - the Zephlog III USB box writes its memory card at 100 / d samples per
//   second, d the entry's rate divided into 100 and rounded (no faster than
//   100);
// - the other loggers take the entry's rate as it is.
// The list offers a logger only the entries it records as they read.
#pragma once

#include <string>

namespace zl {

// The Zephlog II's rate divisor for a rate code: 200 / d samples per second.
int RateDivisorFromCode(int code);
// The USB box card's divisor for a rate of `samplesPerSecond` (100 / d
// samples per second); 0 when the rate is faster than the box records.
int CardRateDivisor(double samplesPerSecond);
// The samples per second logger type `loggerType` records for the entry of
// code `code` and text `entryText`; 0 when it cannot record it.
double RecordedRate(int loggerType, int code, const std::string& entryText);
// Whether the logger records the entry at the rate its text names.
bool RateOffered(int loggerType, int code, const std::string& entryText);

} // namespace zl
