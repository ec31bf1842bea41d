// The budget window's texts from its figures, as the page writes them.
#include "book/budget_texts.h"

#include <gtest/gtest.h>

namespace {

// Checks the wording the budget window shows: each label function gets figures set by hand and its
// text is compared whole, with no book opened. A period is named after the month it ends in, so
// with months starting on the 25th, December 2026 runs from Nov 25 to Dec 24. When the period is
// simply the calendar month, its dates are left blank.
TEST(BudgetTexts, NameThePeriodAndItsDates) {
    EXPECT_EQ(month_label({2026, 12}), "2026年12月");
    EXPECT_EQ(budget_year_label({1, 1}, 2026), "2026年");
    EXPECT_EQ(budget_year_label({25, 4}, 2026), "2026年度");
    const BookCalendar pay_day{25, 1};
    EXPECT_EQ(dates_label(pay_day, dates_of(pay_day, {2026, 12})), "11月25日\u301c12月24日");
    const BookCalendar first{1, 1};
    EXPECT_EQ(dates_label(first, dates_of(first, {2026, 12})), "");
}

struct FiguresCase {
    int64_t carried;
    std::optional<int64_t> remaining;
    bool over;
    std::optional<int64_t> percent;
    const char* carried_text;
    const char* remaining_text;
    const char* used_text;
};

class FigureTexts : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(FigureTexts, SignTheAmountsAndSayOverspendingInWords) {
    const FiguresCase& c = GetParam();
    BudgetFigures f;
    f.budget = 10000;
    f.carried = c.carried;
    f.remaining = c.remaining;
    f.over = c.over;
    f.used_percent = c.percent;
    EXPECT_EQ(carried_label(f.carried), c.carried_text);
    EXPECT_EQ(remaining_label(f), c.remaining_text);
    EXPECT_EQ(used_label(f), c.used_text);
}

// Zero and absent differ: a carry-over of 0 is left blank, a remaining 0 is written "0", and
// nullopt blanks the remaining and used texts. Negative amounts take the minus sign U+2212, not a
// hyphen.
INSTANTIATE_TEST_SUITE_P(
    Rows, FigureTexts,
    ::testing::Values(FiguresCase{3200, 5200, false, 61, "繰越 +3,200", "5,200", "61%"},
                      FiguresCase{-1500, -1200, true, 113, "繰越 \u22121,500", "\u22121,200 超過",
                                  "113%"},
                      FiguresCase{0, 0, false, 100, "", "0", "100%"},
                      FiguresCase{0, std::nullopt, false, std::nullopt, "", "", ""}));

TEST(BudgetTexts, ThePaceLineSharesWhatIsLeftOrSaysTheOverspending) {
    // The third figure is the overspending; when it is above 0 it replaces the daily allowance.
    EXPECT_EQ(pace_label({12, 4166, 0}), "残り 12 日\u30001日あたり 4,166 円まで使えます");
    EXPECT_EQ(pace_label({3, 0, 25000}), "予算を 25,000 円超えています");
}

TEST(BudgetTexts, TheNoticeOfLeftOutBudgetsNamesEachOnce) {
    const BudgetNotice n = skipped_notice({"外食", "旅行"});
    EXPECT_EQ(n.caption, "使われていない予算");
    EXPECT_EQ(n.message,
              "次の予算は、費目か項目がほかのプログラムで削除または変更されたため、"
              "使われていません。\n外食、旅行");
}

}  // namespace
