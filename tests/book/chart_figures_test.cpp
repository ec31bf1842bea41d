// The charts' figures on a real book: the months of a year equal the yearly
// report's totals, the categories its category rows, and the last month's
// end the current balances; each also checked against sums of our own.
#include "book/chart_figures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <numeric>
#include <string>

#include "book/asset_report.h"
#include "book_rows.h"
#include "fake_store_ui.h"
#include "store/TallendoSQL.h"
#include "store/store_caches.h"
#include "store/store_sql.h"
#include "temp_book.h"

using ::testing::ElementsAreArray;

namespace {

// Two years of a household on 財布 (1), 銀行 (2) and カード (3, no entries):
// expense categories 食費 (10: 外食, 食材), 住居 (20: 家賃), 趣味 (30: 本),
// income 給与 (40: 給料). Beside the ordinary entries: an expense booked on
// the income subcategory (as a merge leaves it), one on a subcategory that
// is gone, an entry of an asset that is gone, no entries from April to June
// 2023, and a transfer.
void household(const BookRows& r) {
    r.book().exec("DELETE FROM Himoku");
    r.asset(1, "財布", 10000, 0);
    r.asset(2, "銀行", 500000, 0);
    r.asset(3, "カード", 700, 0);
    r.category(10, kind_sisyutu, "食費", 1, {"外食", "食材"});
    r.category(20, kind_sisyutu, "住居", 2, {"家賃"});
    r.category(30, kind_sisyutu, "趣味", 3, {"本"});
    r.category(40, kind_syuunyuu, "給与", 4, {"給料"});
    r.income(1, 2023, 1, 25, 2, 41, 250000);
    r.expense(2, 2023, 1, 27, 2, 21, 80000);
    r.expense(3, 2023, 3, 2, 1, 11, 1200);
    r.transfer(4, 2023, 3, 5, 2, 1, 30000);
    r.expense(6, 2023, 7, 9, 1, 12, 4500);
    r.income(7, 2024, 3, 25, 2, 41, 260000);
    r.expense(8, 2024, 3, 1, 2, 21, 82000);
    r.expense(9, 2024, 3, 3, 1, 11, 1500);
    r.expense(10, 2024, 3, 4, 1, 12, 3000);
    r.expense(11, 2024, 3, 8, 1, 31, 1800);
    r.expense(12, 2024, 8, 10, 1, 11, 2600);
    r.expense(13, 2024, 8, 11, 2, 41, 999);  // an expense on an income subcategory
    r.expense(14, 2024, 8, 12, 1, 99, 777);  // its subcategory is gone
    r.expense(15, 2024, 9, 1, 9, 11, 5555);  // its asset is gone
    SQLite::Database db = r.book().open();
    store_sql::recompute_all_balances(db);
}

struct ChartBook : ::testing::Test {
    ChartBook() {
        household(rows);
        store = std::make_unique<TallendoSQL>(ui, book.db_path());
    }
    // A sum of our own over the entries, for a condition on Items (as i).
    int64_t sum(const std::string& where) const {
        return book.count("SELECT coalesce(sum(i.Kingaku), 0) FROM Items i WHERE " + where);
    }
    TempBook book;
    BookRows rows{book};
    FakeStoreUi ui;
    std::unique_ptr<TallendoSQL> store;
};

const YearlyRow& row_labelled(const YearlyGrid& grid, const std::string& label) {
    for (const YearlyRow& row : grid.rows) {
        if (row.label == label) return row;
    }
    throw std::runtime_error("no row " + label);
}

TEST_F(ChartBook, TheMonthsOfAYearAreTheYearlyReportsTotals) {
    for (int64_t year : {2022, 2023, 2024}) {
        SCOPED_TRACE(year);
        const YearlyGrid grid = read_yearly_grid(*store, year);
        const MonthlyBalance f = monthly_balance(grid, year);
        const char* const labels[] = {"収入\u3000合計", "支出\u3000合計", "収支\u3000合計"};
        const std::array<int64_t, 12>* series[] = {&f.income, &f.expense, &f.net};
        for (int k = 0; k < 3; ++k) {
            const YearlyRow& total = row_labelled(grid, labels[k]);
            for (size_t m = 0; m < 12; ++m) EXPECT_EQ((*series[k])[m], total.cells[m]) << m;
            EXPECT_EQ(f.year_totals[k], total.cells[12]);
        }
        // And as sums of our own: entries of kinds 1 and 2 on a subcategory
        // that exists, whatever its kind.
        for (int m = 1; m <= 12; ++m) {
            const std::string month = "i.Nen = " + std::to_string(year) +
                                      " AND i.Tuki = " + std::to_string(m) +
                                      " AND i.HimokuNo IN (SELECT Id FROM Himoku)";
            EXPECT_EQ(f.income[m - 1], sum(month + " AND i.SyubetuNo = 2")) << m;
            EXPECT_EQ(f.expense[m - 1], sum(month + " AND i.SyubetuNo = 1")) << m;
        }
        EXPECT_EQ(f.has_entries, year != 2022);
    }
}

// The categories' expenses, largest first, as sums of our own: expense
// entries on the expense subcategories under each category.
std::vector<std::pair<std::string, int64_t>> expected_categories(const ChartBook& b, int64_t year,
                                                                 int month) {
    std::vector<std::pair<std::string, int64_t>> out;
    for (const auto& [id, name] :
         std::map<int64_t, std::string>{{10, "食費"}, {20, "住居"}, {30, "趣味"}}) {
        const int64_t amount =
            b.sum("i.SyubetuNo = 1 AND i.Nen = " + std::to_string(year) +
                  (month ? " AND i.Tuki = " + std::to_string(month) : std::string()) +
                  " AND i.HimokuNo IN (SELECT Id FROM Himoku WHERE Hno = " + std::to_string(id) +
                  " AND Ucount = 0 AND SyubetuNo = 1)");
        if (amount != 0) out.emplace_back(name, amount);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& c) { return a.second > c.second; });
    return out;
}

