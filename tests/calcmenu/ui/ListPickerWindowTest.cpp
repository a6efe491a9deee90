// The list pickers in the calculation menu: the test's time and date, the
// operator and the engine number, on the shipped layouts.
#include "CalcModeFixture.h"

#include <filesystem>

#include "calcmenu/CalcModes.h"
#include "calcmenu/ListPickers.h"
#include "core/PrefIndex.h"
#include "library/EngineNumbers.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::CalcModeFixture;

// Exercises the windows that pick a value instead of calculating one: the time and date, the
// operator and the engine number of a test. A test seeds the stored value and the list file, opens
// the window, changes combo boxes or typed inputs, and clicks Command3 to use the choice. out(1)
// shows what is stored now and out(0) what would be used. An accepted choice unloads the window
// and reaches the test, its list file, or a hook in windows for a new test; a refused one leaves
// the window open.
struct PickerWindow : CalcModeFixture {
    // Clears the time in memory before opening the test again, so a time found afterwards must
    // have come from the disk.
    void reopenTest()
    {
        s.test.TestTime.clear();
        f.openCurrent("My-Tests\\mine.cfg");
    }
};

TEST_F(PickerWindow, TimeAndDateOpenAsStoredAndFromTheClock)
{
    s.test.TestTime = "2:35 pm";
    s.test.TestDate = "10/12/2005";
    frmCalcData& c = open(kCalcTestTimePick);
    EXPECT_EQ(c.Command3()->text(), "Use New Time");
    EXPECT_EQ(c.Command5(0)->text(), "Load Current Time/Date");
    EXPECT_TRUE(c.Command5(0)->isVisible());
    // The six boxes split one time and date: hour, minute, half of the day, month, day and year.
    const std::string picked[] = {"2", "35", "pm", "10 Oct", "12", "2005"};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(frmCalcData::fromQt(c.Combo1(i)->currentText()), picked[i - 1]) << i;
    EXPECT_EQ(out(0), "2:35 pm  10/12/2005");
    EXPECT_EQ(out(1), "2:35 pm  10/12/2005");
    ZL_EXPECT_WINDOW_FITS(c, "frmCalcData, test time and date");
    save("calc-mode15-time.png");

    // The clock runs from 0 to 23 hours. Hour 0 has to read 12 am and hour 13 has to read 1 pm;
    // these are the two ends where a plain conversion goes wrong.
    f.fake.clock.date = {2026, 12, 15, 0, 20, 0};
    c.Command5(0)->click();
    EXPECT_EQ(out(0), "12:20 am  12/15/2026");
    f.fake.clock.date = {2026, 1, 2, 13, 5, 0};
    c.Command5(0)->click();
    EXPECT_EQ(out(0), "1:05 pm  01/02/2026");
}

TEST_F(PickerWindow, UseNewTimeSavesTheTest)
{
    s.test.TestTime = "2:35 pm";
    s.test.TestDate = "10/12/2005";
    frmCalcData& c = open(kCalcTestTimePick);
    // pick takes a list index counted from 0, so index 8 is hour 9. The minute, month and day are
    // left as they were and must come through unchanged.
    pick(1, 8);   // 9
    pick(3, 0);   // am
    pick(6, 30);  // 2010
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(s.test.TestTime, "9:35 am");
    EXPECT_EQ(s.test.TestDate, "10/12/2010");
    // The new time has already been saved with the test, so nothing is left marked as changed.
    EXPECT_EQ(s.test.TestChanged, 0);
    reopenTest();
    EXPECT_EQ(s.test.TestTime, "9:35 am");
    EXPECT_EQ(s.test.TestDate, "10/12/2010");
}

