/*
 * Fills the test-conditions specs either from a saved vehicle description or from a figure worked
 * out of engine and dyno RPMs. In the first tool, loadDescriptions puts the vehicles into table_
 * and the drop-down in the same order, so a list position finds the table entry again in recalc
 * and apply. In the second, recalc computes from inputs 2 and 3, which are typed or written by the
 * live read in command5. Both apply methods take text from output 0, so recalc must have run for
 * the current choice before them.
 */
#include "calcmenu/ui/VehicleSteps.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calcmenu/VehicleCalcs.h"
#include "comms/CalibrationRead.h"
#include "calcmenu/ui/LoggerReadCheck.h"
#include "calcmenu/ui/ModeControls.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "specs/HelpFile.h"

namespace zl {

namespace {

constexpr int kVehicleNameItem = 14;   // test conditions: 14 name, 15 tire radius, 16 gear, 17 final drive
constexpr int kRollsDiameterItem = 10; // dyno: the rolls' outside diameter

// Returns a reference into SpecStrings, so assigning to the result changes the stored spec itself.
std::string& conditionsItem(ProgramState& s, int item)
{
    return s.specs.SpecStrings[s.layout.slot(kSpecConditions, item)];
}

} // namespace

// ---- mode 27: saved vehicle descriptions ----------------------------------------------

void VehicleOpenSteps::setup(frmCalcData& w)
{
    w.Command3()->setText("Use Vehicle");
    ShowCommand5(w, 2700, 440, 1000, "Delete");
    table_.clear();
    WidenToTheLeft(w.CalcOutData(0), 1500);
    NarrowBy(w.CalcOutName(0), 1500);
    WidenToTheLeft(w.Combo1(1), 400);
    NarrowBy(w.CalcSpec(1), 400);
    const FileLook look = loadDescriptions(w);
    KeepButtonsOnWindow(w);
    // A file of descriptions that is there but does not read is named, not
    // taken for none saved.
    if (look.unusable())
        services_.dialogs.message(VehicleFileProblemText(s_, look, "No saved Vehicle Description can be opened."),
                                  MsgButtons::OK, MsgIcon::Exclamation, "Open Vehicle Description");
    else if (table_.empty())
        services_.dialogs.message("No vehicle Descriptions have been Saved yet.", MsgButtons::OK, MsgIcon::None,
                                  "Open Vehicle Description");
}

FileLook VehicleOpenSteps::loadDescriptions(frmCalcData& w)
{
    QComboBox* list = w.Combo1(1);
    // LoadingChoices is raised around the whole rebuild, because clear, addItem and
    // setCurrentIndex can each change the current index and make the combo box signal a choice
    // nobody made.
    w.values().LoadingChoices = 1;
    list->clear();
    table_.clear();
    FileLook look;
    // When nothing can be read, table_ stays empty and look carries the reason back to setup,
    // which picks its message from the two.
    if (const auto read = ReadVehicleDescriptions(s_, &look))
        table_ = CompleteVehicleDescriptions(*read);
    for (const VehicleDescription& d : table_)
        list->addItem(frmCalcData::toQt(d.name));
    // Qt makes the first item added to an empty combo box current, so the index goes back to -1
    // and no vehicle counts as picked until the user chooses one.
    list->setCurrentIndex(-1);
    w.values().LoadingChoices = 0;
    return look;
}

void VehicleOpenSteps::recalc(frmCalcData& w)
{
    const int k = w.comboIndex(1);
    if (k < 0 || k >= static_cast<int>(table_.size())) {
        w.setOutputText(0, "");
        w.Label1()->setText(frmCalcData::toQt(kPickVehiclePrompt));
        return;
    }
    const VehicleDescription& d = table_[static_cast<size_t>(k)];
    w.setOutputText(0, ChoiceText(w, 1));
    w.Label1()->setText(frmCalcData::toQt(VehicleSummary(d.name, d.values)));
}

bool VehicleOpenSteps::apply(frmCalcData& w)
{
    const int k = w.comboIndex(1);
    if (k < 0 || k >= static_cast<int>(table_.size())) {
        services_.dialogs.message("No Vehicle was picked.", MsgButtons::OK, MsgIcon::None, "Open Vehicle Description");
        // With no valid pick the method still returns true, but the specs are left untouched.
        return true;
    }
    const VehicleDescription& d = table_[static_cast<size_t>(k)];
    conditionsItem(s_, kVehicleNameItem) = w.outputText(0);
    // The three values follow the name item in order: i = 0, 1, 2 writes items 15, 16 and 17, that
    // is tire radius, gear and final drive.
    for (int i = 0; i < 3; ++i)
        conditionsItem(s_, kVehicleNameItem + 1 + i) = d.values[static_cast<size_t>(i)];
    return true;
}

void VehicleOpenSteps::command5(frmCalcData& w, int)
{
    const int k = w.comboIndex(1);
    if (k < 0) {
        services_.dialogs.message("No Vehicle was picked.", MsgButtons::OK, MsgIcon::None, "Delete Vehicle Description");
        return;
    }
    if (services_.dialogs.message("Delete Vehicle " + w.outputText(0) + " ?", MsgButtons::YesNo, MsgIcon::Question,
                                  "Delete Vehicle Description?") != MsgAnswer::Yes)
        return;
    DeleteVehicleDescription(s_, services_.dialogs, k);
    // Positions after a removed vehicle shift, so list and table are rebuilt together. The reload
    // leaves index -1, for which recalc empties output 0 and shows the prompt again.
    loadDescriptions(w);
    w.RecalcOutputs();
}

// ---- mode 28: measurement from engine and dyno RPMs -----------------------------------

void MeasureSlipSteps::setup(frmCalcData& w)
{
    // A little shorter than usual, so that it stays clear of the group frame.
    ShowCommand5(w, 800, 900, 3000, "Measure Both RPMs from Dyno", 345);
    // Without the live readings the RPMs can only be typed.
    w.Command5(0)->setEnabled(static_cast<bool>(windows_.readCurrentValues));
    // Input rows, frames and buttons all move by the same 250 twips, which keeps their spacing to
    // each other.
    for (int i = 1; i <= 3; ++i) {
        frmCalcData::moveTwips(w.CalcSpec(i), 0, 250);
        frmCalcData::moveTwips(w.CalcData(i), 0, 250);
        frmCalcData::moveTwips(w.Combo1(i), 0, 250);
    }
    for (QWidget* c : {static_cast<QWidget*>(w.Frame3D1()), static_cast<QWidget*>(w.Frame3D2()),
                       static_cast<QWidget*>(w.Frame3D3()), static_cast<QWidget*>(w.Command1()),
                       static_cast<QWidget*>(w.Command2()), static_cast<QWidget*>(w.Command3()),
                       static_cast<QWidget*>(w.Command4())})
        frmCalcData::moveTwips(c, 0, 250);
    // The window grows with them, so that the buttons stay on it.
    KeepButtonsOnWindow(w);

    std::string note;
    const auto help = ReadScreenHelp(s_, kSpecConditions);
    // A stored value that is zero or not numeric cannot serve as a known figure for measuring the
    // others, so that item is preselected and the drop-down locked. List positions run from 0, so
    // item 16 becomes choice 1.
    for (int item = 15; item <= 17; ++item) {
        if (Val(conditionsItem(s_, item)) != 0)
            continue;
        SetChoiceQuietly(w, 1, item - 15);
        w.Combo1(1)->setEnabled(false);
        // The item's name comes from the screen help. If the help is too short or has no caption
        // there, the note says "item 16" instead.
        const auto& caption = static_cast<size_t>(item) < help.size() ? help[static_cast<size_t>(item)].caption
                                                                        : std::optional<std::string>{};
        note = OnlyMeasurableNote(caption ? Trim(*caption) : "item " + std::to_string(item));
    }
    // Kept with the window's values because recalc puts it in front of the rolls text each time it
    // rewrites the label.
    w.values().CommentText = note;
}

void MeasureSlipSteps::recalc(frmCalcData& w)
{
    const int position = w.comboIndex(1);
    const bool chosen = position >= 0 && position <= 2;
    // The RPM inputs open only once it is known which figure they are to measure.
    for (int i = 2; i <= 3; ++i) {
        w.CalcSpec(i)->setEnabled(chosen);
        w.CalcData(i)->setEnabled(chosen);
    }
    if (!chosen) {
        w.setOutputText(0, "");
        w.setOutputText(1, "");
        w.Label1()->setText(frmCalcData::toQt(kMeasureFirstPrompt));
        return;
    }
    const std::string current = conditionsItem(s_, 15 + position);
    const std::string rolls = s_.specs.SpecStrings[s_.layout.slot(kSpecDyno, kRollsDiameterItem)];
    // Output 1 shows the value stored now, next to the newly measured one in output 0.
    w.setOutputText(1, current);
    w.Label1()->setText(
        frmCalcData::toQt(w.values().CommentText + "Calculations based on Dyno Rolls OD of " + rolls));
    const SlipFigures f{Val(rolls), Val(conditionsItem(s_, 15)), Val(conditionsItem(s_, 16)),
                        Val(conditionsItem(s_, 17))};
    // The range check above lets position be cast to SlipMeasure. Output 0 is written only when a
    // result comes back.
    if (const auto measured = MeasureFromRpms(static_cast<SlipMeasure>(position), f, Val(w.inputText(2)),
                                              Val(w.inputText(3)), current))
        w.setOutputText(0, *measured);
}

void MeasureSlipSteps::command5(frmCalcData& w, int)
{
    if (!windows_.readCurrentValues)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so each set needs one restore. The destructor gives it on every
    // return path below.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    if (LoggerNeedsCheckBeforeRead(s_)) {
        if (!CheckLoggerBeforeRead(s_, services_, windows_, w))
            return;
        if (s_.ui.BoxConfigMatch == -1)
            return;   // refused: the inputs stay as they were
    }
    // The engine writes the engine RPM into input 2 and the dyno RPM into
    // input 3, while the window is still there to take them.
    struct RpmInputs : CalibrationReadTarget {
        frmCalcData& w;
        explicit RpmInputs(frmCalcData& window) : w(window) {}
        void setInput(int index, const std::string& text) override
        {
            if (!w.unloaded() && (index == 2 || index == 3))
                w.setInputText(index, text);
        }
    } target(w);
    s_.flags.StopReadings = 0;
    s_.live.UsbRxMode = 0;
    // The target is a local object, so the reading must be done with it by the time this call
    // returns.
    windows_.readCurrentValues(kLiveModeSlip, 0, target);
    // The window may have been closed during the reading, and then there are no outputs left to
    // recalculate.
    if (!w.unloaded())
        w.RecalcOutputs();
}

bool MeasureSlipSteps::apply(frmCalcData& w)
{
    const int position = w.comboIndex(1);
    if (position < 0 || position > 2)
        return true;
    // Position 2, for example, overwrites item 17 with the text of output 0 as it stands.
    conditionsItem(s_, 15 + position) = w.outputText(0);
    return true;
}

} // namespace zl
