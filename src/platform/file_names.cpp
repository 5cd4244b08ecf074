#include "platform/file_names.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/file_kind.hpp"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

std::string with_slashes(std::string_view name) {
    std::string n(name);
    for (char& c : n)
        if (c == '\\') c = '/';
    return n;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A directory opened for reading its entries; closed with the object. Read with the system's own
// calls: the standard library's directory iterator ends the program when an allocation fails.
struct Directory {
    DIR* entries = nullptr;
    // A folder's listing: only names are read from it, no file is opened through it.
    explicit Directory(const std::string& path) : entries(::opendir(path.c_str())) {
        if (entries == nullptr && errno == ENOMEM) throw std::bad_alloc();
    }
    ~Directory() {
        if (entries != nullptr) ::closedir(entries);
    }
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
};

}  // namespace

int rename_without_replacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return error;
    // A file system that cannot rename without replacing: look first (the window is short).
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int exchange_through_spare(const std::string& a, const std::string& b) {
    // A moves to a spare name, B takes A's name, A's file takes B's; each step undone on a failure.
    constexpr int SPARE_NAMES = 100;
    std::string spare;
    int error = EEXIST;
    for (int k = 0; k < SPARE_NAMES && error == EEXIST; ++k) {
        spare = a + ".swap" + (k > 0 ? std::to_string(k) : "");
        error = rename_without_replacing(a, spare);
    }
    if (error != 0) return error;
    if (std::rename(b.c_str(), a.c_str()) != 0) {
        error = errno;
        std::rename(spare.c_str(), a.c_str());
        return error;
    }
    if (std::rename(spare.c_str(), b.c_str()) != 0) {
        error = errno;
        std::rename(a.c_str(), b.c_str());
        std::rename(spare.c_str(), a.c_str());
        return error;
    }
    return 0;
}

int exchange_files(const std::string& a, const std::string& b) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return error;
    return exchange_through_spare(a, b);
}

std::string join_path(std::string_view directory, std::string_view name) {
    if (directory.empty()) return std::string(name);
    std::string p(directory);
    if (p.back() != '/' && p.back() != '\\') p += '/';
    p += name;
    return p;
}

ResolvedName resolve_existing(std::string_view name) {
    const std::string n = with_slashes(name);
    if (n.empty()) return {Resolve::Missing, n};
    if (exists(n)) return {Resolve::Found, n};

    std::string base;
    std::size_t i = 0;
    if (n[0] == '/') {
        base = "/";
        i = 1;
    }
    while (i <= n.size()) {
        std::size_t j = n.find('/', i);
        if (j == std::string::npos) j = n.size();
        const std::string component = n.substr(i, j - i);
        i = j + 1;
        if (component.empty()) continue;

        std::string candidate = join_path(base, component);
        if (component == "." || component == ".." || exists(candidate)) {
            base = std::move(candidate);
            continue;
        }
        // The exact name is absent: look for the one entry that differs only in case.
        const Directory directory(base.empty() ? "." : base);
        if (directory.entries == nullptr) return {Resolve::Missing, n};
        std::string match;
        int matches = 0;
        while (const dirent* e = ::readdir(directory.entries)) {
            const std::string_view entry(e->d_name);
            if (entry == "." || entry == "..") continue;
            if (same_ignoring_case(entry, component)) {
                ++matches;
                match = entry;
            }
        }
        if (matches == 0) return {Resolve::Missing, n};
        if (matches > 1) return {Resolve::Ambiguous, n};
        base = join_path(base, match);
    }
    return {Resolve::Found, base};
}

ResolvedName resolve_new(std::string_view name) {
    const std::string n = with_slashes(name);
    const std::size_t slash = n.rfind('/');
    if (slash == std::string::npos) return {Resolve::Found, n};   // the current directory
    if (slash == 0) return {Resolve::Found, n};                   // the root directory
    ResolvedName dir = resolve_existing(std::string_view(n).substr(0, slash));
    if (dir.result != Resolve::Found) return {dir.result, n};
    return {Resolve::Found, join_path(dir.path, std::string_view(n).substr(slash + 1))};
}

