// A text box of several lines, as every window of the program has it: Tab
// and Shift+Tab move the focus on to the next control and back, as they do
// from every other control, so the window's buttons stay in reach of the
// keyboard; Enter starts a new line.
#pragma once

#include <QPlainTextEdit>

namespace zl {

inline QPlainTextEdit* NewTextBox(QWidget* parent = nullptr)
{
    auto* box = new QPlainTextEdit(parent);
    box->setTabChangesFocus(true);
    return box;
}

} // namespace zl
