// Asset writes: a new asset, a changed one whose balance is recomputed from
// its entries, and a deletion that takes its entries and the other halves of
// its transfers with it, all or nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "book_invariants.h"
#include "store/store_caches.h"
#include "store_test_book.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Joins both kinds of violation into one list, so that a single IsEmpty covers them and a failure
// prints what is wrong; the prefix tells broken transfer pairs from wrong balances.
std::vector<std::string> violations(const TempBook& book) {
    SQLite::Database db = book.open();
    std::vector<std::string> out = book_invariants::balance_violations(db);
    for (const auto& v : book_invariants::transfer_pair_violations(db)) out.push_back("pair " + v);
    return out;
}

// 財布 (1) has paid 3000 over to 銀行 (6) and spent 500; 銀行 has an income;
// カード (7) has a transfer to 財布. Balances are consistent.
const char* const kAssetRows =
    "INSERT INTO Sisan VALUES (1, '財布', 100, -2400), (6, '銀行', 0, 203000),"
    " (7, 'カード', 0, -1000);"
    "INSERT INTO Himoku VALUES (11, 1, '食費', 11, 1, 3, 0), (12, 1, '昼食', 11, 0, 3, 1),"
    " (20, 2, '給与', 20, 1, 4, 0), (21, 2, '給料', 20, 0, 4, 1);"
    "INSERT INTO Items VALUES (100, '2021/7/1', 2021, 7, 1, 6, 2, 21, NULL, -1, 200000, ''),"
    " (101, '2021/7/2', 2021, 7, 2, 1, 3, NULL, 6, 102, 3000, ''),"
    " (102, '2021/7/2', 2021, 7, 2, 6, 4, NULL, 1, 101, 3000, ''),"
    " (103, '2021/7/3', 2021, 7, 3, 1, 1, 12, NULL, -1, 500, ''),"
    " (104, '2021/7/4', 2021, 7, 4, 7, 3, NULL, 1, 105, 1000, ''),"
    " (105, '2021/7/4', 2021, 7, 4, 1, 4, NULL, 7, 104, 1000, '');";

// Starts from an empty book, where the highest Id counts as 0, so the new asset gets Id 1 and
// record_max has to follow to 1. The name holds both kinds of quote and a comma, which would break
// a statement put together from bare text. The test calls no reread itself: the insert has to
// bring the caches up to date.
TEST(AssetInsert, StoresTheFourValuesAsTypedAndRereadsTheAssets) {
    StoreOnBook s("");
    const std::string name = "Zankin \"O'Reilly\", 財布";
    EXPECT_TRUE(
        s.store->insert_sisan(rcdSisan{s.store->record_max[sisan_tbl_idx] + 1, name, 500, 500}));
    EXPECT_THAT(stored_row(s.book, "Sisan", 1),
                ElementsAre("integer:1", "text:" + name, "integer:500", "integer:500"));
    ASSERT_EQ(StoreCaches(*s.store).SisanTblValues.size(), 1u);
    EXPECT_EQ(StoreCaches(*s.store).SisanTblDict.at(1).Namae, name);
    EXPECT_EQ(s.store->record_max[sisan_tbl_idx], 1);
}

TEST(AssetUpdate, RecomputesTheBalanceFromTheEntriesNotFromTheAmountPassed) {
    StoreOnBook s(kAssetRows);
    // The last value is the balance as passed, 200, and differs on purpose from the one the
    // entries give, so a stored 200 would show that it was taken over unchecked.
    s.store->update_sisan(rcdSisan{1, "お財布", 200, 200});
    // 200 + transfer in 1000 − transfer out 3000 − expense 500.
    EXPECT_THAT(stored_row(s.book, "Sisan", 1),
                ElementsAre("integer:1", "text:お財布", "integer:200", "integer:-2300"));
    EXPECT_EQ(StoreCaches(*s.store).SisanTblDict.at(1).SyokiKingaku, 200);
    EXPECT_THAT(violations(s.book), IsEmpty());
}

// Entries 100 and 102 belong to 銀行, and 101 is 財布's half of the transfer 101/102, so those three
// go. The transfer 104/105 runs between カード and 財布 and stays, which keeps カード at -1000.
TEST(AssetDelete, TakesItsEntriesAndTheOtherHalvesAndRecomputesTheirAssets) {
    StoreOnBook s(kAssetRows);
    s.store->delete_sisan(6);
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items ORDER BY Id"), ElementsAre(103, 104, 105));
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Sisan ORDER BY Id"), ElementsAre(1, 7));
    // 財布 no longer paid 3000 over: 100 − 500 + 1000.
    EXPECT_THAT(int_column(s.book, "SELECT Zankin FROM Sisan ORDER BY Id"),
                ElementsAre(600, -1000));
    EXPECT_EQ(StoreCaches(*s.store).SisanTblDict.count(6), 0u);
    EXPECT_THAT(violations(s.book), IsEmpty());
}

