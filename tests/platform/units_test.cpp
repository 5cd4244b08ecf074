#include "platform/units.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_kind.hpp"
#include "platform/whole_file.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/child_run.hpp"
#include "support/device_nodes.hpp"
#include "support/temp_dir.hpp"
#include "support/unix_socket.hpp"

namespace ruvo {
namespace {

using test::CurrentDirectory;
using test::make_unserved_node;
using test::TempDir;

OpenSpec spec_of(std::string name, UnitStatus status = UnitStatus::Unknown, UnitAction action = UnitAction::ReadWrite) {
    OpenSpec s;
    s.name = std::move(name);
    s.status = status;
    s.action = action;
    return s;
}

// A display channel on NAME, as the progress file opens one.
OpenSpec display_spec_of(std::string name) {
    OpenSpec s = spec_of(std::move(name), UnitStatus::Replace, UnitAction::Write);
    s.display = true;
    return s;
}

// The report and the debug file of a run, held: appended to, and replaced.
OpenSpec held_report_spec(std::string name) {
    OpenSpec s = spec_of(std::move(name));
    s.position = UnitPosition::Append;
    s.held = true;
    return s;
}
OpenSpec held_debug_spec(std::string name) {
    OpenSpec s = spec_of(std::move(name), UnitStatus::Replace);
    s.action = UnitAction::Write;
    s.held = true;
    return s;
}

// A new direct-access file NAME of records of LENGTH bytes.
OpenSpec direct_spec_of(std::string name, int length) {
    OpenSpec s = spec_of(std::move(name), UnitStatus::Replace);
    s.access = UnitAccess::Direct;
    s.record_length = length;
    return s;
}

std::vector<std::string> read_all(Units& units, int unit) {
    std::vector<std::string> lines;
    std::string line;
    while (units.read_record(unit, line) == ReadStatus::Ok) lines.push_back(line);
    return lines;
}

TEST(Units, AppendStartsANewRecordOnANewLine) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"", "new\n"},
        {"a\nb\n", "a\nb\nnew\n"},
        {"a\nb", "a\nb\nnew\n"},          // no final line end: the record must not join "b"
        {"a\r\nb\r\n", "a\r\nb\r\nnew\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.write("report.out", c.before);
        Units units;
        OpenSpec s = spec_of(dir.file("report.out"));
        s.position = UnitPosition::Append;
        ASSERT_EQ(units.open(11, s), 0);
        EXPECT_EQ(units.write_record(11, "new"), 0);
        EXPECT_EQ(units.close(11), 0);
        EXPECT_EQ(dir.read("report.out"), c.after) << "before: " << c.before;
    }
}

// Two units, as two runs would, append to one file in turns: every record lands whole and after
// the records written before it, whichever unit wrote them.
TEST(Units, TwoUnitsAppendingToOneFileKeepEveryRecord) {
    TempDir dir;
    dir.write("report.out", "earlier\n");
    Units first;
    Units second;
    OpenSpec s = spec_of(dir.file("report.out"));
    s.position = UnitPosition::Append;
    ASSERT_EQ(first.open(11, s), 0);
    ASSERT_EQ(second.open(11, s), 0);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(first.write_record(11, "first " + std::to_string(i)), 0);
        ASSERT_EQ(first.flush(11), 0);
        ASSERT_EQ(second.write_record(11, "second " + std::to_string(i)), 0);
        ASSERT_EQ(second.flush(11), 0);
    }
    first.close(11);
    second.close(11);
    EXPECT_EQ(dir.read("report.out"), "earlier\nfirst 1\nsecond 1\nfirst 2\nsecond 2\nfirst 3\nsecond 3\n");
}

// A held file: neither opened, made, cut nor written until it is released; an appended one then
// gets its records after the last line, a replaced one is cut first.
TEST(Units, AHeldFileIsWrittenOnlyWhenReleased) {
    TempDir dir;
    dir.write("report.out", "earlier report");
    dir.write("debug.dbg", "earlier debug\n");
    Units units;
    ASSERT_EQ(units.open(11, held_report_spec(dir.file("report.out"))), 0);
    ASSERT_EQ(units.open(12, held_debug_spec(dir.file("debug.dbg"))), 0);
    EXPECT_TRUE(units.held(11));
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(units.write_record(11, "a line of the report, held back"), 0);
    ASSERT_EQ(units.write_record(12, "debug"), 0);
    ASSERT_EQ(units.flush(11), 0);
    ASSERT_EQ(units.flush(12), 0);
    EXPECT_EQ(dir.read("report.out"), "earlier report");
    EXPECT_EQ(dir.read("debug.dbg"), "earlier debug\n");

    ASSERT_EQ(units.release(11), 0);
    ASSERT_EQ(units.release(12), 0);
    EXPECT_FALSE(units.held(11));
    ASSERT_EQ(units.write_record(11, "after the release"), 0);
    units.close(11);
    units.close(12);
    const std::string text = dir.read("report.out");
    EXPECT_EQ(text.substr(0, 15), "earlier report\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5002);
    EXPECT_EQ(text.substr(text.size() - 18), "after the release\n");
    EXPECT_EQ(dir.read("debug.dbg"), "debug\n");
}

// A held file that is missing is made at its release only, beside what another process has
// written there in the meantime: the records follow that text, and nothing of it is removed.
TEST(Units, AMissingHeldFileIsMadeAtItsReleaseOnly) {
    TempDir dir;
    Units units;
    ASSERT_EQ(units.open(11, held_report_spec(dir.file("report.out"))), 0);
    ASSERT_EQ(units.open(12, held_debug_spec(dir.file("debug.dbg"))), 0);
    ASSERT_EQ(units.write_record(11, "mine"), 0);
    ASSERT_EQ(units.write_record(12, "debug"), 0);
    EXPECT_EQ(units.unit_of(dir.file("REPORT.OUT")), 11);
    EXPECT_FALSE(dir.exists("report.out"));
    EXPECT_FALSE(dir.exists("debug.dbg"));
    // Another run's report in the same file, made while this one waits.
    dir.write("report.out", "another run\n");
    units.divert(12);
    ASSERT_EQ(units.release(11), 0);
    units.close_files();
    EXPECT_EQ(dir.read("report.out"), "another run\nmine\n");
    EXPECT_FALSE(dir.exists("debug.dbg"));
}

// A held file must be one that could be written: a directory, or a folder that is not there,
// is refused at the open.
TEST(Units, AHeldFileThatCannotBeWrittenIsRefusedAtTheOpen) {
    TempDir dir;
    dir.write("folder/inside", "");
    Units units;
    OpenSpec held = spec_of(dir.file("folder"));
    held.position = UnitPosition::Append;
    held.held = true;
    EXPECT_EQ(units.open(11, held), EISDIR);
    held.name = dir.file("nowhere/report.out");
    EXPECT_EQ(units.open(11, held), ENOENT);
    EXPECT_FALSE(units.connected(11));
}

// A held file that is diverted: its records go to standard error, blank lines left out, and so do
// the later ones; the file stays as it was, and one that was missing is not made.
TEST(Units, ADivertedFileStaysAsItWas) {
    TempDir dir;
    dir.write("input.txt", "an input\n");
    Units units;
    std::string standard_error;
    units.capture(0, &standard_error);
    OpenSpec existing = spec_of(dir.file("input.txt"));
    existing.position = UnitPosition::Append;
    existing.held = true;
    OpenSpec made = spec_of(dir.file("new.out"));
    made.position = UnitPosition::Append;
    made.held = true;
    ASSERT_EQ(units.open(11, existing), 0);
    ASSERT_EQ(units.open(12, made), 0);
    EXPECT_FALSE(dir.exists("new.out"));
    units.write_record(11, "held");
    units.write_record(11, "");
    units.write_record(11, "back");
    units.divert(11);
    units.divert(12);
    units.write_record(11, "later");
    EXPECT_EQ(standard_error, "held\nback\nlater\n");
    EXPECT_EQ(dir.read("input.txt"), "an input\n");
    EXPECT_FALSE(dir.exists("new.out"));
    units.capture(0, nullptr);
}

// A held file that another unit reads is not released into; nor is a held file to be cut that
// another unit holds at all.
TEST(Units, AHeldFileIsNotReleasedIntoAFileThatIsRead) {
    TempDir dir;
    dir.write("input.txt", "an input\n");
    Units units;
    ASSERT_EQ(units.open(20, spec_of(dir.file("input.txt"), UnitStatus::Old)), 0);
    OpenSpec input = spec_of(dir.file("input.txt"), UnitStatus::Old);
    input.action = UnitAction::Read;
    ASSERT_EQ(units.open(21, input), 0);
    OpenSpec report = spec_of(dir.file("input.txt"));
    report.position = UnitPosition::Append;
    report.held = true;
    ASSERT_EQ(units.open(11, report), 0);
    units.write_record(11, "never");
    EXPECT_EQ(units.release_refusal(11), UNIT_ERROR_IN_USE);
    EXPECT_EQ(units.release(11), UNIT_ERROR_IN_USE);
    EXPECT_TRUE(units.held(11));
    units.close(21);
    OpenSpec cut = spec_of(dir.file("input.txt"), UnitStatus::Replace);
    cut.action = UnitAction::Write;
    cut.held = true;
    ASSERT_EQ(units.open(12, cut), 0);
    EXPECT_EQ(units.release(12), UNIT_ERROR_IN_USE);
    units.close_files();
    EXPECT_EQ(dir.read("input.txt"), "an input\n");
}

// A held file to be cut that was no input at its open, and that has become a hard link to a file
// that another unit reads by its release: that is not the file looked at at the hold (nor, where
// nothing had the name then, a file that the release may take: it is one of the run's own), so the
// release refuses it as changed, the input keeps its bytes and the unit stays held.
TEST(Units, AHeldFileThatBecameAnInputIsNotCutAtItsRelease) {
    struct Case {
        const char* what;
        const char* before;   // the held file at its open (nullptr: missing)
    };
    for (const Case& c : {Case{"missing at the open", nullptr}, Case{"another file at the open", "old debug\n"}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("input.txt", "an input\n");
        if (c.before != nullptr) dir.write("debug.dbg", c.before);
        Units units;
        OpenSpec input = spec_of(dir.file("input.txt"), UnitStatus::Old);
        input.action = UnitAction::Read;
        ASSERT_EQ(units.open(20, input), 0);
        ASSERT_EQ(units.open(11, held_debug_spec(dir.file("debug.dbg"))), 0);
        units.write_record(11, "never");
        std::filesystem::remove(dir.file("debug.dbg"));
        ASSERT_EQ(::link(dir.file("input.txt").c_str(), dir.file("debug.dbg").c_str()), 0);

        EXPECT_EQ(units.release(11), UNIT_ERROR_CHANGED);
        EXPECT_TRUE(units.held(11));
        EXPECT_EQ(dir.read("input.txt"), "an input\n");
        units.close_files();
        EXPECT_EQ(dir.read("input.txt"), "an input\n");
    }
}

// A held file whose look found one of the files that the run has read (its name a link to it when
// it was held) is not written at its release, though the unit that read it is closed by then and
// whatever a comparison of names found in between: the release refuses it as one of the run's own
// files, the input keeps its bytes and the unit stays held. A Replace file so held is not cut.
TEST(Units, AHeldFileIsNeverReleasedIntoAFileThatTheRunHasRead) {
    const std::vector<std::pair<const char*, OpenSpec (*)(std::string)>> helds = {
        {"a report (appended to)", held_report_spec}, {"a debug file (replaced)", held_debug_spec}};
    for (const auto& [what, held_spec] : helds) {
        SCOPED_TRACE(what);
        TempDir dir;
        dir.write("input.txt", "an input\n");
        Units units;
        ASSERT_EQ(units.open(20, spec_of(dir.file("input.txt"), UnitStatus::Old, UnitAction::Read)), 0);
        units.close(20);
        ASSERT_EQ(::symlink("input.txt", dir.file("held.out").c_str()), 0);
        ASSERT_EQ(units.open(11, held_spec(dir.file("held.out"))), 0);
        units.write_record(11, "never");
        EXPECT_EQ(units.release_refusal(11), UNIT_ERROR_OWN_FILE);
        EXPECT_EQ(units.release(11), UNIT_ERROR_OWN_FILE);
        EXPECT_TRUE(units.held(11));
        units.close_files();
        EXPECT_EQ(dir.read("input.txt"), "an input\n");
    }
}

// Two held units of one file (a report and an error file that are one file): the file that the
// first release opens or makes is none of the run's own files to the second, which appends to it.
TEST(Units, AHeldFileDoesNotCountAgainstAnotherHeldFileAtItsRelease) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "there when held" : "missing when held");
        TempDir dir;
        if (existed) dir.write("report.out", "earlier\n");
        Units units;
        ASSERT_EQ(units.open(11, held_report_spec(dir.file("report.out"))), 0);
        ASSERT_EQ(units.open(12, held_report_spec(dir.file("report.out"))), 0);
        ASSERT_EQ(units.write_record(11, "report"), 0);
        ASSERT_EQ(units.write_record(12, "error"), 0);
        EXPECT_EQ(units.release(11), 0);
        EXPECT_EQ(units.release(12), 0);
        units.close_files();
        EXPECT_EQ(dir.read("report.out"), std::string(existed ? "earlier\n" : "") + "report\nerror\n");
    }
}

