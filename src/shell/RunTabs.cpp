#include "shell/RunTabs.h"

#include <algorithm>

#include "core/VbText.h"

namespace zl {

RunTabs LayOutRunTabs(int runCount, int& currentRun, int& firstRunTab, int stripWidth)
{
    RunTabs t;
    runCount = std::max(runCount, 1);
    const int n = runCount <= 15 ? runCount : kMaxRunTabs;
    t.count = n;
    if (currentRun > runCount + 1)
        currentRun = runCount + 1;

    if (n < kMaxRunTabs) {
        firstRunTab = 0;
        t.selected = currentRun + 1;
    } else {
        // The window moves only when the current run is outside it; it
        // never shows tabs past the last run (the window is kept from an
        // earlier test, or no run of the test is current).
        if (currentRun < runCount) {
            const int p = currentRun - firstRunTab + 1;
            if (p >= kMaxRunTabs)
                firstRunTab = currentRun - (kMaxRunTabs - 1);
            else if (p <= 0)
                firstRunTab = currentRun;
        }
        firstRunTab = std::clamp(firstRunTab, 0, runCount - kMaxRunTabs);
        t.selected = currentRun < runCount ? currentRun - firstRunTab + 1 : 0;
    }
    if (t.selected < 1 || t.selected > n)
        t.selected = 0;
    t.firstRunTab = firstRunTab;

    const std::string prefix = n > 12 ? "" : (n >= 9 ? "Run " : "Run # ");
    for (int i = 1; i <= n; ++i)
        t.labels[static_cast<size_t>(i - 1)] = prefix + Format(firstRunTab + i, "##0");

    t.tabWidth = std::max((stripWidth - 200 - 100 * (n + 1) - 1800) / n, 0);
    // The button stands from 100 to 1900; the tabs from 2000 on, 100 apart,
    // the last ending 200 twips before the strip's right edge.
    for (int i = 0; i < n; ++i)
        t.tabLeft[static_cast<size_t>(i)] = kFirstRunTabLeft + i * (t.tabWidth + 100);
    return t;
}

} // namespace zl
