#include "platform/LeaveRule.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "platform/CommandWatch.h"
#include "platform/XServer.h"

namespace zl {

namespace {

// The widget of the program whose window is `handle`.
QWidget* widgetOf(const QWindow* handle)
{
    if (!handle)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == handle)
            return w;
    return nullptr;
}

bool popUp(const QWindow& handle)
{
    switch (handle.type()) {
    case Qt::Popup: case Qt::ToolTip: case Qt::SplashScreen: return true;
    default: return false;
    }
}

// `now` is `window` or a window inside it.
bool within(const QWidget& window, const QWidget* now)
{
    return now && (now == &window || window.isAncestorOf(now));
}

// The window a box asks for: its owner's window (a box without one asks
// for no window).
QWidget* askedFor(const QWidget& box)
{
    return box.parentWidget() ? box.parentWidget()->window() : nullptr;
}

// `owned` is one of `owner`'s windows (or `owner` itself).
bool ownedBy(const QWidget* owned, const QWidget& owner)
{
    for (const QWidget* w = owned; w; w = w->parentWidget())
        if (w == &owner)
            return true;
    return false;
}

// The activations of the program's windows, for the come-back rule: which
// window the user was in, whether the program was left since, and each
// window's last verdict.
class ComeBackWatch : public QObject {
public:
    // The one the program's application owns (WatchComings); nullptr when
    // there is none (no CommandApplication, or it is going).
    static const ComeBackWatch* instance()
    {
        return mutableInstance();
    }
    static ComeBackWatch* mutableInstance()
    {
        auto* app = dynamic_cast<CommandApplication*>(QCoreApplication::instance());
        return app ? static_cast<ComeBackWatch*>(app->comings()) : nullptr;
    }

    bool isVisit(const QWidget& window) const
    {
        const auto it = seen_.find(window.window());
        return it == seen_.end() || it->second.visit;
    }

    bool passedThrough(const QWidget& window) const
    {
        const auto it = seen_.find(window.window());
        return it != seen_.end() && it->second.passing;
    }

    // The visit of `window`'s showing was made before the window system
    // made it active (VisitedAtShowing).
    void visitedAtShowing(QWidget* window)
    {
        if (const auto it = seen_.find(window); it != seen_.end() && it->second.shown && !it->second.active)
            it->second.visitedAtShowing = true;
    }

    // What answers for the X server's pointer while the rule's tests put
    // their own in place (FrameClickProbe).
    std::function<bool()> frameClickProbe;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || IsPopUp(*w))
            return false;
        switch (e->type()) {
        case QEvent::Show:
            // Shown by the program: its next activation is a visit. Shown
            // again by the window system: a restore.
            seen(w).known = true;
            if (!e->spontaneous()) {
                seen(w).shown = true;
                seen(w).visitedAtShowing = false;
            }
            else if (away_)
                restored_ = true;
            break;
        case QEvent::WindowStateChange:
            if (away_ && (static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized) &&
                !w->isMinimized())
                restored_ = true;
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
            if (w->isActiveWindow())
                becameActive(w);
            else if (const auto it = seen_.find(w); it != seen_.end())
                it->second.active = false;
            break;
        default: break;
        }
        return false;
    }

