// The work arrays: their extents for every wave type, the allocation log, and the message of a
// failed allocation.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/driver_test_support.hpp"
#include "model/allocation.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"

namespace ruvo::test {
namespace {

// Command text that follows the DEBUG line in every run; run_allocation puts the chosen DEBUG
// directive in front of it.
constexpr std::string_view BASE = "DEPTH,1\nDATA,RUN1\n";
// Lines at the top of TALVIREN.DBG that come before the allocation log; both log_blocks and the
// raw-line test skip this many.
constexpr int DEBUG_HEAD_LINES = 5;

// One block of the allocation log.
struct LogBlock {
    // True for an " Allocation to " block and false for a " Deallocation for " block.
    bool allocation = false;
    // Any quotes and padding are kept, so a release name such as "the DENSITY-block" is compared
    // with its quotes, exactly as written.
    std::string name;          // as written between "to " / "for " and the final '.'
    // The sum the caller held before this block, not the sum after it.
    std::int64_t total = -1;   // the total before the block
    std::int64_t size = -1;    // bytes allocated or released
    // The defaulted comparison checks all four fields, so a block matches only if its kind, name,
    // total and size all agree.
    bool operator==(const LogBlock&) const = default;
};

// Lets gtest print a mismatched block in a readable form, for example +["SINE_SIGNAL"] total 36
// size 816.
std::ostream& operator<<(std::ostream& out, const LogBlock& b) {
    return out << (b.allocation ? "+" : "-") << "[" << b.name << "] total " << b.total << " size " << b.size;
}

// Checks that the line starts with BEFORE, then finds AFTER from the end of that prefix and parses
// the text between them as a 64-bit integer. A failed check is recorded, but parsing still goes
// on.
std::int64_t number_between(const std::string& line, std::string_view before, std::string_view after) {
    EXPECT_EQ(line.rfind(before, 0), 0u) << line;
    const std::size_t end = line.find(after, before.size());
    EXPECT_NE(end, std::string::npos) << line;
    return std::stoll(line.substr(before.size(), end - before.size()));
}

// The blocks of the allocation log that follows the head of a debug file.
std::vector<LogBlock> log_blocks(const std::string& debug_file) {
    const std::vector<std::string> lines = lines_of(debug_file);
    std::vector<LogBlock> blocks;
    // Each block is exactly five lines, opened by " >>>" and closed by " <<<". The scan stops at
    // the first line after the head that is not " >>>", or when fewer than five lines remain.
    for (std::size_t i = DEBUG_HEAD_LINES; i + 4 < lines.size() && lines[i] == " >>>"; i += 5) {
        LogBlock b;
        const std::string& what = lines[i + 1];
        b.allocation = what.rfind(" Allocation to ", 0) == 0;
        // 15 is the length of " Allocation to " and 18 the length of " Deallocation for ". With
        // the trailing '.' removed, " Allocation to \"X\"." yields "\"X\"".
        const std::size_t start = b.allocation ? 15 : 18;
        b.name = what.substr(start, what.size() - start - 1);
        if (b.allocation) {
            // An allocation reports the old total on its " Already" line and the new size on the
            // line that follows.
            b.total = number_between(lines[i + 2], " Already ", " bytes allocated.");
            b.size = number_between(lines[i + 3], " New allocation of ", " bytes.");
        } else {
            // A release reports the total on one line and the size on a second line that begins
            // with two spaces.
            b.total = number_between(lines[i + 2], " A total of ", " bytes are allocated of which");
            b.size = number_between(lines[i + 3], "  ", " bytes are deallocated now.");
        }
        // A missing closing marker is flagged, but the block is still kept.
        EXPECT_EQ(lines[i + 4], " <<<");
        blocks.push_back(b);
    }
    return blocks;
}

// Builders for expected blocks; the argument order is name, total before, then size.
LogBlock allocated(std::string name, std::int64_t total, std::int64_t size) { return {true, std::move(name), total, size}; }
LogBlock released(std::string name, std::int64_t total, std::int64_t size) { return {false, std::move(name), total, size}; }

// A name passed in a text of 100 characters keeps its trailing blanks inside the quotes.
std::string padded(const std::string& name) { return "\"" + name + std::string(100 - name.size(), ' ') + "\""; }
// The form the log uses for most array names.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// A run that starts, reads the DEBUG directive and then runs BODY; the debug file is returned.
RunResult run_allocation(const std::function<void()>& body, const std::string& debug = "DEBUG,0,ALLOCATE=YES\n") {
    RunSetup setup;
    // The same device configuration text is given to each run made by these tests.
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = debug + std::string(BASE);
    // Only the debug file is collected from the run, and the log is read from it.
    setup.output_files = {"TALVIREN.DBG"};
    // The body runs after INITPR, CONSTA and GET_DEBUG_DIRECTIVE. The DEBUG line is therefore
    // already read when the first ALLOCATION call decides whether to log.
    setup.entry = [body] {
        INITPR(SYSTEM_NAME, PROGRAM_ID, PROGRAM_VERSION, BANNER_SECONDS);
        CONSTA();
        GET_DEBUG_DIRECTIVE();
        body();
        // ENDPR and the normal-end stop close the run the same way whatever the body did, unless
        // the body stopped it first.
        ENDPR();
        STOP_RUN_TEXT(NORMAL_END);
    };
    return run_talviren(setup);
}

std::vector<LogBlock> log_of(const std::function<void()>& body) {
    // The run must end with status 0; a failed allocation would give status 10.
    const RunResult result = run_allocation(body);
    EXPECT_EQ(result.exit_status, 0) << result.report;
    // If the debug file is absent, an empty text is parsed instead, so any expected block shows up
    // as missing.
    return log_blocks(result.files.count("TALVIREN.DBG") ? result.files.at("TALVIREN.DBG") : "");
}

// ALLOCATION adds SIZE to TOTAL. 0 + 1000 gives 1000; then 1200 + (−200) gives 1000. A size of 0
// is logged as a deallocation of 0 bytes and leaves the total at 1000.
TEST(AllocationLog, BlocksOfAnAllocationAndARelease) {
    const RunResult result = run_allocation([] {
        std::int64_t total = 0;
        ALLOCATION(1000, total, "SOME_ARRAY", 0, "");
        total = 1200;
        ALLOCATION(-200, total, "SOME_ARRAY", 0, "");
        EXPECT_EQ(total, 1000);
        ALLOCATION(0, total, "NOTHING", 0, "");
        EXPECT_EQ(total, 1000);
    });
    const std::vector<std::string> lines = lines_of(result.files.at("TALVIREN.DBG"));
    // Drops the head so that only the three five-line blocks are compared.
    const std::vector<std::string> log(lines.begin() + DEBUG_HEAD_LINES, lines.end());
    const std::vector<std::string> expected = {
        " >>>", " Allocation to \"SOME_ARRAY\".", " Already 0 bytes allocated.", " New allocation of 1000 bytes.", " <<<",
        " >>>", " Deallocation for \"SOME_ARRAY\".", " A total of 1200 bytes are allocated of which",
        "  200 bytes are deallocated now.", " <<<",
        " >>>", " Deallocation for \"NOTHING\".", " A total of 1000 bytes are allocated of which",
        "  0 bytes are deallocated now.", " <<<"};
    EXPECT_EQ(log, expected);
}

// Negative sizes print as "0". A value made only of nines gets a leading zero, as 9999 prints
// "09999", while 99970 prints as is. Sizes beyond 32 bits, such as 5000000000, keep all their
// digits.
TEST(AllocationLog, NumbersHaveTheirDigitsAndALeadingZeroJustBelowAPowerOfTen) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {-7, "0"},        {0, "0"},          {1, "1"},           {9, "9"},           {10, "10"},
        {1000, "1000"},   {4096, "4096"},    {9999, "09999"},    {99999, "099999"},  {99970, "99970"},
        {100000, "100000"}, {5000000000LL, "5000000000"}};
    for (const auto& [x, text] : cases) EXPECT_EQ(allocation_number(x), text) << x;
}

