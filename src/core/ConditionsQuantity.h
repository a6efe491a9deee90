// What the number of each test-conditions item measures for the test it
// belongs to. The same item holds different things in different tests: item
// 3 is a relative humidity or a dew point by the kind of weather readings,
// and a drag race keeps its track length in item 8, where other tests keep
// a temperature. The units conversion converts each item by what it holds,
// so that the number always agrees with the caption the conditions screen
// shows beside it.
#pragma once

namespace zl {

// The type of run (test conditions item 7) of a drag race.
constexpr int kRunTypeDragRace = 0;
// A drag race's track length: in feet in either units, as the time slip
// names it ("1320", "660").
constexpr int kTrackLengthItem = 8;
// The last item the conditions screen shows.
constexpr int kConditionsLastScreenItem = 20;

enum class ConditionsQuantity {
    None,          // a choice, a count, a ratio, a time, a text, or feet kept as feet
    Pressure,      // inches of mercury / millibar
    Temperature,   // degrees F / C
    Feet,          // feet / metres
    Inches,        // inches / millimetres
};

// The quantity of test-conditions item `item` of a test whose kind of
// weather readings (item 0) is `weatherKind` and whose type of run (item 7)
// is `runType`.
ConditionsQuantity ConditionsItemQuantity(int item, int weatherKind, int runType);

} // namespace zl
