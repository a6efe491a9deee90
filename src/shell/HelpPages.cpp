/*
 * Finds, reads and lays out the pages of the help window. LoadHelpPage drives the rest: it looks
 * the topic up in a fixed table, brings the page number into range, builds the file name, reads
 * the file and joins its lines into caption and text. The topic, page and last page live in s.ui,
 * which is both read and updated here.
 */
#include "shell/HelpPages.h"

#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"

namespace zl {

namespace {
constexpr char CR = '\r';
}

const std::vector<HelpTopicEntry>& HelpTopicTable()
{
    // Built once, on the first call. Pages count from 0, so a last page of 4 means five files, and
    // 0 means a single page.
    static const std::vector<HelpTopicEntry> table = {
        {kHelpMain, 0, "helpm", 4},
        {kHelpResultsGrid, 0, "helpo", 2},
        {kHelpGraph, 0, "helpg", 10},
        {kHelpGraphSection, 0, "helpgc", 1},
        {kHelpSpecScreen, 1, "helpi1-", 5},
        {kHelpSpecScreen, 2, "helpi2-", 4},
        {kHelpSpecScreen, 3, "helpi3-", 2},
        {kHelpSpecScreen, 6, "helpi6-", 8},
        {kHelpOpenDialog, 0, "helpr", 0},
        {kHelpSaveDialog, 0, "helps", 0},
        {kHelpNewTest, 0, "helpnwt", 4},
        {kHelpLiveReadings, 0, "helprt", 1},
        {kHelpHistoryFromMain, 0, "hlphstt", 2},
        {kHelpHistoryFromMain + 1, 0, "hlphstg", 2},
        {kHelpHistoryFromReport, 0, "hlphstr", 2},
        {kHelpFilter, 0, "helpflt", 2},
        {567, 0, "helppc", 2},
        {kHelpGraphTitles, 0, "helpeg", 0},
        {574, 0, "helpgcr", 0},
        {kHelpGaugeSettings, 0, "helpd", 0},
        {kHelpColourWarnings, 0, "helpcw", 1},
        {586, 0, "helphdn", 1},
        {589, 0, "helpopr", 0},
        {588, 0, "helptim", 0},
        {100, 0, "helpc", 1},
        {582, 0, "helpgm", 0},
        {584, 0, "helprm", 1},
        {583, 0, "helpwf", 0},
        {kHelpCalcOther, 0, "helpk", 2},
    };
    return table;
}

std::optional<HelpTopicEntry> LookUpHelpTopic(int topic, int currentSpecScreen)
{
    for (const HelpTopicEntry& e : HelpTopicTable()) {
        if (e.topic != topic)
            continue;
        // Topic 570 has rows for screens 1, 2, 3 and 6 only; with screen 4 open no row matches and
        // the result is nullopt.
        if (topic == kHelpSpecScreen && e.specScreen != currentSpecScreen)
            continue;
        return e;
    }
    return std::nullopt;
}

bool HelpIsModal(const ProgramState& s, int topic)
{
    switch (topic) {
    case kHelpNewTest:
    case kHelpLiveReadings:
    case kHelpFilter:
    case kHelpGraphTitles:
    case kHelpGaugeSettings:
    case kHelpColourWarnings: return true;
    case kHelpSaveDialog: return s.output.SectionMode != 0 || s.files.ExternalDriveMode != 0;
    default: return false;
    }
}

std::string HelpPageFile(std::string_view base, int page)
{
    // Base "helpi1-" and page 2 give "\TEXT\helpi1-2.txt".
    return "\\TEXT\\" + std::string(base) + std::to_string(page) + ".txt";
}

HelpText JoinHelpText(const std::vector<std::string>& lines)
{
    HelpText h;
    if (lines.empty())
        return h;
    h.caption = lines[0];
    if (lines.size() < 2)
        return h;
    h.text = lines[1];
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // After a caption, the lines "One", "two", a single blank and "Three" become "One two", a
        // CR, then " Three". The joining blank is added after a line break too.
        if (line.empty() || line[0] != ' ') {
            h.text += ' ';
            h.text += line;
        } else if (line == " ") {
            h.text += CR;
        } else {
            h.text += line;
            h.text += CR;
        }
    }
    return h;
}

HelpText ReadHelpTextBytes(const std::string& bytes)
{
    return JoinHelpText(splitLines(bytes));
}

HelpText ReadHelpText(const ProgramState& s, const std::string& fileName, std::string* problem)
{
    std::string bytes;
    const std::string path = s.path("\\TEXT\\" + fileName);
    // A page is a screenful of text.
    if (const FileLook look = readFile(path, bytes, kListFileLimit); !look.whole()) {
        // The problem string is written only for an unusable file and is never cleared here, so
        // the caller must pass it in empty.
        if (problem && look.unusable()) *problem = FileProblemText(path, look);
        return {};
    }
    return ReadHelpTextBytes(bytes);
}

HelpPageView LoadHelpPage(ProgramState& s)
{
    Handshake& ui = s.ui;
    HelpPageView v;
    const auto entry = LookUpHelpTopic(ui.HelpTopic, ui.CurrentSpecScreen);
    if (!entry) {
        // An unknown topic leaves HelpPage and HelpLastPage as they were.
        v.caption = "HelpText";
        return v;
    }
    v.known = true;
    v.lastPage = ui.HelpLastPage = entry->lastPage;
    // The page is corrected in s.ui itself: with a last page of 4, page 9 becomes 4 and page -1
    // becomes 0.
    if (ui.HelpPage > ui.HelpLastPage)
        ui.HelpPage = ui.HelpLastPage;
    if (ui.HelpPage < 0)
        ui.HelpPage = 0;
    // ReadHelpText puts the folder in front again, so its six characters are cut off here.
    const std::string file = HelpPageFile(entry->base, ui.HelpPage).substr(6);   // after "\TEXT\"
    std::string problem;
    HelpText page = ReadHelpText(s, file, &problem);
    v.caption = page.caption;
    if (ui.HelpTopic == kHelpCalcOther)
        v.caption += " (p " + ui.CalcManualPages + " )";
    // A page that is there but does not read says so in the window.
    v.text = problem.empty() ? std::move(page.text) : problem;
    // On a single-page topic both buttons end up disabled, since page 0 is first and last at once.
    v.previousEnabled = ui.HelpPage != 0;
    v.nextEnabled = ui.HelpPage != ui.HelpLastPage;
    return v;
}

} // namespace zl
