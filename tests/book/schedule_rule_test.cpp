// When scheduled entries fall due: the day a month lacks, kept across
// February; weeks, every N months, years; the two ends; the holiday rule at
// a year's end; and the next occurrence found far ahead.
#include "text/schedule_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Dates are plain integers, year * 10000 + month * 100 + day. The end and the shift stay at
// ScheduleRule's defaults, and the first case pins the default shift: 20260131 is a Saturday, yet
// it is expected unmoved.
ScheduleRule monthly(int64_t day, int64_t start, int64_t every = 1) {
    ScheduleRule r;
    r.repeat = Repeat::monthly;
    r.day = day;
    r.every = every;
    r.start = start;
    return r;
}

// Keeps the order occurrences_until gives, and the whole vector is compared, so a missing, extra
// or misplaced date fails a case.
std::vector<int64_t> dues(const ScheduleRule& rule, int64_t until) {
    std::vector<int64_t> out;
    for (const Occurrence& o : occurrences_until(rule, until)) out.push_back(o.due);
    return out;
}

struct DueCase {
    std::string name;
    ScheduleRule rule;
    int64_t until;
    std::vector<int64_t> due;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in DueCase's namespace.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.name;
}

class DueDates : public ::testing::TestWithParam<DueCase> {};

TEST_P(DueDates, FollowTheRule) {
    const DueCase& c = GetParam();
    EXPECT_EQ(dues(c.rule, c.until), c.due);
}

// `value` is a date for on_date and a number of occurrences otherwise, and only the matching field
// is written. monthly(15, 20260101) with after_count 2 gives 20260115 and 20260215 and stops
// there, though the window runs to 20261231.
ScheduleRule with_end(ScheduleRule r, ScheduleEnd end, int64_t value) {
    r.end = end;
    (end == ScheduleEnd::on_date ? r.end_date : r.count) = value;
    return r;
}

// Weekday 5 is Friday and 1 is Monday. The first date is the first such weekday on or after
// `start`: Wednesday 20261216 leads to Friday 20261218, while Monday 20261207 counts itself.
ScheduleRule weekly(int64_t weekday, int64_t start, int64_t every) {
    ScheduleRule r;
    r.repeat = Repeat::weekly;
    r.weekday = weekday;
    r.every = every;
    r.start = start;
    return r;
}

ScheduleRule yearly(int64_t month, int64_t day, int64_t start) {
    ScheduleRule r;
    r.repeat = Repeat::yearly;
    r.month = month;
    r.day = day;
    r.start = start;
    return r;
}

ScheduleRule shifted_rule(ScheduleRule r, HolidayShift shift) {
    r.shift = shift;
    return r;
}

// `until` is included, and it is held against the due date, not the anchor: in the last case the
// anchor 20270103 lies past 20261231, but moving back over the closed days gives 20261230, which
// is inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, DueDates,
    ::testing::Values(
        DueCase{"the 31st keeps its day after February",
                monthly(31, 20260101),
                20260430,
                {20260131, 20260228, 20260331, 20260430}},
        DueCase{"the 31st in a leap year",
                monthly(31, 20240115),
                20240331,
                {20240131, 20240229, 20240331}},
        DueCase{
            "the 30th", monthly(30, 20270120), 20270430, {20270130, 20270228, 20270330, 20270430}},
        DueCase{"the 29th, common then leap",
                monthly(29, 20270201),
                20280331,
                {20270228, 20270329, 20270429, 20270529, 20270629, 20270729, 20270829, 20270929,
                 20271029, 20271129, 20271229, 20280129, 20280229, 20280329}},
        DueCase{"a start after the day waits for the next month",
                monthly(10, 20261220),
                20270310,
                {20270110, 20270210, 20270310}},
        DueCase{"every 3 months",
                monthly(25, 20261101, 3),
                20271231,
                {20261125, 20270225, 20270525, 20270825, 20271125}},
        DueCase{"every week on Friday",
                weekly(5, 20261216, 1),
                20270108,
                {20261218, 20261225, 20270101, 20270108}},
        DueCase{"every 2 weeks on Monday",
                weekly(1, 20261207, 2),
                20270118,
                {20261207, 20261221, 20270104, 20270118}},
        DueCase{"every year on Feb 29",
                yearly(2, 29, 20230101),
                20281231,
                {20230228, 20240229, 20250228, 20260228, 20270228, 20280229}},
        DueCase{"ends on a date",
                with_end(monthly(1, 20260101), ScheduleEnd::on_date, 20260315),
                20261231,
                {20260101, 20260201, 20260301}},
        DueCase{"ends after a count",
                with_end(monthly(15, 20260101), ScheduleEnd::after_count, 2),
                20261231,
                {20260115, 20260215}},
        // Dec 31 and Jan 1-3 are closed, and 2027-01-02/03 is a weekend.
        DueCase{"the year's end, to the next bank day",
                shifted_rule(monthly(31, 20261201), HolidayShift::after),
                20270105,
                {20270104}},
        DueCase{"the year's end, to the bank day before",
                shifted_rule(monthly(31, 20261201), HolidayShift::before),
                20261231,
                {20261230}},
        DueCase{"left as it is",
                shifted_rule(monthly(31, 20261201), HolidayShift::none),
                20261231,
                {20261231}},
        // The anchor of Jan 4 2027 is a bank day; Jan 3's moves back into 2026.
        DueCase{"an anchor past the window due before it",
                shifted_rule(monthly(3, 20270101), HolidayShift::before),
                20261231,
                {20261230}}));

