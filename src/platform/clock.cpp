#include "platform/clock.hpp"

#include <chrono>
#include <ctime>
#include <functional>
#include <utility>

namespace ruvo {

namespace {

// The clocks' sources. A setting of the process (tests pin them before a run), so a run's reset
// leaves them alone.
struct ClockSource {
    std::function<CivilTime()> pinned;
    std::function<double()> monotonic;
};

ClockSource CLOCK_SOURCE;

CivilTime local_time_now() {
    using namespace std::chrono;
    system_clock::time_point now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    // to_time_t may round; take the fraction from the same whole second.
    system_clock::time_point whole = system_clock::from_time_t(seconds);
    if (whole > now) {
        --seconds;
        whole = system_clock::from_time_t(seconds);
    }
    long long millis = duration_cast<milliseconds>(now - whole).count();
    std::tm tm{};
    localtime_r(&seconds, &tm);
    CivilTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;   // a leap second shows as :59
    t.hundredths = static_cast<int>(millis / 10);
    return t;
}

}  // namespace

CivilTime clock_now() { return CLOCK_SOURCE.pinned ? CLOCK_SOURCE.pinned() : local_time_now(); }

double monotonic_seconds() {
    if (CLOCK_SOURCE.monotonic) return CLOCK_SOURCE.monotonic();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void set_clock(std::function<CivilTime()> source) { CLOCK_SOURCE.pinned = std::move(source); }

void set_monotonic_clock(std::function<double()> source) { CLOCK_SOURCE.monotonic = std::move(source); }

}  // namespace ruvo
