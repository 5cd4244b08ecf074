#include "generation/segment_threads.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "FFT/fft.hpp"
#include "Ruvogen/report.hpp"
#include "model/allocation.hpp"
#include "model/generation_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/temporary_files.hpp"
#include "platform/units.hpp"
#include "platform/worker_thread.hpp"

namespace ruvo {
namespace {

// The program thread's records that a segment starts from.
struct StartRecords {
    FourierRegistry registry;
    WorkStackData stack;
    GenerationState generation;
};

std::shared_ptr<const StartRecords> program_thread_records() {
    auto start = std::make_shared<StartRecords>();
    start->registry = FOURIER_REGISTRY;
    start->stack = WORK_STACK_DATA;
    start->generation = GENERATION_STATE;
    return start;
}

// What a worker hands back for one segment.
struct SegmentResult {
    bool ready = false;
    bool computed = false;          // false: the program thread computes the segment again
    bool has_series = false;        // false: an idle segment
    std::shared_ptr<const StartRecords> start;
    StartRecords end;
    std::vector<float> series;
    DeferredOutput output;
    std::vector<TransformCount> transforms;   // the transforms the segment made, by length
};

// What a thread of the pool computes with: its own signal arrays, compensation series and
// allocation total, with everything else of the run's arguments shared (read only), and its copies
// of the records that a segment changes as it goes (which the thread works on instead of the
// program thread's: worker_copy).
struct WorkerArrays {
    FArray2<float> sine;
    FArray2<float> spectral;
    FArray1<float> eta;
    std::int64_t allocated_bytes = 0;
    SynthesisArguments a;
    GenerationState generation;
    FourierRegistry registry;
    WorkStackData stack;
    FftPlanData plans;
    CorrectionBuffers corrections;
    explicit WorkerArrays(const SynthesisArguments& from, const FArray1<float>& eta_from)
        : sine(from.SINE_SIGNAL),
          spectral(from.SPECTRAL_SIGNAL),
          eta(eta_from),
          allocated_bytes(from.allocated_bytes),
          a{sine,          from.sine_length, from.BOARD_DIRECTIONS, from.component_rows, from.board_columns,
            spectral,      from.NDIM,        from.ANGLES_TO_USE,    from.angle_rows,     from.angle_columns,
            allocated_bytes, from.USE_BIESEL, from.nc,              from.modes,          from.DPHASE} {}
};

// The transforms made since BEFORE, by length.
std::vector<TransformCount> transforms_since(const std::array<TransformCount, MAX_COUNTED_LENGTHS>& before) {
    std::vector<TransformCount> made;
    for (const TransformCount& now : FFT_PLAN_DATA.made) {
        if (now.n == 0) continue;
        std::uint64_t earlier = 0;
        for (const TransformCount& b : before)
            if (b.n == now.n) earlier = b.count;
        if (now.count > earlier) made.push_back({now.n, now.count - earlier});
    }
    return made;
}

// The pool of one board's segments. Workers take the segments in order, at most a window of
// segments ahead of the last one the program thread has stored, each into the slot of the window
// that the segment a window earlier has left (its arrays are used again); the program thread takes
// their results in order.
class SegmentPool {
public:
    SegmentPool(SynthesisArguments& a, const FArray1<float>& eta, std::int32_t first, std::int32_t count,
                int threads, bool sines, const SegmentSetpoints& setpoints)
        : sines_(sines),
          setpoints_(setpoints),
          first_(first),
          next_(first),
          count_(count),
          window_(2 * threads),
          stored_(first - 1),
          start_(program_thread_records()),
          plans_(FFT_PLAN_DATA) {
        results_.resize(static_cast<std::size_t>(window_));
        arrays_.reserve(static_cast<std::size_t>(threads));
        workers_.reserve(static_cast<std::size_t>(threads));
        // As many threads as the system lets the run start, with their arrays: the pool works with
        // those (none: the program thread computes the segments itself). The threads start with
        // the terminating signals held, which the program thread alone takes.
        const TerminatingSignalsHeld held;
        for (int i = 0; i < threads; ++i) {
            try {
                arrays_.push_back(std::make_unique<WorkerArrays>(a, eta));
            } catch (const std::bad_alloc&) {
                break;
            }
            try {
                if (SYNTHESIS_DATA.thread_start_limit >= 0 && i >= SYNTHESIS_DATA.thread_start_limit)
                    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                WorkerArrays* w = arrays_.back().get();
                workers_.emplace_back([this, w] { run(*w); });
            } catch (const std::system_error&) {
                arrays_.pop_back();
                break;
            } catch (const std::bad_alloc&) {
                arrays_.pop_back();
                break;
            }
        }
    }

