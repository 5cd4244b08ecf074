// The threads of a pool that pay: a thread more costs its start, and the pool hands back a segment
// every max(segment / threads, serial) seconds, so threads beyond segment / serial do not pay
// (Amdahl's law); of equal finishes the fewest threads; never fewer than run already.
#include <gtest/gtest.h>

#include "generation/segment_threads.hpp"

namespace ruvo::test {
namespace {

struct PayCase {
    const char* what;
    std::int32_t remaining;
    PoolTimes times;   // segment, start, serial
    int now, most;
    int expected;
};

TEST(ThreadsThatPay, TheSoonestFinishWithTheFewestThreads) {
    const PayCase cases[] = {
        {"free threads, no serial share: as many as may run", 100, {1.0, 0.0, 0.0}, 2, 8, 8},
        {"the program thread's share is a third of a segment: three threads", 100, {0.9, 0.0, 0.3}, 2, 8, 3},
        {"the share is a fifth: five threads", 1000, {1.0, 0.001, 0.2}, 2, 8, 5},
        {"starts that cost more than the segments left save: none more", 2, {1.0, 5.0, 0.0}, 2, 8, 2},
        {"10 segments, a start half a segment: 4 and 5 finish together, 4 taken", 10, {1.0, 0.5, 0.0}, 2, 8, 4},
        {"no segments left", 0, {1.0, 0.0, 0.0}, 2, 8, 2},
        {"never fewer than run already", 100, {1.0, 0.0, 0.9}, 6, 8, 6},
        {"at most MOST", 100, {1.0, 0.0, 0.0}, 2, 3, 3},
        {"a pool without threads takes one at least", 0, {1.0, 0.0, 0.0}, 0, 8, 1},
    };
    for (const PayCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(THREADS_THAT_PAY(c.remaining, c.times, c.now, c.most), c.expected);
    }
}

}  // namespace
}  // namespace ruvo::test
