// Whole runs whose report, error, debug or progress file has the name of a file that the run reads,
// or of an earlier run's output that this run makes again: nothing of the run is written into that
// file, whatever kind of input it is, and wherever the run stops. The report, error and debug texts
// then go to standard error with a box or a line that names both files; a progress file of such a
// name gets no text and the run goes on (or stops where it stops).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "main_sequence.hpp"
#include "support/fixture_files.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

// The name every file of the table shares: the debug file of every run has it.
constexpr std::string_view NAME = "TALVIREN.DBG";

const std::string GENERAL = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n";
const std::string REGULAR = "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n";
const std::string JONSWAP =
    "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  DURATION,30\n  HM0,0.10\n  PEAK,FP=0.5\nEND:WAVETYPE\n";
const std::string SIDEWALL_FACILITY =
    "WALL,START:0.01;1.5,END:20;1.5,INDICATION=NEAR\nWALL,START:0.01;13.5,END:15;13.5,INDICATION=FAR\n"
    "WAVEBOARD,1\n  INDICATION,PADDLE\n  START,X=0,Y=0\n  END,X=0,Y=15\n  SEGMENT,NUMBER=30\n  HINGE,NO\n"
    "  DEFLECTION,0.4\nEND:WAVEBOARD\n";

// A run of its own in which the input of one kind is the file NAME.
struct Job {
    std::string command;                  // the command file (TALVIREN.KDF, or NAME with IN=)
    std::vector<RunFile> files;           // besides it; BASIN.POS unless given
    std::vector<std::string> arguments;   // the run string
    bool command_file_is_name = false;
};

Job job_of(std::string command, std::vector<RunFile> files, std::vector<std::string> arguments = {},
           bool command_file_is_name = false) {
    return Job{std::move(command), std::move(files), std::move(arguments), command_file_is_name};
}

std::string facility_with(const std::string& arc, const std::string& kf) {
    std::string text = fixture("ARC_FLAP.POS");
    text.replace(text.find("ARC-FILE,FLAP.ARC"), 17, "ARC-FILE," + arc);
    text.replace(text.find("K-FILE,FLAP.KF"), 14, "K-FILE," + kf);
    return text;
}

std::string record() {
    std::string text;
    for (int i = 0; i < 400; ++i) text += std::to_string(0.05 * ((i % 7) - 3)) + "\n";
    return text;
}

struct InputKind {
    const char* what;
    std::function<Job(const std::string& name)> job;
    // The name the input has; a debug file of the run has DEBUG_FILE_NAME only.
    std::string name = std::string(NAME);
};