// Asset 9 has one plain expense, so its deletion gives no reason to recompute another balance.
// Recomputing カード would turn the planted 12345 back into -1000 and give it away. The planted value
// is also why this test doesn't ask for consistent balances at the end.
TEST(AssetDelete, AnAssetWithoutTransfersTouchesNoOtherAsset) {
    StoreOnBook s(kAssetRows);
    s.book.exec(
        "INSERT INTO Sisan VALUES (9, '封筒', 0, -70);"
        "INSERT INTO Items VALUES (106, '2021/7/5', 2021, 7, 5, 9, 1, 12, NULL, -1, 70, '')");
    // Another asset's stored balance is off on purpose: it must stay as it is.
    s.book.exec("UPDATE Sisan SET Zankin = 12345 WHERE Id = 7");
    // Asset 9 is left out here so that the list can be compared with all the assets that remain
    // after the deletion.
    const std::vector<int64_t> before =
        int_column(s.book, "SELECT Zankin FROM Sisan WHERE Id <> 9 ORDER BY Id");
    s.store->delete_sisan(9);
    EXPECT_EQ(int_column(s.book, "SELECT Zankin FROM Sisan ORDER BY Id"), before);
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items WHERE Id = 106"), 0);
}

// The trap is SQL that creates a trigger named trap, the name the test later drops. The case's
// name becomes part of the test's name, so it has to be plain letters, digits or underscores.
struct DeleteFailure {
    const char* name;
    const char* trap;
    const char* message;
};

void PrintTo(const DeleteFailure& c, std::ostream* os) {
    *os << c.name;
}

class AssetDeleteFailure : public testing::TestWithParam<DeleteFailure> {};

// The deletion is called without an Action around it, so delete_sisan itself has to undo what it
// had done when a step fails. The exception is caught by hand because both its texts are checked:
// the message names the step that failed and the caption carries the database's own error, here
// the trigger's "injected".
TEST_P(AssetDeleteFailure, LeavesTheBookAsItWasAndThenSucceeds) {
    StoreOnBook s(kAssetRows);
    s.book.exec(GetParam().trap);
    const std::string before = dump_rows(s.book);
    try {
        s.store->delete_sisan(6);
        FAIL() << "the failure went unreported";
    } catch (const StoreFailure& e) {
        EXPECT_EQ(e.message, GetParam().message);
        EXPECT_EQ(e.caption, "injected");
    }
    EXPECT_EQ(dump_rows(s.book), before);
    // The caches show the book as it is.
    EXPECT_EQ(StoreCaches(*s.store).SisanTblDict.count(6), 1u);

    s.book.exec("DROP TRIGGER trap");
    // The same store is used again, so the failure must not have left a transaction open or the
    // store's state spoiled.
    s.store->delete_sisan(6);
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Sisan ORDER BY Id"), ElementsAre(1, 7));
    EXPECT_THAT(violations(s.book), IsEmpty());
}

// The traps stop three different steps: removing the entries, updating a balance and removing the
// asset's row. The second fires because 銀行 has a transfer with 財布, whose balance must be
// recomputed; an asset without transfers would not reach it.
INSTANTIATE_TEST_SUITE_P(
    Steps, AssetDeleteFailure,
    testing::Values(DeleteFailure{"Entries",
                                  "CREATE TRIGGER trap BEFORE DELETE ON Items"
                                  " BEGIN SELECT RAISE(ABORT, 'injected'); END;",
                                  "資産の収支レコード削除ができませんでした。処理を中止します。"},
                    DeleteFailure{"CounterpartBalance",
                                  "CREATE TRIGGER trap BEFORE UPDATE ON Sisan"
                                  " BEGIN SELECT RAISE(ABORT, 'injected'); END;",
                                  "資産の残金計算のエラー"},
                    DeleteFailure{"AssetRow",
                                  "CREATE TRIGGER trap BEFORE DELETE ON Sisan"
                                  " BEGIN SELECT RAISE(ABORT, 'injected'); END;",
                                  "資産の削除ができませんでした。処理を中止します。"}),
    [](const testing::TestParamInfo<DeleteFailure>& p) { return std::string(p.param.name); });

// INT64_MAX fits into the column by itself, but 銀行's entries add 200000 and 3000 to it, which
// overflows. The update is refused as a whole: the row and the cached opening amount of 0 both
// stay.
TEST(AssetUpdate, AFailedRecomputationKeepsTheOldRow) {
    StoreOnBook s(kAssetRows);
    // The balance of an opening amount this large cannot be held.
    const std::string before = dump_rows(s.book);
    EXPECT_THROW(s.store->update_sisan(rcdSisan{6, "銀行", INT64_MAX, INT64_MAX}), ActionRefused);
    EXPECT_EQ(dump_rows(s.book), before);
    EXPECT_EQ(StoreCaches(*s.store).SisanTblDict.at(6).SyokiKingaku, 0);
}

}  // namespace
