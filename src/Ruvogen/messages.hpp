#pragma once
// Boxed messages: MESSAGE_BODY START opens a box on the error unit, the caller writes its lines
// with PAGN2 NEWLINE, MESSAGE_BODY END closes it. FATAL_MESSAGE and WARNING_MESSAGE write a
// whole box under the program's name in one call.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace ruvo {

inline constexpr std::string_view PROGRAM_ID = "TALVIREN";

enum class BoxWord { START, END };

// Opens (START) or closes (END) a boxed message under the name PROGRAM.
void MESSAGE_BODY(BoxWord control, std::string_view program);

// A fault of the program itself (a control word outside its list, for instance): the lines
// " ROUTINE>WHAT", "This is a coding error." and "WARN administrator." on the error unit; the
// report is completed and the run stops with stop code 1. The warnings of the input
// (WARN_BEFORE_STOP) do not come before it: it asks for the administrator, not for a correction,
// and its lines may come from the very writers and readers that those warnings need.
[[noreturn]] void CODING_ERROR(std::string_view routine, std::string_view what);

// Before the first line that a stop of the run writes (a box, or the lines of the keyword reader):
// the warnings due for the lines read so far, each once. They are the lines whose keyword the
// program does not read, of every keyword file open so far (read whole for them), and the fields
// that nothing reads of the lines read so far, of every keyword file whose warning is not written
// yet; without the words that the run goes on. They
// go to the error unit, which is standard error until the report is open. Every stop that the
// input or the run's files can cause calls it; a stop of Esc, of a signal, of a lack of memory, of
// a fault of the program (CODING_ERROR and the lines that ask for the administrator) or of a file
// that cannot be written (FILE_WRITE_FAILED) does not. On a worker thread of the segment pool it
// gives the segment up (WorkerGivesUp) before it looks at anything: the program thread meets the
// same stop in its turn.
void WARN_BEFORE_STOP();

// The end of a fatal box: the box is closed, the report completed, and the run stops with stop
// code 10.
[[noreturn]] void END_FATAL_BOX();
// A whole fatal box of LINES under the program's name, after the warnings due (WARN_BEFORE_STOP),
// then as END_FATAL_BOX.
[[noreturn]] void FATAL_MESSAGE(std::initializer_list<std::string_view> lines);
[[noreturn]] void FATAL_MESSAGE(std::span<const std::string> lines);
// The same box under the caller's PROGRAM name (the readers that are told the name to show).
[[noreturn]] void FATAL_MESSAGE(std::string_view program, std::span<const std::string> lines);

// One of several boxes that stop the run together: a whole box of LINES under the program's name,
// after the warnings due (WARN_BEFORE_STOP) when it is the first; STOP_AFTER_BOXES ends the run
// after the last.
void STOP_BOX(std::initializer_list<std::string_view> lines);
[[noreturn]] void STOP_AFTER_BOXES();

// A whole warning box of LINES under the program's name; the run goes on. A box whose lines
// depend on the case collects them first and passes them as one list.
void WARNING_MESSAGE(std::initializer_list<std::string_view> lines);
void WARNING_MESSAGE(std::span<const std::string> lines);

// An allocation failed where the run has no message of its own for it: the out-of-memory box,
// then as END_FATAL_BOX. Without memory even for the box, a fixed line on standard error instead.
[[noreturn]] void OUT_OF_MEMORY();
// That fixed line, which needs no memory (also for main(), when the program cannot even be set up).
void write_no_memory_line() noexcept;

}  // namespace ruvo
