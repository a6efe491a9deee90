/*
 * Lets the user choose a test's time and date, its operator or its engine number. In each mode
 * setup fills the lists and shows the current value in output 1, recalc puts the new one in output
 * 0, and apply takes that text back and stores it. Operator and engine number go either into the
 * open test or, in their other mode, to a callback for a new test. Time and operator changes to
 * the open test are saved at once, while an engine number just marks the test as changed.
 * LoadingChoices is raised while setup fills a name or number list.
 */
#include "calcmenu/ui/ListPickerSteps.h"

#include <algorithm>
#include <initializer_list>

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calcmenu/CalcModes.h"
#include "core/ShownPath.h"
#include "calcmenu/ListPickers.h"
#include "calcmenu/ui/ModeControls.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/EngineNumbers.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

constexpr int kOperatorItem = 23;   // test conditions: the operator

// Returns a reference, so assigning to the result changes the test itself.
std::string& specSlot(ProgramState& s, int section, int item)
{
    return s.specs.SpecStrings[s.layout.slot(section, item)];
}

} // namespace

// ---- shared ---------------------------------------------------------------------------

void PickerStepsBase::commonSetup(frmCalcData& w)
{
    // Shared layout step, run by each setup in this file. The outputs grow leftwards into the
    // captions, which are narrowed to make room. The changes are relative, so it must run once per
    // window.
    frmCalcData::moveTwips(w.Frame3D2(), 0, 100);
    for (int k = 0; k < 2; ++k) {
        WidenToTheLeft(w.CalcOutData(k), 1300);
        NarrowBy(w.CalcOutName(k), 1200);
    }
}

// For an example the write check is skipped altogether. Otherwise false means the caller has to
// stop before changing anything; `consequence` is the sentence passed on for the user.
bool PickerStepsBase::currentTestMayBeSaved(const std::string& consequence)
{
    // An example is saved into My-Tests by the save itself.
    return IsExampleTest(s_, s_.test.CurrentTestPath) ||
           TestFilesMayBeWritten(s_, services_.dialogs, kTestSpecFile, {}, consequence);
}

bool PickerStepsBase::saveCurrentTest()
{
    // The save returns nothing that is used here; its outcome is read from FileOpFailed right
    // afterwards, before another file operation can change it.
    SaveTestUnderItsName(s_, services_.dialogs, {});
    return s_.files.FileOpFailed == 0;
}

// ---- mode 15: test time and date ------------------------------------------------------

namespace {

void setTimeChoices(frmCalcData& w, const TimeDateChoices& c)
{
    // The order must match drop-downs 1 to 6, as value i goes to list i + 1. recalc joins them in
    // the same order.
    const int values[6] = {c.hour, c.minute, c.ampm, c.month, c.day, c.year};
    for (int i = 0; i < 6; ++i)
        SetChoiceQuietly(w, i + 1, values[i]);
}

} // namespace

void TestTimeSteps::setup(frmCalcData& w)
{
    commonSetup(w);
    w.growTwips(-300);
    w.setOutputText(1, s_.test.TestTime + "  " + s_.test.TestDate);
    w.Command3()->setText("Use New Time");
    ShowCommand5(w, 1000, 800, 2500, "Load Current Time/Date");
    setTimeChoices(w, TimeChoicesFromTest(s_.test.TestTime, s_.test.TestDate));
}

void TestTimeSteps::recalc(frmCalcData& w)
{
    w.setOutputText(0, TimeDateText(ChoiceText(w, 1), ChoiceText(w, 2), ChoiceText(w, 3), ChoiceText(w, 4),
                                    ChoiceText(w, 5), ChoiceText(w, 6)));
}

void TestTimeSteps::command5(frmCalcData& w, int index)
{
    if (index != 0)
        return;
    const Clock::DateTime now = services_.clock.now();
    // The choices are set quietly, so the outputs have to be recalculated by hand afterwards.
    setTimeChoices(w, TimeChoicesFromClock(now.hour, now.minute, now.month, now.day, now.year));
    w.RecalcOutputs();
}

