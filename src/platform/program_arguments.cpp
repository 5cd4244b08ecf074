#include "platform/program_arguments.hpp"

#include <utility>

#include "platform/file_names.hpp"

namespace ruvo {
namespace {
// Process-wide, not run state: main() sets it once before any run.
std::vector<std::string> arguments_of_process;
}  // namespace

void set_program_arguments(int argc, const char* const* argv) {
    std::vector<std::string> list;
    for (int i = 0; i < argc; ++i) list.emplace_back(argv[i] ? argv[i] : "");
    // Argument 0 as the shell passes it may be a link or a bare name found along the PATH: the
    // executable's own path tells where the program really is.
    const std::string own = executable_path();
    if (!own.empty()) {
        if (list.empty()) list.emplace_back();
        list[0] = own;
    }
    arguments_of_process = std::move(list);
}

void set_program_arguments(std::vector<std::string> arguments) { arguments_of_process = std::move(arguments); }

const std::vector<std::string>& program_arguments() { return arguments_of_process; }

}  // namespace ruvo
