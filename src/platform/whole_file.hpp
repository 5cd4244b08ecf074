#pragma once
// A text file written as a whole: its lines go to a new file beside it, which takes the file's
// name only once every line is written and the new file closed. A failure leaves an existing file
// of that name as it was and no partial file behind.
#include <string>
#include <vector>

namespace ruvo {

// Writes LINES, each followed by a line end, as the file PATH. 0 on success, otherwise the error
// number (errno): an existing PATH that may not be written (or is a directory) is refused as an
// open for writing would refuse it. MADE, when given, tells whether the new file was made: a
// failure before it is one of opening the file, a later one of writing it.
int write_whole_text_file(const std::string& path, const std::vector<std::string>& lines, bool* made = nullptr);

}  // namespace ruvo