const std::vector<InputKind>& input_kinds() {
    static const std::vector<InputKind> kinds = {
        {"the command file",
         [](const std::string& n) {
             return job_of(GENERAL + REGULAR, {{"BASIN.POS", fixture("BASIN.POS")}}, {"IN=" + n}, true);
         }},
        {"the facility file",
         [](const std::string& n) {
             return job_of("DEPTH,0.8\nFACILITY," + n + "\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n" + REGULAR,
                        {{n, fixture("BASIN.POS")}});
         }},
        {"the ARC file",
         [](const std::string& n) {
             return job_of("DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\n" + JONSWAP,
                        {{"BASIN.POS", facility_with(n, "FLAP.KF")},
                         {n, fixture("ARC_FLAP.ARC")},
                         {"FLAP.KF", fixture("KF_FLAP.KF")}});
         }},
        {"the k-factor file",
         [](const std::string& n) {
             return job_of("DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\n" + JONSWAP,
                        {{"BASIN.POS", facility_with("FLAP.ARC", n)},
                         {"FLAP.ARC", fixture("ARC_FLAP.ARC")},
                         {n, fixture("KF_FLAP.KF")}});
         }},
        {"the bimodal seas file",
         [](const std::string& n) {
             return job_of(GENERAL + "WAVETYPE,BIMODALSEAS\n  DURATION,30\n  HM0,0.10\n  ANGLE,0\n  BIMODALSEAS-FILE," + n +
                            "\nEND:WAVETYPE\n",
                        {{"BASIN.POS", fixture("DIRECTIONAL.POS")}, {n, fixture("SEA.BMS")}});
         }},
        {"the measured record",
         [](const std::string& n) {
             return job_of(GENERAL + "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.125\n  DATAFILE," + n + "\nEND:WAVETYPE\n",
                        {{"BASIN.POS", fixture("BASIN.POS")}, {n, record()}});
         }},
        {"a density file",
         [](const std::string& n) {
             return job_of(GENERAL + "WAVETYPE,PRESCRIBED-SPECTRUM\n  DURATION,60\n  HM0,0.10\n"
                                  "  DENSITY,DF=0.05,FIRST=0.1,SEED=3\n    FILE," + n +
                            "\n  END:DENSITY\nEND:WAVETYPE\n",
                        {{"BASIN.POS", fixture("BASIN.POS")}, {n, "0.0,0.5,1.0\n2.0,1.0\n"}});
         }},
        {"a direction file",
         [](const std::string& n) {
             return job_of(GENERAL + "WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  DURATION,30\n  HM0,0.10\n"
                                  "  PEAK,FP=0.5\n  DIRECTION\n    FILE," + n + "\n  END:DIRECTION\nEND:WAVETYPE\n",
                        {{"BASIN.POS", fixture("DIRECTIONAL.POS")}, {n, "0.1,350,0.5,300\n1.0,290\n"}});
         }},
        {"the spectrum file",
         [](const std::string& n) {
             return job_of(GENERAL + "WAVETYPE,USER-SPECTRUM\n  DURATION,30\n  HM0,0.10\n  SPECTRUM-PARAMETER,1,0.0081\n"
                                  "  SPECTRUM-PARAMETER,2,3.3\n  SPECTRUM-PARAMETER,3,0.2\n"
                                  "  SPECTRUM-PARAMETER,4,3.1416\n  SPECTRUM-FILE," + n + "\nEND:WAVETYPE\n",
                        {{"BASIN.POS", fixture("BASIN.POS")}, {n, "anything\n"}});
         }},
        {"the spreading file",
         [](const std::string& n) {
             return job_of(GENERAL + "WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  DURATION,30\n  HM0,0.10\n"
                                  "  PEAK,FP=0.5\n  SPREADING,METHOD=USER,U=2.5\n  SPREADING-FILE," + n +
                            "\nEND:WAVETYPE\n",
                        {{"BASIN.POS", fixture("DIRECTIONAL.POS")}, {n, "anything\n"}});
         }},
        {"the response file",
         [](const std::string& n) {
             return job_of(GENERAL + "RESPONSE-FILE," + n + "\n" + REGULAR,
                        {{"BASIN.POS", fixture("BASIN.POS")}, {n, "0.1,1.0,0.0\n2.0,1.0,0.0\n"}});
         }},
        {"the side-wall results file",
         [](const std::string& n) {
             return job_of(GENERAL + "DALRYMPLE,CONTINUED\nWAVE-INFO-FILE," + n + "\n" + REGULAR,
                        {{"BASIN.POS", SIDEWALL_FACILITY}, {n, "DPHASE-MODE\n10.0\nFREQUENCY,0.5\n"}});
         },
         "TALVIREN.DAL"},
        {"the modulation-factors file",
         [](const std::string& n) {
             return job_of(GENERAL + "DALRYMPLE,PREPARE\nDISTANCE-TO-REALISATION,10\nWAVE-INFO-FILE,RUN7\n"
                                  "MODULATION-FACTORS," + n + "\n" + REGULAR,
                        {{"BASIN.POS", SIDEWALL_FACILITY}, {n, "1.0,0.5\n5.0,1.0\n"}});
         }},
        {"the bottom file",
         [](const std::string& n) {
             return job_of(GENERAL + "DALRYMPLE,PREPARE\nDISTANCE-TO-REALISATION,10\nWAVE-INFO-FILE,RUN7\n"
                                  "BOTTOM-FILE," + n + "\n" + REGULAR,
                        {{"BASIN.POS", SIDEWALL_FACILITY}, {n, "0.0,0.0\n20.0,0.0\n"}});
         }},
        {"an earlier run's dump file, made again",
         [](const std::string& n) {
             return job_of(GENERAL + "DUMP-FILE," + n + "\n" + JONSWAP,
                        {{"BASIN.POS", fixture("BASIN.POS")}, {n, "the dump of an earlier run\n"}});
         }},
    };
    return kinds;
}

enum class Written { REPORT, ERROR, DEBUG, PROGRESS };

struct TextFile {
    Written kind;
    const char* use;
};

const TextFile TEXT_FILES[] = {{Written::REPORT, "report file"},
                               {Written::ERROR, "error file"},
                               {Written::DEBUG, "debug file"},
                               {Written::PROGRESS, "progress file"}};

