// The correction standards a test's torque and power are corrected to (test
// conditions item 12, by list index): 0 (and blank) 29.92 inHg / 60 deg F dry
// air, 2 29.92 inHg / 68 deg F air, 1 and any other value 29.60 inHg / 77 deg F
// moist air. Their captions in either unit system, and the factor between a
// peak as the test keeps it (items 45 and 47) and the peak at the test's own
// standard: every writer and every reader of those peaks goes through here.
#pragma once

#include <string>

namespace zl {

enum class CorrectionStandardKind { Dry60, Dry68, Wet77 };

CorrectionStandardKind CorrectionStandardOf(int standard);

// "29.92 / 60 deg F dry air" and its kin, or with `shortCaption` the short
// form "29.92/60 dry"; in millibar and deg C with `metric`.
std::string CorrectionStandardCaption(int standard, bool metric, bool shortCaption);

// A peak is kept multiplied by this factor (1.045 for the 77 deg F moist
// standard, 1.009 for 68 deg F, 1 for 60 deg F dry air).
double StoredPeakFactor(int standard);

// The peak to show from the number kept with the test.
inline double ShownPeak(double stored, int standard) { return stored / StoredPeakFactor(standard); }

// The peak to keep from the peak at the test's standard.
inline double StoredPeak(double shown, int standard) { return shown * StoredPeakFactor(standard); }

// The standard's list index from the text the test keeps (blank reads 0).
int CorrectionStandardIndex(const std::string& text);

} // namespace zl
