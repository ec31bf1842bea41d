/*
 * Does month arithmetic on one running count of months, so that year ends need no special case.
 * shifted is the step the rest builds on: it names the month a late date belongs to, finds where a
 * period starts, and lists a budget year's months. The functions rely on a start day of 1 to 28
 * and a year start of 1 or 4, and do not check them again.
 */
#include "text/book_month.h"

#include "text/entry_date.h"

bool is_start_day(int64_t day) {
    return day >= kFirstStartDay && day <= kLastStartDay;
}

bool is_year_start(int64_t month) {
    return month == 1 || month == 4;
}

BookMonth shifted(BookMonth month, int64_t months) {
    const int64_t index = month.nen * 12 + (month.tuki - 1) + months;
    // Division truncates toward zero, so a negative index is lowered by 11 to round down: index -1
    // gives year -1, month 12, and tuki stays within 1 to 12.
    const int64_t nen = index >= 0 ? index / 12 : (index - 11) / 12;
    return {nen, index - nen * 12 + 1};
}

int64_t months_between(BookMonth from, BookMonth to) {
    return (to.nen * 12 + to.tuki) - (from.nen * 12 + from.tuki);
}

BookMonth book_month_of(const BookCalendar& calendar, int64_t date) {
    const DateParts d = date_of_number(date);
    const BookMonth calendar_month{d.nen, d.tuki};
    // Start day 1 needs its own test, since no day is below 1 and every date would move on a
    // month.
    if (calendar.start_day == 1 || d.hi < calendar.start_day) return calendar_month;
    return shifted(calendar_month, 1);
}

DateSpan dates_of(const BookCalendar& calendar, BookMonth month) {
    if (calendar.start_day == 1) {
        return {date_number(month.nen, month.tuki, 1),
                date_number(month.nen, month.tuki, days_in_month(month.nen, month.tuki))};
    }
    const BookMonth before = shifted(month, -1);
    // The start day is at least 2 here, so the last day is 1 to 27, which every month has.
    return {date_number(before.nen, before.tuki, calendar.start_day),
            date_number(month.nen, month.tuki, calendar.start_day - 1)};
}

int64_t budget_year_of(const BookCalendar& calendar, BookMonth month) {
    // With a year start of 4, 2027年3月 gives 2026 because 3 is below 4.
    return month.tuki >= calendar.year_start ? month.nen : month.nen - 1;
}

std::array<BookMonth, 12> months_of_budget_year(const BookCalendar& calendar, int64_t year) {
    std::array<BookMonth, 12> months;
    for (int64_t i = 0; i < 12; ++i) months[i] = shifted({year, calendar.year_start}, i);
    return months;
}

DateSpan dates_of_budget_year(const BookCalendar& calendar, int64_t year) {
    const std::array<BookMonth, 12> months = months_of_budget_year(calendar, year);
    return {dates_of(calendar, months.front()).first, dates_of(calendar, months.back()).last};
}

int64_t days_left(const BookCalendar& calendar, BookMonth month, int64_t today) {
    const DateSpan span = dates_of(calendar, month);
    if (today > span.last) return 0;
    const int64_t from = today < span.first ? span.first : today;
    return day_index(span.last) - day_index(from) + 1;
}
