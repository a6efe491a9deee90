// The clock and the yielding Delay over the Qt event loop.
#pragma once

#include "core/Services.h"

namespace zl {

class QtClock : public Clock {
public:
    double secondsSinceMidnight() override;
    DateTime now() override;
    void yield() override;
    void Delay(double seconds, const std::function<bool()>& stop = {}) override;
    void after(double seconds, std::function<void()> then) override;

private:
    // The local time's offset from UTC, looked up (which reads the
    // system's time zone) at most once a second: a download reads the
    // clock for every byte.
    long long offsetMs_ = 0;
    long long offsetCheckedAt_ = 0;
    bool haveOffset_ = false;
};

} // namespace zl
