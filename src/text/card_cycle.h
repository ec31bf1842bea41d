// A credit card's month: the closing day ends each bill's period (a day the
// month lacks means its last day, so 31 closes at each month's end), and the
// payment day of the next month or the month after takes the bill from the
// bank, moved off the days the banks are closed.
#pragma once

#include <cstdint>

#include "text/bank_days.h"
#include "text/book_month.h"

struct CardCycleRule {
    int64_t closing_day = 15;    // 1 to 31
    int64_t payment_day = 10;    // 1 to 31
    int64_t payment_months = 1;  // 1: 翌月, 2: 翌々月
    HolidayShift shift = HolidayShift::after;
};

bool is_card_cycle_rule(const CardCycleRule& rule);

// One bill's period, its dates both ends included, and its payment day
// before and after the holiday rule.
struct BillPeriod {
    BookMonth closing_month;
    int64_t first = 0;
    int64_t last = 0;
    int64_t payment_anchor = 0;
    int64_t payment_day = 0;
};

// The period that closes in `month`.
BillPeriod bill_period(const CardCycleRule& rule, BookMonth closing_month);
// The period a date belongs to.
BillPeriod bill_period_of(const CardCycleRule& rule, int64_t date);
// The month a date's period closes in, from the date's calendar parts: the
// split that the bills' sums use (a day after the closing day belongs to
// the next month's period).
BookMonth closing_month_of(const CardCycleRule& rule, int64_t date);
