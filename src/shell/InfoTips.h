// The information tips: one small window shows every tip, built from the
// tip table below (caption, text, place and size, pointer lines, buttons).
// Each tip can be put off for the rest of the run (OK) or for good ("Don't
// show this again"); InfoTipFlags keeps the choice, the configuration file
// carries the "for good" ones between runs.
#pragma once

#include <array>
#include <string>

namespace zl {

struct ProgramState;

// Tips the program opens.
constexpr int kTipSpecInput = 0;
constexpr int kTipTestFileOptions = 2;
constexpr int kTipIntroToSpecs = 3;
constexpr int kTipSpecsConsistency = 6;
constexpr int kTipFileCopied = 8;
constexpr int kTipNameChanged = 9;
constexpr int kTipBackup = 13;
constexpr int kTipOtherProgram = 17;
// InfoNoteId after the window closed with "No".
constexpr int kTipAnsweredNo = 4;

// InfoTipFlags values.
constexpr int kTipDue = 0;
constexpr int kTipShownThisRun = 1;
constexpr int kTipNeverAgain = 2;

// A place on the tip window, in twips.
struct TipRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct InfoTipLayout {
    bool known = false;                // false: the designed window with "Label1"
    std::string caption;
    std::string text;                  // line breaks are CR
    TipRect window{2040, 2100, 4620, 2640};
    TipRect label{120, 120, 4095, 2055};
    int checkTop = 2280;
    int buttonsTop = 2160;
    double fontPoints = 9.75;
    std::array<bool, 8> lines{};       // Line1 .. Line8
    std::string okCaption = "OK";
    bool noShown = false;
    bool checkShown = true;
};

// The tip `tip` as the window shows it. Tip 0 depends on
// CurrentSpecScreen, tips 8 and 9 on InfoNoteText, tip 18 on
// CurrentTestName, tip 21 on NewTestHint.
InfoTipLayout BuildInfoTip(const ProgramState& s, int tip);

// The "Help" message of the tip window.
std::string InfoTipHelpText(int tip);

// OK ("Yes" in tip 3) or No: the tip's flag becomes 2 with "Don't show
// this again" ticked, else 1; No leaves InfoNoteId 4. The answer cancels
// nothing: the command that showed the tip goes on (the graph window is not
// built again on coming back from a tip, as from a message box).
void InfoTipAnswered(ProgramState& s, int tip, bool dontShowAgain, bool answeredNo);

// The start-up tips of the main window's activation: which of 2, 6 and 17
// are due now. Tip 2: entered fresh and the summary area is shown; tip 6:
// entered fresh and logger item 6 holds a number above 0; tip 17: the
// draw of the run (one in ten) came out, at most once per run.
bool StartupTipDue(const ProgramState& s, int tip, bool summaryShown);

// Tip 17 is drawn once per run: 0 shows it (chance 1 in 10).
int DrawOtherProgramTip();

} // namespace zl
