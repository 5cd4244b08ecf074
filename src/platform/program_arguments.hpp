#pragma once
// The command-line arguments of the process, kept once by main(); argument 0 is the program's own
// path, that of the executable itself where the platform tells it (not the link or bare name it
// was started by). Tests set a list of their own.
#include <string>
#include <vector>

namespace ruvo {

void set_program_arguments(int argc, const char* const* argv);
void set_program_arguments(std::vector<std::string> arguments);
const std::vector<std::string>& program_arguments();

}  // namespace ruvo