private:
    struct Seen {
        bool active = false;
        bool shown = false;
        bool known = false;     // its showing or an activation seen
        bool returning = false; // given the keyboard back after a restore
        bool passing = false;   // made active in passing (PassedThrough)
        bool visitedAtShowing = false; // its showing's visit already made
        bool visit = true;
    };

    friend std::unique_ptr<QObject> zl::WatchComings();
    ComeBackWatch()
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            // No window of the program, or another program: the program is
            // left from the window the user was in, unless the program
            // closed that one (the window manager falls back to another).
            if ((!now || !widgetOf(now)) && !(now && popUp(*now)) && place_ && place_->isVisible())
                away_ = true;
        });
    }

    Seen& seen(QWidget* w)
    {
        auto [it, added] = seen_.try_emplace(w);
        if (added)
            connect(w, &QObject::destroyed, this, [this, w] { seen_.erase(w); });
        return it->second;
    }

    void becameActive(QWidget* w)
    {
        Seen& s = seen(w);
        if (s.active)
            return;
        s.active = true;
        const bool returning = std::exchange(s.returning, false);
        s.passing = false;
        const bool restore = away_ && restored_;
        if (s.shown || !s.known)
            // The showing's visit, unless the command that showed it made
            // that visit already.
            s.visit = !std::exchange(s.visitedAtShowing, false);
        else if (returning || restore)
            s.visit = false;
        else if (away_)
            // Back from outside the program: a visit only when the user
            // went to it from another window.
            s.visit = place_ && !within(*w, place_);
        else
            // Straight from the window active before (a question: the
            // window it asked for): a visit when that is another window,
            // or has gone.
            s.visit = !from_ || !within(*w, from_);
        s.shown = false;
        s.known = true;
        QPointer<QWidget> place = place_;
        away_ = false;
        restored_ = false;
        const unsigned generation = ++generation_;
        if (!IsBox(*w)) {
            // Made active by a click on its frame, the user is in it only if
            // it is still active once the click is carried out (its title
            // bar's minimise button takes it away at the release). Until
            // then the user is where they were, and it is active in passing.
            s.passing = true;
            WhenFrameClickDone(*this, w, [this, generation, w = QPointer<QWidget>(w)] {
                if (generation != generation_ || !w || !w->isActiveWindow() || w->isMinimized())
                    return;
                place_ = w.data();
                seen(w).passing = false;
            });
        }
        from_ = !IsBox(*w) ? w : askedFor(*w) ? askedFor(*w) : place_.data();
        if (restore && place && place != w && place->isVisible() && ownedBy(place, *w)) {
            s.passing = true;
            giveBackAfterRestore(w, place);
        }
    }

    // The window system made `owner` active on a restore; the user was in
    // `place`, one of its windows: its windows come above it again and
    // `place` has the keyboard, as the user left them.
    void giveBackAfterRestore(QWidget* owner, QPointer<QWidget> place)
    {
        place_ = place.data();
        QTimer::singleShot(0, place, [this, owner = QPointer<QWidget>(owner), place] {
            if (!place || !owner || !place->isVisible() || place->isMinimized() || !owner->isActiveWindow())
                return;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t != owner && t != place && t->isVisible() && !IsPopUp(*t) && ownedBy(t, *owner))
                    t->raise();
            place->raise();
            seen(place).returning = true;
            place->activateWindow();
        });
    }

    std::unordered_map<const QWidget*, Seen> seen_;
    QPointer<QWidget> from_;  // the window active last (for a box: the one it asks for)
    QPointer<QWidget> place_; // the window the user was in
    bool away_ = false;       // the program was left since
    bool restored_ = false;   // and a window of it restored meanwhile
    unsigned generation_ = 0; // of the activations seen
};

// Watches one window: its own activations and the window system's changes
// of the focus window.
class LeaveWatch : public QObject {
public:
    LeaveWatch(QWidget& window, std::function<void(QWidget*)> left, std::function<void()> back,
               bool everyVisit = false)
        : QObject(&window), window_(window), left_(std::move(left)), back_(std::move(back)),
          everyVisit_(everyVisit)
    {
        window.installEventFilter(this);
        wasActive_ = window.isActiveWindow();
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) { focusWindowChanged(now); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == &window_ && e->type() == QEvent::WindowActivate)
            cameBack();
        return false;
    }

private:
    void cameBack()
    {
        wasActive_ = true;
        const bool wasLeft = std::exchange(isLeft_, false);
        // Only a visit counts; the window that only refreshes after it was
        // left is visited from the window it was left for.
        if (back_ && (everyVisit_ || wasLeft) && IsVisit(window_))
            back_();
    }

    void focusWindowChanged(QWindow* now)
    {
        if (!now || !window_.isVisible())
            return;
        if (within(window_, widgetOf(now))) {
            // Its activation follows and tells whether it is a visit.
            wasActive_ = true;
            return;
        }
        if (!wasActive_ || judging_)
            return;
        // Another window made active by a click on its frame is left for
        // only if the user is still in another window once the click is
        // carried out (a minimise of the program's window is no leaving).
        judging_ = true;
        WhenFrameClickDone(*this, widgetOf(now), [this] {
            judging_ = false;
            QWidget* other = OtherWindowFor(window_, QGuiApplication::focusWindow());
            if (!other || !wasActive_ || !window_.isVisible())
                return;
            wasActive_ = false;
            isLeft_ = true;
            if (left_)
                left_(other);
        });
    }

    QWidget& window_;
    std::function<void(QWidget*)> left_;
    std::function<void()> back_;
    bool wasActive_ = false;
    bool isLeft_ = false;
    bool everyVisit_ = false;
    bool judging_ = false; // whether another window made active is left for
};

