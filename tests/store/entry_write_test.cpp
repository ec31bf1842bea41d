// New and edited entries: the rows written, with their stored types, and the
// assets each write reports for recomputing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_invariants.h"
#include "store/store_caches.h"
#include "store_test_book.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Writes entries through a store opened on a temporary book, then reads the Items rows back from
// that book to compare them cell by cell. Inserts come first, then update_item, which rewrites one
// row in place, and then update_2items, which removes the stored entry and inserts the edited one
// under new Ids. The starting book's highest entry Id is 100, so the tests number their own rows
// from 101, and the query here picks them out with Id > 100. The assets a write returns are
// checked beside its rows, because both the old and the new entry decide which balances are out of
// date.
std::vector<std::string> new_entries(const TempBook& book) {
    SQLite::Database db = book.open();
    return book_invariants::rows_as_text(
        db,
        "SELECT Id, SisanNo, SyubetuNo, HimokuNo, IdouSisanNo, IdouId, Kingaku, Bikou"
        " FROM Items WHERE Id > 100 ORDER BY Id");
}

TEST(EntryInsert, AnExpenseIsOneRowWithIntegersTextAndNullAsStored) {
    StoreOnBook s;
    const auto affected = s.store->insert_item(1, entry_edit(1, 1, 12, 500), NextIds{101});

    EXPECT_THAT(affected, ElementsAre(1));
    // The twelve cells follow the table's column order. The two transfer columns mark "no
    // counterpart" differently: IdouSisanNo is NULL while IdouId is the integer -1. An empty note
    // is stored as empty text, not as NULL.
    EXPECT_THAT(stored_row(s.book, "Items", 101),
                ElementsAre("integer:101", "text:2021/7/9", "integer:2021", "integer:7",
                            "integer:9", "integer:1", "integer:1", "integer:12", "null",
                            "integer:-1", "integer:500", "text:"));
    // Row 100 plus the new one. A kind 1 entry must not gain a second half, which would make this
    // 3.
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items"), 2);
}

