#include "platform/WindowPlace.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

namespace zl {

namespace {

constexpr const char* kPlacedProperty = "zlFirstPlaced";
constexpr const char* kOpenerProperty = "zlOpener";

// The window the user works in as `window` first shows, when that is
// another window of the program on the screen.
QWidget* activeOther(const QWidget& window)
{
    QWidget* from = QApplication::activeWindow();
    return from && from != &window && from->isVisible() ? from : nullptr;
}

// The owner's menu bar and tool bars, on the screen.
std::vector<QRect> ownerBars(const QWidget& owner)
{
    std::vector<QRect> bars;
    auto add = [&](const QWidget* bar) {
        if (bar && bar->isVisible() && bar->width() > 0 && bar->height() > 0)
            bars.emplace_back(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    };
    if (const auto* main = qobject_cast<const QMainWindow*>(&owner))
        add(main->menuWidget());
    for (const QWidget* tools : owner.findChildren<QWidget*>())
        if (tools->window() == &owner &&
            (qobject_cast<const QToolBar*>(tools) || tools->property(kToolBarProperty).toBool()))
            add(tools);
    return bars;
}

// `at` moved back onto the screen of `near` where a window of `size` would
// reach past an edge.
QPoint onScreen(QPoint at, QSize size, const QWidget& near)
{
    const QScreen* screen = near.screen() ? near.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())));
        at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - size.height())));
    }
    return at;
}

} // namespace

void PlaceOverArea(QWidget& window, const QWidget& area)
{
    constexpr int kInset = 16;
    const QSize size = window.frameGeometry().size().expandedTo(window.sizeHint());
    QPoint at = area.mapToGlobal(QPoint(kInset, kInset));
    // Below the owner's menu bar and tool bars, whatever the area.
    for (const QRect& bar : ownerBars(*area.window()))
        at.setY(std::max(at.y(), bar.bottom() + 1));
    window.move(onScreen(at, size, area));
}

void PlaceOnFirstShow(QWidget& window, QWidget* openedFrom)
{
    if (!window.isWindow() || window.property(kPlacedProperty).toBool())
        return;
    switch (window.windowType()) {
    case Qt::Popup: case Qt::ToolTip: case Qt::SplashScreen: case Qt::Desktop: case Qt::SubWindow: return;
    default: break;
    }
    window.setProperty(kPlacedProperty, true);
    const QWidget* parent = window.parentWidget();
    QWidget* owner = parent ? parent->window() : nullptr;
    QWidget* from = openedFrom && openedFrom != &window && openedFrom->isVisible() ? openedFrom : activeOther(window);
    window.setProperty(kOpenerProperty, QVariant::fromValue(QPointer<QWidget>(from ? from : owner)));
    // A window of its own (no parent, or one not on the screen) is placed
    // by the window it was opened from.
    if (!owner || !owner->isVisible())
        owner = from;
    if (!owner || owner == &window || !owner->isVisible())
        return;
    const QSize size = window.frameGeometry().size().expandedTo(window.size());
    if (size.width() >= 0.9 * owner->width() && size.height() >= 0.9 * owner->height())
        return;
    if (!window.testAttribute(Qt::WA_Moved) && !qobject_cast<const QDialog*>(&window)) {
        const auto* main = qobject_cast<const QMainWindow*>(owner);
        PlaceOverArea(window, main && main->centralWidget() ? *main->centralWidget() : *owner);
    }
    const QRect mine(window.pos(), size);
    std::vector<QRect> bars = ownerBars(*owner);
    // The window the user opened it from, when that is not its parent (a
    // window kept by the main window, opened from the graph window's menu),
    // keeps its menus in reach as well.
    if (from && from != owner)
        for (const QRect& bar : ownerBars(*from))
            bars.push_back(bar);
    int below = mine.top();
    for (const QRect& bar : bars)
        if (mine.intersects(bar))
            below = std::max(below, bar.bottom() + 1);
    if (below != mine.top())
        window.move(onScreen(QPoint(mine.left(), below), size, *owner));
}

QWidget* OpenerOf(const QWidget& window)
{
    const QVariant v = window.property(kOpenerProperty);
    if (v.isValid())
        return v.value<QPointer<QWidget>>().data();
    const QWidget* parent = window.parentWidget();
    return parent && parent->window() != &window ? parent->window() : nullptr;
}

} // namespace zl
