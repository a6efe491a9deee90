// The test summary lines: who ran the test and when, its weather correction,
// the peak torque and power stored with it, and the engine's size. They head
// the report screen, graph printouts, printed reports and ASCII exports.
#pragma once

namespace zl {

struct ProgramState;

// Writes TestSummary lines 0 to 3 of the current test (lines 4 to 8 are
// emptied) and GraphLineCorrection(lineIndex), from the spec store, TestTime,
// TestDate, the units and CorrFactor of the last output request. An engine
// cycle code of -1 is stored back as "0". An index outside the graph lines
// writes no correction line.
void MakeTestSummary(ProgramState& s, int lineIndex);


} // namespace zl
