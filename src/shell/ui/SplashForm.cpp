#include "shell/ui/SplashForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/ProgramState.h"
#include "platform/ProgramFonts.h"
#include "shell/ui/frmMain.h"

namespace zl {

namespace {
const QColor kLightBlue(176, 216, 240);
}

SplashForm::SplashForm(ProgramState& s, frmMain* main, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      s_(s), main_(main)
{
    setObjectName("SplashForm");
    // It stays in front without taking the keyboard from the start-up's
    // dialogs (a message screen closes when another window is activated).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle("Zephlog Analyzer v3.7");
    setFixedSize(480, 300);
    QFont screen = font();
    screen.setPointSizeF(WindowPoints(8));
    setFont(screen);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kLightBlue);
    setPalette(p);

    timer_.setSingleShot(true);
    timer_.setInterval(kShowMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        unload();
        close();
        if (main_)
            main_->enableAfterSplash();
        s_.history.SplashDone = 1;
    });
    timer_.start();
}

void SplashForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kLightBlue);

    // The picture: a dyno sheet with a torque and a power curve.
    const QRect sheet(24, 24, 200, 150);
    p.setPen(QPen(QColor(40, 60, 110), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(sheet, 6, 6);
    p.setPen(QPen(QColor(200, 210, 225), 1));
    for (int i = 1; i < 5; ++i) {
        p.drawLine(sheet.left() + 10, sheet.top() + i * 30, sheet.right() - 10, sheet.top() + i * 30);
        p.drawLine(sheet.left() + i * 40, sheet.top() + 10, sheet.left() + i * 40, sheet.bottom() - 10);
    }
    QPainterPath torque, power;
    torque.moveTo(sheet.left() + 12, sheet.top() + 80);
    torque.cubicTo(sheet.left() + 70, sheet.top() + 30, sheet.left() + 130, sheet.top() + 35,
                   sheet.right() - 12, sheet.top() + 70);
    power.moveTo(sheet.left() + 12, sheet.bottom() - 20);
    power.cubicTo(sheet.left() + 80, sheet.top() + 90, sheet.left() + 140, sheet.top() + 30,
                  sheet.right() - 12, sheet.top() + 40);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 30, 30), 3));
    p.drawPath(torque);
    p.setPen(QPen(QColor(20, 90, 200), 3));
    p.drawPath(power);

    // The caption large; the rest in the window's face, which is the main
    // screen's own (the first screen draws it anyway).
    QFont title = font();
    title.setPointSize(20);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(20, 30, 80));
    p.drawText(QRect(0, 190, width(), 50), Qt::AlignCenter, "Zephlog Analyzer v3.7");
    QFont maker = font();
    maker.setBold(true);
    p.setFont(maker);
    p.drawText(QRect(0, 240, width(), 30), Qt::AlignCenter, "Vantorell Inc.");
    p.setFont(font());
    p.drawText(QRect(240, 40, width() - 256, 130), Qt::AlignCenter | Qt::TextWordWrap,
               "Dyno Data Analysis\nTorque and Power\nWeather Corrected");
}

void SplashForm::closeEvent(QCloseEvent* e)
{
    unload();
    e->accept();
}

// What closing the splash does, once: the main window is enabled and
// shown and the normal pointer restored.
void SplashForm::unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    timer_.stop();
    if (main_)
        main_->enableAfterSplash();
    hide();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (main_)
        main_->show();
}

} // namespace zl