    // The threads that started.
    int size() const { return static_cast<int>(workers_.size()); }

    ~SegmentPool() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        wake_workers_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    SegmentPool(const SegmentPool&) = delete;
    SegmentPool& operator=(const SegmentPool&) = delete;

    // The result of segment S, once a worker has it.
    SegmentResult& wait_for(std::int32_t s) {
        std::unique_lock lock(mutex_);
        SegmentResult& r = slot(s);
        result_ready_.wait(lock, [&] { return r.ready; });
        return r;
    }

    // Segment S is done with: the window moves on.
    void release(std::int32_t s) {
        {
            std::lock_guard lock(mutex_);
            SegmentResult& r = slot(s);
            r.ready = false;
            r.start.reset();
            stored_ = s;
        }
        wake_workers_.notify_all();
    }

    // The workers finish what they have and take nothing more until resume().
    void pause() {
        std::unique_lock lock(mutex_);
        paused_ = true;
        idle_.wait(lock, [&] { return busy_ == 0; });
    }

    // The workers take segments again, starting from the program thread's records as they are now.
    void resume() {
        {
            std::lock_guard lock(mutex_);
            start_ = program_thread_records();
            paused_ = false;
        }
        wake_workers_.notify_all();
    }

private:
    SegmentResult& slot(std::int32_t s) { return results_[static_cast<std::size_t>((s - first_) % window_)]; }

    void run(WorkerArrays& w) {
        on_worker_thread = true;
        // The thread's own copies, before anything touches the records.
        worker_copy<GenerationState> = &w.generation;
        worker_copy<FourierRegistry> = &w.registry;
        worker_copy<WorkStackData> = &w.stack;
        worker_copy<FftPlanData> = &w.plans;
        worker_copy<CorrectionBuffers> = &w.corrections;
        // The program thread's plans, so that no table is made again; without room for them the
        // worker makes its own as it goes.
        try {
            FFT_PLAN_DATA = plans_;
        } catch (const std::bad_alloc&) {
            FFT_PLAN_DATA.reset();
        }
        for (;;) {
            std::int32_t s = 0;
            std::shared_ptr<const StartRecords> start;
            {
                std::unique_lock lock(mutex_);
                wake_workers_.wait(lock, [&] { return closing_ || (!paused_ && next_ <= count_ && next_ <= stored_ + window_); });
                if (closing_) return;
                s = next_++;
                start = start_;
                ++busy_;
            }
            // The slot is this worker's until it is marked ready.
            SegmentResult& r = slot(s);
            compute(w, s, std::move(start), r);
            {
                std::lock_guard lock(mutex_);
                r.ready = true;
                --busy_;
            }
            result_ready_.notify_all();
            idle_.notify_all();
        }
    }

