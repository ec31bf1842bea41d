// Balances recomputed from entries, the two bulk operations of the category
// window, and the last-used values per subcategory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_invariants.h"
#include "store/store_caches.h"
#include "store_test_book.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Asset 1: opening 100, income 30, transfer in 20, expense 15, transfer out 5.
// Asset 4 holds amounts beyond a double's exact range. Asset 2's entries must
// not leak into the others.
const char* const kBalanceRows =
    "INSERT INTO Sisan VALUES (1, 'a', 100, 0), (2, 'b', 0, 0), (3, 'c', 777, 5), (4, 'd', 0, 0);"
    "INSERT INTO Items VALUES"
    " (1, '2021/1/1', 2021, 1, 1, 1, 2, 4, NULL, -1, 30, ''),"
    " (2, '2021/1/2', 2021, 1, 2, 1, 4, NULL, 2, 3, 20, ''),"
    " (3, '2021/1/2', 2021, 1, 2, 2, 3, NULL, 1, 2, 20, ''),"
    " (4, '2021/1/3', 2021, 1, 3, 1, 1, 2, NULL, -1, 15, ''),"
    " (5, '2021/1/4', 2021, 1, 4, 1, 3, NULL, 2, 6, 5, ''),"
    " (6, '2021/1/4', 2021, 1, 4, 2, 4, NULL, 1, 5, 5, ''),"
    " (7, '2021/1/5', 2021, 1, 5, 2, 1, 2, NULL, -1, 999, ''),"
    " (8, '2021/1/6', 2021, 1, 6, 4, 2, 4, NULL, -1, 9007199254740993, ''),"
    " (9, '2021/1/7', 2021, 1, 7, 4, 1, 2, NULL, -1, 1, '');";

struct BalanceCase {
    int64_t sisan_no;
    const char* zankin;  // as stored, with its type
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BalanceCase& c, std::ostream* os) {
    *os << "asset " << c.sisan_no;
}

class EntryBalance : public testing::TestWithParam<BalanceCase> {};

TEST_P(EntryBalance, IsOpeningAmountPlusIncomingMinusOutgoing) {
    StoreOnBook s(kBalanceRows);
    s.store->update_sisan_zankin_from_items(GetParam().sisan_no);
    EXPECT_EQ(stored_row(s.book, "Sisan", GetParam().sisan_no).at(3), GetParam().zankin);
}

INSTANTIATE_TEST_SUITE_P(EntryAssets, EntryBalance,
                         testing::Values(BalanceCase{1, "integer:130"},
                                         BalanceCase{2, "integer:-1014"},
                                         BalanceCase{3, "integer:777"},  // no entries
                                         BalanceCase{4, "integer:9007199254740992"}));

// The balance of every asset as the asset list shows it once read again.
std::vector<int64_t> listed_balances(TallendoSQL& store) {
    store.read_from_sisan();
    std::vector<int64_t> zankin;
    for (const rcdSisan& a : StoreCaches(store).SisanTblValues) zankin.push_back(a.Zankin);
    return zankin;
}

TEST(EntryBalanceOther, OnlyTheNamedAssetChangesInTheBookAndTheAssetList) {
    StoreOnBook s(kBalanceRows);
    s.store->update_sisan_zankin_from_items(1);

    EXPECT_THAT(int_column(s.book, "SELECT Zankin FROM Sisan ORDER BY Id"),
                ElementsAre(130, 0, 5, 0));
    EXPECT_THAT(listed_balances(*s.store), ElementsAre(130, 0, 5, 0));
}

TEST(EntryBalanceOther, TakesTheOpeningAmountAsStoredAndSkipsAMissingAsset) {
    StoreOnBook s(kBalanceRows);
    // Added and changed by another program after the store read the assets.
    s.book.exec(
        "INSERT INTO Sisan VALUES (8, 'new', 100, 55); UPDATE Sisan SET SyokiKingaku = 200 WHERE "
        "Id = 1");
    s.store->update_sisan_zankin_from_items(8);
    s.store->update_sisan_zankin_from_items(1);
    const std::string before = dump_rows(s.book);
    s.store->update_sisan_zankin_from_items(99);

    EXPECT_EQ(dump_rows(s.book), before);
    EXPECT_THAT(int_column(s.book, "SELECT Zankin FROM Sisan WHERE Id IN (1, 8) ORDER BY Id"),
                ElementsAre(230, 100));
}

