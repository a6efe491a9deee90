#include "platform/WindowPlace.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

namespace zl {

void PlaceOverArea(QWidget& window, const QWidget& area)
{
    constexpr int kInset = 16;
    const QSize size = window.frameGeometry().size().expandedTo(window.sizeHint());
    QPoint at = area.mapToGlobal(QPoint(kInset, kInset));
    // Below the owner's menu bar and tool bars, whatever the area.
    if (const auto* owner = qobject_cast<const QMainWindow*>(area.window())) {
        int below = at.y();
        if (const QMenuBar* bar = owner->menuBar(); bar && bar->isVisible())
            below = std::max(below, bar->mapToGlobal(QPoint(0, bar->height())).y());
        for (const QWidget* tools : owner->findChildren<QWidget*>())
            if ((qobject_cast<const QToolBar*>(tools) || tools->property(kToolBarProperty).toBool()) &&
                tools->isVisible())
                below = std::max(below, tools->mapToGlobal(QPoint(0, tools->height())).y());
        at.setY(below);
    }
    const QScreen* screen = area.screen() ? area.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())));
        at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - size.height())));
    }
    window.move(at);
}

} // namespace zl
