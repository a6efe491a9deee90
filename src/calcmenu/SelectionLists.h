// What the graph and report selections of the calculation menu share: the
// list of data types a user can pick, the run or lap choices of the current
// test, and the summary of the picked types.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct ProgramState;

// One entry of the selection's data-type list. `entry` is the index of the
// type in the data-type tables (and in GraphChannelFlags and
// ReportChannelFlags), so that an entry left out of the list never moves a
// later one against its flag.
struct DataTypeItem {
    std::string text;
    int entry = 0;
};

// Data-type entries offered for picking: 1 to 59 of the list.
constexpr int kSelectionFirstEntry = 1;
constexpr int kSelectionLastEntry = 59;
// At most this many picked types are named in a summary.
constexpr int kSelectionSummaryMax = 8;

// The pickable entries of a data-type list (as PLOTTYPES returns it, index
// 0 unused): entries 1 to 59 that are not blank and do not hold "End".
std::vector<DataTypeItem> SelectableDataTypes(const std::vector<std::string>& plotTypes);

// Which items of `items` are picked by `flags` (a flag of `atLeast` or more).
std::vector<bool> PicksFromFlags(const std::array<int, 100>& flags, const std::vector<DataTypeItem>& items,
                                 int atLeast);

// Clears `flags` and sets the entry of every picked item to 1; returns how
// many items are picked.
int FlagsFromPicks(std::array<int, 100>& flags, const std::vector<DataTypeItem>& items,
                   const std::vector<bool>& picked);

// True when a picked item's flag is not 1 or an unpicked item's flag is not
// 0: the picks differ from what `flags` stored.
bool PicksDifferFromFlags(const std::array<int, 100>& flags, const std::vector<DataTypeItem>& items,
                          const std::vector<bool>& picked);

// The heading, a line break (CR LF), then "      - " + item + a line break
// for the picked items in list order, at most `most` of them.
std::string PickedTypesSummary(std::string_view heading, const std::vector<DataTypeItem>& items,
                               const std::vector<bool>& picked, int most);

// The run choices of a test with `runCount` runs: "All Data", then
// "Just Power Run # 1" and "Just Power Run #<n>" for the further runs.
// Empty for fewer than 2 runs (the layout's own choices then stay).
std::vector<std::string> RunChoiceEntries(int runCount);

// The run count of the test in GraphTestPath from its lap file (1 when the
// file cannot be read; nothing is shown). CurrentTestPath becomes
// GraphTestPath, as the selections always did before reading it.
int SelectionRunCount(ProgramState& s);

} // namespace zl