// The run of JOB with the text file T named NAME.
RunResult run(const Job& job, const TextFile& t, const std::string& name, std::vector<RunFile>& given) {
    RunSetup setup;
    std::string command = job.command;
    if (t.kind == Written::DEBUG) command = "DEBUG\n" + command;
    setup.device_cnf = "NEWPAGE,NO\n";
    if (t.kind == Written::PROGRESS) *setup.device_cnf += "PROGRESS,YES," + name + "\n";
    given = job.files;
    if (job.command_file_is_name) {
        setup.command_file_name = name;
        given.push_back({name, command});
    } else {
        given.push_back({"TALVIREN.KDF", command});
    }
    setup.command_file = command;
    setup.files = job.files;
    setup.arguments = job.arguments;
    if (t.kind == Written::REPORT) setup.arguments.push_back("OU=" + name);
    if (t.kind == Written::ERROR) setup.arguments.push_back("ER=" + name);
    for (const RunFile& f : given) setup.output_files.push_back(f.name);
    setup.entry = [] { TALVIREN(); };
    return run_talviren(setup);
}

TEST(HeldFilesRuns, NoInputAndNoEarlierOutputIsWrittenWhateverTheRunsTextFilesAreCalled) {
    for (const InputKind& input : input_kinds()) {
        const std::string& name = input.name;
        for (const TextFile& t : TEXT_FILES) {
            if (t.kind == Written::DEBUG && name != NAME) continue;
            SCOPED_TRACE(std::string(t.use) + " named like " + input.what);
            std::vector<RunFile> given;
            const RunResult result = run(input.job(name), t, name, given);
            const bool output = std::string(input.what).find("earlier run") != std::string::npos;

            for (const RunFile& f : given) {
                const auto now = result.files.find(f.name);
                ASSERT_NE(now, result.files.end()) << f.name << " is gone";
                // The one output that the run makes again may replace its earlier file at a normal end.
                if (output && f.name == name && result.exit_status == 0) {
                    EXPECT_EQ(now->second.find("Read information."), std::string::npos) << now->second;
                    continue;
                }
                EXPECT_EQ(now->second, f.content) << f.name << " changed";
            }

            if (t.kind == Written::PROGRESS) {
                // The run goes on without its progress file, and says so once.
                const std::string skipped = " PRGRSS>The progress file " + name +
                                            " is a file that this run reads or writes; the progress texts are skipped.";
                EXPECT_NE(result.standard_error.find(skipped), std::string::npos) << result.standard_error;
                EXPECT_EQ(result.standard_error.find(skipped), result.standard_error.rfind(skipped));
                continue;
            }
            EXPECT_EQ(result.exit_status, 10) << result.standard_error;
            if (input.job(name).command_file_is_name && t.kind != Written::DEBUG) {
                // The command file is not opened at all: the report or error file holds it already.
                EXPECT_NE((result.standard_error + result.report).find("It is the report or error file of this run."),
                          std::string::npos)
                    << result.standard_error << result.report;
                continue;
            }
            // The run stops; its texts and the box that names both files are on standard error, and
            // no file of the run stays behind: the report is made only once it may be written.
            EXPECT_NE(result.standard_error.find(t.use), std::string::npos) << result.standard_error;
            std::vector<std::string> names;
            for (const RunFile& f : given) names.push_back(f.name);
            names.push_back("DEVICE.CNF");
            std::sort(names.begin(), names.end());
            EXPECT_EQ(result.left, names);
        }
    }
}

// ---- stops before the file names are compared ---------------------------------------------------

std::string example_file(const std::string& name) {
    return read_text(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / name);
}

// The bundled example, with a spreading file named in its WAVETYPE block (a longcrested sea does
// not read it) and the outputs of an earlier run of the same DATA name.
struct ExampleFiles {
    std::string command = replaced(example_file("TALVIREN.KDF"), "  GAMMA,3.3\n", "  GAMMA,3.3\n  SPREADING-FILE,WAVE.SPR\n");
    std::string facility = example_file("BASIN.POS");
    std::string arc = example_file("FLAP.ARC");
    std::vector<std::string> arguments;
};

struct StopPoint {
    const char* what;
    int exit_status;
    std::function<void(ExampleFiles&)> make;
};

