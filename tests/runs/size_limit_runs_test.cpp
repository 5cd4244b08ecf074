// Whole runs that ask for more than the program handles: a series longer than the transform's
// longest (a tiny closing accuracy, a long DURATION, a measured record played back slowly) or a
// parameter index that would size huge arrays. Each stops with its box and exit status 10 while the
// WAVETYPE block is sized, before any work array is allocated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver_test_support.hpp"

namespace ruvo::test {
namespace {

// A record of COUNT samples, one number a line.
std::string record(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(0.01 * (i % 5 - 2)) + "\n";
    return text;
}

std::string block(const std::string& name, const std::string& body) {
    return "WAVETYPE," + name + "\n" + body + "END:WAVETYPE\n";
}

struct LimitCase {
    const char* what;
    std::string block;
    BoxLines box;
};

const BoxLines SINE_SERIES_BOX = {"",
                                  "The sine series that closes on itself with the",
                                  "given accuracy needs more samples than the",
                                  "program can handle (12754583).",
                                  "Change the accuracy or the wave periods",
                                  ""};
const BoxLines RECORD_BOX = {"",
                             "The measured record in the ASCII file RECORD.ASC",
                             "needs more samples at the time step (dt) of the",
                             "generation than the program can handle (12754583).",
                             "",
                             "Please use a shorter measurement."};

BoxLines index_box(const std::string& line) {
    return {"", "Directive:", "    " + line, "The parameter index is higher than the",
            "program can handle: at most 1000.", "", "Please number the parameters from 1 to 1000."};
}

TEST(SizeLimitRuns, TooMuchIsRefusedBeforeAnyArrayIsAllocated) {
    const std::string two_components = "COMPONENT,HEIGHT=0.1,PERIOD=2.0\nCOMPONENT,HEIGHT=0.05,PERIOD=1.9\n";
    const std::vector<LimitCase> cases = {
        // 2.0 s and 1.9 s never close within 1E-10 s: the search runs up to the longest series.
        {"multi-chromatic, tiny accuracy, DURATION mode",
         block("MULTI-CHROMATIC", two_components + "ACCURACY,1E-10\nDURATION,60\n"), SINE_SERIES_BOX},
        {"multi-chromatic, tiny accuracy, no maximum duration",
         block("MULTI-CHROMATIC", two_components + "ACCURACY,1E-10,MAX-DURATION=0\n"), SINE_SERIES_BOX},
        // 200 hours at 0.04 s are 18,000,000 samples.
        {"regular wave, long DURATION", block("REGULAR", "HEIGHT,0.1\nPERIOD,2.0\nDURATION,200:00:00\n"),
         {"", "The DURATION asked for needs more samples than", "the program can handle: at most 12754583",
          "samples at the time step (dt) of the generation.", "", "Please use a shorter DURATION."}},
        {"spectrum, long DURATION", block("PM-SPECTRUM", "DURATION,200:00:00\nHM0,0.1\nPEAK,FP=0.5\n"),
         {"", "The DURATION asked for is too long:", "the series of the spectrum would need more",
          "than 12754583 samples at the time step (dt).", "", "Please use a shorter DURATION."}},
        // 1000 samples played back 1E5 times slower, or 32767 s apart: 999 steps of 12500 s or
        // 32767 s are far more than the longest series at 0.04 s.
        {"measured record, tiny SCALE-FOR-GENERATION",
         block("MEASUREMENT", "ASCII,DT=0.125\nDATAFILE,RECORD.ASC\nSCALE-FOR-GENERATION,1E-10\n"), RECORD_BOX},
        {"measured record, DT=32767", block("MEASUREMENT", "ASCII,DT=32767\nDATAFILE,RECORD.ASC\n"), RECORD_BOX},
        {"spectrum parameter index 2147483647", block("USER-SPECTRUM", "SPECTRUM-PARAMETER,2147483647,1.0\n"),
         index_box("SPECTRUM-PARAMETER,2147483647,1.0")},
        {"spreading parameter index 1001", block("JONSWAP-SPECTRUM", "SPREADING-PARAMETER,1001,1.0\n"),
         index_box("SPREADING-PARAMETER,1001,1.0")},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        RunSetup setup;
        setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
        setup.command_file = "DEBUG,0,ALLOCATE=YES\n" + fixture("HEAD.KDF") + c.block;
        setup.files = {{"BASIN.POS", fixture("BASIN.POS")}, {"RECORD.ASC", record(1000)}};
        setup.output_files = {"TALVIREN.DBG"};
        setup.entry = [] { TALVIREN(); };
        const RunResult result = run_talviren(setup);
        EXPECT_EQ(result.exit_status, 10) << result.report;
        EXPECT_EQ(first_box(result.report), c.box) << result.report;
        // The allocation log is on: not one array was asked for.
        const auto debug = result.files.find("TALVIREN.DBG");
        ASSERT_NE(debug, result.files.end());
        EXPECT_EQ(debug->second.find("Allocation to"), std::string::npos) << debug->second;
    }
}

}  // namespace
}  // namespace ruvo::test