// Logging needs debug level 0 together with ALLOCATE=YES. Level 2 with ALLOCATE=YES, or level 0
// with FOURIER=YES, writes no blocks, yet the total is still updated to 1000.
TEST(AllocationLog, OnlyUnderAllocateYes) {
    for (const char* debug : {"DEBUG,0\n", "DEBUG,2,ALLOCATE=YES\n", "DEBUG,0,FOURIER=YES\n"}) {
        SCOPED_TRACE(debug);
        const RunResult result = run_allocation(
            [] {
                std::int64_t total = 0;
                ALLOCATION(1000, total, "SOME_ARRAY", 0, "");
                EXPECT_EQ(total, 1000);
            },
            debug);
        // The debug file holds only its head.
        EXPECT_EQ(lines_of(result.files.at("TALVIREN.DBG")).size(), static_cast<std::size_t>(DEBUG_HEAD_LINES));
    }
}

TEST(WorkArrays, RegularWaves) {
    // The extents are copied out of the run so they can be checked after log_of returns.
    WorkArrays w;
    const auto log = log_of([&] {
        WAVETYPE_DATA.wave_type = WAVE_TYPE_REGULAR;
        COMPONENT_DATA.component_count = 3;
        COMPONENT_DATA.sample_count = 100;
        BOARD_DATA.board_count = 2;
        // Resetting the total makes the logged totals start at 0.
        WORK_ARRAYS.allocated_bytes = 0;
        allocate_sine_arrays();
        allocate_spectral_placeholders();
        w.component_rows = WORK_ARRAYS.component_rows;
        w.board_columns = WORK_ARRAYS.board_columns;
        w.sine_length = WORK_ARRAYS.sine_length;
        w.spectral_length = WORK_ARRAYS.spectral_length;
        w.angle_rows = WORK_ARRAYS.angle_rows;
        w.angle_columns = WORK_ARRAYS.angle_columns;
        // With 3 components and 2 boards the board-direction table is 3 by 3, which is 36 bytes,
        // or 4 per entry. The 100 samples give a sine length of 102, which is 816 bytes.
        EXPECT_EQ(WORK_ARRAYS.BOARD_DIRECTIONS.rows(), 3);
        EXPECT_EQ(WORK_ARRAYS.BOARD_DIRECTIONS.cols(), 3);
        EXPECT_EQ(WORK_ARRAYS.SINE_SIGNAL.rows(), 102);
        EXPECT_EQ(WORK_ARRAYS.SPECTRAL_SIGNAL.rows(), 1);
        EXPECT_EQ(WORK_ARRAYS.SPECTRAL_SIGNAL.cols(), 2);
        EXPECT_EQ(WORK_ARRAYS.ANGLES_TO_USE.size(), 1);
        // For regular waves the complex spectrum is not allocated; only 12 bytes of spectral
        // placeholders are.
        EXPECT_FALSE(WORK_ARRAYS.C_SPECTRAL_SIGNAL.allocated());
        // Running totals: 0, then 36, then 852, then 864.
        EXPECT_EQ(WORK_ARRAYS.allocated_bytes, 36 + 816 + 12);
    });
    EXPECT_EQ(w.component_rows, 3);
    EXPECT_EQ(w.board_columns, 3);
    EXPECT_EQ(w.sine_length, 102);
    EXPECT_EQ(w.spectral_length, 1);
    EXPECT_EQ(w.angle_rows, 1);
    EXPECT_EQ(w.angle_columns, 1);
    const std::vector<LogBlock> expected = {allocated(quoted("BOARD_DIRECTIONS"), 0, 36),
                                            allocated(quoted("SINE_SIGNAL"), 36, 816),
                                            allocated("arrays for spectral computation (dummy)", 852, 12)};
    EXPECT_EQ(log, expected);
}

