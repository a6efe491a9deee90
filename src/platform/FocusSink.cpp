#include "platform/FocusSink.h"

#include <QKeyEvent>

namespace zl {

namespace {

bool pressingKey(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Select:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

} // namespace

FocusSink::FocusSink(QWidget* parent) : QPushButton(parent)
{
    // The program gives it the keyboard (setFocus); Tab and a click never do.
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
}

void FocusSink::keyPressEvent(QKeyEvent* e)
{
    if (pressingKey(e))
        e->accept();   // taken, so that its window does not press it either
    else
        e->ignore();
}

void FocusSink::keyReleaseEvent(QKeyEvent* e)
{
    if (pressingKey(e))
        e->accept();
    else
        e->ignore();
}

} // namespace zl
