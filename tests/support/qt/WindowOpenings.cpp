/*
 * Keeps one record per top-level widget in a shared map and turns faulty openings into test
 * failures. An event filter on the application fills the record from native-window and show
 * events, and the event-loop hook adds what turned the loop while the widget counted as visible
 * but its native window did not. The application object must exist before watching starts, and
 * openings that happened earlier are not recorded.
 */
#include "support/qt/WindowOpenings.h"

#include <map>

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "support/FakeServices.h"
#include "support/qt/LayoutCheck.h"

namespace zl::test {

namespace {

struct Watched {
    // Turns null when the widget is destroyed, so a new widget at the same address gets a fresh
    // record instead of the old one's.
    QPointer<QWidget> window;
    WindowOpening opening;
    bool shown = false;
};

std::map<const QWidget*, Watched>& watched()
{
    static std::map<const QWidget*, Watched> w;
    return w;
}

QString nameOf(const QWidget* w)
{
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (!w->windowTitle().isEmpty())
        n += " \"" + w->windowTitle() + "\"";
    return n;
}

// Shown as a widget, not yet on the screen.
bool opening(const QWidget* w)
{
    return w->isVisible() && w->windowHandle() && !w->windowHandle()->isVisible();
}

class Watcher : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::WinIdChange && e->type() != QEvent::Show)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow())
            return false;
        Watched& entry = watched()[w];
        if (entry.window != w) {
            entry = Watched{};
            entry.window = w;
        }
        // Only the first non-empty size before the first showing is kept; a native window made
        // again later leaves it alone.
        if (e->type() == QEvent::WinIdChange && !entry.shown && entry.opening.made.isEmpty()) {
            entry.opening.made = w->size();
            // Its native window is made as its showing starts, before the
            // application places it.
            entry.opening.movedByItsCode = w->testAttribute(Qt::WA_Moved);
        }
        // Spontaneous shows come from the window system, such as a restore after minimising, and
        // are not the opening.
        if (e->type() == QEvent::Show && !e->spontaneous() && !entry.shown) {
            entry.shown = true;
            entry.opening.shown = w->size();
            // Where it first shows, as the application placed it: clear of
            // the menus of every window up its line of openers.
            for (const std::string& fault : OverOpenerFaults(*w))
                ADD_FAILURE() << nameOf(w).toStdString() << ": " << fault;
        }
        return false;
    }
};

void loopTurned(const std::string& what)
{
    if (!qApp)
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!opening(w))
            continue;
        auto it = watched().find(w);
        // The first turn is the one kept, so an opening is reported here at most once however
        // often the loop turns.
        if (it == watched().end() || it->second.window != w || !it->second.opening.turnedWhileOpening.empty())
            continue;
        it->second.opening.turnedWhileOpening = what;
        // The size the layout gives shows only at the end of the showing.
        it->second.opening.shown = w->size();
        const std::string fault = OpeningFault(it->second.opening);
        if (!fault.empty())
            ADD_FAILURE() << nameOf(w).toStdString() << ": " << fault;
    }
}

} // namespace

void WatchWindowOpenings()
{
    static Watcher watcher;
    qApp->installEventFilter(&watcher);
    EventLoopWatch() = loopTurned;
}

const WindowOpening* OpeningOf(const QWidget* window)
{
    auto it = watched().find(window);
    if (it == watched().end() || it->second.window != window || !it->second.shown)
        return nullptr;
    return &it->second.opening;
}

std::string OpeningFault(const WindowOpening& o)
{
    // Made at 100 x 30 and shown at 640 x 480 is a fault if something turned the loop in between;
    // without a turn, without a recorded size or with equal sizes there is none.
    if (o.turnedWhileOpening.empty() || o.made.isEmpty() || o.made == o.shown)
        return {};
    return "shown before its layout: " + o.turnedWhileOpening +
           " turned the event loop while it opened, before it was on the screen, and its window was made at " +
           std::to_string(o.made.width()) + " x " + std::to_string(o.made.height()) + " before its layout made it " +
           std::to_string(o.shown.width()) + " x " + std::to_string(o.shown.height()) +
           " (a window system gives it the size it was made at)";
}

} // namespace zl::test
