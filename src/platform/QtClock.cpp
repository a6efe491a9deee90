#include "platform/QtClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTime>
#include <QTimer>

#include "platform/WindowOpening.h"

namespace zl {

double QtClock::secondsSinceMidnight()
{
    constexpr long long kDayMs = 86400000;
    const long long utc = QDateTime::currentMSecsSinceEpoch();
    if (!haveOffset_ || utc - offsetCheckedAt_ >= 1000 || utc < offsetCheckedAt_) {
        offsetMs_ = 1000LL * QDateTime::fromMSecsSinceEpoch(utc, Qt::LocalTime).offsetFromUtc();
        offsetCheckedAt_ = utc;
        haveOffset_ = true;
    }
    const long long local = utc + offsetMs_;
    return static_cast<double>(((local % kDayMs) + kDayMs) % kDayMs) / 1000.0;
}

Clock::DateTime QtClock::now()
{
    const QDateTime t = QDateTime::currentDateTime();
    return {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), t.time().second()};
}

void QtClock::yield()
{
    ShowWindowsBeingOpened();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtClock::after(double seconds, std::function<void()> then)
{
    QTimer::singleShot(static_cast<int>(seconds * 1000.0), QCoreApplication::instance(), std::move(then));
}

void QtClock::Delay(double seconds, const std::function<bool()>& stop)
{
    // Waits in the event loop, waking at least every 10 ms to test the stop
    // request; the midnight wrap of the original Timer-based wait also ends
    // it.
    ShowWindowsBeingOpened();
    const double start = secondsSinceMidnight();
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 limitMs = static_cast<qint64>(seconds * 1000.0);
    while (elapsed.elapsed() < limitMs) {
        if (stop && stop())
            return;
        if (secondsSinceMidnight() < start)
            return;
        // The time left is read once: read twice, it can go negative in
        // between, and a timer with a negative interval never fires.
        const qint64 left = limitMs - elapsed.elapsed();
        if (left <= 0)
            return;
        QEventLoop loop;
        QTimer::singleShot(std::min<qint64>(10, left), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace zl
