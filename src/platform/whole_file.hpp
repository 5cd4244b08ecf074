#pragma once
// A text file written as a whole: its lines go to a new file beside it, which takes the file's
// name only once every line is written and the new file closed. A failure leaves an existing file
// of that name as it was and no partial file behind.
#include <string>
#include <vector>

namespace ruvo {

// What becomes of a file that has the name already.
enum class ExistingFile {
    // The new file replaces it as any new file is made (the mode that the process gives new files,
    // the process's owner and group).
    REPLACED,
    // The new file takes its mode, owner and group before it takes its name. Where the new file
    // cannot take its owner or group (they are another user's), or cannot be made beside it (its
    // folder may not be written), the lines are written into the file itself instead: it is cut
    // and written in place, which keeps all three, and a reader may then find it empty or half
    // written. Only the file that the name led to at the run's first write of it is ever written
    // in place (Units::open_in_place): a file that takes the name after that gets nothing.
    KEPT,
};

// Writes LINES, each followed by a line end, as the file PATH. 0 on success, otherwise the error
// number (errno): an existing PATH that may not be written (or is a directory) is refused as an
// open for writing would refuse it, and one that is no regular file (a device, a pipe) is never
// written (UNIT_ERROR_NOT_A_FILE of platform/units.hpp). MADE, when given, tells whether the new
// file was made (or the file opened to be written in place): a failure before it is one of opening
// the file, a later one of writing it.
int write_whole_text_file(const std::string& path, const std::vector<std::string>& lines, bool* made = nullptr,
                          ExistingFile existing = ExistingFile::REPLACED);

}  // namespace ruvo
