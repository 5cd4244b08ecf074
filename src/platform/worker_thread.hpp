#pragma once
// What a worker thread has of its own. The segments of a board may be computed on a pool of
// threads (generation/segment_threads.hpp) while the program thread alone writes and shows what
// they produce, in segment order, so that every file of the run comes out as in a run on one
// thread. On a worker thread:
//
// - the few records that the computation of a segment changes as it goes (the transform plans,
//   the work-space stack, the transform registry, the progress prefix, the work arrays of the
//   corrections) have a copy per thread (this_thread_copy, platform/run_record.hpp): each thread
//   of the pool works on its own, which the pool owns and fills from the program thread's before
//   every segment;
// - every line for a unit (the allocation log among them, against the thread's own total), progress
//   text and progress bar is kept in the thread's DeferredOutput instead: a block for the program
//   thread to write in its turn;
// - the set-points go straight into the segment's own column of the in-memory steering image, and
//   the set-points beyond a board's deflection are counted for the program thread to add;
// - a step that only the program thread may take (a set-up that makes what later calls read, a
//   boxed message, the completion of the report) gives the segment up (WorkerGivesUp): the program
//   thread then computes that segment itself, in its turn, and meets the same step there.
//
// None of this is run state: it exists only while a worker runs. A worker's thread_local objects
// have no destructors: the C library must allocate to register one, and a thread that starts
// without memory for it would abort the program.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo {

// True on a thread of the segment pool, false on the program thread.
inline thread_local bool on_worker_thread = false;

// What a worker thread would have written or shown for one segment: a block for the program
// thread to write in the segment's turn. The lines for a unit are gathered into one text, which the
// program thread writes with one call (a text of several lines written as one record gives the
// bytes of its lines written one by one); the progress texts and bars, and the report's own lines,
// keep the order they came in.
//
// A line joins the text of its unit across progress texts and bars, which write to no unit, and
// across the lines of other units, which are other files; it does not pass a report line (the
// report's unit could be its own). The standard streams (units 0 and 6) may carry the progress
// without a terminal, so their lines join only a text directly before them.
class DeferredOutput {
public:
    enum class Kind : std::uint8_t {
        LINES,       // lines for a unit: number the unit, text the lines, each but the last followed by '\n'
        PAGE,        // PAGN2: number the control word, text the text
        BAR_START,   // INIBAR: text the label, number the first pass, last the last, step the step
        BAR_STEPS,   // BAR, number times in a row
    };
    struct Piece {
        Kind kind = Kind::LINES;
        bool progress = false;   // PAGE: a progress text
        std::int32_t number = 0;
        std::int32_t last = 0;
        std::int32_t step = 0;
        std::string text;
    };

    void add_line(std::int32_t unit, std::string_view line) {
        if (Piece* lines = open_lines(unit)) {
            lines->text += '\n';
            lines->text += line;
            return;
        }
        pieces_.push_back({Kind::LINES, false, unit, 0, 0, std::string(line)});
        open_.push_back(pieces_.size() - 1);
    }
    // PAGN2 with control word WORD; PROGRESS tells a progress text from a report line.
    void add_page(std::int32_t word, bool progress, std::string_view text) {
        if (!progress) open_.clear();
        pieces_.push_back({Kind::PAGE, progress, word, 0, 0, std::string(text)});
    }
    void add_bar_start(std::string_view label, std::int32_t first, std::int32_t last, std::int32_t step) {
        pieces_.push_back({Kind::BAR_START, true, first, last, step, std::string(label)});
    }
    void add_bar_step() {
        if (!pieces_.empty() && pieces_.back().kind == Kind::BAR_STEPS) {
            ++pieces_.back().number;
            return;
        }
        pieces_.push_back({Kind::BAR_STEPS, true, 1, 0, 0, {}});
    }

    const std::vector<Piece>& pieces() const { return pieces_; }
    bool empty() const { return pieces_.empty(); }
    void clear() {
        pieces_.clear();
        open_.clear();
    }

private:
    static bool standard_stream(std::int32_t unit) { return unit == 0 || unit == 6; }

    // The text that a line for UNIT joins, if any.
    Piece* open_lines(std::int32_t unit) {
        if (standard_stream(unit)) {
            Piece* last = pieces_.empty() ? nullptr : &pieces_.back();
            return last != nullptr && last->kind == Kind::LINES && last->number == unit ? last : nullptr;
        }
        for (const std::size_t at : open_)
            if (pieces_[at].number == unit) return &pieces_[at];
        return nullptr;
    }

    std::vector<Piece> pieces_;
    std::vector<std::size_t> open_;   // the texts that later lines may join, by piece
};

// The calling thread's deferred output while it is a worker; nullptr on the program thread.
inline thread_local DeferredOutput* deferred_output = nullptr;

// The segment given up by a worker thread at a step that only the program thread may take.
struct WorkerGivesUp {};

inline void REQUIRE_PROGRAM_THREAD() {
    if (on_worker_thread) throw WorkerGivesUp{};
}

}  // namespace ruvo
