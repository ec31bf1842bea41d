#include "book/schedule_due.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "book/schedule_ops.h"
#include "store/TallendoSQL.h"
#include "text/entry_date.h"

namespace {

// What a schedule's kept rows leave open: the periods taken, and after a
// change of repeat the last anchor kept under another one, up to which
// everything counts as taken.
struct Kept {
    std::set<int64_t> periods;
    int64_t covered_to = 0;
    int64_t left = std::numeric_limits<int64_t>::max();  // the count's remainder
};

Kept kept_of(const rcdSchedule& s, const std::vector<rcdScheduleDone>& kept) {
    Kept k;
    for (const rcdScheduleDone& d : kept) {
        k.periods.insert(d.Period);
        if (repeat_of_period(d.Period) != s.Rule.repeat)
            k.covered_to = std::max(k.covered_to, d.Anchor);
    }
    if (s.Rule.end == ScheduleEnd::after_count) {
        k.left = s.Rule.count - static_cast<int64_t>(kept.size());
    }
    return k;
}

bool is_open(const Kept& k, const Occurrence& o) {
    return o.anchor > k.covered_to && k.periods.count(o.period) == 0;
}

// The count ends the schedule by what was written and skipped, so the rule
// itself runs on without it.
ScheduleRule uncounted(ScheduleRule rule) {
    if (rule.end == ScheduleEnd::after_count) rule.end = ScheduleEnd::never;
    return rule;
}

std::map<int64_t, std::vector<rcdScheduleDone>> kept_by_schedule(TallendoSQL& store) {
    std::map<int64_t, std::vector<rcdScheduleDone>> by;
    for (const rcdScheduleDone& d : store.read_schedule_done()) by[d.ScheduleId].push_back(d);
    return by;
}

// Whether the assets and subcategories the schedules name are in the book:
// each asset asked once, the subcategories read together on the first
// question. Many schedules share them, and every statement outside an
// action takes and drops the book's lock.
class PresentRows {
  public:
    explicit PresentRows(TallendoSQL& store) : store_(store) {}
    bool sisan(std::optional<int64_t> id) {
        if (!id) return false;
        const auto it = sisan_.find(*id);
        return it != sisan_.end() ? it->second
                                  : sisan_.emplace(*id, store_.sisan_exists(*id)).first->second;
    }
    bool koumoku(std::optional<int64_t> id) {
        if (!koumoku_) {
            koumoku_.emplace();
            const auto [expense, income] = store_.read_himoku_id_namae();
            for (const auto* rows : {&expense, &income}) {
                for (const HimokuIdNamae& r : *rows)
                    if (r.Ucount == 0) koumoku_->insert(r.Id);
            }
        }
        return id && koumoku_->count(*id) > 0;
    }

  private:
    TallendoSQL& store_;
    std::map<int64_t, bool> sisan_;
    std::optional<std::set<int64_t>> koumoku_;
};

// A running schedule whose asset and target are in the book.
bool can_fall_due(PresentRows& present, const rcdSchedule& s) {
    if (s.State != rcdSchedule::running || !present.sisan(s.SisanId)) return false;
    if (s.SyubetuNo == 3) return present.sisan(s.IdouSisanId) && s.IdouSisanId != s.SisanId;
    return present.koumoku(s.HimokuId);
}

std::vector<DueOccurrence> open_due(TallendoSQL& store, int64_t until, int64_t ticked_until) {
    const auto kept = kept_by_schedule(store);
    PresentRows present(store);
    std::vector<DueOccurrence> out;
    for (const rcdSchedule& s : store.read_schedules()) {
        if (!can_fall_due(present, s)) continue;
        const auto it = kept.find(s.Id);
        for (const Occurrence& o : open_occurrences(
                 s, it == kept.end() ? std::vector<rcdScheduleDone>{} : it->second, until)) {
            const bool ticked = !s.Estimate && o.due <= ticked_until && o.due >= s.Created;
            out.push_back({s, o, ticked});
        }
    }
    // The rows come by schedule, each schedule's in order: sorted by their
    // dates alone, so that no row with its schedule is moved more than once.
    std::vector<std::pair<int64_t, size_t>> order;
    order.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i) order.push_back({out[i].occurrence.due, i});
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DueOccurrence> sorted;
    sorted.reserve(out.size());
    for (const auto& [due, i] : order) sorted.push_back(std::move(out[i]));
    return sorted;
}

}  // namespace

std::vector<Occurrence> open_occurrences(const rcdSchedule& schedule,
                                         const std::vector<rcdScheduleDone>& kept, int64_t until) {
    Kept k = kept_of(schedule, kept);
    std::vector<Occurrence> out;
    for (const Occurrence& o : occurrences_until(uncounted(schedule.Rule), until)) {
        if (!is_open(k, o)) continue;
        if (k.left-- <= 0) break;
        out.push_back(o);
    }
    return out;
}

std::optional<Occurrence> next_open_occurrence(const rcdSchedule& schedule,
                                               const std::vector<rcdScheduleDone>& kept) {
    const Kept k = kept_of(schedule, kept);
    if (k.left <= 0) return std::nullopt;
    const ScheduleRule rule = uncounted(schedule.Rule);
    // The kept ones come first as a rule: this walks past them.
    for (int64_t i = 0;; ++i) {
        const std::optional<Occurrence> o = nth_occurrence(rule, i);
        if (!o) return std::nullopt;
        if (is_open(k, *o)) return o;
    }
}

std::vector<ScheduleRow> read_schedule_rows(TallendoSQL& store) {
    const auto kept = kept_by_schedule(store);
    std::vector<ScheduleRow> rows;
    for (rcdSchedule& s : store.read_schedules()) {
        ScheduleRow row{std::move(s), std::nullopt};
        if (row.schedule.State == rcdSchedule::running) {
            const auto it = kept.find(row.schedule.Id);
            row.next = next_open_occurrence(
                row.schedule, it == kept.end() ? std::vector<rcdScheduleDone>{} : it->second);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<DueOccurrence> read_due_list(TallendoSQL& store, int64_t today) {
    return open_due(store, add_days(today, due_days_ahead(store)), today);
}

std::vector<DueOccurrence> occurrences_ahead(TallendoSQL& store, int64_t until) {
    return open_due(store, until, until);
}
