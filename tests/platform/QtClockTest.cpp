// The Qt clock: its time of day and its yielding wait.
#include <gtest/gtest.h>

#include <ctime>

#include <QElapsedTimer>
#include <QTime>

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

TEST(QtClock, SecondsSinceMidnightAreTheLocalTimeOfDay)
{
    // Read many times in a row (the zone looked up once a second), the
    // time of day stays the local one, in several time zones.
    const QByteArray zone = qgetenv("TZ");
    for (const char* tz : {"UTC", "America/Los_Angeles", "Asia/Kolkata", "Pacific/Chatham"}) {
        qputenv("TZ", tz);
        tzset();
        QtClock clock;
        for (int i = 0; i < 1000; ++i) {
            const double before = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
            const double t = clock.secondsSinceMidnight();
            const double after = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
            if (after < before)
                continue;   // midnight passed
            EXPECT_GE(t, before - 0.002) << tz;
            EXPECT_LE(t, after + 0.002) << tz;
        }
    }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

} // namespace
} // namespace zl
