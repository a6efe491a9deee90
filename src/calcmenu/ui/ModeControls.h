// Small moves that the modes' setups make on the window's controls, in
// twips (frmCalcData keeps each control's twips, so moves add up exactly).
#pragma once

#include <string>

class QWidget;

namespace zl {

class frmCalcData;

// Moves a control `by` twips to the left and makes it `by` wider (its right
// edge stays).
void WidenToTheLeft(QWidget* w, int by);
// Makes a control `by` twips narrower (its left edge stays).
void NarrowBy(QWidget* w, int by);
// Makes a control `by` twips wider (its left edge stays).
void WidenBy(QWidget* w, int by);
// Places a control at left, top and width (its height kept, or `height`).
void PlaceTwips(QWidget* w, int left, int top, int width, int height = -1);
// Shows Command5(0) at left, top and width with `caption`.
void ShowCommand5(frmCalcData& w, int left, int top, int width, const std::string& caption, int height = 375);
// Makes the window tall enough for its four main buttons (a long comment
// frame pushes them below the height the layout rules give).
void KeepButtonsOnWindow(frmCalcData& w);
// A drop-down's choice set without the click handling (LoadingChoices 1).
void SetChoiceQuietly(frmCalcData& w, int combo, int index);
// The text of a drop-down's choice ("" when none).
std::string ChoiceText(const frmCalcData& w, int combo);
// An input (caption panel, text box and drop-down) enabled or disabled.
void EnableInput(frmCalcData& w, int index, bool on);

} // namespace zl
