#include "platform/ProgramFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>

namespace zl {

namespace {

// 10 pixels on a 96-dot screen: letters average 5.8 pixels, as near the
// layouts' 6 as the face's whole-pixel sizes come.
constexpr double kWindowPoints = 7.5;
constexpr double kLayoutPoints = 8.25;

} // namespace

double WindowPoints(double windowsPoints)
{
    return windowsPoints * kWindowPoints / kLayoutPoints;
}

namespace {

double widest(const QFont& f, const QString& text)
{
    const QFontMetricsF fm(f);
    double w = 0;
    for (const QString& line : text.split('\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

void narrow(QWidget* w)
{
    QFont f = w->font();
    f.setFamily(kNarrowFontFamily);
    w->setFont(f);
}

// Whether the text was cut, and the control narrowed for it.
bool narrowIfCut(QWidget* w, const QString& text, double room)
{
    if (text.isEmpty() || widest(w->font(), text) <= room)
        return false;
    narrow(w);
    return true;
}

// A caption panel: a framed label of one line of text.
bool captionPanel(const QLabel* l)
{
    return l->frameShape() != QFrame::NoFrame && !l->text().isEmpty() && l->pixmap().isNull() && !l->wordWrap();
}

// Two caption panels of one form's column: one above the other at one left
// edge, a row or so apart.
bool sameColumn(const QLabel* a, const QLabel* b)
{
    const QRect ra = a->geometry(), rb = b->geometry();
    const int apart = std::abs(ra.top() - rb.top());
    return a->parentWidget() == b->parentWidget() && std::abs(ra.left() - rb.left()) <= 1 && apart > 0 &&
           apart <= 2 * std::max(ra.height(), rb.height());
}

// The space a label's frame, margin and indent take from its width: a
// framed label without an indent of its own keeps half an "x" on its
// aligned side, and as much on the other.
double labelChrome(const QLabel& l)
{
    int indent = l.indent();
    if (indent < 0 && l.frameWidth() > 0) {
        // The caption keeps as clear of its box's far edge as of its near
        // one, or it reads as cut there.
        const int half = static_cast<int>(QFontMetricsF(l.font()).horizontalAdvance('x') / 2);
        return 2 * l.frameWidth() + 2 * l.margin() + 2 * half;
    }
    return 2 * l.frameWidth() + 2 * l.margin() + std::max(indent, 0);
}

} // namespace

int LabelWidthFor(const QLabel& label)
{
    return static_cast<int>(std::ceil(widest(label.font(), label.text()) + labelChrome(label)));
}

void NarrowWhereCut(QWidget& window)
{
    std::vector<QLabel*> narrowed;
    for (QLabel* l : window.findChildren<QLabel*>()) {
        if (l->wordWrap() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
            continue;
        if (narrowIfCut(l, l->text(), l->width() - labelChrome(*l)))
            narrowed.push_back(l);
    }
    // A narrowed caption panel takes its column of captions with it: one
    // caption in another face than those above and below it reads as a
    // lesser one.
    for (size_t k = 0; k < narrowed.size(); ++k) {
        if (!captionPanel(narrowed[k]) || !narrowed[k]->parentWidget())
            continue;
        for (QLabel* o : narrowed[k]->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (captionPanel(o) && sameColumn(narrowed[k], o) && o->font().family() != narrowed[k]->font().family()) {
                narrow(o);
                narrowed.push_back(o);
            }
    }
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        QString text = b->text();
        text.remove('&');
        narrowIfCut(b, text, b->width() - 8);
    }
}

void UseProgramFonts()
{
    QFont::insertSubstitution("MS Sans Serif", kWindowFontFamily);
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Times New Roman", "Liberation Serif");
    QFont::insertSubstitution("Courier New", "Liberation Mono");
    QFont f(kWindowFontFamily);
    f.setPointSizeF(kWindowPoints);
    QApplication::setFont(f);
}

} // namespace zl
