// The psychrometric table shipped as data/CALC/RHDATA.CLC: relative
// humidity (whole per cent) by dry bulb 0, 5, ..., 40 deg C (rows) and
// wet-bulb depression 0, 1, 2, 3, 4, 6, 8, ..., 20 deg C (columns).
//
// Each value comes from the psychrometer equation for a ventilated
// (aspirated) psychrometer at sea-level pressure:
//
//   e   = es(Tw) - A * P * (T - Tw)           vapour pressure, hPa
//   RH  = 100 * e / es(T)                     held to 0..100, rounded half up
//   es(x) = 6.1094 * exp(17.625 * x / (x + 243.04))   saturation vapour
//           pressure over water, hPa (the Magnus form with the
//           Alduchov-Eskridge constants), x in deg C
//   A   = 6.62e-4 per deg C                  psychrometer coefficient
//   P   = 1013.25 hPa                         standard atmosphere
//
// with T the dry bulb and Tw = T - depression the wet bulb. A wet bulb
// below 0 deg C is taken over water too (an unfrozen wick); where the
// equation gives no vapour the table holds 0.
#pragma once

#include <string>

namespace zl::tools {

// The file's text: 9 lines of 13 numbers separated by commas, each line
// ended by CR LF.
std::string RhTableText();

} // namespace zl::tools
