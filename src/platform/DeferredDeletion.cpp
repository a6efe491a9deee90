#include "platform/DeferredDeletion.h"

#include <algorithm>
#include <utility>

#include <QThread>
#include <QTimer>
#include <QWidget>

#include "core/StepGate.h"

namespace zl {

DeferredDeletion::DeferredDeletion(StepGate* const& gate, std::function<bool(const QObject*)> workRunsIn)
    : gate_(gate), workRunsIn_(std::move(workRunsIn))
{
}

DeferredDeletion::Handler::Handler(DeferredDeletion& deletion) : deletion_(deletion)
{
    deletion_.handling_.push_back(++deletion_.handlersStarted_);
}

DeferredDeletion::Handler::~Handler() { deletion_.handlerReturned(); }

void DeferredDeletion::handlerReturned()
{
    const unsigned long long handler = handling_.back();
    handling_.pop_back();
    if (!awaitedHandlers_.empty() && std::erase(awaitedHandlers_, handler) > 0)
        post();
}

void DeferredDeletion::modalShown(QWidget* window)
{
    std::erase_if(modalShown_, [this, window](const ModalShown& m) { return m.window == window || !stays(m); });
    // The handler that shows it: the one around this Show event's.
    const unsigned long long handler = handling_.size() >= 2 ? handling_[handling_.size() - 2] : 0;
    modalShown_.push_back({window, handler, QThread::currentThread()->loopLevel()});
    if (std::find(modalWatched_.begin(), modalWatched_.end(), window) == modalWatched_.end()) {
        modalWatched_.push_back(window);
        // A modal window destroyed while it is up sends no Hide.
        connect(window, &QObject::destroyed, this, [this](QObject* gone) {
            std::erase(modalWatched_, gone);
            if (awaitHide_) post();
        });
    }
}

void DeferredDeletion::windowHidden()
{
    if (awaitHide_) {
        awaitHide_ = false;
        post();
    }
}

void DeferredDeletion::workReturned()
{
    if (!toDelete_.empty())
        post();
}

bool DeferredDeletion::stays(const ModalShown& m) const
{
    if (!m.window)
        return false;
    if (m.window->isVisible())
        return true;
    if (m.handler != 0)
        return std::find(handling_.begin(), handling_.end(), m.handler) != handling_.end();
    return QThread::currentThread()->loopLevel() > m.loopLevel;
}

const DeferredDeletion::ModalShown* DeferredDeletion::modalHeldBy(const QObject* window) const
{
    for (const ModalShown& m : modalShown_) {
        if (!stays(m))
            continue;
        for (const QObject* o = m.window.data(); o; o = o->parent())
            if (o == window) return &m;
    }
    return nullptr;
}

bool DeferredDeletion::commandRunsIn(QObject* window) const
{
    if (gate_->commandRuns(window))
        return true;
    if (gate_->commands() == 0 || !window->isWidgetType())
        return false;
    const auto held = static_cast<QWidget*>(window)->findChildren<QWidget*>();
    return std::any_of(held.begin(), held.end(), [this](QWidget* w) { return w->isWindow() && gate_->commandRuns(w); });
}

bool DeferredDeletion::putOff(QObject* window)
{
    if (!(gate_ && commandRunsIn(window)) && !modalHeldBy(window) && !workRunsIn_(window))
        return false;
    // The window system's deletion of it has been taken, and Qt posts no
    // second one for the same object: it is deleted here, from the event
    // loop (no handler of the window is running then).
    if (std::find(toDelete_.begin(), toDelete_.end(), window) == toDelete_.end())
        toDelete_.emplace_back(window);
    post();
    return true;
}

void DeferredDeletion::post()
{
    if (posted_)
        return;
    posted_ = true;
    QTimer::singleShot(0, this, [this] { deleteWaiting(); });
}

void DeferredDeletion::deleteWaiting()
{
    posted_ = false;
    std::erase_if(toDelete_, [](const QPointer<QObject>& w) { return !w; });
    if (toDelete_.empty())
        return;
    if (gate_ && (gate_->commands() > 0 || gate_->busy())) {
        gate_->whenNoCommand("deletion of a closed window", this, [this] { post(); });
        return;
    }
    bool again = false;
    for (const QPointer<QObject>& w : std::vector<QPointer<QObject>>(toDelete_)) {
        if (!w)
            continue;   // gone with one deleted before it
        if (workRunsIn_(w))
            continue;   // tried again when the work returns
        if (const ModalShown* m = modalHeldBy(w)) {
            // Tried again when the modal window goes, when the handler
            // that showed it returns, or (shown outside any handler) once
            // its loop has returned.
            if (m->window->isVisible())
                awaitHide_ = true;
            else if (m->handler != 0)
                awaitedHandlers_.push_back(m->handler);
            else
                again = true;
            continue;
        }
        std::erase(toDelete_, w);
        delete w.data();
    }
    if (again)
        post();
}

} // namespace zl
