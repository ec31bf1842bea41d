// The read models the windows show, over real books: what each reads afresh
// and what it keeps from the last read, the ledger's rows going stale when
// the store lists another asset, and the category tree's lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "book/asset_balances.h"
#include "book/asset_ledger.h"
#include "book/category_tree.h"
#include "book/last_used.h"
#include "book/yearly_report.h"
#include "book_rows.h"
#include "fake_store_ui.h"
#include "store/TallendoSQL.h"
#include "temp_book.h"

using ::testing::ElementsAre;

namespace {

// 財布 (1) with two expenses, 銀行 (2) with one income; 食費 (10: 外食 11,
// 自炊 12) and 給与 (20: 給料 21), after the book's fixed categories.
struct ReadBook {
    // The rows are written before the store is opened on the same file. A category's names become
    // subcategories with the ids that follow its own: 10 gets 11 and 12, 20 gets 21.
    ReadBook() {
        rows.category(10, kind_sisyutu, "食費", 3, {"外食", "自炊"});
        rows.category(20, kind_syuunyuu, "給与", 4, {"給料"});
        // The last two numbers are the opening and the current balance, and have to agree with the
        // entries below: 1000 - 200 - 300 = 500 here, and 0 + 9000 = 9000 for the next asset.
        rows.asset(1, "財布", 1000, 500);
        rows.asset(2, "銀行", 0, 9000);
        rows.expense(1, 2021, 7, 1, 1, 11, 200);
        rows.expense(2, 2021, 7, 2, 1, 12, 300);
        rows.income(3, 2020, 12, 25, 2, 21, 9000);
        store = std::make_unique<TallendoSQL>(ui, book.db_path());
    }
    // The order of the members matters: rows is built from book, and store, declared last, is
    // destroyed first, while the ui and the book it was given still exist.
    TempBook book;
    BookRows rows{book};
    FakeStoreUi ui;
    std::unique_ptr<TallendoSQL> store;
};

std::vector<std::string> names(const std::vector<rcdHimoku>& rows) {
    std::vector<std::string> out;
    for (const rcdHimoku& r : rows) out.push_back(r.Namae);
    return out;
}

// A row that the ledger still counts but can no longer resolve becomes -1, so a stale ledger
// differs from an empty one.
std::vector<int64_t> entry_ids(const AssetLedger& ledger) {
    std::vector<int64_t> ids;
    for (long row = 0; row < static_cast<long>(ledger.size()); ++row) {
        const rcdItems* e = ledger.entry(row);
        ids.push_back(e == nullptr ? -1 : e->Id);
    }
    return ids;
}

// read_asset_balances queries the book; asset_balances and listed_asset answer from the list of
// the last such read. The change made behind the store's back therefore stays unseen until the
// second read.
TEST(AssetBalancesReadTest, ReadsAfreshOnlyWhenAskedAndFindsAnAssetByItsId) {
    ReadBook b;
    read_asset_balances(*b.store);
    // Another program changes a balance and removes an asset.
    b.rows.book().exec(
        "UPDATE Sisan SET Zankin = 700 WHERE Id = 1; DELETE FROM Sisan WHERE Id = 2");

    const AssetBalances last = asset_balances(*b.store);
    ASSERT_EQ(last.assets.size(), 2u);
    EXPECT_EQ(last.assets[0].Zankin, 500);
    // 500 + 9000, the removed asset still included.
    EXPECT_EQ(last.total, 9500);
    ASSERT_TRUE(listed_asset(*b.store, 2).has_value());
    EXPECT_EQ(listed_asset(*b.store, 2)->Namae, "銀行");

    const AssetBalances now = read_asset_balances(*b.store);
    ASSERT_EQ(now.assets.size(), 1u);
    EXPECT_EQ(now.assets[0].Zankin, 700);
    EXPECT_EQ(now.total, 700);
    EXPECT_FALSE(listed_asset(*b.store, 2).has_value());
    EXPECT_FALSE(listed_asset(*b.store, 99).has_value());
}

// The entries lie in a list of the store that all ledgers share, so reading one asset makes the
// rows of a ledger on another asset stale.
TEST(AssetLedgerReadTest, RowsStandForNothingOnceTheStoreListsAnotherAsset) {
    ReadBook b;
    AssetLedger ledger;
    EXPECT_EQ(ledger.entry(0), nullptr);  // never read
    ledger.read(*b.store, 1, "財布", 1000);
    EXPECT_THAT(entry_ids(ledger), ElementsAre(1, 2));
    // Rows count from 0, so this is the balance after both expenses: 1000 - 200 - 300.
    EXPECT_EQ(ledger.balance_after(1), 500);
    EXPECT_EQ(ledger.row_of(2), 1);
    EXPECT_EQ(ledger.row_of(3), std::nullopt);  // 銀行's entry
    EXPECT_EQ(ledger.entry(2), nullptr);
    EXPECT_EQ(ledger.entry(-1), nullptr);

    // Another window reads 銀行's entries into the store's list.
    AssetLedger other;
    other.read(*b.store, 2, "銀行", 0);
    // The first ledger keeps its size of two, but each row now gives null instead of an entry of
    // the other asset. Code that walks the rows has to expect null below size().
    EXPECT_THAT(entry_ids(ledger), ElementsAre(-1, -1));
    EXPECT_EQ(ledger.row_of(1), std::nullopt);
    EXPECT_THAT(entry_ids(other), ElementsAre(3));

    ledger.read(*b.store, 1, "財布", 1000);
    EXPECT_THAT(entry_ids(ledger), ElementsAre(1, 2));
    ledger.clear();
    EXPECT_EQ(ledger.size(), 0u);
    EXPECT_EQ(ledger.entry(0), nullptr);
}

TEST(CategoryTreeTest, CategoriesSubcategoriesAndTheFormsListsPerKind) {
    ReadBook b;
    const CategoryTree tree = CategoryTree::read(*b.store);
    EXPECT_THAT(names(tree.categories()), ElementsAre("雑支出", "雑収入", "食費", "給与"));
    EXPECT_THAT(names(tree.subcategories_of(10)), ElementsAre("外食", "自炊"));
    EXPECT_THAT(names(tree.subcategories_of(11)), ElementsAre());  // a subcategory has none
    // Three come from the fixture, the other two from the book's fixed categories.
    EXPECT_EQ(tree.subcategories().size(), 5u);
    for (const rcdHimoku& r : tree.subcategories_of_kind(kind_sisyutu)) {
        EXPECT_EQ(r.SyubetuNo, kind_sisyutu) << r.Namae;
    }
    for (const rcdHimoku& r : tree.subcategories_of_kind(kind_syuunyuu)) {
        EXPECT_EQ(r.SyubetuNo, kind_syuunyuu) << r.Namae;
    }
    // The loops above would also pass on empty lists; the sum shows that the two kinds together
    // leave no subcategory out.
    EXPECT_EQ(tree.subcategories_of_kind(kind_sisyutu).size() +
                  tree.subcategories_of_kind(kind_syuunyuu).size(),
              tree.subcategories().size());

    // A category another program adds is listed from the next read on.
    b.rows.category(30, kind_sisyutu, "住居", 5, {"家賃"});
    // last_read does not query the book, so the added category is missing until read is called.
    EXPECT_EQ(CategoryTree::last_read(*b.store).categories().size(), 4u);
    EXPECT_THAT(names(CategoryTree::read(*b.store).subcategories_of(30)), ElementsAre("家賃"));
}

TEST(YearlyReadTest, TheYearsWithEntriesAndAGridThatSeesLaterEntries) {
    ReadBook b;
    EXPECT_THAT(entry_years(*b.store), ElementsAre(2020, 2021));
    // Reads a new grid at each call. Cell 12, after the twelve months, holds the year's total.
    const auto expense_total = [&](int64_t year) {
        const YearlyGrid grid = read_yearly_grid(*b.store, year);
        for (const YearlyRow& row : grid.rows) {
            if (row.kind == YearlyRowKind::total && row.label == "支出\u3000合計")
                return row.cells[12];
        }
        // No total row was found. The type is spelled out because both returns of the lambda must
        // have the same one.
        return std::optional<int64_t>();
    };
    EXPECT_EQ(expense_total(2021), 500);
    b.rows.expense(4, 2021, 8, 1, 1, 11, 1000);
    // 500 from July and 1000 from August, so the cell sums over months.
    EXPECT_EQ(expense_total(2021), 1500);
    EXPECT_THAT(entry_years(*b.store), ElementsAre(2020, 2021));
}

TEST(LastUsedTest, NoneUntilTheFormRemembersASubcategorysValues) {
    ReadBook b;
    // Subcategory 11 already has an expense in the book, but entries do not count here: only
    // values stored through insert_lastItem are found, each under its own subcategory's id.
    EXPECT_FALSE(last_used_values(*b.store, 11).has_value());
    rcdLastItems last;
    last.Id = 11;
    last.Hizuke = 20210701;
    last.Kingaku = 850;
    last.Bikou = "定食";
    b.store->insert_lastItem(last);
    const std::optional<rcdLastItems> read = last_used_values(*b.store, 11);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Kingaku, 850);
    EXPECT_EQ(read->Bikou, "定食");
    EXPECT_FALSE(last_used_values(*b.store, 12).has_value());
}

}  // namespace
