#pragma once
// Fortran-style units: integer unit numbers mapped to open files. Sequential text records,
// direct-access records of a fixed byte length, scratch and delete-on-close files, inquiry by
// unit and by name (by file identity). Units 0, 5 and 6 are stderr, stdin and stdout.
//
// Sequential files follow the record model: a record written after a read, a rewind or an open at
// the start becomes the last record of the file (what followed it is cut off); an append-open
// writes every record at the end of the file as it is then (another process may append to it at
// the same time: each flush writes whole records at once), on a new line when the file lacks a
// final line end. Written records are buffered and reach the file at flush, rewind, read, close and
// close_all.
//
// A held file is neither opened, made, cut nor written until release(): the open only checks that
// it could be written (a directory, a pipe or a block device is refused), and the records written
// meanwhile wait in memory, so that a file whose name may still turn out to be an input of the run
// is never written into, and a run that stops before the release leaves no file behind that another
// run may have taken up since. divert() sends the records to standard error instead.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_kind.hpp"
#include "platform/unit_errors.hpp"

namespace ruvo {

class NameLook;
struct HeldLook;

enum class UnitStatus { Old, New, Unknown, Replace, Scratch };
enum class UnitAction { Read, Write, ReadWrite };
enum class UnitAccess { Sequential, Direct };
enum class UnitPosition { Rewind, Append };

struct OpenSpec {
    std::string name;                        // file name as given (resolved by file_names.hpp)
    UnitStatus status = UnitStatus::Unknown;
    UnitAction action = UnitAction::ReadWrite;
    UnitAccess access = UnitAccess::Sequential;
    int record_length = 0;                   // bytes per record, direct access only
    UnitPosition position = UnitPosition::Rewind;
    bool delete_on_close = false;
    // Held until release() (sequential Append or Replace only): made (when missing) and, for
    // Replace, cut at the release.
    bool held = false;
    // A display channel (the progress file), which goes to a file, a pipe, a socket, a terminal or
    // /dev/null and to no other device: a pipe that a reader holds open is taken as the file,
    // no write waits (a pipe that cannot take the bytes at once fails the flush with EAGAIN, and
    // they are dropped), and a write, flush or close that fails is not kept for the end of the run
    // (write_failure); it never becomes the run's controlling terminal.
    bool display = false;
    // A file whose text must reach the user (the report and the error file; sequential only): from
    // a write that fails on, what the file did not take (from the start of the line the failure
    // cut) and every later record are kept in memory instead, also after the close, until
    // divert_unwritten() gives them to standard error.
    bool keep_unwritten = false;
    std::string shown_name = {};             // the file's name in messages ("": the path it is opened under)
    // The kind of file that the name must still lead to, as the caller found it earlier (the pipe
    // where a display channel's texts were placed, say): a name that leads to another kind at the
    // open, or to nothing, is refused (UNIT_ERROR_CHANGED). Empty: whatever the open's own look finds.
    std::optional<FileKind> kind = {};
};

// Result of a record read.
enum class ReadStatus { Ok, End, Error };

// TEXT is only blanks (a tab or a NUL is none), as Units::rest_blank counts them.
bool only_blanks(std::string_view text);

// A short text for an error number (the unit layer's own or errno).
std::string unit_error_text(int error);

// A write, flush or close of a file unit that failed: the unit, the file's name (as messages show
// it) and the error.
struct UnitFailure {
    int unit = 0;   // 0: nothing failed
    std::string name;
    int error = 0;
};

class Units {
public:
    Units();
    ~Units();
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    // Opens NAME on UNIT; 0 on success, otherwise a non-zero error number (the unit stays closed).
    // Opening a unit that is connected closes it first. One look at what the name leads to decides
    // before anything is opened, and the open takes the file of that look, never another file that
    // has taken the name since (platform/open_fences.hpp): a name that leads to another file once
    // the open is made is refused as what it leads to then, else as changed (UNIT_ERROR_CHANGED),
    // and a Replace file is cut only once the descriptor is known to hold the file that was looked
    // at, never by the open itself. A name that had no file at the look is made anew (never through
    // a link); a file that has taken it since is taken only where it is a regular file, no link and
    // none of the run's own files (those that units have had open since the last close_all, and
    // note_own_file's, whatever names lead to them now: each is held by a descriptor that names it,
    // open_fences.hpp's hold_file_of; one that none could hold counts while a name that the run knew
    // it by still leads to it), else refused so. The open never waits and never makes a terminal
    // the run's controlling terminal: a pipe or a socket is refused (UNIT_ERROR_PIPE) unless the
    // open is a display channel's, and a pipe without a reader then fails at once (ENXIO); the
    // pseudo-terminal multiplexer is never opened (UNIT_ERROR_MULTIPLEXER), a block device never
    // opened to be written
    // (UNIT_ERROR_BLOCK_DEVICE), nor another device that takes no text (device_takes_text:
    // UNIT_ERROR_DEVICE), and a display channel goes to no device but a terminal or /dev/null
    // (UNIT_ERROR_NO_DISPLAY); of the devices, only a terminal and /dev/null are opened to be read
    // (UNIT_ERROR_NOT_A_FILE). ReadWrite falls back to reading only when the file may not be
    // written (read_only() then tells). A file that another unit holds for reading only is never
    // opened for writing, and a file open on another unit is never replaced (UNIT_ERROR_IN_USE): an
    // input file is never written into. For a held file, which the open only looks at, that test
    // waits for its release.
    int open(int unit, const OpenSpec& how);
    // Ends the hold of UNIT: the file is opened (made when missing, a Replace file cut), its held
    // records go to it, and later records as on any unit. The file is opened only where its name
    // still leads to the file looked at when it was held (same device and inode); a name that had
    // no file then, or whose file has gone since (moved away), is made as a missing name is made by
    // open(); a name that leads to another file is refused as what it leads to, or as changed
    // (UNIT_ERROR_CHANGED). 0 on success (also for a unit that is not held); a file that another
    // unit holds for reading only, or that another unit holds at all when it is to be cut, is not
    // written (UNIT_ERROR_IN_USE), nor is one of the run's own files as open() counts them, those
    // of other held units aside (UNIT_ERROR_OWN_FILE: the report and the error file may be one
    // file), both asked of the file looked at and again of the file opened, nor is a file that
    // cannot be opened (a failed write, kept as such): the unit stays held. So does a file that
    // cannot take the held records (a failed write, kept as such), with all its records.
    int release(int unit);
    // What release(UNIT) would refuse with, of the file looked at when it was held:
    // UNIT_ERROR_IN_USE, UNIT_ERROR_OWN_FILE, or 0.
    int release_refusal(int unit) const;
    // What the look at the name of the held UNIT found when it was held (platform/open_fences.hpp):
    // the file that every comparison takes it for (held_file_is); nothing for a unit not held.
    HeldLook held_look(int unit) const;
    // The held records of UNIT go to standard error, line by line (blank lines left out), and so
    // does everything written to UNIT from now on; the file stays as it was (or missing). Nothing
    // happens to a unit that is not held.
    void divert(int unit);
    // The text that the files of keep_unwritten units could not take goes to standard error, as
    // divert() sends held records, unit by unit, open or closed since; then it is forgotten. What
    // such a unit is given later is kept again.
    void divert_unwritten();
    bool held(int unit) const;
    // Closes the unit (deleting the file when asked or when opened delete-on-close; the records of
    // a file that is deleted are not written first, nor are the records of a held file). 0 on
    // success.
    int close(int unit, bool delete_file = false);
    // Closes the unit of a file that is given up but stays (its removal failed): its pending and
    // held records are dropped unwritten, the file is not removed, and nothing of it counts as a
    // failed write.
    void abandon(int unit);
    // Closes every file unit and connects units 0, 5 and 6 to stderr, stdin and stdout again (the
    // end of a run, and the start of a fresh one): captures end; the last error and the text kept
    // for divert_unwritten are forgotten; the descriptors open now are those that a run is started
    // with (started_descriptor_of).
    void close_all();
    // Closes every file unit; the standard streams stay as they are. Returns the first write,
    // flush or close of a file unit (a display channel's aside) that failed since the last close_files or close_all (these
    // last closes included), whether or not its caller looked at the result; then forgets it.
    UnitFailure close_files();
    // The first write, flush or close of a file unit that failed since the last close_files or
    // close_all, as close_files would return it; it stays kept.
    UnitFailure write_failure() const;