const std::vector<StopPoint>& stop_points() {
    static const std::vector<StopPoint> points = {
        // The other of the report and the error file is a folder: the start-up stops before the
        // command file is opened (with 14 when it is the report).
        {"the start-up", 10, [](ExampleFiles&) {}},
        {"no DEPTH line", 10, [](ExampleFiles& f) { f.command = replaced(f.command, "DEPTH,0.8\n", ""); }},
        {"DATA without DELETE, an earlier run's outputs standing", 10,
         [](ExampleFiles& f) { f.command = replaced(f.command, "DATA,EXAMPLE,DELETE", "DATA,EXAMPLE"); }},
        {"an error in the facility file", 10, [](ExampleFiles& f) { f.facility = replaced(f.facility, "  HINGE,0.3\n", ""); }},
        {"an error in the ARC file", 10, [](ExampleFiles& f) { f.arc = "WAVEBOARD\n  :,1.0\nEND:WAVEBOARD\n"; }},
        {"an error in the WAVETYPE block", 10,
         [](ExampleFiles& f) { f.command = replaced(f.command, "DURATION,0:10:00", "DURATION,0:10:XX"); }},
    };
    return points;
}

// The names that the text files of the table take: each is a file that the run reads, or an
// earlier output of the same name, at every stop of the table.
const char* const TAKEN_NAMES[] = {"TALVIREN.KDF", "BASIN.POS", "FLAP.ARC", "WAVE.SPR", "EXAMPLE.DAT"};

TEST(HeldFilesRuns, AStopBeforeTheComparisonWritesIntoNoFileThatTheRunReadsOrMakes) {
    for (const StopPoint& stop : stop_points()) {
        for (const TextFile& t : TEXT_FILES) {
            if (t.kind == Written::DEBUG) continue;
            for (const std::string name : TAKEN_NAMES) {
                SCOPED_TRACE(std::string(t.use) + " named " + name + ", the run stopping at " + stop.what);
                ExampleFiles f;
                stop.make(f);
                RunSetup setup;
                setup.device_cnf = example_file("DEVICE.CNF");
                setup.command_file = f.command;
                const std::string device = *setup.device_cnf + (t.kind == Written::PROGRESS ? "PROGRESS,YES," + name + "\n" : "");
                setup.device_cnf = device;
                std::vector<RunFile> given = {{"BASIN.POS", f.facility},
                                              {"FLAP.ARC", f.arc},
                                              {"WAVE.SPR", "an unread spreading file\n"},
                                              {"EXAMPLE.DAT", std::string(600, 'd')},
                                              {"EXAMPLE.SEQ", "an earlier descriptor\n"},
                                              {"EXAMPLE.STA", "an earlier STA file\n"},
                                              {"EXAMPLE.IFG", "an earlier IFG file\n"}};
                setup.files = given;
                given.push_back({"TALVIREN.KDF", f.command});
                given.push_back({"DEVICE.CNF", device});
                if (t.kind == Written::REPORT) setup.arguments.push_back("OU=" + name);
                if (t.kind == Written::ERROR) setup.arguments.push_back("ER=" + name);
                if (std::string(stop.what) == "the start-up") {
                    given.push_back({"SUB/KEEP", ""});
                    setup.files.push_back({"SUB/KEEP", ""});
                    setup.arguments.push_back(t.kind == Written::ERROR ? "OU=SUB" : "ER=SUB");
                }
                for (const RunFile& g : given) setup.output_files.push_back(g.name);
                setup.entry = [] { TALVIREN(); };
                const RunResult result = run_talviren(setup);

                const bool start_up = std::string(stop.what) == "the start-up";
                EXPECT_EQ(result.exit_status, start_up && t.kind == Written::ERROR ? 14 : stop.exit_status)
                    << result.standard_error;
                for (const RunFile& g : given) {
                    const auto now = result.files.find(g.name);
                    ASSERT_NE(now, result.files.end()) << g.name << " is gone";
                    EXPECT_EQ(now->second, g.content) << g.name << " changed";
                }
                // The texts are on standard error, followed by the line that names the clash; the
                // progress file is skipped (it is not set yet at the start-up, nor is the error
                // file held when the report cannot be opened).
                if (start_up && t.kind != Written::REPORT) continue;
                const std::string said = t.kind == Written::PROGRESS
                                             ? " PRGRSS>The progress file " + name + " is a file that this run reads or writes"
                                             : " The " + std::string(t.use) + " " + name + " is the ";
                EXPECT_NE(result.standard_error.find(said), std::string::npos) << result.standard_error;
            }
        }
    }
}