bool TestTimeSteps::apply(frmCalcData& w)
{
    // The window stays open, the test unchanged, when it may not be saved.
    if (!currentTestMayBeSaved("The test's time and date have not been changed."))
        return false;
    // Output 0 holds time and date as one text, so SplitTimeDate has to understand what
    // TimeDateText builds.
    const auto [time, date] = SplitTimeDate(w.outputText(0));
    s_.test.TestTime = time;
    s_.test.TestDate = date;
    // Marked as changed before the save and cleared after it succeeds. A failed save still returns
    // true, with the new time in memory, but skips the number file entry.
    s_.test.TestChanged = 1;
    // A write that failed leaves the test marked as changed.
    if (!saveCurrentTest())
        return true;
    s_.test.TestChanged = 0;
    RunNumberFile(s_, services_.dialogs, 9, s_.test.CurrentTestPath);
    return true;
}

// ---- modes 16 and 17: operator ----------------------------------------------------------

void OperatorSteps::setup(frmCalcData& w)
{
    commonSetup(w);
    WidenToTheLeft(w.Combo1(1), 500);
    NarrowBy(w.CalcSpec(1), 500);
    WidenToTheLeft(w.CalcData(3), 1200);
    NarrowBy(w.CalcSpec(3), 1200);
    w.Command3()->setText("Use Operator");

    // The pick mode shows the open test's operator. Otherwise the new-test window is asked, and
    // with no callback the current name is blank.
    const std::string current = w.mode() == kCalcOperatorPick
                                    ? specSlot(s_, kSpecConditions, kOperatorItem)
                                    : (windows_.newTestOperator ? windows_.newTestOperator() : std::string());
    w.setOutputText(1, current);

    QComboBox* names = w.Combo1(1);
    w.values().LoadingChoices = 1;
    names->clear();
    std::string problem;
    const auto list = ReadOperatorList(s_, &problem);
    // No list at all selects entry 0 of drop-down 2, typing a name; a list, even an empty one,
    // selects entry 1, picking from it.
    if (!list) {
        w.setComboIndex(2, 0);
    } else {
        w.setComboIndex(2, 1);
        for (const std::string& name : *list)
            names->addItem(frmCalcData::toQt(name));
        // Takes back the choice Qt makes when the first entry is added. The search then selects
        // the first exact match, and an operator who is not listed leaves nothing chosen.
        names->setCurrentIndex(-1);
        for (size_t k = 0; k < list->size(); ++k)
            if ((*list)[k] == current) {
                names->setCurrentIndex(static_cast<int>(k));
                break;
            }
    }
    w.values().LoadingChoices = 0;
    // Reported after LoadingChoices is back at 0, so the dialog does not open in the middle of
    // loading.
    if (!problem.empty()) services_.dialogs.message(problem, MsgButtons::OK, MsgIcon::Exclamation, "Operator List");
}

void OperatorSteps::recalc(frmCalcData& w)
{
    // Entry 0 of drop-down 2 means typing. Input 3 and the name list exclude each other, so one of
    // them is enabled at a time.
    const bool typed = w.comboIndex(2) == 0;
    w.setOutputText(0, typed ? w.inputText(3) : ChoiceText(w, 1));
    w.CalcData(3)->setEnabled(typed);
    w.Combo1(1)->setEnabled(!typed);
}

bool OperatorSteps::apply(frmCalcData& w)
{
    const std::string name = w.outputText(0);
    if (w.mode() == kCalcOperatorPick) {
        // Asked before the name is stored, so a refusal leaves the test unchanged. TestChanged is
        // cleared just when the save succeeded.
        if (!currentTestMayBeSaved("The test's operator has not been changed."))
            return false;
        specSlot(s_, kSpecConditions, kOperatorItem) = name;
        if (saveCurrentTest())
            s_.test.TestChanged = 0;
    } else if (windows_.setNewTestOperator) {
        windows_.setNewTestOperator(name);
    }
    // A typed name joins the operator list in both modes; a picked one is already there.
    if (w.comboIndex(2) == 0)
        AddOperatorToList(s_, services_.dialogs, name);
    return true;
}

// ---- modes 18 and 19: engine number -------------------------------------------------------