    bool connected(int unit) const;
    // Path under which the unit was opened ("" when not connected, for a scratch file and for the
    // standard streams).
    std::string name(int unit) const;
    // The name that messages give the file on UNIT: OpenSpec::shown_name, or else name(unit).
    std::string shown_name(int unit) const;
    bool read_only(int unit) const;
    // The unit's file is a pipe or a socket (only a display channel's can be).
    bool pipe(int unit) const;
    // Unit the named file is connected to, compared by file identity (a held file as held_file_is
    // compares it: the file of its look, or where it is to be made, the place it is to stand); 0
    // when none (the lowest unit when several hold it).
    int unit_of(std::string_view file_name) const;
    // Lowest unit number from START up that is not connected.
    int free_unit(int start) const;

    // Sequential text: one record is one line without its line end (a trailing CR is dropped),
    // however long. The program's readers use the bounded form below.
    ReadStatus read_record(int unit, std::string& line);
    // The same with a bound: at most LIMIT characters of the record go to LINE, and LONGER tells
    // whether the record holds more. Of a longer record no more than LIMIT + 2 bytes are taken
    // into memory: the rest stays unread until read_rest takes some of it, and the next
    // read_record passes over it in pieces of bounded size.
    ReadStatus read_record(int unit, std::string& line, std::size_t limit, bool& longer);
    // Whether what the last bounded read of UNIT did not give of its record is only blanks (a CR
    // right before its line end aside); TRUE when that read gave the whole record. A rest still
    // unread is passed over to tell, as the next read would pass over it, and a long one is
    // remembered with the answer. FALSE when it cannot be told: a unit that is no file read in
    // records, a read that fails.
    bool rest_blank(int unit);
    // At most LIMIT further characters of the record that the last bounded read left unfinished
    // (appended to MORE); LONGER as above. ReadStatus::End when nothing of it is left.
    ReadStatus read_rest(int unit, std::string& more, std::size_t limit, bool& longer);
    // Reads the unit on to the end of its file, keeping nothing (the records are passed over in
    // pieces of bounded size): ReadStatus::End, or Error. A unit that is not a regular file (a
    // device, a pipe, a terminal) has no end to find: nothing is read, and End is returned.
    ReadStatus read_to_end(int unit);
    // Line number in the file of the record last read on UNIT (1 for the first line); 0 when it
    // is not known: nothing read since the open or the last rewind, or the unit was written to or
    // opened to append.
    std::int64_t record_number(int unit) const;
    // Writes one record and its line end; non-zero when the unit is not open for writing.
    int write_record(int unit, std::string_view line);
    int rewind(int unit);
    int flush(int unit);

