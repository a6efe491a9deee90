// The calculation menu's graph and report selections on the first example
// test (three pulls), as a user works them.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/CalcDataTest.h"
#include "calcmenu/ui/SelectionSteps.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

// Drives the calculation window in its graph and report selection modes, checking what it shows,
// what it refuses and what it leaves in the program state. A test sets the saved choices in s
// before it calls open(), because the window takes them over as it opens, and then works the
// controls. The two counters stand in for the graph window and the results grid: an accepted
// Command3 raises one of them, while a refused one leaves the window loaded.
struct SelectionDialog : test::CalcDataTest {
    int graphShown = 0, gridFilled = 0;

    void SetUp() override
    {
        s.report.GraphTestPath = s.test.CurrentTestPath;
        s.report.GraphTestName = s.test.CurrentTestName;
    }
    // Shows the window in the given mode with callbacks that only count. gtest builds a new
    // fixture for each test, so both counts start at 0.
    frmCalcData& open(int mode, Services* services = nullptr)
    {
        CalcMenuWindows windows;
        windows.showGraphWindow = [this] { ++graphShown; };
        windows.fillResultsGrid = [this] { ++gridFilled; };
        return showMode(mode, windows, services);
    }
    // Finds a data type by its whole text and gives its list row, or -1 when no item has it.
    int row(const std::string& text) const
    {
        const auto items = w->List1()->findItems(frmCalcData::toQt(text), Qt::MatchExactly);
        return items.isEmpty() ? -1 : w->List1()->row(items.front());
    }
    void pick(const std::string& text, bool on = true)
    {
        const int r = row(text);
        // A failed assertion leaves only pick(), not the calling test. It is needed because
        // item(-1) is a null pointer, which the next line would dereference.
        ASSERT_GE(r, 0) << text;
        w->List1()->item(r)->setSelected(on);
    }
};

TEST_F(SelectionDialog, GraphSelectionOfAThreeRunTest)
{
    // The saved choice serves as an index into Combo 2: 0 is All Data and 1 to 3 are the runs, so
    // 3 opens on "Just Power Run #3".
    s.config.GraphRunChoice = 3;
    s.config.GraphXType = 0;
    frmCalcData& d = open(kCalcGraphSelect);
    EXPECT_TRUE(d.layoutRead().complete());
    EXPECT_EQ(d.layoutRead().layout.input(4)->choices, (std::vector<std::string>{"Keep Saved Format", "Clear Saved Format"}));
    EXPECT_EQ(choices(2),
              (std::vector<std::string>{"All Data", "Just Power Run # 1", "Just Power Run #2", "Just Power Run #3"}));
    EXPECT_EQ(d.comboIndex(2), 3);
    EXPECT_EQ(d.Command3()->text(), "Make Graph");
    EXPECT_EQ(s.ui.KeepCalcOpen, kKeepCalcOpenOnce);
    EXPECT_TRUE(d.List1()->isVisible());
    EXPECT_FALSE(d.CalcOutData(0)->isVisible());
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, graph selection");

    // The standard torque and power graph.
    d.Command8(4)->click();
    EXPECT_EQ(d.Command8(4)->text(), "Load Settings for Std Tq/HP Graphs");
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, graph selection with the standard graphs");
    EXPECT_EQ(d.List1()->selectedItems().size(), 2);
    EXPECT_EQ(label1(),
              "Data Selected to Graph (8 types max):\r\n      - Torque, flywheel corrected\r\n      - Power, flywheel "
              "corrected\r\n");
    EXPECT_EQ(d.comboIndex(2), 1);
    save("calc-graph-selection.png");

    // All data on the RPM axis is refused; the choices are kept.
    d.setComboIndex(2, 0);
    f.d.autoOk = true;   // the refusals are the point
    d.Command3()->click();
    ASSERT_FALSE(d.unloaded());
    EXPECT_EQ(f.d.texts().back().find("You can NOT select to graph All Data"), 0u);
    // Run 2 is chosen before the list is emptied, so All Data can no longer be the cause and the
    // second refusal has to come from the empty selection.
    d.setComboIndex(2, 2);
    d.List1()->clearSelection();
    d.Command3()->click();
    ASSERT_FALSE(d.unloaded());
    EXPECT_EQ(f.d.texts().back(), "You must select at least 1 type of data to report.");
    EXPECT_EQ(graphShown, 0);

    pick("Torque, flywheel corrected");
    d.Command3()->click();
    EXPECT_TRUE(d.unloaded());
    w = nullptr;
    EXPECT_EQ(graphShown, 1);
    EXPECT_EQ(s.config.GraphRunChoice, 2);
    EXPECT_EQ(s.ui.GraphCancelled, 0);
}

