// When a scheduled entry falls due: every N months on a day, every N weeks
// on a weekday, or every year on a month and day, from a start date to an
// end date, for a number of times or without end, moved off the days the
// banks are closed as the schedule says. A day a month lacks means its last
// day, and the rule's own day is kept: the 31st falls on Feb 28, then Mar 31.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "text/bank_days.h"

enum class Repeat : int64_t { monthly = 0, weekly = 1, yearly = 2 };
enum class ScheduleEnd : int64_t { never = 0, on_date = 1, after_count = 2 };

struct ScheduleRule {
    Repeat repeat = Repeat::monthly;
    int64_t every = 1;    // months or weeks from one occurrence to the next
    int64_t month = 1;    // yearly: 1 to 12
    int64_t day = 1;      // monthly and yearly: 1 to 31
    int64_t weekday = 0;  // weekly: 0 (Sunday) to 6
    HolidayShift shift = HolidayShift::none;
    int64_t start = 0;  // date number: no occurrence before it
    ScheduleEnd end = ScheduleEnd::never;
    int64_t end_date = 0;  // on_date: no occurrence after it
    int64_t count = 0;     // after_count: written and skipped ones both count
};

// The most months or weeks between two occurrences that a schedule may ask.
inline constexpr int64_t kMostEvery = 99;

// What is wrong with a rule's own fields, or nullopt. The fields are named
// so that the book layer can give the reason in the user's words.
enum class RuleFault { every, month, day, weekday, shift, start, end_date, count };
std::optional<RuleFault> rule_fault(const ScheduleRule& rule);

// One occurrence: its place in the sequence, the period it belongs to (its
// month nen * 100 + tuki for a monthly rule, its anchor date for a weekly
// one, its year for a yearly one), the date the rule names and the date it
// falls due after the holiday rule.
struct Occurrence {
    int64_t index = 0;
    int64_t period = 0;
    int64_t anchor = 0;
    int64_t due = 0;
};

// The k-th occurrence (from 0), or none once the rule has ended.
std::optional<Occurrence> nth_occurrence(const ScheduleRule& rule, int64_t k);

// The repeat whose periods look like `period`: months have six digits,
// dates eight, years four.
Repeat repeat_of_period(int64_t period);

// The occurrences due on or before `until`, in order. A sound rule only.
std::vector<Occurrence> occurrences_until(const ScheduleRule& rule, int64_t until);

// The first occurrence whose anchor date is on or after `from`, or none once
// the rule has ended.
std::optional<Occurrence> occurrence_from(const ScheduleRule& rule, int64_t from);
