// The help pages: plain text files in the program folder's "\TEXT\" folder,
// one file per page of a topic. Line 1 of a page is the help window's
// caption; the following lines are joined into the text (ReadHelpText).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct ProgramState;

// Whether the help window of `topic` is shown modally.
bool HelpIsModal(const ProgramState& s, int topic);

// Topics opened by the windows of the program.
constexpr int kHelpMain = 1000;           // main window, Help (F1)
constexpr int kHelpResultsGrid = 900;
constexpr int kHelpGraph = 800;
constexpr int kHelpGraphSection = 801;    // graph window while a section is outlined
constexpr int kHelpSpecScreen = 570;      // by CurrentSpecScreen
constexpr int kHelpOpenDialog = 500;
constexpr int kHelpSaveDialog = 400;
constexpr int kHelpNewTest = 572;
constexpr int kHelpLiveReadings = 569;
constexpr int kHelpHistoryFromMain = 610; // + HistoryCaller
constexpr int kHelpHistoryFromReport = 612;
constexpr int kHelpFilter = 585;
constexpr int kHelpCalcOther = 580;       // its caption carries CalcManualPages
constexpr int kHelpGraphTitles = 566;
constexpr int kHelpGaugeSettings = 200;
constexpr int kHelpColourWarnings = 201;

struct HelpTopicEntry {
    int topic;
    int specScreen;        // topic 570 only: the spec screen; 0 otherwise
    const char* base;      // file base: page N is "\TEXT\" + base + N + ".txt"
    int lastPage;
};

// The topic table, topic 570 once per spec screen.
const std::vector<HelpTopicEntry>& HelpTopicTable();

// The entry of a topic (topic 570 by the open spec screen); nullopt for a
// topic the table does not know.
std::optional<HelpTopicEntry> LookUpHelpTopic(int topic, int currentSpecScreen);

// "\TEXT\" + base + page + ".txt".
std::string HelpPageFile(std::string_view base, int page);

struct HelpText {
    std::string caption;
    std::string text;      // line breaks are CR (character 13)
};

// The page layout: line 1 the caption, line 2 the first text line; every
// further line is joined: a line that begins with anything but a blank
// (an empty line too) after one blank; a line of exactly one blank as a
// line break; a line that begins with a blank and holds more as it stands
// (its blank separates it), then a line break.
HelpText JoinHelpText(const std::vector<std::string>& lines);
HelpText ReadHelpTextBytes(const std::string& bytes);

// Reads the page `fileName` ("helpm0.txt") of the "\TEXT\" folder. A
// missing or unreadable file gives an empty caption and text; `problem`
// (when given) the message naming one that is there but does not read.
HelpText ReadHelpText(const ProgramState& s, const std::string& fileName, std::string* problem = nullptr);

// What the help window shows for HelpTopic and HelpPage.
struct HelpPageView {
    bool known = false;    // false: the designed window, caption "HelpText"
    int lastPage = 0;
    std::string caption;
    std::string text;
    bool nextEnabled = true;
    bool previousEnabled = true;
};
// Reads the page and decides caption and buttons (a page that is there but
// does not read shows the message naming it as its text); topic 580's caption gets
// " (p " + CalcManualPages + " )". Sets HelpLastPage.
HelpPageView LoadHelpPage(ProgramState& s);

} // namespace zl
