#pragma once
// A fresh run state with paging off and the lines written to unit 0 (the error lines of the
// screen) gathered in errors_.
#include <gtest/gtest.h>

#include <string>

#include "Ruvogen/report.hpp"
#include "platform/run_record.hpp"
#include "platform/units.hpp"

namespace ruvo::test {

class ErrorCaptureRun : public ::testing::Test {
protected:
    void SetUp() override {
        reset_run_state();
        PAGE_DATA.mode = "NO";
        UNITS().capture(0, &errors_);
    }
    void TearDown() override {
        UNITS().capture(0, nullptr);
        reset_run_state();
    }
    // TRUE when LINE stands in the gathered error text as a line of its own.
    bool has_line(const std::string& line) const {
        return ("\n" + errors_).find("\n" + line + "\n") != std::string::npos;
    }
    std::string errors_;
};

}  // namespace ruvo::test
