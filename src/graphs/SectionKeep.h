// Keeping a section of a test: the graph window, opened from the main
// window's Edit menu, shows one channel of the current test against time;
// the user outlines the stretch to keep, confirms it, and on closing the
// test's data file is cut to that stretch and its runs and laps are found
// again. Here are the arithmetic of the outline, the checks and texts of
// the confirmation, and the cut itself.
#pragma once

#include <string>

#include "calc/RunFinder.h"
#include "library/DataFile.h"

namespace zl {

struct ProgramState;
class Dialogs;

// The seconds of pixel column `px` on a plot that starts at pixel `left`,
// is `width` pixels wide and whose X axis runs from xMin to xMax, to a
// tenth of a second.
float OutlineSeconds(double xMin, double xMax, double px, double left, double width);

// The stretch outlined, in seconds; both 0 while nothing is outlined.
struct SectionOutline {
    float start = 0, end = 0;
    bool drawn() const { return start != 0 || end != 0; }
};

// The checks of "OK (keep this section)": a negative start becomes 0 and
// a stretch drawn from right to left is turned round. True when at least
// a second is outlined.
bool SettleSectionOutline(SectionOutline& o);

// Messages and questions of the mode.
extern const char* const kSectionKeepHelp;
extern const char* const kSectionOutlineDrawn;
extern const char* const kSectionTooSmall;
extern const char* const kSectionKeepTitle;
extern const char* const kSectionCancelTitle;
extern const char* const kSectionCancelQuestion;
// "Do you want to save this section of test, starting at 12.3 seconds ..."
std::string SectionKeepQuestion(const SectionOutline& o, const std::string& testName);

// The cut on closing: the current test's data file is trimmed to the
// outlined seconds and the runs and laps of the test are found again, its
// lap file written. A failed trim is reported by the trim and leaves the
// data and lap files as they were; false then.
bool KeepTestSection(ProgramState& s, Dialogs& dialogs, const SectionOutline& o, const RunFinderWindows& runs,
                     const DatFileWriter& write = {});

} // namespace zl
