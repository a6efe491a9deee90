#include "platform/LeaveRule.h"

#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>
#include <QWindow>

#include "platform/CommandWatch.h"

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

// Watches one window: its own activations and the window system's changes
// of the focus window.
class LeaveWatch : public QObject {
public:
    LeaveWatch(QWidget& window, std::function<void(QWidget*)> left, std::function<void()> back,
               bool firstCounts = false)
        : QObject(&window), window_(window), left_(std::move(left)), back_(std::move(back)),
          firstPending_(firstCounts)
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
        if (firstPending_) {
            // The first activation is a coming for a window that refreshes
            // on every one.
            firstPending_ = false;
            isLeft_ = false;
            if (back_)
                back_();
            return;
        }
        if (!isLeft_)
            return;
        isLeft_ = false;
        // Back from a box or a pop-up shown after the window it was left
        // for, the window carries on as it was: they asked nothing of it.
        if (back_ && !lastAwayWasBox_)
            back_();
    }

    void focusWindowChanged(QWindow* now)
    {
        if (!now || !window_.isVisible())
            return;
        if (within(window_, widgetOf(now))) {
            cameBack();
            return;
        }
        QWidget* other = OtherWindowFor(window_, now);
        if (!other) {
            lastAwayWasBox_ = widgetOf(now) != nullptr || popUp(*now);
            return;
        }
        lastAwayWasBox_ = false;
        if (!wasActive_)
            return;
        wasActive_ = false;
        isLeft_ = true;
        if (left_)
            left_(other);
    }

    QWidget& window_;
    std::function<void(QWidget*)> left_;
    std::function<void()> back_;
    bool wasActive_ = false;
    bool isLeft_ = false;
    bool lastAwayWasBox_ = false;
    bool firstPending_ = false;
};

// The windows the program shows while it lives.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    bool anyOnScreen() const
    {
        for (const QPointer<QWidget>& w : shown_)
            if (w && w->isVisible())
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !(w->windowHandle() && popUp(*w->windowHandle())) &&
                w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                shown_.emplace_back(w);
        }
        return false;
    }

private:
    std::vector<QPointer<QWidget>> shown_;
};

} // namespace

bool OpensAWindow(const std::function<void()>& command)
{
    ShownWindows shown;
    command();
    return shown.anyOnScreen();
}

bool IsBox(const QWidget& w)
{
    return qobject_cast<const QMessageBox*>(&w) || qobject_cast<const QInputDialog*>(&w) ||
           qobject_cast<const QFileDialog*>(&w) || qobject_cast<const QColorDialog*>(&w) ||
           qobject_cast<const QProgressDialog*>(&w) || w.property("zlBox").toBool();
}

QWidget* OtherWindowFor(const QWidget& window, QWindow* now)
{
    if (!now || popUp(*now))
        return nullptr;
    QWidget* other = widgetOf(now);
    if (!other || within(window, other) || IsBox(*other))
        return nullptr;
    return other;
}

QWidget* LeftFor(const QWidget& window)
{
    QWidget* active = QApplication::activeWindow();
    if (!active || within(window, active) || IsBox(*active) || active->windowType() == Qt::Popup ||
        active->windowType() == Qt::ToolTip)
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
            // window it was opened from among them) keeps it too.
            if (!w || !w->isVisible() || w->isActiveWindow() || (keepOpen && keepOpen()) ||
                QApplication::activeModalWidget())
                return;
            if (close)
                close();
            else
                w->close();
        });
    });
}

} // namespace zl
