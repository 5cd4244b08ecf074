// A worker's block of output: the lines for a unit become one text, written with one call, without
// passing a report line; the standard streams, which may carry the progress, join only the text
// just before; progress texts and bars keep their order, and bar steps in a row are counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/worker_thread.hpp"

namespace ruvo::test {
namespace {

using Kind = DeferredOutput::Kind;

// The block as "kind:number:text" pieces.
std::vector<std::string> pieces(const DeferredOutput& block) {
    std::vector<std::string> out;
    for (const DeferredOutput::Piece& p : block.pieces()) {
        const char* kind = p.kind == Kind::LINES ? "lines" : p.kind == Kind::PAGE ? (p.progress ? "progress" : "report")
                                                          : p.kind == Kind::BAR_START ? "bar" : "steps";
        out.push_back(std::string(kind) + ":" + std::to_string(p.number) + ":" + p.text);
    }
    return out;
}

TEST(DeferredOutput, LinesOfAUnitJoinAcrossProgressAndOtherUnitsButNotAcrossAReportLine) {
    DeferredOutput block;
    block.add_line(31, "a");
    block.add_page(1, true, "*Compute");
    block.add_line(32, "x");
    block.add_line(31, "b");
    block.add_bar_start("seg", 1, 10, 1);
    block.add_bar_step();
    block.add_bar_step();
    block.add_line(31, "c");
    block.add_page(0, false, " a report line");
    block.add_line(31, "d");
    block.add_bar_step();
    EXPECT_EQ(pieces(block), (std::vector<std::string>{"lines:31:a\nb\nc", "progress:1:*Compute", "lines:32:x",
                                                       "bar:1:seg", "steps:2:", "report:0: a report line",
                                                       "lines:31:d", "steps:1:"}));
}

TEST(DeferredOutput, TheStandardStreamsJoinOnlyTheTextJustBefore) {
    for (const int unit : {0, 6}) {
        SCOPED_TRACE(unit);
        DeferredOutput block;
        block.add_line(unit, "one");
        block.add_line(unit, "two");
        block.add_bar_step();
        block.add_line(unit, "three");
        block.add_line(40, "file");
        block.add_line(unit, "four");
        const std::string u = std::to_string(unit);
        EXPECT_EQ(pieces(block), (std::vector<std::string>{"lines:" + u + ":one\ntwo", "steps:1:", "lines:" + u + ":three",
                                                           "lines:40:file", "lines:" + u + ":four"}));
    }
}

TEST(DeferredOutput, ClearLeavesAnEmptyBlockThatJoinsNothingOfBefore) {
    DeferredOutput block;
    block.add_line(31, "a");
    block.clear();
    EXPECT_TRUE(block.empty());
    block.add_line(31, "b");
    EXPECT_EQ(pieces(block), (std::vector<std::string>{"lines:31:b"}));
}

}  // namespace
}  // namespace ruvo::test
