// The tables of our own that hold the budgets and the book's month and year
// settings. Other programs that read the book ignore them; the store creates
// them with the first write that needs them, so a book that never had a
// budget stays as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Budget: one row per category or subcategory, named month and scope.
// Month is nen * 100 + tuki of the named month. Namae is the row's name when
// the budget was written: a budget whose Id another program deleted and gave
// out again is told apart by it.
struct rcdBudget {
    enum Scope : int64_t { from_month = 0, month_only = 1 };
    int64_t HimokuId = 0;
    int64_t Month = 0;
    int64_t Scope = from_month;
    std::optional<int64_t> Kingaku;  // none: no budget from (or in) that month
    std::string Namae;
};

// BudgetCarry: the tick "残りを翌月に繰り越す" of a row, from Month on;
// Namae as in Budget, so that a reused Id does not inherit the tick.
struct rcdBudgetCarry {
    int64_t HimokuId = 0;
    int64_t Month = 0;
    bool Carry = false;
    std::string Namae;
};

// BookSetting's names.
inline constexpr const char* kSettingStartDay = "month_start_day";
inline constexpr const char* kSettingYearStart = "year_start_month";

// One sum of the budgets' figures: the entries of one kind and subcategory
// in one calendar month, on the days before the named month's start day
// (at_or_after_start false) or from it on.
struct PeriodSum {
    int64_t Nen = 0;
    int64_t Tuki = 0;
    bool at_or_after_start = false;
    int64_t SyubetuNo = 0;
    int64_t HimokuNo = 0;
    int64_t Kingaku = 0;
};
