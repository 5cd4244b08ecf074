#pragma once
// Process-wide terminal settings shared by the screen, the keyboard thread and main(): raw input
// mode on stdin, the alternate screen on stdout, and their restoration. Everything that the
// restoration touches is async-signal-safe, so the handler of the terminating signals may call it.
//
// This is state of the process, not of a run: resetting a run must never touch the terminal.

#include <cstddef>

namespace ruvo {

// Writes all N bytes of DATA to FD, going on after interrupted writes; a failing write ends it
// quietly. Async-signal-safe.
void write_all(int fd, const char* data, std::size_t n) noexcept;

// True when FD is a terminal whose foreground process group is this process's own.
bool terminal_in_foreground(int fd);

// Puts stdin into raw mode (no line editing, no echo; Ctrl-C still raises SIGINT) after saving
// its settings. False when stdin is not a terminal, the process is a background job, or its
// settings cannot be changed.
bool terminal_enter_raw_input();

// Records that FD shows the alternate screen, so that the restoration leaves it.
void terminal_screen_entered(int fd);
// True while the alternate screen is shown and not yet restored.
bool terminal_screen_active();

// The null screen writes a screen line to stderr at once and its line end only when the line is
// complete, so that pieces written side by side form one line. These track the open line; the
// restoration ends it.
void stderr_line_opened();
bool stderr_line_open();
// Ends an open line now (before other text goes to stderr).
void end_stderr_line();

// Restores everything entered above, each item once: cooked input mode, normal screen, cursor,
// colours and wrapping. Async-signal-safe.
void terminal_restore() noexcept;

// The terminating signals (TERMINATING_SIGNALS, platform/temporary_files.hpp): remove the pending
// temporary files, restore the terminal and end the process by the signal's default action, so that
// its exit status tells the signal; one that the process was started with ignored (nohup's SIGHUP, a
// SIGPIPE that the starting program ignores) stays ignored. An exception that nothing catches does
// the same before the process aborts.
void install_terminal_signal_handlers();

}  // namespace ruvo