// Entries of 昼食 (12) and 夕食 (13), an income of 給料 (21) and a transfer.
const char* const kBulkRows =
    "INSERT INTO Items VALUES"
    " (101, '2021/7/2', 2021, 7, 2, 1, 1, 12, NULL, -1, 800, 'a'),"
    " (102, '2021/7/3', 2021, 7, 3, 1, 1, 13, NULL, -1, 1200, 'b'),"
    " (103, '2021/7/4', 2021, 7, 4, 6, 1, 12, NULL, -1, 900, 'c'),"
    " (104, '2021/7/5', 2021, 7, 5, 1, 3, NULL, 6, 105, 50, ''),"
    " (105, '2021/7/5', 2021, 7, 5, 6, 4, NULL, 1, 104, 50, '');"
    "INSERT INTO LastItems VALUES (12, 20210704, 900, 'c');";

// Every asset's balance recounted from its entries, as the category window
// has it done after a bulk change, then read as the asset list shows it.
std::vector<int64_t> recounted_balances(TallendoSQL& store) {
    store.read_from_sisan();
    std::vector<int64_t> assets;
    for (const rcdSisan& a : StoreCaches(store).SisanTblValues) assets.push_back(a.Id);
    for (int64_t a : assets) store.update_sisan_zankin_from_items(a);
    return listed_balances(store);
}

TEST(EntryBulk, DeletingBySubcategoriesRemovesExactlyTheirEntries) {
    StoreOnBook s(std::string(kHouseholdRows) + kBulkRows);

    s.store->delete_item_where_himokuno({});
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items"), 6);

    s.store->delete_item_where_himokuno({12, 21});
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items ORDER BY Id"), ElementsAre(102, 104, 105));
    EXPECT_EQ(s.store->record_max[items_tbl_idx], 105);
    // Once every balance is recounted, as the category window does after a
    // bulk change: 財布 less 夕食's 1200 and the transfer's 50, 銀行 with
    // only the transfer's 50 beside its opening amount.
    EXPECT_THAT(recounted_balances(*s.store), ElementsAre(8750, 50050, 0));
    // LastItems rows outlive their subcategory.
    EXPECT_EQ(s.book.count("SELECT count(*) FROM LastItems"), 1);
}

TEST(EntryBulk, MergingAnExpenseSubcategoryIntoAnIncomeOneTurnsItsEntriesIntoIncome) {
    StoreOnBook s(std::string(kHouseholdRows) + kBulkRows);
    const std::string lastitems = stored_row(s.book, "LastItems", 12).at(1);

    s.store->update_items_for_koumokutougou(21, 2, 12);

    SQLite::Database db = s.book.open();
    EXPECT_THAT(
        book_invariants::rows_as_text(
            db, "SELECT Id, SyubetuNo, HimokuNo, Kingaku, Bikou FROM Items ORDER BY Id"),
        ElementsAre("100 | 2 | 21 | 200000 | ", "101 | 2 | 21 | 800 | a", "102 | 1 | 13 | 1200 | b",
                    "103 | 2 | 21 | 900 | c", "104 | 3 | NULL | 50 | ", "105 | 4 | NULL | 50 | "));
    // 昼食's 800 and 900 now add to 財布 and 銀行 once the balances are recounted.
    EXPECT_THAT(recounted_balances(*s.store), ElementsAre(9550, 250950, 0));
    EXPECT_EQ(stored_row(s.book, "LastItems", 12).at(1), lastitems);
}

TEST(EntryLastItems, AreInsertedAndUpdatedWithTheDateAsOneInteger) {
    StoreOnBook s("INSERT INTO LastItems VALUES (21, 20200101, 1, 'other');");
    TallendoSQL& store = *s.store;
    EXPECT_FALSE(store.select_lastitem(12).has_value());

    store.insert_lastItem(rcdLastItems{12, 2021 * 10000 + 7 * 100 + 9, 500, ""});
    EXPECT_THAT(stored_row(s.book, "LastItems", 12),
                ElementsAre("integer:12", "integer:20210709", "integer:500", "text:"));

    store.update_lastitem(rcdLastItems{12, 20210801, 800, "メモ, \"引用\""});
    EXPECT_THAT(
        stored_row(s.book, "LastItems", 12),
        ElementsAre("integer:12", "integer:20210801", "integer:800", "text:メモ, \"引用\""));

    const std::optional<rcdLastItems> r = store.select_lastitem(12);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Id, 12);
    EXPECT_EQ(r->Hizuke, 20210801);
    EXPECT_EQ(r->Kingaku, 800);
    EXPECT_EQ(r->Bikou, "メモ, \"引用\"");
    EXPECT_THAT(stored_row(s.book, "LastItems", 21),
                ElementsAre("integer:21", "integer:20200101", "integer:1", "text:other"));
}

}  // namespace