TEST(Units, RecordWrittenAfterReadingToTheEndFollowsTheLastLine) {
    TempDir dir;
    dir.write("err.txt", "one\ntwo");
    Units units;
    ASSERT_EQ(units.open(100, spec_of(dir.file("err.txt"), UnitStatus::Old)), 0);
    EXPECT_EQ(read_all(units, 100), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(units.write_record(100, "three"), 0);
    units.close(100);
    EXPECT_EQ(dir.read("err.txt"), "one\ntwo\nthree\n");
}

TEST(Units, RecordWrittenInTheMiddleBecomesTheLastRecord) {
    TempDir dir;
    dir.write("f.txt", "1\n2\n3\n");
    Units units;
    ASSERT_EQ(units.open(20, spec_of(dir.file("f.txt"))), 0);
    std::string line;
    ASSERT_EQ(units.read_record(20, line), ReadStatus::Ok);
    EXPECT_EQ(units.write_record(20, "x"), 0);
    EXPECT_EQ(units.write_record(20, "y"), 0);
    units.close(20);
    EXPECT_EQ(dir.read("f.txt"), "1\nx\ny\n");

    // Opened at the start and written: the old content is replaced.
    ASSERT_EQ(units.open(20, spec_of(dir.file("f.txt"))), 0);
    EXPECT_EQ(units.write_record(20, "fresh"), 0);
    units.close(20);
    EXPECT_EQ(dir.read("f.txt"), "fresh\n");
}

// The line number of the record last read, as long as it can be known.
TEST(Units, TheRecordNumberCountsTheLinesReadFromTheStart) {
    TempDir dir;
    dir.write("in.txt", "a\n\nc\n");
    Units units;
    ASSERT_EQ(units.open(20, spec_of(dir.file("in.txt"), UnitStatus::Old)), 0);
    EXPECT_EQ(units.record_number(20), 0);
    std::string line;
    for (int n = 1; n <= 3; ++n) {
        ASSERT_EQ(units.read_record(20, line), ReadStatus::Ok);
        EXPECT_EQ(units.record_number(20), n);
    }
    EXPECT_EQ(units.read_record(20, line), ReadStatus::End);
    EXPECT_EQ(units.record_number(20), 3);
    units.rewind(20);
    EXPECT_EQ(units.record_number(20), 0);
    ASSERT_EQ(units.read_record(20, line), ReadStatus::Ok);
    EXPECT_EQ(units.record_number(20), 1);
    // Written to: the count is lost until the next rewind.
    units.write_record(20, "x");
    units.rewind(20);
    units.read_record(20, line);
    units.read_record(20, line);
    EXPECT_EQ(units.record_number(20), 2);
    units.write_record(20, "y");
    EXPECT_EQ(units.read_record(20, line), ReadStatus::End);
    EXPECT_EQ(units.record_number(20), 0);
    units.close(20);
    // Opened to append: lines read from there have no known number.
    OpenSpec append = spec_of(dir.file("in.txt"), UnitStatus::Old);
    append.position = UnitPosition::Append;
    ASSERT_EQ(units.open(20, append), 0);
    EXPECT_EQ(units.record_number(20), 0);
    EXPECT_EQ(units.record_number(99), 0);
}

TEST(Units, RewindReadsBackWhatWasWritten) {
    TempDir dir;
    Units units;
    ASSERT_EQ(units.open(30, spec_of(dir.file("w.txt"), UnitStatus::New)), 0);
    for (const char* l : {"alpha", "", "  gamma  "}) ASSERT_EQ(units.write_record(30, l), 0);
    ASSERT_EQ(units.rewind(30), 0);
    EXPECT_EQ(read_all(units, 30), (std::vector<std::string>{"alpha", "", "  gamma  "}));
    std::string line = "unchanged";
    EXPECT_EQ(units.read_record(30, line), ReadStatus::End);
}

TEST(Units, ReadingDropsTheCarriageReturnAndKeepsLongAndUnendedLines) {
    TempDir dir;
    const std::string long_line(200000, 'L');
    dir.write("crlf.txt", "DEPTH 1.0\r\n\r\n" + long_line + "\r\nlast\r");
    Units units;
    ASSERT_EQ(units.open(40, spec_of(dir.file("crlf.txt"), UnitStatus::Old)), 0);
    EXPECT_EQ(read_all(units, 40), (std::vector<std::string>{"DEPTH 1.0", "", long_line, "last"}));
}

// A bounded read takes at most its limit of a record and tells whether more stands behind it; the
// next read starts at the next record, and the rest can be taken in pieces before that.
TEST(Units, ABoundedReadTakesAtMostItsLimitAndGoesOnAtTheNextRecord) {
    TempDir dir;
    const std::string big(300000, 'x');
    dir.write("b.txt", "12345\r\n123456\n1234567\r\nabc" + big + "\n\nend");
    Units units;
    ASSERT_EQ(units.open(41, spec_of(dir.file("b.txt"), UnitStatus::Old)), 0);
    struct Expect {
        const char* line;
        bool longer;
    };
    const Expect want[] = {{"12345", false}, {"123456", false}, {"123456", true}, {"abcxxx", true}, {"", false},
                           {"end", false}};
    for (const Expect& e : want) {
        std::string line;
        bool longer = !e.longer;
        ASSERT_EQ(units.read_record(41, line, 6, longer), ReadStatus::Ok) << e.line;
        EXPECT_EQ(line, e.line);
        EXPECT_EQ(longer, e.longer) << e.line;
        if (std::string(e.line) == "abcxxx") {
            std::string more = "abcxxx";
            ASSERT_EQ(units.read_rest(41, more, 4, longer), ReadStatus::Ok);
            EXPECT_EQ(more, "abcxxxxxxx");
            EXPECT_TRUE(longer);
        }
    }
    EXPECT_EQ(units.record_number(41), 6);
    std::string line;
    bool longer = true;
    EXPECT_EQ(units.read_record(41, line, 6, longer), ReadStatus::End);
    EXPECT_EQ(units.read_rest(41, line, 6, longer), ReadStatus::End);
}

// What a bounded read leaves of a record is told as blank or not: only blanks, with a CR right
// before the line end or the end of the file, is blank; a tab or a CR inside is not. Whether the
// bounded read kept the rest unread or read it and dropped it, whether the rest is short or long
// (passed over once and remembered: a second reading of the file gives the same), and where a CR
// at the end of the first buffer full waits for the byte behind it.
TEST(Units, ABoundedReadTellsWhetherWhatItLeftOfTheRecordIsBlank) {
    const std::size_t first_buffer = std::size_t{1} << 16;
    const std::string many(300000, ' ');
    struct Row {
        const char* what;
        std::string record;
        bool blank;
    };
    const Row rows[] = {
        {"the whole record read", "abc", true},
        {"one blank behind the limit", "abcdef ", true},
        {"two blanks", "abcdef  ", true},
        {"blanks and a CR", "abcdef  \r", true},
        {"300000 blanks", "abcdef" + many, true},
        {"300000 blanks and a CR", "abcdef" + many + "\r", true},
        {"blanks to a CR that ends the first buffer", "abcdef" + std::string(first_buffer - 7, ' ') + "\r", true},
        {"a character behind the limit", "abcdefx", false},
        {"a blank and a character", "abcdef x", false},
        {"a tab", "abcdef \t", false},
        {"a character behind 300000 blanks", "abcdef" + many + "x", false},
        {"a CR inside the blanks", "abcdef \r ", false},
        {"a CR that ends the first buffer, a character behind it", "abcdef" + std::string(first_buffer - 7, ' ') + "\rx",
         false},
    };
    for (const Row& row : rows) {
        for (const bool line_end : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (line_end ? ", a line end" : ", the end of the file"));
            TempDir dir;
            dir.write("r.txt", row.record + (line_end ? "\nnext\n" : ""));
            Units units;
            ASSERT_EQ(units.open(44, spec_of(dir.file("r.txt"), UnitStatus::Old)), 0);
            for (int reading = 1; reading <= 2; ++reading) {
                SCOPED_TRACE("reading " + std::to_string(reading));
                ASSERT_EQ(units.rewind(44), 0);
                std::string line;
                bool longer = false;
                ASSERT_EQ(units.read_record(44, line, 6, longer), ReadStatus::Ok);
                EXPECT_EQ(line, row.record.substr(0, 6));
                EXPECT_EQ(units.rest_blank(44), row.blank);
                EXPECT_EQ(units.rest_blank(44), row.blank);   // asked again
                if (line_end) {
                    ASSERT_EQ(units.read_record(44, line, 6, longer), ReadStatus::Ok);
                    EXPECT_EQ(line, "next");
                }
                EXPECT_EQ(units.read_record(44, line, 6, longer), ReadStatus::End);
            }
        }
    }
}