namespace {

// The longest number shows whole where it is typed and in the two outputs:
// where the layout gives them less room, the window and the controls that
// reach to its right side grow by what is missing.
void roomForTheLongestEngineNumber(frmCalcData& w)
{
    // Measured with a run of the wide letter M, so that ordinary numbers of the same length fit
    // too.
    const QString longest(static_cast<int>(kLongestEngineNumber), QChar('M'));
    int missing = 0;
    // Finds the largest shortage in pixels. If 220 is needed and the widths are 200, 180 and 230,
    // the shortages are 20, 40 and -10, so 40 is missing.
    for (QWidget* c : std::initializer_list<QWidget*>{w.CalcData(4), w.CalcOutData(0), w.CalcOutData(1)}) {
        // Frame, margins and a blank's room on either side of the text.
        const int needed = QFontMetrics(c->font()).horizontalAdvance(longest + "  ") + 8;
        missing = std::max(missing, needed - c->width());
    }
    if (missing <= 0)
        return;
    // The window and the listed controls all grow by this one amount, converted to twips, which
    // keeps their right sides in line.
    const int more = missing * kTwipsPerPixel;
    w.setWidthTwips(w.widthTwips() + more);
    for (QWidget* c : std::initializer_list<QWidget*>{w.Frame3D1(), w.Frame3D2(), w.Frame3D3(), w.Label1(),
                                                     w.CalcOutData(0), w.CalcOutData(1), w.Combo1(1), w.Combo1(2),
                                                     w.Combo1(3), w.CalcData(4)})
        WidenBy(c, more);
}

} // namespace

void EngineNumberSteps::setup(frmCalcData& w)
{
    w.growTwips(100);
    commonSetup(w);
    WidenToTheLeft(w.Combo1(1), 500);
    NarrowBy(w.CalcSpec(1), 500);
    WidenToTheLeft(w.Combo1(2), 300);
    NarrowBy(w.CalcSpec(2), 300);
    WidenToTheLeft(w.CalcData(4), 1200);
    NarrowBy(w.CalcSpec(4), 1200);
    w.Command3()->setText("Use Number");
    // Comes after the widening above because it measures the widths those calls produce.
    roomForTheLongestEngineNumber(w);

    // Tells recalc that setup is still running, which holds back the notice about missing old
    // numbers.
    loadingList_ = 1;
    w.values().LoadingChoices = 1;
    QComboBox* numbers = w.Combo1(1);
    numbers->clear();
    w.setComboIndex(2, 1);
    std::string error;
    const auto records = ReadEngineNumbers(s_, &error);
    if (!records)
        services_.dialogs.message("The list of old Engine Numbers could not be read:\r\r    " +
                                      ShownPath(s_.path(kEngineNumberFile)) + "\r\r" + error,
                                  MsgButtons::OK, MsgIcon::Exclamation, "Engine Number");
    old_.clear();
    oldNumbers_.clear();
    // A list that could not be read is treated like an empty one: typing is selected in drop-down
    // 3, and noOldNumbers_ tells recalc there is nothing to pick.
    if (!records || records->empty()) {
        w.setComboIndex(3, 0);
        noOldNumbers_ = 1;
        w.setOutputText(1, "");
    } else {
        w.setComboIndex(3, 1);
        const std::string current = UCase(specSlot(s_, kSpecEngine, kEngineNumberItem));
        int matched = -1;
        for (size_t k = 0; k < records->size(); ++k) {
            const EngineNumberRecord& r = (*records)[k];
            // Compared without regard to case, and the first match wins. Output 1 shows the number
            // as registered, not as the test spells it.
            if (matched < 0 && UCase(r.number) == current) {
                w.setOutputText(1, r.number);
                matched = static_cast<int>(k);
            }
            // Each record adds one row here and one entry to both vectors, so a row index is valid
            // in all three. The real number is kept apart because the row may show a placeholder.
            numbers->addItem(frmCalcData::toQt(Trim(r.number).empty() ? "(blank number)" : r.number));
            oldNumbers_.push_back(r.number);
            old_.push_back({r.path, r.time, r.date});
        }
        numbers->setCurrentIndex(matched);
    }
    w.values().LoadingChoices = 0;
    loadingList_ = 0;
    // Last, since the window and its controls have changed size above.
    KeepButtonsOnWindow(w);
}

void EngineNumberSteps::advise(const std::string& number)
{
    // insert().second is false for a number already in the set, so each number brings the advice
    // once per window. Numbers that need none are not recorded.
    if (!EngineNumberNeedsAdvice(number) || !advised_.insert(number).second)
        return;
    services_.dialogs.message(kEngineNumberAdvice, MsgButtons::OK, MsgIcon::Information, "Engine Number");
}

