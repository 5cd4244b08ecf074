#pragma once
// Process-wide terminal settings shared by the screen, the keyboard thread and main(): raw input
// mode on stdin, the alternate screen on stdout, and their restoration. Everything that the
// restoration by a signal touches is async-signal-safe, so the handler of the terminating signals
// may call it.
//
// A run is never stopped by its terminal for what it does itself. On Ctrl-Z (SIGTSTP) it gives the
// terminal back as it found it (its modes, the window left), also where it finds itself in the
// background already (a script of its process group stopped first), and then stops; continued in
// the foreground it takes the terminal again and draws its window afresh; outside the foreground it
// draws nothing (a drawing asks before each of its writes, so that one that waited for room while
// the run was put there, by SIGSTOP too, drops what remains of it) and reads no key. A thread of its
// own takes SIGTSTP and SIGCONT for that (start_job_control).
//
// The modes are given back setting by setting: of those the run sets (ICANON, ECHO and IEXTEN off,
// VMIN 1, VTIME 0, and a mark of the run's own in VEOL2 and VEOL, which nothing reads without line
// editing) each that still holds the run's value gets the value the run found (where it found
// another run's mark, the slots unset); every other setting stays as the terminal has it (another
// process may have changed it meanwhile). In the background (at a stop, a continuation or the end
// there) they are given back only where the run's own mark is still there: a shell that has set
// the modes of its prompt from a copy of its own has taken it away, another run has set its own,
// and their modes stay. The window
// counts as left once its leaving is written whole; the window's writer is cut off before, so that
// nothing of the window follows it, and a leaving that the terminal does not take at once is
// written by the continuation in the foreground (which draws the window afresh) or the end.
//
// This is state of the process, not of a run: resetting a run must never touch the terminal.

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace ruvo {

// Writes all N bytes of DATA to FD, going on after interrupted writes; a failing write ends it
// quietly. Async-signal-safe.
void write_all(int fd, const char* data, std::size_t n) noexcept;

// A descriptor of the run's own for the terminal DEVICE (its device number), for writing without
// waiting, never the run's controlling terminal, closed on exec: PATH opened anew where it still
// leads to that terminal, else, where this user may not open it by its name (another user's
// terminal after `su`), /dev/tty where that is the same terminal. -1 when neither serves; errno
// then tells why PATH did not (UNIT_ERROR_CHANGED: it leads to another terminal now).
int open_own_terminal(const std::string& path, dev_t device);

// True when FD is a terminal whose foreground process group is this process's own.
bool terminal_in_foreground(int fd);
// True when FD is the controlling terminal of this process and another process group is in its
// foreground: the run is a background job there. Async-signal-safe.
bool terminal_in_background(int fd) noexcept;

// Puts stdin into raw mode (no line editing, no echo; Ctrl-C still raises SIGINT) after saving
// its settings. False when stdin is not a terminal, the process is a background job, or its
// settings cannot be changed.
bool terminal_enter_raw_input();

// What a window shows, as the bytes that enter it and draw it afresh on a terminal that shows
// something else (the run continued in the foreground after Ctrl-Z).
class WindowPicture {
public:
    virtual std::string picture() const = 0;

protected:
    ~WindowPicture() = default;
};

// Records that FD shows the alternate screen with WINDOW in it, so that the restoration leaves it
// and the run can draw it again after a stop.
void terminal_screen_entered(int fd, const WindowPicture* window);
// WINDOW is no more (its screen is destroyed): it is never drawn again.
void terminal_screen_gone(const WindowPicture* window);
// The window's drawing on FD: written while the run draws its window and is not in the background
// (asked before every write), waiting for a terminal that takes no more now until a stop or the end
// by a signal cuts it off or a continuation in the background drops it; a run that finds itself in
// the foreground again without its window drawn takes the terminal again first (the window's
// picture holds the drawing). Nothing after the restoration.
void terminal_screen_write(int fd, std::string_view bytes);
// True while the terminal shows the window (not restored, its leaving not written whole).
bool terminal_screen_active();

// The null screen writes a screen line to stderr at once and its line end only when the line is
// complete, so that pieces written side by side form one line. These track the open line; the
// restoration ends it.
void stderr_line_opened();
bool stderr_line_open();
// Ends an open line now (before other text goes to stderr).
void end_stderr_line();

// Restores everything entered above, each item once: the input modes (setting by setting, in the
// background only where the mark is still there), normal screen, cursor, colours and wrapping, the window's leaving written
// also from the background (SIGTTOU held), waiting for the terminal as any output of the run does;
// a stop meanwhile has the terminal first.
void terminal_restore() noexcept;

// The terminating signals (TERMINATING_SIGNALS, platform/temporary_files.hpp): remove the pending
// temporary files, restore the terminal and end the process by the signal's default action, so that
// its exit status tells the signal; one that the process was started with ignored (nohup's SIGHUP, a
// SIGPIPE that the starting program ignores) stays ignored. An exception that nothing catches does
// the same before the process aborts. The handler never waits for the terminal: in the foreground
// it drops what the terminal holds queued (tcflush), so that the window's leaving fits; a leaving
// that the terminal still does not take (its output stopped with Ctrl-S, or a full queue in the
// background, which holds the shell's lines) is written, once the terminal takes it, by a process
// of its own that outlives the run (through the run's own descriptor of the terminal, without
// which nothing is written later), and the signal ends the run all the same.
void install_terminal_signal_handlers();

// SIGTSTP (unless the process was started with it ignored) and SIGCONT wait on the calling thread
// and on every thread started after it: called first of all, before any other thread.
void hold_job_control_signals();
// Once the terminal is taken (the window, raw input): a thread takes SIGTSTP and SIGCONT from here
// on. A run that took nothing lets them have their default effect again.
void start_job_control();

}  // namespace ruvo
