/*
 * Builds the rows of the titles window and moves names between the built captions and the ones
 * typed over them. TitleEntries gives the order; an entry's kind and index then say which
 * GraphState text the read and write functions touch. Names missing from a table read as empty,
 * and writing one grows the table. TakeEditedTitles must be called before edits begin for
 * PutBackEditedTitles to undo them.
 */
#include "graphs/GraphTitles.h"

#include <algorithm>

#include "core/ProgramState.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr long kLabelWidth = 9, kStdColumnEnd = 30, kShortRow = 50, kPaddedRow = 51;
constexpr long kStdNameShown = 18, kStdNameCut = 16;

std::vector<std::string>& namesOf(GraphState& g, TitleKind kind)
{
    return kind == TitleKind::Line ? g.EditedLineCaption : g.EditedSetName;
}

const std::string& at(const std::vector<std::string>& v, int i)
{
    // Static, because a reference to it is handed out and must outlive the call.
    static const std::string none;
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : none;
}

} // namespace

std::vector<TitleEntry> TitleEntries(int lineCount, int seriesPerTest)
{
    std::vector<TitleEntry> entries{{TitleKind::Title, 0, "Title:"}};
    for (int k = 1; k <= lineCount; ++k) {
        entries.push_back({TitleKind::Line, k - 1, "Grp" + Str(static_cast<long long>(k)) + ":"});
        for (int j = 1; j <= seriesPerTest; ++j)
            entries.push_back({TitleKind::Set, j + (k - 1) * seriesPerTest - 1,
                               " Itm" + Str(static_cast<long long>(j)) + ":"});
    }
    return entries;
}

std::string StdTitleName(const GraphState& g, const std::string& graphTitle, const TitleEntry& e)
{
    switch (e.kind) {
    case TitleKind::Title: return graphTitle;
    case TitleKind::Line: return at(g.GraphLineCaption, e.index);
    case TitleKind::Set: return at(g.GraphSetName, e.index);
    }
    return {};
}

std::string NewTitleName(const GraphState& g, const TitleEntry& e)
{
    switch (e.kind) {
    case TitleKind::Title: return g.EditedGraphTitle;
    case TitleKind::Line: return at(g.EditedLineCaption, e.index);
    case TitleKind::Set: return at(g.EditedSetName, e.index);
    }
    return {};
}

void SetNewTitleName(GraphState& g, const TitleEntry& e, const std::string& name)
{
    if (e.kind == TitleKind::Title) {
        g.EditedGraphTitle = name;
        return;
    }
    if (e.index < 0) return;
    std::vector<std::string>& names = namesOf(g, e.kind);
    const size_t i = static_cast<size_t>(e.index);
    if (names.size() <= i) names.resize(i + 1);
    names[i] = name;
}

std::string TitleListRow(const std::string& label, const std::string& stdName, const std::string& newName)
{
    // A name of 18 characters is shown whole; one of 19 becomes 16 plus three dots, so with a
    // 9-wide label it ends at 28 and a gap remains before column 30.
    const std::string shown = CharacterCount(stdName) > kStdNameShown ? LeftChars(stdName, kStdNameCut) + "..." : stdName;
    std::string row = PadChars(PadChars(label, kLabelWidth) + shown, kStdColumnEnd) + newName;
    if (CharacterCount(row) < kShortRow) row = PadChars(row, kPaddedRow);
    return row;
}

void CopyAllStdTitles(GraphState& g, const std::string& graphTitle)
{
    g.EditedGraphTitle = graphTitle;
    // The edited tables never shrink here: names past the built ones stay, and the copy below has
    // room.
    g.EditedLineCaption.resize(std::max(g.EditedLineCaption.size(), g.GraphLineCaption.size()));
    std::copy(g.GraphLineCaption.begin(), g.GraphLineCaption.end(), g.EditedLineCaption.begin());
    g.EditedSetName.resize(std::max(g.EditedSetName.size(), g.GraphSetName.size()));
    std::copy(g.GraphSetName.begin(), g.GraphSetName.end(), g.EditedSetName.begin());
}

void BlankAllNewTitles(GraphState& g)
{
    g.EditedGraphTitle.clear();
    // Only the texts are emptied; the tables keep their sizes.
    for (std::string& n : g.EditedLineCaption) n.clear();
    for (std::string& n : g.EditedSetName) n.clear();
}

EditedTitles TakeEditedTitles(const GraphState& g)
{
    return {g.EditedGraphTitle, g.EditedLineCaption, g.EditedSetName};
}

void PutBackEditedTitles(GraphState& g, const EditedTitles& kept)
{
    g.EditedGraphTitle = kept.title;
    g.EditedLineCaption = kept.lines;
    g.EditedSetName = kept.sets;
}

} // namespace zl
