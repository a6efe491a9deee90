// The real clock running a few times faster, for tests that wait out the
// program's time limits against a silent or vanished box, an absent port
// or a box that never switches on: every limit the code under test measures
// on it, and every Delay and timer it asks for, passes in a `factor`th of
// its time. The simulated boxes answer within milliseconds, well inside
// any limit so shortened; what the program does when a limit passes is the
// same, only sooner.
#pragma once

#include <cmath>
#include <functional>
#include <utility>

#include <QElapsedTimer>

#include "platform/QtClock.h"

namespace zl::test {

class QuickClock : public QtClock {
public:
    explicit QuickClock(double factor = 1) { setFactor(factor); }

    // From now on time runs `factor` times as fast (1: the real clock); the
    // time of day goes on from where it is.
    void setFactor(double factor)
    {
        start_ = started_.isValid() ? secondsSinceMidnight() : QtClock::secondsSinceMidnight();
        started_.start();
        factor_ = factor;
    }
    double factor() const { return factor_; }

    // From now on the time of day stands still, until goOn(): no time limit
    // measured on this clock can pass, while its pauses (Delay, after) pass
    // as before.
    void standStill()
    {
        stillAt_ = secondsSinceMidnight();
        still_ = true;
    }
    // The time of day is the clock's own again (it has gone on meanwhile).
    void goOn() { still_ = false; }

    double secondsSinceMidnight() override
    {
        if (still_)
            return stillAt_;
        if (factor_ == 1)
            return QtClock::secondsSinceMidnight();
        return std::fmod(start_ + factor_ * static_cast<double>(started_.nsecsElapsed()) / 1e9, 86400.0);
    }
    void Delay(double seconds, const std::function<bool()>& stop = {}) override
    {
        QtClock::Delay(seconds / factor_, stop);
    }
    void after(double seconds, std::function<void()> then) override
    {
        QtClock::after(seconds / factor_, std::move(then));
    }

private:
    QElapsedTimer started_;
    double start_ = 0;
    double factor_ = 1;
    bool still_ = false;
    double stillAt_ = 0;
};

} // namespace zl::test
