// The run tabs of the main screen: one tab per run of the current test, at
// most 16 at a time (a sliding window over the runs), beside the "Start
// Dyno Run" button.
#pragma once

#include <array>
#include <string>

namespace zl {

constexpr int kMaxRunTabs = 16;
constexpr int kRunStripHeight = 495;      // twips
constexpr int kRunTabTop = 60;            // twips, the tab outline's top
constexpr int kRunTabBase = 360;          // twips, the strip's base line
constexpr int kRunTabLabelTop = 110;      // twips
constexpr int kFirstRunTabLeft = 2000;    // twips, after the "Start Dyno Run" button

struct RunTabs {
    int count = 0;                         // tabs shown
    int selected = 0;                      // from 1; 0 when no tab is the current run
    int firstRunTab = 0;                   // run index of the first tab
    std::array<std::string, kMaxRunTabs> labels{};
    // Geometry in twips inside the strip.
    int buttonLeft = 100, buttonWidth = 1800;
    int tabWidth = 0;
    std::array<int, kMaxRunTabs> tabLeft{};

    bool operator==(const RunTabs&) const = default;
};

// The tabs for `runCount` runs with `currentRun` (from 0) current, in a
// strip `stripWidth` twips wide. CurrentRun above RunCount + 1 becomes
// RunCount + 1; FirstRunTab moves only as far as needed to keep the
// current run in view (and never past the last run).
RunTabs LayOutRunTabs(int runCount, int& currentRun, int& firstRunTab, int stripWidth);

// The run a click on tab `tab` (from 0) makes current.
inline int RunOfTab(int tab, int firstRunTab) { return tab + firstRunTab; }

} // namespace zl