void EngineNumberSteps::recalc(frmCalcData& w)
{
    const std::string& comment = w.values().CommentText;
    // Entry 0 of drop-down 3 means typing; otherwise an old number is picked, and drop-down 2 says
    // whether to reuse or increase it.
    if (w.comboIndex(3) == 0) {
        EnableInput(w, 4, true);
        w.Combo1(1)->setEnabled(false);
        w.Combo1(2)->setEnabled(false);
        const std::string number = Trim(w.inputText(4));
        if (number.empty()) {
            w.setOutputText(0, "");
            return;
        }
        advise(number);
        w.setOutputText(0, number);
        w.Label1()->setText(frmCalcData::toQt(comment));
        return;
    }
    w.CalcData(4)->setEnabled(false);
    w.Combo1(1)->setEnabled(true);
    w.Combo1(2)->setEnabled(true);
    // The number itself: an old test registered without one is listed by
    // a placeholder, which is no number to reuse or increase.
    const int k = w.comboIndex(1);
    const bool blank = k >= 0 && k < static_cast<int>(oldNumbers_.size()) &&
                       Trim(oldNumbers_[static_cast<size_t>(k)]).empty();
    const std::string number = blank ? std::string() : ChoiceText(w, 1);
    // Reached with nothing chosen or with a placeholder row. Output 0 is emptied so that no
    // earlier number stays behind.
    if (number.empty()) {
        w.setOutputText(0, "");
        if (noOldNumbers_ == 1) {
            // Switches to typing without raising another recalculation, so the controls for typing
            // have to be enabled by hand below.
            SetChoiceQuietly(w, 3, 0);
            if (loadingList_ != 1)
                services_.dialogs.message(kNoOldEngineNumbersNotice, MsgButtons::OK, MsgIcon::Information,
                                          "Engine Number");
        }
        w.CalcData(4)->setEnabled(true);
        // With old numbers listed, another one can still be picked.
        w.Combo1(1)->setEnabled(noOldNumbers_ != 1 && w.Combo1(1)->count() > 0);
        return;
    }
    advise(number);
    // Entry 1 of drop-down 2 increases the number. The advice above and the summary below both
    // concern the old number, not the increased one.
    w.setOutputText(0, w.comboIndex(2) == 1 ? IncreaseEngineNumber(number) : number);
    // Path, time and date of the old test; a row outside the list gives three blanks.
    const std::array<std::string, 3> details =
        k >= 0 && k < static_cast<int>(old_.size()) ? old_[static_cast<size_t>(k)] : std::array<std::string, 3>{};
    w.Label1()->setText(frmCalcData::toQt(OldEngineNumberSummary(comment, number, s_.prefs.TestFolderWord,
                                                                 details[0], details[1], details[2])));
}

bool EngineNumberSteps::apply(frmCalcData& w)
{
    const std::string number = w.outputText(0);
    QComboBox* numbers = w.Combo1(1);
    // A number that matches a listed row exactly needs a Yes before it is used again. The loop
    // stops at the first match, so there is one question at most, and a refusal returns before
    // anything is written.
    for (int k = 0; k < numbers->count(); ++k) {
        if (frmCalcData::fromQt(numbers->itemText(k)) != number)
            continue;
        if (services_.dialogs.message(ReuseEngineNumberQuestion(number), MsgButtons::YesNo, MsgIcon::Question,
                                      ReuseEngineNumberTitle(number), 1) != MsgAnswer::Yes)
            return false;
        break;
    }
    // For the open test the number is stored, entered in the number file and the test marked as
    // changed, with no save at this point. In the other mode it goes to the new-test callback, if
    // there is one.
    if (w.mode() == kCalcEngineNumberPick) {
        specSlot(s_, kSpecEngine, kEngineNumberItem) = number;
        RunNumberFile(s_, services_.dialogs, 1, s_.test.CurrentTestPath);
        s_.test.TestChanged = 1;
    } else if (windows_.setNewTestEngineNumber) {
        windows_.setNewTestEngineNumber(number);
    }
    return true;
}

} // namespace zl
