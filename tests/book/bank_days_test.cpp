// Japan's national holidays against the lists the Cabinet Office publishes,
// typed by hand for years that each changed something (the Monday
// holidays, the 2007 substitute rule, the enthronement, the Games), and the
// bank days that due dates move to.
#include "text/bank_days.h"

#include <gtest/gtest.h>

#include <string>

#include "text/entry_date.h"

namespace {

struct YearList {
    int64_t nen;
    std::vector<int64_t> month_days;  // month * 100 + day
};

void PrintTo(const YearList& c, std::ostream* os) {
    *os << c.nen;
}

class HolidayLists : public ::testing::TestWithParam<YearList> {};

TEST_P(HolidayLists, MatchThePublishedList) {
    const YearList& c = GetParam();
    std::vector<int64_t> expected;
    for (int64_t md : c.month_days) expected.push_back(c.nen * 10000 + md);
    EXPECT_EQ(national_holidays_of(c.nen), expected);
    // Every day of the year agrees with the list, the days beside them too.
    for (int64_t day = date_number(c.nen, 1, 1); day <= date_number(c.nen, 12, 31);
         day = add_days(day, 1)) {
        const bool listed = std::find(expected.begin(), expected.end(), day) != expected.end();
        EXPECT_EQ(is_national_holiday(day), listed) << day;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Years, HolidayLists,
    ::testing::Values(
        YearList{2000,
                 {101, 110, 211, 320, 429, 503, 504, 505, 720, 915, 923, 1009, 1103, 1123, 1223}},
        YearList{2003,
                 {101, 113, 211, 321, 429, 503, 505, 721, 915, 923, 1013, 1103, 1123, 1124, 1223}},
        YearList{2007,
                 {101, 108, 211, 212, 321, 429, 430, 503, 504, 505, 716, 917, 923, 924, 1008, 1103,
                  1123, 1223, 1224}},
        YearList{2009,
                 {101, 112, 211, 320, 429, 503, 504, 505, 506, 720, 921, 922, 923, 1012, 1103, 1123,
                  1223}},
        YearList{2015,
                 {101, 112, 211, 321, 429, 503, 504, 505, 506, 720, 921, 922, 923, 1012, 1103, 1123,
                  1223}},
        YearList{2019, {101, 114, 211, 321, 429, 430, 501,  502,  503,  504,  505,
                        506, 715, 811, 812, 916, 923, 1014, 1022, 1103, 1104, 1123}},
        YearList{2020,
                 {101, 113, 211, 223, 224, 320, 429, 503, 504, 505, 506, 723, 724, 810, 921, 922,
                  1103, 1123}},
        YearList{2021,
                 {101, 111, 211, 223, 320, 429, 503, 504, 505, 722, 723, 808, 809, 920, 923, 1103,
                  1123}},
        YearList{2024, {101, 108, 211, 212, 223, 320, 429,  503,  504,  505, 506,
                        715, 811, 812, 916, 922, 923, 1014, 1103, 1104, 1123}},
        YearList{2026,
                 {101, 112, 211, 223, 320, 429, 503, 504, 505, 506, 720, 811, 921, 922, 923, 1012,
                  1103, 1123}}));

TEST(HolidayLists, NoneOutsideTheYearsTheRulesCover) {
    EXPECT_TRUE(national_holidays_of(1999).empty());
    EXPECT_TRUE(national_holidays_of(2100).empty());
    // Outside them the banks still close on weekends and at the year's end.
    EXPECT_FALSE(is_bank_holiday(21000111));
    EXPECT_TRUE(is_bank_holiday(21000102));
    EXPECT_TRUE(is_national_holiday(20991123));
}

// Each year's list is worked out once and then looked up: every day of
// every year the rules cover answers from its own year's list.
TEST(HolidayLists, EveryDayIsAnsweredFromItsOwnYear) {
    for (int64_t nen = kFirstHolidayYear - 1; nen <= kLastHolidayYear + 1; ++nen) {
        const std::vector<int64_t> listed = national_holidays_of(nen);
        int64_t found = 0;
        for (int64_t day = date_number(nen, 1, 1); day <= date_number(nen, 12, 31);
             day = add_days(day, 1)) {
            found += is_national_holiday(day) ? 1 : 0;
            if (is_national_holiday(day)) {
                EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), day)) << day;
            }
        }
        EXPECT_EQ(found, static_cast<int64_t>(listed.size())) << nen;
    }
}

struct ShiftCase {
    int64_t date;
    HolidayShift shift;
    int64_t expected;
};

void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << c.date << " shift " << static_cast<int>(c.shift);
}

class BankShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(BankShift, MovesToTheNearestBankDayOnItsSide) {
    const ShiftCase& c = GetParam();
    EXPECT_EQ(shift_for_bank(c.date, c.shift), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BankShift,
                         ::testing::Values(
                             // A weekday that is a bank day stays whatever the rule.
                             ShiftCase{20261225, HolidayShift::after, 20261225},
                             ShiftCase{20261225, HolidayShift::before, 20261225},
                             // The year's end: Dec 31 and Jan 1-3 are closed, then a weekend.
                             ShiftCase{20261231, HolidayShift::after, 20270104},
                             ShiftCase{20261231, HolidayShift::before, 20261230},
                             ShiftCase{20270102, HolidayShift::before, 20261230},
                             ShiftCase{20261231, HolidayShift::none, 20261231},
                             // The ten days of 2019's Golden Week.
                             ShiftCase{20190427, HolidayShift::after, 20190507},
                             ShiftCase{20190506, HolidayShift::before, 20190426},
                             // A substitute holiday and a day between two holidays.
                             ShiftCase{20240212, HolidayShift::after, 20240213},
                             ShiftCase{20260922, HolidayShift::after, 20260924},
                             ShiftCase{20260922, HolidayShift::before, 20260918}));

TEST(BankDays, WeekdaysOfKnownDates) {
    EXPECT_EQ(weekday_of(19700101), 4);
    EXPECT_EQ(weekday_of(19691228), 0);
    EXPECT_EQ(weekday_of(20261218), 5);
    EXPECT_EQ(weekday_of(20000229), 2);
    for (int64_t date : {19691231, 20000229, 20261231, 21000301}) {
        EXPECT_EQ(date_of_day_index(day_index(date)), date);
    }
    EXPECT_EQ(add_days(20241231, 1), 20250101);
    EXPECT_EQ(add_days(20240301, -1), 20240229);
}

}  // namespace
