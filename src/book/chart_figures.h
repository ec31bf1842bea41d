// The figures of the three charts: the months of a year, the expense of each
// category, and the balance at each month's end. The first two are taken
// from the yearly report's grid, so they are the report's figures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "book/yearly_report.h"

class TallendoSQL;

// 月別の収支: the income, expense and net of each month of one year.
struct MonthlyBalance {
    int64_t year = 0;
    std::array<int64_t, 12> income{}, expense{}, net{};
    std::array<int64_t, 3> year_totals{};  // income, expense, net of the year
    bool has_entries = false;              // any income or expense in the year
};
MonthlyBalance monthly_balance(const YearlyGrid& grid, int64_t year);

// One bar of 費目別の支出: a category or a subcategory, its expense and its
// share in percent of the bars beside it.
struct Spending {
    std::string name;
    int64_t amount = 0;
    double share = 0;
};

struct CategorySpending {
    Spending category;
    std::vector<Spending> subcategories;  // largest first; shares of the category
};

// 費目別の支出: the categories of the expense block with an expense in the
// period, largest first.
struct CategoryExpenses {
    int64_t year = 0;
    int month = 0;  // 1 to 12, or 0 for the whole year
    std::vector<CategorySpending> categories;
    int64_t total = 0;  // of the categories listed
};
CategoryExpenses category_expenses(const YearlyGrid& grid, int64_t year, int month);

// 資産の推移: the balance at each month's end, from the first month with an
// entry to the last, months without entries included; with the months ahead
// (見通し) apart, when the schedules give any.
struct MonthEnd {
    int64_t year = 0;
    int month = 0;
    int64_t balance = 0;
};
struct AssetHistory {
    std::optional<int64_t> sisan_id;  // none: every asset together
    std::string name;                 // the asset's name, or empty for every asset
    std::vector<MonthEnd> points;
    // 見通し: the ends of the 12 months after the last point, which is then
    // today's month; empty when nothing is scheduled ahead.
    std::vector<MonthEnd> forecast = {};
};
// The balances start at the opening amounts and follow the months' changes;
// wrapping, like every total the program draws.
std::vector<MonthEnd> month_ends(int64_t opening, const std::vector<MonthChange>& changes);
// Of every asset the store lists, or of the asset `sisan_id`.
AssetHistory read_asset_history(TallendoSQL& store, std::optional<int64_t> sisan_id);

// How many month ends the forecast holds after today's month.
inline constexpr int kForecastMonths = 12;
// The same with the months ahead of `today` (a date number), when a running
// schedule falls due in them: the points end at today's month, written
// entries only; the forecast goes on from there with the entries dated
// later and every occurrence not yet written or skipped, an overdue one
// counted as written today. For every asset a transfer moves nothing.
AssetHistory read_asset_history(TallendoSQL& store, std::optional<int64_t> sisan_id, int64_t today);
// The rule it follows: the ends of the kForecastMonths months after `from`,
// starting at its balance and following `changes`; a change dated in or
// before `from`'s month counts in the first of them, one after the last is
// left out.
std::vector<MonthEnd> months_ahead(const MonthEnd& from, const std::vector<MonthChange>& changes);