// The long rests passed over are remembered for the file as it is: a record written forgets them.
// The file is written, read, written anew and read again: the second reading passes over its own
// long rest, not the first one's.
TEST(Units, AWrittenRecordForgetsTheLongRestsPassedOver) {
    TempDir dir;
    Units units;
    ASSERT_EQ(units.open(45, spec_of(dir.file("w.txt"), UnitStatus::New)), 0);
    for (const auto& [long_line, last] : {std::pair{std::string(100000, 'a'), "first"},
                                          std::pair{std::string(200000, 'b'), "second"}}) {
        SCOPED_TRACE(last);
        ASSERT_EQ(units.rewind(45), 0);
        ASSERT_EQ(units.write_record(45, long_line), 0);
        ASSERT_EQ(units.write_record(45, last), 0);
        ASSERT_EQ(units.rewind(45), 0);
        std::string line;
        bool longer = false;
        ASSERT_EQ(units.read_record(45, line, 10, longer), ReadStatus::Ok);
        EXPECT_TRUE(longer);
        ASSERT_EQ(units.read_record(45, line, 10, longer), ReadStatus::Ok);
        EXPECT_EQ(line, last);
        EXPECT_FALSE(longer);
    }
}

// A line without a line end that goes on further than any bound (a terminal that holds more than
// the bound, and no line end): a bounded read returns at once, holding no more than its limit, and
// so does a read that takes a piece of the rest. A link to /dev/zero, whose line never ends, is no
// file to read: it is refused before it is opened.
TEST(Units, ABoundedReadOfAnEndlessLineReturns) {
    TempDir dir;
    Units units;
    if (::access("/dev/zero", R_OK) == 0) {
        std::filesystem::create_symlink("/dev/zero", dir.path() / "ZERO.POS");
        OpenSpec zero = spec_of(dir.file("ZERO.POS"), UnitStatus::Old);
        zero.action = UnitAction::Read;
        EXPECT_EQ(units.open(42, zero), UNIT_ERROR_NOT_A_FILE);
    }
    PseudoTerminal pty;
    if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal";
    // The terminal hands on what is typed at once, line end or not.
    const int held = pty.open_slave(O_RDWR);
    ASSERT_GE(held, 0);
    struct termios raw {};
    ASSERT_EQ(::tcgetattr(held, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(held, TCSANOW, &raw), 0);
    const std::string typed(1024, '\0');
    ASSERT_EQ(::write(pty.master(), typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    OpenSpec s = spec_of(pty.slave(), UnitStatus::Old);
    s.action = UnitAction::Read;
    ASSERT_EQ(units.open(42, s), 0);
    std::string line;
    bool longer = false;
    ASSERT_EQ(units.read_record(42, line, 101, longer), ReadStatus::Ok);
    EXPECT_EQ(line, std::string(101, '\0'));
    EXPECT_TRUE(longer);
    EXPECT_EQ(units.record_number(42), 1);
    ASSERT_EQ(units.read_rest(42, line, 50, longer), ReadStatus::Ok);
    EXPECT_EQ(line.size(), 151u);
    // Nothing to read on to: a device has no end to find.
    EXPECT_EQ(units.read_to_end(42), ReadStatus::End);
    units.close(42);
    ::close(held);
}

// Reading a file on to its end keeps nothing, whatever the length of its lines; the next record
// written follows the last line.
TEST(Units, ReadToEndPassesOverEveryRecord) {
    TempDir dir;
    dir.write("r.out", "one\n" + std::string(500000, 'y') + "\nlast");
    Units units;
    ASSERT_EQ(units.open(43, spec_of(dir.file("r.out"))), 0);
    EXPECT_EQ(units.read_to_end(43), ReadStatus::End);
    ASSERT_EQ(units.write_record(43, "new"), 0);
    ASSERT_EQ(units.close(43), 0);
    EXPECT_EQ(dir.read("r.out"), "one\n" + std::string(500000, 'y') + "\nlast\nnew\n");
}

TEST(Units, AFileIsFoundByIdentityNotByText) {
    TempDir dir;
    dir.write("x", "content\n");
    dir.write("y", "content\n");
    std::filesystem::create_directory(dir.path() / "sub");
    std::filesystem::create_symlink(dir.path() / "x", dir.path() / "link");
    CurrentDirectory here(dir.path());
    Units units;
    ASSERT_EQ(units.open(12, spec_of("x", UnitStatus::Old)), 0);
    for (const std::string& name : std::vector<std::string>{"x", "./x", "sub/../x", "X", dir.file("x"), "link", ".\\X"})
        EXPECT_EQ(units.unit_of(name), 12) << name;
    for (std::string name : {"y", "z", ""}) EXPECT_EQ(units.unit_of(name), 0) << name;
    units.close(12);
    EXPECT_EQ(units.unit_of("x"), 0);
}

TEST(Units, AnUpperCasedNameOpensTheLowerCaseFile) {
    TempDir dir;
    dir.write("data/run1.kdf", "WAVETYPE\n");
    CurrentDirectory here(dir.path());
    Units units;
    for (const std::string& name : std::vector<std::string>{"DATA/RUN1.KDF", "Data\\Run1.Kdf", dir.file("DATA/RUN1.KDF")}) {
        ASSERT_EQ(units.open(10, spec_of(name, UnitStatus::Old)), 0) << name;
        EXPECT_EQ(read_all(units, 10), std::vector<std::string>{"WAVETYPE"}) << name;
        units.close(10);
    }
    // Status Unknown must open the existing file, not make a second one beside it.
    ASSERT_EQ(units.open(10, spec_of("DATA/RUN1.KDF")), 0);
    units.close(10);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("data"), std::filesystem::directory_iterator()), 1);
}

TEST(Units, NewFilesKeepTheComposedNameInTheResolvedDirectory) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "Out");
    CurrentDirectory here(dir.path());
    Units units;
    ASSERT_EQ(units.open(13, spec_of("OUT\\RUN.SEQ", UnitStatus::New)), 0);
    units.write_record(13, "x");
    units.close(13);
    EXPECT_EQ(dir.read("Out/RUN.SEQ"), "x\n");
    EXPECT_FALSE(dir.exists("OUT"));
}

