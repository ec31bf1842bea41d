// The budget window's own texts made from its figures, so that the window
// only shows them: the period, the dates it covers, what was carried, the
// share used and the pace line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/budget_table.h"

// "2026年12月"; the year "2026年" or, starting in April, "2026年度".
std::string month_label(BookMonth month);
std::string budget_year_label(const BookCalendar& calendar, int64_t year);
// "11月25日〜12月24日"; empty with start day 1, where the month says it all.
std::string dates_label(const BookCalendar& calendar, const DateSpan& dates);
// "繰越 +3,200", "繰越 −1,500"; empty when nothing is carried.
std::string carried_label(int64_t carried);
// "82%"; empty without a share.
std::string used_label(const BudgetFigures& figures);
// "−1,200 超過" for a row over its budget, else the grouped amount.
std::string remaining_label(const BudgetFigures& figures);
// "残り N 日　1日あたり X 円まで使えます", or "予算を X 円超えています".
std::string pace_label(const BudgetPace& pace);

// The notice the window gives once for the budgets a read left out
// (BudgetTable::skipped): a short caption, the names in the message.
struct BudgetNotice {
    std::string caption;
    std::string message;
};
BudgetNotice skipped_notice(const std::vector<std::string>& names);
