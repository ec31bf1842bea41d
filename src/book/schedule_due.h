// What the schedules lead to: the occurrences due now (the due list), the
// next occurrence of each schedule, and those ahead for the forecast.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/schedule_tables.h"

class TallendoSQL;

// The schedules with what their list shows beside them.
struct ScheduleRow {
    rcdSchedule schedule;
    std::optional<Occurrence> next;  // 次回: none once it has ended or is paused
};
std::vector<ScheduleRow> read_schedule_rows(TallendoSQL& store);

// One occurrence not yet written or skipped.
struct DueOccurrence {
    rcdSchedule schedule;
    Occurrence occurrence;
    bool ticked = false;  // fixed amounts due by today, made after the schedule was
};
// Every occurrence due by `today` plus the book's days ahead, oldest first;
// of running schedules whose asset and target are in the book.
std::vector<DueOccurrence> read_due_list(TallendoSQL& store, int64_t today);

// The occurrences not yet written or skipped whose due date is at most
// `until`, of every running schedule: those overdue too, which the forecast
// counts as written today.
std::vector<DueOccurrence> occurrences_ahead(TallendoSQL& store, int64_t until);

// The pure rule the two reads share: a schedule's occurrences due by
// `until` that its kept rows leave open, the count's end applied to written
// and skipped ones alike, and after a change of its repeat, none on or
// before the last one kept under the old one.
std::vector<Occurrence> open_occurrences(const rcdSchedule& schedule,
                                         const std::vector<rcdScheduleDone>& kept, int64_t until);
// The first open occurrence, overdue or ahead, for 次回.
std::optional<Occurrence> next_open_occurrence(const rcdSchedule& schedule,
                                               const std::vector<rcdScheduleDone>& kept);
