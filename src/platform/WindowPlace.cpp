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
#include <QWindow>

#include "platform/OpenerLine.h"

namespace zl {

namespace {

constexpr const char* kPlacedProperty = "zlFirstPlaced";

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

namespace {

constexpr const char* kTakesPlaceProperty = "zlTakesPlace";
constexpr const char* kPlacedAtProperty = "zlPlacedAt";
constexpr const char* kCentredOnProperty = "zlCentredOn";
constexpr const char* kLineProperty = "zlLineOfOpeners";
constexpr const char* kFrameAtProperty = "zlFrameAt";
constexpr const char* kAwaitingFrameProperty = "zlAwaitingFrame";

bool leftAlone(const QWidget& window)
{
    switch (window.windowType()) {
    case Qt::Popup: case Qt::ToolTip: case Qt::SplashScreen: case Qt::Desktop: case Qt::SubWindow: return true;
    default: return false;
    }
}

// The frame the window manager has put around `window`, as the window
// system has told it (none before it has framed the window, and none
// without a window manager).
QMargins knownFrame(const QWidget& window)
{
    const QRect f = window.frameGeometry(), g = window.geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// The frame `window` has or will have: its own where the window system has
// told it, else, for a window being shown, that of another window of the
// program on the screen (the window manager frames them alike), else none.
QMargins frameOf(const QWidget& window)
{
    if (const QMargins own = knownFrame(window); !own.isNull() || !window.windowHandle())
        return own;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w->isVisible() && !leftAlone(*w) && !(w->windowFlags() & Qt::FramelessWindowHint))
            if (const QMargins m = knownFrame(*w); !m.isNull())
                return m;
    return {};
}

// The size `window` takes on the screen, its frame included.
QSize sizeOnScreen(const QWidget& window) { return window.size().grownBy(frameOf(window)); }

// Puts the frame of `window` at `at`. Where the window system does not
// know its frame yet (a window about to be shown for the first time), its
// inside goes where the frame it will have (frameOf) puts it: the title bar
// lies where it was meant to. Asking the window manager to place the frame
// itself (the window's gravity) does not hold where the window sizes
// itself before it is mapped (its layout, a message box): it is placed by
// its inside again, and its title bar would lie a frame's height higher.
// It is asked only where no window of the program shows the frame yet.
void moveFrameTo(QWidget& window, QPoint at)
{
    QWindow* handle = window.windowHandle();
    if (!handle || !knownFrame(window).isNull()) {
        window.move(at);
        return;
    }
    // Where the window manager frames it is checked as it shows it
    // (PlacedWindowMoved).
    window.setProperty(kAwaitingFrameProperty, at);
    const QMargins frame = frameOf(window);
    window.move(at + QPoint(frame.left(), frame.top()));
    if (frame.isNull())
        handle->setFramePosition(at);
}

// The windows up the line of openers of `window`, from `first`: each one,
// the window it was opened from and the window of its parent, and theirs in
// turn. A window that has closed is passed through (the line goes on from
// it) but is not kept; only windows on the screen are.
std::vector<QWidget*> upTheLine(const QWidget& window, std::vector<QWidget*> first)
{
    std::vector<QWidget*> seen, line;
    for (size_t i = 0; i < first.size(); ++i) {
        QWidget* w = first[i];
        if (!w || w == &window || std::find(seen.begin(), seen.end(), w) != seen.end())
            continue;
        seen.push_back(w);
        if (shown(w))
            line.push_back(w);
        first.push_back(OpenerOf(*w));
        if (QWidget* parent = w->parentWidget())
            first.push_back(parent->window());
    }
    return line;
}

void noteLine(QWidget& window, const std::vector<QWidget*>& line)
{
    QVariantList kept;
    for (QWidget* w : line)
        kept.push_back(QVariant::fromValue(QPointer<QWidget>(w)));
    window.setProperty(kLineProperty, kept);
}

std::vector<QWidget*> notedLine(const QWidget& window)
{
    std::vector<QWidget*> line;
    for (const QVariant& v : window.property(kLineProperty).toList())
        if (QWidget* w = v.value<QPointer<QWidget>>().data(); shown(w))
            line.push_back(w);
    return line;
}

// Where a window of `size` lies over `area`: its top left a little inside.
QPoint overArea(const QWidget& area)
{
    constexpr int kInset = 16;
    return area.mapToGlobal(QPoint(kInset, kInset));
}

// Where a window of `size` centres on `owner`.
QPoint centredOn(QSize size, const QWidget& owner)
{
    return owner.frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
}

// Puts `window` at `at`, or as near as keeps it clear of the menu bar and
// tool bars of every window of `line`: moved down below each bar it would
// cover, and onto the screen; a window too tall for the room left below
// them is made as short as that room (no shorter than it can be made: one
// that cannot sits as low as the screen allows, covering them no further
// than it must). The one place where every window's position is kept
// clear of the menus the user goes on with.
void keepClear(QWidget& window, QPoint at, const std::vector<QWidget*>& line, const QWidget& near)
{
    QSize size = sizeOnScreen(window);
    const QSize frame = size - window.size();
    std::vector<QRect> bars;
    for (const QWidget* w : line)
        for (const QRect& bar : ownerBars(*w))
            bars.push_back(bar);
    QRect r(onScreen(at, size, near), size);
    // Each bar it covers moves it below that bar; a bar further down that
    // it then covers moves it again.
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& bar : bars)
            if (r.intersects(bar) && r.top() <= bar.bottom()) {
                r.moveTop(bar.bottom() + 1);
                moved = true;
            }
    }
    const QScreen* screen = near.screen() ? near.screen() : QGuiApplication::primaryScreen();
    if (screen && r.bottom() > screen->availableGeometry().bottom()) {
        const QRect room = screen->availableGeometry();
        const int shortest = std::max(window.minimumHeight(), window.minimumSizeHint().height()) + frame.height();
        const int height = std::max(room.bottom() + 1 - r.top(), shortest);
        if (height < r.height()) {
            r.setHeight(height);
            window.resize(window.width(), height - frame.height());
        }
        if (r.bottom() > room.bottom())
            r.moveTop(std::max(room.top(), room.bottom() + 1 - r.height()));
    }
    moveFrameTo(window, r.topLeft());
    window.setProperty(kFrameAtProperty, r.topLeft());
}

} // namespace

