// Waiting in a window test on the clock the program under test uses.
#pragma once

#include <functional>

#include "core/Services.h"

namespace zl::test {

// Turns `clock`'s yielding Delay (the event loop runs, as it does while the
// program waits for a device) until `done` holds or `seconds` of that
// clock have passed; whether `done` holds.
inline bool WaitOn(Clock& clock, const std::function<bool()>& done, double seconds)
{
    const double end = clock.secondsSinceMidnight() + seconds;
    while (!done()) {
        if (clock.secondsSinceMidnight() > end) return false;
        clock.Delay(0.005);
    }
    return true;
}

} // namespace zl::test
