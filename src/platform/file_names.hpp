#pragma once
// File names as the input files give them: upper case, either separator. On this file system a
// name is resolved component by component, without regard to case when the exact name is absent.
#include <string>
#include <string_view>
#include <vector>

namespace ruvo {

enum class Resolve { Found, Missing, Ambiguous };

struct ResolvedName {
    Resolve result = Resolve::Missing;
    std::string path;   // the existing path (Found), otherwise the name as composed ('\' made '/')
};

// Resolves an existing file or directory; '\' counts as '/'. A component that does not exist under
// its exact name is looked up without regard to (ASCII) case: one match wins, several give
// Ambiguous, none gives Missing.
ResolvedName resolve_existing(std::string_view name);
// Where a new file of this name goes: the directory part resolved as above, the last component as
// composed. The result tells about the directory (Found: it exists; Missing; Ambiguous); the path
// is the one to create (the name as composed when the directory was not found).
ResolvedName resolve_new(std::string_view name);
// NAME with the part that does not exist as typed upper-cased: the longest leading part (whole
// components, either separator) that names an existing file or directory exactly is kept.
std::string upper_case_beyond_existing(std::string_view name);
// Path at which a new file of this name is created (resolve_new(name).path).
std::string resolve_for_create(std::string_view name);
// Path of the running program's executable, links resolved ("" when the platform cannot tell).
std::string executable_path();
// Directory of the running program, from the executable's own path, ending in '/' ("" when the
// platform cannot tell).
std::string executable_directory();
// An environment variable's value; "" when unset.
std::string environment(std::string_view variable);
// The directories of a search-path value (separated by ':'), in order; empty entries are dropped,
// so an empty or unset value gives no directory at all.
std::vector<std::string> split_search_path(std::string_view value);
// DIRECTORY and NAME joined with one separator; an empty DIRECTORY gives NAME itself.
std::string join_path(std::string_view directory, std::string_view name);
// Renames the file FROM to TO, which must not exist: an existing TO is never replaced (EEXIST).
// 0 on success, otherwise the error number.
int rename_without_replacing(const std::string& from, const std::string& to);
// Swaps the files A and B, which both exist, so that each name holds the other's file: at once
// where the file system can, else by three renames through a spare name beside A
// (exchange_through_spare). 0 on success, otherwise the error number, the steps taken undone.
int exchange_files(const std::string& a, const std::string& b);
int exchange_through_spare(const std::string& a, const std::string& b);

// Whether the names A and B lead to the same file as the program looks names up. When both exist
// (found without regard to case), they are when they lead to one place, every link followed, or
// else to one file (device and inode), whatever path led to it. Otherwise (one of them missing, or
// made or removed by another run between the look-ups) they are when they lead into one directory
// under names that differ at most in case. An empty name is no file.
bool same_file(std::string_view a, std::string_view b);
// What has the name NAME (looked up without regard to case) that a new file is to take: nothing,
// or a file that the new one may replace; a directory; a device; a pipe or a socket; a link that
// leads to nothing. A link to a directory, a device or a pipe counts as what it leads to; LINK is
// the target that a link at NAME gives ("" when NAME is no link).
enum class NameHolder { NOTHING_OR_FILE, DIRECTORY, DEVICE, PIPE, LINK_TO_NOTHING };
struct HolderOfName {
    NameHolder holder = NameHolder::NOTHING_OR_FILE;
    std::string link;
};
HolderOfName holder_of_name(std::string_view name);
// NAME, looked up without regard to case, is an existing directory.
bool names_directory(std::string_view name);

}  // namespace ruvo
