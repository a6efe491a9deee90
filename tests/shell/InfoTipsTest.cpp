/*
 * Checks the layouts, answers and due rules of the numbered tips, and the texts of the About box.
 * BuildInfoTip turns a tip number and the program state into plain values, which are compared
 * directly. InfoTipAnswered records an answer in InfoTipFlags, and StartupTipDue reads those flags
 * along with the startup fields. Several tests change one ProgramState step by step, so later
 * checks depend on the values set before them.
 */
#include <gtest/gtest.h>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "shell/About.h"
#include "shell/InfoTips.h"

namespace zl {
namespace {

// Begins with two blanks because it is appended straight after the note's own sentence.
const std::string kReminderEnd = "  This 'Reminder' is shown only once during each program session.";

TEST(InfoTips, TableRows)
{
    ProgramState s;
    // Tips without a row show the designed window.
    for (int tip : {1, 4, 11, 15, 16, 22, 23, 28, 39}) {
        // The designed window is the fallback: placeholder text, default caption and width 4620,
        // the base for the sums further down.
        const InfoTipLayout t = BuildInfoTip(s, tip);
        EXPECT_FALSE(t.known) << tip;
        EXPECT_EQ(t.text, "Label1");
        EXPECT_EQ(t.caption, "Zephlog Data Analyzer v3.7 Tip");
        EXPECT_EQ(t.window.width, 4620);
    }
    const InfoTipLayout two = BuildInfoTip(s, 2);
    EXPECT_EQ(two.caption, "Important Test File Options");
    EXPECT_EQ(two.window.left, 1500);
    EXPECT_EQ(two.window.top, 1345);
    for (bool line : two.lines)
        EXPECT_FALSE(line) << "no pointer line: nothing it would point at is drawn with it";
    EXPECT_EQ(two.text, "To start a New Test, click on 'File', then 'New Test'.\r\rTo Open a past test which has been "
                        "saved, click on 'File', then 'Open'.");

    const InfoTipLayout three = BuildInfoTip(s, 3);
    EXPECT_EQ(three.okCaption, "Yes");
    EXPECT_TRUE(three.noShown);
    EXPECT_EQ(three.window.width, 4620 + 800);
    EXPECT_EQ(three.label.width, 4095 + 1000);
    // The height shrinks to 1440, so the buttons and the check box must move up by the same 1200,
    // to 960 and 1080. Left at 2160 and 2280 they would lie below the window's edge.
    EXPECT_EQ(three.window.height, 2640 - 1200);
    EXPECT_EQ(three.buttonsTop, 2160 - 1200);
    EXPECT_EQ(three.checkTop, 2280 - 1200);

    // Tips 8 and 9 take their text from this field, so it is set before they are built. Both show
    // the same words, but only tip 9 of the two has a No button.
    s.ui.InfoNoteText = "The name was changed.";
    const InfoTipLayout nine = BuildInfoTip(s, 9);
    EXPECT_TRUE(nine.noShown);
    EXPECT_EQ(nine.text, "The name was changed." + kReminderEnd);
    const InfoTipLayout eight = BuildInfoTip(s, 8);
    EXPECT_FALSE(eight.noShown);
    EXPECT_EQ(eight.text, "The name was changed." + kReminderEnd);
    EXPECT_EQ(eight.window.height, 2640 + 1500);

    const InfoTipLayout thirteen = BuildInfoTip(s, 13);
    EXPECT_EQ(thirteen.fontPoints, 8);
    EXPECT_EQ(thirteen.window.width, 4620 - 350);

    const InfoTipLayout seventeen = BuildInfoTip(s, 17);
    EXPECT_NE(seventeen.text.find("vantorell.example"), std::string::npos);

    s.test.CurrentTestName = "run7.cfg";
    EXPECT_NE(BuildInfoTip(s, 18).text.find("\r\r      run7.cfg\r\r"), std::string::npos);
    EXPECT_NE(BuildInfoTip(s, 6).text.find("these specs like the Log Book, where"), std::string::npos);
}

TEST(InfoTips, TipZeroBySpecScreen)
{
    ProgramState s;
    s.ui.CurrentSpecScreen = 1;
    const InfoTipLayout logger = BuildInfoTip(s, 0);
    EXPECT_EQ(logger.window.left, 4080);
    EXPECT_EQ(logger.lines, (std::array<bool, 8>{false, false, true, true, true, false, false, true}));
    EXPECT_NE(logger.text.find("    Click on the spec name, or\r\r    Click on the input box"), std::string::npos);
    // Same tip, other screen: the window moves and the two hints swap places.
    s.ui.CurrentSpecScreen = 3;
    const InfoTipLayout conditions = BuildInfoTip(s, 0);
    EXPECT_EQ(conditions.window.top, 405);
    EXPECT_NE(conditions.text.find("    Click on the input box, or\r\r    Click on the spec name"), std::string::npos);
}

TEST(InfoTips, AnswersAndHelp)
{
    ProgramState s;
    s.ui.InfoNoteId = 3;
    // The third argument asks for the tip never to return and the fourth says No was clicked. A
    // plain No still marks the tip as shown for this run and leaves its answer in InfoNoteId.
    InfoTipAnswered(s, 3, false, true);
    EXPECT_EQ(s.ui.InfoNoteId, kTipAnsweredNo);
    EXPECT_EQ(s.config.InfoTipFlags[3], kTipShownThisRun);
    EXPECT_EQ(s.ui.GraphCancelled, 0);   // the answer cancels no graph
    InfoTipAnswered(s, 5, true, false);
    EXPECT_EQ(s.config.InfoTipFlags[5], kTipNeverAgain);
    // rfind with position 0 matches only at the start, so this tests the beginning of the text.
    EXPECT_EQ(InfoTipHelpText(2).rfind("This message will not display again", 0), 0u);
    EXPECT_EQ(InfoTipHelpText(6).rfind("This message WILL display", 0), 0u);
}

TEST(InfoTips, StartupTipsDue)
{
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    s.startup.MainEnteredFresh = 1;
    EXPECT_TRUE(StartupTipDue(s, 2, true));
    EXPECT_FALSE(StartupTipDue(s, 2, false));
    EXPECT_FALSE(StartupTipDue(s, 6, true));
    // Tip 6 is due only once this logger spec holds a suitable value, here 2 with a leading blank.
    // The slot comes from the layout, which must be set first.
    s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(kSpecLogger, 6))] = " 2";
    EXPECT_TRUE(StartupTipDue(s, 6, true));
    s.config.InfoTipFlags[6] = kTipShownThisRun;
    EXPECT_FALSE(StartupTipDue(s, 6, true));
    s.startup.MainEnteredFresh = 0;
    EXPECT_FALSE(StartupTipDue(s, 2, true));
    s.startup.OtherProgramTipDraw = 3;
    EXPECT_FALSE(StartupTipDue(s, 17, true));
    // Tip 17 follows the draw: 3 holds it back and 0 lets it through, even with MainEnteredFresh
    // at 0 and the last argument false, either of which stops tip 2.
    s.startup.OtherProgramTipDraw = 0;
    EXPECT_TRUE(StartupTipDue(s, 17, false));
    // The draw can differ from call to call, so only its range, 0 to 9, is checked, over repeated
    // calls.
    for (int i = 0; i < 50; ++i) {
        const int draw = DrawOtherProgramTip();
        EXPECT_TRUE(draw >= 0 && draw < 10);
    }
}

