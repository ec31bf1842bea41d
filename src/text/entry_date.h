// An entry's date: the calendar check, the date number that LastItems and
// the importer compare by, and the Hizuke text an entry is stored with.
#pragma once

#include <cstdint>
#include <string>

// Gregorian calendar; `tuki` from 1 to 12.
int days_in_month(int64_t nen, int64_t tuki);
// True when the day exists in the Gregorian calendar (any year from 1).
bool is_calendar_date(int64_t nen, int64_t tuki, int64_t hi);

// year * 10000 + month * 100 + day: eight digits for years 1000 to 9999,
// ordered as the dates are.
inline int64_t date_number(int64_t nen, int64_t tuki, int64_t hi) {
    return nen * 10000 + tuki * 100 + hi;
}
struct DateParts {
    int64_t nen = 0, tuki = 0, hi = 0;
};
inline DateParts date_of_number(int64_t number) {
    return {number / 10000, number / 100 % 100, number % 100};
}
// The same number computed by SQL over an Items row's columns.
inline constexpr const char* kDateNumberSql = "Nen * 10000 + Tuki * 100 + Hi";

// Days since 1970-01-01 (proleptic Gregorian), so that two dates subtract
// to the days between them and a date moves by adding days.
int64_t day_index(int64_t date);
int64_t date_of_day_index(int64_t index);
inline int64_t add_days(int64_t date, int64_t days) {
    return date_of_day_index(day_index(date) + days);
}
// 0 for Sunday to 6 for Saturday.
int weekday_of(int64_t date);

// The date text an entry is stored with: 2021/7/9.
std::string hizuke_text(int64_t nen, int64_t tuki, int64_t hi);
