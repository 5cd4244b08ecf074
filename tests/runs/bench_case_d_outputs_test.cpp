// The outputs of the benchmark's case d stay byte for byte as the program makes them today, on one
// thread and on several. Each output file is held here by its size and a fingerprint of its bytes
// (64-bit FNV-1a); the report and the debug file are taken without their date lines, which the
// clock sets. The real program runs the case with TALVIREN_THREADS at 1, 2, 3 and 8, and the run
// in-process on 1 and 4 threads. Any change of an output byte fails the test, a set-point moved by
// its least step included. A change of the outputs that is meant stores the new fingerprints (the
// failure prints each file's line of the table) and says why in its commit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/segment_threads.hpp"
#include "main_sequence.hpp"
#include "model/generation_records.hpp"
#include "platform/stop.hpp"
#include "support/child_run.hpp"
#include "support/placed_descriptors.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"
#include "support/threads_variable.hpp"

extern char** environ;

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// A file of the outputs: its name, its size in bytes and the fingerprint of its bytes.
struct Fingerprint {
    std::string_view name;
    std::size_t size;
    std::uint64_t fnv1a;
};

constexpr std::string_view REPORT = "TALVIREN.OUT";

// Case d's outputs as the program makes them today (the report and the debug file without their
// date lines).
constexpr Fingerprint TODAY[] = {
    {"CASED.DAT", 144000, 0x3e9e735dd68638da},
    {"CASED.SEQ", 1668, 0xd46091701bd5157f},
    {"CASED.IFG", 751, 0xd74e81b9a364df0d},
    {"CASED.STA", 89, 0xff2a7c652fc78eae},
    {"TALVIREN.DBG", 61436, 0x779e9e6f14f22880},
    {REPORT, 1894, 0x97e51c529789f774},
};

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3u;
    }
    return h;
}

bool carries_dates(std::string_view name) { return name == REPORT || name == "TALVIREN.DBG"; }

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const fs::path CASE_D = fs::path(TALVIREN_BENCH_CASES_DIR) / "d";

// The line of the table for NAME with CONTENT, as the failure shows it.
std::string table_line(std::string_view name, const std::string& content) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(content)));
    return "{\"" + std::string(name) + "\", " + std::to_string(content.size()) + ", 0x" + hex + "},";
}

// The outputs of a run, by name (the report under its name), compared with today's.
void expect_todays_outputs(const std::map<std::string, std::string, std::less<>>& outputs) {
    for (const Fingerprint& f : TODAY) {
        const auto found = outputs.find(f.name);
        if (found == outputs.end()) {
            ADD_FAILURE() << f.name << " is missing";
            continue;
        }
        const std::string content = carries_dates(f.name) ? without_date_lines(found->second) : found->second;
        EXPECT_TRUE(content.size() == f.size && fnv1a(content) == f.fnv1a)
            << f.name << " is not as today; it now stands as\n    " << table_line(f.name, content);
    }
}

// The real program run on case d with TALVIREN_THREADS at THREADS (0: without it, the program's own
// choice): its exit status and outputs.
std::map<std::string, std::string, std::less<>> program_outputs(int threads, int& exit_status) {
    TempDir dir;
    for (const fs::directory_entry& e : fs::directory_iterator(CASE_D))
        dir.write(e.path().filename().string(), read_file(e.path()));
    const std::string variable = std::string(THREADS_VARIABLE) + "=";
    std::vector<std::string> environment;
    if (threads > 0) environment.push_back(variable + std::to_string(threads));
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind(variable, 0) != 0) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* const argv[] = {const_cast<char*>(TALVIREN_EXE), nullptr};
    const std::string directory = dir.path().string();

    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open("/dev/null", O_WRONLY);
        if (!place_descriptors({{in, STDIN_FILENO}, {out, STDOUT_FILENO}, {out, STDERR_FILENO}}) ||
            ::chdir(directory.c_str()) != 0)
            ::_exit(127);
        ::execve(TALVIREN_EXE, argv, envp.data());
        ::_exit(127);
    }
    const int status = child > 0 ? shell_status_within(child, HANG_LIMIT) : -1;
    exit_status = status >= 0 && status < 128 ? status : -1;
    std::map<std::string, std::string, std::less<>> outputs;
    for (const Fingerprint& f : TODAY)
        if (dir.exists(f.name)) outputs[std::string(f.name)] = dir.read(f.name);
    return outputs;
}

TEST(BenchCaseDOutputs, TheFingerprintIsFnv1aAndOnlyDateLinesAreLeftOut) {
    // The published 64-bit FNV-1a values.
    EXPECT_EQ(fnv1a(""), 0xcbf29ce484222325u);
    EXPECT_EQ(fnv1a("a"), 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(fnv1a("foobar"), 0x85944171f73967e8u);
    EXPECT_EQ(without_date_lines(" 03:07 PM Wednesday 27 July 2005.  program = TALVIREN Version 7.10\n"
                                 " RUVO/pc\n\n   11:59 AM Monday 01 January 2024\n 12:00 noon\n 1.0 AM\n"),
              " RUVO/pc\n\n 12:00 noon\n 1.0 AM\n");
}

TEST(BenchCaseDOutputs, TheProgramLeavesTodaysBytesOnAnyNumberOfThreads) {
    for (const int threads : {1, 2, 3, 8, 0}) {
        SCOPED_TRACE(threads > 0 ? "TALVIREN_THREADS=" + std::to_string(threads) : "the program's own choice");
        int exit_status = -1;
        const auto outputs = program_outputs(threads, exit_status);
        EXPECT_EQ(exit_status, 0);
        expect_todays_outputs(outputs);
    }
}

TEST(BenchCaseDOutputs, TheRunInProcessLeavesTodaysBytesOnOneThreadAndOnFour) {
    for (const int threads : {1, 4}) {
        SCOPED_TRACE("TALVIREN_THREADS=" + std::to_string(threads));
        RunSetup setup;
        setup.device_cnf = std::nullopt;
        for (const fs::directory_entry& e : fs::directory_iterator(CASE_D))
            setup.files.push_back({e.path().filename().string(), read_file(e.path())});
        for (const Fingerprint& f : TODAY)
            if (f.name != REPORT) setup.output_files.emplace_back(f.name);
        std::int32_t segment_threads = 0;
        setup.entry = [&segment_threads] {
            try {
                TALVIREN();
            } catch (const RunStop&) {
                segment_threads = SYNTHESIS_DATA.segment_threads;
                throw;
            }
        };
        const ThreadsVariable variable(threads);
        const RunResult r = run_talviren(setup);
        ASSERT_EQ(r.exit_status, 0) << r.stop_text << "\n" << r.report;
        EXPECT_EQ(segment_threads, threads) << "the segments were computed on as many threads as asked";
        EXPECT_EQ(fs::path(r.report_name).filename().string(), REPORT);
        std::map<std::string, std::string, std::less<>> outputs(r.files.begin(), r.files.end());
        outputs[std::string(REPORT)] = r.report;
        expect_todays_outputs(outputs);
    }
}

}  // namespace
}  // namespace ruvo::test
