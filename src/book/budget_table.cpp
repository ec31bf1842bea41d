/*
 * Builds the budget window's whole table by reading the store: read_budget_table fixes the months,
 * lists the rows, filters the stored budgets, sums the entries and only then works out the lines,
 * the page totals and the pace. The helpers share Sources, which pairs the filtered budgets and
 * ticks with the sums per row and month. The order matters, since carry-over chains are found from
 * budgets and ticks alone and tell how far back the sums must be read.
 */
#include "book/budget_table.h"

#include <map>
#include <set>
#include <unordered_map>

#include "book/budget_rules.h"
#include "store/TallendoSQL.h"
#include "text/entry_date.h"

namespace {

// The stored budgets that still belong to their row, by Id.
struct StoredBudgets {
    std::unordered_map<int64_t, std::vector<rcdBudget>> budgets;
    std::unordered_map<int64_t, std::vector<rcdBudgetCarry>> ticks;
    std::vector<std::string> skipped;
    int64_t earliest = 0;  // the earliest month of any budget; 0 for none
};

// A budget is matched by Id and by name, because an Id can come to name another row; one whose
// name differs is left out rather than shown on the wrong row. Its name goes to skipped, while a
// tick that fails the same test is dropped without a notice.
StoredBudgets stored_budgets(TallendoSQL& store, const std::vector<rcdHimoku>& himoku) {
    std::unordered_map<int64_t, const rcdHimoku*> by_id;
    for (const rcdHimoku& h : himoku) by_id[h.Id] = &h;
    StoredBudgets out;
    std::set<std::pair<int64_t, std::string>> told;
    for (rcdBudget& b : store.read_budgets()) {
        const auto it = by_id.find(b.HimokuId);
        if (it == by_id.end() || it->second->Namae != b.Namae) {
            // A row may have budgets for many months, so each pair of Id and name is told once:
            // twelve left-out months of one category give one entry in skipped.
            if (told.insert({b.HimokuId, b.Namae}).second) out.skipped.push_back(b.Namae);
            continue;
        }
        if (out.earliest == 0 || b.Month < out.earliest) out.earliest = b.Month;
        out.budgets[b.HimokuId].push_back(std::move(b));
    }
    for (rcdBudgetCarry& t : store.read_budget_carries()) {
        const auto it = by_id.find(t.HimokuId);
        if (it != by_id.end() && it->second->Namae == t.Namae) {
            out.ticks[t.HimokuId].push_back(std::move(t));
        }
    }
    return out;
}

// What one line is made of: its row and, for a category, its subcategories.
struct LineRows {
    rcdHimoku row;
    std::vector<rcdHimoku> subcategories;  // none for a subcategory's line
};

// The figures' sources: the budgets and the sums per subcategory and month.
struct Sources {
    const StoredBudgets& stored;
    std::map<std::pair<int64_t, int64_t>, int64_t> actual;  // (Id, month) → sum