TEST(ScheduleRules, PeriodsNameTheMonthTheAnchorDateOrTheYear) {
    const std::vector<Occurrence> m =
        occurrences_until(shifted_rule(monthly(31, 20261201), HolidayShift::after), 20270131);
    // January's anchor, 20270131, is a Sunday, so its due date moves into February, past the
    // window, and December's occurrence is left alone.
    ASSERT_EQ(m.size(), 1u);
    // Due in January, but it is December's.
    EXPECT_EQ(m[0].period, 202612);
    EXPECT_EQ(m[0].anchor, 20261231);
    EXPECT_EQ(occurrences_until(weekly(5, 20261216, 1), 20261218).at(0).period, 20261218);
    EXPECT_EQ(occurrences_until(yearly(3, 1, 20260101), 20260301).at(0).period, 2026);
}

TEST(ScheduleRules, NextOccurrenceFarAheadAndAfterTheEnd) {
    const std::optional<Occurrence> next = occurrence_from(monthly(31, 19900101), 20261202);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->anchor, 20261231);
    // The index counts from 0 at the first occurrence: January 1990 is 0, December 1990 is 11, and
    // December 2026 is 36 * 12 + 11 = 443.
    EXPECT_EQ(next->index, (2026 - 1990) * 12 + 11);
    // The fortnights must stay in step over 26 years. 20261230 is 704 * 14 days after 20000105,
    // and it is the only such Wednesday from 20261218 to 20270101, so the last date of the long
    // list must equal the next one found directly.
    const std::optional<Occurrence> weekly_next = occurrence_from(weekly(3, 20000105, 2), 20261218);
    ASSERT_TRUE(weekly_next);
    EXPECT_EQ(weekly_next->anchor,
              occurrences_until(weekly(3, 20000105, 2), 20270101).back().anchor);
    // Three occurrences end with 20260301, so nothing is left from 20260402 on.
    EXPECT_FALSE(
        occurrence_from(with_end(monthly(1, 20260101), ScheduleEnd::after_count, 3), 20260402));
    EXPECT_FALSE(
        occurrence_from(with_end(monthly(1, 20260101), ScheduleEnd::on_date, 20260331), 20260402));
}

TEST(ScheduleRules, FaultsNameTheirField) {
    struct Case {
        ScheduleRule rule;
        std::optional<RuleFault> fault;
    };
    ScheduleRule bad_end = with_end(monthly(1, 20260301), ScheduleEnd::on_date, 20260228);
    ScheduleRule no_count = with_end(monthly(1, 20260301), ScheduleEnd::after_count, 0);
    // Each faulty rule breaks one thing, so the field expected is unambiguous; nullopt means no
    // fault. 20260231 has a day within 1 to 31 but is no calendar date, and bad_end ends the day
    // before it starts.
    const Case cases[] = {
        {monthly(31, 20260101), std::nullopt},
        {monthly(0, 20260101), RuleFault::day},
        {monthly(32, 20260101), RuleFault::day},
        {monthly(1, 20260101, 0), RuleFault::every},
        {monthly(1, 20260231), RuleFault::start},
        {weekly(7, 20260101, 1), RuleFault::weekday},
        {yearly(13, 1, 20260101), RuleFault::month},
        {bad_end, RuleFault::end_date},
        {no_count, RuleFault::count},
    };
    for (const Case& c : cases) EXPECT_EQ(rule_fault(c.rule), c.fault);
}

}  // namespace
