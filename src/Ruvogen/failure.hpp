#pragma once
// A failure that a routine hands back to its caller instead of ending the run itself: the lines
// that tell of it, where they go, and how the run then stops. The caller ends the run with it
// (or_stop), so that the numerical routines stay functions of their arguments and the decision to
// stop is taken where the routine is used.
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ruvo {

struct Failure {
    enum class Form {
        BOX,          // a boxed message of LINES under the program's name; stop code 10
        ERROR_LINES,  // LINES as records of the error unit, as they stand; stop code CODE, or none
    };
    Form form = Form::ERROR_LINES;
    std::vector<std::string> lines;
    std::optional<int> code;   // the stop code (10 for a box); none for a stop without a code
    bool operator==(const Failure&) const = default;
};

// A boxed message of LINES, then stop code 10.
Failure boxed_failure(std::vector<std::string> lines);
// LINES on the error unit, then the stop CODE (none: a stop without a code).
Failure error_lines_failure(std::vector<std::string> lines, std::optional<int> code);

// Writes the failure's lines, completes the report (ENDPR) and stops the run as the failure says.
[[noreturn]] void STOP_WITH(const Failure& failure);

// Success, or the failure of a routine that returns no value.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Failure failure) : failure_(std::move(failure)) {}
    bool ok() const { return !failure_.has_value(); }
    const Failure& failure() const { return *failure_; }

private:
    std::optional<Failure> failure_;
};

// The value of a routine, or its failure.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : outcome_(std::move(value)) {}
    Result(Failure failure) : outcome_(std::move(failure)) {}
    bool ok() const { return std::holds_alternative<T>(outcome_); }
    const T& value() const { return std::get<T>(outcome_); }
    const Failure& failure() const { return std::get<Failure>(outcome_); }
    // The failure as the status of a caller that passes it on.
    Status status() const { return ok() ? Status() : Status(failure()); }

private:
    std::variant<T, Failure> outcome_;
};

// Nothing on success; otherwise the run ends with the failure.
inline void or_stop(const Status& status) {
    if (!status.ok()) STOP_WITH(status.failure());
}

// The value on success; otherwise the run ends with the failure.
template <class T>
T or_stop(const Result<T>& result) {
    if (!result.ok()) STOP_WITH(result.failure());
    return result.value();
}

}  // namespace ruvo
