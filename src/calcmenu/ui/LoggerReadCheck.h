// What every live read of the calculation menu does before it asks the
// logger for a reading (the channel panels' Read buttons, the measurement
// from engine and dyno RPMs).
#pragma once

namespace zl {

struct CalcMenuWindows;
struct ProgramState;
struct Services;
class frmCalcData;

// Whether the logger must be checked before a read: a classic box whose
// data file has the version-2 header.
bool LoggerNeedsCheckBeforeRead(const ProgramState& s);

// CheckLoggerBeforeRead: asks whether the box is attached and, when it is,
// has the download window compare its configuration with the logger specs
// (once per opening of the window: BoxConfigMatch 2 is kept). A mismatch the
// user declines to mend leaves BoxConfigMatch at -1 and the read must be
// skipped. Returns false when the user chose to go back to the logger specs
// screen: the window `w` is then closed as by Cancel.
bool CheckLoggerBeforeRead(ProgramState& s, Services& services, const CalcMenuWindows& windows, frmCalcData& w);

} // namespace zl
