// The window system moving the keyboard between the program's windows and
// another program, as the leave and come-back rules' tests make it move:
// each step waits until the program has been told.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "support/qt/AnotherProgram.h"

namespace zl::test {

// The window system gives the keyboard to `to` (nullptr: another program)
// and tells the program.
inline void focusTo(QWidget* to)
{
    if (to) to->activateWindow();
    else anotherProgram().requestActivate();
    QWindow* want = to ? to->windowHandle() : &anotherProgram();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == want; }, 2000))
        << "the keyboard is with " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "no window of the program");
    QApplication::processEvents();
}

// The user minimises `w` and goes to another program, then restores it.
inline void minimise(QWidget& w)
{
    w.showMinimized();
    focusTo(nullptr);
}

inline void restore(QWidget& w)
{
    w.showNormal();
    focusTo(&w);
}

// A box the window asks, shown and taking the keyboard.
inline QMessageBox* boxOf(QWidget& window)
{
    auto* box = new QMessageBox(QMessageBox::Question, "Zephlog", "Save?", QMessageBox::Yes | QMessageBox::No, &window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    focusTo(box);
    return box;
}

} // namespace zl::test
