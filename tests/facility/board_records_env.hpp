#pragma once
// A run of the facility steps on hand-made boards: the report and error unit on one file (paging
// off), the working directory a fresh temporary one, a facility file written there and open on
// FACILITY_DATA.unit, and boards filled in BOARD_DATA as the WAVEBOARD reader leaves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "model/facility_records.hpp"
#include "platform/units.hpp"
#include "support/run_fixture.hpp"
#include "support/stop_check.hpp"
#include "support/temp_dir.hpp"

namespace ruvo::test {

class BoardRecordsRun : public ReportRun {
protected:
    static constexpr int FACILITY_UNIT = 100;


    // Writes the facility file and opens it on FACILITY_DATA.unit.
    void facility(std::string_view content) {
        dir_.write("FAC.POS", content);
        OpenSpec how;
        how.name = dir_.file("FAC.POS");
        how.status = UnitStatus::Old;
        how.action = UnitAction::Read;
        ASSERT_EQ(UNITS().open(FACILITY_UNIT, how), 0);
        FACILITY_DATA.unit = FACILITY_UNIT;
        set_keyword_file(FACILITY_UNIT, KeywordFile::FACILITY);
    }

    // Board B as read from its WAVEBOARD block: name, line, segments of equal width along it.
    static void board(std::int32_t b, std::string_view name, std::int32_t segments, float xs = 0, float ys = 0,
                      float xe = 0, float ye = 0) {
        BOARD_DATA.board_count = std::max(BOARD_DATA.board_count, b);
        BOARD_DATA.name(b) = name;
        BOARD_DATA.segment_count(b) = segments;
        BOARD_DATA.line(1, b) = xs;
        BOARD_DATA.line(2, b) = ys;
        BOARD_DATA.line(3, b) = xe;
        BOARD_DATA.line(4, b) = ye;
        const float length = std::hypot(xe - xs, ye - ys);
        BOARD_DATA.segment_width(b) = length > 0.0f ? length / static_cast<float>(segments) : 1.0f;
        BOARD_DATA.has_coordinates(b) = length > 0.0f;
    }

    // The segments 1..segment count of board B whose value in VALUES equals V.
    static std::vector<int> segments_with(const PerBoard<float, MAX_SEGMENTS>& values, std::int32_t b, float v) {
        std::vector<int> s;
        for (std::int32_t i = 1; i <= BOARD_DATA.segment_count(b); ++i)
            if (values(i, b) == v) s.push_back(i);
        return s;
    }

    // The idle segments of board B.
    static std::vector<int> idle_segments(std::int32_t b) {
        std::vector<int> s;
        for (std::int32_t i = 1; i <= BOARD_DATA.segment_count(b); ++i)
            if (BOARD_DATA.idle(i, b)) s.push_back(i);
        return s;
    }

    // The lines of the only box of the report (fails when there is not exactly one).
    BoxLines only_box() {
        const std::vector<BoxLines> all = boxes_of_the_fault(report());
        EXPECT_EQ(all.size(), 1u) << report();
        return all.empty() ? BoxLines{} : all.front();
    }

    // The box's lines without the blank ones.
    static BoxLines text_lines(const BoxLines& box) {
        BoxLines t;
        for (const std::string& l : box)
            if (!l.empty()) t.push_back(l);
        return t;
    }

private:
};

}  // namespace ruvo::test