TEST(Units, OpenRefusals) {
    TempDir dir;
    dir.write("Run.kdf", "a\n");
    dir.write("RUN.kdf", "b\n");
    dir.write("old.txt", "c\n");
    std::filesystem::create_directory(dir.path() / "folder");
    CurrentDirectory here(dir.path());
    struct Case {
        const char* name;
        UnitStatus status;
        int error;
    };
    const Case cases[] = {
        {"missing.txt", UnitStatus::Old, ENOENT},
        {"old.txt", UnitStatus::New, EEXIST},
        {"OLD.TXT", UnitStatus::New, EEXIST},
        {"run.KDF", UnitStatus::Old, UNIT_ERROR_AMBIGUOUS},
        {"run.KDF", UnitStatus::Unknown, UNIT_ERROR_AMBIGUOUS},
        {"folder", UnitStatus::Old, EISDIR},
        {"nodir/new.txt", UnitStatus::Unknown, ENOENT},
        {"", UnitStatus::Unknown, ENOENT},
    };
    Units units;
    for (const auto& c : cases) {
        EXPECT_EQ(units.open(50, spec_of(c.name, c.status)), c.error) << c.name;
        EXPECT_FALSE(units.connected(50)) << c.name;
    }
    EXPECT_EQ(units.open(-1, spec_of("old.txt")), UNIT_ERROR_BAD_UNIT);
}

TEST(Units, AUnitOpenedForReadingRefusesWrites) {
    TempDir dir;
    dir.write("in.txt", "keep\n");
    Units units;
    OpenSpec s = spec_of(dir.file("in.txt"), UnitStatus::Old);
    s.action = UnitAction::Read;
    ASSERT_EQ(units.open(60, s), 0);
    EXPECT_TRUE(units.read_only(60));
    EXPECT_EQ(units.write_record(60, "lost"), UNIT_ERROR_READ_ONLY);
    EXPECT_EQ(units.last_error(), UNIT_ERROR_READ_ONLY);
    EXPECT_EQ(units.rewind(60), 0);
    EXPECT_EQ(read_all(units, 60), std::vector<std::string>{"keep"});
    units.close(60);
    EXPECT_EQ(dir.read("in.txt"), "keep\n");

    // Standard input cannot be written, standard output not read.
    std::string line;
    EXPECT_NE(units.write_record(5, "x"), 0);
    EXPECT_EQ(units.read_record(6, line), ReadStatus::Error);
}

// A file that one unit reads is never opened for writing on another, and a file open on one unit
// is never replaced through another: nothing of it is cut or written. Reading it again is fine.
TEST(Units, AFileThatIsReadIsNeverOpenedForWritingOnAnotherUnit) {
    TempDir dir;
    dir.write("DEVICE.CNF", "LINES,60\n");
    dir.write("report.out", "old report\n");
    CurrentDirectory here(dir.path());
    Units units;
    OpenSpec read = spec_of("DEVICE.CNF", UnitStatus::Old);
    read.action = UnitAction::Read;
    ASSERT_EQ(units.open(100, read), 0);
    ASSERT_EQ(units.open(11, spec_of("report.out", UnitStatus::Old)), 0);
    struct Case {
        const char* name;
        UnitStatus status;
        UnitAction action;
        int error;
    };
    const Case cases[] = {
        {"DEVICE.CNF", UnitStatus::Replace, UnitAction::Write, UNIT_ERROR_IN_USE},
        {"./device.cnf", UnitStatus::Unknown, UnitAction::Write, UNIT_ERROR_IN_USE},
        {"DEVICE.CNF", UnitStatus::Old, UnitAction::ReadWrite, UNIT_ERROR_IN_USE},
        {"report.out", UnitStatus::Replace, UnitAction::Write, UNIT_ERROR_IN_USE},
        {"DEVICE.CNF", UnitStatus::Old, UnitAction::Read, 0},
        {"report.out", UnitStatus::Old, UnitAction::Read, 0},
    };
    for (const auto& c : cases) {
        OpenSpec s = spec_of(c.name, c.status);
        s.action = c.action;
        EXPECT_EQ(units.open(7, s), c.error) << c.name;
        EXPECT_EQ(units.connected(7), c.error == 0) << c.name;
        units.close(7);
    }
    units.close_all();
    EXPECT_EQ(dir.read("DEVICE.CNF"), "LINES,60\n");
    EXPECT_EQ(dir.read("report.out"), "old report\n");
    // Once the reading unit is closed the file is free again.
    OpenSpec replace = spec_of("DEVICE.CNF", UnitStatus::Replace);
    replace.action = UnitAction::Write;
    EXPECT_EQ(units.open(7, replace), 0);
}

