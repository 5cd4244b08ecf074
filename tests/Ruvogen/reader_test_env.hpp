#pragma once
// A run for the keyword-reader tests: the report run of the test support, and the fixture files of
// the test data folder opened for reading.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/units.hpp"
#include "support/run_fixture.hpp"

namespace ruvo::test {

class ReaderRun : public ReportRun {
protected:
    static constexpr int INPUT_UNIT = 20;

    // Opens the file PATH for reading on INPUT_UNIT.
    int open_for_reading(const std::string& path) {
        OpenSpec how;
        how.name = path;
        how.status = UnitStatus::Old;
        how.action = UnitAction::Read;
        EXPECT_EQ(UNITS().open(INPUT_UNIT, how), 0) << how.name;
        return INPUT_UNIT;
    }
    // Opens the fixture NAME of the test data folder for reading on INPUT_UNIT.
    int open_fixture(std::string_view name) { return open_for_reading(fixture(name)); }
    // CONTENT as the file NAME of the temporary directory, opened for reading on INPUT_UNIT.
    int open_text(std::string_view name, std::string_view content) { return open_for_reading(dir_.write(name, content)); }
};

}  // namespace ruvo::test
