#pragma once
// A pool of threads that runs numbered jobs and hands their results back in order. The jobs
// FIRST .. LAST are taken by the threads in order, at most WINDOW of them ahead of the last one the
// caller has released; each job writes its result into the slot of the window that the job a
// window earlier has left, so the slots (and what they hold) are used again. The caller takes the
// results in order: wait_for(j) waits until job j is done, and release(j) gives its slot back and
// moves the window on. Between wait_for(j) and release(j) the result is the caller's alone.
//
// Every thread has a worker of its own (its work arrays, whatever the job needs per thread), made
// by the caller before the thread starts. ENTER runs on the thread before its first job; RUN(w, j,
// result) runs job j with the thread's worker W and must not throw. pause() lets the threads finish
// the jobs they have and take no more until resume(): between the two no job runs, so what the
// jobs read when they start may be changed there.
//
// The threads start with the terminating signals held: the caller's thread alone takes them.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/temporary_files.hpp"

namespace ruvo {

template <class Worker, class Result>
class OrderedPool {
public:
    using Enter = std::function<void(Worker&)>;
    using Run = std::function<void(Worker&, std::int32_t, Result&)>;

    // No thread runs until add_thread; WINDOW is at least 1.
    OrderedPool(std::int32_t first, std::int32_t last, std::int32_t window, Enter enter, Run run)
        : enter_(std::move(enter)),
          run_(std::move(run)),
          first_(first),
          next_(first),
          last_(last),
          window_(window),
          released_(first - 1),
          results_(static_cast<std::size_t>(window)),
          ready_(static_cast<std::size_t>(window), 0) {}

    ~OrderedPool() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        wake_threads_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // A thread with WORKER starts taking jobs; false (and the worker dropped) when the system has
    // no room for another thread.
    bool add_thread(std::unique_ptr<Worker> worker) {
        try {
            workers_.reserve(workers_.size() + 1);
            threads_.reserve(threads_.size() + 1);
            workers_.push_back(std::move(worker));
            Worker* w = workers_.back().get();
            const TerminatingSignalsHeld held;
            threads_.emplace_back([this, w] { work(*w); });
            return true;
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        if (workers_.size() > threads_.size()) workers_.pop_back();
        return false;
    }

    // The threads that started.
    int size() const { return static_cast<int>(threads_.size()); }

    // The result of job J, once it is done.
    Result& wait_for(std::int32_t j) {
        std::unique_lock lock(mutex_);
        const std::size_t at = slot(j);
        result_ready_.wait(lock, [&] { return ready_[at] != 0; });
        return results_[at];
    }

    // Job J is done with: its slot is free and the window moves on.
    void release(std::int32_t j) {
        {
            std::lock_guard lock(mutex_);
            ready_[slot(j)] = 0;
            released_ = j;
        }
        wake_threads_.notify_all();
    }

    // The threads finish the jobs they have and take no more until resume().
    void pause() {
        std::unique_lock lock(mutex_);
        paused_ = true;
        idle_.wait(lock, [&] { return busy_ == 0; });
    }

    // The threads take jobs again.
    void resume() {
        {
            std::lock_guard lock(mutex_);
            paused_ = false;
        }
        wake_threads_.notify_all();
    }

private:
    std::size_t slot(std::int32_t j) const { return static_cast<std::size_t>((j - first_) % window_); }

    void work(Worker& w) {
        enter_(w);
        for (;;) {
            std::int32_t j = 0;
            {
                std::unique_lock lock(mutex_);
                wake_threads_.wait(lock, [&] { return closing_ || (!paused_ && next_ <= last_ && next_ <= released_ + window_); });
                if (closing_) return;
                j = next_++;
                ++busy_;
            }
            // The slot is this thread's until it is marked ready.
            const std::size_t at = slot(j);
            run_(w, j, results_[at]);
            {
                std::lock_guard lock(mutex_);
                ready_[at] = 1;
                --busy_;
            }
            result_ready_.notify_all();
            idle_.notify_all();
        }
    }

    const Enter enter_;
    const Run run_;
    const std::int32_t first_;
    std::int32_t next_;
    const std::int32_t last_;
    const std::int32_t window_;
    std::int32_t released_;
    bool paused_ = false;
    bool closing_ = false;
    int busy_ = 0;
    std::vector<Result> results_;
    std::vector<unsigned char> ready_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_threads_, result_ready_, idle_;
};

}  // namespace ruvo
