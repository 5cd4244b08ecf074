#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "Ruvogen/dates.hpp"
#include "Ruvogen/run_records.hpp"
#include "platform/clock.hpp"
#include "platform/run_record.hpp"
#include "platform/screen.hpp"
#include "support/run_fixture.hpp"

namespace ruvo {
namespace {

struct Calendar {
    std::int32_t month = 0, day = 0, year = 0;
    std::int32_t weekday = -1, day_of_year = -1, days_in_month = -1, day_number = 0;
    std::int32_t result = -1;
};

Calendar date_to_number(std::int32_t year, std::int32_t month, std::int32_t day) {
    Calendar c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.result = GDATE(1, c.month, c.day, c.year, c.weekday, c.day_of_year, c.days_in_month, c.day_number);
    return c;
}

Calendar number_to_date(std::int32_t day_number) {
    Calendar c;
    c.day_number = day_number;
    c.result = GDATE(2, c.month, c.day, c.year, c.weekday, c.day_of_year, c.days_in_month, c.day_number);
    return c;
}

TEST(Dates, LeapYears) {
    EXPECT_TRUE(LYEAR(2000));
    EXPECT_FALSE(LYEAR(1900));
    EXPECT_TRUE(LYEAR(2004));
    EXPECT_FALSE(LYEAR(2005));
    EXPECT_TRUE(LYEAR(2400));
    EXPECT_FALSE(LYEAR(2100));
}

TEST(Dates, DaysInWholeYears) {
    EXPECT_EQ(GDATS(0), 0);
    EXPECT_EQ(GDATS(1), 365);
    EXPECT_EQ(GDATS(4), 1461);
    EXPECT_EQ(GDATS(100), 36524);
    EXPECT_EQ(GDATS(400), 146097);
    // Held at the 32-bit limit instead of wrapping.
    EXPECT_EQ(GDATS(std::numeric_limits<std::int32_t>::max()), std::numeric_limits<std::int32_t>::max());
}

TEST(Dates, DateToDayNumber) {
    Calendar c = date_to_number(2005, 7, 27);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.day_number, 732154);
    EXPECT_EQ(c.day_of_year, 208);
    EXPECT_EQ(c.days_in_month, 31);
    EXPECT_EQ(c.weekday, 4);  // Wednesday

    c = date_to_number(1, 1, 1);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.day_number, 1);
    EXPECT_EQ(c.weekday, 2);  // Monday

    c = date_to_number(2000, 2, 29);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.days_in_month, 29);
    EXPECT_EQ(c.day_of_year, 60);
}

TEST(Dates, InvalidDatesGiveResultOne) {
    const struct {
        std::int32_t year, month, day;
    } invalid[] = {
        {1900, 2, 29}, {2005, 2, 29}, {2005, 7, 32}, {2005, 0, 1},  {2005, 13, 1},
        {0, 1, 1},     {-5, 1, 1},    {2005, 4, 31}, {2005, 1, 0},  {2005, 1, -3},
        // Beyond the day numbers a 32-bit integer holds.
        {6000000, 1, 1}, {std::numeric_limits<std::int32_t>::max(), 12, 31},
    };
    for (const auto& d : invalid) {
        Calendar c = date_to_number(d.year, d.month, d.day);
        EXPECT_EQ(c.result, 1) << d.year << "-" << d.month << "-" << d.day;
        EXPECT_EQ(c.day_number, 0) << "no outputs for an invalid date";
    }
}

TEST(Dates, DayNumberToDate) {
    Calendar c = number_to_date(732154);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.year, 2005);
    EXPECT_EQ(c.month, 7);
    EXPECT_EQ(c.day, 27);
    EXPECT_EQ(c.day_of_year, 208);
    EXPECT_EQ(c.weekday, 4);

    EXPECT_EQ(number_to_date(0).result, 1);
    EXPECT_EQ(number_to_date(-1).result, 1);
    EXPECT_EQ(number_to_date(std::numeric_limits<std::int32_t>::min()).result, 1);

    // The largest day number gives a date whose day number it is.
    c = number_to_date(std::numeric_limits<std::int32_t>::max());
    ASSERT_EQ(c.result, 0);
    Calendar back = date_to_number(c.year, c.month, c.day);
    ASSERT_EQ(back.result, 0);
    EXPECT_EQ(back.day_number, std::numeric_limits<std::int32_t>::max());
}

