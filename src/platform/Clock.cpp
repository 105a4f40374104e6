// Real clocks over Qt, with a replaceable midnight clock for tests.
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QTime>

namespace platform {
namespace {
std::function<float()> g_midnightClock;
}

float secondsSinceMidnight()
{
    if (g_midnightClock)
        return g_midnightClock();
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
}

double monotonicSeconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void setMidnightClockForTesting(std::function<float()> clock) { g_midnightClock = std::move(clock); }

} // namespace platform
