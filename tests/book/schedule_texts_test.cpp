// What the schedules' list says of a repeat, an amount and a state.
#include "book/schedule_texts.h"

#include <gtest/gtest.h>

namespace {

// `monthly` and `quarter` never set `repeat`, so their texts also pin the default: monthly, with
// `every` at 1. The interval is written out only above 1, and an end, where there is one, follows
// after a full-width space.
TEST(ScheduleTexts, RepeatsAsTheListShowsThem) {
    ScheduleRule monthly;
    monthly.day = 25;
    monthly.shift = HolidayShift::before;
    EXPECT_EQ(repeat_text(monthly), "毎月 25日（休業日は前の営業日）");
    ScheduleRule weeks;
    weeks.repeat = Repeat::weekly;
    weeks.every = 2;
    weeks.weekday = 5;
    weeks.shift = HolidayShift::after;
    weeks.end = ScheduleEnd::after_count;
    weeks.count = 12;
    EXPECT_EQ(repeat_text(weeks), "2週間ごと 金曜日（休業日は次の営業日）\u3000全12回");
    ScheduleRule yearly;
    yearly.repeat = Repeat::yearly;
    yearly.month = 3;
    yearly.day = 1;
    yearly.end = ScheduleEnd::on_date;
    yearly.end_date = 20300331;
    EXPECT_EQ(repeat_text(yearly), "毎年 3月1日\u30002030年3月31日まで");
    ScheduleRule quarter;
    quarter.every = 3;
    quarter.day = 31;
    EXPECT_EQ(repeat_text(quarter), "3か月ごと 31日");
}

// The first check relies on Estimate being false by default. The running state is expected as an
// empty string, not null, which EXPECT_STREQ would tell apart.
TEST(ScheduleTexts, AmountsAndStates) {
    rcdSchedule s;
    s.Kingaku = 80000;
    EXPECT_EQ(schedule_amount_text(s), "80,000");
    s.Estimate = true;
    EXPECT_EQ(schedule_amount_text(s), "80,000 目安");
    EXPECT_STREQ(schedule_state_text(rcdSchedule::running), "");
    EXPECT_STREQ(schedule_state_text(rcdSchedule::paused), "停止中");
    EXPECT_STREQ(schedule_state_text(rcdSchedule::target_gone), "計上先がありません");
    EXPECT_EQ(long_date_text(20261225), "2026年12月25日");
}

}  // namespace
