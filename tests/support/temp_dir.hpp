#pragma once
// A fresh temporary directory for one test, removed with everything in it afterwards; and a guard
// that makes a directory the current one for a while.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace ruvo::test {

// Where the tests make their temporary folders, or why they cannot.
struct TemporaryFolder {
    std::filesystem::path folder;   // a whole path through its links ("" when WHY is not)
    std::string why;                // "" when the tests can make their folders there
};

// TMPDIR as TMPDIR_VALUE gives it (null or empty: unset, as mktemp reads it, so /tmp) made a whole
// path through its links: a link, a relative name or `..` in it leads the tests to the folder itself,
// whose whole path is the one that the program names (a file's place, the working folder), whatever
// folder a test makes its working one. WHY says when it leads to no folder.
inline TemporaryFolder resolve_temporary_folder(const char* tmpdir_value) {
    const bool unset = tmpdir_value == nullptr || *tmpdir_value == '\0';
    const std::string named = unset ? std::string("unset, so /tmp") : "\"" + std::string(tmpdir_value) + "\"";
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(unset ? "/tmp" : tmpdir_value, ec);
    if (!ec && !std::filesystem::is_directory(folder, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec)
        return {{}, "TMPDIR is " + named + ", which leads to no folder (" + ec.message() +
                        "): the tests make their temporary folders there. Unset TMPDIR or name a folder."};
    return {folder, {}};
}

// The folder of the tests' temporary folders: set once by the tests' main from TMPDIR
// (resolve_temporary_folder), or by a child that takes a folder of its own (other_user.cpp).
inline std::filesystem::path& temporary_base() {
    static std::filesystem::path base = resolve_temporary_folder(std::getenv("TMPDIR")).folder;
    return base;
}

class TempDir {
public:
    TempDir() {
        const std::filesystem::path& base = temporary_base();
        if (base.empty()) throw std::runtime_error("TMPDIR leads to no folder");
        std::random_device random;
        std::error_code ec;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::filesystem::path p =
                base / ("talviren-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
            if (std::filesystem::create_directory(p, ec)) {
                path_ = p;
                return;
            }
        }
        throw std::runtime_error("no temporary directory could be made in " + base.string() + ": " + ec.message());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Full path of NAME inside the directory.
    std::string file(std::string_view name) const { return (path_ / std::string(name)).string(); }
    // Writes CONTENT, exactly as given, to NAME inside the directory (sub-directories are made).
    std::string write(std::string_view name, std::string_view content) const {
        const std::filesystem::path p = path_ / std::string(name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return p.string();
    }
    // The whole content of NAME inside the directory ("" when it cannot be read).
    std::string read(std::string_view name) const {
        std::ifstream in(path_ / std::string(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(std::string_view name) const { return std::filesystem::exists(path_ / std::string(name)); }

private:
    std::filesystem::path path_;
};

// The working folder by a whole path that does not grow with TMPDIR (the process's own link to it):
// for a case whose subject is a whole path in a line or a record that keeps only so many characters.
inline const std::filesystem::path WORKING_FOLDER = "/proc/self/cwd";

// Why WORKING_FOLDER cannot stand for the working folder here ("" when it can): /proc is not mounted.
inline std::string why_no_working_folder_link() {
    std::error_code ec;
    if (std::filesystem::equivalent(WORKING_FOLDER, std::filesystem::current_path(ec), ec)) return {};
    return "/proc is not mounted here: the working folder has no whole path that does not grow with TMPDIR";
}

// Makes DIRECTORY the current directory until the guard ends.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& directory) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ~CurrentDirectory() {
        // A user may have started the tests in a folder that it may not enter again (the user
        // nobody, started from root's home folder): the root folder then, since the directory
        // left is removed and a later test could not even ask for the current one.
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        if (ec) std::filesystem::current_path("/", ec);
    }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace ruvo::test
