// The budget window's operations, each one action under the label
// "予算の設定", undone and redone as one; and the steps the category
// operations take to carry the budgets along. A refusal throws ActionRefused
// with the notice to show, before anything is written; HimokuChanged when
// the row is no longer in the book as the window listed it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/TallendoCommons.h"
#include "text/book_month.h"

class TallendoSQL;

inline constexpr const char* kBudgetActionLabel = "予算の設定";

// "この月から毎月" or "この月だけ".
enum class BudgetScope { from_this_month, this_month_only };

// The amount as the entry form reads it; a negative one is refused.
void set_budget(TallendoSQL& store, int64_t himoku_id, BookMonth month, BudgetScope scope,
                const std::string& amount_text);
void remove_budget(TallendoSQL& store, int64_t himoku_id, BookMonth month, BudgetScope scope);
// Every budget of the month before into `month` only; a row that already has
// a budget in `month` keeps it.
void copy_previous_month(TallendoSQL& store, BookMonth month);
// The tick "残りを翌月に繰り越す" from `month` on.
void set_carry(TallendoSQL& store, int64_t himoku_id, BookMonth month, bool carry);
// 月の開始日 (1 to 28) and 年の始まり (1 or 4).
void set_start_day(TallendoSQL& store, int64_t day);
void set_year_start(TallendoSQL& store, int64_t month);

// Steps inside a category operation's own action.
// The removed rows' budgets and ticks go with them.
void drop_budgets(TallendoSQL& store, const std::vector<int64_t>& himoku_ids);
// The source subcategory's budgets are added to the target's, month by
// month, and go.
void merge_budgets(TallendoSQL& store, const rcdHimoku& source, const rcdHimoku& target);
// The same for two categories, before the source's subcategories move under
// the target: each category's budget is its own or its subcategories' sum.
void merge_category_budgets(TallendoSQL& store, const rcdHimoku& source,
                            const std::vector<rcdHimoku>& source_subcategories,
                            const rcdHimoku& target,
                            const std::vector<rcdHimoku>& target_subcategories);
