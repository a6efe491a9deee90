#include "platform/WindowPlace.h"

#include <algorithm>
#include <vector>

#include <QAbstractButton>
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

bool shown(const QWidget* w) { return w && w->isVisible() && w->width() > 0 && w->height() > 0; }

// The owner's menu bar and tool bars, on the screen.
std::vector<QRect> ownerBars(const QWidget& owner)
{
    std::vector<QRect> bars;
    auto add = [&](const QWidget* bar) {
        if (shown(bar))
            bars.emplace_back(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    };
    if (const auto* main = qobject_cast<const QMainWindow*>(&owner))
        add(main->menuWidget());
    for (const QWidget* tools : ToolBarsOf(owner))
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

std::vector<const QWidget*> ToolBarsOf(const QWidget& window)
{
    // No taller than a row of buttons with its margins.
    constexpr int kTallestStrip = 48;
    std::vector<const QWidget*> bars;
    for (const QToolBar* tools : window.findChildren<QToolBar*>())
        if (tools->window() == &window && shown(tools))
            bars.push_back(tools);
    const auto* main = qobject_cast<const QMainWindow*>(&window);
    const QWidget* area = main && main->centralWidget() ? main->centralWidget() : &window;
    for (const QObject* o : area->children()) {
        if (!o->isWidgetType())
            continue;
        const auto* strip = static_cast<const QWidget*>(o);
        if (strip->isWindow() || !shown(strip) || qobject_cast<const QToolBar*>(strip) ||
            qobject_cast<const QMenuBar*>(strip) || qobject_cast<const QAbstractButton*>(strip))
            continue;
        if (strip->y() > 2 || strip->height() > kTallestStrip || strip->width() < area->width() / 2)
            continue;
        const auto buttons = strip->findChildren<QAbstractButton*>();
        if (std::any_of(buttons.begin(), buttons.end(), [](const QAbstractButton* b) { return b->isVisible(); }))
            bars.push_back(strip);
    }
    return bars;
}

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

void PlaceOnFirstShow(QWidget& window, QWidget* openedFrom, const std::vector<QWidget*>& opening)
{
    if (!window.isWindow())
        return;
    switch (window.windowType()) {
    case Qt::Popup: case Qt::ToolTip: case Qt::SplashScreen: case Qt::Desktop: case Qt::SubWindow: return;
    default: break;
    }
    const QWidget* parent = window.parentWidget();
    QWidget* owner = parent ? parent->window() : nullptr;
    QWidget* from = openedFrom && openedFrom != &window && openedFrom->isVisible() ? openedFrom : activeOther(window);
    // A window shown while another one opens (a message of its first
    // opening) belongs to that one: the user goes on there after it.
    QWidget* opened = nullptr;
    for (QWidget* other : opening)
        if (other && other != &window && other->isVisible()) opened = other;
    // Noted at every showing: a window kept (hidden, not deleted) and shown
    // again is opened from wherever the user is then, and its close goes
    // back there, not to where it was opened first.
    window.setProperty(kOpenerProperty, QVariant::fromValue(QPointer<QWidget>(opened ? opened : from ? from : owner)));
    if (window.property(kPlacedProperty).toBool())
        return;
    window.setProperty(kPlacedProperty, true);
    // A window of its own (no parent, or one not on the screen) is placed
    // by the window it was opened from.
    if (!owner || !owner->isVisible())
        owner = from ? from : opened;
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
    // A window being opened shows over its opener at once: its menus are
    // where the user works next, whichever window is active meanwhile.
    for (const QWidget* other : opening)
        if (other && other != &window && other != owner && other != from && other->isVisible())
            for (const QRect& bar : ownerBars(*other))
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