// The whole spectral path of a long-crested PM spectrum with N = 512 and one board. The angle table
// has one row per component carrying energy (10 here), in which a board marks what it cannot make.
TEST(WorkArrays, LongCrestedSpectrum) {
    const auto log = log_of([] {
        WAVETYPE_DATA.wave_type = WAVE_TYPE_PM_SPECTRUM;
        WAVETYPE_DATA.type_word = "LONGCRESTED";
        // N = 512 gives a spectral length of 2·512 + 2 = 1026, which is 8208 bytes at 8 per entry.
        // Components 2 to 11 give the 10 angle rows.
        GRID_DATA.N_IN_SPECTRUM = 512;
        GRID_DATA.first_component = 2;
        GRID_DATA.last_component = 11;
        BOARD_DATA.board_count = 1;
        WORK_ARRAYS.allocated_bytes = 0;
        allocate_spectral_arrays();
        EXPECT_EQ(WORK_ARRAYS.spectral_length, 1026);
        EXPECT_EQ(WORK_ARRAYS.C_SPECTRAL_SIGNAL.extent(), 1026);
        EXPECT_EQ(WORK_ARRAYS.PHASE_BLOCK.rows(), 1);
        EXPECT_EQ(WORK_ARRAYS.parameter_count, 1);
        // Releasing the density arrays deallocates both the density block and the phase block.
        release_density_arrays();
        EXPECT_FALSE(WORK_ARRAYS.PHASE_BLOCK.allocated());
        EXPECT_FALSE(WORK_ARRAYS.DENSITY_VALUE.allocated());
        allocate_direction_arrays();
        EXPECT_EQ(WORK_ARRAYS.DIRECTION_BLOCK.rows(), 1);
        EXPECT_EQ(WORK_ARRAYS.DIRECTION_BLOCK.cols(), 3);
        allocate_angle_arrays();
        // 10 rows, with one column for the single board plus one, at 4 bytes each gives 80 bytes.
        EXPECT_EQ(WORK_ARRAYS.ANGLES_TO_USE.rows(), 10);
        EXPECT_EQ(WORK_ARRAYS.ANGLES_TO_USE.cols(), 2);
        EXPECT_EQ(WORK_ARRAYS.phi_length, 1);
        // The complex spectrum is released before the direction arrays, matching the order of the
        // log below.
        release_complex_spectrum();
        EXPECT_FALSE(WORK_ARRAYS.C_SPECTRAL_SIGNAL.allocated());
        release_direction_arrays();
        allocate_sine_placeholders();
        EXPECT_EQ(WORK_ARRAYS.BOARD_DIRECTIONS.size(), 1);
        EXPECT_EQ(WORK_ARRAYS.SINE_SIGNAL.size(), 2);
        EXPECT_EQ(WORK_ARRAYS.sine_length, 1);
        EXPECT_EQ(WORK_ARRAYS.SPECTRAL_SIGNAL.rows(), 1026);
    });
    // Trace of the total: 8208 twice reaches 16416. The placeholders of 16, 8, 4 and 20 reach
    // 16464. The releases of 16 and 8 bring it back to 16440. Adding 12, 4, 20, 80 and 8 reaches
    // 16564. Releasing 8208 leaves 8356, and releasing 20 leaves 8336. The release names differ
    // from the names used when allocating.
    const std::vector<LogBlock> expected = {
        allocated(quoted("C_SPECTRAL_SIGNAL"), 0, 8208),
        allocated(quoted("SPECTRAL_SIGNAL"), 8208, 8208),
        allocated("the DENSITY-block (Dummy)", 16416, 16),
        allocated(quoted("PHASE_BLOCK (dummy)"), 16432, 8),
        allocated(quoted("USER_SPECTRUM_PARAMETERS"), 16440, 4),
        allocated(quoted("SPECTRUM_PARAMETER_NAMES"), 16444, 20),
        released(quoted("the DENSITY-block"), 16464, 16),
        released(quoted("the PHASE-block"), 16448, 8),
        allocated(padded("DIRECTION_BLOCK (dummy)"), 16440, 12),
        allocated(quoted("USER_SPREADING_PARAMETERS"), 16452, 4),
        allocated(quoted("SPREADING_PARAMETER_NAMES"), 16456, 20),
        allocated(padded("ANGLES_TO_USE"), 16476, 80),
        allocated("\"PHI\" and \"PERM\" (dummy)", 16556, 8),
        released(quoted("C_SPECTRAL_SIGNAL"), 16564, 8208),
        released(quoted("DIRECTION_BLOCK, PHI and PERM"), 8356, 20),
        allocated(quoted("sine computation (dummy)"), 8336, 12)};
    EXPECT_EQ(log, expected);
}