// A file that may not be written, opened for reading and writing, falls back to reading: the
// unit refuses writes and the file stays as it was. File permissions do not bind the superuser,
// but nobody may write a program while it runs, so the running test program serves every user.
TEST(Units, AReadOnlyFileOpensForReadingOnly) {
    TempDir dir;
    const std::string locked = dir.write("locked.txt", "keep\n");
    ::chmod(locked.c_str(), 0444);
    const std::filesystem::path running = std::filesystem::read_symlink("/proc/self/exe");
    struct Case {
        std::string path;
        bool binds_superuser;
    };
    const std::vector<Case> cases = {{locked, false}, {running.string(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.binds_superuser && ::geteuid() == 0) continue;
        const auto size = std::filesystem::file_size(c.path);
        const auto time = std::filesystem::last_write_time(c.path);
        Units units;
        ASSERT_EQ(units.open(61, spec_of(c.path, UnitStatus::Old)), 0);
        EXPECT_TRUE(units.read_only(61));
        EXPECT_EQ(units.write_record(61, "lost"), UNIT_ERROR_READ_ONLY);
        std::string line;
        EXPECT_EQ(units.read_record(61, line), ReadStatus::Ok);
        units.close(61);
        EXPECT_EQ(std::filesystem::file_size(c.path), size);
        EXPECT_EQ(std::filesystem::last_write_time(c.path), time);
    }
    EXPECT_EQ(dir.read("locked.txt"), "keep\n");
}

TEST(Units, DirectAccessRoundTrip) {
    TempDir dir;
    constexpr int length = 6;
    constexpr int count = 5000;   // more than one buffer of pending records
    auto record_bytes = [](std::int64_t r) {
        std::vector<unsigned char> b(length);
        for (int k = 0; k < length; ++k) b[static_cast<std::size_t>(k)] = static_cast<unsigned char>((r * 7 + k) & 0xFF);
        return b;
    };
    Units units;
    OpenSpec s = direct_spec_of(dir.file("steer.dat"), length);
    ASSERT_EQ(units.open(70, s), 0);
    // Records in order, one rewritten while pending, and the last ones written backwards.
    for (std::int64_t r = 1; r <= count - 10; ++r) ASSERT_EQ(units.write_direct(70, r, record_bytes(r).data()), 0);
    ASSERT_EQ(units.write_direct(70, count - 11, record_bytes(1).data()), 0);
    ASSERT_EQ(units.write_direct(70, count - 11, record_bytes(count - 11).data()), 0);
    for (std::int64_t r = count; r > count - 10; --r) ASSERT_EQ(units.write_direct(70, r, record_bytes(r).data()), 0);

    std::vector<unsigned char> got(length);
    ASSERT_EQ(units.read_direct(70, 4321, got.data()), 0);
    EXPECT_EQ(got, record_bytes(4321));
    EXPECT_EQ(units.read_direct(70, count + 1, got.data()), UNIT_ERROR_BAD_RECORD);
    EXPECT_EQ(units.read_direct(70, 0, got.data()), UNIT_ERROR_BAD_RECORD);
    EXPECT_EQ(units.write_direct(70, -3, got.data()), UNIT_ERROR_BAD_RECORD);
    EXPECT_EQ(units.write_record(70, "text"), UNIT_ERROR_WRONG_ACCESS);
    ASSERT_EQ(units.close(70), 0);

    // The file is the bare records, record r at byte (r - 1) * length.
    const std::string raw = dir.read("steer.dat");
    ASSERT_EQ(raw.size(), static_cast<std::size_t>(count * length));
    for (std::int64_t r : {1, 2, count - 11, count - 10, count - 9, count}) {
        const auto want = record_bytes(r);
        EXPECT_EQ(std::memcmp(raw.data() + (r - 1) * length, want.data(), length), 0) << r;
    }

    // Reopened for reading only.
    s.status = UnitStatus::Old;
    s.action = UnitAction::Read;
    ASSERT_EQ(units.open(71, s), 0);
    ASSERT_EQ(units.read_direct(71, count, got.data()), 0);
    EXPECT_EQ(got, record_bytes(count));
    EXPECT_EQ(units.write_direct(71, 1, got.data()), UNIT_ERROR_READ_ONLY);

    s.record_length = 0;
    EXPECT_NE(units.open(72, s), 0);
}

// Records written as a run leave the file that writing them one by one leaves, pending records
// included: written before the run, so that the run's own records stand where they overlap.
TEST(Units, DirectRecordsInARunAreWrittenAsOneByOne) {
    TempDir dir;
    constexpr int length = 4;
    auto bytes_of = [](std::int64_t first, std::int64_t count, int salt) {
        std::vector<unsigned char> b(static_cast<std::size_t>(count * length));
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<unsigned char>((first * 13 + static_cast<std::int64_t>(i) + salt) & 0xFF);
        return b;
    };
    Units units;
    OpenSpec s = direct_spec_of(dir.file("steer.dat"), length);
    ASSERT_EQ(units.open(70, s), 0);
    for (std::int64_t r = 1; r <= 12; ++r) ASSERT_EQ(units.write_direct(70, r, bytes_of(r, 1, 1).data()), 0);
    const auto run = bytes_of(10, 6, 2);   // records 10 to 15 over pending 10 to 12
    ASSERT_EQ(units.write_direct_records(70, 10, 6, run.data()), 0);
    ASSERT_EQ(units.write_direct(70, 16, bytes_of(16, 1, 1).data()), 0);
    EXPECT_EQ(units.write_direct_records(70, 0, 2, run.data()), UNIT_ERROR_BAD_RECORD);
    EXPECT_EQ(units.write_direct_records(70, 3, 0, run.data()), 0);
    ASSERT_EQ(units.close(70), 0);

    std::string want;
    for (std::int64_t r = 1; r <= 9; ++r) {
        const auto b = bytes_of(r, 1, 1);
        want.append(b.begin(), b.end());
    }
    want.append(run.begin(), run.end());
    const auto last = bytes_of(16, 1, 1);
    want.append(last.begin(), last.end());
    EXPECT_EQ(dir.read("steer.dat"), want);
}

TEST(Units, DeleteOnCloseAndScratch) {
    TempDir dir;
    Units units;
    OpenSpec s = spec_of(dir.file("tmp.ifg"));
    s.delete_on_close = true;
    ASSERT_EQ(units.open(80, s), 0);
    units.write_record(80, "x");
    EXPECT_TRUE(dir.exists("tmp.ifg"));
    units.close(80);
    EXPECT_FALSE(dir.exists("tmp.ifg"));

    dir.write("old.dat", "old\n");
    ASSERT_EQ(units.open(81, spec_of(dir.file("OLD.DAT"), UnitStatus::Old)), 0);
    units.close(81, true);
    EXPECT_FALSE(dir.exists("old.dat"));

    ASSERT_EQ(units.open(82, spec_of("", UnitStatus::Scratch)), 0);
    EXPECT_EQ(units.name(82), "");
    units.write_record(82, "s1");
    units.write_record(82, "s2");
    units.rewind(82);
    EXPECT_EQ(read_all(units, 82), (std::vector<std::string>{"s1", "s2"}));
    units.close(82);
}

TEST(Units, PendingRecordsReachTheFileBeforeItIsOpenedAgainAndAtCloseAll) {
    TempDir dir;
    Units units;
    ASSERT_EQ(units.open(11, spec_of(dir.file("report.out"))), 0);
    units.write_record(11, "line 1");
    ASSERT_EQ(units.open(50, spec_of(dir.file("report.out"), UnitStatus::Old)), 0);
    EXPECT_EQ(read_all(units, 50), std::vector<std::string>{"line 1"});
    units.write_record(11, "line 2");
    units.close_all();
    EXPECT_EQ(dir.read("report.out"), "line 1\nline 2\n");
    EXPECT_FALSE(units.connected(11));
    EXPECT_FALSE(units.connected(50));
    for (int u : {0, 5, 6}) EXPECT_TRUE(units.connected(u)) << u;
}

// A write that fails when its records reach the file (here at the close) is told by close_files,
// also when nobody looked at the result of the write itself; then it is forgotten.
TEST(Units, AFailedWriteIsToldWhenTheFilesAreClosed) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    Units units;
    OpenSpec full = spec_of("/dev/full", UnitStatus::Old);
    full.action = UnitAction::Write;
    ASSERT_EQ(units.open(12, full), 0);
    ASSERT_EQ(units.open(11, spec_of(dir.file("report.out"))), 0);
    units.write_record(11, "kept");
    EXPECT_EQ(units.write_record(12, "held back until the close"), 0);
    const UnitFailure failure = units.close_files();
    EXPECT_EQ(failure.unit, 12);
    EXPECT_EQ(failure.name, "/dev/full");
    EXPECT_EQ(failure.error, ENOSPC);
    EXPECT_EQ(dir.read("report.out"), "kept\n");
    for (int u : {11, 12}) EXPECT_FALSE(units.connected(u)) << u;
    for (int u : {0, 5, 6}) EXPECT_TRUE(units.connected(u)) << u;
    EXPECT_EQ(units.close_files().unit, 0);

    // A failure met before the close is the one told, whatever came after it.
    ASSERT_EQ(units.open(13, full), 0);
    const std::string block(70000, 'x');
    EXPECT_EQ(units.write_record(13, block), ENOSPC);
    units.close(13);
    EXPECT_EQ(units.close_files().unit, 13);
}

// A file given up that could not be removed is closed as it stands: the records still pending,
// sequential or direct, are not written into it, it is not removed, and on a full disk nothing is
// kept as a failed write.
TEST(Units, AnAbandonedFileGetsNoneOfItsPendingRecords) {
    TempDir dir;
    Units units;
    ASSERT_EQ(units.open(20, spec_of(dir.file("series.tmp"))), 0);
    ASSERT_EQ(units.write_record(20, "written"), 0);
    ASSERT_EQ(units.flush(20), 0);
    ASSERT_EQ(units.write_record(20, "pending"), 0);
    constexpr int length = 8;
    ASSERT_EQ(units.open(21, direct_spec_of(dir.file("steer.tmp"), length)), 0);
    const std::vector<char> record(length, 'r');
    for (std::int64_t r = 1; r <= 10; ++r) {
        ASSERT_EQ(units.write_direct(21, r, record.data()), 0);
        if (r == 2) {
            ASSERT_EQ(units.flush(21), 0);
        }
    }
    for (int u : {20, 21}) {
        units.abandon(u);
        EXPECT_FALSE(units.connected(u)) << u;
    }
    EXPECT_EQ(dir.read("series.tmp"), "written\n");
    EXPECT_EQ(dir.read("steer.tmp"), std::string(2 * length, 'r'));
    units.close_all();
    EXPECT_EQ(dir.read("series.tmp"), "written\n");
    EXPECT_EQ(dir.read("steer.tmp"), std::string(2 * length, 'r'));

    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    OpenSpec full = spec_of("/dev/full", UnitStatus::Old);
    full.action = UnitAction::Write;
    ASSERT_EQ(units.open(22, full), 0);
    ASSERT_EQ(units.write_record(22, "never written"), 0);
    units.abandon(22);
    EXPECT_EQ(units.write_failure().unit, 0);
    EXPECT_EQ(units.close_files().unit, 0);
}

// Runs CHECKS in a child process that an alarm ends when they wait: an open that waits for the other
// end of a pipe fails the test instead of holding it. True when the checks passed. The alarm only
// tells checks that wait: a loaded machine may take long over those that do not.
bool passes_without_waiting(const std::function<bool()>& checks) {
    const pid_t pid = test::fork_child([&checks] {
        ::alarm(60);
        return checks() ? 0 : 1;
    });
    if (pid < 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A report or an error file keeps what its file did not take: from the start of the line that a
// failed write cut (at the file-size limit here), and every record after it, also once its unit is
// closed, until divert_unwritten gives it to standard error. Another file keeps nothing.
TEST(Units, AFileThatKeepsItsUnwrittenTextGivesItToStandardError) {
    TempDir dir;
    const std::string report = dir.file("report.out");
    const std::string other = dir.file("other.out");
    EXPECT_TRUE(passes_without_waiting([&report, &other] {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit {16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        Units units;
        std::string said;
        units.capture(0, &said);
        OpenSpec keeping = spec_of(report);
        keeping.position = UnitPosition::Append;
        keeping.keep_unwritten = true;
        OpenSpec plain = spec_of(other);
        plain.position = UnitPosition::Append;
        if (units.open(11, keeping) != 0 || units.open(12, plain) != 0) return false;
        for (const int u : {11, 12}) {
            units.write_record(u, "first line");
            units.write_record(u, "second line");
            if (units.flush(u) != EFBIG) return false;
            units.write_record(u, "third line");
            units.close(u);
        }
        units.divert_unwritten();
        const bool kept = said == "second line\nthird line\n";
        said.clear();
        units.divert_unwritten();
        return kept && said.empty();
    }));
    EXPECT_EQ(dir.read("report.out"), "first line\nsecon");
    EXPECT_EQ(dir.read("other.out"), "first line\nsecon");
}

// A pipe is refused at once, whatever the open; so is a socket.
TEST(Units, APipeIsNoFile) {
    TempDir dir;
    const std::string pipe = dir.file("named.pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_TRUE(passes_without_waiting([&pipe] {
        bool all = true;
        for (const UnitAction action : {UnitAction::Read, UnitAction::Write, UnitAction::ReadWrite}) {
            for (const UnitStatus status : {UnitStatus::Old, UnitStatus::Unknown, UnitStatus::Replace}) {
                for (const UnitPosition position : {UnitPosition::Rewind, UnitPosition::Append}) {
                    Units units;
                    OpenSpec how = spec_of(pipe, status);
                    how.action = action;
                    how.position = position;
                    how.held = action != UnitAction::Read && position == UnitPosition::Append;
                    all = all && units.open(11, how) == UNIT_ERROR_PIPE && !units.connected(11);
                }
            }
        }
        return all;
    }));

    const std::string socket_name = dir.file("named.socket");
    const int sock = test::bound_unix_socket(socket_name);
    ASSERT_GE(sock, 0);
    Units units;
    EXPECT_EQ(units.open(11, spec_of(socket_name, UnitStatus::Old)), UNIT_ERROR_PIPE);
    ::close(sock);
}

// A display channel may be a pipe: without a reader its open fails at once, with one the records
// reach the reader; a reader that has gone fails the write, which is the caller's alone (not kept
// for close_files), and the process goes on.
TEST(Units, ADisplayChannelMayBeAPipe) {
    TempDir dir;
    const std::string pipe = dir.file("progress.pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_TRUE(passes_without_waiting([&pipe] {
        Units units;
        OpenSpec how = spec_of(pipe, UnitStatus::Replace);
        how.action = UnitAction::Write;
        how.display = true;
        if (units.open(11, how) != ENXIO) return false;

        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader < 0 || units.open(11, how) != 0 || units.write_record(11, "Read information.") != 0 ||
            units.close(11) != 0)
            return false;
        char seen[64] = {};
        if (::read(reader, seen, sizeof seen - 1) != 18 || std::string(seen) != "Read information.\n") return false;

        if (units.open(11, how) != 0) return false;
        ::close(reader);
        units.write_record(11, "Compute the wave.");
        return units.close(11) == EPIPE && units.close_files().unit == 0;
    }));
}

