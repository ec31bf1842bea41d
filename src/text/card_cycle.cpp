/*
 * Turns a card's rule and a date into the bill that covers it. The date is first reduced to its
 * closing month and the whole period is built from that month, so dates of one period get equal
 * results.
 */
#include "text/card_cycle.h"

#include <algorithm>

#include "text/entry_date.h"

namespace {

int64_t day_in(BookMonth m, int64_t day) {
    return date_number(m.nen, m.tuki, std::min<int64_t>(day, days_in_month(m.nen, m.tuki)));
}

}  // namespace

bool is_card_cycle_rule(const CardCycleRule& rule) {
    return rule.closing_day >= 1 && rule.closing_day <= 31 && rule.payment_day >= 1 &&
           rule.payment_day <= 31 && (rule.payment_months == 1 || rule.payment_months == 2) &&
           is_holiday_shift(static_cast<int64_t>(rule.shift));
}

BillPeriod bill_period(const CardCycleRule& rule, BookMonth closing_month) {
    BillPeriod p;
    p.closing_month = closing_month;
    p.last = day_in(closing_month, rule.closing_day);
    // Starting the day after the previous clamped closing leaves no gap: with closing day 31,
    // March 2026 starts at Feb 28 plus one, March 1.
    p.first = add_days(day_in(shifted(closing_month, -1), rule.closing_day), 1);
    p.payment_anchor = day_in(shifted(closing_month, rule.payment_months), rule.payment_day);
    p.payment_day = shift_for_bank(p.payment_anchor, rule.shift);
    return p;
}

BookMonth closing_month_of(const CardCycleRule& rule, int64_t date) {
    const DateParts d = date_of_number(date);
    const BookMonth month{d.nen, d.tuki};
    // The closing day needs no clamping here: with 31, no day of February exceeds it, so Feb 28
    // stays in February's period.
    return d.hi > rule.closing_day ? shifted(month, 1) : month;
}

BillPeriod bill_period_of(const CardCycleRule& rule, int64_t date) {
    return bill_period(rule, closing_month_of(rule, date));
}
