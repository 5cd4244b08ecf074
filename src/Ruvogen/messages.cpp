#include "Ruvogen/messages.hpp"

#include <cstdint>
#include <new>
#include <string>

#include <unistd.h>

#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/unknown_keywords.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "platform/fixed_text.hpp"
#include "platform/stop.hpp"
#include "platform/terminal.hpp"
#include "platform/units.hpp"
#include "platform/worker_thread.hpp"

namespace ruvo {

void MESSAGE_BODY(BoxWord control, std::string_view program) {
    REQUIRE_PROGRAM_THREAD();
    const std::string_view name = program.substr(0, static_cast<std::size_t>(used_length(program)));
    std::int32_t unit = UNIT_DATA.error_unit;

    switch (control) {
        case BoxWord::START:
            SETLU(unit, SetluWord::SET);
            PAGN2(PageWord::NEWLINE, "");
            PAGN2(PageWord::NEWLINE, "********** >>message from program " + std::string(name) + "<< ***");
            return;
        case BoxWord::END:
            PAGN2(PageWord::NEWLINE, "**********");
            PAGN2(PageWord::NEWLINE, "");
            FLUSH_REPORT(unit);
            SETLU(unit, SetluWord::RESET);
            return;
    }
    CODING_ERROR("MESSAGE_BODY", "No correct type.");
}

void CODING_ERROR(std::string_view routine, std::string_view what) {
    const int error_unit = UNIT_DATA.error_unit;
    UNITS().write_record(error_unit, " " + std::string(routine) + ">" + std::string(what));
    UNITS().write_record(error_unit, "              This is a coding error.");
    UNITS().write_record(error_unit, "              WARN administrator.");
    ENDPR();
    STOP_RUN(1);
}

void WARN_BEFORE_STOP() {
    // The keyword files and the reader's state are the program thread's: a worker thread gives its
    // segment up here, and the program thread meets the same stop in its turn.
    REQUIRE_PROGRAM_THREAD();
    WARN_UNKNOWN_KEYWORDS_BEFORE_STOP();
    WARN_UNREAD_FIELDS_BEFORE_STOP();
}

void END_FATAL_BOX() {
    MESSAGE_BODY(BoxWord::END, PROGRAM_ID);
    ENDPR();
    STOP_RUN(10);
}

namespace {

// The box of LINES under the name PROGRAM, left open for the caller to close.
template <class Lines>
void open_box_with(const Lines& lines, std::string_view program = PROGRAM_ID) {
    MESSAGE_BODY(BoxWord::START, program);
    for (std::string_view line : lines) PAGN2(PageWord::NEWLINE, line);
}

}  // namespace

void FATAL_MESSAGE(std::initializer_list<std::string_view> lines) {
    WARN_BEFORE_STOP();
    open_box_with(lines);
    END_FATAL_BOX();
}

void OUT_OF_MEMORY() {
    try {
        // The box alone: the fields that nothing reads wait, as they would take memory.
        open_box_with(std::initializer_list<std::string_view>{" ", "There is not enough memory for the run:", "a memory allocation gives an error.", " ",
                       "Possible solution: fewer segment threads", "(TALVIREN_THREADS), a shorter DURATION",
                       "or a computer with more memory.", " "});
        END_FATAL_BOX();
    } catch (const std::bad_alloc&) {
    }
    // Not even the box could be written: a line that needs no memory.
    write_no_memory_line();
    try {
        ENDPR();
    } catch (const std::bad_alloc&) {
    }
    STOP_RUN(10);
}

void write_no_memory_line() noexcept {
    end_stderr_line();
    constexpr char LINE[] = " There is not enough memory for the run. The program stops.\n";
    write_all(STDERR_FILENO, LINE, sizeof LINE - 1);
}

void FATAL_MESSAGE(std::span<const std::string> lines) {
    WARN_BEFORE_STOP();
    open_box_with(lines);
    END_FATAL_BOX();
}

void FATAL_MESSAGE(std::string_view program, std::span<const std::string> lines) {
    WARN_BEFORE_STOP();
    open_box_with(lines, program);
    END_FATAL_BOX();
}

void STOP_BOX(std::initializer_list<std::string_view> lines) {
    WARN_BEFORE_STOP();
    open_box_with(lines);
    MESSAGE_BODY(BoxWord::END, PROGRAM_ID);
}

void STOP_AFTER_BOXES() {
    ENDPR();
    STOP_RUN(10);
}

void WARNING_MESSAGE(std::initializer_list<std::string_view> lines) {
    open_box_with(lines);
    MESSAGE_BODY(BoxWord::END, PROGRAM_ID);
}

void WARNING_MESSAGE(std::span<const std::string> lines) {
    open_box_with(lines);
    MESSAGE_BODY(BoxWord::END, PROGRAM_ID);
}

}  // namespace ruvo