TEST(WorkArrays, PrescribedSpectrumWithItsDensityBlockAndPhaseTable) {
    const auto log = log_of([] {
        WAVETYPE_DATA.wave_type = WAVE_TYPE_PRESCRIBED_SPECTRUM;
        // N = 0 still gives two spectral arrays of 16 bytes each, so the density block is logged
        // at a total of 32.
        GRID_DATA.N_IN_SPECTRUM = 0;
        VALUE_SET_DATA.density_sets = 40;
        VALUE_SET_DATA.phase_sets = 7;
        SPECTRUM_DATA.random_method = "TABLE";
        WORK_ARRAYS.allocated_bytes = 0;
        allocate_spectral_arrays();
        // 40 density sets take 640 bytes, 16 per set. With the TABLE method, 7 phase sets give a
        // 7-row phase block of 56 bytes.
        EXPECT_EQ(WORK_ARRAYS.DENSITY_PHASE_FREQUENCY.extent(), 40);
        EXPECT_EQ(WORK_ARRAYS.PHASE_BLOCK.rows(), 7);
        EXPECT_EQ(WORK_ARRAYS.phase_rows, 7);
        release_density_arrays();
    });
    // Six allocation blocks and two releases. The density release starts from 752, which is 728
    // plus 4 and 20 of parameters, and leaves 112. The phase release then leaves 56.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[2], allocated("the DENSITY-block", 32, 640));
    EXPECT_EQ(log[3], allocated(quoted("PHASE_BLOCK"), 672, 56));
    EXPECT_EQ(log[6], released(quoted("the DENSITY-block"), 752, 640));
    EXPECT_EQ(log[7], released(quoted("the PHASE-block"), 112, 56));
}