    std::optional<int64_t> own(int64_t id, int64_t month) const {
        const auto it = stored.budgets.find(id);
        return it == stored.budgets.end() ? std::nullopt : budget_in(it->second, month);
    }
    bool tick(int64_t id, int64_t month) const {
        const auto it = stored.ticks.find(id);
        return it != stored.ticks.end() && carry_in(it->second, month);
    }
    // A category's own budget, else the sum of its subcategories'.
    std::optional<int64_t> budget(const LineRows& line, int64_t month, bool* derived) const {
        if (const std::optional<int64_t> b = own(line.row.Id, month)) return b;
        std::optional<int64_t> sum;
        for (const rcdHimoku& r : line.subcategories) sum = added(sum, own(r.Id, month));
        if (derived != nullptr && sum) *derived = true;
        return sum;
    }
    // With subcategories only their sums count, and the category's own Id is not looked up. A
    // month without entries counts as 0.
    int64_t actual_of(const LineRows& line, int64_t month) const {
        if (line.subcategories.empty()) return lookup(line.row.Id, month);
        int64_t sum = 0;
        for (const rcdHimoku& r : line.subcategories) sum += lookup(r.Id, month);
        return sum;
    }
    int64_t lookup(int64_t id, int64_t month) const {
        const auto it = actual.find({id, month});
        return it == actual.end() ? 0 : it->second;
    }
};

// The first month of the run of ticked months with a budget that ends in
// `month`: what is carried into `month` starts there at 0.
BookMonth chain_start(const Sources& s, const LineRows& line, BookMonth month) {
    // A month without its own tick or budget is its own start, so nothing is carried into it.
    if (!s.tick(line.row.Id, month.key()) || !s.budget(line, month.key(), nullptr)) return month;
    BookMonth first = month;
    for (;;) {
        const BookMonth before = shifted(first, -1);
        // The floor that ends the walk back: no stored budget lies before the earliest month, so
        // no chain can reach past it.
        if (s.stored.earliest == 0 || before.key() < s.stored.earliest) break;
        if (!s.tick(line.row.Id, before.key()) || !s.budget(line, before.key(), nullptr)) break;
        first = before;
    }
    return first;
}

// Runs the chain forward, each month passing on budget + carried − actual, so an overspent month
// lowers the next. With budgets of 10,000 and actuals of 8,000 and 13,000 in the two months
// before, the amount goes 0, 2,000, then −1,000.
int64_t carried_into(const Sources& s, const LineRows& line, BookMonth month) {
    int64_t carried = 0;
    for (BookMonth m = chain_start(s, line, month); m < month; m = shifted(m, 1)) {
        // The budget can be dereferenced because chain_start only walks over months that have one.
        carried = *s.budget(line, m.key(), nullptr) + carried - s.actual_of(line, m.key());
    }
    return carried;
}

// Leaves remaining and percent unset without a budget. Budget 10,000, carried −2,000 and actual
// 6,600 give 8,000 available, 1,400 remaining and 82 percent (82.5 cut off). When 0 or less is
// available there is no percentage, which also avoids dividing by zero.
void finish(BudgetFigures& f) {
    if (!f.budget) return;
    const int64_t available = *f.budget + f.carried;
    f.remaining = available - f.actual;
    if (available > 0) f.used_percent = f.actual * 100 / available;
    f.over = *f.remaining < 0;
}

BudgetFigures figures_of(const Sources& s, const LineRows& line,
                         const std::vector<BookMonth>& months, bool with_carry) {
    BudgetFigures f;
    bool any_own = false;
    for (const BookMonth& m : months) {
        bool derived = false;
        f.budget = added(f.budget, s.budget(line, m.key(), &derived));
        // One month with a budget of the row's own is enough for the whole span not to count as
        // derived.
        any_own = any_own || (!derived && s.own(line.row.Id, m.key()));
        f.actual += s.actual_of(line, m.key());
    }
    f.derived = f.budget && !any_own;
    if (with_carry && f.budget && s.tick(line.row.Id, months.front().key())) {
        f.carried = carried_into(s, line, months.front());
    }
    finish(f);
    return f;
}

// A page's lines in display order, each category followed by its
// subcategories, from the lists the yearly report reads: no cache is built.
std::vector<LineRows> lines_of_kind(const std::vector<HimokuIdNamae>& rows, int64_t kind) {
    std::vector<LineRows> lines;
    size_t category = 0;
    for (const HimokuIdNamae& r : rows) {
        const rcdHimoku row{r.Id, kind, r.Namae, 0, r.Ucount, 0, 0};
        if (is_category(r)) {
            category = lines.size();
        } else if (!lines.empty() && is_category(lines[category].row)) {
            // A subcategory joins the last category seen; when the list opens with a subcategory,
            // lines[category] is no category and the row stands alone.
            lines[category].subcategories.push_back(row);
        }
        lines.push_back({row, {}});
    }
    return lines;
}

// The named months whose sums the figures need: those shown and, with
// carry-over, the months each carried amount runs back to.
std::pair<BookMonth, BookMonth> months_to_sum(const Sources& s, const BudgetTable& t,
                                              const std::vector<LineRows>& lines) {
    BookMonth first = t.months.front();
    // A year is shown without carry-over, so its own months suffice. For one month the longest
    // chain decides: with chains from January and March, an April view reads from January.
    if (!t.period.whole_year) {
        for (const LineRows& line : lines) {
            const BookMonth start = chain_start(s, line, first);
            if (start < first) first = start;
        }
    }
    return {first, t.months.back()};
}

// One GROUP BY over the months' entries, each sum put in its named month
// and counted only for a row of the entry's kind, as the yearly report does.
void read_actuals(TallendoSQL& store, const BookCalendar& calendar,
                  std::pair<BookMonth, BookMonth> months, const std::vector<LineRows>& lines,
                  Sources& s) {
    std::unordered_map<int64_t, int64_t> kind_of;
    for (const LineRows& line : lines) kind_of[line.row.Id] = line.row.SyubetuNo;
    const DateParts first = date_of_number(dates_of(calendar, months.first).first);
    const DateParts last = date_of_number(dates_of(calendar, months.second).last);
    for (const PeriodSum& p : store.read_period_sums(
             first.nen * 100 + first.tuki, last.nen * 100 + last.tuki, calendar.start_day)) {
        const auto kind = kind_of.find(p.HimokuNo);
        if (kind == kind_of.end() || kind->second != p.SyubetuNo) continue;
        // The sums come per calendar month in two parts, before the start day and from it on, and
        // one date out of each part is enough to find its named month. With start day 25, November
        // from the 25th goes to December.
        const BookMonth named = book_month_of(
            calendar, date_number(p.Nen, p.Tuki, p.at_or_after_start ? calendar.start_day : 1));
        // Whole calendar months were read, so parts outside the named months come along: for
        // December alone, November before the 25th is dropped here.
        if (named < months.first || months.second < named) continue;
        s.actual[{p.HimokuNo, named.key()}] += p.Kingaku;
    }
}

BudgetPage page_of(const Sources& s, const BudgetTable& t, int64_t kind,
                   const std::vector<LineRows>& lines) {
    BudgetPage page;
    page.kind = kind;
    for (const LineRows& line : lines) {
        if (line.row.SyubetuNo != kind) continue;
        BudgetLine out{line.row.Id, line.row.Namae, is_category(line.row),
                       s.tick(line.row.Id, t.months.front().key()),
                       figures_of(s, line, t.months, !t.period.whole_year)};
        // Only categories are added up, as adding their subcategories too would count the same
        // entries twice. A category without a budget still adds its actual to the total.
        if (out.is_category) {
            BudgetFigures& total = page.total;
            total.budget = added(total.budget, out.figures.budget);
            total.carried += out.figures.carried;
            total.actual += out.figures.actual;
        }
        page.lines.push_back(std::move(out));
    }
    finish(page.total);
    return page;
}

std::optional<BudgetPace> pace_of(const BudgetTable& t, int64_t today) {
    if (t.period.whole_year || book_month_of(t.calendar, today) != t.period.month) return {};
    if (!t.expense.total.remaining) return {};
    BudgetPace pace;
    pace.days_left = days_left(t.calendar, t.period.month, today);
    const int64_t remaining = *t.expense.total.remaining;
    if (remaining < 0) {
        pace.overspent = -remaining;
    } else {
        // Today lies in the month shown and is counted itself, so the divisor is at least 1;
        // 10,000 left over 3 days gives 3,333.
        pace.per_day = remaining / pace.days_left;
    }
    return pace;
}

}  // namespace

