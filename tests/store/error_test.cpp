// A database error ends the program through one box. Reads show the error
// text as the message under a fixed caption; writes the other way round. A
// failed write leaves the book as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store_test_book.h"

namespace {

// Makes store operations fail on purpose and checks the two texts reported and the state of the
// book afterwards. Reads fail because their table has been dropped, writes because a trigger
// aborts them with the text "injected". The parameterised test opens the store first and breaks
// the book second, since the constructor counts the Ids of the tables and would already stop at a
// missing one. It then compares a dump from before the operation with one from after, and writes
// through another connection to show that no transaction still holds the book. The last tests
// cover a failed count and failures while opening.
struct ErrorCase {
    const char* name;
    const char* setup;  // run after the store is open
    void (*act)(TallendoSQL&);
    const char* message;
    const char* caption;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

// Describes row 100 of the starting book. Row triggers fire only for rows a statement matches, so
// the update and delete cases must name an entry that exists, or nothing would fail.
rcdItems stored_income_100() {
    rcdItems item = entry_edit(6, 2, 21, 1, "");
    item.Id = 100, item.IdouId = -1;
    return item;
}

class ErrorPolicy : public testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorPolicy, ShowsOneBoxWithTheTextsInTheirPlacesAndChangesNothing) {
    const ErrorCase& c = GetParam();
    StoreOnBook s;
    s.book.exec(c.setup);
    // Taken after the setup, so a dropped table or an added row counts as part of the starting
    // state and only the operation itself can cause a difference.
    const std::string before = dump_rows(s.book);

    try {
        c.act(*s.store);
        // Reached only when the operation returns normally. FAIL also leaves the test, so the
        // checks below run only after a reported error.
        FAIL() << "no error reported";
    } catch (const StoreFailure& e) {
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.caption, c.caption);
    }
    EXPECT_EQ(dump_rows(s.book), before);
    // Nothing is left open for a later commit to pick up: another connection can write.
    EXPECT_NO_THROW(s.book.exec("CREATE TABLE probe (x); DROP TABLE probe;"));
}

// RAISE(ABORT) undoes only the statement that fired the trigger and leaves an enclosing
// transaction open with its earlier changes. Undoing those and ending the transaction is left to
// the store, which is what the cases with several steps depend on.
const char* const kFailInsertItems =
    "CREATE TRIGGER t BEFORE INSERT ON Items BEGIN SELECT RAISE(ABORT, 'injected'); END;";
// Serves both the edit of a single entry and the merging of subcategories, as both change existing
// Items rows.
const char* const kFailUpdateItems =
    "CREATE TRIGGER t BEFORE UPDATE ON Items BEGIN SELECT RAISE(ABORT, 'injected'); END;";
const char* const kFailDeleteItems =
    "CREATE TRIGGER t BEFORE DELETE ON Items BEGIN SELECT RAISE(ABORT, 'injected'); END;";

