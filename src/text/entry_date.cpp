/*
 * Checks and prints calendar dates, and converts date numbers to day counts and back. Both
 * conversions use years that start in March, which puts the leap day last, grouped in eras of 400
 * years or 146097 days.
 */
#include "text/entry_date.h"

int days_in_month(int64_t nen, int64_t tuki) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (nen % 4 == 0 && nen % 100 != 0) || nen % 400 == 0;
    return tuki == 2 && leap ? 29 : days[tuki - 1];
}

bool is_calendar_date(int64_t nen, int64_t tuki, int64_t hi) {
    // The month's range is tested before days_in_month, which indexes its table with it.
    return nen >= 1 && tuki >= 1 && tuki <= 12 && hi >= 1 && hi <= days_in_month(nen, tuki);
}

std::string hizuke_text(int64_t nen, int64_t tuki, int64_t hi) {
    return std::to_string(nen) + "/" + std::to_string(tuki) + "/" + std::to_string(hi);
}

// Howard Hinnant's days_from_civil and civil_from_days.
int64_t day_index(int64_t date) {
    const DateParts d = date_of_number(date);
    const int64_t y = d.tuki <= 2 ? d.nen - 1 : d.nen;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months count from March as 0, so March 1 gives day 0 and January 1 gives (153 * 10 + 2) / 5
    // = 306.
    const int64_t doy = (153 * (d.tuki + (d.tuki > 2 ? -3 : 9)) + 2) / 5 + d.hi - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int64_t date_of_day_index(int64_t index) {
    const int64_t z = index + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing: day 1460, a Feb 29, gives 1459 / 365 =
    // 3, not year 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t hi = doy - (153 * mp + 2) / 5 + 1;
    const int64_t tuki = mp < 10 ? mp + 3 : mp - 9;
    return date_number(yoe + era * 400 + (tuki <= 2 ? 1 : 0), tuki, hi);
}

// Days before 1969-12-28 take the second branch, as a negative remainder would leave 0 to 6: index
// -5 gives 6, a Saturday.
int weekday_of(int64_t date) {
    const int64_t index = day_index(date);
    // 1970-01-01 was a Thursday.
    return static_cast<int>(index >= -4 ? (index + 4) % 7 : 6 + (index + 5) % 7);
}
