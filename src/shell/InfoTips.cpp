/*
 * Builds the program's help tips and decides when start-up tips are due. BuildInfoTip takes a
 * tip's text from tipText and its size and position from the tables here, and returns a layout for
 * the window to show. InfoTipAnswered then records the answer in s.config.InfoTipFlags, the same
 * flags StartupTipDue reads, so an answered tip is no longer due. Texts are composed at the time
 * of the call, because some of them carry the current test's name or other program state.
 */
#include "shell/InfoTips.h"

#include <random>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/VbText.h"

namespace zl {

namespace {

// Logger item whose number above 0 brings tip 6 at start-up.
constexpr int kLoggerTip6Item = 6;
// The first CR ends the line and the second leaves the empty one.
const std::string P(2, '\r');   // a paragraph break: one empty line

const std::string kReminder = "  This 'Reminder' is shown only once during each program session.";

// Every tip in kRows needs a case here; a row without one would show a window with empty text. Tip
// 0 has a case but no row, because BuildInfoTip handles it separately.
std::string tipText(const ProgramState& s, int tip)
{
    switch (tip) {
    case 0: {
        std::string first = "    Click on the input box", second = "    Click on the spec name";
        // On spec screen 1 the two ways of getting help trade places, so the spec name comes first
        // and the input box second. Each string carries its own indent, so the swap keeps the
        // layout.
        if (s.ui.CurrentSpecScreen == 1)
            std::swap(first, second);
        return "Any time you need help on an input:" + P + first + ", or" + P + second + P +
               "And a brief definition is given here with a page # in the manual for more details.";
    }
    case 2:
        return "To start a New Test, click on 'File', then 'New Test'." + P +
               "To Open a past test which has been saved, click on 'File', then 'Open'.";
    case 3: return "Do you want a brief 1 screen introduction to entering specs into this Windows Programs?";
    case 5:
        return "You can have the gauges and readings in this screen expanded to fill screen somewhat differently "
               "than what will be done here by choosing 'Yes' for 'Allow Resize of Current Readings' under "
               "'Operation' tab in 'Preferences' menu (top of main screen).";
    case 6:
        // The leading std::string makes the following + signs join text; two plain literals cannot
        // be added to each other.
        return std::string("The specs in this screen are used to calculate things like Clutch or Converter Slip, "
                           "torque, HP, MPH, distance, etc.  Do NOT treat these specs like ") +
               "the" +
               " Log Book, where you can make changes or leave things blank with no effect on Zephlog data.  If "
               "you constantly make minor adjustments or changes here, you may be REDUCING the consistency of your "
               "Zephlog data.";
    case 7:
        return std::string("T") + "he specs in this menu " + "are stored for information only." +
               "  They are not used for any calculations." +
               "  Therefore, fill in only the blanks you want.  This information is saved with the " +
               "Engine and Test file" + ", and can be printed with reports." + P +
               "You can also 'Filter' test files based on these inputs, which basically search past tests for "
               "certain numbers of descriptions you have entered in this screen.  To do so, click on File at the "
               "Main Screen, then click on Open.  At the Open a Test screen, click on Filter and then Help at the "
               "Filter screen for more details.";
    case 8:
    // The body of tips 8 and 9 comes from InfoNoteText, which must be set before the tip is built.
    // The reminder is added here, so InfoNoteText should not carry it.
    case 9: return s.ui.InfoNoteText + kReminder;
    case 10:
        return "Tip:  The 'Arrow' buttons (like the one you just clicked on) let you Shift or Zoom the graph left, "
               "right, up or down.  If you want to Zoom or Shift at a faster rate, hold down the shift key while "
               "clicking on these buttons.";
    case 12:
        return "These Engine Specs are for information ONLY.  You do NOT need to enter anything here if you don't "
               "want to." + P +
               "(However, if you are asking to 'Correct for Eng Inertia Effects' in Test Options, you should enter "
               "reasonable estimates of the Short Block specs highlighted in blue.";
    case 13:
        return "It appears that you have successfully saved some data from your logger.  It is strongly "
               "recommended you back up these test files to a memory stick or CD, to recover your Zephlog "
               "Configuration and other settings should you loose your computer or program." + P +
               "This is done by clicking on 'File' in the upper left corner, then 'Backup Test Data' toward the "
               "bottom of the list of file options (when this message is gone).";
    case 14:
        return "Click on a data point on a graph line to display the value of the graph line (show Cursor)." + P +
               "Click (not near a graph line) and drag the mouse to draw a box around part of the graph to zoom in "
               "on that part.  Then click the 'Full View' button to display the graph full size.";
    case 17:
        return "Cylvane Pro is here: the enhanced edition of Vantorell's engine simulation program." + P +
               "Besides everything in Cylvane, it simulates a whole dyno pull against your own Zephlog test, "
               "models cam timing, intake and exhaust tuning and valve motion, and compares up to 10 engine "
               "builds on one graph before you spend a day on the dyno." + P +
               "To learn more, or to trade in your copy of Cylvane:" + std::string(1, '\r') +
               "    www.vantorell.example/cylvane" + std::string(1, '\r') +
               "    sales@vantorell.example" + std::string(1, '\r') + "    (555) 010-3700";
    case 18:
        // The test name stands on a paragraph of its own, indented by six blanks. It is read when
        // the tip is built, so a later change of test does not reach a tip already made.
        return "Any Specs which you Pick to Keep for this New Test will be based on the current test: " + P +
               std::string(6, ' ') + s.test.CurrentTestName + P +
               "If a different test would more closely match this new test (reducing the number of changes you "
               "will have to make in specs), click on 'Cancel' at the top.  Then click on 'File' and 'Open' at the "
               "Main Screen to select a better test on which to base this New Test.";
    case 19:
        return "Changes made to Test Comments are temporary and are not saved to the Test File.  Choosing different "
               "tests to graph or Backing out of the Graph Screen will erase them.  Therefore, you should print the "
               "graph soon after making changes.";
    case 20:
        return "Click on 'Format' at the top, left of the Graph Screen, then select 'Edit Printed Comments and Data "
               "Output' to add or remove comments to the printed graphs, even add tables listing the actual data "
               "values which were graphed.";
    case 21:
        // NewTestHint finishes the sentence begun with "When". No blank is put between them, so
        // the hint has to begin with its own.
        return "There currently is no test data displayed." + P + "When" + s.edition.NewTestHint + P +
               "To abort starting this new test, click on 'Cancel (don't start new test)' at the top of this "
               "screen when this message has been cleared.";
    case 24:
        return "Graphing Multiple Tests will graph all tests marked 'Yes' to 'Graph?' in the History Log.  Clicking "
               "on 'History Log' will allow you more control over which tests are graphed.";
    case 25:
        return "Graphing a Single Test will graph only the Current Test, the test shown in square brackets [ ] at "
               "the top of the screen, which is also the test currently shown on the Main Screen.";
    case 26:
        return "These 2 'Time Align' buttons let you 'time align' (advance or delay) the test which is highlighted "
               "in Pink in the Legend to the right.  Click on a different Legend to change the cam being worked with "
               "(being highlighted in pink).  Other Options are available under 'View'.";
    case 27:
        return "This 'Analyze' features displays 2 cursors on the screen.  The cursor which starts on the Left "
               "moves as a normal cursor.  The cursor which starts on the Right moves when you hold down the <Ctrl> "
               "key and click on the graph lines or the Cursor Arrow buttons.  When you have surrounded the area of "
               "interest on the graph, click on the newly displayed Avg, Max or Min buttons and these values are "
               "displayed in the Legend at the right side of the graph.";
    default: return {};
    }
}

// One row of the tip table: position, extra width of window and label,
// height change, font size; -1 for "as designed".
struct TipRow {
    // The sizes are changes added to the layout's defaults and may be negative, while left and top
    // replace the defaults outright. A font size of 0 keeps the default font.
    int tip;
    const char* caption;   // nullptr: the designed caption
    int left, top;
    int extraWidth, extraLabel;
    int height;
    double points;
};

// Only left is compared with D, and top is taken or skipped along with it, so a row gives both or
// neither. In the size columns -1 would be a real change of one unit, which is why unchanged sizes
// are written as 0.
constexpr int D = -1;
// The search stops at the first match, so a second row for the same tip would have no effect. The
// order of the rows does not matter otherwise.
constexpr TipRow kRows[] = {
    {2, "Important Test File Options", 1500, 1345, 0, 0, 0, 0},
    {3, "Intro to Changing Specs?", 2000, 2500, 800, 1000, -1200, 0},
    {5, nullptr, 2000, 2500, 800, 1000, 0, 0},
    {6, nullptr, 3400, 3545, 1400, 1400, 0, 0},
    {7, nullptr, 2000, 2500, 1800, 2000, 0, 8},
    {8, nullptr, 2000, 2500, 1800, 2000, 1500, 0},
    {9, nullptr, 1000, 3000, 1000, 1300, 0, 0},
    {10, nullptr, 2000, 3000, 0, 0, 0, 0},
    {12, nullptr, 4000, 1000, 500, 800, 0, 0},
    {13, nullptr, 500, 700, -350, 0, 600, 8},
    {14, nullptr, 2000, 2500, 1000, 1300, 0, 0},
    {17, nullptr, 2300, 1900, 1300, 1700, 1900, 0},
    {18, nullptr, 2300, 2200, 1300, 1700, 600, 0},
    {19, nullptr, D, D, 0, 0, 0, 0},
    {20, nullptr, D, D, 0, 0, 0, 0},
    {21, nullptr, 2300, 2200, 1500, 1900, 600, 8},
    {24, nullptr, 2000, 3400, 0, 0, -600, 0},
    {25, nullptr, 2000, 3400, 0, 0, -600, 0},
    {26, nullptr, D, D, 0, 0, 0, 0},
    {27, nullptr, D, D, 0, 300, 0, 8},
};

// Tip 0 (the spec screens' introduction) by the spec screen it is shown
// over: the window's position and which of its eight lines it shows.
struct SpecScreenTipRow {
    // One row per spec screen. A screen without a row still gets tip 0, at the default position
    // and with all eight lines shown.
    int screen;
    int left, top;
    std::array<bool, 8> lines;
};
constexpr SpecScreenTipRow kSpecScreenTips[] = {
    {1, 4080, 435, {false, false, true, true, true, false, false, true}},
    {2, 315, 385, {true, true, true, true, false, false, false, false}},
    {3, 480, 405, {true, true, true, true, false, false, false, false}},
};

} // namespace

// Fills a layout that starts from the defaults of InfoTipLayout. For a tip found in neither table,
// known is never set here and the text stays "Label1", so the caller should look at known before
// showing the window.
InfoTipLayout BuildInfoTip(const ProgramState& s, int tip)
{
    InfoTipLayout t;
    t.caption = "Zephlog Data Analyzer v3.7 Tip";
    t.text = "Label1";
    // All eight lines are shown for tips 0 and 1 and none for the others. Tip 0 may narrow this
    // below by its spec screen; tip 1 has no row in kRows and keeps them all.
    t.lines.fill(tip == 0 || tip == 1);

    if (tip == 0) {
        t.known = true;
        t.text = tipText(s, 0);
        for (const SpecScreenTipRow& r : kSpecScreenTips)
            if (r.screen == s.ui.CurrentSpecScreen) {
                t.window.left = r.left;
                t.window.top = r.top;
                t.lines = r.lines;
            }
        // Tip 0 returns before the general table is searched, so none of the size, font or button
        // changes below apply to it.
        return t;
    }

    for (const TipRow& r : kRows) {
        if (r.tip != tip)
            continue;
        t.known = true;
        if (r.caption)
            t.caption = r.caption;
        t.text = tipText(s, tip);
        // Tips 19, 20, 26 and 27 hold D here and stay at the default position.
        if (r.left != D)
            t.window.left = r.left, t.window.top = r.top;
        t.window.width += r.extraWidth;
        t.label.width += r.extraLabel;
        // The height change goes to the window and the label and also moves the check box and the
        // buttons, so these keep their distance from the window's lower edge. For tip 3 the change
        // is -1200: window and label become 1200 shorter and the controls move up by 1200. For tip
        // 8 it is 1500, and they move down by as much.
        t.window.height += r.height;
        t.label.height += r.height;
        t.checkTop += r.height;
        t.buttonsTop += r.height;
        if (r.points > 0)
            t.fontPoints = r.points;
        // Tip 2 shows no pointer line: the main window draws no arrow for
        // it to continue, and alone its short line on the top edge reads as
        // a stray mark.
        if (tip == kTipIntroToSpecs) {
            // The OK button is captioned Yes so that it pairs with the No button shown beside it.
            t.okCaption = "Yes";
            t.noShown = true;
        }
        // This tip gets the No button as well, but its OK button keeps the default caption.
        if (tip == kTipNameChanged)
            t.noShown = true;
        break;
    }
    return t;
}

std::string InfoTipHelpText(int tip)
{
    const std::string last =
        "You can restart the displaying of these help tips by clicking on 'Preferences' at the top of the Main "
        "Screen and then clicking on 'Restart Displaying Help Tips'.";
    // Tips 6 and 7 get their own opening paragraphs, while both versions close with the same
    // paragraph on restarting the tips.
    if (tip == 6 || tip == 7)
        return "This message WILL display each time this problem is encountered calculating performance." + P +
               "Click on 'Don't show this again' and then on 'OK' to never show this message again until you "
               "restart the program." + P +
               "You can also stop this message from appearing by Clicking on 'Preferences' at the Main Screen and "
               "then selecting 'Experienced User', or by changing the RPM range for calculations to avoid RPMs "
               "where this problem occurs." + P + last;
    return "This message will not display again until you restart the program just by clicking on 'OK'." + P +
           "Click on 'Don't show this again' and then on 'OK' to never show this message again, even when you "
           "restart the program." + P + last;
}

// Called once the user has closed a tip. Either value stored in the flag differs from kTipDue, so
// StartupTipDue turns the tip down from then on, whether or not the box was ticked.
void InfoTipAnswered(ProgramState& s, int tip, bool dontShowAgain, bool answeredNo)
{
    // A tip number outside the flags is skipped rather than stored, yet a No answer is still
    // recorded below.
    if (tip >= 0 && tip < static_cast<int>(s.config.InfoTipFlags.size()))
        s.config.InfoTipFlags[static_cast<size_t>(tip)] = dontShowAgain ? kTipNeverAgain : kTipShownThisRun;
    // InfoNoteId carries the No back to the code that showed the tip. It is left untouched for any
    // other answer, so that code must not take an old value for a new No.
    if (answeredNo)
        s.ui.InfoNoteId = kTipAnsweredNo;
}

// The tip must be a valid index into InfoTipFlags, as it is used without a range check. The flag
// is tested first, so an answered tip is never due, whatever the other conditions say.
bool StartupTipDue(const ProgramState& s, int tip, bool summaryShown)
{
    if (s.config.InfoTipFlags[static_cast<size_t>(tip)] != kTipDue)
        return false;
    const bool fresh = s.startup.MainEnteredFresh == 1;
    switch (tip) {
    case kTipTestFileOptions: return fresh && summaryShown;
    case kTipSpecsConsistency:
        // The spec is held as text and converted for the comparison; a value of 0 or below does
        // not bring the tip.
        return fresh && Val(s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(kSpecLogger, kLoggerTip6Item))]) > 0;
    // This tip depends on neither a fresh entry nor the summary, only on a draw of exactly 0.
    case kTipOtherProgram: return s.startup.OtherProgramTipDraw == 0;
    default: return false;
    }
}

// Gives a number from 0 to 9. About one draw in ten is 0, the value StartupTipDue looks for.
int DrawOtherProgramTip()
{
    std::random_device device;
    // The device yields an unsigned number, so the remainder cannot be negative and fits an int:
    // 237 gives 7, and 240 gives 0.
    return static_cast<int>(device() % 10);
}

} // namespace zl
