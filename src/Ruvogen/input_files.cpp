/*
 * Appends to the shared NOTED_FILES record each file the run opens to read, and each output it
 * writes early under its final name.
 */
#include "Ruvogen/input_files.hpp"

#include "platform/units.hpp"

namespace ruvo {

void NOTE_INPUT_FILE(std::int32_t unit, std::string_view name, std::string_view use) {
    const std::string path = UNITS().name(unit);
    // When the unit layer gives no name for UNIT, the given NAME stands as the path.
    NOTED_FILES.inputs.push_back(
        NotedFile{std::string(use), std::string(name), path.empty() ? std::string(name) : path});
}

void NOTE_EARLY_OUTPUT(std::string_view name, std::string_view path, std::string_view use) {
    NOTED_FILES.early_outputs.push_back(NotedFile{std::string(use), std::string(name), std::string(path), false});
}

}  // namespace ruvo
