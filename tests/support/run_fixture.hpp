#pragma once
// Fixtures of a run inside one test. ScreenRun: a fresh run state and a virtual screen. ReportRun:
// that, with the report and error unit on one temporary file (paging off, so every written line is
// in it as written), the debug report on demand, the boxed messages of the report, and steps that
// must complete without a stop. The temporary folder is the working folder for the test's time: a
// test names its files relative to it, by names that do not grow with TMPDIR.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "model/input_records.hpp"
#include "platform/run_record.hpp"
#include "platform/screen.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "support/report_text.hpp"
#include "support/temp_dir.hpp"

namespace ruvo::test {

class ScreenRun : public ::testing::Test {
protected:
    void SetUp() override {
        reset_run_state();
        auto screen = std::make_unique<VirtualScreen>();
        screen_ = screen.get();
        set_screen(std::move(screen));
    }
    void TearDown() override {
        reset_run_state();
        set_screen(nullptr);
    }
    VirtualScreen* screen_ = nullptr;
};

class ReportRun : public ScreenRun {
protected:
    static constexpr int REPORT_UNIT = 11;

    void SetUp() override {
        ScreenRun::SetUp();
        ASSERT_EQ(open_new(REPORT_UNIT, "report.out"), 0);
        UNIT_DATA.report_unit = REPORT_UNIT;
        UNIT_DATA.error_unit = REPORT_UNIT;
        PAGE_DATA.mode = "NO";
        SETLU(UNIT_DATA.report_unit, SetluWord::INIT);
    }
    void TearDown() override {
        UNITS().close_all();
        ScreenRun::TearDown();
    }

    // Full path of the fixture NAME of the test data folder.
    static std::string fixture(std::string_view name) { return std::string(TEST_DATA_DIR) + "/" + std::string(name); }

    // Everything written to the report (and error) file so far.
    std::string report() {
        UNITS().flush(REPORT_UNIT);
        return dir_.read("report.out");
    }
    // TRUE when LINE stands in the report as a line of its own.
    bool report_has_line(std::string_view line) {
        const std::string all = "\n" + report();
        return all.find("\n" + std::string(line) + "\n") != std::string::npos;
    }
    // Every boxed message of the report so far.
    std::vector<BoxLines> boxes() { return boxes_of(report()); }

    // Debug reports on, into the file DEBUG.TXT of the temporary directory, on UNIT.
    void debug_on(int unit) {
        ASSERT_EQ(open_new(unit, "DEBUG.TXT"), 0);
        DEBUG_DATA.unit = unit;
        DEBUG_DATA.file_open = true;
        DEBUG_DATA.report = true;
        debug_unit_ = unit;
    }
    // Runs STEP; a stop of the run is a test failure that shows the report.
    template <class Step>
    bool completes(Step&& step) {
        try {
            step();
            return true;
        } catch (const RunStop& stop) {
            ADD_FAILURE() << "the run stopped: " << stop.message() << "\n" << report();
            return false;
        }
    }

    // Everything written to the debug file so far.
    std::string debug_text() {
        if (debug_unit_ > 0) UNITS().flush(debug_unit_);
        return dir_.read("DEBUG.TXT");
    }

    TempDir dir_;

private:
    CurrentDirectory here_{dir_.path()};

    // Opens NAME of the temporary directory, emptied, for writing on UNIT; the open's status.
    int open_new(int unit, std::string_view name) {
        OpenSpec how;
        how.name = dir_.file(name);
        how.status = UnitStatus::Replace;
        how.action = UnitAction::Write;
        return UNITS().open(unit, how);
    }

    int debug_unit_ = 0;
};

}  // namespace ruvo::test
