#pragma once
// The clock of a run, injectable so that page headers in tests are stable.
#include <functional>

namespace ruvo {

struct CivilTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Local date and time now (or the pinned time).
CivilTime clock_now();
// Monotonic seconds, for waits and for how often a file is written (or the set time).
double monotonic_seconds();
// Pins the civil clock (tests); an empty function restores the real clock.
void set_clock(std::function<CivilTime()> source);
// Sets the monotonic clock (tests that must not depend on the machine's pace); an empty function
// restores the real clock.
void set_monotonic_clock(std::function<double()> source);

}  // namespace ruvo
