#include "platform/run_record.hpp"
#include "support/run_helper.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/startup.hpp"
#include "Ruvogen/unknown_keywords.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "platform/file_names.hpp"
#include "platform/keys.hpp"
#include "platform/program_arguments.hpp"
#include "platform/screen.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "support/child_run.hpp"
#include "support/other_user.hpp"
#include "support/placed_descriptors.hpp"
#include "support/temp_dir.hpp"

namespace ruvo::test {
namespace {

std::string with_directory(std::string text, const std::string& directory) {
    for (std::size_t at = text.find(RUN_DIRECTORY_TOKEN); at != std::string::npos;
         at = text.find(RUN_DIRECTORY_TOKEN, at + directory.size()))
        text.replace(at, RUN_DIRECTORY_TOKEN.size(), directory);
    return text;
}

// The contents of the file PATH; nothing for what is no regular file (a device such as /dev/full
// reads without end).
std::string read_file(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything a run changes in the process, put back when the run is over, whichever way it ends.
class ProcessState {
public:
    ProcessState(const RunSetup& setup, const std::string& directory)
        : arguments_(program_arguments()) {
        if (const char* v = std::getenv("RUVOPC")) ruvopc_ = std::string(v);
        if (setup.ruvopc) ::setenv("RUVOPC", with_directory(*setup.ruvopc, directory).c_str(), 1);
        else ::unsetenv("RUVOPC");

        std::vector<std::string> args{with_directory(setup.program_path, directory)};
        for (const std::string& a : setup.arguments) args.push_back(with_directory(a, directory));
        set_program_arguments(std::move(args));

        const CivilTime clock = setup.clock;
        set_clock([clock] { return clock; });

        // No terminal: with stdin on /dev/null the keyboard thread never starts.
        stdin_ = ::dup(STDIN_FILENO);
        const int null_input = ::open("/dev/null", O_RDONLY);
        if (null_input >= 0) place_descriptors({{null_input, STDIN_FILENO}});
    }
    ~ProcessState() {
        if (stdin_ >= 0) {
            ::dup2(stdin_, STDIN_FILENO);
            ::close(stdin_);
        }
        set_clock({});
        set_program_arguments(arguments_);
        if (ruvopc_) ::setenv("RUVOPC", ruvopc_->c_str(), 1);
        else ::unsetenv("RUVOPC");
    }
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

private:
    std::vector<std::string> arguments_;
    std::optional<std::string> ruvopc_;
    int stdin_ = -1;
};

// The run state and the units: fresh for the run, reset afterwards; the virtual screen and the
// capture of the standard streams for the run's duration.
class RunState {
public:
    explicit RunState(const std::function<std::unique_ptr<Screen>()>& make_screen) {
        reset_run_state();
        if (make_screen) {
            std::unique_ptr<Screen> screen = make_screen();
            screen_ = dynamic_cast<VirtualScreen*>(screen.get());
            set_screen(std::move(screen));
        } else {
            auto screen = std::make_unique<VirtualScreen>();
            screen_ = screen.get();
            set_screen(std::move(screen));
        }
        UNITS().capture(0, &standard_error);
        UNITS().capture(6, &standard_output);
    }
    ~RunState() {
        UNITS().close_all();
        UNITS().capture(0, nullptr);
        UNITS().capture(6, nullptr);
        reset_run_state();
        set_screen(nullptr);
    }
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    std::vector<std::string> screen_rows() const {
        std::vector<std::string> rows;
        if (screen_ == nullptr) return rows;
        for (int r = 0; r < screen_->rows(); ++r) rows.push_back(screen_->row_text(r));
        return rows;
    }

    std::string standard_error;
    std::string standard_output;

private:
    VirtualScreen* screen_ = nullptr;
};

// Path of the file open on UNIT, made absolute against the run's directory; "" when none.
std::string unit_path(int unit, const std::filesystem::path& directory) {
    if (unit <= 0 || !UNITS().connected(unit)) return {};
    const std::string name = UNITS().name(unit);
    if (name.empty()) return {};
    const std::filesystem::path p(name);
    return p.is_absolute() ? name : (directory / p).string();
}

}  // namespace

void default_run_entry() {
    INITPR(SYSTEM_NAME, PROGRAM_ID, PROGRAM_VERSION, BANNER_SECONDS);
    ENDPR();
    STOP_RUN_TEXT(NORMAL_END);
}

RunResult run_talviren(const RunSetup& setup) {
    const HangBound bound(setup.hang_limit);
    TempDir dir;
    // A run that becomes another user for its own part (become_other_user_for_the_run) is its own
    // user again before its folder is removed, however it ends.
    struct OwnUserAgain {
        ~OwnUserAgain() { take_back_own_user(); }
    } own_user_again;
    const std::string directory = dir.path().string();
    if (setup.device_cnf) dir.write("DEVICE.CNF", *setup.device_cnf);
    if (setup.command_file) dir.write(setup.command_file_name, *setup.command_file);
    for (const RunFile& f : setup.files) dir.write(with_directory(f.name, directory), f.content);

    RunResult result;
    std::string report_path, error_path;
    {
        CurrentDirectory here(dir.path());
        ProcessState process(setup, directory);
        RunState run(setup.screen);
        script_keys(setup.keys);
        std::optional<RunStop> stop;
        try {
            if (setup.entry) setup.entry();
            else default_run_entry();
        } catch (const RunStop& s) {
            stop = s;
        }
        report_path = unit_path(UNIT_DATA.report_unit, dir.path());
        if (UNIT_DATA.error_unit != UNIT_DATA.report_unit)
            error_path = unit_path(UNIT_DATA.error_unit, dir.path());
        result.report_name = UNITS().name(UNIT_DATA.report_unit);
        if (!error_path.empty()) result.error_file_name = UNITS().name(UNIT_DATA.error_unit);
        if (stop) {
            // As main() ends a run.
            CLOSE_RUN_FILES(*stop);
            result.stopped = true;
            result.exit_status = stop->exit_status();
            result.stop_text = stop->message();
        }
        UNITS().close_all();
        // What the run left is read by whole paths, which another user may not pass.
        take_back_own_user();

        if (!report_path.empty()) result.report = read_file(report_path);
        if (!error_path.empty()) result.error_file = read_file(error_path);
        for (const std::string& name : setup.output_files) {
            const ResolvedName found = resolve_existing(name);
            if (found.result == Resolve::Found) result.files[name] = read_file(found.path);
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.is_regular_file()) result.left.push_back(entry.path().filename().string());
        std::sort(result.left.begin(), result.left.end());
        result.standard_error = run.standard_error;
        result.screen = run.screen_rows();
    }
    // A stop before the report exists writes the warnings on standard error.
    if (!setup.unknown_keywords_expected) {
        for (const std::string* text : {&result.report, &result.error_file, &result.standard_error})
            if (text->find(UNKNOWN_KEYWORDS_HEAD) != std::string::npos)
                ADD_FAILURE() << "The run lists lines whose keyword the program does not read:\n" << *text;
    }
    if (!setup.unread_fields_expected) {
        for (const std::string* text : {&result.report, &result.error_file, &result.standard_error})
            if (text->find(UNREAD_FIELDS_HEAD) != std::string::npos)
                ADD_FAILURE() << "The run lists fields that the program does not read:\n" << *text;
    }
    return result;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace ruvo::test
