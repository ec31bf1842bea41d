/*
 * Works out budgets from stored rows held in memory, without touching the store. A row is either
 * for one month or from a month on, and a row without an amount means "no budget" and still takes
 * precedence over what it hides. The merges evaluate both sides month by month with the same
 * lookups and write a new row where the result changes. Months are nen * 100 + tuki, so comparing
 * the numbers compares the dates.
 */
#include "book/budget_rules.h"

#include <set>

std::optional<int64_t> budget_in(const std::vector<rcdBudget>& rows, int64_t month) {
    for (const rcdBudget& r : rows) {
        // Returned even when its amount is empty: that is how one month is taken out of a running
        // "from" budget.
        if (r.Scope == rcdBudget::month_only && r.Month == month) return r.Kingaku;
    }
    const rcdBudget* from = from_row_at(rows, month);
    return from != nullptr ? from->Kingaku : std::nullopt;
}

const rcdBudget* from_row_at(const std::vector<rcdBudget>& rows, int64_t month) {
    const rcdBudget* latest = nullptr;
    for (const rcdBudget& r : rows) {
        // With rows from 202401 and 202406, the month 202404 gives the one from 202401: the later
        // row has not started yet.
        if (r.Scope != rcdBudget::from_month || r.Month > month) continue;
        if (latest == nullptr || r.Month > latest->Month) latest = &r;
    }
    return latest;
}

bool carry_in(const std::vector<rcdBudgetCarry>& ticks, int64_t month) {
    const rcdBudgetCarry* latest = nullptr;
    for (const rcdBudgetCarry& t : ticks) {
        if (t.Month <= month && (latest == nullptr || t.Month > latest->Month)) latest = &t;
    }
    // Without a tick at or before the month, nothing is carried.
    return latest != nullptr && latest->Carry;
}

std::optional<int64_t> added(std::optional<int64_t> a, std::optional<int64_t> b) {
    // A missing side is not a zero: none and 500 give 500, while none and none stay none, so the
    // sum can still say "no budget".
    if (!a) return b;
    if (!b) return a;
    return *a + *b;
}

namespace {

// Passes over month-only rows, which must not leak into a "from" row and so into the months after
// it.
std::optional<int64_t> from_value(const std::vector<rcdBudget>& rows, int64_t month) {
    const rcdBudget* from = from_row_at(rows, month);
    return from != nullptr ? from->Kingaku : std::nullopt;
}

std::set<int64_t> months_of_scope(const std::vector<rcdBudget>& a, const std::vector<rcdBudget>& b,
                                  int64_t scope) {
    // A set, so a month found in both lists comes once and the months come in ascending order,
    // which the comparison with the previous sum needs.
    std::set<int64_t> months;
    for (const auto* rows : {&a, &b}) {
        for (const rcdBudget& r : *rows) {
            if (r.Scope == scope) months.insert(r.Month);
        }
    }
    return months;
}

}  // namespace

std::vector<rcdBudget> merged_budgets(const std::vector<rcdBudget>& source,
                                      const std::vector<rcdBudget>& target, int64_t target_id,
                                      const std::string& target_namae) {
    std::vector<rcdBudget> merged;
    // The "from" rows of both change the sum only where one of them starts.
    std::optional<int64_t> last;
    for (int64_t m : months_of_scope(source, target, rcdBudget::from_month)) {
        const std::optional<int64_t> sum = added(from_value(source, m), from_value(target, m));
        // Starting from none, this also skips a leading row without an amount. With 1000 from
        // 202401 in the source and 500 from 202403 in the target, the rows written are 1000 from
        // 202401 and 1500 from 202403.
        if (sum == last) continue;
        merged.push_back({target_id, m, rcdBudget::from_month, sum, target_namae});
        last = sum;
    }
    // A month of one row's own overrides the whole sum in that month.
    for (int64_t m : months_of_scope(source, target, rcdBudget::month_only)) {
        // Looks up both sides in full, so the side without a month-only row adds its running
        // budget: 300 for 202402 alone and 500 from 202401 give 800 for 202402.
        merged.push_back({target_id, m, rcdBudget::month_only,
                          added(budget_in(source, m), budget_in(target, m)), target_namae});
    }
    return merged;
}

std::optional<int64_t> category_budget_in(const CategoryBudgets& c, int64_t month) {
    // An own budget of 0 also counts as set and keeps the subcategories out.
    if (const std::optional<int64_t> own = budget_in(c.own, month)) return own;
    std::optional<int64_t> sum;
    for (const std::vector<rcdBudget>& s : c.subcategories) sum = added(sum, budget_in(s, month));
    return sum;
}

namespace {

// Every month in which one of the rows' budgets may change: where a row
// starts, and around a month of its own.
std::set<int64_t> change_months(const CategoryBudgets& a, const CategoryBudgets& b) {
    std::set<int64_t> months;
    for (const CategoryBudgets* c : {&a, &b}) {
        std::vector<const std::vector<rcdBudget>*> all{&c->own};
        for (const std::vector<rcdBudget>& s : c->subcategories) all.push_back(&s);
        for (const std::vector<rcdBudget>* rows : all) {
            for (const rcdBudget& r : *rows) {
                months.insert(r.Month);
                if (r.Scope == rcdBudget::month_only) {
                    // A month-only budget stops after its month, so the next month has to be
                    // evaluated too; going through BookMonth turns 202412 into 202501.
                    months.insert(shifted(BookMonth::of_key(r.Month), 1).key());
                }
            }
        }
    }
    return months;
}

}  // namespace

std::vector<rcdBudget> merged_category_budgets(const CategoryBudgets& source,
                                               const CategoryBudgets& target, int64_t target_id,
                                               const std::string& target_namae) {
    std::vector<rcdBudget> merged;
    std::optional<int64_t> last;
    for (int64_t m : change_months(source, target)) {
        std::optional<int64_t> value;
        // Where neither category has a budget of its own the value stays none. After an earlier
        // amount this writes a row without one, which ends the merged category's own budget and
        // lets its subcategories' sum show again.
        if (budget_in(source.own, m) || budget_in(target.own, m)) {
            value = added(category_budget_in(source, m), category_budget_in(target, m));
        }
        if (value == last) continue;
        // Written as "from" rows even where a month-only budget caused the change; the month after
        // it is in the set as well and restores the value.
        merged.push_back({target_id, m, rcdBudget::from_month, value, target_namae});
        last = value;
    }
    return merged;
}

BookCalendar calendar_of(std::optional<int64_t> start_day, std::optional<int64_t> year_start) {
    BookCalendar calendar;
    // Each setting is checked by itself, so one unusable value does not discard the other.
    if (start_day && is_start_day(*start_day)) calendar.start_day = *start_day;
    if (year_start && is_year_start(*year_start)) calendar.year_start = *year_start;
    return calendar;
}
