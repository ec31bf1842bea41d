/*
 * Computes each occurrence of a schedule straight from its index, keeping no state between calls.
 * The index gives the anchor date, the anchor gives the period, and the holiday rule then gives
 * the due date. Ends are judged by index or anchor, not by due date. Rules should pass rule_fault
 * first: an interval of 0 would divide by zero in the index estimate or repeat one anchor without
 * end.
 */
#include "text/schedule_rule.h"

#include <algorithm>

#include "text/book_month.h"
#include "text/entry_date.h"

namespace {

// The holiday rule may move a due date by the longest run of closed days
// (2019's Golden Week was ten); anchors this far past `until` may still fall
// due before it.
constexpr int64_t kShiftReach = 16;

int64_t clamped_day(int64_t nen, int64_t tuki, int64_t day) {
    return date_number(nen, tuki, std::min<int64_t>(day, days_in_month(nen, tuki)));
}

// The k-th anchor date of the sequence, before any end is applied.
int64_t anchor_of(const ScheduleRule& rule, int64_t k) {
    const DateParts s = date_of_number(rule.start);
    switch (rule.repeat) {
        case Repeat::monthly: {
            // The first month whose day is on or after the start; the
            // months between then count from it.
            BookMonth first{s.nen, s.tuki};
            // With day 5 and a start of 2026/2/10, Feb 5 is too early and March is first; with day
            // 31, Feb 28 is late enough and February is first.
            if (clamped_day(s.nen, s.tuki, rule.day) < rule.start) first = shifted(first, 1);
            // Counting from the first month, not from the previous anchor, keeps a clamped day
            // from carrying over into longer months.
            const BookMonth m = shifted(first, k * rule.every);
            return clamped_day(m.nen, m.tuki, rule.day);
        }
        case Repeat::weekly: {
            // Adding 7 keeps the remainder from going negative: from a Friday (5) to Monday (1) is
            // (1 - 5 + 7) % 7 = 3 days ahead.
            const int64_t ahead = (rule.weekday - weekday_of(rule.start) + 7) % 7;
            return add_days(rule.start, ahead + 7 * rule.every * k);
        }
        case Repeat::yearly: {
            // The year moves on by one when this year's day has passed; a yearly rule does not use
            // `every`.
            const int64_t first_year =
                clamped_day(s.nen, rule.month, rule.day) < rule.start ? s.nen + 1 : s.nen;
            return clamped_day(first_year + k, rule.month, rule.day);
        }
    }
    return rule.start;
}

// The period comes from the anchor, so a due date moved into the next month or year keeps its
// period: 20261231 gives 202612 for a monthly rule.
int64_t period_of(const ScheduleRule& rule, int64_t anchor) {
    switch (rule.repeat) {
        case Repeat::monthly:
            return anchor / 100;
        case Repeat::yearly:
            return anchor / 10000;
        case Repeat::weekly:
            break;
    }
    return anchor;
}

bool ended(const ScheduleRule& rule, int64_t k, int64_t anchor) {
    // The index starts at 0, so a count of 3 allows 0, 1 and 2.
    if (rule.end == ScheduleEnd::after_count) return k >= rule.count;
    if (rule.end == ScheduleEnd::on_date) return anchor > rule.end_date;
    return false;
}

Occurrence occurrence_at(const ScheduleRule& rule, int64_t k) {
    const int64_t anchor = anchor_of(rule, k);
    return {k, period_of(rule, anchor), anchor, shift_for_bank(anchor, rule.shift)};
}

// The first k whose anchor may be on or after `from`, found without walking
// the years one occurrence at a time.
int64_t first_index_near(const ScheduleRule& rule, int64_t from) {
    if (from <= rule.start) return 0;
    const int64_t days = day_index(from) - day_index(rule.start);
    int64_t k = 0;
    switch (rule.repeat) {
        case Repeat::monthly:
            // Dividing by the longest month, and below by the longest year, can only underestimate
            // the index, so no match is skipped. The final step back is extra margin: 30 days at
            // every 2 weeks gives 2, and the search starts at 1.
            k = days / 31 / rule.every;
            break;
        case Repeat::weekly:
            k = days / 7 / rule.every;
            break;
        case Repeat::yearly:
            k = days / 366;
            break;
    }
    return std::max<int64_t>(0, k - 1);
}

}  // namespace

// The first failing check decides the fault returned. Fields that the repeat does not use are
// passed over, except `every`, which is checked for a yearly rule too.
std::optional<RuleFault> rule_fault(const ScheduleRule& rule) {
    if (rule.every < 1 || rule.every > kMostEvery) return RuleFault::every;
    if (rule.repeat == Repeat::yearly && (rule.month < 1 || rule.month > 12)) {
        return RuleFault::month;
    }
    if (rule.repeat != Repeat::weekly && (rule.day < 1 || rule.day > 31)) return RuleFault::day;
    if (rule.repeat == Repeat::weekly && (rule.weekday < 0 || rule.weekday > 6)) {
        return RuleFault::weekday;
    }
    if (!is_holiday_shift(static_cast<int64_t>(rule.shift))) return RuleFault::shift;
    const DateParts s = date_of_number(rule.start);
    // Four-digit years keep the periods at the lengths that repeat_of_period tells apart.
    if (!is_calendar_date(s.nen, s.tuki, s.hi) || s.nen < 1000 || s.nen > 9999) {
        return RuleFault::start;
    }
    if (rule.end == ScheduleEnd::on_date) {
        const DateParts e = date_of_number(rule.end_date);
        if (!is_calendar_date(e.nen, e.tuki, e.hi) || rule.end_date < rule.start || e.nen > 9999) {
            return RuleFault::end_date;
        }
    }
    if (rule.end == ScheduleEnd::after_count && rule.count < 1) return RuleFault::count;
    return std::nullopt;
}

std::optional<Occurrence> nth_occurrence(const ScheduleRule& rule, int64_t k) {
    const Occurrence o = occurrence_at(rule, k);
    if (ended(rule, k, o.anchor)) return std::nullopt;
    return o;
}

Repeat repeat_of_period(int64_t period) {
    // For years from 1000, dates start at 10000101 and months at 100001, so these limits separate
    // 20261231, 202612 and 2026.
    if (period >= 10000000) return Repeat::weekly;
    return period >= 100000 ? Repeat::monthly : Repeat::yearly;
}

std::vector<Occurrence> occurrences_until(const ScheduleRule& rule, int64_t until) {
    std::vector<Occurrence> out;
    const int64_t reach = add_days(until, kShiftReach);
    for (int64_t k = 0;; ++k) {
        const Occurrence o = occurrence_at(rule, k);
        // The loop stops on the anchor, since a later anchor can fall due earlier: with `before`,
        // Saturday 2026/5/2 is due on Friday 5/1 and counts for an `until` of 5/1.
        if (o.anchor > reach || ended(rule, k, o.anchor)) break;
        // An occurrence moved past `until` is left out, but the walk goes on.
        if (o.due <= until) out.push_back(o);
    }
    return out;
}

std::optional<Occurrence> occurrence_from(const ScheduleRule& rule, int64_t from) {
    // The estimate may be a little early, so the loop steps over anchors before `from`; the end is
    // tested first, so an ended rule returns none.
    for (int64_t k = first_index_near(rule, from);; ++k) {
        const Occurrence o = occurrence_at(rule, k);
        if (ended(rule, k, o.anchor)) return std::nullopt;
        if (o.anchor >= from) return o;
    }
}
