/*
 * Gives the calculator modes common ways to read inputs, switch controls, show results and fit a
 * long comment. The functions keep no state: each works on the window or label it is given. Sizes
 * are measured in pixels but changed in twips, so a mode that sets a comment text must do so
 * before calling FitCalcComment.
 */
#include "calcmenu/ui/CalculatorControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

#include "calcmenu/ui/frmCalcData.h"
#include "core/VbText.h"
#include "platform/ShownText.h"

#include <algorithm>

namespace zl {

CalcNumbers CalcInputNumbers(const frmCalcData& w)
{
    // Slot 0 stays 0, so that a number's index is the same as its input's number.
    CalcNumbers a{};
    for (int i = 1; i < static_cast<int>(a.size()); ++i)
        a[static_cast<size_t>(i)] = Val(w.inputText(i));
    return a;
}

void EnableCalcInput(frmCalcData& w, int i, bool on)
{
    w.CalcSpec(i)->setEnabled(on);
    // An input number may have both a text box and a drop-down; only the one shown in this mode is
    // switched. Drop-downs are asked for only up to number 10.
    if (w.CalcData(i)->isVisibleTo(&w))
        w.CalcData(i)->setEnabled(on);
    if (i <= 10 && w.Combo1(i)->isVisibleTo(&w))
        w.Combo1(i)->setEnabled(on);
}

void ShowCalcResult(frmCalcData& w, int k, const std::string& text)
{
    w.setOutputText(k, text);
    w.CalcOutData(k)->setEnabled(!text.empty());
    w.CalcOutName(k)->setEnabled(!text.empty());
}

void SetCalcTextColour(QWidget* label, unsigned rgb)
{
    QPalette p = label->palette();
    // The colour is packed as red, green, blue from the high byte down, so 0xFF8000 gives 255,
    // 128, 0.
    const QColor c(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                   static_cast<int>(rgb & 0xff));
    // The disabled group is left out, so a disabled label keeps its usual grey.
    p.setColor(QPalette::Active, QPalette::WindowText, c);
    p.setColor(QPalette::Inactive, QPalette::WindowText, c);
    label->setPalette(p);
}

void PlainCalcCombo(frmCalcData& w, int i)
{
    QFont f = w.Combo1(i)->font();
    f.setBold(false);
    w.Combo1(i)->setFont(f);
}

QString CalcLabelText(const std::string& programText)
{
    return ShownText(programText);
}

void FitCalcComment(frmCalcData& w)
{
    QLabel* label = w.Label1();
    if (!w.Frame3D3()->isVisibleTo(&w))
        return;
    // Four pixels are added as a margin. A text needing 40 pixels in a label of 30 grows it by 14,
    // converted to twips for the moves below.
    const int needPx = label->heightForWidth(label->width()) + 4;
    const int grow = std::max(0, needPx - label->height()) * kTwipsPerPixel;
    QWidget* below[] = {w.Command1(), w.Command2(), w.Command3(), w.Command4(), w.Label5()};
    if (grow > 0) {
        TwipsRect l = frmCalcData::twipsRect(label);
        l.height += grow;
        frmCalcData::setTwipsRect(label, l);
        TwipsRect f = frmCalcData::twipsRect(w.Frame3D3());
        f.height += grow;
        frmCalcData::setTwipsRect(w.Frame3D3(), f);
        for (QWidget* b : below)
            frmCalcData::moveTwips(b, 0, grow);
        w.growTwips(grow);
    }
    // The buttons stay inside the window.
    int bottom = 0;
    for (QWidget* b : below)
        if (b->isVisibleTo(&w))
            bottom = std::max(bottom, b->geometry().bottom() + 1);
    // Command4 counts even when hidden, so its place stays inside the window.
    bottom = std::max(bottom, w.Command4()->geometry().bottom() + 1);
    const int marginPx = 8;
    if (bottom + marginPx > w.height())
        w.growTwips((bottom + marginPx - w.height()) * kTwipsPerPixel);
}

} // namespace zl
