#include "platform/WindowOpeners.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "platform/LeaveRule.h"
#include "platform/OpenerLine.h"

namespace zl {

WindowOpeners::WindowOpeners(std::function<void(QWidget*)> activate) : activate_(std::move(activate))
{
    if (!activate_)
        activate_ = [](QWidget* opener) { opener->activateWindow(); };
}

WindowOpeners::Command::Command(WindowOpeners& openers, QWidget* window)
    : openers_(openers), shownBefore_(openers.windowsShown_)
{
    openers_.commanding_.emplace_back(window);
    openers_.commandNumbers_.push_back(++openers_.commandsStarted_);
}

WindowOpeners::Command::~Command()
{
    openers_.bringUpOpened(shownBefore_);
    openers_.commandNumbers_.pop_back();
    openers_.commanding_.pop_back();
}

void WindowOpeners::runAsWorkOf(QObject* window, const std::function<void()>& work,
                                const std::function<void()>& returned)
{
    QWidget* w = window && window->isWidgetType() ? static_cast<QWidget*>(window)->window() : nullptr;
    working_.emplace_back(w, commanding_.size());
    struct Pop {
        WindowOpeners& openers;
        const std::function<void()>& returned;
        size_t shownBefore;
        ~Pop()
        {
            openers.bringUpOpened(shownBefore);
            openers.working_.pop_back();
            if (returned) returned();
        }
    } pop{*this, returned, windowsShown_};
    work();
}

bool WindowOpeners::workRunsIn(const QObject* window) const
{
    return std::any_of(working_.begin(), working_.end(), [window](const auto& w) { return w.first == window; });
}

QWidget* WindowOpeners::askingWindow() const
{
    QWidget* w = nullptr;
    if (!working_.empty() && commanding_.size() <= working_.back().second)
        w = working_.back().first.data();
    else if (!commanding_.empty())
        w = openedBy(commanding_.back().data());
    return w && w->isVisible() ? w : nullptr;
}

QWidget* WindowOpeners::openedBy(QWidget* window) const
{
    // A window the command has opened from `window` and that is not yet
    // active is what it goes on about: its question comes over that one
    // and the keyboard goes back there when the question closes.
    const size_t command = runningCommand();
    for (auto o = opening_.rbegin(); window && o != opening_.rend(); ++o)
        if (o->command == command && o->window && o->window != window && o->window->isVisible() &&
            !o->window->isModal() && !IsBox(*o->window) && OpenerOf(*o->window) == window)
            return o->window.data();
    return window;
}

QWidget* WindowOpeners::commandingWindow() const
{
    return commanding_.empty() ? nullptr : commanding_.back().data();
}

QWidget* WindowOpeners::lastActivated() const { return lastActivated_.data(); }

std::vector<QWidget*> WindowOpeners::opening(const QWidget* window)
{
    // The windows the running command (or the work outside any) has shown
    // and that are not yet active: a window it shows now belongs to their
    // opening.
    const size_t command = runningCommand();
    std::erase_if(opening_, [](const Opening& o) { return !o.window || !o.window->isVisible(); });
    std::vector<QWidget*> opening;
    for (const Opening& o : opening_)
        if (o.command == command && o.window != window)
            opening.push_back(o.window.data());
    return opening;
}

void WindowOpeners::shown(QWidget* w, bool spontaneous)
{
    if (!w->isWindow())
        return;
    ++windowsShown_;
    if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
        return;
    constexpr size_t kKept = 64;
    if (shownSince_.size() >= kKept)
        shownSince_.erase(shownSince_.begin());
    shownSince_.push_back({windowsShown_, w, OpenerOf(*w), !spontaneous});
    // A window the window system shows again (unminimized) keeps its
    // opener; one the program shows again is opened anew.
    const bool listed = std::any_of(opening_.begin(), opening_.end(), [w](const Opening& o) { return o.window == w; });
    if (!spontaneous && !listed)
        opening_.push_back({w, runningCommand()});
}

void WindowOpeners::activated(QWidget* window)
{
    lastActivated_ = window;
    owedActivation_ = nullptr;
    std::erase_if(opening_, [this](const Opening& o) { return o.window == lastActivated_; });
}

void WindowOpeners::hidden(QWidget* window)
{
    switch (window->windowType()) {
    case Qt::Popup: case Qt::ToolTip: case Qt::SplashScreen: case Qt::Desktop: case Qt::SubWindow: return;
    default: break;
    }
    // Only the active window's going moves the activation: a window hidden
    // behind the one the user works in leaves it where it is. (Qt has let
    // go of the activation of a hidden window by the time it hears of it.)
    // A window the activation was owed to (its question closed, and the
    // window system has not handed the activation back to it yet, or it
    // is closing meanwhile) counts as active.
    QWidget* active = QApplication::activeWindow();
    const bool owed = (!lastActivated_ || !lastActivated_->isVisible()) && owedActivation_ == window;
    if ((lastActivated_ != window && !owed) || (active && active != window && active->isVisible()))
        return;
    const QPointer<QWidget> opener = OpenerOf(*window);
    if (!opener || opener == window)
        return;
    owedActivation_ = opener;
    // A window manager gives the activation back to the window a closed
    // one was opened from; with none, nothing would be active. Done once
    // the hiding command has gone on: a window it shows or activates
    // meanwhile (one window closed for another) keeps the activation, and
    // one the window manager has already activated is not activated again,
    // so the opener's reaction to coming back to the front runs once.
    const size_t shown = windowsShown_;
    QTimer::singleShot(0, this, [this, opener, gone = QPointer<QWidget>(window), goneAt = window, shown] {
        if (!opener || !opener->isVisible() || opener->isMinimized() || opener->isActiveWindow())
            return;
        if (shownSince(shown, goneAt) || (gone && gone->isVisible()))
            return;
        if (QWidget* active = QApplication::activeWindow(); active && active != gone && active->isVisible())
            return;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != opener->window())
            return;
        activate_(opener);
    });
}

void WindowOpeners::bringUpOpened(size_t shown)
{
    for (auto s = shownSince_.rbegin(); s != shownSince_.rend() && s->number > shown; ++s) {
        QWidget* w = s->window.data();
        if (!s->byProgram || !w || !w->isVisible() || w->isMinimized() || IsBox(*w) ||
            w->testAttribute(Qt::WA_ShowWithoutActivating) || w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) ||
            w->windowType() == Qt::SplashScreen)
            continue;
        if (w->isActiveWindow())
            return;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != w)
            return;
        // Asked for even where its opener asked already: the opener's own
        // activation, asked for before the window system had it on the
        // screen, would otherwise come after it and cover it.
        w->raise();
        activate_(w);
        return;
    }
}

bool WindowOpeners::shownSince(size_t shown, const QWidget* gone) const
{
    return std::any_of(shownSince_.begin(), shownSince_.end(), [&](const Shown& s) {
        return s.number > shown && ((s.window && s.window->isVisible()) || s.opener != gone);
    });
}

} // namespace zl
