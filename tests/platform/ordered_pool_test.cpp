// The ordered pool: every job runs once, on a thread with its own worker, and the results come back
// in the order of the jobs; no job is taken more than a window ahead of the last one released; no
// job runs between pause() and resume(); a pool without threads has none.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ordered_pool.hpp"

namespace ruvo::test {
namespace {

struct Worker {
    std::thread::id thread;     // the thread the worker was entered on
    int jobs = 0;
};

struct Result {
    std::int32_t job = 0;
    std::int64_t value = 0;
    bool on_own_thread = false;
    int runs = 0;
};

struct PoolCase {
    std::int32_t first, last;
    int threads, window;
};

class OrderedPoolCases : public ::testing::TestWithParam<PoolCase> {};

TEST_P(OrderedPoolCases, EveryJobOnceAndTheResultsInOrderWithinTheWindow) {
    const PoolCase c = GetParam();
    std::atomic<std::int32_t> released{c.first - 1};
    std::atomic<int> beyond_window{0};
    std::atomic<int> entered{0};
    OrderedPool<Worker, Result> pool(
        c.first, c.last, c.window,
        [&](Worker& w) {
            w.thread = std::this_thread::get_id();
            ++entered;
        },
        [&](Worker& w, std::int32_t j, Result& r) {
            if (j > released.load() + c.window) ++beyond_window;
            ++w.jobs;
            r.job = j;
            r.value = std::int64_t{j} * j;
            r.on_own_thread = w.thread == std::this_thread::get_id();
            ++r.runs;
        });
    for (int i = 0; i < c.threads; ++i) ASSERT_TRUE(pool.add_thread(std::make_unique<Worker>()));
    EXPECT_EQ(pool.size(), c.threads);
    for (std::int32_t j = c.first; j <= c.last; ++j) {
        Result& r = pool.wait_for(j);
        EXPECT_EQ(r.job, j);
        EXPECT_EQ(r.value, std::int64_t{j} * j);
        EXPECT_TRUE(r.on_own_thread) << j;
        EXPECT_EQ(r.runs, 1) << j;
        r.runs = 0;   // the slot is used again by the job a window later
        released = j;
        pool.release(j);
    }
    EXPECT_EQ(beyond_window.load(), 0);
    EXPECT_LE(entered.load(), c.threads);
}

INSTANTIATE_TEST_SUITE_P(Cases, OrderedPoolCases,
                         ::testing::Values(PoolCase{1, 200, 4, 8}, PoolCase{5, 60, 3, 1}, PoolCase{1, 3, 8, 16}, PoolCase{7, 7, 2, 4}));

TEST(OrderedPool, NoJobRunsWhilePaused) {
    std::atomic<bool> paused{false};
    std::atomic<int> while_paused{0};
    OrderedPool<Worker, Result> pool(1, 100, 6, [](Worker&) {}, [&](Worker&, std::int32_t j, Result& r) {
        if (paused.load()) ++while_paused;
        r.job = j;
    });
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pool.add_thread(std::make_unique<Worker>()));
    for (std::int32_t j = 1; j <= 100; ++j) {
        EXPECT_EQ(pool.wait_for(j).job, j);
        if (j % 7 == 0) {
            pool.pause();
            paused = true;
            std::this_thread::yield();
            paused = false;
            pool.resume();
        }
        pool.release(j);
    }
    EXPECT_EQ(while_paused.load(), 0);
}

TEST(OrderedPool, APoolWithoutThreads) {
    OrderedPool<Worker, Result> pool(1, 10, 4, [](Worker&) {}, [](Worker&, std::int32_t, Result&) {});
    EXPECT_EQ(pool.size(), 0);
}

}  // namespace
}  // namespace ruvo::test
