// The yielding wait of the Qt clock.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/QtClock.h"

namespace zl {
namespace {

TEST(QtClock, ShortDelaysAlwaysEnd)
{
    // Waits of a millisecond or two, as the serial links poll: each must
    // end however late the loop gets to it (a wait that had run out while
    // its timer was set once waited for ever).
    QtClock clock;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 2000; ++i) clock.Delay(i % 3 == 0 ? 0.0005 : 0.001);
    EXPECT_GE(t.elapsed(), 1);
    bool asked = false;
    clock.Delay(10, [&] { return asked = true; });
    EXPECT_TRUE(asked);
}

} // namespace
} // namespace zl
