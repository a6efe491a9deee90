// User text cut or padded to a width (titles, names, headings, list rows,
// wrapped notes) counts characters: a character kept as UTF-8 counts once
// and is never cut in half, so a text of the width is taken as it stands.
#include <gtest/gtest.h>

#include <functional>

#include "calcmenu/ChannelDescriptions.h"
#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/GraphTitles.h"
#include "graphs/TextReportPrint.h"
#include "library/HistoryView.h"
#include "shell/DynoNotes.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

std::string text(const char* utf8) { return utf8ToCp1252(utf8); }

// The history title as EditHistoryTitle leaves it for the typed `title`,
// the shortening question answered Yes.
std::string historyTitle(const std::string& title)
{
    ProgramState s;
    test::FakeDialogs d;
    s.history.HistFile[0] = "/data/Tests/Run0.cfg";
    d.answerText(title);
    if (CharacterCount(title) > kHistoryTitleLength)
        d.answer(MsgAnswer::Yes);
    EditHistoryTitle(s, d, 0, kHistoryGraphMode);
    return s.history.HistTitle[0];
}

// The test's name on the text report's heading, up to its next column.
std::string headingName(const std::string& name)
{
    ProgramState s;
    s.test.CurrentTestName = name;
    const std::string line = TextReportHeading(s, "01-02-2026", "10:00:00", kTextWindowComments, 1, 1)[1].left;
    return line.substr(6, line.find("  ", 6) - 6);
}

TEST(UserTextCuts, EveryCutCountsCharacters)
{
    // 19 characters; the 16th byte falls inside "本", the 23rd inside "✓".
    const std::string nineteen = text("\u00D6lwanne \u2713 \u65E5\u672C rechts");
    const std::string cut16 = text("\u00D6lwanne \u2713 \u65E5\u672C rec");
    // 16 characters in 22 bytes: a text of the width is taken as it is.
    const std::string sixteen = text("\u00D6l \u2713 \u65E5\u672C Druck #1");
    const std::string name30 = text("Gr\u00FC\u00DFe \u20AC \u2713 \u65E5\u672C Pr\u00FCfstand\u2713\u2713\u2713 Lauf 12");
    const std::string name23 = text("Gr\u00FC\u00DFe \u20AC \u2713 \u65E5\u672C Pr\u00FCfstand\u2713");
    const struct {
        const char* where;
        std::function<std::string(const std::string&)> cut;
        std::string typed, shown;
    } cases[] = {
        {"History Log title", historyTitle, nineteen, cut16},
        {"History Log title", historyTitle, sixteen, sixteen},
        {"channel name", [](const std::string& t) { return CutChannelName(t); }, nineteen, cut16},
        {"channel name", [](const std::string& t) { return CutChannelName(t); }, sixteen, sixteen},
        {"text report heading", headingName, name30, name23},
        {"graph titles list", [](const std::string& t) { return MidChars(TitleListRow("Line 1", t, "x"), 10, 19); },
         nineteen, text("\u00D6lwanne \u2713 \u65E5\u672C rec...")},
        {"graph titles list row", [](const std::string& t) { return std::to_string(CharacterCount(TitleListRow("L", t, "x"))); },
         sixteen, "51"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cut(c.typed), c.shown) << c.where << ": " << cp1252ToUtf8(c.typed);
}

// Notes wrapped at 60 characters and report lines broken to the page's
// width keep every character whole.
TEST(UserTextCuts, WrappedLinesKeepEveryCharacterWhole)
{
    std::string notes;
    for (int i = 0; i < 30; ++i)
        notes += "\u2713\u65E5";   // 60 characters in 180 bytes: no wrap
    EXPECT_EQ(WrapTestWarningNotes(notes), std::vector<std::string>{notes});
    notes += text("\u00FC\u2713");
    const std::vector<std::string> wrapped = WrapTestWarningNotes(notes);
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_EQ(CharacterCount(wrapped[0]), 39);
    EXPECT_EQ(wrapped[0] + wrapped[1], notes);
    EXPECT_EQ(KeptCharacterLength(wrapped[1], 0), 3u);

    // Ten characters to a line whatever their bytes.
    const auto measure = [](const std::string& t) { return static_cast<double>(CharacterCount(t)); };
    const std::string line = text("Gr\u00FC\u00DFe \u2713 \u65E5\u672C M\u00FCller \u2713\u2713");
    const std::vector<std::string> lines = TextReportLines(line, 10, measure);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], text("Gr\u00FC\u00DFe \u2713 \u65E5\u672C"));
    EXPECT_EQ(lines[1], text("M\u00FCller \u2713\u2713"));
}

} // namespace
} // namespace zl
