#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/temporary_files.hpp"

namespace ruvo {
namespace {

constexpr int MAX_TEMPORARY_NAMES = 100;
constexpr std::size_t WRITE_CHUNK = std::size_t{1} << 16;

// Writes all of TEXT to FD; 0 or the error number.
int write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The new file while it is written: removed unless it got its name, also when the write ends by
// an exception (a failed allocation), and no longer for a terminating signal to remove afterwards.
struct TemporaryFile {
    std::string path;
    int fd = -1;
    bool renamed = false;
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd >= 0) ::close(fd);
        if (!renamed && !path.empty()) ::unlink(path.c_str());
        forget_at_signal(path);
    }
};

}  // namespace

int write_whole_text_file(const std::string& path, const std::vector<std::string>& lines, bool* made) {
    if (made != nullptr) *made = false;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return EISDIR;
        if (::access(path.c_str(), W_OK) != 0) return errno;
    }

    // A new name beside the file that nothing else holds (an existing file is never opened), made
    // and entered for removal at a terminating signal in one step.
    TemporaryFile temporary;
    {
        const TerminatingSignalsHeld held;
        std::string name;
        int fd = -1;
        for (int attempt = 0; attempt < MAX_TEMPORARY_NAMES && fd < 0; ++attempt) {
            name = temporary_name(path, attempt);
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) return errno;
        }
        if (fd < 0) return EEXIST;
        temporary.fd = fd;
        temporary.path = std::move(name);
        remove_at_signal(temporary.path);
    }
    if (made != nullptr) *made = true;

    int error = 0;
    std::string buffer;
    for (const std::string& line : lines) {
        buffer += line;
        buffer += '\n';
        if (buffer.size() >= WRITE_CHUNK) {
            if (error == 0) error = write_all(temporary.fd, buffer);
            buffer.clear();
        }
    }
    if (error == 0) error = write_all(temporary.fd, buffer);
    const int fd = temporary.fd;
    temporary.fd = -1;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.path.c_str(), path.c_str()) != 0) error = errno;
    temporary.renamed = error == 0;
    return error;
}

}  // namespace ruvo
