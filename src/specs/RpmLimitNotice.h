// The safety notice behind "More Info on RPM Limit": a shipped template with
// the dyno's largest diameter, the recommended RPM limit (with 75 % and
// 150 % figures) and, for a chassis dyno, the roller's top speed put in
// between, written to "\FlywheelWarning.txt".
#pragma once

#include <string>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

struct RpmNoticeFigures {
    double maxDiameter = 0;     // in the program's units
    double recommendedRpm = 0;
    double rollerDiameter = 0;  // in the program's units
    bool chassis = false;
    bool metric = false;
};

// The template's lines in, the notice's lines out. A template shorter than
// the notice needs gives empty lines where it runs out.
std::vector<std::string> ComposeRpmNotice(const std::vector<std::string>& templateLines, const RpmNoticeFigures& f);

// Reads the template ("\text\FlywheelWarningtext[-m].txt"), writes the
// notice through a temporary file and returns its native path. A missing
// template or a failed write shows one message naming the file and returns
// an empty path (an older notice is never offered in its place).
std::string WriteRpmNotice(const ProgramState& s, Dialogs& dialogs, const RpmNoticeFigures& f);

} // namespace zl
