#pragma once
// A pseudo-terminal whose master side the test holds: its slave's path names a terminal that
// nobody reads unless the test does. Never the test's controlling terminal.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace ruvo::test {

class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[256];
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0 &&
            ::ptsname_r(master_, name, sizeof name) == 0)
            slave_ = name;
    }
    ~PseudoTerminal() {
        if (master_ >= 0) ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool open() const { return !slave_.empty(); }
    const std::string& slave() const { return slave_; }
    int master() const { return master_; }
    // The slave side opened as FLAGS say, never as the process's controlling terminal.
    int open_slave(int flags) const { return ::open(slave_.c_str(), flags | O_NOCTTY | O_CLOEXEC); }
    // What the terminal has shown so far, read without waiting.
    std::string shown() const {
        std::string text;
        char buffer[4096];
        for (pollfd ready{master_, POLLIN, 0}; ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0;) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    // Waits up to LIMIT for the terminal to show something; whether it did.
    bool shows_within(std::chrono::seconds limit) const {
        pollfd ready{master_, POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(limit).count())) == 1;
    }
    // Fills the terminal's output until it takes no more: nobody reads the master.
    void fill() const {
        const int fd = open_slave(O_WRONLY | O_NONBLOCK);
        const std::string block(4096, 'x');
        for (pollfd room{fd, POLLOUT, 0}; fd >= 0;) {
            if (::write(fd, block.data(), block.size()) > 0) continue;
            if (errno != EAGAIN || ::poll(&room, 1, 100) != 1) break;
        }
        if (fd >= 0) ::close(fd);
    }
    // Exactly COUNT bytes of what the terminal shows, waiting for them at most LIMIT; fewer when
    // they do not come in time.
    std::string take(std::size_t count, std::chrono::seconds limit) const {
        std::string text;
        const auto give_up = std::chrono::steady_clock::now() + limit;
        char buffer[4096];
        while (text.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
            pollfd ready{master_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) != 1) break;
            const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - text.size()));
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    int master_ = -1;
    std::string slave_;
};

}  // namespace ruvo::test
