/*
 * Adjusts the calculation window's controls for the modes' setups. The move helpers read a
 * control's rectangle in twips, change it and write it back; the others choose drop-down rows,
 * read their text, switch inputs on or off and grow the window. They keep no state of their own.
 */
#include "calcmenu/ui/ModeControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calcmenu/ui/frmCalcData.h"

namespace zl {

void WidenToTheLeft(QWidget* w, int by)
{
    TwipsRect r = frmCalcData::twipsRect(w);
    r.left -= by;
    r.width += by;
    frmCalcData::setTwipsRect(w, r);
}

void NarrowBy(QWidget* w, int by)
{
    TwipsRect r = frmCalcData::twipsRect(w);
    r.width -= by;
    frmCalcData::setTwipsRect(w, r);
}

void WidenBy(QWidget* w, int by) { NarrowBy(w, -by); }

void PlaceTwips(QWidget* w, int left, int top, int width, int height)
{
    const TwipsRect r = frmCalcData::twipsRect(w);
    frmCalcData::setTwipsRect(w, {left, top, width, height < 0 ? r.height : height});
}

void ShowCommand5(frmCalcData& w, int left, int top, int width, const std::string& caption, int height)
{
    QPushButton* b = w.Command5(0);
    frmCalcData::setTwipsRect(b, {left, top, width, height});
    b->setText(frmCalcData::toQt(caption));
    b->show();
    b->setEnabled(true);
    b->raise();
}

void SetChoiceQuietly(frmCalcData& w, int combo, int index)
{
    // The earlier value is put back rather than 0, so a call made while a setup is loading does
    // not end the loading early.
    const int before = w.values().LoadingChoices;
    w.values().LoadingChoices = 1;
    w.setComboIndex(combo, index);
    w.values().LoadingChoices = before;
}

std::string ChoiceText(const frmCalcData& w, int combo)
{
    const QComboBox* c = w.Combo1(combo);
    return c->currentIndex() < 0 ? std::string() : frmCalcData::fromQt(c->currentText());
}

void EnableInput(frmCalcData& w, int index, bool on)
{
    w.CalcSpec(index)->setEnabled(on);
    w.CalcData(index)->setEnabled(on);
    // Inputs above 10 have no drop-down to switch.
    if (index <= 10)
        w.Combo1(index)->setEnabled(on);
}

} // namespace zl

namespace zl {

void KeepButtonsOnWindow(frmCalcData& w)
{
    constexpr int kMargin = 90;
    const TwipsRect b = frmCalcData::twipsRect(w.Command1());
    // For example, at 15 twips per pixel, a button at top 5000 with height 375 needs 5465 twips; a
    // window 350 pixels high has 5250 and grows by 215. A taller window is never shrunk.
    const int needed = b.top + b.height + kMargin - w.height() * kTwipsPerPixel;
    if (needed > 0)
        w.growTwips(needed);
}

} // namespace zl
