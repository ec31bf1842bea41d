// The report models against real books: the asset balances with their total,
// an asset's ledger with its labels and running balance, and the yearly grid
// with its blocks and totals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "book/asset_ledger.h"
#include "book/asset_report.h"
#include "book/yearly_report.h"
#include "book_rows.h"
#include "fake_store_ui.h"
#include "store/TallendoSQL.h"
#include "store/store_caches.h"
#include "temp_book.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using Arrange = std::function<void(const BookRows&)>;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// A book holding what `arrange` wrote, with the store opened on it afterwards,
// as the program opens a book that already holds data.
struct ArrangedBook {
    explicit ArrangedBook(const Arrange& arrange) {
        arrange(rows);
        store = std::make_unique<TallendoSQL>(ui, book.db_path());
    }
    TempBook book;
    BookRows rows{book};
    FakeStoreUi ui;
    std::unique_ptr<TallendoSQL> store;
};

// ---------------------------------------------------------------- all assets

struct BalancesCase {
    const char* what;
    Arrange arrange;
    const char* expected;  // "name=balance" for each asset, then the total
};

std::string balances_text(const AssetBalances& b) {
    std::string out;
    for (const rcdSisan& s : b.assets) out += s.Namae + "=" + std::to_string(s.Zankin) + " ";
    return out + "total=" + std::to_string(b.total);
}

const BalancesCase kBalancesCases[] = {
    {"no assets", [](const BookRows&) {}, "total=0"},
    {"one asset", [](const BookRows& r) { r.asset(1, "財布", 1000, 1700); },
     "財布=1700 total=1700"},
    {"a negative balance counts against the total",
     [](const BookRows& r) {
         r.asset(1, "財布", 1000, 1700);
         r.asset(2, "カード", 0, -2500);
     },
     "財布=1700 カード=-2500 total=-800"},
    // The balances are the stored ones, not recomputed from the entries.
    {"a stored balance the entries disagree with",
     [](const BookRows& r) {
         r.asset(1, "財布", 1000, 5);
         r.expense(1, 2021, 7, 1, 1, kExpenseOther, 300);
     },
     "財布=5 total=5"},
    {"balances written by other means wrap in the total",
     [](const BookRows& r) {
         r.asset(1, "財布", 0, kMax);
         r.asset(2, "銀行", 0, 1);
     },
     "財布=9223372036854775807 銀行=1 total=-9223372036854775808"},
};

TEST(AssetBalancesTest, EveryBalanceAsStoredAndTheirTotal) {
    for (const BalancesCase& c : kBalancesCases) {
        SCOPED_TRACE(c.what);
        ArrangedBook b(c.arrange);
        EXPECT_EQ(balances_text(asset_balances(*b.store)), c.expected);
    }
}

// ---------------------------------------------------------------- the ledger

// 財布 (1) opening at `opening`, 銀行 (2), and 食費 (10) with 外食 (11).
Arrange ledger_book(int64_t opening, const Arrange& entries) {
    return [opening, entries](const BookRows& r) {
        r.category(10, kind_sisyutu, "食費", 3, {"外食"});
        r.asset(1, "財布", opening, opening);
        r.asset(2, "銀行", 0, 0);
        entries(r);
    };
}

// 財布's ledger, a line per row: date, label, column, amount, balance after.
std::vector<std::string> ledger_lines(ArrangedBook& b) {
    std::vector<std::string> lines;
    visit_ledger(*b.store, StoreCaches(*b.store).SisanTblDict.at(1), [&](const LedgerRow& r) {
        lines.push_back(std::to_string(r.nen) + "/" + std::to_string(r.tuki) + "/" +
                        std::to_string(r.hi) + " " + r.label + " " + (r.income ? "in " : "out ") +
                        std::to_string(r.kingaku) + " " + std::to_string(r.balance));
    });
    return lines;
}

struct LedgerCase {
    const char* what;
    int64_t opening;
    Arrange entries;
    std::vector<std::string> expected;
};