// A display channel's write that fails (a file beyond the file-size limit here) is its caller's
// alone: it is not kept for close_files.
TEST(Units, ADisplayChannelsFailedWriteIsNotKept) {
    TempDir dir;
    const std::string progress = dir.file("P.TXT");
    EXPECT_TRUE(passes_without_waiting([&progress] {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit {8, 8};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        Units units;
        OpenSpec display = spec_of(progress, UnitStatus::Replace);
        display.action = UnitAction::Write;
        display.display = true;
        if (units.open(12, display) != 0) return false;
        units.write_record(12, "Read information.");
        return units.close(12) == EFBIG && units.write_failure().unit == 0 && units.close_files().unit == 0;
    }));
}

// A display channel goes to a file, a pipe, a socket, a terminal or /dev/null: another device is
// not opened for it (/dev/full would fail every text, a block device lose its first bytes), nor is
// a block device opened by any unit, to be written or read: the look at the name refuses it. The
// block device is a node that the test makes, of a number that no driver serves.
TEST(Units, NoDeviceButATerminalOrDevNullIsADisplayAndNoBlockDeviceIsWritten) {
    struct stat st {};
    if (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no /dev/full";
    Units units;
    OpenSpec display = spec_of("/dev/full", UnitStatus::Replace);
    display.action = UnitAction::Write;
    display.display = true;
    EXPECT_EQ(units.open(12, display), UNIT_ERROR_NO_DISPLAY);
    EXPECT_FALSE(units.connected(12));
    display.name = "/dev/null";
    EXPECT_EQ(units.open(12, display), 0);
    EXPECT_EQ(units.close(12), 0);
    OpenSpec plain = spec_of("/dev/full", UnitStatus::Old);
    plain.action = UnitAction::Write;
    EXPECT_EQ(units.open(13, plain), 0) << "a report may go to /dev/full, as before";
    units.close(13);

    TempDir dir;
    const std::string disk = dir.file("DISK.NODE");
    if (const std::string why = make_unserved_node(disk, true); !why.empty()) GTEST_SKIP() << why;
    int opens = 0;
    units.before_open([&opens](const std::string&) { ++opens; });
    for (const UnitAction action : {UnitAction::Write, UnitAction::ReadWrite}) {
        for (const bool held : {false, true}) {
            OpenSpec how = spec_of(disk, UnitStatus::Old);
            how.action = action;
            how.position = UnitPosition::Append;
            how.held = held;
            how.display = !held && action == UnitAction::Write;
            EXPECT_EQ(units.open(14, how), UNIT_ERROR_BLOCK_DEVICE) << disk;
            EXPECT_FALSE(units.connected(14));
        }
    }
    OpenSpec reading = spec_of(disk, UnitStatus::Old);
    reading.action = UnitAction::Read;
    EXPECT_EQ(units.open(14, reading), UNIT_ERROR_NOT_A_FILE) << disk;
    EXPECT_FALSE(units.connected(14));
    EXPECT_EQ(opens, 0) << "opened before it was refused";
    units.before_open({});
}

// Of the character devices, what the run writes into a file goes to a terminal, /dev/null,
// /dev/full or a printer port only: /dev/zero and /dev/urandom, whose writes nobody reads, are
// refused by the look at the name, held or not, before any open, and so is a read of them, which
// would never end. The pseudo-terminal multiplexer, whose every open makes a new terminal, is
// opened by no unit, under any name. Each open that the unit layer makes is counted.
TEST(Units, ADeviceThatTakesNoTextIsNeverOpenedToBeWrittenNorTheMultiplexerAtAll) {
    TempDir dir;
    struct DeviceCase {
        std::string name;
        int writing;   // the error of an open to write it, held or not
        int reading;   // the error of an open to read it
    };
    std::vector<DeviceCase> cases;
    const auto add = [&cases](const std::string& name, int writing, int reading) {
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) cases.push_back({name, writing, reading});
    };
    add("/dev/zero", UNIT_ERROR_DEVICE, UNIT_ERROR_NOT_A_FILE);
    add("/dev/urandom", UNIT_ERROR_DEVICE, UNIT_ERROR_NOT_A_FILE);
    add("/dev/ptmx", UNIT_ERROR_MULTIPLEXER, UNIT_ERROR_MULTIPLEXER);
    add("/dev/pts/ptmx", UNIT_ERROR_MULTIPLEXER, UNIT_ERROR_MULTIPLEXER);
    if (::mknod(dir.file("PTMX.NODE").c_str(), S_IFCHR | 0600, makedev(5, 2)) == 0)
        add(dir.file("PTMX.NODE"), UNIT_ERROR_MULTIPLEXER, UNIT_ERROR_MULTIPLEXER);
    std::filesystem::create_symlink("/dev/ptmx", dir.path() / "PTMX.LINK");
    add(dir.file("PTMX.LINK"), UNIT_ERROR_MULTIPLEXER, UNIT_ERROR_MULTIPLEXER);
    add("/dev/null", 0, 0);
    if (cases.size() < 4) GTEST_SKIP() << "no /dev/zero, /dev/urandom or /dev/ptmx here";

    struct Way {
        const char* what;
        OpenSpec how;
        bool writing;
    };
    OpenSpec appended = spec_of("");
    appended.position = UnitPosition::Append;
    const std::vector<Way> ways = {{"written", spec_of("", UnitStatus::Old, UnitAction::Write), true},
                                   {"read and written, appended", appended, true},
                                   {"held as a report", held_report_spec(""), true},
                                   {"held as a debug file", held_debug_spec(""), true},
                                   {"read", spec_of("", UnitStatus::Old, UnitAction::Read), false}};
    Units units;
    int opens = 0;
    units.before_open([&opens](const std::string&) { ++opens; });
    for (const DeviceCase& c : cases) {
        for (const Way& way : ways) {
            SCOPED_TRACE(c.name + " " + way.what);
            OpenSpec how = way.how;
            how.name = c.name;
            opens = 0;
            const int expected = way.writing ? c.writing : c.reading;
            EXPECT_EQ(units.open(20, how), expected);
            EXPECT_EQ(units.connected(20), expected == 0);
            if (expected != 0) {
                EXPECT_EQ(opens, 0) << "opened before it was refused";
            }
            units.close(20);
        }
        // A held file whose name has become a link to a refused device since its hold: the release
        // looks at the name again before it opens it.
        if (c.writing == 0) continue;
        SCOPED_TRACE(c.name + " at the release of a held report");
        const std::string name = dir.file("REPORT.OUT");
        std::filesystem::remove(name);
        ASSERT_EQ(units.open(21, held_report_spec(name)), 0);
        std::filesystem::create_symlink(c.name, name);
        opens = 0;
        EXPECT_EQ(units.release(21), c.writing);
        EXPECT_EQ(opens, 0) << "opened before it was refused";
        units.close(21);
    }
    units.before_open({});
}