std::string upper_case_beyond_existing(std::string_view name) {
    std::string result(name);
    std::size_t kept = 0;   // characters kept as typed
    if (exists(with_slashes(name))) {
        kept = result.size();
    } else {
        for (std::size_t end = result.find_last_of("/\\"); end != std::string::npos;
             end = end == 0 ? std::string::npos : result.find_last_of("/\\", end - 1)) {
            if (end == 0 || exists(with_slashes(std::string_view(result).substr(0, end)))) {
                kept = end + 1;
                break;
            }
        }
    }
    for (std::size_t i = kept; i < result.size(); ++i)
        if (result[i] >= 'a' && result[i] <= 'z') result[i] = static_cast<char>(result[i] - 'a' + 'A');
    return result;
}

std::string resolve_for_create(std::string_view name) { return resolve_new(name).path; }

namespace {

// The directory in which a new file of the (missing) name N would be made, and its last component.
std::pair<std::string, std::string> new_file_place(std::string_view n) {
    const std::string path = resolve_new(n).path;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The absolute path of the existing file PATH with every link followed: where it stands, whichever
// file stands there now; "" when that cannot be told (a link to nothing, a file just removed).
std::string real_place(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        if (errno == ENOMEM) throw std::bad_alloc();
        return {};
    }
    std::string place(real);
    std::free(real);
    return place;
}

}  // namespace

bool same_file(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return false;
    const ResolvedName ra = resolve_existing(a);
    const ResolvedName rb = resolve_existing(b);
    if (ra.result == Resolve::Found && rb.result == Resolve::Found) {
        // The place decides first: two names that lead to one entry of one directory are one file,
        // whatever file another run renames into that place between the look-ups.
        const std::string place_a = real_place(ra.path);
        if (!place_a.empty() && place_a == real_place(rb.path)) return true;
        struct stat sa;
        struct stat sb;
        if (::stat(ra.path.c_str(), &sa) == 0 && ::stat(rb.path.c_str(), &sb) == 0)
            return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    // One of them is not there, or was made or removed between the look-ups (by another run): the
    // places the names lead to decide, so that a name is always the file it names.
    const auto [dir_a, leaf_a] = new_file_place(a);
    const auto [dir_b, leaf_b] = new_file_place(b);
    if (!same_ignoring_case(leaf_a, leaf_b)) return false;
    struct stat sa;
    struct stat sb;
    if (::stat(dir_a.c_str(), &sa) == 0 && ::stat(dir_b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return same_ignoring_case(dir_a, dir_b);
}

HolderOfName holder_of_name(std::string_view name) {
    HolderOfName found;
    const ResolvedName r = resolve_existing(name);
    struct stat st;
    if (r.result != Resolve::Found || ::lstat(r.path.c_str(), &st) != 0) return found;
    const bool link = S_ISLNK(st.st_mode);
    if (link) {
        std::error_code ec;
        found.link = fs::read_symlink(r.path, ec).string();
    }
    // What the name leads to, as every output that is opened asks it.
    const FileKind kind = kind_of_name(r.path).kind;
    if (kind == FileKind::NOTHING && link) found.holder = NameHolder::LINK_TO_NOTHING;
    else if (kind == FileKind::FOLDER) found.holder = NameHolder::DIRECTORY;
    else if (is_pipe_kind(kind)) found.holder = NameHolder::PIPE;
    else if (is_device_kind(kind)) found.holder = NameHolder::DEVICE;
    return found;
}

bool names_directory(std::string_view name) { return holder_of_name(name).holder == NameHolder::DIRECTORY; }

std::string executable_path() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string executable_directory() {
    const fs::path exe = executable_path();
    if (exe.empty()) return {};
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string environment(std::string_view variable) {
    const char* value = std::getenv(std::string(variable).c_str());
    return value ? std::string(value) : std::string();
}

std::vector<std::string> split_search_path(std::string_view value) {
    std::vector<std::string> dirs;
    std::size_t i = 0;
    while (i <= value.size()) {
        std::size_t j = value.find(':', i);
        if (j == std::string_view::npos) j = value.size();
        if (j > i) dirs.emplace_back(value.substr(i, j - i));
        i = j + 1;
    }
    return dirs;
}

}  // namespace ruvo
