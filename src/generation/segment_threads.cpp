#include "generation/segment_threads.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FFT/fft.hpp"
#include "Ruvogen/report.hpp"
#include "model/allocation.hpp"
#include "model/generation_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/ordered_pool.hpp"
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
    explicit WorkerArrays(const SynthesisArguments& from)
        : sine(from.SINE_SIGNAL),
          spectral(from.SPECTRAL_SIGNAL),
          eta(from.ETA),
          allocated_bytes(from.allocated_bytes),
          a{sine, spectral, from.angles, eta, allocated_bytes, from.USE_BIESEL, from.modes, from.DPHASE} {}
};

// The worker thread's own copies of the records that a segment changes, before anything touches
// the records, and the program thread's transform plans, so that no table is made again (without
// room for them the worker makes its own as it goes).
void enter_worker_thread(WorkerArrays& w, const FftPlanData& plans) {
    on_worker_thread = true;
    worker_copy<GenerationState> = &w.generation;
    worker_copy<FourierRegistry> = &w.registry;
    worker_copy<WorkStackData> = &w.stack;
    worker_copy<FftPlanData> = &w.plans;
    worker_copy<CorrectionBuffers> = &w.corrections;
    try {
        FFT_PLAN_DATA = plans;
    } catch (const std::bad_alloc&) {
        FFT_PLAN_DATA.reset();
    }
}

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