    void compute(WorkerArrays& w, std::int32_t s, std::shared_ptr<const StartRecords> start, SegmentResult& r) {
        FOURIER_REGISTRY = start->registry;
        WORK_STACK_DATA = start->stack;
        GENERATION_STATE = start->generation;
        const auto before = FFT_PLAN_DATA.made;
        r.computed = false;
        r.has_series = false;
        r.output.events.clear();
        deferred_output = &r.output;
        try {
            r.has_series = setpoints_(w.a, w.eta, s);
            r.computed = true;
        } catch (...) {
            // A stop, a failed allocation or a step for the program thread: it computes the
            // segment itself, in its turn.
        }
        deferred_output = nullptr;
        if (!r.computed) {
            r.output.events.clear();
            return;
        }
        try {
            if (r.has_series) {
                const float* column = sines_ ? w.sine.column(1) : w.spectral.column(1);
                r.series.assign(column, column + series_length_of(w));
            }
            r.transforms = transforms_since(before);
            r.end.registry = FOURIER_REGISTRY;
            r.end.stack = WORK_STACK_DATA;
            r.end.generation = GENERATION_STATE;
            r.start = std::move(start);
        } catch (const std::bad_alloc&) {
            r.computed = false;
            r.output.events.clear();
        }
    }

    std::size_t series_length_of(const WorkerArrays& w) const {
        return static_cast<std::size_t>(sines_ ? w.sine.rows() : w.spectral.rows());
    }

    const bool sines_;
    const SegmentSetpoints& setpoints_;
    const std::int32_t first_;
    std::int32_t next_;
    const std::int32_t count_;
    const std::int32_t window_;
    std::int32_t stored_;
    std::shared_ptr<const StartRecords> start_;
    const FftPlanData plans_;
    bool paused_ = false;
    bool closing_ = false;
    int busy_ = 0;
    std::vector<SegmentResult> results_;
    std::vector<std::unique_ptr<WorkerArrays>> arrays_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_workers_, result_ready_, idle_;
};

template <class A>
std::size_t bytes_of(const A& array) {
    return static_cast<std::size_t>(array.size()) * sizeof(*array.data());
}

// What a thread of the pool holds: its copies of the signal arrays and the compensation series,
// the correction work arrays and transform tables as the program thread's segments have left
// them, and the two slots of the window that it fills.
std::size_t worker_bytes(const SynthesisArguments& a, const SteeringImage& image) {
    const CorrectionBuffers& c = CORRECTION_BUFFERS;
    std::size_t bytes = bytes_of(a.SINE_SIGNAL) + bytes_of(a.SPECTRAL_SIGNAL) + bytes_of(image.ETA);
    bytes += bytes_of(c.Y) + bytes_of(c.Ay) + bytes_of(c.teta10) + bytes_of(c.teta22) + bytes_of(c.eta20) +
             bytes_of(c.teta11) + bytes_of(c.dadt) + bytes_of(c.dt11dt) + bytes_of(c.d) + bytes_of(c.integral);
    const FftPlanData& f = FFT_PLAN_DATA;
    for (const FftPlan& plan : f.plans) bytes += plan.floats() * sizeof(float);
    bytes += (f.scratch.size() + f.line.size()) * sizeof(float);
    bytes += std::max(bytes_of(a.SINE_SIGNAL), bytes_of(a.SPECTRAL_SIGNAL));   // two slots of a column each
    return std::max<std::size_t>(bytes, 1);
}

// Writes what a worker kept, as the program thread would have written it.
void write_deferred(const DeferredOutput& output, std::int64_t& allocated_bytes) {
    for (const DeferredEvent& e : output.events) {
        switch (e.kind) {
            case DeferredKind::RECORD:
                // A failed write is remembered by the unit layer, as on the program thread.
                UNITS().write_record(e.number, e.text);
                break;
            case DeferredKind::PAGE:
                PAGN2(static_cast<PageWord>(e.number), e.text);
                break;
            case DeferredKind::BAR_START: {
                std::int32_t every = 1;
                INIBAR(e.text, e.number, static_cast<std::int32_t>(e.value), e.step, every);
                break;
            }
            case DeferredKind::BAR_STEP:
                BAR();
                break;
            case DeferredKind::ALLOCATION:
                ALLOCATION(e.value, allocated_bytes, e.text, e.number, e.hint);
                break;
        }
    }
}

}  // namespace

int CHOSEN_THREAD_COUNT() {
    const char* value = std::getenv(std::string(THREADS_VARIABLE).c_str());
    if (value == nullptr) return 0;
    const std::string text(value);
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int n = std::stoi(text);
    return n >= 1 && n <= MAX_SEGMENT_THREADS ? n : 0;
}

int MACHINE_THREAD_COUNT() {
    const unsigned machine = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp<unsigned>(machine, 1u, static_cast<unsigned>(MAX_SEGMENT_THREADS)));
}

