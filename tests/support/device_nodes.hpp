#pragma once
// Device nodes that a test makes itself, of a number that no driver of the machine serves: a
// block or character device as a name shows it, without a device of the machine behind it (an open
// that reached such a node would fail, "No such device"). Only the superuser may make one.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ruvo::test {

// Major 0 is that of no driver, for character and block devices alike (the system's "unnamed"
// devices have no node to open).
inline constexpr unsigned int UNSERVED_MAJOR = 0;
inline constexpr unsigned int UNSERVED_MINOR = 1;
// The number as messages give it.
inline constexpr const char* UNSERVED_NUMBER = "0:1";

// Whether a driver serves MAJOR for devices of the kind BLOCK, as /proc/devices lists them.
inline bool major_served(unsigned int major, bool block) {
    std::ifstream listing("/proc/devices");
    std::string line;
    bool in_block = false;
    while (std::getline(listing, line)) {
        if (line.rfind("Block devices", 0) == 0) in_block = true;
        if (line.rfind("Character devices", 0) == 0) in_block = false;
        std::istringstream fields(line);
        unsigned int number = 0;
        if (in_block == block && fields >> number && number == major) return true;
    }
    return false;
}

// Makes PATH a node of the unserved number, a block device when BLOCK, else a character device.
// "" when made, else why not (to skip the test with).
inline std::string make_unserved_node(const std::string& path, bool block) {
    if (major_served(UNSERVED_MAJOR, block)) return "a driver serves major 0 here";
    const dev_t number = makedev(UNSERVED_MAJOR, UNSERVED_MINOR);
    if (::mknod(path.c_str(), (block ? S_IFBLK : S_IFCHR) | 0600, number) != 0)
        return std::string("no device node can be made here (mknod: ") + std::strerror(errno) +
               "; only the superuser may make one)";
    return {};
}

}  // namespace ruvo::test
