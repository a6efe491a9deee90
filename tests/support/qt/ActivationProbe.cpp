/*
 * Plays the user's moves from zero-delay timers, which fire once a nested event loop turns. The
 * counters and the modal flag are shared: work() entered while askModal() runs its dialog is
 * counted under it.
 */
#include "support/qt/ActivationProbe.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

namespace zl::test {

void ActivationProbe::work()
{
    ++runs;
    runsUnderModal += modalUp_ ? 1 : 0;
    deepest = std::max(deepest, ++depth_);
    // This copy turns null if the window is deleted during the loop. The probe itself must outlive
    // that, as its fields are written afterwards.
    const QPointer<QWidget> self = window_;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        if (away_) QApplication::setActiveWindow(away_);
        if (window_) QApplication::setActiveWindow(window_);
        if (window_) window_->close();
        // The question's loop delivers the deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTimer::singleShot(20, &loop, [&] { loop.quit(); });
    });
    loop.exec();
    aliveAfterWork = !self.isNull();
    --depth_;
}

void ActivationProbe::askModal(QWidget& opener)
{
    QDialog modal(&opener);
    modal.setModal(true);
    QTimer::singleShot(0, &modal, [&] {
        // The window may go at any switch, so it is tested again each time.
        for (int i = 0; i < 2 && window_; ++i) {
            QApplication::setActiveWindow(window_);
            QApplication::setActiveWindow(&modal);
        }
        if (window_) QApplication::setActiveWindow(window_);
        QTimer::singleShot(20, &modal, [&] { modal.accept(); });
    });
    modalUp_ = true;
    modal.exec();
    modalUp_ = false;
}

} // namespace zl::test