// Both directions against the proleptic Gregorian calendar of the standard library, for every day
// from 1 January of year 1 to the end of year 3000 and for a sample of later days.
TEST(Dates, AgreesWithTheCivilCalendar) {
    using namespace std::chrono;
    const std::int64_t epoch_offset = 1 - sys_days(year{1} / January / 1).time_since_epoch().count();
    auto check = [&](std::int32_t n) {
        const sys_days sd{days{n - epoch_offset}};
        const year_month_day ymd{sd};
        const std::int32_t y = static_cast<int>(ymd.year());
        const std::int32_t m = static_cast<std::int32_t>(static_cast<unsigned>(ymd.month()));
        const std::int32_t d = static_cast<std::int32_t>(static_cast<unsigned>(ymd.day()));
        const std::int32_t wd = static_cast<std::int32_t>(weekday{sd}.c_encoding()) + 1;
        const std::int32_t doy =
            static_cast<std::int32_t>((sd - sys_days(ymd.year() / January / 1)).count()) + 1;
        const std::int32_t dim =
            static_cast<std::int32_t>(static_cast<unsigned>(year_month_day_last(ymd.year() / ymd.month() / last).day()));

        Calendar c = number_to_date(n);
        ASSERT_EQ(c.result, 0) << n;
        ASSERT_EQ(c.year, y) << n;
        ASSERT_EQ(c.month, m) << n;
        ASSERT_EQ(c.day, d) << n;
        ASSERT_EQ(c.weekday, wd) << n;
        ASSERT_EQ(c.day_of_year, doy) << n;
        ASSERT_EQ(c.days_in_month, dim) << n;

        Calendar b = date_to_number(y, m, d);
        ASSERT_EQ(b.result, 0) << n;
        ASSERT_EQ(b.day_number, n);
        ASSERT_EQ(b.weekday, wd) << n;
        ASSERT_EQ(b.day_of_year, doy) << n;
        ASSERT_EQ(b.days_in_month, dim) << n;
    };
    const std::int32_t end_of_3000 = GDATS(3000);
    for (std::int32_t n = 1; n <= end_of_3000; ++n) check(n);
    const std::int32_t end_of_32767 = GDATS(32767);
    for (std::int32_t n = end_of_3000 + 1; n <= end_of_32767; n += 997) check(n);
    check(end_of_32767);
}

class TimeText : public test::ScreenRun {
protected:
    void TearDown() override {
        set_clock({});
        ScreenRun::TearDown();
    }
    static void pin(int year, int month, int day, int hour, int minute) {
        set_clock([=] {
            CivilTime t;
            t.year = year;
            t.month = month;
            t.day = day;
            t.hour = hour;
            t.minute = minute;
            t.second = 42;
            t.hundredths = 17;
            return t;
        });
    }
};

TEST_F(TimeText, HourMinuteMarkWeekdayDayMonthYear) {
    const struct {
        int year, month, day, hour, minute;
        const char* expected;
    } cases[] = {
        {2005, 7, 27, 15, 7, " 03:07 PM Wednesday 27 July 2005"},
        {2005, 7, 5, 9, 5, " 09:05 AM Tuesday  5 July 2005"},
        {2005, 7, 5, 12, 0, " 00:00 PM Tuesday  5 July 2005"},
        {2005, 7, 5, 12, 30, " 00:30 PM Tuesday  5 July 2005"},
        {2005, 7, 5, 23, 59, " 11:59 PM Tuesday  5 July 2005"},
        {2005, 7, 5, 0, 0, " 00:00 AM Tuesday  5 July 2005"},
        {2005, 7, 5, 11, 59, " 11:59 AM Tuesday  5 July 2005"},
        {2000, 2, 29, 0, 5, " 00:05 AM Tuesday 29 February 2000"},
        {2023, 9, 10, 18, 45, " 06:45 PM Sunday 10 September 2023"},
        {1999, 12, 31, 10, 1, " 10:01 AM Friday 31 December 1999"},
    };
    for (const auto& c : cases) {
        pin(c.year, c.month, c.day, c.hour, c.minute);
        TIMEGEN();
        EXPECT_EQ(std::string(RUN_DATA.time_text.view()),
                  std::string(c.expected) + std::string(100 - std::string(c.expected).size(), ' '));
    }
    EXPECT_EQ(screen_->row_text(0), std::string(80, ' ')) << "no error line for valid dates";
}

TEST_F(TimeText, InvalidCalendarLeavesTheTextBlankAndSaysSo) {
    pin(2005, 7, 5, 9, 5);
    TIMEGEN();
    ASSERT_NE(RUN_DATA.time_text.length(), 0);

    pin(0, 2, 30, 9, 5);
    TIMEGEN();
    EXPECT_EQ(RUN_DATA.time_text.length(), 0);
    EXPECT_EQ(screen_->row_text(0).substr(0, 51), " Error calling GDATE, therefor an empty timestring.");
}

}  // namespace
}  // namespace ruvo
