// What the budget window shows for a named month or a budget year: every
// category with its subcategories under it, expense page then income page,
// with 予算, 実績, 残り and 使った割合, the pages' totals, and for the
// current month the pace line's figures. Read afresh on each call; the
// window only shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/book_month.h"

class TallendoSQL;

struct BudgetPeriod {
    BookMonth month;          // the month shown, or a month of the year shown
    bool whole_year = false;  // 年間: the budget year `month` belongs to
};

struct BudgetFigures {
    std::optional<int64_t> budget;  // 予算; none where the row has none
    // A category's budget that is the sum of its subcategories', not its
    // own: the window shows it grey.
    bool derived = false;
    int64_t carried = 0;  // 繰越: what earlier months left (+) or overspent (−)
    int64_t actual = 0;   // 実績
    // 残り: budget + carried − actual; none without a budget.
    std::optional<int64_t> remaining;
    // 使った割合 in whole percent, rounded down; none without a budget above 0.
    std::optional<int64_t> used_percent;
    bool over = false;  // 残り below 0: "超過"
};

struct BudgetLine {
    int64_t himoku_id = 0;  // the row's Id, the window's item data
    std::string namae;
    bool is_category = false;
    bool carry = false;  // the tick "残りを翌月に繰り越す" in the month shown
    BudgetFigures figures;
};

struct BudgetPage {
    int64_t kind = 0;  // kind_sisyutu or kind_syuunyuu
    std::vector<BudgetLine> lines;
    BudgetFigures total;  // of the category lines alone
};

// "残り N 日　1日あたり X 円まで使えます", or "予算を X 円超えています".
struct BudgetPace {
    int64_t days_left = 0;  // today counted
    int64_t per_day = 0;    // the expense page's remaining / days_left, rounded down
    int64_t overspent = 0;  // above 0 when the expense page is over its budget
};

struct BudgetTable {
    BookCalendar calendar;
    BudgetPeriod period;
    std::vector<BookMonth> months;  // the named months shown
    DateSpan dates;                 // the days they cover
    int64_t budget_year = 0;        // the year of the months shown
    BudgetPage expense;
    BudgetPage income;
    std::optional<BudgetPace> pace;  // the current month only, with an expense budget
    // The stored names of budgets left out because their category is gone
    // or its Id now names another row: the window tells them once.
    std::vector<std::string> skipped;
};

// The book's 月の開始日 and 年の始まり as stored, the defaults where none.
BookCalendar read_book_calendar(TallendoSQL& store);

// `today` as year * 10000 + month * 100 + day.
BudgetTable read_budget_table(TallendoSQL& store, const BudgetPeriod& period, int64_t today);
