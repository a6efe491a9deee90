// How the program names a quantity with its unit, wherever it shows one
// (graph legends, axis labels, live readouts).
#pragma once

#include <string>

namespace zl {

// A channel's or series' name followed by a blank and its unit word, unless
// the name already ends with that unit ("Roller RPM" with "RPM" stays
// "Roller RPM"; "Oil Temp" with "°F" becomes "Oil Temp °F"). The name's
// trailing blanks are dropped first; an empty unit leaves the name alone.
std::string NameWithUnit(const std::string& name, const std::string& unit);

} // namespace zl
