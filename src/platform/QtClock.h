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
};

} // namespace zl