TEST(WorkArrays, UserSpectrumParameters) {
    struct Case {
        int wave_type, spectrum_parameters, expected;
    };
    // Wave type 6 allocates as many parameters as are given, but at least 1; wave type 3 gets 1
    // regardless. Each parameter costs 4 bytes and each name 20. The trace key reads, for example,
    // 604.
    for (const Case c : {Case{6, 0, 1}, Case{6, 4, 4}, Case{3, 4, 1}}) {
        SCOPED_TRACE(c.wave_type * 100 + c.spectrum_parameters);
        std::int32_t count = 0;
        const auto log = log_of([&] {
            WAVETYPE_DATA.wave_type = c.wave_type;
            VALUE_SET_DATA.spectrum_parameters = c.spectrum_parameters;
            allocate_spectral_arrays();
            count = WORK_ARRAYS.parameter_count;
            EXPECT_EQ(WORK_ARRAYS.SPECTRUM_PARAMETER_NAMES.extent(), c.expected);
        });
        EXPECT_EQ(count, c.expected);
        ASSERT_EQ(log.size(), 6u);
        EXPECT_EQ(log[4].size, 4 * c.expected);
        EXPECT_EQ(log[5].size, 20 * c.expected);
    }
}

TEST(WorkArrays, ShortCrestedFromADirectionTable) {
    const auto log = log_of([] {
        WAVETYPE_DATA.wave_type = WAVE_TYPE_JONSWAP_SPECTRUM;
        WAVETYPE_DATA.type_word = "SHORTCRESTED";
        SPREADING_DATA.direction_kind = "DIRECTION";
        SPREADING_DATA.allocation = "NARROW-BAND";
        // From 10 direction sets and 2 boards the direction block has 12 rows, which is 144 bytes
        // at 12 per row. 3 spreading parameters take 12 and 60 bytes.
        SPREADING_DATA.direction_count = 30;
        VALUE_SET_DATA.direction_sets = 10;
        VALUE_SET_DATA.spreading_parameters = 3;
        BOARD_DATA.board_count = 2;
        GRID_DATA.first_component = 3;
        GRID_DATA.last_component = 52;
        allocate_direction_arrays();
        EXPECT_EQ(WORK_ARRAYS.DIRECTION_BLOCK.rows(), 12);
        EXPECT_EQ(WORK_ARRAYS.spreading_count, 3);
        allocate_angle_arrays();
        // Components 3 to 52 give 50 rows, and 2 boards give 3 columns, so 600 bytes. With the
        // DIRECTION kind, PHI and PERM are only one-entry placeholders.
        EXPECT_EQ(WORK_ARRAYS.ANGLES_TO_USE.rows(), 50);
        EXPECT_EQ(WORK_ARRAYS.ANGLES_TO_USE.cols(), 3);
        EXPECT_EQ(WORK_ARRAYS.PHI.extent(), 1);
        EXPECT_EQ(WORK_ARRAYS.PERM.extent(), 1);
    });
    const std::vector<LogBlock> expected = {allocated(padded("DIRECTION_BLOCK"), 0, 144),
                                            allocated(quoted("USER_SPREADING_PARAMETERS"), 144, 12),
                                            allocated(quoted("SPREADING_PARAMETER_NAMES"), 156, 60),
                                            allocated(padded("ANGLES_TO_USE"), 216, 600),
                                            allocated("\"PHI\" and \"PERM\" (dummy)", 816, 8)};
    EXPECT_EQ(log, expected);
}

