// Small helpers the calculator modes share: reading inputs as numbers,
// enabling an input with its caption panel, showing or blanking a result.
#pragma once

#include <string>

#include "calcmenu/Drivetrain.h"

class QString;

namespace zl {

class frmCalcData;

// Inputs 1..7 read as numbers (the leading number of the text, 0 when none).
CalcNumbers CalcInputNumbers(const frmCalcData& w);
// Input i (text box or drop-down) and its caption panel enabled or not.
void EnableCalcInput(frmCalcData& w, int i, bool on);
// Output k shows `text`; an empty text disables it with its name panel.
void ShowCalcResult(frmCalcData& w, int k, const std::string& text);
// The text colour of a label (an RGB value).
void SetCalcTextColour(QWidget* label, unsigned rgb);
// A drop-down's type made plain (not bold).
void PlainCalcCombo(frmCalcData& w, int i);
// A program text with lone carriage returns as line breaks, for a label.
QString CalcLabelText(const std::string& programText);
// After a mode has put a longer text into the comment (Label1): the comment
// frame grows until the text fits, the buttons and Label5 move down with it
// and the window grows, so that nothing is cut off. It never shrinks.
void FitCalcComment(frmCalcData& w);

} // namespace zl
