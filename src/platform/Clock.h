// The clocks: seconds since midnight as a 32-bit float (what the timed behaviours are
// defined on, midnight wrap included) and a monotonic clock for holds that must not wrap.
#pragma once

#include <functional>

namespace platform {

// Seconds since local midnight, as a 32-bit float (late in the day its steps are a few ms).
float secondsSinceMidnight();

// The same clock at full precision (microseconds), for computing how long to sleep.
double preciseSecondsSinceMidnight();

// Seconds from an arbitrary fixed start; never goes backwards, never wraps.
double monotonicSeconds();

// Tests replace the midnight clock to walk it across midnight; an empty function restores
// the real one.
void setMidnightClockForTesting(std::function<double()> clock);

// Tests replace the monotonic clock to run long holds and bounds without waiting them out;
// an empty function restores the real one.
void setMonotonicClockForTesting(std::function<double()> clock);

} // namespace platform