// The open takes the file that the look found, and what the name leads to is asked again after
// the open: a file that another has put in the name's place in between (a link to /dev/zero or to
// the multiplexer, a file where a FIFO was) is refused as what it is, the descriptor closed unused,
// and nothing gets anything, held or not. The place is taken by a call that the unit layer makes
// between its look at the name and its open, so that the change comes there every time.
TEST(Units, WhatANameLeadsToIsAskedAgainOfTheDescriptorAfterTheOpen) {
    enum class There { NOTHING, FILE, FIFO };
    struct ChangedCase {
        const char* what;
        OpenSpec how;
        There there;           // what the name is at the look
        std::string becomes;   // what the name is a link to at the open
        int error;
    };
    const OpenSpec written = spec_of("NAME", UnitStatus::Old, UnitAction::Write);
    const OpenSpec made = spec_of("NAME", UnitStatus::Unknown, UnitAction::Write);
    const OpenSpec display = display_spec_of("NAME");
    const std::vector<ChangedCase> cases = {
        {"a file opened to be written, /dev/zero at the open", written, There::FILE, "/dev/zero", UNIT_ERROR_DEVICE},
        {"a new name opened to be written, the multiplexer at the open", made, There::NOTHING, "/dev/ptmx",
         UNIT_ERROR_MULTIPLEXER},
        {"a FIFO as a display, /dev/zero at the open", display, There::FIFO, "/dev/zero", UNIT_ERROR_NO_DISPLAY},
        {"a FIFO as a display, a file at the open", display, There::FIFO, "USER.TXT", UNIT_ERROR_CHANGED},
        {"a held report, missing, /dev/zero at the open of its release", held_report_spec("NAME"), There::NOTHING,
         "/dev/zero", UNIT_ERROR_DEVICE},
        {"a held debug file, a file, the multiplexer at the open of its release", held_debug_spec("NAME"),
         There::FILE, "/dev/ptmx", UNIT_ERROR_MULTIPLEXER},
    };
    for (const ChangedCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.becomes.front() == '/' && !std::filesystem::exists(c.becomes)) GTEST_SKIP() << "no " << c.becomes;
        TempDir dir;
        const CurrentDirectory here(dir.path());
        dir.write("USER.TXT", "the user's own\n");
        if (c.there == There::FILE) dir.write("NAME", "a file\n");
        if (c.there == There::FIFO) {
            ASSERT_EQ(::mkfifo("NAME", 0600), 0);
        }
        Units units;
        const auto take_place = [&c](const std::string&) {
            std::filesystem::remove("NAME");
            std::filesystem::create_symlink(c.becomes, "NAME");
        };
        if (c.how.held) {
            ASSERT_EQ(units.open(20, c.how), 0);
            ASSERT_EQ(units.write_record(20, "held"), 0);
            units.before_open(take_place);
            EXPECT_EQ(units.release(20), c.error);
            EXPECT_TRUE(units.held(20));
        } else {
            units.before_open(take_place);
            EXPECT_EQ(units.open(20, c.how), c.error);
            EXPECT_FALSE(units.connected(20));
        }
        EXPECT_EQ(dir.read("USER.TXT"), "the user's own\n");
    }
}

// A file is cut only once the descriptor is known to hold the file that the name led to at the look
// before the open: a Replace file whose place another file takes in between (here by a call that the
// unit layer makes right before its open) is closed uncut, and so is the file that took its place.
// A FIFO as a display, replaced so by a link to a file of the user's, leaves that file as it was.
TEST(Units, AReplaceFileIsCutOnlyOnceItIsTheFileLookedAt) {
    TempDir dir;
    const CurrentDirectory here(dir.path());
    dir.write("USER.TXT", "the user's own\n");
    dir.write("OLD.TXT", "an earlier text\n");
    Units units;
    const OpenSpec replaced = spec_of("OLD.TXT", UnitStatus::Replace, UnitAction::Write);
    units.before_open([](const std::string&) {
        std::filesystem::rename("OLD.TXT", "MOVED.TXT");
        std::filesystem::create_symlink("USER.TXT", "OLD.TXT");
    });
    EXPECT_EQ(units.open(20, replaced), UNIT_ERROR_CHANGED);
    EXPECT_EQ(dir.read("USER.TXT"), "the user's own\n");
    EXPECT_EQ(dir.read("MOVED.TXT"), "an earlier text\n");

    ASSERT_EQ(::mkfifo("P.FIFO", 0600), 0);
    OpenSpec display = display_spec_of("P.FIFO");
    units.before_open([](const std::string&) {
        std::filesystem::remove("P.FIFO");
        std::filesystem::create_symlink("USER.TXT", "P.FIFO");
    });
    EXPECT_EQ(units.open(20, display), UNIT_ERROR_CHANGED);
    EXPECT_EQ(dir.read("USER.TXT"), "the user's own\n");
    // Opened again as the FIFO that it was (OpenSpec::kind), the name that now leads to the file
    // is not opened.
    units.before_open({});
    display.kind = FileKind::PIPE;
    EXPECT_EQ(units.open(20, display), UNIT_ERROR_CHANGED);
    EXPECT_EQ(dir.read("USER.TXT"), "the user's own\n");

    // Where nothing takes its place, the file is cut as ever.
    dir.write("OLD.TXT", "an earlier text\n");
    ASSERT_EQ(units.open(20, spec_of("MOVED.TXT", UnitStatus::Replace)), 0);
    ASSERT_EQ(units.write_record(20, "new"), 0);
    EXPECT_EQ(units.close(20), 0);
    EXPECT_EQ(dir.read("MOVED.TXT"), "new\n");
}