TEST_F(ChartBook, TheCategoriesAreTheYearlyReportsCategoryRows) {
    const struct {
        int64_t year;
        int month;
    } periods[] = {{2024, 0}, {2024, 3}, {2024, 8}, {2023, 0}, {2023, 5}, {2022, 0}};
    for (const auto& p : periods) {
        SCOPED_TRACE(std::to_string(p.year) + "/" + std::to_string(p.month));
        const YearlyGrid grid = read_yearly_grid(*store, p.year);
        const CategoryExpenses f = category_expenses(grid, p.year, p.month);
        std::vector<std::pair<std::string, int64_t>> listed;
        double shares = 0;
        for (const CategorySpending& c : f.categories) {
            listed.emplace_back(c.category.name, c.category.amount);
            shares += c.category.share;
            // Its subcategories are its report rows, and add up to it.
            int64_t subtotal = 0;
            for (const Spending& s : c.subcategories) {
                const YearlyRow& row = row_labelled(grid, s.name);
                EXPECT_EQ(s.amount, row.cells[p.month ? p.month - 1 : 12]) << s.name;
                subtotal += s.amount;
            }
            EXPECT_EQ(subtotal, c.category.amount) << c.category.name;
        }
        EXPECT_THAT(listed, ElementsAreArray(expected_categories(*this, p.year, p.month)));
        if (!f.categories.empty()) {
            EXPECT_NEAR(shares, 100.0, 1e-9);
        }
    }
}

TEST_F(ChartBook, TheLastMonthsEndIsTheCurrentBalance) {
    const int64_t main_window_total = asset_balances(*store).total;
    const AssetHistory all = read_asset_history(*store, std::nullopt);
    ASSERT_FALSE(all.points.empty());
    EXPECT_EQ(all.points.back().balance, main_window_total);
    for (const rcdSisan& asset : StoreCaches(*store).SisanTblValues) {
        SCOPED_TRACE(asset.Namae);
        const AssetHistory one = read_asset_history(*store, asset.Id);
        EXPECT_EQ(one.name, asset.Namae);
        if (one.points.empty()) {
            EXPECT_EQ(sum("i.SisanNo = " + std::to_string(asset.Id)), 0);
        } else {
            EXPECT_EQ(one.points.back().balance, asset.Zankin);
        }
    }
    // Every month from the first entry's to the last one's, the months
    // without entries carrying the balance on; each one the openings and
    // everything up to its end.
    EXPECT_EQ(all.points.size(), 20u);  // January 2023 to August 2024
    const int64_t openings = 10000 + 500000 + 700;
    for (const MonthEnd& p : all.points) {
        SCOPED_TRACE(std::to_string(p.year) + "/" + std::to_string(p.month));
        const std::string upto =
            "i.SisanNo IN (SELECT Id FROM Sisan) AND (i.Nen * 12 + i.Tuki) <= " +
            std::to_string(p.year * 12 + p.month);
        EXPECT_EQ(p.balance, openings + sum(upto + " AND i.SyubetuNo IN (2, 4)") -
                                 sum(upto + " AND i.SyubetuNo IN (1, 3)"));
    }
}

TEST(MonthEnds, FollowTheMonthsChangesFromTheOpening) {
    const struct {
        const char* what;
        std::vector<MonthChange> changes;
        std::vector<std::string> expected;  // "year/month=balance"
    } cases[] = {
        {"no entries", {}, {}},
        {"one month", {{2024, 2, 500, 200}}, {"2024/2=1300"}},
        {"a gap carries the balance",
         {{2023, 11, 0, 100}, {2024, 2, 50, 0}},
         {"2023/11=900", "2023/12=900", "2024/1=900", "2024/2=950"}},
        {"a month 13 written by another program counts in the next January",
         {{2023, 12, 0, 100}, {2023, 13, 0, 1}, {2024, 1, 0, 10}},
         {"2023/12=900", "2024/1=889"}},
        {"changes out of order",
         {{2024, 3, 0, 1}, {2024, 1, 0, 2}},
         {"2024/1=998", "2024/2=998", "2024/3=997"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        for (const MonthEnd& p : month_ends(1000, c.changes)) {
            got.push_back(std::to_string(p.year) + "/" + std::to_string(p.month) + "=" +
                          std::to_string(p.balance));
        }
        EXPECT_THAT(got, ElementsAreArray(c.expected));
    }
}

}  // namespace
