#include "book/chart_figures.h"

#include <algorithm>

#include "store/TallendoSQL.h"
#include "store/store_caches.h"

namespace {

// Where the grid's three total rows are: income, expense, balance.
std::array<size_t, 3> total_rows(const YearlyGrid& grid) {
    std::array<size_t, 3> at{};
    size_t found = 0;
    for (size_t r = 0; r < grid.rows.size() && found < 3; ++r) {
        if (grid.rows[r].kind == YearlyRowKind::total) at[found++] = r;
    }
    return at;
}

int64_t cell_or_zero(const YearlyRow& row, size_t column) {
    return row.cells[column].value_or(0);
}

// Shares in percent of what the list holds, the largest first; equal
// amounts keep the report's order.
void sort_with_shares(std::vector<Spending>& list, int64_t total) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Spending& a, const Spending& b) { return a.amount > b.amount; });
    for (Spending& s : list) {
        s.share =
            total > 0 ? static_cast<double>(s.amount) * 100.0 / static_cast<double>(total) : 0;
    }
}

// A category's expense is the sum of its subcategory rows, as the report
// shows them under its row.
void add_subcategory(CategorySpending& category, const YearlyRow& row, size_t column) {
    if (!row.cells[column]) return;
    category.category.amount =
        wrapping_balance_after(category.category.amount, kind_syuunyuu, *row.cells[column]);
    category.subcategories.push_back({row.label, *row.cells[column], 0});
}

}  // namespace

MonthlyBalance monthly_balance(const YearlyGrid& grid, int64_t year) {
    MonthlyBalance out;
    out.year = year;
    const auto at = total_rows(grid);
    for (size_t m = 0; m < 12; ++m) {
        out.income[m] = cell_or_zero(grid.rows[at[0]], m);
        out.expense[m] = cell_or_zero(grid.rows[at[1]], m);
        out.net[m] = cell_or_zero(grid.rows[at[2]], m);
        if (out.income[m] != 0 || out.expense[m] != 0) out.has_entries = true;
    }
    for (size_t k = 0; k < 3; ++k) out.year_totals[k] = cell_or_zero(grid.rows[at[k]], 12);
    return out;
}

CategoryExpenses category_expenses(const YearlyGrid& grid, int64_t year, int month) {
    CategoryExpenses out;
    out.year = year;
    out.month = month;
    const size_t column = month >= 1 && month <= 12 ? static_cast<size_t>(month - 1) : 12;
    const auto at = total_rows(grid);
    // The expense block lies between the blank row after the income total
    // and the blank row before the expense total.
    std::vector<CategorySpending> all;
    for (size_t r = at[0] + 2; r + 1 < at[1]; ++r) {
        const YearlyRow& row = grid.rows[r];
        // A subcategory listed before any category has none to be shown under.
        if (row.kind == YearlyRowKind::category || all.empty()) {
            all.push_back(
                {{row.kind == YearlyRowKind::category ? row.label : "（費目なし）", 0, 0}, {}});
        }
        if (row.kind == YearlyRowKind::subcategory) add_subcategory(all.back(), row, column);
    }
    std::vector<Spending> listed;
    for (CategorySpending& c : all) {
        if (c.subcategories.empty() || c.category.amount == 0) continue;
        sort_with_shares(c.subcategories, c.category.amount);
        out.total = wrapping_balance_after(out.total, kind_syuunyuu, c.category.amount);
        out.categories.push_back(std::move(c));
    }
    std::stable_sort(out.categories.begin(), out.categories.end(),
                     [](const CategorySpending& a, const CategorySpending& b) {
                         return a.category.amount > b.category.amount;
                     });
    for (CategorySpending& c : out.categories) {
        c.category.share = out.total > 0 ? static_cast<double>(c.category.amount) * 100.0 /
                                               static_cast<double>(out.total)
                                         : 0;
    }
    return out;
}

std::vector<MonthEnd> month_ends(int64_t opening, const std::vector<MonthChange>& changes) {
    // Months counted from year 0; a month number outside 1 to 12 written by
    // another program counts at the month it reaches.
    const auto index = [](const MonthChange& c) { return c.Nen * 12 + (c.Tuki - 1); };
    std::vector<MonthChange> ordered = changes;
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [&](const MonthChange& a, const MonthChange& b) { return index(a) < index(b); });
    std::vector<MonthEnd> points;
    int64_t balance = opening;
    size_t next = 0;
    for (int64_t m = ordered.empty() ? 0 : index(ordered.front());
         !ordered.empty() && m <= index(ordered.back()); ++m) {
        for (; next < ordered.size() && index(ordered[next]) <= m; ++next) {
            balance = wrapping_balance_after(balance, kind_syuunyuu, ordered[next].plus);
            balance = wrapping_balance_after(balance, kind_sisyutu, ordered[next].minus);
        }
        const int64_t y = m >= 0 ? m / 12 : (m - 11) / 12;
        points.push_back({y, static_cast<int>(m - y * 12) + 1, balance});
    }
    return points;
}

AssetHistory read_asset_history(TallendoSQL& store, std::optional<int64_t> sisan_id) {
    AssetHistory out;
    out.sisan_id = sisan_id;
    int64_t opening = 0;
    for (const rcdSisan& s : StoreCaches(store).SisanTblValues) {
        if (sisan_id && s.Id != *sisan_id) continue;
        opening = wrapping_balance_after(opening, kind_syuunyuu, s.SyokiKingaku);
        if (sisan_id) out.name = s.Namae;
    }
    out.points = month_ends(opening, store.read_month_changes(sisan_id));
    return out;
}
