// The rules of the budgets kept in the book: which stored row gives a
// month's budget, whether a row carries what is left into the next month,
// and what a merge makes of two rows' budgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/budget_tables.h"
#include "text/book_month.h"

// The budget of one row (its stored rows, any order) in the named month
// `month` (nen * 100 + tuki): its row for that month only, if any, else its
// latest row "from this month on" at or before it. None: no budget.
std::optional<int64_t> budget_in(const std::vector<rcdBudget>& rows, int64_t month);
// The latest "from this month on" row at or before `month`; none when there is none.
const rcdBudget* from_row_at(const std::vector<rcdBudget>& rows, int64_t month);

// Whether one row's tick (its stored ticks, any order) is set in `month`:
// its latest tick at or before it.
bool carry_in(const std::vector<rcdBudgetCarry>& ticks, int64_t month);

// Budgets added month by month: none and none stay none.
std::optional<int64_t> added(std::optional<int64_t> a, std::optional<int64_t> b);

// The rows that give `target` in every month the sum of both rows' budgets,
// written under the target's Id and name.
std::vector<rcdBudget> merged_budgets(const std::vector<rcdBudget>& source,
                                      const std::vector<rcdBudget>& target, int64_t target_id,
                                      const std::string& target_namae);

// A category's budgets in every month, its own where set, else the sum of
// its subcategories': the rows of each.
struct CategoryBudgets {
    std::vector<rcdBudget> own;
    std::vector<std::vector<rcdBudget>> subcategories;
};
std::optional<int64_t> category_budget_in(const CategoryBudgets& c, int64_t month);

// The rows that give the merged category, whose subcategories are both
// categories' own, the sum of both categories' budgets in every month where
// either had one of its own; elsewhere the subcategories' sum speaks.
std::vector<rcdBudget> merged_category_budgets(const CategoryBudgets& source,
                                               const CategoryBudgets& target, int64_t target_id,
                                               const std::string& target_namae);

// The book's month and year from its stored settings: the defaults (1日,
// 1月) where a setting is missing or holds a value the book cannot use.
BookCalendar calendar_of(std::optional<int64_t> start_day, std::optional<int64_t> year_start);