    // Direct access: record numbers from 1; each record holds record_length bytes.
    int write_direct(int unit, std::int64_t record, const void* bytes);
    // COUNT records from record FIRST on, one after the other in BYTES: as write_direct of each,
    // written at once.
    int write_direct_records(int unit, std::int64_t first, std::int64_t count, const void* bytes);
    int read_direct(int unit, std::int64_t record, void* bytes);

    // Error number of the last operation that failed (a read that gave ReadStatus::Error included).
    int last_error() const;

    // One line of a display channel (the progress file) through FD, a descriptor that the run was
    // started with (started_descriptor_of), after what the run has written there before (standard
    // error and output flushed first). A descriptor open for reading only gets nothing
    // (UNIT_ERROR_READING_ONLY), nor does one that the run was not started with (EBADF). A pipe
    // takes the line whole or not at all, and never makes the run wait: one that cannot take it at
    // once (half its room is unread, no page of it is free, or its room cannot be told) fails with
    // EAGAIN and gets nothing of it; a reader that has gone is EPIPE, without the signal. A socket
    // is sent the line without waiting: one that takes nothing fails with EAGAIN; one that takes a
    // part keeps that part, and the rest is sent when it fits at once, else the line stays cut there
    // (EAGAIN), and the next line follows the cut part. A regular file and /dev/null are written as
    // they are (the descriptor is shared with the processes around the run, so it is not made
    // non-blocking), and a file that takes a part only (a full disk) keeps that part, the failure
    // returned. A block device gets nothing (UNIT_ERROR_BLOCK_DEVICE), nor does another device
    // that is neither a terminal nor /dev/null (UNIT_ERROR_NO_DISPLAY), the master side of a
    // pseudo-terminal among them (the line would be typed into its terminal). A terminal is not
    // written here: the run writes it through a descriptor of its own (open_terminal), since a
    // write through the shared one would wait while its output is held.
    // While units 0 and 6 are captured, a line for FD 2 or 1 goes to the capture.
    int write_stream_line(int fd, std::string_view line);

