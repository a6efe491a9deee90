// The example tests that ship in "\zlgdata\EXAMPLES": each one recorded
// from a physical model whose truth is known (the engine's torque curve,
// the inertias and losses, the weather, the launch, the lap times), written
// through the program's own writers of the spec file, the data file and the
// lap file.
//
// The model's truth travels with each example so that tests can hold the
// calculation engine against it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ProgramState.h"
#include "library/DataFile.h"

namespace zl::examples {

// One run or lap as the lap file holds it: start time (0, or minus the
// pre-roll of a drag run), end time (the length in seconds) and the first
// and last sample of the run in each recorded channel (one column for a
// version-2 data file, up to three for version 1).
struct LapRun {
    double start = 0, end = 0;
    std::array<int32_t, 3> first{}, last{};
};

// One example test: the spec file holds the specs, channel setup and notes
// of `state`; the data file is `data2` (version 2) or `data1` (version 1);
// the lap file holds `runs`.
struct ExampleTest {
    std::string name;    // the base name of the three files
    ProgramState state;
    bool v2 = true;
    DatFileV2 data2;
    DatFileV1 data1;
    std::vector<LapRun> runs;
};

// What the model knows of a dyno recording, by sample of channel 1 (sample
// j was taken j / rate seconds after the recording began).
struct DynoTruth {
    double rate = 0;                   // samples per second
    double weatherFactor = 1;          // engine output in the test's air over output in standard air
    double engineInertia = 0;          // lb ft^2, the estimate from the test's engine specs
    std::vector<double> engineRpm;     // true engine RPM
    std::vector<double> engineAccel;   // true engine acceleration, RPM/s
    std::vector<double> engineTorque;  // torque the engine makes in the test's air, lb ft
    // The torque the dyno measures, as engine torque (lb ft): on an inertia
    // or chassis dyno the engine's torque less what spins up the engine's
    // own inertia (and, on a chassis dyno, less the drivetrain's loss); on
    // an absorber dyno the torque on the torque arm.
    std::vector<double> measuredTorque;
    std::vector<uint8_t> wot;          // 1 while the throttle is wide open (the WOT switch closed)
    // Each pull: its first and last sample (the WOT switch closes, opens).
    std::vector<std::pair<int64_t, int64_t>> pulls;
};

struct DynoExample {
    ExampleTest test;
    DynoTruth truth;
};

// An engine on an inertia dyno, "Engine, direct drive": three pulls.
DynoExample InertiaDyno();
// An engine driving an inertia drum through a clutch and a step-up gear.
DynoExample InertiaDynoWithClutch();
// An engine on an absorber dyno with a torque arm: steady steps and a sweep.
DynoExample AbsorberDyno();
// A car on a chassis dyno (rollers), a pull through the gears.
DynoExample ChassisDyno();

// A drag-race pass launched off the trans-brake (version-1 data file of a
// classic logger box).
struct DragExample {
    ExampleTest test;
    double rate = 0;            // samples per second of channel 1
    double launchTime = 0;      // seconds: the trans-brake is released
    double finishTime = 0;      // seconds: the car crosses the finish line
    double elapsedTime = 0;     // finish - launch
    double trapSpeed = 0;       // MPH at the finish
};
DragExample DragRace();

// A road-course session with GPS positions.
struct RoadExample {
    ExampleTest test;
    double rate = 0;                   // samples per second of channel 1
    std::vector<double> beaconTimes;   // seconds: each pass of the start/finish line
    std::vector<double> lapTimes;      // each lap, from one pass to the next
    double trackLength = 0;            // feet
};
RoadExample RoadCourse();

// Every example, in name order.
std::vector<ExampleTest> AllExamples();

// Writes the three files of an example into `folder` (native path) through
// the program's writers, its specs as the spec screens store them and with
// the peaks the main screen finds, so that leaving a spec screen unedited
// writes the same bytes. Returns the file names written (".cfg", ".dat",
// ".lap"); empty with `error` on a failure (also when a spec screen would
// ask a question of the example).
std::vector<std::string> WriteExample(const ExampleTest& example, const std::string& folder, std::string* error);

} // namespace zl::examples
