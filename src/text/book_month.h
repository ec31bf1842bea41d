// The book's own month and year, as its budgets count them: a month named
// "12月" may start on the 25th of November (月の開始日), and a budget year
// may start in April (年の始まり). Everything else in the program keeps
// calendar months and years.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int64_t kFirstStartDay = 1;
// Every month has this day, so a named month always has a start.
inline constexpr int64_t kLastStartDay = 28;

struct BookCalendar {
    int64_t start_day = 1;   // 月の開始日: 1 to 28
    int64_t year_start = 1;  // 年の始まり: 1 (1月) or 4 (4月, 年度)
};
bool is_start_day(int64_t day);
bool is_year_start(int64_t month);

// A named month, "2026年12月"; the book keeps it as nen * 100 + tuki.
struct BookMonth {
    int64_t nen = 0;
    int64_t tuki = 0;
    int64_t key() const { return nen * 100 + tuki; }
    static BookMonth of_key(int64_t key) { return {key / 100, key % 100}; }
    friend bool operator==(const BookMonth& a, const BookMonth& b) { return a.key() == b.key(); }
    friend bool operator!=(const BookMonth& a, const BookMonth& b) { return !(a == b); }
    friend bool operator<(const BookMonth& a, const BookMonth& b) { return a.key() < b.key(); }
    friend bool operator<=(const BookMonth& a, const BookMonth& b) { return !(b < a); }
};
// The month `months` later (earlier when negative).
BookMonth shifted(BookMonth month, int64_t months);
// How many months `to` is after `from`.
int64_t months_between(BookMonth from, BookMonth to);

// Dates as year * 10000 + month * 100 + day, both ends included.
struct DateSpan {
    int64_t first = 0;
    int64_t last = 0;
};

// The named month a date (date number) falls in.
BookMonth book_month_of(const BookCalendar& calendar, int64_t date);
// The dates a named month covers: with start day 25, "12月" runs from 25
// November to 24 December.
DateSpan dates_of(const BookCalendar& calendar, BookMonth month);

// The budget year a named month belongs to: 2026年度 runs from 2026年4月 to
// 2027年3月.
int64_t budget_year_of(const BookCalendar& calendar, BookMonth month);
std::array<BookMonth, 12> months_of_budget_year(const BookCalendar& calendar, int64_t year);
DateSpan dates_of_budget_year(const BookCalendar& calendar, int64_t year);

// The days of the month from `today` to its end, today counted: the whole
// month before it starts, 0 once it is over.
int64_t days_left(const BookCalendar& calendar, BookMonth month, int64_t today);