    // Connects UNIT (a display channel) to the terminal PATH, the device DEVICE as the name led to
    // it before (platform/file_kind.hpp), through a descriptor of the run's own, never one that it
    // shares with the shell: opened for writing, without waiting, never as the run's controlling
    // terminal, closed on exec and at close, close_files and close_all. A terminal that the run may
    // not open by PATH (another user's) is opened the same way as /dev/tty when it is the run's
    // controlling terminal: when the terminal that /dev/tty stands for is DEVICE. 0, or the error
    // number of the open by PATH (ENOTTY: PATH is no terminal; UNIT_ERROR_CHANGED: another terminal).
    int open_terminal(int unit, const std::string& path, dev_t device);
    // One line to the terminal of UNIT (open_terminal), after what the run wrote to its standard
    // output and error on that terminal (flushed, the screen's open line ended). Nothing waits: a
    // terminal whose output is held (Ctrl-S) or full (nobody reads it) takes nothing and fails with
    // EAGAIN, and one that takes a part of the line keeps that part, which then stands on a line of
    // its own: the next line that the run writes there (this one's next, or its own on standard
    // error when that is the terminal) starts on a new line. A run outside
    // the foreground group of its controlling terminal writes nothing there (EAGAIN), and SIGTTOU is
    // held while the line is written, so that the run is never stopped by it.
    int write_terminal_line(int unit, std::string_view line);

    // What PATH leads to (platform/file_kind.hpp): told by a descriptor that the run was started
    // with and that still has the file open (fstat, and isatty for a terminal), else by the name.
    FileKindAnswer kind_of(const std::string& path) const;
    // The same of the file that LOOK found (platform/open_fences.hpp).
    FileKindAnswer kind_of(const NameLook& look) const;

    // The descriptor that the run was started with (open when this table was made, or at its last
    // close_all: before the program opens any file of its own) that has open the file that PATH
    // leads to (links followed, also those of /dev/fd and /proc/self/fd to a pipe or a socket),
    // compared by identity, and still has it: standard error first, then standard output, then
    // the others from the lowest, and one open for writing before one open for reading only (a
    // device held for reading only counts as none: it is opened by its name); -1 when none has.
    int started_descriptor_of(const std::string& path) const;
    // The same of the file that LOOK found.
    int started_descriptor_of(const NameLook& look) const;

    // Test support: output written to units 0 and 6 goes to these strings while set (nullptr: the
    // real streams); input of unit 5 is taken from the text while set (lines are consumed).
    void capture(int unit, std::string* sink);
    // Test support: while set (an empty function: none), called with the path of every file that
    // open(), release(), open_in_place() and open_terminal() open by its name, after the look at
    // what the name leads to and right before the open, so that a test can put another file in its
    // place in between. It stays set through close_all.
    void before_open(std::function<void(const std::string& path)> call);
    // Test support: while set, called with the path of every held file at its release, before the
    // release looks at what the name leads to. It stays set through close_all.
    void before_release(std::function<void(const std::string& path)> call);
    // Test support: while set, called with the path of every file that open(), release() and
    // open_in_place() open by its name, right after the open and before the file opened is compared
    // with the look. It stays set through close_all.
    void after_open(std::function<void(const std::string& path)> call);
    // The file open on FD, which PATH names (one that the run writes without a unit: a whole text
    // file), counts as one of the run's own files until the next close_all, as those of its units
    // count: held by a descriptor that names it, whatever names lead to it later.
    void note_own_file(int fd, const std::string& path);
    // The run's own files that have lost their last name (removed, by the run or by another) are no
    // longer held, so that their space is free again: called once the run has removed files of its
    // own (a temporary file given up), as the close of a unit that deletes its file does.
    void forget_removed_own_files();
    // Opens for writing, not cut, the file of the run's first look at PATH as a file written in
    // place (platform/whole_file.hpp): that look is taken now when the run has none and kept (a
    // descriptor that names its file) until close_all, so that no other file is ever written in
    // place under PATH. The file is opened only where PATH itself (no link) leads to it now and it
    // is a regular file, and as open() opens a file looked at (platform/open_fences.hpp), through
    // the kept descriptor. 0 with FD open; else the error number and nothing open: as open()
    // refuses what PATH leads to now (UNIT_ERROR_CHANGED for another file or a link,
    // UNIT_ERROR_NOT_A_FILE for no regular file).
    int open_in_place(const std::string& path, int& fd);
    // The run's first look at PATH as a file that may be written in place (open_in_place), taken
    // now when the run has none: a writer takes it at its first write, so that a file that takes
    // the name after that is never the one written in place.
    void keep_first_look(const std::string& path);

    // Lines written to unit 0 while the terminal showed the program's own screen: they vanish with
    // that screen, so main() writes them again once the terminal is given back. Taking clears them.
    std::vector<std::string> take_hidden_error_lines();

private:
    ReadStatus read_line(int unit, std::string& line, std::size_t limit, bool& longer, bool rest);
    struct Impl;
    Impl* impl_;
};

// The process's unit table.
Units& UNITS();

}  // namespace ruvo
