// A window's button kept off its visible area, as on the desktop the program
// came from: a click on the window's background (or a caption) gives it the
// keyboard, so that the input being edited is left and checked, and some
// windows press it from code. No one can see it, so no key of the user
// reaches it: Tab and Shift+Tab pass it by, and Space or Enter while it holds
// the keyboard press nothing (the other keys, Escape among them, go on to the
// window).
#pragma once

#include <QPushButton>

namespace zl {

class FocusSink : public QPushButton {
public:
    explicit FocusSink(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
};

} // namespace zl
