#pragma once
// TALVIREN_THREADS for the life of a guard: set to a count, or removed (the program's own choice);
// afterwards as it was, or unset again.
#include <cstdlib>
#include <optional>
#include <string>

#include "generation/segment_threads.hpp"

namespace ruvo::test {

class ThreadsVariable {
public:
    // COUNT threads; std::nullopt: the variable removed.
    explicit ThreadsVariable(std::optional<int> count) {
        if (const char* v = std::getenv(name_.c_str())) previous_ = std::string(v);
        if (count) ::setenv(name_.c_str(), std::to_string(*count).c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ~ThreadsVariable() {
        if (previous_) ::setenv(name_.c_str(), previous_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ThreadsVariable(const ThreadsVariable&) = delete;
    ThreadsVariable& operator=(const ThreadsVariable&) = delete;

private:
    const std::string name_{THREADS_VARIABLE};
    std::optional<std::string> previous_;
};

}  // namespace ruvo::test