TEST_F(SelectionDialog, GraphRunChoicePastTheRunsAndTheGreyedSmoothing)
{
    // Three runs give the indexes 0 to 3, so 4 has no entry and the window falls back to All Data.
    s.config.GraphRunChoice = 4;
    s.prefs.Pref[kPrefRpmGraphSpecs] = 1;
    frmCalcData& d = open(kCalcGraphSelect);
    EXPECT_EQ(d.comboIndex(2), 0);
    EXPECT_FALSE(d.Combo1(3)->isEnabled());
    // With the preference at 1, Combo 3 is disabled for the opening choice of Combo 1; choosing
    // index 1 enables it without reopening the window.
    d.setComboIndex(1, 1);
    EXPECT_TRUE(d.Combo1(3)->isEnabled());
}

TEST_F(SelectionDialog, ReportSelectionInputsAndRefusals)
{
    // Entry i - 1 holds the value of control i: " 2" in entry 2 becomes index 2 of Combo 3, and
    // "10" in entry 4 becomes the text of input 5. Combo indexes are stored with a leading space.
    s.config.ReportSpecs = {" 0", " 1", " 2", " 0", "10", "20", "0.5", " 0", " 1", "", ""};
    s.prefs.Pref[kPrefMainRpmIncrement] = 0;
    frmCalcData& d = open(kCalcReportSelect);
    EXPECT_TRUE(d.layoutRead().complete());
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, report selection");
    const CalcLayoutInput* eleven = d.layoutRead().layout.input(11);
    ASSERT_NE(eleven, nullptr);
    EXPECT_EQ(eleven->group, 2);
    EXPECT_FALSE(eleven->isCombo);
    EXPECT_TRUE(d.layoutRead().layout.input(9)->yesNo);
    EXPECT_EQ(d.Command3()->text(), "Make Report");
    EXPECT_EQ(choices(1), (std::vector<std::string>{"Standard Data Report", "Accel Time Report"}));
    EXPECT_EQ(d.comboIndex(3), 2);
    EXPECT_EQ(d.inputText(5), "10");
    EXPECT_EQ(frmCalcData::fromQt(d.CalcSpec(7)->text()), "Time Increment, sec");
    EXPECT_TRUE(d.CalcData(11)->isVisible());
    EXPECT_TRUE(d.Command8(4)->isVisible());

    d.setComboIndex(2, 0);   // RPM
    // The start of 10, end of 20 and step of 0.5 were times and mean nothing as RPM, so the change
    // of axis empties the range and sets the increment to 100.
    for (int i : {5, 6, 10, 11}) EXPECT_EQ(d.inputText(i), "") << i;
    EXPECT_EQ(d.inputText(7), "100");
    EXPECT_EQ(frmCalcData::fromQt(d.CalcSpec(6)->text()), "Ending RPM");
    d.setInputText(5, "4000");
    d.setInputText(6, "3000");
    // A data type is picked first so that an empty selection cannot be the reason for the refusal;
    // the end of 3000 below the start of 4000 is.
    pick("Torque, flywheel corrected");
    f.d.autoOk = true;   // the refusals are the point
    d.Command3()->click();
    EXPECT_EQ(f.d.texts().back(), "Ending RPM must be set higher than Starting RPM .");
    d.setInputText(6, "6000");
    d.setInputText(7, "0");
    d.Command3()->click();
    EXPECT_EQ(f.d.texts().back(), "RPM Increment must be set higher than 0.");
    EXPECT_FALSE(d.unloaded());
    save("calc-report-selection.png");

    // A fixed-content type greys the list and needs no pick.
    d.setComboIndex(1, 1);
    EXPECT_FALSE(d.List1()->isEnabled());
    EXPECT_FALSE(d.Combo1(3)->isEnabled());
    EXPECT_TRUE(d.CalcData(7)->isEnabled());
    d.List1()->clearSelection();
    // Input 7 stays enabled for this type and still holds the refused 0, so it gets 500 before the
    // click.
    d.setInputText(7, "500");
    d.Command3()->click();
    EXPECT_TRUE(d.unloaded());
    w = nullptr;
    EXPECT_EQ(s.report.ReportTypeName, "Accel Time Report");
    EXPECT_EQ(s.report.ReportSpecRecordName, "Accel Time Report");
    EXPECT_EQ(gridFilled, 1);
}

