/*
 * Converts a data-type selection between its two forms: a pick per list item, as the dialog holds
 * it, and the 100 stored flags indexed by data-type entry. SelectableDataTypes builds the item
 * list that the pick functions share, and `picked` runs parallel to it by position. The run
 * functions count the runs of the current test and word the choices for them.
 */
#include "calcmenu/SelectionLists.h"

#include <algorithm>

#include "calc/LapFile.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"

namespace zl {

namespace {

// Line break of a window's label text.
constexpr const char* kLabelBreak = "\r\n";

bool flagIndexOk(int entry) { return entry >= 0 && entry < 100; }

} // namespace

std::vector<DataTypeItem> SelectableDataTypes(const std::vector<std::string>& plotTypes)
{
    std::vector<DataTypeItem> items;
    // The size is cast to int before subtracting, so an empty list gives -1 and the loop does not
    // run.
    const int last = std::min(kSelectionLastEntry, static_cast<int>(plotTypes.size()) - 1);
    for (int e = kSelectionFirstEntry; e <= last; ++e) {
        const std::string& name = plotTypes[static_cast<size_t>(e)];
        // Skips the entry and goes on, so later types are still offered after a blank or an "End".
        if (Trim(name).empty() || InStr(name, "End") > 0) continue;
        // Keeps the index from the full list: if entry 2 is blank, items 0 and 1 carry entries 1
        // and 3.
        items.push_back({name, e});
    }
    return items;
}

std::vector<bool> PicksFromFlags(const std::array<int, 100>& flags, const std::vector<DataTypeItem>& items,
                                 int atLeast)
{
    std::vector<bool> picked(items.size(), false);
    // An item whose entry lies outside the flags stays unpicked.
    for (size_t j = 0; j < items.size(); ++j)
        picked[j] = flagIndexOk(items[j].entry) && flags[static_cast<size_t>(items[j].entry)] >= atLeast;
    return picked;
}

int FlagsFromPicks(std::array<int, 100>& flags, const std::vector<DataTypeItem>& items,
                   const std::vector<bool>& picked)
{
    // Clearing first also drops flags of entries that are not in the item list.
    flags.fill(0);
    int count = 0;
    for (size_t j = 0; j < items.size() && j < picked.size(); ++j) {
        if (!picked[j]) continue;
        // Counted before the index test, so the result is the number of picks even if one has no
        // flag to set.
        ++count;
        if (flagIndexOk(items[j].entry)) flags[static_cast<size_t>(items[j].entry)] = 1;
    }
    return count;
}

bool PicksDifferFromFlags(const std::array<int, 100>& flags, const std::vector<DataTypeItem>& items,
                          const std::vector<bool>& picked)
{
    for (size_t j = 0; j < items.size() && j < picked.size(); ++j) {
        if (!flagIndexOk(items[j].entry)) continue;
        const int f = flags[static_cast<size_t>(items[j].entry)];
        // Stricter than PicksFromFlags: a flag of 2 can show as picked there, yet counts as a
        // difference here.
        if (picked[j] ? f != 1 : f != 0) return true;
    }
    return false;
}

std::string PickedTypesSummary(std::string_view heading, const std::vector<DataTypeItem>& items,
                               const std::vector<bool>& picked, int most)
{
    std::string text = std::string(heading) + kLabelBreak;
    int shown = 0;
    // Only picked items count towards `most`; with 10 picked and a limit of 8, the last 2 are left
    // out.
    for (size_t j = 0; j < items.size() && j < picked.size() && shown < most; ++j) {
        if (!picked[j]) continue;
        text += "      - " + items[j].text + kLabelBreak;
        ++shown;
    }
    return text;
}

std::vector<std::string> RunChoiceEntries(int runCount)
{
    std::vector<std::string> entries;
    if (runCount < 2) return entries;
    entries.push_back("All Data");
    entries.push_back(std::string("Just ") + "Power " + "Run" + " # 1");
    // Position n in the list is run n, as "All Data" takes position 0; 3 runs give 4 entries.
    for (int n = 2; n <= runCount; ++n)
        entries.push_back(std::string("Just ") + "Power " + "Run" + " #" + std::to_string(n));
    return entries;
}

int SelectionRunCount(ProgramState& s)
{
    s.test.CurrentTestPath = s.report.GraphTestPath;
    std::string text;
    // Starts at 1, the answer for a lap file that cannot be read.
    int count = 1;
    ReadLapList(s, TestFileOf(s, s.test.CurrentTestPath, ".LAP"), text, count);
    return count;
}

} // namespace zl