void SEGMENTS_IN_TURN(SynthesisArguments& a, SteeringImage& image, const BoardPass& pass, std::int32_t count,
                      std::int32_t sequential, bool sines, const SegmentSetpoints& setpoints) {
    FArray2<float>& signal = sines ? a.SINE_SIGNAL : a.SPECTRAL_SIGNAL;
    // Off a terminal one bar over the board's segments stands for their own texts and bars.
    ProgressSummary summary(SEGMENT_SUMMARY_LABEL(pass.board), count);
    auto on_program_thread = [&](std::int32_t s) {
        if (setpoints(a, image.ETA, s)) STORE_PASS(image, pass, signal.column(1), s, s, GENERATION_STATE.progress_prefix.view());
    };

    // Segments FIRST .. count on the program thread.
    auto in_turn = [&](std::int32_t first) {
        SYNTHESIS_DATA.segment_threads = std::max(SYNTHESIS_DATA.segment_threads, 1);
        for (std::int32_t s = first; s <= count; ++s) {
            on_program_thread(s);
            summary.pass();
        }
    };

    const std::int32_t first_parallel = std::min(std::max(sequential, 0), count) + 1;
    for (std::int32_t s = 1; s < first_parallel; ++s) {
        on_program_thread(s);
        summary.pass();
    }
    if (first_parallel > count) {
        in_turn(first_parallel);
        return;
    }

    int threads = CHOSEN_THREAD_COUNT();
    if (threads == 0) {
        // The machine's threads, as many as the pool's arrays (as the segments computed so far
        // have sized them) fit in half the size of the steering image, so that the run's memory
        // stays within about twice the image.
        const std::size_t image_bytes = 2 * static_cast<std::size_t>(image.total_segments) *
                                        static_cast<std::size_t>(std::max<std::int64_t>(image.record_count, 0));
        const auto fit = static_cast<std::int64_t>(image_bytes / 2 / worker_bytes(a, image));
        threads = static_cast<int>(std::clamp<std::int64_t>(fit, 1, MACHINE_THREAD_COUNT()));
    }
    threads = std::min(threads, count - first_parallel + 1);
    if (threads <= 1) {
        in_turn(first_parallel);
        return;
    }

    // Without room for the pool's window, or without a thread that starts, the segments run in turn.
    std::optional<SegmentPool> started;
    try {
        started.emplace(a, image.ETA, first_parallel, count, threads, sines, setpoints);
    } catch (const std::bad_alloc&) {
    }
    if (!started || started->size() == 0) {
        in_turn(first_parallel);
        return;
    }
    SegmentPool& pool = *started;
    SYNTHESIS_DATA.segment_threads = std::max(SYNTHESIS_DATA.segment_threads, pool.size());
    for (std::int32_t s = first_parallel; s <= count; ++s) {
        SegmentResult& r = pool.wait_for(s);
        const bool take = r.computed && r.start->registry == FOURIER_REGISTRY && r.start->stack == WORK_STACK_DATA;
        if (take) {
            write_deferred(r.output, a.allocated_bytes);
            FOURIER_REGISTRY = r.end.registry;
            WORK_STACK_DATA = r.end.stack;
            GENERATION_STATE = r.end.generation;
            for (const TransformCount& t : r.transforms) COUNT_TRANSFORMS(t.n, t.count);
            if (r.has_series) STORE_PASS(image, pass, r.series.data(), s, s, GENERATION_STATE.progress_prefix.view());
            ++SYNTHESIS_DATA.segments_from_pool;
        } else {
            pool.pause();
            on_program_thread(s);
            pool.resume();
        }
        pool.release(s);
        summary.pass();
    }
}

}  // namespace ruvo
