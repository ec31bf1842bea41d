#include "text/bank_days.h"

#include <algorithm>

#include "text/entry_date.h"

namespace {

constexpr int kSunday = 0;
constexpr int kMonday = 1;

// The day of the month of the n-th Monday (n from 1).
int64_t nth_monday(int64_t nen, int64_t tuki, int64_t n) {
    const int first = weekday_of(date_number(nen, tuki, 1));
    return 1 + (kMonday - first + 7) % 7 + 7 * (n - 1);
}

// The equinox days by the approximation the almanac's tables follow for
// 1980-2099, in millionths of a day so that no rounding of doubles decides.
int64_t equinox_day(int64_t nen, int64_t base_micro) {
    const int64_t n = nen - 1980;
    return (base_micro + 242194 * n - 1000000 * (n / 4)) / 1000000;
}

// The holidays the law names by date, before any substitute.
std::vector<int64_t> named_holidays(int64_t y) {
    std::vector<int64_t> days{date_number(y, 1, 1),  date_number(y, 1, nth_monday(y, 1, 2)),
                              date_number(y, 2, 11), date_number(y, 3, equinox_day(y, 20843100)),
                              date_number(y, 4, 29), date_number(y, 5, 3),
                              date_number(y, 5, 5),  date_number(y, 9, equinox_day(y, 23248800)),
                              date_number(y, 11, 3), date_number(y, 11, 23)};
    if (y >= 2007) days.push_back(date_number(y, 5, 4));  // みどりの日
    if (y <= 2018) days.push_back(date_number(y, 12, 23));
    if (y >= 2020) days.push_back(date_number(y, 2, 23));
    if (y == 2019) {  // the enthronement
        days.push_back(date_number(2019, 5, 1));
        days.push_back(date_number(2019, 10, 22));
    }
    // 海の日, 山の日 and the sports day, moved in 2020 and 2021 for the Games.
    if (y == 2020 || y == 2021) {
        days.push_back(date_number(y, 7, y == 2020 ? 23 : 22));
        days.push_back(date_number(y, 7, y == 2020 ? 24 : 23));
        days.push_back(date_number(y, 8, y == 2020 ? 10 : 8));
    } else {
        days.push_back(date_number(y, 7, y <= 2002 ? 20 : nth_monday(y, 7, 3)));
        if (y >= 2016) days.push_back(date_number(y, 8, 11));
        days.push_back(date_number(y, 10, nth_monday(y, 10, 2)));
    }
    days.push_back(date_number(y, 9, y <= 2002 ? 15 : nth_monday(y, 9, 3)));
    std::sort(days.begin(), days.end());
    return days;
}

bool contains(const std::vector<int64_t>& sorted, int64_t date) {
    return std::binary_search(sorted.begin(), sorted.end(), date);
}

// 振替休日: a holiday on a Sunday gives the next day; from 2007 the next
// day that is not itself a holiday.
void add_substitutes(int64_t y, const std::vector<int64_t>& named, std::vector<int64_t>& out) {
    for (int64_t day : named) {
        if (weekday_of(day) != kSunday) continue;
        int64_t next = add_days(day, 1);
        if (y >= 2007) {
            while (contains(named, next)) next = add_days(next, 1);
        } else if (contains(named, next)) {
            continue;
        }
        out.push_back(next);
    }
}

// 国民の休日: a weekday between two holidays.
void add_days_between(const std::vector<int64_t>& named, std::vector<int64_t>& out) {
    for (size_t i = 0; i + 1 < named.size(); ++i) {
        const int64_t between = add_days(named[i], 1);
        if (add_days(between, 1) == named[i + 1] && weekday_of(between) != kSunday) {
            out.push_back(between);
        }
    }
}

}  // namespace

std::vector<int64_t> national_holidays_of(int64_t nen) {
    if (nen < kFirstHolidayYear || nen > kLastHolidayYear) return {};
    const std::vector<int64_t> named = named_holidays(nen);
    std::vector<int64_t> all = named;
    add_substitutes(nen, named, all);
    add_days_between(named, all);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

namespace {

// Every year's holidays worked out once, on the first question: a due list
// asks about thousands of dates, and the rules give each year the same days.
const std::vector<int64_t>& holidays_of_year(int64_t nen) {
    static const std::vector<std::vector<int64_t>> years = [] {
        std::vector<std::vector<int64_t>> all;
        for (int64_t y = kFirstHolidayYear; y <= kLastHolidayYear; ++y)
            all.push_back(national_holidays_of(y));
        return all;
    }();
    static const std::vector<int64_t> none;
    if (nen < kFirstHolidayYear || nen > kLastHolidayYear) return none;
    return years[static_cast<size_t>(nen - kFirstHolidayYear)];
}

}  // namespace

bool is_national_holiday(int64_t date) {
    return contains(holidays_of_year(date / 10000), date);
}

bool is_bank_holiday(int64_t date) {
    const int weekday = weekday_of(date);
    if (weekday == kSunday || weekday == 6) return true;
    const int64_t month_day = date % 10000;
    if (month_day == 1231 || (month_day >= 101 && month_day <= 103)) return true;
    return is_national_holiday(date);
}

bool is_holiday_shift(int64_t value) {
    return value >= 0 && value <= 2;
}

int64_t shift_for_bank(int64_t date, HolidayShift shift) {
    if (shift == HolidayShift::none) return date;
    const int64_t step = shift == HolidayShift::before ? -1 : 1;
    while (is_bank_holiday(date)) date = add_days(date, step);
    return date;
}