// Some captions are built from the arguments: the asset name 財布 and Id=101 appear in them. Among
// the reads, select_lastitem reports in the order the writes use, with its fixed text as the
// message and the database's text as the caption.
INSTANTIATE_TEST_SUITE_P(
    ErrorOperations, ErrorPolicy,
    testing::Values(
        ErrorCase{"CountingIds", "DROP TABLE Sisan",
                  [](TallendoSQL& st) { st.set_record_max(sisan_tbl_idx); }, "no such table: Sisan",
                  "Sisanテーブルからの  MAX(Id) 読み込みエラー"},
        ErrorCase{"ReadingAssets", "DROP TABLE Sisan",
                  [](TallendoSQL& st) { st.read_from_sisan(); }, "no such table: Sisan",
                  "資産テーブルからの読み込みエラー"},
        ErrorCase{"ReadingEntries", "DROP TABLE Items",
                  [](TallendoSQL& st) { st.read_from_items(1, "財布"); }, "no such table: Items",
                  "Items テーブルからの財布読み込みエラー"},
        ErrorCase{"ReadingOneEntry", "DROP TABLE Items",
                  [](TallendoSQL& st) { st.read_from_items_1record(101); }, "no such table: Items",
                  "Items テーブルからの Id=101 のレコードの読み込みエラー"},
        ErrorCase{"ReadingCategories", "DROP TABLE Himoku",
                  [](TallendoSQL& st) { st.read_from_himoku(); }, "no such table: Himoku",
                  "Himoku テーブルからの読み込みエラー"},
        ErrorCase{"ReadingNamesByKind", "DROP TABLE Himoku",
                  [](TallendoSQL& st) { st.read_himoku_id_namae(); }, "no such table: Himoku",
                  "sql error in read_himoku_id_namae_ucount"},
        ErrorCase{
            "InsertingAnExpense", kFailInsertItems,
            [](TallendoSQL& st) { st.insert_item(1, entry_edit(1, 1, 12, 500), NextIds{101}); },
            "Items テーブルへのデータ新規挿入エラー", "injected"},
        // The first half is written before the second fails: it must not stay.
        ErrorCase{"InsertingTheSecondHalfOfATransfer",
                  "CREATE TRIGGER t BEFORE INSERT ON Items WHEN NEW.Id = 102"
                  " BEGIN SELECT RAISE(ABORT, 'injected'); END;",
                  [](TallendoSQL& st) {
                      // The trigger lets 101 pass and stops 102. Without a rollback of the whole
                      // insert, row 101 would remain, pointing at a counterpart that does not
                      // exist.
                      st.insert_item(3, transfer_edit(1, 3, 6, 300), NextIds{101, 102});
                  },
                  "Items テーブルへのデータ新規挿入エラー", "injected"},
        ErrorCase{"UpdatingAnEntry", kFailUpdateItems,
                  [](TallendoSQL& st) { st.update_item(2, stored_income_100()); },
                  "Items テーブルへのデータ更新エラー", "injected"},
        ErrorCase{"DeletingAnEntry", kFailDeleteItems,
                  [](TallendoSQL& st) { st.delete_item(2, stored_income_100(), true); },
                  "Items テーブルからのデータ削除エラー", "injected"},
        // Entries of 12 go first; the failure on those of 21 must bring them back.
        ErrorCase{
            "DeletingBySubcategory",
            "INSERT INTO Items VALUES (101, '2021/7/9', 2021, 7, 9, 1, 1, 12, NULL, -1, 5, '');"
            "CREATE TRIGGER t BEFORE DELETE ON Items WHEN OLD.HimokuNo = 21"
            " BEGIN SELECT RAISE(ABORT, 'injected'); END;",
            [](TallendoSQL& st) {
                // Needs an entry under each number: the setup adds row 101 under 12, and row 100
                // of the starting book is under 21. The trigger ignores the first and fires on the
                // second.
                st.delete_item_where_himokuno({12, 21});
            },
            "Items テーブルからの指定費目のデータ削除エラー", "injected"},
        ErrorCase{"MergingEntries", kFailUpdateItems,
                  [](TallendoSQL& st) { st.update_items_for_koumokutougou(12, 1, 21); },
                  "項目統合処理のエラー、処理を中止します。", "injected"},
        ErrorCase{
            "RecomputingABalance",
            "CREATE TRIGGER t BEFORE UPDATE ON Sisan BEGIN SELECT RAISE(ABORT, 'injected'); END;",
            [](TallendoSQL& st) { st.update_sisan_zankin_from_items(6); }, "資産の残金計算のエラー",
            "injected"},
        ErrorCase{"ReadingLastUsedValues", "DROP TABLE LastItems",
                  [](TallendoSQL& st) { st.select_lastitem(12); },
                  "LastItemsテーブルからの読み込みエラー。処理を中止します。",
                  "no such table: LastItems"},
        ErrorCase{"InsertingLastUsedValues",
                  "CREATE TRIGGER t BEFORE INSERT ON LastItems"
                  " BEGIN SELECT RAISE(ABORT, 'injected'); END;",
                  [](TallendoSQL& st) {
                      // The first value is the subcategory, which serves as the row's Id. The date
                      // is packed into one integer, year * 10000 + month * 100 + day, so 2021/7/9
                      // becomes 20210709.
                      st.insert_lastItem(rcdLastItems{12, 20210709, 500, ""});
                  },
                  "LastItemsテーブルへのへのデータ挿入エラー。処理を中止します。", "injected"},
        ErrorCase{"UpdatingLastUsedValues",
                  "INSERT INTO LastItems VALUES (12, 20210101, 1, '');"
                  "CREATE TRIGGER t BEFORE UPDATE ON LastItems"
                  " BEGIN SELECT RAISE(ABORT, 'injected'); END;",
                  [](TallendoSQL& st) {
                      // The setup has already put a row under 12; without it the UPDATE would
                      // match nothing, and the trigger would not fire.
                      st.update_lastitem(rcdLastItems{12, 20210709, 500, ""});
                  },
                  "LastItemsテーブのへのデータ更新エラー。処理を中止します。", "injected"}),
    [](const testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

TEST(ErrorRecordMax, AFailedCountMarksTheTableMinusOne) {
    StoreOnBook s;
    s.book.exec("DROP TABLE Items");
    EXPECT_THROW(s.store->set_record_max(items_tbl_idx), StoreFailure);
    // The count of 100 from opening must not outlive a failed recount, or a caller could go on
    // numbering from a stale value. Only the failed table is marked; Himoku keeps its 21.
    EXPECT_EQ(s.store->record_max[items_tbl_idx], -1);
    EXPECT_EQ(s.store->record_max[himoku_tbl_idx], 21);
}

class ErrorMissingTable : public testing::TestWithParam<const char*> {};

TEST_P(ErrorMissingTable, StopsAtTheFirstCountNamingTheTable) {
    const std::string table = GetParam();
    // A complete book loses one table before the store opens it, so the text must name exactly
    // that table whichever of the four it is.
    TempBook book;
    book.exec("DROP TABLE " + table);
    FakeStoreUi ui;
    try {
        TallendoSQL store(ui, book.db_path());
        FAIL() << "opened a book without " << table;
    } catch (const StoreFailure& e) {
        EXPECT_EQ(e.message, "no such table: " + table);
        EXPECT_EQ(e.caption, table + "テーブルからの  MAX(Id) 読み込みエラー");
    }
}

INSTANTIATE_TEST_SUITE_P(ErrorEachTable, ErrorMissingTable,
                         testing::Values("Himoku", "Items", "LastItems", "Sisan"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param);
                         });

TEST(ErrorMissingBook, StopsWithTheMessageAndMakesNoFile) {
    TempBook folder(/*create=*/false);
    // The store below is given no path, so it looks for the book in the working directory. This
    // points it at the empty folder.
    WorkingDir here(folder.dir());
    FakeStoreUi ui;
    try {
        TallendoSQL store(ui);
        FAIL() << "opened a book that does not exist";
    } catch (const StoreFailure& e) {
        EXPECT_EQ(e.message, "Tallendo.db がありません。処理を中止します。");
        EXPECT_EQ(e.caption, "from Tallendo");
    }
    // SQLite can create a missing database file on opening. An empty folder shows that neither a
    // book nor a side file was left behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder.dir()));
}

}  // namespace