TEST(About, VersionLabelAndSpecialBuild)
{
    ProgramState s;
    EXPECT_EQ(AboutVersionLabel(s), "Dyno Zephlog v3.7     A.103");
    EXPECT_FALSE(AboutSpecialBuildText(s));
    s.edition.DynoRpmLimit = 3400;
    s.edition.DynoModelKind = 1;
    EXPECT_EQ(AboutVersionLabel(s), "Dyno Zephlog v3.7     A.103 QORA");
    EXPECT_EQ(*AboutSpecialBuildText(s), "Harnex version, with:\r\r  -  Dyno RPM screen limit set to:   3400 RPM.\r"
                                          "  -  Modified Filtering for Tq & HP vs time graphs.\r");
    // With the limit at 3400 the model kind picks the suffix; at 999999 the suffix is gone.
    s.edition.DynoModelKind = 0;
    EXPECT_EQ(AboutVersionLabel(s), "Dyno Zephlog v3.7     A.103 HXN");
    s.edition.DynoRpmLimit = 999999;
    // The filter mode alone is enough for a special build text, though the version label stays
    // plain.
    s.output.SpecialFilterMode = 1;
    EXPECT_EQ(AboutVersionLabel(s), "Dyno Zephlog v3.7     A.103");
    EXPECT_TRUE(AboutSpecialBuildText(s));
    for (const std::string& line : AboutContactLines())
        EXPECT_EQ(line.find(".com"), std::string::npos);
}

} // namespace
} // namespace zl
