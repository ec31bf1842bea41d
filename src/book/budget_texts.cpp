/*
 * Turns the budget figures into the window's Japanese wording, without reading the store or
 * working out the amounts anew. An absent share or remaining amount, or a carry of 0, becomes an
 * empty string. Remaining and carried amounts both go through signed_amount, so they show the same
 * minus sign.
 */
#include "book/budget_texts.h"

#include "text/entry_date.h"
#include "text/text_rules.h"

namespace {

// The minus sign the page writes before an amount, not a hyphen.
const char* const kMinus = "\u2212";

// The sign is split off first so that grouped_amount gets a positive number: −1500 becomes 1,500
// behind the page's minus sign.
std::string signed_amount(int64_t amount) {
    if (amount < 0) return kMinus + grouped_amount(-amount);
    return grouped_amount(amount);
}

std::string month_day(int64_t date) {
    const DateParts d = date_of_number(date);
    return std::to_string(d.tuki) + "月" + std::to_string(d.hi) + "日";
}

}  // namespace

std::string month_label(BookMonth month) {
    return std::to_string(month.nen) + "年" + std::to_string(month.tuki) + "月";
}

std::string budget_year_label(const BookCalendar& calendar, int64_t year) {
    return std::to_string(year) + (calendar.year_start == 1 ? "年" : "年度");
}

std::string dates_label(const BookCalendar& calendar, const DateSpan& dates) {
    if (calendar.start_day == 1) return {};
    return month_day(dates.first) + "\u301c" + month_day(dates.last);
}

std::string carried_label(int64_t carried) {
    if (carried == 0) return {};
    // signed_amount writes only a minus, so the plus is added here.
    return std::string("繰越 ") + (carried > 0 ? "+" : "") + signed_amount(carried);
}

std::string used_label(const BudgetFigures& figures) {
    if (!figures.used_percent) return {};
    return std::to_string(*figures.used_percent) + "%";
}

std::string remaining_label(const BudgetFigures& figures) {
    if (!figures.remaining) return {};
    const std::string amount = signed_amount(*figures.remaining);
    return figures.over ? amount + " 超過" : amount;
}

BudgetNotice skipped_notice(const std::vector<std::string>& names) {
    std::string listed;
    for (const std::string& n : names) listed += (listed.empty() ? "" : "、") + n;
    return {"使われていない予算",
            "次の予算は、費目か項目がほかのプログラムで削除または変更されたため、"
            "使われていません。\n" +
                listed};
}

std::string pace_label(const BudgetPace& pace) {
    // overspent stays 0 unless the page is over its budget, so it picks the sentence; a remaining
    // of exactly 0 reads as 0 円 a day.
    if (pace.overspent > 0) return "予算を " + grouped_amount(pace.overspent) + " 円超えています";
    return "残り " + std::to_string(pace.days_left) + " 日\u30001日あたり " +
           grouped_amount(pace.per_day) + " 円まで使えます";
}
