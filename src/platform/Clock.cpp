// Real clocks over Qt, each replaceable by a test clock.
#include "platform/Clock.h"

#include <QElapsedTimer>

#include <chrono>
#include <ctime>

namespace platform {
namespace {
// When set, these replace the real clocks: the first in preciseSecondsSinceMidnight, and so also
// in secondsSinceMidnight, and the second in monotonicSeconds.
std::function<double()> g_midnightClock;
std::function<double()> g_monotonicClock;
} // namespace

double preciseSecondsSinceMidnight()
{
    if (g_midnightClock)
        return g_midnightClock();
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t whole = system_clock::to_time_t(now);
    std::tm local {};
    localtime_r(&whole, &local);
    // The fraction is what now exceeds its whole second, in microseconds; 13:05:07.25 gives
    // 13*3600 + 5*60 + 7 + 0.25 = 47107.25.
    const auto fraction = duration_cast<microseconds>(now - system_clock::from_time_t(whole)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(fraction) / 1e6;
}

float secondsSinceMidnight() { return static_cast<float>(preciseSecondsSinceMidnight()); }

double monotonicSeconds()
{
    if (g_monotonicClock)
        return g_monotonicClock();
    // The static timer starts on the first real call to reach it, so the real clock counts from
    // that call; calls answered by a test clock never start it.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void setMidnightClockForTesting(std::function<double()> clock) { g_midnightClock = std::move(clock); }

void setMonotonicClockForTesting(std::function<double()> clock) { g_monotonicClock = std::move(clock); }

} // namespace platform