const LedgerCase kLedgerCases[] = {
    {"no entries", 1000, [](const BookRows&) {}, {}},
    {"an expense names its subcategory under its category",
     1000,
     [](const BookRows& r) { r.expense(1, 2021, 7, 1, 1, 11, 300); },
     {"2021/7/1 食費/外食 out 300 700"}},
    {"an income",
     1000,
     [](const BookRows& r) { r.income(1, 2021, 7, 2, 1, kIncomeOther, 2000); },
     {"2021/7/2 雑収入/その他 in 2000 3000"}},
    {"a transfer out names where it went",
     1000,
     [](const BookRows& r) { r.transfer(1, 2021, 7, 3, 1, 2, 500); },
     {"2021/7/3 銀行 への出金 out 500 500"}},
    {"a transfer in names where it came from",
     1000,
     [](const BookRows& r) { r.transfer(1, 2021, 7, 4, 2, 1, 200); },
     {"2021/7/4 銀行 からの入金 in 200 1200"}},
    {"a subcategory that is gone",
     1000,
     [](const BookRows& r) { r.expense(1, 2021, 7, 5, 1, 99, 700); },
     {"2021/7/5 ??? out 700 300"}},
    {"a counterpart asset removed by other means",
     1000,
     [](const BookRows& r) {
         r.entry(1, "2021/7/6", 2021, 7, 6, 1, kind_idou_sisyutu, std::nullopt, 9, -1, 100, "");
     },
     {"2021/7/6 ??? への出金 out 100 900"}},
    {"a balance below zero",
     100,
     [](const BookRows& r) { r.expense(1, 2021, 7, 1, 1, 11, 300); },
     {"2021/7/1 食費/外食 out 300 -200"}},
    {"a balance written by other means wraps",
     kMax,
     [](const BookRows& r) { r.income(1, 2021, 7, 1, 1, kIncomeOther, 1); },
     {"2021/7/1 雑収入/その他 in 1 " + std::to_string(kMin)}},
    // Date order first, then Id; the balance runs from the opening amount.
    {"entries in date order with the running balance",
     1000,
     [](const BookRows& r) {
         r.expense(9, 2021, 7, 3, 1, 11, 100);
         r.income(5, 2021, 7, 3, 1, kIncomeOther, 50);
         r.expense(7, 2021, 6, 30, 1, 11, 1500);
         r.transfer(2, 2021, 8, 1, 2, 1, 600);
     },
     {"2021/6/30 食費/外食 out 1500 -500", "2021/7/3 雑収入/その他 in 50 -450",
      "2021/7/3 食費/外食 out 100 -550", "2021/8/1 銀行 からの入金 in 600 50"}},
};

TEST(LedgerTest, EachEntryWithItsLabelColumnAndBalance) {
    for (const LedgerCase& c : kLedgerCases) {
        SCOPED_TRACE(c.what);
        ArrangedBook b(ledger_book(c.opening, c.entries));
        EXPECT_THAT(ledger_lines(b), ElementsAreArray(c.expected));
    }
}

// The main window's ledger of 財布 in the same lines: the list and the sheet
// share one running balance and one label for every entry.
std::vector<std::string> main_window_lines(ArrangedBook& b) {
    const rcdSisan sisan = *listed_asset(*b.store, 1);
    AssetLedger ledger;
    ledger.read(*b.store, sisan.Id, sisan.Namae, sisan.SyokiKingaku);
    std::vector<std::string> lines;
    for (long row = 0; row < static_cast<long>(ledger.size()); ++row) {
        const rcdItems* e = ledger.entry(row);
        if (e == nullptr) return {"row " + std::to_string(row) + " stands for nothing"};
        lines.push_back(
            std::to_string(e->Nen) + "/" + std::to_string(e->Tuki) + "/" + std::to_string(e->Hi) +
            " " + ledger.label(*e) + " " + (adds_to_balance(e->SyubetuNo) ? "in " : "out ") +
            std::to_string(e->Kingaku) + " " + std::to_string(ledger.balance_after(row)));
    }
    return lines;
}