void PlaceOverArea(QWidget& window, const QWidget& area, const std::vector<QRect>& read)
{
    const std::vector<QWidget*> line = upTheLine(window, {area.window()});
    QPoint at = overArea(area);
    const QScreen* screen = area.screen() ? area.screen() : QGuiApplication::primaryScreen();
    if (!read.empty() && screen) {
        // Every place on the screen clear of the menus of the line, the one
        // that covers the least of what is read, the nearest to the area's
        // top left of those.
        constexpr int kStep = 8;
        const QSize size = sizeOnScreen(window);
        const QRect room = screen->availableGeometry();
        std::vector<QRect> bars, seen;
        for (const QWidget* w : line)
            for (const QRect& bar : ownerBars(*w))
                bars.push_back(bar);
        for (const QRect& r : read)
            seen.emplace_back(area.mapToGlobal(r.topLeft()), r.size());
        long long leastCovered = -1, nearest = 0;
        QPoint best = at;
        for (int y = room.top(); y + size.height() <= room.bottom() + 1; y += kStep)
            for (int x = room.left(); x + size.width() <= room.right() + 1; x += kStep) {
                const QRect r(QPoint(x, y), size);
                if (std::any_of(bars.begin(), bars.end(), [&](const QRect& bar) { return r.intersects(bar); }))
                    continue;
                long long covered = 0;
                for (const QRect& part : seen) {
                    const QRect over = r.intersected(part);
                    covered += static_cast<long long>(over.width()) * over.height();
                }
                const long long dx = x - at.x(), dy = y - at.y(), distance = dx * dx + dy * dy;
                if (leastCovered < 0 || covered < leastCovered || (covered == leastCovered && distance < nearest)) {
                    leastCovered = covered;
                    nearest = distance;
                    best = QPoint(x, y);
                }
            }
        at = best;
    }
    keepClear(window, at, line, area);
}