// Whether the file NAME has been closed after an open for writing since WATCH began (inotify): an
// open for writing of it, by any road. A look that only names it (O_PATH) is none.
class WriteOpenWatch {
public:
    explicit WriteOpenWatch(const std::string& name) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0 && ::inotify_add_watch(fd_, name.c_str(), IN_CLOSE_WRITE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~WriteOpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    WriteOpenWatch(const WriteOpenWatch&) = delete;
    WriteOpenWatch& operator=(const WriteOpenWatch&) = delete;
    bool watching() const { return fd_ >= 0; }
    bool opened() const {
        char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
};

// A file that takes the name between the look and the open is never opened: the open goes through
// the look's descriptor to the file looked at, and the name that leads elsewhere by then refuses it.
// The file that took the name is watched for a close after an open for writing.
TEST(Units, AFileThatTakesTheNameBetweenTheLookAndTheOpenIsNeverOpened) {
    const std::vector<std::pair<const char*, OpenSpec>> cases = {
        {"a file opened to be written", spec_of("NAME", UnitStatus::Old, UnitAction::Write)},
        {"a file opened to be replaced", spec_of("NAME", UnitStatus::Replace, UnitAction::Write)},
        {"a held report at its release", held_report_spec("NAME")},
    };
    for (const auto& [what, how] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        const CurrentDirectory here(dir.path());
        dir.write("OTHER.TXT", "another's\n");
        dir.write("NAME", "an earlier text\n");
        ASSERT_EQ(::link("OTHER.TXT", "SPARE"), 0);
        const WriteOpenWatch watch("OTHER.TXT");
        ASSERT_TRUE(watch.watching());
        Units units;
        if (how.held) {
            ASSERT_EQ(units.open(20, how), 0);
            ASSERT_EQ(units.write_record(20, "held"), 0);
        }
        units.before_open([](const std::string&) {
            std::filesystem::rename("NAME", "MOVED");
            std::filesystem::rename("SPARE", "NAME");
        });
        EXPECT_EQ(how.held ? units.release(20) : units.open(20, how), UNIT_ERROR_CHANGED);
        EXPECT_FALSE(watch.opened()) << "the file that took the name has been opened to be written";
        EXPECT_EQ(dir.read("OTHER.TXT"), "another's\n");
        EXPECT_EQ(dir.read("MOVED"), "an earlier text\n");
        units.close_files();
    }
}

// Without /proc the open of a file looked at is made by its name: the file opened is then compared
// with the look, and one that took the name for the moment of the open (put back right after it,
// Units::after_open) is refused and not written. Where the system cannot hide /proc from a
// child (no mount namespace for it), the test says so and is left out.
TEST(Units, WithoutProcTheFileOpenedByItsNameIsComparedWithTheLook) {
    const pid_t pid = test::fork_child([] {
        if (::geteuid() != 0 && ::unshare(CLONE_NEWUSER) != 0) return 77;
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            return 77;
        if (::access("/proc/self/fd", F_OK) == 0) return 77;
        TempDir dir;
        const CurrentDirectory here(dir.path());
        dir.write("NAME", "an earlier text\n");
        dir.write("OTHER.TXT", "another's\n");
        Units units;
        units.before_open([](const std::string&) {
            std::filesystem::rename("NAME", "MOVED");
            std::filesystem::rename("OTHER.TXT", "NAME");
        });
        units.after_open([](const std::string&) {
            std::filesystem::rename("NAME", "OTHER.TXT");
            std::filesystem::rename("MOVED", "NAME");
        });
        int failures = 0;
        if (units.open(20, spec_of("NAME", UnitStatus::Old, UnitAction::Write)) != UNIT_ERROR_CHANGED) ++failures;
        units.close_files();
        if (dir.read("OTHER.TXT") != "another's\n" || dir.read("NAME") != "an earlier text\n") ++failures;
        // Where nothing takes the name, the open by the name opens the file as ever.
        units.before_open({});
        units.after_open({});
        if (units.open(20, spec_of("NAME", UnitStatus::Old, UnitAction::Write)) != 0 ||
            units.write_record(20, "new") != 0 || units.close(20) != 0 || dir.read("NAME") != "new\n")
            ++failures;
        return failures == 0 ? 0 : 1;
    });
    ASSERT_GE(pid, 0);
    const int status = test::shell_status_within(pid, test::HANG_LIMIT);
    if (status == 77) GTEST_SKIP() << "no mount namespace to hide /proc from a child";
    EXPECT_EQ(status, 0);
}

// A file of the run's own is one whatever names lead to it later: a held file whose name had no
// file when it was held is not released into a file that the run has read, or has written whole,
// moved onto that name meanwhile (as `mv FLAP.ARC TALVIREN.OUT` moves one): the release refuses it as
// another file that took the name, and it keeps its bytes. The run's own files are forgotten with
// close_all.
TEST(Units, AHeldFileIsNeverReleasedIntoAFileOfTheRunMovedOntoItsName) {
    struct Case {
        const char* what;
        bool whole;   // written whole (platform/whole_file.hpp), else read on a unit
    };
    for (const Case& c : {Case{"a file that the run has read", false}, Case{"a file that the run has written whole", true}}) {
        for (const auto& [held_what, held_spec] : std::vector<std::pair<const char*, OpenSpec (*)(std::string)>>{
                 {"a report", held_report_spec}, {"a debug file", held_debug_spec}}) {
            SCOPED_TRACE(std::string(c.what) + ", " + held_what);
            TempDir dir;
            Units& units = UNITS();
            units.close_all();
            if (c.whole) {
                ASSERT_EQ(write_whole_text_file(dir.file("own.txt"), {"the run's own"}), 0);
            } else {
                dir.write("own.txt", "the run's own\n");
                ASSERT_EQ(units.open(20, spec_of(dir.file("own.txt"), UnitStatus::Old, UnitAction::Read)), 0);
                units.close(20);
            }
            ASSERT_EQ(units.open(11, held_spec(dir.file("held.out"))), 0);
            units.write_record(11, "never");
            std::filesystem::rename(dir.file("own.txt"), dir.file("held.out"));
            EXPECT_EQ(units.release(11), UNIT_ERROR_CHANGED);
            EXPECT_TRUE(units.held(11));
            units.close_all();
            EXPECT_EQ(dir.read("held.out"), "the run's own\n");
        }
    }
}

TEST(Units, FreeUnitSkipsConnectedUnits) {
    TempDir dir;
    Units units;
    EXPECT_EQ(units.free_unit(100), 100);
    ASSERT_EQ(units.open(100, spec_of(dir.file("a"))), 0);
    ASSERT_EQ(units.open(101, spec_of(dir.file("b"))), 0);
    EXPECT_EQ(units.free_unit(100), 102);
    EXPECT_EQ(units.free_unit(5), 7);   // 5 and 6 are the standard streams
    units.close(100);
    EXPECT_EQ(units.free_unit(100), 100);
}

TEST(Units, StandardStreamsCanBeCaptured) {
    Units units;
    std::string out, err, in = "first\r\nsecond";
    units.capture(6, &out);
    units.capture(0, &err);
    units.capture(5, &in);
    units.write_record(6, "to screen");
    units.write_record(0, "to stderr");
    std::string line;
    ASSERT_EQ(units.read_record(5, line), ReadStatus::Ok);
    EXPECT_EQ(line, "first");
    ASSERT_EQ(units.read_record(5, line), ReadStatus::Ok);
    EXPECT_EQ(line, "second");
    EXPECT_EQ(units.read_record(5, line), ReadStatus::End);
    EXPECT_EQ(out, "to screen\n");
    EXPECT_EQ(err, "to stderr\n");
    units.capture(6, nullptr);
    units.capture(0, nullptr);
    units.capture(5, nullptr);
}

// A run leaves nothing behind in the unit table: no capture into a text of a run that is over, no
// error of an earlier run.
TEST(Units, CloseAllEndsTheCapturesAndForgetsTheLastError) {
    TempDir dir;
    Units units;
    std::string err;
    units.capture(0, &err);
    units.write_record(0, "during the run");
    EXPECT_NE(units.open(40, spec_of(dir.file("missing.txt"), UnitStatus::Old)), 0);
    EXPECT_NE(units.last_error(), 0);

    units.close_all();
    EXPECT_EQ(units.last_error(), 0);
    units.write_record(0, " (a line of the unit test on standard error, after close_all)");
    EXPECT_EQ(err, "during the run\n");
}

// The descriptors open when the table is made are those that the run was started with: one is
// found by any name of its file, and takes a line after what its file holds, through itself; of
// two on one file the one open for writing is found, and one open for reading only takes no line.
// A descriptor opened after the table was made (a file of the run's own) is none of them, nor is a
// number that was closed and taken by such a file; close_all takes those open then for a fresh run.
TEST(Units, OnlyADescriptorThatTheRunWasStartedWithTakesAStreamLine) {
    TempDir dir;
    dir.write("LOG", "earlier\n");
    dir.write("IN", "input\n");
    dir.write("OWN", "");
    std::filesystem::create_hard_link(dir.file("LOG"), dir.file("LINK"));
    const int reading = ::open(dir.file("LOG").c_str(), O_RDONLY);
    const int log = ::open(dir.file("LOG").c_str(), O_WRONLY | O_APPEND);
    const int input = ::open(dir.file("IN").c_str(), O_RDONLY);
    const int reused = ::open(dir.file("IN").c_str(), O_RDONLY);
    ASSERT_TRUE(reading >= 0 && log >= 0 && input >= 0 && reused >= 0);
    Units units;
    const int own = ::open(dir.file("OWN").c_str(), O_WRONLY);
    ASSERT_GE(own, 0);
    ASSERT_EQ(::dup2(own, reused), reused);

    EXPECT_EQ(units.started_descriptor_of(dir.file("LOG")), log);
    EXPECT_EQ(units.started_descriptor_of(dir.file("LINK")), log);
    EXPECT_EQ(units.started_descriptor_of("/proc/self/fd/" + std::to_string(reading)), log);
    EXPECT_EQ(units.started_descriptor_of(dir.file("IN")), input);
    EXPECT_EQ(units.started_descriptor_of(dir.file("OWN")), -1);
    EXPECT_EQ(units.started_descriptor_of(dir.file("MISSING")), -1);

    EXPECT_EQ(units.write_stream_line(log, "a text"), 0);
    EXPECT_EQ(units.write_stream_line(input, "no text"), UNIT_ERROR_READING_ONLY);
    EXPECT_EQ(units.write_stream_line(reading, "no text"), UNIT_ERROR_READING_ONLY);
    EXPECT_EQ(units.write_stream_line(own, "no text"), EBADF);
    EXPECT_EQ(dir.read("LOG"), "earlier\na text\n");
    EXPECT_EQ(dir.read("IN"), "input\n");
    EXPECT_EQ(dir.read("OWN"), "");

    units.close_all();
    EXPECT_EQ(units.started_descriptor_of(dir.file("OWN")), reused);
    for (const int fd : {reading, log, input, reused, own}) ::close(fd);
}

// A stream line goes through a descriptor that the run was started with only where a display may
// go: of the devices, a terminal is written through a descriptor of the run's own instead, and
// /dev/null takes the line; /dev/zero and /dev/full (which show no text) and the master side of a
// pseudo-terminal (into whose terminal the line would be typed) get nothing. The progress file
// looks at the descriptor before, so only a descriptor that has changed since reaches this look.
TEST(Units, AStreamLineGoesToNoDeviceButDevNull) {
    test::PseudoTerminal pty;
    if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal";
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int zero = ::open("/dev/zero", O_WRONLY | O_CLOEXEC);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    const int slave = pty.open_slave(O_RDWR | O_NONBLOCK);
    ASSERT_TRUE(null >= 0 && zero >= 0 && full >= 0 && slave >= 0);
    Units units;
    EXPECT_EQ(units.write_stream_line(null, "a text"), 0);
    EXPECT_EQ(units.write_stream_line(zero, "no text"), UNIT_ERROR_NO_DISPLAY);
    EXPECT_EQ(units.write_stream_line(full, "no text"), UNIT_ERROR_NO_DISPLAY);
    EXPECT_EQ(units.write_stream_line(pty.master(), "no text"), UNIT_ERROR_NO_DISPLAY);
    char typed[64];
    EXPECT_LE(::read(slave, typed, sizeof typed), 0) << "the line was typed into the terminal";
    for (const int fd : {null, zero, full, slave}) ::close(fd);
}

// A file is known by its device and inode together: /proc and /sys are both inode 1, on different
// devices. A descriptor that the run was started with on /proc is found by that name, not by /sys.
TEST(Units, AStartedDescriptorIsTheFileOfItsDeviceAndInodeTogether) {
    struct stat proc {}, sys {};
    if (::stat("/proc", &proc) != 0 || ::stat("/sys", &sys) != 0 || proc.st_ino != sys.st_ino ||
        proc.st_dev == sys.st_dev)
        GTEST_SKIP() << "/proc and /sys are not two file systems whose roots share their inode";
    const int fd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    Units units;
    EXPECT_EQ(units.started_descriptor_of("/proc"), fd);
    EXPECT_EQ(units.started_descriptor_of("/sys"), -1);
    EXPECT_NE(kind_of_name("/sys").kind, FileKind::TERMINAL);
    ::close(fd);
}

// A descriptor that dup2 has pointed at another file since the run started is not the file that
// the run was started with: neither the old file's name nor the new file's name leads to it.
TEST(Units, ADescriptorPointedAtAnotherFileSinceTheStartHasNeitherFile) {
    TempDir dir;
    dir.write("OLD", "old\n");
    dir.write("NEW", "new\n");
    const int started = ::open(dir.file("OLD").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(started, 0);
    Units units;
    ASSERT_EQ(units.started_descriptor_of(dir.file("OLD")), started);
    const int other = ::open(dir.file("NEW").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::dup2(other, started), started);
    EXPECT_EQ(units.started_descriptor_of(dir.file("OLD")), -1);
    EXPECT_EQ(units.started_descriptor_of(dir.file("NEW")), -1);
    ::close(other);
    ::close(started);
}

}  // namespace
}  // namespace ruvo