TEST(LedgerTest, TheMainWindowsListShowsWhatTheSheetWrites) {
    for (const LedgerCase& c : kLedgerCases) {
        SCOPED_TRACE(c.what);
        ArrangedBook b(ledger_book(c.opening, c.entries));
        EXPECT_THAT(main_window_lines(b), ElementsAreArray(c.expected));
    }
}

// ---------------------------------------------------------------- the yearly grid

YearlyGrid grid_of_year(TallendoSQL& store, const std::string& year) {
    const auto [sisyutu_triples, syuunyuu_triples] = store.read_himoku_id_namae();
    const auto [sisyutu, syuunyuu] = store.read_items_sum_kingaku_of_nen(year);
    return yearly_grid({syuunyuu_triples, syuunyuu}, {sisyutu_triples, sisyutu});
}

// A row per line, cells separated by "|", an empty cell as nothing.
std::vector<std::string> grid_lines(const YearlyGrid& grid) {
    std::vector<std::string> lines;
    for (const YearlyRow& row : grid.rows) {
        std::string line = row.label;
        for (const auto& cell : row.cells) line += "|" + (cell ? std::to_string(*cell) : "");
        lines.push_back(line);
    }
    return lines;
}

Arrange without_fixed_categories(const Arrange& more) {
    return [more](const BookRows& r) {
        r.book().exec("DELETE FROM Himoku");
        more(r);
    };
}

struct GridCase {
    const char* what;
    Arrange arrange;
    const char* year;
    std::vector<std::string> expected;
};

// After the label: a total row of nothing but zeros, a row with no cell filled.
const std::string kZeros = "|0|0|0|0|0|0|0|0|0|0|0|0|0";
const std::string kEmpty = "|||||||||||||";
const std::string kMinText = std::to_string(kMin);

