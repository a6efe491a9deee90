// The titles a user types in place of the built ones: the graph title, the
// caption of each graph line and the label of each data set, as the titles
// window lists them (entry 0 the title, then each line followed by its
// sets), with their list rows, and the copies that the window's "Cancel"
// puts back.
#pragma once

#include <string>
#include <vector>

namespace zl {

struct GraphState;

// The longest new names typed (the title, a line caption or a set label).
constexpr int kEditedTitleMax = 40, kEditedNameMax = 22;

enum class TitleKind { Title, Line, Set };

struct TitleEntry {
    TitleKind kind = TitleKind::Title;
    int index = 0;           // line index (from 0) or set index (from 0)
    std::string label;       // "Title:", "Grp 1:", " Itm 2:"
};

// The entries of a graph of `lineCount` lines of `seriesPerTest` sets.
std::vector<TitleEntry> TitleEntries(int lineCount, int seriesPerTest);

// The built name of an entry (`graphTitle` for the title) and its new name.
std::string StdTitleName(const GraphState& g, const std::string& graphTitle, const TitleEntry& e);
std::string NewTitleName(const GraphState& g, const TitleEntry& e);
void SetNewTitleName(GraphState& g, const TitleEntry& e, const std::string& name);

// The list row: the label padded to 9 characters, the standard name (a name
// longer than 18 characters shows its first 16 and "..."), padded to 30,
// the new name; a row shorter than 50 characters padded to 51.
std::string TitleListRow(const std::string& label, const std::string& stdName, const std::string& newName);

// "Copy All Std to New Names": every built name of the graph (the title,
// every line caption, every set label) becomes its new name.
void CopyAllStdTitles(GraphState& g, const std::string& graphTitle);
// "Blank Out All New Names".
void BlankAllNewTitles(GraphState& g);

// The new names as they stood, for putting them back.
struct EditedTitles {
    std::string title;
    std::vector<std::string> lines, sets;
};
EditedTitles TakeEditedTitles(const GraphState& g);
void PutBackEditedTitles(GraphState& g, const EditedTitles& kept);

} // namespace zl