TEST_F(SelectionDialog, SavedReportSettingsRoundTrip)
{
    // The comma in "2,5" shows whether a text that holds one survives saving and loading as a
    // single value.
    s.config.ReportSpecs = {" 0", " 1", " 3", " 1", "0", "30", "1", " 0", " 0", "2,5", "9"};
    frmCalcData& d = open(kCalcReportSelect);
    pick("Power, flywheel corrected");
    const TwipsRect runs = frmCalcData::twipsRect(d.Combo1(3));

    d.Command8(4)->click();
    EXPECT_TRUE(d.Frame1()->isVisible());
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, saved report settings");
    d.Text1()->setText("Pulls 3rd");
    d.Command8(3)->click();   // Save
    ASSERT_EQ(d.File1()->count(), 1);
    EXPECT_EQ(d.File1()->item(0)->text(), "Pulls 3rd");

    // Change everything, then load the settings back.
    d.setComboIndex(3, 1);
    d.setInputText(10, "7");
    d.List1()->clearSelection();
    d.Text1()->clear();
    d.File1()->setCurrentRow(0);
    // Qt sends itemClicked for mouse clicks, not for setCurrentRow(), so the test emits it. Text1
    // was cleared above, so the name can only come from this click.
    emit d.File1()->itemClicked(d.File1()->item(0));
    EXPECT_EQ(d.Text1()->text(), "Pulls 3rd");
    d.Command8(0)->click();   // OK
    EXPECT_FALSE(d.Frame1()->isVisible());
    EXPECT_EQ(d.comboIndex(3), 3);
    EXPECT_EQ(d.inputText(10), "2,5");
    ASSERT_EQ(d.List1()->selectedItems().size(), 1);
    EXPECT_EQ(d.List1()->selectedItems().front()->text(), "Power, flywheel corrected");
    // Refilling the run choices does not move the list again.
    const TwipsRect after = frmCalcData::twipsRect(d.Combo1(3));
    EXPECT_EQ(after.left, runs.left);
    EXPECT_EQ(after.width, runs.width);

    // A name that would leave the folder is refused.
    d.Command8(4)->click();
    d.Text1()->setText("../x");
    f.d.autoOk = true;   // the refusal is the point
    d.Command8(3)->click();
    EXPECT_EQ(f.d.texts().back().find("The program can not use this name."), 0u);
    EXPECT_EQ(d.File1()->count(), 1);
}

// A clock whose wait checks the window while it shows the printed banner.
struct BannerClock : test::FakeClock {
    std::function<void()> onDelay;
    void after(double s, std::function<void()> then) override
    {
        // The check runs before the wait is passed on, because then() may take the banner down.
        // With onDelay empty this is a plain FakeClock.
        if (onDelay)
            onDelay();
        FakeClock::after(s, std::move(then));
    }
};

// The printed banner with a comment long enough to wrap meets no control
// of either selection.
TEST_F(SelectionDialog, PrintedBannerCoversNoControl)
{
    for (int mode : {kCalcGraphSelect, kCalcReportSelect}) {
        SCOPED_TRACE(mode);
        test::PdfPrinter pdf;
        BannerClock clock;
        // The window gets the address of this local, and the clock's callback captures d and
        // checked by reference, so each pass unloads its window and runs the queued events before
        // it ends.
        Services services{pdf.fake.dialogs, clock, pdf.fake.processes, pdf.printer};
        s.edition.MsgPrintComment = "Type a comment to print with this screen";
        frmCalcData& d = open(mode, &services);
        int checked = 0;
        clock.onDelay = [&] {
            ++checked;
            ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, printing");
        };
        pdf.fake.dialogs.answerText(std::string(6, ' ') + "Pulls on the new cam, timing 34 degrees all in by 3000, "
                                    "fuel pressure 43 psi, the air cleaner off for the last two pulls and the "
                                    "fan on high between them, as the customer asked");
        d.Command4()->click();
        // Without this count the test would pass even if the wait never came and the layout was
        // never checked.
        EXPECT_EQ(checked, 1);
        ASSERT_EQ(pdf.files().size(), 1u);
        EXPECT_TRUE(test::PdfPrinter::toPng(pdf.files()[0], 1, 60,
                                            test::buildFolderFile(mode == kCalcGraphSelect
                                                                      ? "calc-graph-selection-printout.png"
                                                                      : "calc-report-selection-printout.png")));
        d.unloadWindow();
        w = nullptr;
        QApplication::processEvents();
    }
}

} // namespace
} // namespace zl