BookCalendar read_book_calendar(TallendoSQL& store) {
    return calendar_of(store.read_book_setting(kSettingStartDay),
                       store.read_book_setting(kSettingYearStart));
}

BudgetTable read_budget_table(TallendoSQL& store, const BudgetPeriod& period, int64_t today) {
    BudgetTable t;
    t.calendar = read_book_calendar(store);
    t.period = period;
    t.budget_year = budget_year_of(t.calendar, period.month);
    if (period.whole_year) {
        const std::array<BookMonth, 12> year = months_of_budget_year(t.calendar, t.budget_year);
        t.months.assign(year.begin(), year.end());
    } else {
        t.months = {period.month};
    }
    t.dates = {dates_of(t.calendar, t.months.front()).first,
               dates_of(t.calendar, t.months.back()).last};
    const auto [expense_rows, income_rows] = store.read_himoku_id_namae();
    std::vector<LineRows> lines = lines_of_kind(expense_rows, kind_sisyutu);
    const std::vector<LineRows> income = lines_of_kind(income_rows, kind_syuunyuu);
    // Both kinds share one list so that a single read of the sums covers them; page_of parts them
    // again by kind.
    lines.insert(lines.end(), income.begin(), income.end());
    std::vector<rcdHimoku> rows;
    for (const LineRows& line : lines) rows.push_back(line.row);
    const StoredBudgets stored = stored_budgets(store, rows);
    // Sources holds a reference to stored, so stored must outlive it. Its sums start empty and
    // read_actuals must fill them before page_of runs.
    Sources s{stored, {}};
    read_actuals(store, t.calendar, months_to_sum(s, t, lines), lines, s);
    t.expense = page_of(s, t, kind_sisyutu, lines);
    t.income = page_of(s, t, kind_syuunyuu, lines);
    t.pace = pace_of(t, today);
    t.skipped = stored.skipped;
    return t;
}
