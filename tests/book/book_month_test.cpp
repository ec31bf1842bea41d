// The book's month and year: which named month a date falls in, the dates a
// named month covers, the budget year and the days left, for the start days
// a household uses, across a year's end and February.
#include "text/book_month.h"

#include <gtest/gtest.h>

#include "text/entry_date.h"

namespace {

// A start day, a named month and the first and last date the month must cover, both included.
// Dates are numbers built as year * 10000 + month * 100 + day, so 20261231 is 31 December 2026.
struct MonthCase {
    int64_t start_day;
    BookMonth month;
    DateSpan dates;
};

// GoogleTest finds this overload by argument-dependent lookup and prints it for a failing case, so
// it has to stay in the namespace of MonthCase.
void PrintTo(const MonthCase& c, std::ostream* os) {
    *os << "start " << c.start_day << ", " << c.month.key();
}

class NamedMonthDates : public ::testing::TestWithParam<MonthCase> {};

TEST_P(NamedMonthDates, CoverTheirDaysAndEveryDayFallsInItsMonth) {
    const MonthCase& c = GetParam();
    // The year start does not bear on a single month's dates, so it stays at 1 here.
    const BookCalendar calendar{c.start_day, 1};
    const DateSpan span = dates_of(calendar, c.month);
    EXPECT_EQ(span.first, c.dates.first);
    EXPECT_EQ(span.last, c.dates.last);
    // Each day of the span, and no day beside it, belongs to the month.
    const DateParts f = date_of_number(span.first);
    EXPECT_EQ(book_month_of(calendar, span.first), c.month);
    EXPECT_EQ(book_month_of(calendar, span.last), c.month);
    const DateParts l = date_of_number(span.last);
    // Date numbers have gaps at a month's end: 20261231 + 1 would be 20261232, which is no date.
    // The last day of a month therefore goes to the 1st of the next, and 31 December to 1 January
    // of the next year; 20261224 simply becomes 20261225.
    const int64_t day_after =
        l.hi == days_in_month(l.nen, l.tuki)
            ? (l.tuki == 12 ? date_number(l.nen + 1, 1, 1) : date_number(l.nen, l.tuki + 1, 1))
            : span.last + 1;
    EXPECT_EQ(book_month_of(calendar, day_after), shifted(c.month, 1));
    // The same gap backwards: 20240201 needs January's length and becomes 20240131, 20260101
    // becomes 20251231, and 20261125 just loses one.
    const int64_t day_before =
        f.hi > 1      ? span.first - 1
        : f.tuki == 1 ? date_number(f.nen - 1, 12, 31)
                      : date_number(f.nen, f.tuki - 1, days_in_month(f.nen, f.tuki - 1));
    EXPECT_EQ(book_month_of(calendar, day_before), shifted(c.month, -1));
}

// With a start day after the 1st, a month bears the name of the calendar month it ends in: for the
// 25th, January 2027 runs from 25 December 2026 to 24 January 2027.
INSTANTIATE_TEST_SUITE_P(StartDays, NamedMonthDates,
                         ::testing::Values(
                             // The calendar month.
                             MonthCase{1, {2026, 12}, {20261201, 20261231}},
                             MonthCase{1, {2026, 1}, {20260101, 20260131}},
                             MonthCase{1, {2024, 2}, {20240201, 20240229}},
                             MonthCase{1, {2026, 2}, {20260201, 20260228}},
                             // Pay day on the 25th: across the year's end and February.
                             MonthCase{25, {2026, 12}, {20261125, 20261224}},
                             MonthCase{25, {2027, 1}, {20261225, 20270124}},
                             MonthCase{25, {2024, 3}, {20240225, 20240324}},
                             MonthCase{25, {2026, 3}, {20260225, 20260324}},
                             MonthCase{25, {2026, 2}, {20260125, 20260224}},
                             // The last start day every month has.
                             MonthCase{28, {2026, 1}, {20251228, 20260127}},
                             MonthCase{28, {2024, 3}, {20240228, 20240327}},
                             MonthCase{28, {2023, 3}, {20230228, 20230327}},
                             MonthCase{28, {2024, 2}, {20240128, 20240227}}));

// The larger shifts cross more than one year: May 2026 less 29 months is May 2024 less 5, so
// December 2023. months_between counts from its first argument to its second and turns negative
// when the second is earlier.
TEST(NamedMonth, ShiftsAcrossYearsBothWays) {
    EXPECT_EQ(shifted({2026, 12}, 1), (BookMonth{2027, 1}));
    EXPECT_EQ(shifted({2026, 1}, -1), (BookMonth{2025, 12}));
    EXPECT_EQ(shifted({2026, 5}, -29), (BookMonth{2023, 12}));
    EXPECT_EQ(shifted({2026, 5}, 20), (BookMonth{2028, 1}));
    EXPECT_EQ(months_between({2025, 11}, {2027, 2}), 15);
    EXPECT_EQ(months_between({2027, 2}, {2025, 11}), -15);
    EXPECT_EQ(BookMonth::of_key(202612), (BookMonth{2026, 12}));
}

// A calendar and one month, the budget year that month must fall in, and the months and dates at
// that year's two ends.
struct YearCase {
    BookCalendar calendar;
    BookMonth month;
    int64_t year;
    BookMonth first, last;
    DateSpan dates;
};

void PrintTo(const YearCase& c, std::ostream* os) {
    *os << "start " << c.calendar.start_day << "/" << c.calendar.year_start << ", "
        << c.month.key();
}

class BudgetYears : public ::testing::TestWithParam<YearCase> {};

TEST_P(BudgetYears, HoldTwelveMonthsFromTheYearsStart) {
    const YearCase& c = GetParam();
    EXPECT_EQ(budget_year_of(c.calendar, c.month), c.year);
    const std::array<BookMonth, 12> months = months_of_budget_year(c.calendar, c.year);
    EXPECT_EQ(months.front(), c.first);
    EXPECT_EQ(months.back(), c.last);
    // Checking each neighbouring pair covers the ten months between the two ends, including the
    // step from December to January.
    for (size_t i = 1; i < months.size(); ++i) EXPECT_EQ(months[i], shifted(months[i - 1], 1));
    const DateSpan span = dates_of_budget_year(c.calendar, c.year);
    EXPECT_EQ(span.first, c.dates.first);
    EXPECT_EQ(span.last, c.dates.last);
}

// A budget year is named after the calendar year of its first month: with an April start, March
// 2026 still belongs to 2025. A start day of 25 moves the dates too, so the year 2026 then begins
// on 25 March 2026.
INSTANTIATE_TEST_SUITE_P(
    Starts, BudgetYears,
    ::testing::Values(
        YearCase{{1, 1}, {2026, 12}, 2026, {2026, 1}, {2026, 12}, {20260101, 20261231}},
        YearCase{{1, 4}, {2026, 4}, 2026, {2026, 4}, {2027, 3}, {20260401, 20270331}},
        YearCase{{1, 4}, {2027, 3}, 2026, {2026, 4}, {2027, 3}, {20260401, 20270331}},
        YearCase{{1, 4}, {2026, 3}, 2025, {2025, 4}, {2026, 3}, {20250401, 20260331}},
        YearCase{{25, 4}, {2026, 4}, 2026, {2026, 4}, {2027, 3}, {20260325, 20270324}},
        YearCase{{25, 1}, {2026, 1}, 2026, {2026, 1}, {2026, 12}, {20251225, 20261224}}));

struct DaysLeftCase {
    int64_t start_day;
    BookMonth month;
    int64_t today;
    int64_t days;
};

class DaysLeft : public ::testing::TestWithParam<DaysLeftCase> {};

TEST_P(DaysLeft, CountTodayAndStopAtTheMonthsEnd) {
    const DaysLeftCase& c = GetParam();
    EXPECT_EQ(days_left({c.start_day, 1}, c.month, c.today), c.days);
}

// Today counts as a day left: 20 to 29 February 2024 gives 10. For the 25th, 30 December 2026
// leaves 2 days of December and 24 of January, 26 in all. A day after the month's end gives 0, and
// a day before its start gives the month's whole length, 30 for 25 November to 24 December.
INSTANTIATE_TEST_SUITE_P(Cases, DaysLeft,
                         ::testing::Values(DaysLeftCase{1, {2026, 12}, 20261231, 1},
                                           DaysLeftCase{1, {2026, 12}, 20261201, 31},
                                           DaysLeftCase{1, {2024, 2}, 20240220, 10},
                                           DaysLeftCase{1, {2026, 2}, 20260220, 9},
                                           DaysLeftCase{25, {2027, 1}, 20261230, 26},
                                           DaysLeftCase{25, {2024, 3}, 20240228, 26},
                                           DaysLeftCase{25, {2026, 12}, 20261225, 0},
                                           DaysLeftCase{25, {2026, 12}, 20261101, 30},
                                           DaysLeftCase{28, {2026, 3}, 20260327, 1}));

// 29 is refused because February lacks it in a common year; a month could then have no first day.
TEST(BookSettings, AcceptOnlyTheirValues) {
    for (int64_t d : {0, 29, 31, -1}) EXPECT_FALSE(is_start_day(d)) << d;
    for (int64_t d : {1, 15, 28}) EXPECT_TRUE(is_start_day(d)) << d;
    for (int64_t m : {0, 2, 3, 12}) EXPECT_FALSE(is_year_start(m)) << m;
    EXPECT_TRUE(is_year_start(1));
    EXPECT_TRUE(is_year_start(4));
}

}  // namespace