TEST(WorkArrays, ShortCrestedBySpreading) {
    struct Case {
        const char* allocation;
        int phi_length;
        const char* name;
    };
    // With SPREADING, NARROW-BAND gives PHI and PERM one entry per direction (30), while
    // SINGLE-FREQUENCY gives a one-entry placeholder. Each entry costs 8 bytes for the pair.
    for (const Case c : {Case{"NARROW-BAND", 30, "\"PHI\" and \"PERM\""}, Case{"SINGLE-FREQUENCY", 1, "\"PHI\" and \"PERM\" (dummy)"}}) {
        SCOPED_TRACE(c.allocation);
        const auto log = log_of([&] {
            WAVETYPE_DATA.wave_type = WAVE_TYPE_PM_SPECTRUM;
            WAVETYPE_DATA.type_word = "SHORTCRESTED";
            SPREADING_DATA.direction_kind = "SPREADING";
            SPREADING_DATA.allocation = c.allocation;
            SPREADING_DATA.direction_count = 30;
            VALUE_SET_DATA.direction_sets = 10;
            BOARD_DATA.board_count = 1;
            allocate_direction_arrays();
            allocate_angle_arrays();
            EXPECT_EQ(WORK_ARRAYS.PERM.extent(), c.phi_length);
            release_direction_arrays();
        });
        ASSERT_EQ(log.size(), 6u);
        EXPECT_EQ(log[0], allocated(padded("DIRECTION_BLOCK (dummy)"), 0, 12));
        EXPECT_EQ(log[4], allocated(c.name, 44, 8 * c.phi_length));
        // The release covers the 12-byte placeholder block and both PHI and PERM, starting from
        // the total after the PHI and PERM block.
        EXPECT_EQ(log[5], released(quoted("DIRECTION_BLOCK, PHI and PERM"), 44 + 8 * c.phi_length, 12 + 8 * c.phi_length));
    }
}

TEST(WorkArrays, MeasuredRecordTakesTheLargerExtent) {
    struct Case {
        int n, samples_to_read, extent;
    };
    // The extent is the larger of the samples to read and 2N + 2 = 202. 500 wins in the first case
    // and 202 in the second, at 8 bytes per entry for each of the two arrays.
    for (const Case c : {Case{100, 500, 500}, Case{100, 150, 202}}) {
        SCOPED_TRACE(c.samples_to_read);
        const auto log = log_of([&] {
            WAVETYPE_DATA.wave_type = WAVE_TYPE_MEASUREMENT;
            GRID_DATA.N_IN_SPECTRUM = c.n;
            MEASUREMENT_DATA.samples_to_read = c.samples_to_read;
            allocate_measured_arrays();
            EXPECT_EQ(WORK_ARRAYS.spectral_length, c.extent);
            EXPECT_EQ(WORK_ARRAYS.SPECTRAL_SIGNAL.rows(), c.extent);
            EXPECT_FALSE(WORK_ARRAYS.PHASE_BLOCK.allocated());
        });
        const std::vector<LogBlock> expected = {allocated(quoted("C_SPECTRAL_SIGNAL"), 0, 8 * c.extent),
                                                allocated(quoted("SPECTRAL_SIGNAL"), 8 * c.extent, 8 * c.extent)};
        EXPECT_EQ(log, expected);
    }
}

// The expected box holds the lines of the first message box in the run report, with blank lines
// kept.
struct FailureCase {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> box;
};

// Passing 1 as the fourth argument makes ALLOCATION report a failure for SIZE. The wave type and
// the TMA flag choose the wave-type line of the message, and the hint becomes its "Possible
// solution" line.
void report_failure(std::int64_t size, const char* name, const char* hint, int wave_type, bool tma) {
    WAVETYPE_DATA.wave_type = wave_type;
    WAVETYPE_DATA.tma = tma;
    std::int64_t total = 0;
    ALLOCATION(size, total, name, 1, hint);
}

