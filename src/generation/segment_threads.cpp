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
#include "platform/clock.hpp"
#include "platform/fresh_pages.hpp"
#include "platform/ordered_pool.hpp"
#include "platform/screen.hpp"
#include "platform/units.hpp"
#include "platform/worker_thread.hpp"

namespace ruvo {
namespace {

// The program thread's records that a segment starts from, with the run's total of the work arrays.
struct StartRecords {
    FourierRegistry registry;
    WorkStackData stack;
    GenerationState generation;
    std::int64_t allocated_bytes = 0;
};

std::shared_ptr<const StartRecords> program_thread_records(std::int64_t allocated_bytes) {
    auto start = std::make_shared<StartRecords>();
    start->registry = FOURIER_REGISTRY;
    start->stack = WORK_STACK_DATA;
    start->generation = GENERATION_STATE;
    start->allocated_bytes = allocated_bytes;
    return start;
}

// What a worker hands back for one segment.
struct SegmentResult {
    bool computed = false;          // false: the program thread computes the segment again
    bool has_series = false;        // false: an idle segment
    bool in_image = false;          // the set-points are in the segment's column of the in-memory image
    std::shared_ptr<const StartRecords> start;
    StartRecords end;
    std::vector<float> series;      // the set-points, when the image is built on the file
    ColumnPass column;
    DeferredOutput output;
    std::vector<TransformCount> transforms;   // the transforms the segment made, by length
    double seconds = 0.0;           // the segment's time on its thread
    double first_span = 0.0;        // the thread's first segment: the time from the start of the thread on
};

// What the segments of a board are computed and stored with.
struct BoardSegments {
    const SteeringOutput& out;
    const BoardPass& pass;
    bool sines;                     // the set-points are in SINE_SIGNAL, else in SPECTRAL_SIGNAL
    const SegmentSetpoints& setpoints;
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
    double started = 0.0;           // when the program thread began to start the thread
    bool working = false;           // the thread has computed a segment
    WorkerArrays(const SynthesisArguments& from, double started_at)
        : sine(from.SINE_SIGNAL),
          spectral(from.SPECTRAL_SIGNAL),
          eta(from.ETA),
          allocated_bytes(from.allocated_bytes),
          a{sine, spectral, from.angles, eta, allocated_bytes, from.USE_BIESEL, from.modes, from.DPHASE},
          started(started_at) {}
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

// Segment S on a worker thread, from the program thread's records START: its set-points (straight
// into the segment's column when the image is held in memory) and output into R, or R.computed
// false when the program thread is to compute it itself.
void compute_on_worker(WorkerArrays& w, std::int32_t s, std::shared_ptr<const StartRecords> start,
                       const BoardSegments& board, SegmentResult& r) {
    FOURIER_REGISTRY = start->registry;
    WORK_STACK_DATA = start->stack;
    GENERATION_STATE = start->generation;
    w.allocated_bytes = start->allocated_bytes;
    const double begun = monotonic_seconds();
    const auto before = FFT_PLAN_DATA.made;
    r.computed = false;
    r.has_series = false;
    r.in_image = false;
    r.output.clear();
    deferred_output = &r.output;
    const FArray2<float>& signal = board.sines ? w.sine : w.spectral;
    try {
        r.has_series = board.setpoints(w.a, s);
        if (r.has_series && board.out.image.in_memory) {
            STORE_COLUMN_PASS(board.out, board.pass, signal.column(1), s, GENERATION_STATE.progress_prefix.view(),
                              r.column);
            r.in_image = true;
        }
        r.computed = true;
    } catch (...) {
        // A stop, a failed allocation or a step for the program thread: it computes the segment
        // itself, in its turn (and stores it again, over what this pass may have left in the column).
    }
    deferred_output = nullptr;
    if (!r.computed) {
        r.output.clear();
        return;
    }
    try {
        if (r.has_series && !r.in_image) r.series.assign(signal.column(1), signal.column(1) + signal.rows());
        r.transforms = transforms_since(before);
        r.end.registry = FOURIER_REGISTRY;
        r.end.stack = WORK_STACK_DATA;
        r.end.generation = GENERATION_STATE;
        r.end.allocated_bytes = w.allocated_bytes;
        r.start = std::move(start);
    } catch (const std::bad_alloc&) {
        r.computed = false;
        r.output.clear();
    }
    const double ended = monotonic_seconds();
    r.seconds = ended - begun;
    r.first_span = w.working ? 0.0 : ended - w.started;
    w.working = true;
}

// The pool of one board's segments, with the window of results of the segments ahead. A worker
// starts a segment from the program thread's records as they were when the pool started or last
// resumed (they change only while the pool is paused).
class SegmentPool {
public:
    SegmentPool(std::int32_t first, std::int32_t count, int threads, const BoardSegments& board,
                const std::int64_t& allocated_bytes)
        : allocated_bytes_(allocated_bytes),
          start_(program_thread_records(allocated_bytes)),
          plans_(FFT_PLAN_DATA),
          pool_(first, count, 2 * threads, [this](WorkerArrays& w) { enter_worker_thread(w, plans_); },
                [this, &board](WorkerArrays& w, std::int32_t s, SegmentResult& r) {
                    compute_on_worker(w, s, start_, board, r);
                }) {}