// Segment S on a worker thread, from the program thread's records START: its set-points and
// output into R, or R.computed false when the program thread is to compute it itself.
void compute_on_worker(WorkerArrays& w, std::int32_t s, std::shared_ptr<const StartRecords> start, bool sines,
                       const SegmentSetpoints& setpoints, SegmentResult& r) {
    FOURIER_REGISTRY = start->registry;
    WORK_STACK_DATA = start->stack;
    GENERATION_STATE = start->generation;
    const auto before = FFT_PLAN_DATA.made;
    r.computed = false;
    r.has_series = false;
    r.output.events.clear();
    deferred_output = &r.output;
    try {
        r.has_series = setpoints(w.a, s);
        r.computed = true;
    } catch (...) {
        // A stop, a failed allocation or a step for the program thread: it computes the segment
        // itself, in its turn.
    }
    deferred_output = nullptr;
    if (!r.computed) {
        r.output.events.clear();
        return;
    }
    try {
        if (r.has_series) {
            const FArray2<float>& signal = sines ? w.sine : w.spectral;
            r.series.assign(signal.column(1), signal.column(1) + signal.rows());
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

// The pool of one board's segments, with the window of results of the segments ahead. A worker
// starts a segment from the program thread's records as they were when the pool started or last
// resumed (they change only while the pool is paused).
class SegmentPool {
public:
    SegmentPool(std::int32_t first, std::int32_t count, int threads, bool sines, const SegmentSetpoints& setpoints)
        : start_(program_thread_records()),
          plans_(FFT_PLAN_DATA),
          pool_(first, count, 2 * threads, [this](WorkerArrays& w) { enter_worker_thread(w, plans_); },
                [this, sines, &setpoints](WorkerArrays& w, std::int32_t s, SegmentResult& r) {
                    compute_on_worker(w, s, start_, sines, setpoints, r);
                }) {}

    // As many threads as the system lets the run start (at most THREADS, and fewer under the start
    // limit of a test), each with its arrays copied from A: the pool works with those (none: the
    // program thread computes the segments itself).
    void start(const SynthesisArguments& a, int threads) {
        for (int i = 0; i < threads; ++i) {
            if (SYNTHESIS_DATA.thread_start_limit >= 0 && i >= SYNTHESIS_DATA.thread_start_limit) break;
            std::unique_ptr<WorkerArrays> arrays;
            try {
                arrays = std::make_unique<WorkerArrays>(a);
            } catch (const std::bad_alloc&) {
                break;
            }
            if (!pool_.add_thread(std::move(arrays))) break;
        }
    }

    int size() const { return pool_.size(); }
    SegmentResult& wait_for(std::int32_t s) { return pool_.wait_for(s); }

    // Segment S is done with: its start records are let go and the window moves on.
    void release(std::int32_t s, SegmentResult& r) {
        r.start.reset();
        pool_.release(s);
    }

    // The program thread computes a segment itself, with the workers paused; they go on from the
    // records that it leaves.
    template <class F>
    void on_program_thread(F&& compute) {
        pool_.pause();
        compute();
        start_ = program_thread_records();
        pool_.resume();
    }

private:
    std::shared_ptr<const StartRecords> start_;
    const FftPlanData plans_;
    OrderedPool<WorkerArrays, SegmentResult> pool_;
};

template <class A>
std::size_t bytes_of(const A& array) {
    return static_cast<std::size_t>(array.size()) * sizeof(*array.data());
}

// What a thread of the pool holds: its copies of the signal arrays and the compensation series,
// the correction work arrays and transform tables as the program thread's segments have left
// them, and the two slots of the window that it fills.
std::size_t worker_bytes(const SynthesisArguments& a) {
    const CorrectionBuffers& c = CORRECTION_BUFFERS;
    std::size_t bytes = bytes_of(a.SINE_SIGNAL) + bytes_of(a.SPECTRAL_SIGNAL) + bytes_of(a.ETA);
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

namespace {

// The threads of a pool for COUNT segments: TALVIREN_THREADS, or the machine's threads, as many as
// the pool's arrays (as the segments computed so far have sized them) fit in half the size of the
// steering image, so that the run's memory stays within about twice the image; at most COUNT.
int pool_threads(const SynthesisArguments& a, const SteeringImage& image, std::int32_t count) {
    int threads = CHOSEN_THREAD_COUNT();
    if (threads == 0) {
        const std::size_t image_bytes = 2 * static_cast<std::size_t>(image.total_segments) *
                                        static_cast<std::size_t>(std::max<std::int64_t>(image.record_count, 0));
        const auto fit = static_cast<std::int64_t>(image_bytes / 2 / worker_bytes(a));
        threads = static_cast<int>(std::clamp<std::int64_t>(fit, 1, MACHINE_THREAD_COUNT()));
    }
    return std::min(threads, count);
}

}  // namespace

void SEGMENTS_IN_TURN(SynthesisArguments& a, const SteeringOutput& out, const BoardPass& pass, std::int32_t count,
                      std::int32_t sequential, bool sines, const SegmentSetpoints& setpoints) {
    FArray2<float>& signal = sines ? a.SINE_SIGNAL : a.SPECTRAL_SIGNAL;
    // Off a terminal one bar over the board's segments stands for their own texts and bars.
    ProgressSummary summary(SEGMENT_SUMMARY_LABEL(pass.board), count);
    auto on_program_thread = [&](std::int32_t s) {
        if (setpoints(a, s)) STORE_PASS(out, pass, signal.column(1), s, s, GENERATION_STATE.progress_prefix.view());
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

    const int threads = pool_threads(a, out.image, count - first_parallel + 1);
    if (threads <= 1) {
        in_turn(first_parallel);
        return;
    }

    // Without room for the pool's window, or without a thread that starts, the segments run in turn.
    std::optional<SegmentPool> started;
    try {
        started.emplace(first_parallel, count, threads, sines, setpoints);
        started->start(a, threads);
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
        // The worker's result is taken when the records it started from are those the segment
        // before left; otherwise the segment is computed again here.
        const bool take = r.computed && r.start->registry == FOURIER_REGISTRY && r.start->stack == WORK_STACK_DATA;
        if (take) {
            write_deferred(r.output, a.allocated_bytes);
            FOURIER_REGISTRY = r.end.registry;
            WORK_STACK_DATA = r.end.stack;
            GENERATION_STATE = r.end.generation;
            for (const TransformCount& t : r.transforms) COUNT_TRANSFORMS(t.n, t.count);
            if (r.has_series) STORE_PASS(out, pass, r.series.data(), s, s, GENERATION_STATE.progress_prefix.view());
            ++SYNTHESIS_DATA.segments_from_pool;
        } else {
            pool.on_program_thread([&] { on_program_thread(s); });
        }
        pool.release(s, r);
        summary.pass();
    }
}

}  // namespace ruvo