// A new time, or an operator, for a test whose spec file may not be written
// (marked read-only) is refused: one message names the file, the window
// stays, and the test keeps what it had, on the disk as in memory.
TEST_F(PickerWindow, ATestThatMayNotBeWrittenKeepsItsTimeAndOperator)
{
    namespace fs = std::filesystem;
    s.test.TestTime = "2:35 pm";
    s.test.TestDate = "10/12/2005";
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 2;
    // Writes the spec file first, so there is a real file to make read-only and a known content to
    // compare with later.
    SaveFile(s, f.fake.dialogs);
    const std::string cfg = NativePath(s, s.test.CurrentTestPath);
    ASSERT_TRUE(fs::exists(cfg));
    const std::string bytes = test::readFile(cfg);
    // Takes away the write permission for owner, group and others alike.
    fs::permissions(cfg, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    f.fake.dialogs.autoOk = true;   // what is in the way is told
    const std::string operatorWas = spec(kSpecConditions, 23);
    // Both windows save through the same spec file, so both must meet the same refusal.
    // SCOPED_TRACE names the mode if a check fails.
    for (const int mode : {kCalcTestTimePick, kCalcOperatorPick}) {
        SCOPED_TRACE(mode);
        // Emptied for each mode, so that the count of one message below belongs to this window.
        f.fake.dialogs.shown.clear();
        frmCalcData& c = open(mode);
        if (mode == kCalcTestTimePick) {
            pick(1, 8);
        } else {
            pick(2, 0);
            type(3, "Someone New");
        }
        c.Command3()->click();
        EXPECT_FALSE(c.unloaded());
        ASSERT_EQ(f.fake.dialogs.shown.size(), 1u);
        EXPECT_NE(f.fake.dialogs.shown[0].text.find(cfg), std::string::npos) << f.fake.dialogs.shown[0].text;
        // The refused window is still open; it is closed and its events are handled before the
        // next mode opens.
        c.close();
        QApplication::processEvents();
    }
    EXPECT_EQ(s.test.TestTime, "2:35 pm");
    EXPECT_EQ(spec(kSpecConditions, 23), operatorWas);
    // Compares every byte, so a partial write would show up too.
    EXPECT_EQ(test::readFile(cfg), bytes);
    // Gives the write permission back, so the file can be changed or removed again after the test.
    fs::permissions(cfg, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(PickerWindow, A24HourTimeKeepsItsHalfOfTheDay)
{
    // The example tests store the time on the 24-hour clock; a new day
    // leaves the time where it was.
    s.test.TestTime = "10:42:17";
    s.test.TestDate = "03/14/2024";
    frmCalcData& c = open(kCalcTestTimePick);
    // A stored time without am or pm is read as 24-hour time, and its seconds are dropped:
    // 10:42:17 becomes 10:42 am.
    EXPECT_EQ(out(0), "10:42 am  03/14/2024");
    pick(5, 15);   // the 16th
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(s.test.TestTime, "10:42 am");
    EXPECT_EQ(s.test.TestDate, "03/16/2024");

    // The other half of the day: 21 - 12 = 9, shown as pm. The date is the one kept by the first
    // window.
    s.test.TestTime = "21:07:00";
    frmCalcData& evening = open(kCalcTestTimePick);
    EXPECT_EQ(out(0), "9:07 pm  03/16/2024");
    evening.cancel();
}

TEST_F(PickerWindow, OperatorFromTheListOrTypedNew)
{
    test::writeFile(f.path("operator.kvo"), "Bob\r\nAnn\r\n");
    spec(kSpecConditions, 23) = "Ann";
    frmCalcData& c = open(kCalcOperatorPick);
    EXPECT_EQ(c.Command3()->text(), "Use Operator");
    EXPECT_EQ(choices(1), (std::vector<std::string>{"Bob", "Ann"}));
    // Box 2 chooses the source of the name: 1 takes it from the list, 0 takes the typed one. The
    // stored operator is in the list, so the window starts at 1 with Ann selected.
    EXPECT_EQ(c.comboIndex(2), 1);
    EXPECT_EQ(c.comboIndex(1), 1);
    EXPECT_EQ(out(0), "Ann");
    EXPECT_EQ(out(1), "Ann");
    EXPECT_FALSE(c.CalcData(3)->isEnabled());
    ZL_EXPECT_WINDOW_FITS(c, "frmCalcData, operator");

    // Typing and picking exclude each other: this enables the text input and disables the list.
    pick(2, 0);
    EXPECT_TRUE(c.CalcData(3)->isEnabled());
    EXPECT_FALSE(c.Combo1(1)->isEnabled());
    type(3, "Zed");
    EXPECT_EQ(out(0), "Zed");
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(spec(kSpecConditions, 23), "Zed");
    // The new name goes in front of the names already there, which keep their order.
    EXPECT_EQ(test::readFile(f.path("operator.kvo")), "Zed\r\nBob\r\nAnn\r\n");
    // Opening the test again shows that the operator was saved with it, not just set in memory.
    f.openCurrent("My-Tests\\mine.cfg");
    EXPECT_EQ(spec(kSpecConditions, 23), "Zed");
}

TEST_F(PickerWindow, NewTestOperatorTypedTwiceIsListedTwice)
{
    std::string newTestOperator = "Old Hand";
    // A new test has no spec file yet, so the window gets and sets its operator through these two
    // hooks. They capture a local variable by reference, which must therefore outlive the windows.
    windows.newTestOperator = [&] { return newTestOperator; };
    windows.setNewTestOperator = [&](const std::string& name) { newTestOperator = name; };
    for (int round = 0; round < 2; ++round) {
        frmCalcData& c = open(kCalcNewTestOperator);
        // The second window starts from the name the first one handed to the hook.
        EXPECT_EQ(out(1), round == 0 ? "Old Hand" : "Kim");
        // No list yet: the window starts at typing a new name.
        if (round == 0) {
            EXPECT_EQ(c.comboIndex(2), 0);
        }
        // Needed in the second round, when operator.kvo exists and the window need not start at
        // typing.
        pick(2, 0);
        type(3, "Kim");
        c.Command3()->click();
        EXPECT_TRUE(c.unloaded());
    }
    EXPECT_EQ(newTestOperator, "Kim");
    EXPECT_EQ(test::readFile(f.path("operator.kvo")), "Kim\r\nKim\r\n");
}

// Seeds the list of used engine numbers before a window opens. A record is four lines: number,
// test path, time and date. The three numbers differ in their digits: five, two and none.
struct EnginePicker : CalcModeFixture {
    EnginePicker()
    {
        test::writeFile(f.path("headnum.kvo"), "QXMotor00024\r\n/t/zlgdata/smith/run4.cfg\r\n2:35 pm\r\n10/12/2005\r\n"
                                               "AB99\r\n/t/zlgdata/jones/a.cfg\r\n9:00 am\r\n01/02/2006\r\n"
                                               "ABC\r\n/t/zlgdata/jones/b.cfg\r\n9:10 am\r\n01/03/2006\r\n");
    }
    // Counts the messages that match the advice text exactly, so that other messages don't disturb
    // the count.
    size_t advices() const
    {
        size_t n = 0;
        for (const auto& t : d.texts()) n += t == kEngineNumberAdvice;
        return n;
    }
};

TEST_F(EnginePicker, OldNumbersIncreasedOrReused)
{
    // Lower case on purpose: the stored number is matched to the list without regard to case, and
    // the window then shows the spelling of the list.
    spec(kSpecEngine, kEngineNumberItem) = "qxmotor00024";
    frmCalcData& c = open(kCalcEngineNumberPick);
    EXPECT_EQ(c.Command3()->text(), "Use Number");
    EXPECT_EQ(choices(1), (std::vector<std::string>{"QXMotor00024", "AB99", "ABC"}));
    EXPECT_EQ(c.comboIndex(1), 0);
    // Box 2 set to 1 increases the old number and 0 reuses it as it is. Box 3 set to 1 works from
    // an old number and 0 from a typed one.
    EXPECT_EQ(c.comboIndex(2), 1);
    EXPECT_EQ(c.comboIndex(3), 1);
    EXPECT_EQ(out(1), "QXMotor00024");
    // The digits at the end go up by one and keep their leading zeros.
    EXPECT_EQ(out(0), "QXMotor00025");
    EXPECT_NE(label1().find("Summary of Old Engine Number Picked:"), std::string::npos);
    EXPECT_NE(label1().find("smith\\run4.cfg"), std::string::npos);
    EXPECT_NE(label1().find("2:35 pm  10/12/2005"), std::string::npos);
    ZL_EXPECT_WINDOW_FITS(c, "frmCalcData, engine number");
    save("calc-mode18-engine-number.png");

    // AB99 has too few digits: the advice comes once for it.
    d.autoOk = true;
    pick(1, 1);
    // When the digits run out the number grows: 99 becomes 100. ABC, which has no digits, gets a 1
    // added below.
    EXPECT_EQ(out(0), "AB100");
    pick(2, 0);
    EXPECT_EQ(out(0), "AB99");
    pick(2, 1);
    // Going to reuse and back to increase for the same number doesn't bring the advice again;
    // picking a different short number does.
    EXPECT_EQ(advices(), 1u);
    pick(1, 2);
    EXPECT_EQ(out(0), "ABC1");
    EXPECT_EQ(advices(), 2u);

    // A number in the list asks before it is used again; No keeps the window.
    pick(2, 0);
    d.answer(MsgAnswer::No);
    c.Command3()->click();
    EXPECT_FALSE(c.unloaded());
    EXPECT_EQ(d.shown.back().title, "Reuse Engine #: ABC ?");
    EXPECT_EQ(d.shown.back().defaultButton, 1);
    d.answer(MsgAnswer::Yes);
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(spec(kSpecEngine, kEngineNumberItem), "ABC");
    // Unlike a new time, a new engine number leaves the test marked as changed.
    EXPECT_EQ(s.test.TestChanged, 1);
}

TEST_F(EnginePicker, ABlankOldNumberStaysBlank)
{
    // An old test registered with no engine number: the list shows it by a
    // placeholder, which is never a number to reuse or increase.
    test::writeFile(f.path("headnum.kvo"), "\r\n/t/zlgdata/smith/run5.cfg\r\n3:00 pm\r\n10/13/2005\r\n"
                                           "QXMotor00024\r\n/t/zlgdata/smith/run4.cfg\r\n2:35 pm\r\n10/12/2005\r\n");
    // Taken after the list file is written and before the window opens, so the comparison at the
    // end covers just what the window does.
    const auto before = test::folderHashes(f.home.path());
    frmCalcData& c = open(kCalcEngineNumberPick);
    EXPECT_EQ(choices(1), (std::vector<std::string>{"(blank number)", "QXMotor00024"}));
    d.autoOk = true;
    // Both ways of using an old number are tried, since each has to turn the blank one into an
    // empty result and not into a number such as 1.
    for (int increase : {1, 0}) {
        pick(2, increase);
        pick(1, 0);
        EXPECT_EQ(out(0), "") << increase;
        // The other old number can still be picked.
        EXPECT_TRUE(c.Combo1(1)->isEnabled());
        pick(1, 1);
        EXPECT_EQ(out(0), increase ? "QXMotor00025" : "QXMotor00024");
    }
    pick(1, 0);
    c.Command3()->click();
    EXPECT_FALSE(c.unloaded());   // nothing picked
    // The placeholder belongs to the list alone; no message may quote it as if it were a number.
    for (const auto& text : d.texts()) EXPECT_EQ(text.find("(blank number)"), std::string::npos) << text;
    c.cancel();
    EXPECT_EQ(test::folderHashes(f.home.path()), before);
}

TEST_F(EnginePicker, NewNumberIsRegistered)
{
    frmCalcData& c = open(kCalcEngineNumberPick);
    EXPECT_EQ(c.comboIndex(1), -1);   // QX00010 is not in the list
    EXPECT_EQ(out(1), "");
    // Switches to typing a new number, which enables input 4 and disables the list.
    pick(3, 0);
    EXPECT_TRUE(c.CalcData(4)->isEnabled());
    EXPECT_FALSE(c.Combo1(1)->isEnabled());
    // The longest number (30 characters) shows whole, typed and as the one
    // to use.
    const std::string longest = "QXMOTOR-WW-MMMM-WWWW-MMM-00001";
    ASSERT_EQ(longest.size(), 30u);
    type(4, longest);
    EXPECT_EQ(out(0), longest);
    ZL_EXPECT_WINDOW_FITS(c, "frmCalcData, engine number of 30 characters");
    save("calc-mode18-engine-number-30.png");
    // Spaces around the typed number are removed before it is shown or used.
    type(4, "  NEW0001 ");
    EXPECT_EQ(out(0), "NEW0001");
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    const auto records = ReadEngineNumbers(s);
    ASSERT_TRUE(records);
    // Three seeded records and the new one. ASSERT stops the test here on a wrong count, before
    // front() is called on a list that might be empty.
    ASSERT_EQ(records->size(), 4u);
    EXPECT_EQ(records->front().number, "NEW0001");
}

TEST_F(EnginePicker, NewTestWithoutOldNumbersMustTypeOne)
{
    // Without the list file the window has no old number to offer, so it starts at typing.
    std::filesystem::remove(f.path("headnum.kvo"));
    std::string assigned;
    windows.setNewTestEngineNumber = [&](const std::string& n) { assigned = n; };
    frmCalcData& c = open(kCalcNewTestEngineNumber);
    EXPECT_EQ(c.comboIndex(3), 0);
    EXPECT_EQ(out(0), "");
    d.autoOk = true;
    // Asking for an old number is refused: one notice appears and the box goes back to 0, with
    // typing still enabled.
    pick(3, 1);
    ASSERT_EQ(d.texts().size(), 1u);
    EXPECT_EQ(d.texts()[0], kNoOldEngineNumbersNotice);
    EXPECT_EQ(c.comboIndex(3), 0);
    EXPECT_TRUE(c.CalcData(4)->isEnabled());
    // Nothing typed: nothing can be used.
    c.Command3()->click();
    EXPECT_FALSE(c.unloaded());
    type(4, "T1000");
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(assigned, "T1000");
}

} // namespace
} // namespace zl
