/*
 * Drives the Preferences window through its own widgets and checks what reaches the program state,
 * the two preference files and the list of recorded dialogs. The window works on a ProgramState
 * shared with the test, so a test reads results from that state after clicking. Choices stay in
 * the widgets until button 0 (OK) accepts them, and button 1 (Cancel) drops them. Dialog answers
 * are queued before the click that raises the questions and are used up in that order. The files
 * live in a temporary folder, and their contents at the start are kept for comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "core/VbText.h"
#include "shell/PrefsEdit.h"
#include "shell/ui/frmPref.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"

namespace zl {
namespace {

using test::readFile;

using test::buildFolderFile;

// The Preferences window on a program folder whose preference files hold
// the defaults, with the Current Test named.
struct PrefWindow {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    // The window works on s and fake.services, so it is declared after them: members are destroyed
    // in reverse order, and the window has to go first.
    std::unique_ptr<frmPref> w;
    std::string pref, pref2;

    PrefWindow()
    {
        s.programFolder = folder.path();
        s.test.CurrentTestName = "run1.cfg";
        // Mode 2 writes the preferences and mode 1 reads them back. The folder has to be set
        // before this call, since the files go there.
        LoadSavePrefs(s, 2);
        // These copies are what filesUnchanged() compares with. A test that writes the files
        // itself has to take them again.
        pref = readFile(folder.file("pref"));
        pref2 = readFile(folder.file("pref2"));
        w = std::make_unique<frmPref>(s, fake.services);
        w->show();
    }
    // Picks an entry as a user would. Qt emits activated for user action but not for
    // setCurrentIndex, so the signal is sent by hand; without it, code listening for activated
    // would not run.
    void choose(int list, int index)
    {
        QComboBox* c = w->list(list);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // Goes by button number: 0 is OK, 1 Cancel, 2 Help, 3 and 5 turn the tips on and off, 7
    // restores the defaults. Qt ignores a click on a disabled button, so such a click passes
    // silently here.
    void click(int button) { QTest::mouseClick(w->button(button), Qt::LeftButton); }
    bool filesUnchanged() const
    {
        return readFile(folder.file("pref")) == pref && readFile(folder.file("pref2")) == pref2;
    }
};

TEST(frmPref, TabsListsAndTexts)
{
    PrefWindow p;
    const char* tabs[] = {"Operation", "Printing", "Main Screen", "Filing System", "Calculations",
                          "Calculations (cont)", "Emailing", "Graphing", "Performance Est."};
    ASSERT_EQ(p.w->tabs()->count(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(p.w->tabs()->tabText(i), QString(tabs[i]));
    EXPECT_EQ(p.w->tabs()->currentIndex(), 0);
    const auto& table = PreferenceTable();
    for (int i = 0; i < kPrefEntries; ++i) {
        // One index i serves three things: the list in the window, the row in PreferenceTable and
        // the entry in Pref. Their order has to stay the same.
        EXPECT_EQ(p.w->list(i)->count(), static_cast<int>(table[static_cast<size_t>(i)].choices.size()));
        EXPECT_EQ(p.w->list(i)->currentIndex(), p.s.prefs.Pref[static_cast<size_t>(i)]);
        // isHidden tells whether the list itself was hidden. isVisible would also be false for
        // lists on the tabs that are not in front.
        EXPECT_EQ(p.w->list(i)->isHidden(), PrefListHidden(i)) << i;
    }
    EXPECT_EQ(p.w->textBox(kPrefTextHeading1)->maxLength(), 28);
    EXPECT_EQ(p.w->textBox(kPrefTextFolderWord)->maxLength(), 9);
    EXPECT_EQ(p.w->textBox(kPrefTextSender)->maxLength(), 100);
    EXPECT_FALSE(p.w->textBox(kPrefTextPaintPath)->isEnabled());
    EXPECT_TRUE(p.w->findPaintButton()->isHidden());
    EXPECT_FALSE(p.w->button(4)->isEnabled());   // no graph colours window handed over
    // Simulate Performance "No": the drag-race inputs are disabled.
    EXPECT_FALSE(p.w->textBox(kPrefTextWeight)->isEnabled());
    p.choose(kPrefDragSimulation, 1);
    EXPECT_TRUE(p.w->textBox(kPrefTextWeight)->isEnabled());
    // Outlook Express: the mail boxes are disabled.
    EXPECT_FALSE(p.w->textBox(kPrefTextIpAddress)->isEnabled());

    // The pictures are for looking at; the test checks just that each one could be saved. File
    // names count from 1, so tab index 0 gives preferences-tab-1.png.
    for (int i = 0; i < 9; ++i) {
        p.w->tabs()->setCurrentIndex(i);
        const std::string name = "preferences-tab-" + std::to_string(i + 1) + ".png";
        EXPECT_TRUE(p.w->grab().save(QString::fromStdString(buildFolderFile(name))));
    }
}

TEST(frmPref, ForbiddenCombinationChangesNothing)
{
    PrefWindow p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    p.choose(kPrefSameTqHpScale, 1);
    p.choose(kPrefShowComparison, 1);
    p.click(0);
    ASSERT_EQ(p.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(p.fake.dialogs.shown[0].text, ForbiddenScaleComparisonText());
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // "begins with". The other tests use the same form.
    EXPECT_EQ(p.fake.dialogs.shown[0].text.rfind("You can NOT set", 0), 0u);
    EXPECT_TRUE(p.w->isVisible());
    EXPECT_TRUE(p.filesUnchanged());
    // The refused choice stays in the list on screen; the stored preference still holds its old
    // value.
    EXPECT_EQ(p.s.prefs.Pref[kPrefShowComparison], 0);
}

TEST(frmPref, EnglishToMetricAsksThreeQuestionsThenTheNote)
{
    PrefWindow p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    p.choose(kPrefMetric, 1);
    p.fake.dialogs.answer(MsgAnswer::Yes);   // switch
    p.fake.dialogs.answer(MsgAnswer::Yes);   // preliminary metric
    p.fake.dialogs.answer(MsgAnswer::Yes);   // kW
    p.click(0);
    const auto& shown = p.fake.dialogs.shown;
    // Three answers are queued but four messages are expected: the last one is a note, not a
    // question.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].title, "Switch from English to Metric Units?");
    EXPECT_NE(shown[0].text.find("current Test File run1.cfg,"), std::string::npos);
    EXPECT_EQ(shown[1].title, "Metric Version Not De-Bugged.  Switch anyway?");
    EXPECT_EQ(shown[2].title, "Report Power as KW?");
    EXPECT_EQ(shown[3].text.rfind("You can change the Units", 0), 0u);
    EXPECT_FALSE(p.w->isVisible());
    // The test itself chose just kPrefMetric. This entry and the unit names below have to follow
    // from the switch and its questions.
    EXPECT_EQ(p.s.prefs.Pref[kPrefTqHpUnits], 1);
    EXPECT_EQ(p.s.prefs.Pref[kPrefMetric], 1);
    EXPECT_EQ(p.s.prefs.TorqueUnit, "Nm");
    EXPECT_EQ(p.s.prefs.PowerUnit, "kW");
    EXPECT_EQ(p.s.prefs.TempUnit, "C");
    EXPECT_EQ(p.s.ui.UnitsSwitched, 1);
    // Written to the files.
    ProgramState reread;
    // A fresh state that shares nothing but the folder, so the value below has to come through the
    // files.
    reread.programFolder = p.s.programFolder;
    LoadSavePrefs(reread, 1);
    EXPECT_EQ(reread.prefs.Pref[kPrefTqHpUnits], 1);
}

TEST(frmPref, NoCancelAndRestoreDefaultsThenCancelChangeNothing)
{
    // No to the switch question.
    {
        PrefWindow p;
        p.fake.dialogs.autoOk = true;   // the messages are expected
        const Preferences before = p.s.prefs;
        // A second change that needs no question. It shows that a No holds back the whole OK, not
        // just the units.
        p.choose(kPrefTqHpDecimals, 4);
        p.choose(kPrefMetric, 1);
        p.fake.dialogs.answer(MsgAnswer::No);
        p.click(0);
        EXPECT_TRUE(p.w->isVisible());
        EXPECT_EQ(p.w->list(kPrefMetric)->currentIndex(), 0);   // put back
        EXPECT_EQ(p.s.prefs.Pref, before.Pref);
        EXPECT_TRUE(p.filesUnchanged());
        p.click(1);
        EXPECT_FALSE(p.w->isVisible());
        EXPECT_EQ(p.s.prefs.Pref, before.Pref);
    }
    // Restore Defaults, then Cancel.
    {
        PrefWindow p;
        p.fake.dialogs.autoOk = true;   // the messages are expected
        // Values that differ from the defaults, so that restoring is visible: the decimals go from
        // 4 to 2 and the thickness from 0 to 1.
        p.s.prefs.Pref[kPrefMainGraphThick] = 0;
        p.s.prefs.Pref[kPrefTqHpDecimals] = 4;
        LoadSavePrefs(p.s, 2);
        p.pref = readFile(p.folder.file("pref"));
        p.pref2 = readFile(p.folder.file("pref2"));
        // The first window filled its lists from the earlier preferences, so a new one is made
        // after the change.
        p.w = std::make_unique<frmPref>(p.s, p.fake.services);
        p.w->show();
        const Preferences before = p.s.prefs;
        p.fake.dialogs.answer(MsgAnswer::Yes);
        p.click(7);
        // The defaults are now in the lists, while the state still holds 4 and 0. That is why
        // Cancel can still drop them.
        EXPECT_EQ(p.w->list(kPrefTqHpDecimals)->currentIndex(), 2);
        EXPECT_EQ(p.w->list(kPrefMainGraphThick)->currentIndex(), 1);
        EXPECT_EQ(p.fake.dialogs.shown.back().text.rfind("If you do not like these new settings", 0), 0u);
        p.click(1);
        EXPECT_EQ(p.s.prefs.Pref, before.Pref);
        EXPECT_TRUE(p.filesUnchanged());
    }
}

TEST(frmPref, WeightFollowsTheUnitSwitch)
{
    PrefWindow p;
    p.choose(kPrefDragSimulation, 1);
    p.w->textBox(kPrefTextWeight)->setText("3000");
    p.choose(kPrefMetric, 1);
    // The conversion happens on the choice, before any OK. 3000 / 2.205 = 1360.544 to three
    // decimals; a factor of 0.45359237 would give 1360.777 instead.
    EXPECT_EQ(p.w->textBox(kPrefTextWeight)->text(), QString("1360.544"));
    EXPECT_EQ(p.w->textCaption(kPrefTextWeight)->text(), QString("Vehicle Weight, KG"));
    EXPECT_FALSE(p.w->list(kPrefMetricEngine)->isEnabled());
    p.choose(kPrefMetric, 0);
    // 1360.544 * 2.205 is 2999.9995, yet the box has to show the plain 3000 again.
    EXPECT_EQ(p.w->textBox(kPrefTextWeight)->text(), QString("3000"));
    EXPECT_EQ(p.w->textCaption(kPrefTextWeight)->text(), QString("Vehicle Weight, lbs"));
}

TEST(frmPref, ArrowKeysMoveBetweenInputsAndKeepTheChoice)
{
    PrefWindow p;
    // A widget gets the keyboard focus when its window is active, and the events have to be
    // processed before the focus is settled.
    p.w->activateWindow();
    QComboBox* list = p.w->list(kPrefTqHpUnits);
    list->setFocus();
    QCoreApplication::processEvents();
    const int before = list->currentIndex();
    QTest::keyClick(list, Qt::Key_Down);
    QCoreApplication::processEvents();
    // A plain QComboBox would step to the next entry on Down. Here the key has to move the focus
    // away and leave the choice alone.
    EXPECT_EQ(list->currentIndex(), before);
    EXPECT_FALSE(list->hasFocus());
    // Down moved the focus elsewhere, so the list takes it back before Up is tried.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentIndex(), before);
}

TEST(frmPref, MailBoxesAreCheckedOnOk)
{
    PrefWindow p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    p.choose(kPrefEmailProgram, 0);
    EXPECT_TRUE(p.w->textBox(kPrefTextIpAddress)->isEnabled());
    // Port numbers end at 65535, so 70000 is refused.
    p.w->textBox(kPrefTextSmtpPort)->setText("70000");
    p.click(0);
    ASSERT_EQ(p.fake.dialogs.shown.size(), 1u);
    EXPECT_NE(p.fake.dialogs.shown[0].text.find("'Port'"), std::string::npos);
    EXPECT_TRUE(p.w->isVisible());
    EXPECT_TRUE(p.filesUnchanged());
    // The same window is used again: after a refusal it stays open and the corrected boxes can be
    // accepted.
    p.w->textBox(kPrefTextSmtpPort)->setText("587");
    p.w->textBox(kPrefTextSmtpServer)->setText("smtp.shop.example");
    p.click(0);
    EXPECT_FALSE(p.w->isVisible());
    EXPECT_EQ(p.s.prefs.EmailSettings[4], "587");
    EXPECT_EQ(p.s.prefs.EmailSettings[1], "smtp.shop.example");
    EXPECT_EQ(p.s.prefs.Pref[kPrefEmailProgram], 0);
}

// A drag-race figure the estimate can not use is refused on OK, naming the
// box, before anything is stored or written (it would be read at every
// start); one it can use is kept as typed.
TEST(frmPref, DragFiguresTheEstimateCanNotUseAreRefusedOnOk)
{
    PrefWindow p;
    p.fake.dialogs.autoOk = true;   // the refusals are looked at
    p.choose(kPrefDragSimulation, 1);
    // 1e300 and -1e300 still fit in a double and have to be refused for their size. 1e999 is
    // beyond the largest double, about 1.8e308. 250 is an ordinary number, but too much for a
    // percentage. The named text is the box's caption followed by what was typed.
    const struct {
        int box;
        const char* typed;
        const char* named;
    } cases[] = {
        {kPrefTextShiftRpm, "1e300", "Shift RPM (max RPM) = 1e300"},
        {kPrefTextStartRpm, "-1e300", "Starting RPM = -1e300"},
        {kPrefTextWeight, "1e999", "Vehicle Weight, lbs = 1e999"},
        {kPrefTextEfficiency, "250", "Driveline Efficiency, % = 250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        QLineEdit* box = p.w->textBox(c.box);
        const QString kept = box->text();
        box->selectAll();
        // Typed key by key, so the box's own input limits apply as they would for a user; setText
        // would pass by a validator. The selection makes the first key replace the old text.
        QTest::keyClicks(box, c.typed);
        // The messages pile up over the cases, so the count before the click is also the index of
        // the new one.
        const size_t shown = p.fake.dialogs.shown.size();
        p.click(0);
        ASSERT_EQ(p.fake.dialogs.shown.size(), shown + 1);
        EXPECT_NE(p.fake.dialogs.shown[shown].text.find(c.named), std::string::npos) << p.fake.dialogs.shown[shown].text;
        EXPECT_TRUE(p.w->isVisible());
        EXPECT_TRUE(p.filesUnchanged());
        // Without this the bad figure would stay in its box and the next case could be refused for
        // the wrong box.
        box->setText(kept);
    }
    p.w->textBox(kPrefTextShiftRpm)->selectAll();
    QTest::keyClicks(p.w->textBox(kPrefTextShiftRpm), "6500");
    p.click(0);
    EXPECT_FALSE(p.w->isVisible());
    EXPECT_EQ(p.s.prefs.DragEstimateInputs[3], "6500");
}

TEST(frmPref, TipButtonsAndUpdateOffers)
{
    PrefWindow p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    // Set to 2, the value that turning tips off leaves behind, so that the change to 0 is seen.
    p.s.config.InfoTipFlags[5] = 2;
    p.click(3);
    EXPECT_EQ(p.s.config.InfoTipFlags[5], 0);
    p.click(5);
    EXPECT_EQ(p.s.config.InfoTipFlags[39], 2);
    p.click(6);
    EXPECT_EQ(p.s.config.ImportOfferCount, 100);
    const auto texts = p.fake.dialogs.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Info Tips will start being displayed again.");
    EXPECT_EQ(texts[1], "All Info Tips have been turned Off.");
}

TEST(frmPref, HelpFindAndBrowse)
{
    PrefWindow p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    std::string shownPath, shownTitle, page;
    // Both openers write to local strings by reference, so those strings have to live until the
    // last click.
    p.w->setTextDocumentOpener([&](const std::string& path, const std::string& title) {
        shownPath = path;
        shownTitle = title;
    });
    p.w->setWebPageOpener([&](const std::string& url) { page = url; });
    p.click(2);
    EXPECT_EQ(shownTitle, "Help on Preferences");
    EXPECT_EQ(std::filesystem::path(shownPath).filename(), "helppf0.txt");
    EXPECT_EQ(p.s.ui.ChildFormOpen, 1);

    p.choose(kPrefEmailProgram, 0);
    QTest::mouseClick(p.w->findIpButton(), Qt::LeftButton);
    EXPECT_EQ(page, kIpLookupPage);
    EXPECT_EQ(p.s.config.WebAddress, kIpLookupPage);

    // The answer stands for the picked file. The test never creates logo.bmp; the path just has to
    // arrive in the box.
    p.fake.dialogs.answerText(p.folder.file("logo.bmp"));
    QTest::mouseClick(p.w->browseButton(), Qt::LeftButton);
    EXPECT_EQ(p.fake.dialogs.shown.back().title, "Pick a Logo File");
    EXPECT_EQ(p.fake.dialogs.shown.back().text, p.folder.path());   // the start folder
    EXPECT_EQ(p.w->textBox(kPrefTextLogo)->text().toStdString(), p.folder.file("logo.bmp"));
}

} // namespace
} // namespace zl

namespace zl {
namespace {

// Engine-input units switched to Metric and back: the engine specs come
// back as the numbers they were, written with the English patterns.
TEST(frmPref, EngineUnitsToMetricAndBack)
{
    PrefWindow p;
    p.s.layout = dynoEditionSpecLayout();
    // Returns a reference into the stored specs, so it both sets the values and reads what the
    // window wrote later. The layout has to be set first, because slot() finds the place through
    // it.
    auto item = [&](int i) -> std::string& { return p.s.specs.SpecStrings[p.s.layout.slot(kSpecEngine, i)]; };
    item(1) = "4.03";     // bore
    item(3) = "3.48";     // stroke
    item(8) = "1850";     // a weight
    item(49) = "ENGLISH";
    p.choose(kPrefMetricEngine, 1);
    p.fake.dialogs.answer(MsgAnswer::Yes);
    p.click(0);
    EXPECT_EQ(p.fake.dialogs.shown.at(0).title, "Switch from English to Metric Units?");
    EXPECT_EQ(p.fake.dialogs.shown.at(0).text.rfind("Are you sure you want to switch the Engine Specs", 0), 0u);
    EXPECT_EQ(item(49), "METRIC");
    // 4.03 * 25.4 is exactly 102.362, so three decimals lose nothing here.
    EXPECT_EQ(item(1), "102.362");   // the bore enters the engine's inertia: its digits are kept
    EXPECT_EQ(p.s.prefs.Pref[kPrefMetricEngine], 1);

    // The accepted OK closed the first window. The new one starts from the stored preference, now
    // Metric.
    p.w = std::make_unique<frmPref>(p.s, p.fake.services);
    p.w->show();
    p.choose(kPrefMetricEngine, 0);
    p.fake.dialogs.answer(MsgAnswer::Yes);
    p.click(0);
    EXPECT_EQ(p.fake.dialogs.shown.back().title, "Switch from Metric to English Units?");
    EXPECT_EQ(item(49), "ENGLISH");
    // 102.362 / 25.4 gives 4.03 again, but the text comes back with three decimals, not as it was
    // entered.
    EXPECT_EQ(item(1), "4.030");
    EXPECT_EQ(item(3), "3.480");
    // Compared as a number, so the way the weight is written does not matter.
    EXPECT_DOUBLE_EQ(Val(item(8)), 1850);
}

} // namespace
} // namespace zl