    // Threads added until the pool has THREADS, as far as the system lets the run start them (and
    // the start limit of a test), each with its arrays copied from A; the pool works with those it
    // has (none: the program thread computes the segments itself). Threads may be added while the
    // others work.
    void start(const SynthesisArguments& a, int threads) {
        while (pool_.size() < threads) {
            if (SYNTHESIS_DATA.thread_start_limit >= 0 && pool_.size() >= SYNTHESIS_DATA.thread_start_limit) break;
            std::unique_ptr<WorkerArrays> arrays;
            try {
                arrays = std::make_unique<WorkerArrays>(a, monotonic_seconds());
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
        start_ = program_thread_records(allocated_bytes_);
        pool_.resume();
    }

private:
    const std::int64_t& allocated_bytes_;   // the run's total of the work arrays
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
// them, and the two slots of the window that it fills (a copy of the set-points each when the
// image is built on the file).
std::size_t worker_bytes(const SynthesisArguments& a, const SteeringImage& image) {
    const CorrectionBuffers& c = CORRECTION_BUFFERS;
    std::size_t bytes = bytes_of(a.SINE_SIGNAL) + bytes_of(a.SPECTRAL_SIGNAL) + bytes_of(a.ETA);
    bytes += bytes_of(c.Y) + bytes_of(c.Ay) + bytes_of(c.teta10) + bytes_of(c.teta22) + bytes_of(c.eta20) +
             bytes_of(c.teta11) + bytes_of(c.dadt) + bytes_of(c.dt11dt) + bytes_of(c.d) + bytes_of(c.integral);
    const FftPlanData& f = FFT_PLAN_DATA;
    for (const FftPlan& plan : f.plans) bytes += plan.floats() * sizeof(float);
    bytes += (f.scratch.size() + f.line.size()) * sizeof(float);
    if (!image.in_memory) bytes += std::max(bytes_of(a.SINE_SIGNAL), bytes_of(a.SPECTRAL_SIGNAL));
    return std::max<std::size_t>(bytes, 1);
}

// Writes the block that a worker kept, as the program thread would have written it: the lines of
// each unit with one call (a failed write is remembered by the unit layer, as on the program
// thread), the progress texts and bars in their order, with what they draw on a terminal written
// at once.
void write_block(const DeferredOutput& block) {
    if (block.empty()) return;
    const ScreenHold hold;
    for (const DeferredOutput::Piece& p : block.pieces()) {
        switch (p.kind) {
            case DeferredOutput::Kind::LINES:
                UNITS().write_record(p.number, p.text);
                break;
            case DeferredOutput::Kind::PAGE:
                PAGN2(static_cast<PageWord>(p.number), p.text);
                break;
            case DeferredOutput::Kind::BAR_START: {
                std::int32_t every = 1;
                INIBAR(p.text, p.number, p.last, p.step, every);
                break;
            }
            case DeferredOutput::Kind::BAR_STEPS:
                for (std::int32_t i = 0; i < p.number; ++i) BAR();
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

int THREADS_THAT_PAY(std::int32_t remaining, const PoolTimes& t, int now, int most) {
    int best = std::max(now, 1);
    const auto finish = [&](int threads) {
        const double per_segment = std::max(t.segment / threads, t.serial);
        return (threads - now) * t.start + std::max(remaining, 0) * per_segment;
    };
    for (int threads = best + 1; threads <= most; ++threads)
        if (finish(threads) < finish(best)) best = threads;
    return best;
}

int MACHINE_THREAD_COUNT() {
    const unsigned machine = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp<unsigned>(machine, 1u, static_cast<unsigned>(MAX_SEGMENT_THREADS)));
}

namespace {

// The most threads of a pool for COUNT segments: TALVIREN_THREADS, or the machine's threads, as
// many as the pool's arrays (as the segments computed so far have sized them) fit in half the
// memory that the system has available; at most COUNT.
int most_threads(const SynthesisArguments& a, const SteeringImage& image, std::int32_t count) {
    int threads = CHOSEN_THREAD_COUNT();
    if (threads == 0) {
        threads = MACHINE_THREAD_COUNT();
        if (const std::uint64_t available = AVAILABLE_MEMORY_BYTES(); available > 0) {
            const std::uint64_t fit = available / 2 / worker_bytes(a, image);
            threads = static_cast<int>(std::clamp<std::uint64_t>(fit, 1, static_cast<std::uint64_t>(threads)));
        }
    }
    return std::min(threads, count);
}

// The threads a pool of the program's own choice starts with; the others follow once their first
// segments have shown what a segment, a thread's start and the program thread's share cost.
constexpr int FIRST_THREADS = 2;

// What the pool's results so far tell about its times.
class PoolClock {
public:
    // Segment R taken, the program thread's own share of it SERIAL seconds.
    void taken(const SegmentResult& r, double serial) {
        ++taken_;
        serial_ += serial;
        if (r.first_span > 0.0) {
            first_spans_ += r.first_span;
            ++firsts_;
        } else {
            segments_ += r.seconds;
            ++steady_;
        }
    }
    // Enough is known once every thread could have handed back two segments and a thread has
    // computed a segment after its first.
    bool known(int threads) const { return taken_ >= 2 * threads && steady_ > 0 && firsts_ > 0; }
    PoolTimes times(double start_seconds) const {
        PoolTimes t;
        t.segment = segments_ / steady_;
        // A thread's first segment comes later than the others by the time its start took.
        t.start = std::max(first_spans_ / firsts_ - t.segment, start_seconds);
        t.serial = serial_ / taken_;
        return t;
    }

private:
    std::int32_t taken_ = 0, steady_ = 0, firsts_ = 0;
    double serial_ = 0.0, segments_ = 0.0, first_spans_ = 0.0;
};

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

    const int most = most_threads(a, out.image, count - first_parallel + 1);
    if (most <= 1) {
        in_turn(first_parallel);
        return;
    }
    // TALVIREN_THREADS starts its threads at once; otherwise the pool starts with a few (as many as
    // paid on the board before, whose segments are of the same length), and takes as many more as
    // pay once its first segments are done.
    const bool chosen = CHOSEN_THREAD_COUNT() > 0;
    const int first_threads = chosen ? most : std::clamp(SYNTHESIS_DATA.threads_that_paid, FIRST_THREADS, most);
    bool growing = first_threads < most;

    // Without room for the pool's window, or without a thread that starts, the segments run in turn.
    const BoardSegments board{out, pass, sines, setpoints};
    std::optional<SegmentPool> started;
    double start_seconds = 0.0;   // the program thread's time to start one thread
    try {
        started.emplace(first_parallel, count, most, board, a.allocated_bytes);
        const double before = monotonic_seconds();
        started->start(a, first_threads);
        start_seconds = (monotonic_seconds() - before) / std::max(started->size(), 1);
    } catch (const std::bad_alloc&) {
    }
    if (!started || started->size() == 0) {
        in_turn(first_parallel);
        return;
    }
    SegmentPool& pool = *started;
    SYNTHESIS_DATA.segment_threads = std::max(SYNTHESIS_DATA.segment_threads, pool.size());
    PoolClock clock;
    for (std::int32_t s = first_parallel; s <= count; ++s) {
        SegmentResult& r = pool.wait_for(s);
        const double serial_from = monotonic_seconds();
        // The worker's result is taken when the records it started from are those the segment
        // before left; otherwise the segment is computed again here.
        const bool take = r.computed && r.start->registry == FOURIER_REGISTRY && r.start->stack == WORK_STACK_DATA &&
                          r.start->allocated_bytes == a.allocated_bytes;
        if (take) {
            write_block(r.output);
            FOURIER_REGISTRY = r.end.registry;
            WORK_STACK_DATA = r.end.stack;
            GENERATION_STATE = r.end.generation;
            a.allocated_bytes = r.end.allocated_bytes;
            for (const TransformCount& t : r.transforms) COUNT_TRANSFORMS(t.n, t.count);
            if (r.in_image) TAKE_COLUMN_PASS(out, pass, s, r.column);
            else if (r.has_series)
                STORE_PASS(out, pass, r.series.data(), s, s, GENERATION_STATE.progress_prefix.view());
            ++SYNTHESIS_DATA.segments_from_pool;
        } else {
            pool.on_program_thread([&] { on_program_thread(s); });
        }
        summary.pass();
        if (take) clock.taken(r, monotonic_seconds() - serial_from);
        pool.release(s, r);
        // Once the first segments are done, the threads that pay for the segments left.
        if (growing && clock.known(pool.size())) {
            growing = false;
            const int threads = THREADS_THAT_PAY(count - s, clock.times(start_seconds), pool.size(), most);
            pool.start(a, threads);
            SYNTHESIS_DATA.segment_threads = std::max(SYNTHESIS_DATA.segment_threads, pool.size());
        }
    }
    if (!chosen) SYNTHESIS_DATA.threads_that_paid = pool.size();
}

}  // namespace ruvo