// The size follows "allocate" and a space, right-aligned in seven characters, so 36 shows as "
// 36" and 12345678 takes eight. An empty hint leaves out the solution line and the blank line
// after it.
const std::vector<FailureCase> FAILURES = {
    // A size too wide for its field is written as wide as it needs.
    {"too large for the field", [] { report_failure(12345678, "SPECTRAL_SIGNAL", "use a shorter DURATION", 4, false); },
     {"", "Memory allocation for the", "JONSWAP-SPECTRUM wave type", "gives an error.", "",
      "Tried to allocate 12345678 bytes to", "the \"SPECTRAL_SIGNAL\"-array, but", "not enough memory.", "",
      "Possible solution: use a shorter DURATION", ""}},
    {"TMA spectrum", [] { report_failure(4096, "ANGLES_TO_USE", "use a shorter DURATION", 4, true); },
     {"", "Memory allocation for the", "TMA-spectrum wave type", "gives an error.", "",
      "Tried to allocate    4096 bytes to", "the \"ANGLES_TO_USE\"-array, but", "not enough memory.", "",
      "Possible solution: use a shorter DURATION", ""}},
    {"without a hint", [] { report_failure(36, "BOARD_DIRECTIONS", "", 1, false); },
     {"", "Memory allocation for the", "REGULAR wave type", "gives an error.", "",
      "Tried to allocate      36 bytes to", "the \"BOARD_DIRECTIONS\"-array, but", "not enough memory.", ""}},
    {"density block of a prescribed spectrum",
     [] {
         WAVETYPE_DATA.wave_type = WAVE_TYPE_PRESCRIBED_SPECTRUM;
         VALUE_SET_DATA.density_sets = 40;
         // The 100-byte limit makes the 640-byte density block fail. The box names it
         // "PRESCR_...", not the name used in the log.
         WORK_ARRAYS.byte_limit = 100;
         allocate_spectral_arrays();
     },
     {"", "Memory allocation for the", "PRESCRIBED-SPECTRUM wave type", "gives an error.", "",
      "Tried to allocate     640 bytes to", "the \"PRESCR_...\"-array, but", "not enough memory.", ""}},
    {"PHI and PERM",
     [] {
         WAVETYPE_DATA.wave_type = WAVE_TYPE_PM_SPECTRUM;
         WAVETYPE_DATA.type_word = "SHORTCRESTED";
         SPREADING_DATA.direction_kind = "SPREADING";
         SPREADING_DATA.allocation = "NARROW-BAND";
         SPREADING_DATA.direction_count = 30;
         BOARD_DATA.board_count = 1;
         // 30 directions at 8 bytes give 240, which exceeds the 100-byte limit, and this failure
         // carries a bandwidth hint.
         WORK_ARRAYS.byte_limit = 100;
         allocate_angle_arrays();
     },
     {"", "Memory allocation for the", "PM-SPECTRUM wave type", "gives an error.", "",
      "Tried to allocate     240 bytes to", "the \"PHI and PERM\"-array, but", "not enough memory.", "",
      "Possible solution: use a smaller bandwidth", ""}},
};

TEST(FailedAllocation, StopsTheRunWithItsMessage) {
    for (const FailureCase& c : FAILURES) {
        SCOPED_TRACE(c.name);
        const RunResult result = run_allocation(c.run);
        // A failed allocation ends the run with status 10.
        EXPECT_EQ(result.exit_status, 10);
        EXPECT_EQ(first_box(result.report), c.box) << result.report;
    }
}

TEST(FailedAllocation, IsLoggedBeforeTheRunStops) {
    const RunResult result = run_allocation([] {
        WAVETYPE_DATA.wave_type = WAVE_TYPE_PM_SPECTRUM;
        GRID_DATA.N_IN_SPECTRUM = 100;
        // N = 100 asks for 202 · 8 = 1616 bytes, above the 1000-byte limit. The first spectral
        // allocation therefore fails.
        WORK_ARRAYS.byte_limit = 1000;
        allocate_spectral_arrays();
    });
    EXPECT_EQ(result.exit_status, 10);
    const std::vector<LogBlock> expected = {allocated(quoted("C_SPECTRAL_SIGNAL"), 0, 1616)};
    // The failing request is still written as an allocation block before the run stops, and
    // nothing after it is.
    EXPECT_EQ(log_blocks(result.files.at("TALVIREN.DBG")), expected);
    EXPECT_NE(result.report.find("Possible solution: use a shorter DURATION"), std::string::npos);
}

}  // namespace
}  // namespace ruvo::test
