// Scheduled entries: the schedules themselves, and the occurrences that fall
// due, written or skipped as one action each. Every occurrence is kept with
// its schedule and period inside the action that writes or skips it, so none
// is ever written twice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/schedule_tables.h"
#include "store/store_errors.h"

class TallendoSQL;

inline constexpr const char* kScheduleSetLabel = "定期的な記帳の設定";
inline constexpr const char* kScheduleWriteLabel = "定期的な記帳";
inline constexpr const char* kScheduleSkipLabel = "記帳の見送り";

// A schedule as its window holds it.
struct ScheduleInput {
    std::string bikou;
    int64_t kind = 1;  // 1 支出, 2 収入, 3 a transfer from the asset to another
    std::optional<int64_t> sisan_id;
    std::optional<int64_t> target_id;  // the subcategory, or the other asset
    std::string kingaku_text;          // read as the entry form reads it
    bool estimate = false;
    ScheduleRule rule;
};

// Adds a schedule made on `today`, or changes the schedule `id`: a change
// applies from the first period not yet written or skipped, and one that
// names an asset and target in the book lifts a pause their deletion made.
// Throws ActionRefused naming the field and the reason, or saying that the
// schedule is no longer in the book.
int64_t create_schedule(TallendoSQL& store, const ScheduleInput& input, int64_t today);
void change_schedule(TallendoSQL& store, int64_t id, const ScheduleInput& input);
void delete_schedule(TallendoSQL& store, int64_t id);
// 停止 and 再開. A schedule paused because its asset or target went stays
// paused until it is changed to name one that is there.
void set_schedule_paused(TallendoSQL& store, int64_t id, bool paused);

// One occurrence to write as the due list's row holds it: its schedule and
// period, and the date, amount and note the user may have changed.
struct DueWrite {
    int64_t schedule_id = 0;
    int64_t period = 0;
    int64_t anchor = 0;
    int64_t date = 0;  // date number
    std::string kingaku_text;
    std::string bikou;
};
// Writes the occurrences as the entry form would (transfers as pairs,
// last-used values, every balance) and keeps each as written, in one action.
// Refuses the whole write, writing nothing, when one occurrence was written
// or skipped meanwhile, its schedule is gone or paused, or a value does not stand.
void write_due(TallendoSQL& store, const std::vector<DueWrite>& rows);

// The refusal of a write or skip whose list no longer shows the book: an
// occurrence kept, or a schedule, asset or target gone or paused meanwhile.
// The window reads its list again; a refused value keeps what the user typed.
class DueListChanged : public ActionRefused {
  public:
    using ActionRefused::ActionRefused;
};

struct DueKey {
    int64_t schedule_id = 0;
    int64_t period = 0;
    int64_t anchor = 0;
};
// Keeps the occurrences as skipped, so they are not offered again.
void skip_due(TallendoSQL& store, const std::vector<DueKey>& keys);

// "N 日前から表示": 0 to 31 days; 3 until set.
inline constexpr int64_t kDefaultDueDaysAhead = 3;
inline constexpr int64_t kMostDueDaysAhead = 31;
int64_t due_days_ahead(TallendoSQL& store);
void set_due_days_ahead(TallendoSQL& store, int64_t days);

// Steps of the asset and category operations, inside their actions: a
// schedule that books to what goes is paused and forgets it, so that a later
// row given the same Id is never booked by mistake; a merged subcategory's
// schedules book to the one it was merged into.
void pause_schedules_of_asset(TallendoSQL& store, int64_t sisan_id);
void pause_schedules_of_subcategories(TallendoSQL& store, const std::vector<int64_t>& himoku_ids);
void move_schedules_to_subcategory(TallendoSQL& store, int64_t source_id, int64_t target_id,
                                   int64_t target_kind);
