/*
 * Reduces a test's list index to one of three standards in one place; the caption and the peak
 * factor both switch on that result, so they agree even for an index outside the list.
 */
#include "core/CorrectionStandard.h"

#include "core/NumberRange.h"
#include "core/VbText.h"

namespace zl {

CorrectionStandardKind CorrectionStandardOf(int standard)
{
    if (standard == 0) return CorrectionStandardKind::Dry60;
    if (standard == 2) return CorrectionStandardKind::Dry68;
    return CorrectionStandardKind::Wet77;
}

std::string CorrectionStandardCaption(int standard, bool metric, bool shortCaption)
{
    switch (CorrectionStandardOf(standard)) {
    case CorrectionStandardKind::Dry60:
        if (shortCaption) return metric ? "1013/16 dry" : "29.92/60 dry";
        return metric ? "1013 Mbar/16 deg C dry" : "29.92 / 60 deg F dry air";
    case CorrectionStandardKind::Dry68:
        if (shortCaption) return metric ? "1013/20 dry" : "29.92/68 dry";
        return metric ? "1013 Mbar/20 deg C" : "29.92 / 68 deg F air";
    // Leaves the switch for the returns below it, which also give the function a result on every
    // path.
    case CorrectionStandardKind::Wet77: break;
    }
    if (shortCaption) return metric ? "1002/25 wet" : "29.60/77 wet";
    return metric ? "1002 MBar/25 deg C moist" : "29.60 / 77 deg F moist air";
}

// Never zero, so ShownPeak can divide by it: at index 2 a peak of 200 is kept as 201.8 and shown
// as 200 again.
double StoredPeakFactor(int standard)
{
    switch (CorrectionStandardOf(standard)) {
    case CorrectionStandardKind::Dry60: return 1.0;
    case CorrectionStandardKind::Dry68: return 1.009;
    case CorrectionStandardKind::Wet77: break;
    }
    return 1.045;
}

// A blank text ends up as Dry60 with factor 1.0, not as the Wet77 that unlisted numbers get.
int CorrectionStandardIndex(const std::string& text)
{
    return RoundedWholeNumber(text, 0);
}

} // namespace zl