// The program's focus window is the one the X server gives the keyboard to
// (none of the program's for another program's or none).
bool focusAsOnTheServer()
{
    const std::optional<QWindow*> onServer = FocusOnServer();
    if (!onServer)
        return true;
    QWindow* now = QGuiApplication::focusWindow();
    // A pop-up of the program never has the server's keyboard.
    return now == *onServer || (now && popUp(*now));
}

// Waits out a click on `window`'s frame (WhenFrameClickDone).
class FrameClickWait : public QObject, public QAbstractNativeEventFilter {
public:
    FrameClickWait(QWidget& window, std::function<bool()> probe)
        : QObject(qApp), window_(&window), probe_(std::move(probe))
    {
        qApp->installNativeEventFilter(this);
        connect(&poll_, &QTimer::timeout, this, [this] { step(); });
        poll_.start(20);
    }

    // The wait for a click on `window`'s frame not yet carried out.
    static FrameClickWait* of(const QWidget& window)
    {
        for (QObject* child : qApp->children())
            if (auto* wait = dynamic_cast<FrameClickWait*>(child); wait && wait->window_ == &window && !wait->done_)
                return wait;
        return nullptr;
    }

    // `then` runs once the click is carried out, after the work queued
    // before it, unless `context` has gone by then.
    void queue(QObject& context, std::function<void()> then) { work_.push_back({&context, std::move(then)}); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (step_ == Step::Asked && echo_.isAnswer(type, message))
            step_ = Step::Answered;
        return false;
    }

private:
    enum class Step { Held, Asked, Answered };

    bool held() const
    {
        return probe_ ? probe_() : PointerOnServer().held;
    }

    // The window manager is asked to change nothing of the window's state
    // (EWMH's _NET_WM_STATE request naming no state): its answer, the
    // property written again, comes after what it did on the release.
    void ask()
    {
        step_ = Step::Answered;
        if (!probe_ && window_ && echo_.ask(*window_))
            step_ = Step::Asked;
    }

    void step()
    {
        switch (step_) {
        case Step::Held:
            if (!held())
                ask();
            return;
        case Step::Asked:
            // A window manager that does not answer is waited for a second.
            if (++turns_ < 50)
                return;
            step_ = Step::Answered;
            turns_ = 0;
            return;
        case Step::Answered:
            if (!focusAsOnTheServer() && ++turns_ < 50)
                return;
            break;
        }
        poll_.stop();
        done_ = true;
        deleteLater();
        for (auto& [context, then] : std::exchange(work_, {}))
            if (context)
                then();
    }

    QPointer<QWidget> window_;
    std::function<bool()> probe_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> work_;
    QTimer poll_;
    bool done_ = false;
    Step step_ = Step::Held;
    int turns_ = 0;
    WindowManagerEcho echo_;
};

// `now` was made active by a click on its frame: the pointer is on its
// frame, outside the window itself.
bool clickedOnFrame(const QWidget& now)
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    const ServerPointer p = PointerOnServer();
    return p.known && now.frameGeometry().contains(p.at) && !now.geometry().contains(p.at);
}

} // namespace

void WhenFrameClickDone(QObject& context, QWidget* now, std::function<void()> then)
{
    const ComeBackWatch* watch = ComeBackWatch::instance();
    std::function<bool()> probe = watch ? watch->frameClickProbe : nullptr;
    FrameClickWait* wait = now ? FrameClickWait::of(*now) : nullptr;
    if (!wait && now && (probe ? probe() : clickedOnFrame(*now)))
        wait = new FrameClickWait(*now, std::move(probe));
    if (wait)
        wait->queue(context, std::move(then));
    else
        then();
}

