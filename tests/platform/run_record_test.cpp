#include "platform/run_record.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/fixed_text.hpp"

namespace ruvo {
namespace {

struct SampleData {
    std::int32_t count = 3;
    float level = -1.0f;
    bool seen = false;
    FixedText<8> word{"START"};
    void reset() { *this = SampleData{}; }
    bool operator==(const SampleData&) const = default;
};

RunRecord<SampleData> SAMPLE_DATA;

RunRecordEntry* entry_of(const std::type_info& type) {
    for (RunRecordEntry* e : run_records())
        if (e->type() == type) return e;
    return nullptr;
}

TEST(RunRecord, ARecordIsRegisteredWhereItIsDeclaredAndResetWithTheRest) {
    RunRecordEntry* entry = entry_of(typeid(SampleData));
    ASSERT_NE(entry, nullptr);

    SAMPLE_DATA.count = 7;
    SAMPLE_DATA.word = "OTHER";
    EXPECT_FALSE(entry->at_start());
    reset_run_state();
    EXPECT_TRUE(entry->at_start());
    EXPECT_EQ(SAMPLE_DATA.count, 3);
    EXPECT_EQ(SAMPLE_DATA.word, "START");
}

TEST(RunRecord, ScrambleChangesEveryFieldOfTheRecord) {
    RunRecordEntry* entry = entry_of(typeid(SampleData));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->scramble(0x01));
    EXPECT_NE(SAMPLE_DATA.count, 3);
    EXPECT_NE(SAMPLE_DATA.level, -1.0f);
    EXPECT_TRUE(SAMPLE_DATA.seen);
    EXPECT_FALSE(SAMPLE_DATA.word == "START");
    entry->reset();
    EXPECT_TRUE(entry->at_start());
}

TEST(RunRecord, ARecordThatEndsLeavesTheRegister) {
    const std::size_t before = run_records().size();
    {
        RunRecord<SampleData> passing;
        EXPECT_EQ(run_records().size(), before + 1);
        EXPECT_EQ(run_records().back()->type(), typeid(SampleData));
    }
    EXPECT_EQ(run_records().size(), before);
    reset_run_state();   // no entry of the ended record is left to reset
}

TEST(RunRecord, CopiesToAndFromThePlainRecordType) {
    SAMPLE_DATA.count = 11;
    const SampleData copy = SAMPLE_DATA;
    EXPECT_EQ(copy.count, 11);
    SampleData other;
    other.level = 2.5f;
    SAMPLE_DATA = other;
    EXPECT_EQ(SAMPLE_DATA.level, 2.5f);
    EXPECT_EQ(SAMPLE_DATA.count, 3);
    reset_run_state();
}

}  // namespace
}  // namespace ruvo
