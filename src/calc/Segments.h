// Segment lists: the boundaries that divide a lap into segments, stored
// with the test as one text, the log book's segment list item. Two forms:
// the list form "  120  ~  480" (boundary values, written by SaveSegments)
// and the GPS form "GPS L1 S0 P.. T.. S1 P.. T.. L2 S0 ..." (lap by lap, each
// boundary's number, sample and time, written by the search for laps from
// GPS). SegmentsForLapSeries (declared with the other stages in
// SeriesExtras.h) reads lap 1's boundaries for the lap-number series.
#pragma once

#include <string>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

// The log-book item that holds the segment list.
constexpr int kLogBookSegmentList = 48;

struct ParsedSegments {
    int count = 0;                 // elements filled; 0: no segments
    int gpsForm = 0;               // 1 for the GPS form
    std::vector<double> bounds;    // 0 .. count - 1
};

// The boundaries of lap `lap` (used by the GPS form only). List form: the
// values between the "~" separators. GPS form: the sample ("P") of every
// boundary of the lap, then one more element (the number that follows the
// last sample, normally 0). No segments (count 0) when lap 1 of the text
// has no boundary besides its start.
ParsedSegments ParseSegmentText(const std::string& text, int lap);

// The same into SegmentBounds; shows "No Segments have been set." when
// there are none. Returns the count.
int ParseSegments(ProgramState& s, Dialogs& dialogs, const std::string& text, int& gpsForm, int lap);

// The list-form text of the values: two blanks and the first value, then
// "  ~  " and each further value, as plain numbers ("  120  ~  480").
std::string SegmentListText(const std::vector<double>& values);

// Makes the values the segments of the current test (SegmentBounds and the
// segment list item) and saves the test under its own name.
void SaveSegments(ProgramState& s, Dialogs& dialogs, const std::vector<double>& values);

} // namespace zl