FrameClickProbe::FrameClickProbe(std::function<bool()> held)
{
    if (ComeBackWatch* watch = ComeBackWatch::mutableInstance())
        watch->frameClickProbe = std::move(held);
}

FrameClickProbe::~FrameClickProbe()
{
    if (ComeBackWatch* watch = ComeBackWatch::mutableInstance())
        watch->frameClickProbe = {};
}

bool IsVisit(const QWidget& window)
{
    const ComeBackWatch* watch = ComeBackWatch::instance();
    return !watch || watch->isVisit(window);
}

std::unique_ptr<QObject> WatchComings()
{
    return std::unique_ptr<QObject>(new ComeBackWatch);
}

bool PassedThrough(const QWidget& window)
{
    const ComeBackWatch* watch = ComeBackWatch::instance();
    return watch && watch->passedThrough(window);
}

bool IsBox(const QWidget& w)
{
    return qobject_cast<const QMessageBox*>(&w) || qobject_cast<const QInputDialog*>(&w) ||
           qobject_cast<const QFileDialog*>(&w) || qobject_cast<const QColorDialog*>(&w) ||
           qobject_cast<const QProgressDialog*>(&w) || w.property("zlBox").toBool();
}

bool IsPopUp(const QWidget& w)
{
    return w.windowType() == Qt::Popup || w.windowType() == Qt::ToolTip || (w.windowHandle() && popUp(*w.windowHandle()));
}

QWidget* OtherWindowFor(const QWidget& window, QWindow* now)
{
    if (!now || popUp(*now))
        return nullptr;
    QWidget* other = widgetOf(now);
    // A window the window system made active on a restore, on its way to
    // handing the keyboard back to the window the user was in, is no window
    // the user went to.
    if (!other || within(window, other) || IsBox(*other) || PassedThrough(*other))
        return nullptr;
    return other;
}

QWidget* LeftFor(const QWidget& window)
{
    QWidget* active = QApplication::activeWindow();
    // A window made active by the window system on a restore, the keyboard
    // going back to the window the user was in, is no window the user went
    // to.
    if (!active || within(window, active) || IsBox(*active) || active->windowType() == Qt::Popup ||
        active->windowType() == Qt::ToolTip || PassedThrough(*active))
        return nullptr;
    return active;
}

void WhenLeft(QWidget& window, std::function<void(QWidget* now)> left, std::function<void()> back)
{
    new LeaveWatch(window, std::move(left), std::move(back));
}

void WhenActiveOrLeft(QWidget& window, std::function<void()> active, std::function<void(QWidget* now)> left)
{
    // The refresh runs as the window's activation work does: from the
    // event loop, once no command runs, never inside itself.
    auto* app = dynamic_cast<CommandApplication*>(QCoreApplication::instance());
    if (app && app->gate() && active) {
        auto work = std::make_shared<ActivationWork>(*app->gate(), window, "activation of the window", std::move(active));
        active = [work] { work->queue(); };
    }
    new LeaveWatch(window, std::move(left), std::move(active), true);
}

void CloseWhenLeft(StepGate& gate, QWidget& window, std::function<bool()> keepOpen, std::function<void()> close)
{
    QPointer<QWidget> w = &window;
    WhenLeft(window, [&gate, w, keepOpen = std::move(keepOpen), close = std::move(close)](QWidget*) {
        // The close (its own closing runs) is a command of the window, never
        // inside another one nor inside the window system's change; nothing
        // once the user has come back.
        CommandLater(gate, w, "close on leaving the window", [w, keepOpen, close] {
            // A modal window up (one the user must answer first, the
            // window it was opened from among them) keeps it too, and so
            // does the user's being away from it in no other window of the
            // program by then (back meanwhile, and on to another program).
            // `keepOpen` is asked last, of a leaving that stands.
            if (!w || !w->isVisible() || w->isActiveWindow() || QApplication::activeModalWidget() || !LeftFor(*w) ||
                (keepOpen && keepOpen()))
                return;
            if (close)
                close();
            else
                w->close();
        });
    });
}

void VisitedAtShowing(const QWidget& window)
{
    if (ComeBackWatch* watch = ComeBackWatch::mutableInstance())
        watch->visitedAtShowing(window.window());
}

} // namespace zl