// One transfer entered on asset 1 with asset 6 as its counterpart. row_101 is the half on the
// asset being edited and row_102 the mirrored half on the other asset, both in column order.
struct TransferCase {
    const char* name;
    // 3 is money going out of the edited asset and 4 money coming in. The mirrored half gets the
    // other of the two, so a 3 on asset 1 gives a 4 on asset 6.
    int64_t kind;
    std::vector<std::string> row_101;
    std::vector<std::string> row_102;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TransferCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryInsertTransfer : public testing::TestWithParam<TransferCase> {};

TEST_P(EntryInsertTransfer, WritesTwoHalvesThatPointAtEachOther) {
    const TransferCase& c = GetParam();
    StoreOnBook s;
    // The Ids passed below are literals, so they are the next free ones only while the count
    // stands at 100.
    ASSERT_EQ(s.store->record_max[items_tbl_idx], 100);

    // The first Id goes to the half on the edited asset and the second to its counterpart. Both
    // must be known before either row is written, since each row stores the other's Id.
    const auto affected =
        s.store->insert_item(c.kind, transfer_edit(1, c.kind, 6, 30000, "振替"), NextIds{101, 102});

    // ElementsAre also fixes the order: the edited asset first, then the counterpart.
    EXPECT_THAT(affected, ElementsAre(1, 6));
    EXPECT_THAT(stored_row(s.book, "Items", 101), ElementsAreArray(c.row_101));
    EXPECT_THAT(stored_row(s.book, "Items", 102), ElementsAreArray(c.row_102));
    EXPECT_EQ(s.store->record_max[items_tbl_idx], 102);
}

// Between "Out" and "In" only SyubetuNo changes (3 and 4 swap places). The links stay crossed: row
// 101 holds asset 6 and Id 102, row 102 holds asset 1 and Id 101. The amount is positive in both
// halves, so the direction lies in the kind alone.
INSTANTIATE_TEST_SUITE_P(
    EntryFromAsset1ToAsset6, EntryInsertTransfer,
    testing::Values(
        TransferCase{
            "Out",
            3,
            {"integer:101", "text:2021/7/9", "integer:2021", "integer:7", "integer:9", "integer:1",
             "integer:3", "null", "integer:6", "integer:102", "integer:30000", "text:振替"},
            {"integer:102", "text:2021/7/9", "integer:2021", "integer:7", "integer:9", "integer:6",
             "integer:4", "null", "integer:1", "integer:101", "integer:30000", "text:振替"}},
        TransferCase{
            "In",
            4,
            {"integer:101", "text:2021/7/9", "integer:2021", "integer:7", "integer:9", "integer:1",
             "integer:4", "null", "integer:6", "integer:102", "integer:30000", "text:振替"},
            {"integer:102", "text:2021/7/9", "integer:2021", "integer:7", "integer:9", "integer:6",
             "integer:3", "null", "integer:1", "integer:101", "integer:30000", "text:振替"}}),
    [](const testing::TestParamInfo<TransferCase>& p) { return std::string(p.param.name); });

TEST(EntryInsert, ANoteWithQuotesAndCommasIsStoredAndReadBackExactly) {
    StoreOnBook s;
    // Holds both sorts of quote, commas, and a piece that would close a text literal and start a
    // new statement if the note were pasted into the SQL. It comes back unchanged only when
    // handled purely as data.
    const std::string note = "彼は\"やあ\"と言った, it's 1,000円; '); DROP TABLE Items; --";
    s.store->insert_item(1, entry_edit(1, 1, 12, 500, note), NextIds{101});
    s.store->insert_item(3, transfer_edit(1, 3, 6, 70, note), NextIds{102, 103});

    EXPECT_EQ(stored_row(s.book, "Items", 101).back(), "text:" + note);
    EXPECT_EQ(stored_row(s.book, "Items", 103).back(), "text:" + note);
    // Loads the entries of asset 1 into ItemsTblValues. Rows 101 and 102 belong to it; 103 is the
    // half on asset 6, so two entries are expected, not three.
    s.store->read_from_items(1, "財布");
    ASSERT_EQ(StoreCaches(*s.store).ItemsTblValues.size(), 2u);
    EXPECT_EQ(StoreCaches(*s.store).ItemsTblValues[0].Bikou, note);
    EXPECT_EQ(StoreCaches(*s.store).ItemsTblValues[1].Bikou, note);
}

TEST(EntryUpdate, AnExpenseEditedIntoIncomeKeepsItsIdAndOnlyItsRowChanges) {
    StoreOnBook s;
    s.store->insert_item(1, entry_edit(1, 1, 12, 500, "昼"), NextIds{101});
    // Taken before the update, so that an UPDATE reaching beyond row 101 would show up as a change
    // in row 100.
    const std::vector<std::string> other = stored_row(s.book, "Items", 100);

    rcdItems edit = entry_edit(1, 2, 21, 800, "返金");
    edit.Id = 101, edit.IdouId = -1;
    // The date is stored twice, as text and as three integers, so an edit has to change both forms
    // together. Nen needs no change here because the year stays 2021.
    edit.Hizuke = "2021/8/1";
    edit.Tuki = 8;
    edit.Hi = 1;
    const auto affected = s.store->update_item(2, edit);

    EXPECT_THAT(affected, ElementsAre(1));
    EXPECT_THAT(stored_row(s.book, "Items", 101),
                ElementsAre("integer:101", "text:2021/8/1", "integer:2021", "integer:8",
                            "integer:1", "integer:1", "integer:2", "integer:21", "null",
                            "integer:-1", "integer:800", "text:返金"));
    EXPECT_EQ(stored_row(s.book, "Items", 100), other);
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items"), 2);
    // An update adds no row, so the highest Id is still the one the insert used.
    EXPECT_EQ(s.store->record_max[items_tbl_idx], 101);
}

// An edit in which a transfer is involved: the stored entry is removed and the
// edited one written anew under the Ids the caller numbered.
struct Update2Case {
    const char* name;
    bool stored_is_transfer;  // else an expense on 財布 as row 101
    int64_t stored_id;        // the row the user selected
    rcdItems (*edited)();     // the values the entry is to have
    // An entry of one row gives only the first Id; the test below then expects second not to be
    // above zero.
    NextIds next;
    // Id SisanNo SyubetuNo HimokuNo IdouSisanNo IdouId Kingaku Bikou of the new rows
    std::vector<std::string> rows_after;
    // The assets of the stored entry joined with those of the edited one, each once and compared
    // without regard to order.
    std::vector<int64_t> affected;
};

void PrintTo(const Update2Case& c, std::ostream* os) {
    *os << c.name;
}

class EntryUpdate2Items : public testing::TestWithParam<Update2Case> {};

TEST_P(EntryUpdate2Items, RemovesTheStoredEntryAndWritesTheEditedOneAnew) {
    const Update2Case& c = GetParam();
    StoreOnBook s;
    TallendoSQL& store = *s.store;
    if (c.stored_is_transfer) {
        store.insert_item(3, transfer_edit(1, 3, 6, 30000, "移動"), NextIds{101, 102});
    } else {
        store.insert_item(1, entry_edit(1, 1, 12, 500, "昼"), NextIds{101});
    }
    const std::vector<std::string> other = stored_row(s.book, "Items", 100);
    // update_2items takes the stored values next to the edited ones, since the edit alone no
    // longer tells which assets the old entry touched.
    const std::optional<rcdItems> selected = store.read_from_items_1record(c.stored_id);
    ASSERT_TRUE(selected.has_value());

    rcdItems item = c.edited();
    // The edit keeps the identity of the selected row. With the incoming half selected that is Id
    // 102 and IdouId 101, so the removal has to find the pair from either side.
    item.Id = selected->Id, item.IdouId = selected->IdouId;
    const auto affected = store.update_2items(item.SyubetuNo, item, *selected, c.next);

    // When a transfer from 1 to 6 becomes one from 1 to 7, asset 6 appears in neither new row, yet
    // it has lost an entry and its balance must be recomputed: {1, 6, 7}.
    EXPECT_THAT(affected, testing::UnorderedElementsAreArray(c.affected));
    // Comparing the whole list also proves that the old rows are gone: a leftover 101 or 102 would
    // be an extra line.
    EXPECT_THAT(new_entries(s.book), ElementsAreArray(c.rows_after));
    EXPECT_EQ(stored_row(s.book, "Items", 100), other);
    SQLite::Database db = s.book.open();
    EXPECT_THAT(book_invariants::transfer_pair_violations(db), IsEmpty());
    // The highest Id written: 104 for {103, 104}, and 103 for {103}.
    EXPECT_EQ(store.record_max[items_tbl_idx], c.next.second > 0 ? c.next.second : c.next.first);
}

INSTANTIATE_TEST_SUITE_P(
    EntryPaths, EntryUpdate2Items,
    testing::Values(Update2Case{"TransferToAThirdAsset",
                                true,
                                101,
                                [] { return transfer_edit(1, 3, 7, 25000, "カードへ"); },
                                NextIds{103, 104},
                                {"103 | 1 | 3 | NULL | 7 | 104 | 25000 | カードへ",
                                 "104 | 7 | 4 | NULL | 1 | 103 | 25000 | カードへ"},
                                {1, 6, 7}},
                    Update2Case{"TransferToExpense",
                                true,
                                101,
                                [] { return entry_edit(1, 1, 13, 25000, "夕"); },
                                NextIds{103},
                                {"103 | 1 | 1 | 13 | NULL | -1 | 25000 | 夕"},
                                {1, 6}},
                    Update2Case{"TransferEditedFromTheIncomingHalf",
                                true,
                                102,
                                [] { return entry_edit(6, 2, 21, 30000, ""); },
                                NextIds{103},
                                {"103 | 6 | 2 | 21 | NULL | -1 | 30000 | "},
                                {6, 1}},
                    Update2Case{"ExpenseToTransfer",
                                false,
                                101,
                                [] { return transfer_edit(1, 3, 6, 500, "昼"); },
                                NextIds{102, 103},
                                {"102 | 1 | 3 | NULL | 6 | 103 | 500 | 昼",
                                 "103 | 6 | 4 | NULL | 1 | 102 | 500 | 昼"},
                                {1, 6}}),
    [](const testing::TestParamInfo<Update2Case>& p) { return std::string(p.param.name); });

// The transfer pair 101/102 between 財布 and 銀行, and a trap that fails the
// insertion of row 103, between the removal and the new row of an edit.
const char* const kPairWithFailingInsert =
    "INSERT INTO Items VALUES (101, '2021/7/9', 2021, 7, 9, 1, 3, NULL, 6, 102, 30000, '移動'),"
    " (102, '2021/7/9', 2021, 7, 9, 6, 4, NULL, 1, 101, 30000, '移動');"
    "CREATE TRIGGER fail_new_row BEFORE INSERT ON Items WHEN NEW.Id = 103"
    " BEGIN SELECT RAISE(ABORT, 'injected'); END;";

// The edited values under the Ids of the stored pair, as when the user turns the outgoing half
// into an expense.
rcdItems pair_edited_into_expense() {
    rcdItems item = entry_edit(1, 1, 12, 30000, "食事");
    item.Id = 101, item.IdouId = 102;
    return item;
}

TEST(EntryUpdate2Items, AFailedWriteOfTheEditedEntryKeepsTheStoredOne) {
    StoreOnBook s;
    s.book.exec(kPairWithFailingInsert);
    TallendoSQL& store = *s.store;
    const std::string before = dump_rows(s.book);
    const std::optional<rcdItems> selected = store.read_from_items_1record(101);
    ASSERT_TRUE(selected.has_value());

    try {
        // 103 is the Id the trigger watches for. The stored pair is removed first and the insert
        // then aborts, so the pair survives only if both steps are undone together.
        store.update_2items(1, pair_edited_into_expense(), *selected, NextIds{103});
        FAIL() << "the failed insertion went unreported";
    } catch (const StoreFailure& e) {
        EXPECT_EQ(e.message, "Items テーブルへのデータ新規挿入エラー");
        EXPECT_EQ(e.caption, "injected");
    }
    // Compares the rows with those from before the edit, so both halves must be back with their
    // values and links.
    EXPECT_EQ(dump_rows(s.book), before);
    // Nothing is left open: another connection can still write.
    EXPECT_NO_THROW(s.book.exec("DROP TRIGGER fail_new_row"));
}

}  // namespace
