// A mode's own steps in the calculation menu.
//
// The window frmCalcData does what every mode shares: it reads the mode's
// layout file, lays the controls out, checks typed numbers, moves the focus
// on Enter and the arrow keys, prints, closes on Cancel and on leaving, and
// runs the common part of "Use Calc Value". Everything a mode adds goes in
// one CalcModeSteps subclass, made by MakeCalcModeSteps (CalcModeSteps.cpp)
// when the window opens in that mode:
//
//   setup         step 4 of opening, after the layout and before the first
//                 RecalcOutputs (move controls, fill lists, set captions,
//                 set KeepCalcOpen = 22 where the mode keeps the window
//                 open until its first loss of focus);
//   recalc        RecalcOutputs: the mode's work (runs at the end of
//                 opening, after a valid edit, a drop-down click while
//                 LoadingChoices is 0, and a click in List1);
//   comboClicked  the mode's own click step on drop-down i, before recalc;
//   inputLeft     a text input is being left: steps before the range check
//                 (false ends the handling);
//   precheck      "Use Calc Value" before the output check (false keeps the
//                 window open);
//   apply         "Use Calc Value" after the output check: the mode's
//                 apply step; true closes the window, false keeps it open
//                 (after the mode's own message);
//   command5 / command8 / listClicked / command5Closes
//                 the extra buttons and List1;
//   command6 / command7 / popupItem
//                 the Read buttons, the calibration table's row buttons and
//                 the items of the "Details" pop-up menu;
//   unload        the window is unloading (any way).
//
// A mode without steps of its own opens and lays out its file; its "Use
// Calc Value" only runs the common checks and closes.
#pragma once

#include <memory>

namespace zl {

class frmCalcData;
struct CalcMenuWindows;
struct ProgramState;
struct Services;

class CalcModeSteps {
public:
    virtual ~CalcModeSteps() = default;
    virtual void setup(frmCalcData&) {}
    virtual void recalc(frmCalcData&) {}
    virtual void comboClicked(frmCalcData&, int /*index*/) {}
    virtual bool inputLeft(frmCalcData&, int /*index*/) { return true; }
    virtual bool precheck(frmCalcData&) { return true; }
    virtual bool apply(frmCalcData&) { return true; }
    virtual void command5(frmCalcData&, int /*index*/) {}
    // Whether pressing Command5(index) closes the window (Command5(1) does,
    // unless a mode gives it an action of its own).
    virtual bool command5Closes(int index) const { return index == 1; }
    virtual void command8(frmCalcData&, int /*index*/) {}
    virtual void listClicked(frmCalcData&) {}
    virtual void command6(frmCalcData&, int /*index*/) {}
    virtual void command7(frmCalcData&, int /*index*/) {}
    // 0 "Set Filtering", 1 "Set Expected Maximum Value".
    virtual void popupItem(frmCalcData&, int /*index*/) {}
    virtual void unload(frmCalcData&) {}
};

// The steps of `mode`; a mode built only by the framework gets the plain
// CalcModeSteps.
std::unique_ptr<CalcModeSteps> MakeCalcModeSteps(int mode, ProgramState& s, Services& services,
                                                 const CalcMenuWindows& windows);
// True for the modes whose own steps are built: their openers are enabled.
bool CalcModeStepsBuilt(int mode);

} // namespace zl