// A report or error file that cannot take its text at a stop (a full device) gives it to standard
// error: the box that says why the run stopped comes before the line of the failed write.
TEST(HeldFilesRuns, AStopsTextThatItsFileCannotTakeGoesToStandardError) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    for (const char* argument : {"OU=/dev/full", "ER=/dev/full"}) {
        SCOPED_TRACE(argument);
        ExampleFiles f;
        RunSetup setup;
        setup.device_cnf = example_file("DEVICE.CNF");
        setup.command_file = replaced(f.command, "DEPTH,0.8\n", "");
        setup.files = {{"BASIN.POS", f.facility}, {"FLAP.ARC", f.arc}};
        setup.arguments = {argument};
        setup.entry = [] { TALVIREN(); };
        const RunResult result = run_talviren(setup);
        EXPECT_EQ(result.exit_status, 13) << result.standard_error;
        const std::size_t box = result.standard_error.find("\nNo DEPTH directive found\nbut it is required.\n");
        const std::size_t failure = result.standard_error.find(" The file /dev/full on unit ");
        ASSERT_NE(box, std::string::npos) << result.standard_error;
        ASSERT_NE(failure, std::string::npos) << result.standard_error;
        EXPECT_LT(box, failure);
    }
}

// The same after the comparison of the names. The example's short-crested sea with a spreading
// method that does not exist stops once the wave is computed: an error file on a full device gets
// nothing before that box, which is then on standard error. A report there cannot take even the
// text held until the comparison: the run stops at once, and that text (the report's head and the
// review of the input files) is on standard error.
TEST(HeldFilesRuns, AStopAfterTheComparisonGivesTheTextItsFileCannotTakeToStandardError) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    const std::string box = "\n********** >>message from program TALVIREN<< ***\nDirective:\n    SPREADING,METHOD=WRONG\n"
                            "The method must be COS-2S, COS-M, NORMAL or USER.\nPlease correct\n**********\n";
    const struct {
        const char* argument;
        const char* unit;
        std::vector<std::string> texts;   // on standard error before the line of the failed write
    } cases[] = {{"ER=/dev/full", "101", {box}},
                 {"OU=/dev/full", "11",
                  {"\nOverview of files\n~~~~~~~~~~~~~~~~~\n++++ FILE TALVIREN.KDF ++++ (01)\n",
                   "\n  SPREADING,METHOD=WRONG\n", "\n++++ FACILITY file BASIN.POS\n"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        RunSetup setup;
        setup.device_cnf = example_file("shortcrested-cos2s/DEVICE.CNF");
        setup.command_file =
            replaced(replaced(example_file("shortcrested-cos2s/TALVIREN.KDF"), "SPREADING,METHOD=COS-2S,S=10",
                              "SPREADING,METHOD=WRONG"),
                     "DURATION,0:20:00", "DURATION,0:02:00");
        setup.files = {{"BASIN.POS", example_file("shortcrested-cos2s/BASIN.POS")}};
        setup.arguments = {c.argument};
        setup.entry = [] { TALVIREN(); };
        const RunResult result = run_talviren(setup);
        EXPECT_EQ(result.exit_status, 13) << result.standard_error;
        const std::string failure =
            " The file /dev/full on unit " + std::string(c.unit) + " cannot be written: No space left on device.";
        const std::size_t line = result.standard_error.find(failure);
        EXPECT_NE(line, std::string::npos) << result.standard_error;
        for (const std::string& text : c.texts) EXPECT_LT(result.standard_error.find(text), line) << text;
    }
}

// The debug file of an earlier run named as this run's report or error file, in a run that writes
// a debug file again: neither file is written, the texts and the box are on standard error.
TEST(HeldFilesRuns, TheDebugFileIsNeitherTheReportNorTheErrorFile) {
    for (const char* argument : {"OU=TALVIREN.DBG", "ER=TALVIREN.DBG"}) {
        SCOPED_TRACE(argument);
        ExampleFiles f;
        RunSetup setup;
        setup.device_cnf = example_file("DEVICE.CNF");
        setup.command_file = "DEBUG\n" + f.command;
        const std::string earlier = "the debug file of an earlier run\n";
        setup.files = {{"BASIN.POS", f.facility}, {"FLAP.ARC", f.arc}, {"TALVIREN.DBG", earlier}};
        setup.arguments = {argument};
        setup.output_files = {"TALVIREN.DBG"};
        setup.entry = [] { TALVIREN(); };
        const RunResult result = run_talviren(setup);
        EXPECT_EQ(result.exit_status, 10) << result.standard_error;
        EXPECT_EQ(result.files.at("TALVIREN.DBG"), earlier);
        EXPECT_NE(result.standard_error.find("would replace the "), std::string::npos) << result.standard_error;
        EXPECT_NE(result.standard_error.find("that this run writes too."), std::string::npos);
    }
}

}  // namespace
}  // namespace ruvo::test
