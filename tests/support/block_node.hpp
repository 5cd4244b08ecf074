#pragma once
// A block device that reaches no disk: a node that the test makes in a folder of its own, of a
// number that no driver of the machine serves (a major of local use that the system's list of block
// devices does not hold). It shows a block device to whatever looks at it; an open of it would find
// no device. Only the superuser may make one; where none can be had, WHY_NOT says why.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace ruvo::test {

class BlockNode {
public:
    // The node NAME in FOLDER.
    BlockNode(const std::filesystem::path& folder, const std::string& name) : path_((folder / name).string()) {
        if (::geteuid() != 0) {
            why_not_ = "only the superuser may make a block node";
            return;
        }
        const unsigned int major_number = unserved_major();
        if (major_number == 0) return;
        if (::mknod(path_.c_str(), S_IFBLK | 0600, makedev(major_number, 0)) != 0)
            why_not_ = "no block node can be made here: " + std::string(std::strerror(errno));
    }

    const std::string& why_not() const { return why_not_; }
    const std::string& path() const { return path_; }

private:
    // The majors of local use (240 to 254) that drivers may also take when no number is asked for.
    static constexpr unsigned int FIRST_LOCAL = 240;
    static constexpr unsigned int LAST_LOCAL = 254;

    // A major of local use that no block driver has (0, and WHY_NOT said, when none is free).
    unsigned int unserved_major() {
        std::ifstream devices("/proc/devices");
        if (!devices) {
            why_not_ = "the system's list of devices (/proc/devices) cannot be read";
            return 0;
        }
        std::set<unsigned int> taken;
        bool block = false;
        for (std::string line; std::getline(devices, line);) {
            if (line == "Block devices:") block = true;
            else if (block && !line.empty()) taken.insert(static_cast<unsigned int>(std::stoul(line)));
        }
        for (unsigned int m = FIRST_LOCAL; m <= LAST_LOCAL; ++m)
            if (taken.count(m) == 0) return m;
        why_not_ = "every block major of local use is served by a driver here";
        return 0;
    }

    std::string path_;
    std::string why_not_;
};

}  // namespace ruvo::test
