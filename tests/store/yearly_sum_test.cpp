// The yearly report's sums: the years that have entries, and per subcategory
// and kind the months and the year of one year.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store_test_book.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Stands for a month without entries in the expected rows, which hold the subcategory's Id, the
// sums of January to December, and the year's total.
const std::optional<int64_t> none;

// The book starts with one entry, in 2021. The added rows name 2019 twice, on the two halves of a
// transfer, and 2020 once, so 2019 must appear once and first. The store stays open while another
// connection changes the rows, so each read has to reflect the current table.
TEST(YearlySums, YearsAreEveryDistinctYearOfAnyKindAscending) {
    StoreOnBook s;
    EXPECT_THAT(s.store->read_nen_from_items(), ElementsAre(2021));
    s.book.exec(
        "INSERT INTO Items VALUES"
        " (101, '2019/5/1', 2019, 5, 1, 1, 3, NULL, 6, 102, 10, ''),"  // transfers only
        " (102, '2019/5/1', 2019, 5, 1, 6, 4, NULL, 1, 101, 10, ''),"
        " (103, '2020/1/1', 2020, 1, 1, 1, 1, 12, NULL, -1, 10, '')");
    EXPECT_THAT(s.store->read_nen_from_items(), ElementsAre(2019, 2020, 2021));
    s.book.exec("DELETE FROM Items");
    EXPECT_THAT(s.store->read_nen_from_items(), IsEmpty());
}

TEST(YearlySums, OneRowPerSubcategoryWithMonthsYearAndNoneForEmptyMonths) {
    StoreOnBook s;
    // For subcategory 12, March adds 100 and 200 across two assets to 300, and December's 50
    // brings the year to 350.
    s.book.exec(
        "INSERT INTO Items VALUES"
        " (101, '2021/3/1', 2021, 3, 1, 1, 1, 12, NULL, -1, 100, ''),"
        " (102, '2021/3/9', 2021, 3, 9, 6, 1, 12, NULL, -1, 200, ''),"
        " (103, '2021/12/31', 2021, 12, 31, 1, 1, 12, NULL, -1, 50, ''),"
        " (104, '2020/3/1', 2020, 3, 1, 1, 1, 12, NULL, -1, 9999, ''),"  // another year
        " (105, '2021/3/1', 2021, 3, 1, 1, 3, NULL, 6, 106, 7, ''),"     // a transfer
        " (106, '2021/3/1', 2021, 3, 1, 6, 4, NULL, 1, 105, 7, ''),"
        " (107, '2021/4/1', 2021, 4, 1, 1, 1, 77, NULL, -1, 5, ''),"  // subcategory gone
        // An expense subcategory's entry re-booked as income by a merge.
        " (108, '2021/5/1', 2021, 5, 1, 1, 2, 13, NULL, -1, 40, '')");
    const auto [sisyutu, syuunyuu] = s.store->read_items_sum_kingaku_of_nen("2021");
    // Stops the test here on a wrong size, since indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(sisyutu.size(), 1u);
    EXPECT_EQ(sisyutu[0], (YearSums{12, none, none, 300, none, none, none, none, none, none, none,
                                    none, 50, 350}));
    // The stored income (Id 100 on 給料 21, July) and the re-booked entry.
    std::vector<YearSums> income = syuunyuu;
    // ElementsAre compares by position, so sorting a copy keeps the check independent of the order
    // the store returns.
    std::sort(income.begin(), income.end());
    EXPECT_THAT(income, ElementsAre(YearSums{13, none, none, none, none, 40, none, none, none, none,
                                             none, none, none, 40},
                                    YearSums{21, none, none, none, none, none, none, 200000, none,
                                             none, none, none, none, 200000}));
}

TEST(YearlySums, AYearWithoutIncomeGivesAnEmptyIncomeList) {
    StoreOnBook s;
    // The book's stored income is dated 2021, so 2022 has only this expense.
    s.book.exec(
        "INSERT INTO Items VALUES (101, '2022/1/1', 2022, 1, 1, 1, 1, 12, NULL, -1, 1, '')");
    const auto [sisyutu, syuunyuu] = s.store->read_items_sum_kingaku_of_nen("2022");
    EXPECT_EQ(sisyutu.size(), 1u);
    EXPECT_THAT(syuunyuu, IsEmpty());
    // A text that matches no entry's year gives an empty list.
    const auto [none_expense, none_income] = s.store->read_items_sum_kingaku_of_nen("年度");
    EXPECT_THAT(none_expense, IsEmpty());
}

}  // namespace
