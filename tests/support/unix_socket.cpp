#include "support/unix_socket.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "support/temp_dir.hpp"

namespace ruvo::test {

int bound_unix_socket(const std::string& path) {
    const std::filesystem::path whole(path);
    const std::string name = whole.filename().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    bool bound = false;
    {
        std::error_code ec;
        const std::filesystem::path folder = whole.has_parent_path() ? whole.parent_path() : ".";
        const CurrentDirectory there(folder);
        bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
    }
    if (!bound) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace ruvo::test
