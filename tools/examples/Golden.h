// The golden outputs of the example tests: what the main screen and a graph
// show of each example, as text, so that a change in any derived series
// shows in review (tests/fixtures/golden, written by the CMake target
// "golden").
#pragma once

#include <string>

#include "examples/Examples.h"

namespace zl::examples {

// The example opened in the empty program folder `workFolder`: per run the
// main screen's series (RPM, corrected torque and corrected power), then a
// graph of run 1 against time with engine RPM, vehicle speed, corrected
// torque and corrected power, and every message shown on the way (a
// question is answered No). Numbers have four significant figures.
std::string GoldenOutput(const ExampleTest& example, const std::string& workFolder);

// The first difference between two golden texts (numbers compared to four
// significant figures, everything else exactly); empty when they agree.
std::string GoldenDifference(const std::string& expected, const std::string& actual);

// The golden file of an example: its name with ".txt".
std::string GoldenFileName(const ExampleTest& example);

} // namespace zl::examples