// One grid row a line.
// clang-format off
const GridCase kGridCases[] = {
    // A month without entries is an empty cell; the totals show every month.
    {"three income and two expense triples: totals in rows 4, 9 and 11",
     yearly_report_rows, "2021",
     {"給与" + kEmpty,
      "給料|200000|||||||||||200000|400000",
      "賞与||||||300000|||||||300000",
      kEmpty,
      "収入\u3000合計|200000|0|0|0|0|300000|0|0|0|0|0|200000|700000",
      kEmpty,
      "食費" + kEmpty,
      "外食|2000||||||||||||2000",
      kEmpty,
      "支出\u3000合計|2000|0|0|0|0|0|0|0|0|0|0|0|2000",
      kEmpty,
      "収支\u3000合計|198000|0|0|0|0|300000|0|0|0|0|0|200000|698000"}},
    {"a year without income: a negative balance",
     yearly_report_rows, "2020",
     {"給与" + kEmpty,
      "給料" + kEmpty,
      "賞与" + kEmpty,
      kEmpty,
      "収入\u3000合計" + kZeros,
      kEmpty,
      "食費" + kEmpty,
      "外食|||||999999||||||||999999",
      kEmpty,
      "支出\u3000合計|0|0|0|0|999999|0|0|0|0|0|0|0|999999",
      kEmpty,
      "収支\u3000合計|0|0|0|0|-999999|0|0|0|0|0|0|0|-999999"}},
    // The heading stays in the first row, which no income row takes.
    {"no categories at all: seven rows",
     without_fixed_categories([](const BookRows& r) {
         r.asset(1, "財布", 0, 0);
         r.expense(1, 2021, 1, 1, 1, 99, 5);  // its subcategory is gone: counted nowhere
     }), "2021",
     {"費目/項目" + kEmpty,
      "収入\u3000合計" + kZeros,
      kEmpty,
      kEmpty,
      "支出\u3000合計" + kZeros,
      kEmpty,
      "収支\u3000合計" + kZeros}},
    // Entries of an expense subcategory re-booked as income count in the
    // income totals; the expense row of that subcategory shows its expense only.
    {"re-booked entries count with their own kind",
     without_fixed_categories([](const BookRows& r) {
         r.asset(1, "財布", 0, 0);
         r.category(10, kind_sisyutu, "食費", 2, {"外食"});
         r.expense(1, 2021, 1, 3, 1, 11, 1200);
         r.income(2, 2021, 2, 1, 1, 11, 50);  // income on the expense subcategory 外食
     }), "2021",
     {"費目/項目" + kEmpty,
      "収入\u3000合計|0|50|0|0|0|0|0|0|0|0|0|0|50",
      kEmpty,
      "食費" + kEmpty,
      "外食|1200||||||||||||1200",
      kEmpty,
      "支出\u3000合計|1200|0|0|0|0|0|0|0|0|0|0|0|1200",
      kEmpty,
      "収支\u3000合計|-1200|50|0|0|0|0|0|0|0|0|0|0|-1150"}},
    // Entries booked on a category count in the totals; its row shows only its name.
    {"a category row shows nothing but its name",
     without_fixed_categories([](const BookRows& r) {
         r.asset(1, "財布", 0, 0);
         r.category(30, kind_syuunyuu, "給与", 1, {"給料"});
         r.income(1, 2021, 3, 1, 1, 30, 70);
     }), "2021",
     {"給与" + kEmpty,
      "給料" + kEmpty,
      kEmpty,
      "収入\u3000合計|0|0|70|0|0|0|0|0|0|0|0|0|70",
      kEmpty,
      kEmpty,
      "支出\u3000合計" + kZeros,
      kEmpty,
      "収支\u3000合計|0|0|70|0|0|0|0|0|0|0|0|0|70"}},
    {"totals beyond 64 bits wrap",
     without_fixed_categories([](const BookRows& r) {
         r.asset(1, "財布", 0, 0);
         r.category(30, kind_syuunyuu, "給与", 1, {"給料", "賞与"});
         r.income(1, 2021, 1, 25, 1, 31, int64_t{1} << 62);
         r.income(2, 2021, 1, 25, 1, 32, int64_t{1} << 62);
     }), "2021",
     {"給与" + kEmpty,
      "給料|4611686018427387904||||||||||||4611686018427387904",
      "賞与|4611686018427387904||||||||||||4611686018427387904",
      kEmpty,
      "収入\u3000合計|" + kMinText + "|0|0|0|0|0|0|0|0|0|0|0|" + kMinText,
      kEmpty,
      kEmpty,
      "支出\u3000合計" + kZeros,
      kEmpty,
      "収支\u3000合計|" + kMinText + "|0|0|0|0|0|0|0|0|0|0|0|" + kMinText}},
};
// clang-format on

TEST(YearlyGridTest, BlocksAndTotalsForAYear) {
    for (const GridCase& c : kGridCases) {
        SCOPED_TRACE(c.what);
        ArrangedBook b(c.arrange);
        EXPECT_THAT(grid_lines(grid_of_year(*b.store, c.year)), ElementsAreArray(c.expected));
    }
}

// Which rows the window greys: categories in their first cell, totals whole.
TEST(YearlyGridTest, RowKindsAndColumnLabels) {
    ArrangedBook b(yearly_report_rows);
    const YearlyGrid grid = grid_of_year(*b.store, "2021");
    using K = YearlyRowKind;
    std::vector<K> kinds;
    for (const YearlyRow& row : grid.rows) kinds.push_back(row.kind);
    EXPECT_THAT(kinds, ElementsAre(K::category, K::subcategory, K::subcategory, K::blank, K::total,
                                   K::blank, K::category, K::subcategory, K::blank, K::total,
                                   K::blank, K::total));
    EXPECT_THAT(grid.column_labels,
                ElementsAre("費目\u3000項目", "1月", "2月", "3月", "4月", "5月", "6月", "7月",
                            "8月", "9月", "10月", "11月", "12月", "年間合計"));
}

}  // namespace