void PlaceOnFirstShow(QWidget& window, QWidget* openedFrom, const std::vector<QWidget*>& opening, QWidget* lastActive)
{
    if (!window.isWindow() || leftAlone(window))
        return;
    // A place of an earlier showing is not checked again.
    window.setProperty(kAwaitingFrameProperty, QVariant());
    const QWidget* parent = window.parentWidget();
    QWidget* owner = parent ? parent->window() : nullptr;
    QWidget* from = openedFrom && openedFrom != &window && openedFrom->isVisible() ? openedFrom : activeOther(window);
    // A window shown while another one opens (a message of its first
    // opening) belongs to that one: the user goes on there after it.
    QWidget* opened = nullptr;
    for (QWidget* other : opening)
        if (other && other != &window && other->isVisible()) opened = other;
    // Shown while no window of the program is active and its parent is not
    // on the screen (the window it was opened from closed as it ended, as
    // the download window does): it shows over the first window up that
    // one's line of openers, or the line of the window active last, still
    // on the screen.
    if (!from && !opened && !(owner && owner->isVisible()))
        for (QWidget* gone : {openedFrom, lastActive, owner})
            if (!from && gone && gone != &window) {
                const std::vector<QWidget*> line = upTheLine(window, {gone});
                if (!line.empty()) from = line.front();
            }
    // Noted at every showing: a window kept (hidden, not deleted) and shown
    // again is opened from wherever the user is then, and its close goes
    // back there, not to where it was opened first.
    NoteOpener(window, opened, from);
    if (window.property(kPlacedProperty).toBool())
        return;
    window.setProperty(kPlacedProperty, true);
    // A window of its own (no parent, or one not on the screen) is placed
    // by the window it was opened from.
    if (!owner || !owner->isVisible())
        owner = from ? from : opened;
    const bool moved = window.testAttribute(Qt::WA_Moved);
    // Where its own code put it is where its frame goes, on the screen
    // (the title bar with the window manager's buttons in reach).
    auto asPut = [&] {
        if (moved && !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            moveFrameTo(window, onScreen(window.pos(), sizeOnScreen(window), window));
    };
    if (!owner || owner == &window || !owner->isVisible())
        return asPut();
    const QSize size = sizeOnScreen(window);
    const bool dialog = qobject_cast<const QDialog*>(&window) != nullptr;
    // A window that takes its owner's place is where the user works next.
    // A size alone does not make one: a screen sized to fit under the
    // owner's menus (Dyno Specs) is placed below them as any other.
    if ((window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ||
        (moved && !dialog && size.width() >= 0.9 * owner->width() && size.height() >= 0.9 * owner->height())) {
        window.setProperty(kTakesPlaceProperty, true);
        return asPut();
    }
    QPoint at = window.pos();
    if (dialog && !moved) {
        // Centred here rather than by the dialog's own showing, which
        // comes after this and knows no owner without a parent.
        at = centredOn(size, *owner);
        window.setProperty(kCentredOnProperty, QVariant::fromValue(QPointer<QWidget>(owner)));
    } else if (!moved) {
        const auto* main = qobject_cast<const QMainWindow*>(owner);
        at = overArea(main && main->centralWidget() ? *main->centralWidget() : *owner);
    }
    std::vector<QWidget*> first{owner, from};
    first.insert(first.end(), opening.begin(), opening.end());
    const std::vector<QWidget*> line = upTheLine(window, first);
    noteLine(window, line);
    keepClear(window, at, line, *owner);
    window.setProperty(kPlacedAtProperty, QRect(window.pos(), window.size()));
}

void PlaceAfterFirstShowing(QWidget& window)
{
    const QVariant placed = window.property(kPlacedAtProperty);
    if (!placed.isValid())
        return;
    window.setProperty(kPlacedAtProperty, QVariant());
    const QRect was = placed.toRect();
    if (QRect(window.pos(), window.size()) == was)
        return;
    // A message box sizes itself in its show event: centred again at its
    // size, unless its own code moved it meanwhile.
    QPoint at = window.pos() == was.topLeft() ? window.property(kFrameAtProperty).toPoint() : window.pos();
    const QWidget* centredOnOwner = window.property(kCentredOnProperty).value<QPointer<QWidget>>().data();
    if (centredOnOwner && centredOnOwner->isVisible() && window.pos() == was.topLeft())
        at = centredOn(sizeOnScreen(window), *centredOnOwner);
    const std::vector<QWidget*> line = notedLine(window);
    keepClear(window, at, line, centredOnOwner ? *centredOnOwner : line.empty() ? window : *line.front());
}

void PlacedWindowMoved(QWidget& window, bool activated)
{
    const QVariant awaited = window.property(kAwaitingFrameProperty);
    if (!awaited.isValid() || !window.isVisible())
        return;
    if (activated) {
        window.setProperty(kAwaitingFrameProperty, QVariant());
        return;
    }
    QWindow* handle = window.windowHandle();
    if (!handle || !handle->isExposed())
        return;
    // Where its inside is on the screen, as the window system last told
    // it (the window's own geometry may still hold the request made before
    // the frame was known), against where the placement put it.
    const QPoint placed = awaited.toPoint();
    const QMargins frame = frameOf(window);
    const QPoint inside = placed + QPoint(frame.left(), frame.top());
    if (window.mapToGlobal(QPoint(0, 0)) == inside)
        return;
    // Asked again by the position of its inside, which the window manager
    // takes as the inside's whatever the window asked before; by way of a
    // point beside it, since a request for the position the window is
    // taken to have already is not sent.
    handle->setPosition(inside + QPoint(0, 1));
    handle->setPosition(inside);
}

bool TakesOwnersPlace(const QWidget& window)
{
    return window.property(kTakesPlaceProperty).toBool() ||
           (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

} // namespace zl
