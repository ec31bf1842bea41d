// record_max is how callers number new rows: the highest Id of each table at
// its last count, recounted after every write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "store_test_book.h"

namespace {

using testing::ElementsAre;

TEST(RecordMax, IsTheHighestIdOfEachTableNotItsRowCount) {
    StoreOnBook s(
        "INSERT INTO Sisan VALUES (3, 'a', 0, 0), (9, 'b', 0, 0);"
        "INSERT INTO Items VALUES (5, '2021/1/1', 2021, 1, 1, 3, 2, 4, NULL, -1, 10, ''),"
        " (40, '2021/1/2', 2021, 1, 2, 3, 2, 4, NULL, -1, 10, '');"
        "INSERT INTO LastItems VALUES (2, 20210101, 10, '');");
    EXPECT_THAT(s.store->record_max, ElementsAre(4, 40, 2, 9));
}

TEST(RecordMax, ATableEmptySinceStartCountsZeroAndItsFirstRowGetsIdOne) {
    StoreOnBook s("INSERT INTO Sisan VALUES (1, '財布', 0, 0);");
    ASSERT_EQ(s.store->record_max[items_tbl_idx], 0);

    const auto affected = s.store->insert_item(1, entry_edit(1, 1, 2, 300),
                                               NextIds{s.store->record_max[items_tbl_idx] + 1});
    EXPECT_THAT(affected, ElementsAre(1));
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items"), ElementsAre(1));
    EXPECT_EQ(s.store->record_max[items_tbl_idx], 1);
}

TEST(RecordMax, FollowsInsertsAndDeletesSoAFreedHighestIdIsGivenOutAgain) {
    StoreOnBook s;
    TallendoSQL& store = *s.store;
    ASSERT_EQ(store.record_max[items_tbl_idx], 100);

    const int64_t m = store.record_max[items_tbl_idx];
    store.insert_item(3, transfer_edit(1, 3, 6, 30000), NextIds{m + 1, m + 2});
    EXPECT_EQ(store.record_max[items_tbl_idx], 102);

    rcdItems pair = transfer_edit(1, 3, 6, 30000);
    pair.Id = 101, pair.IdouId = 102;
    store.delete_item(3, pair, /*forced_delete=*/true);
    EXPECT_EQ(store.record_max[items_tbl_idx], 100);

    store.insert_item(1, entry_edit(1, 1, 12, 500), NextIds{store.record_max[items_tbl_idx] + 1});
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items ORDER BY Id"), ElementsAre(100, 101));
    EXPECT_EQ(store.record_max[items_tbl_idx], 101);
}

TEST(RecordMax, AnEmptiedTableKeepsItsLastCountSoNumberingGoesOnAboveIt) {
    StoreOnBook s;
    TallendoSQL& store = *s.store;
    store.insert_item(1, entry_edit(1, 1, 12, 500), NextIds{101});
    ASSERT_EQ(store.record_max[items_tbl_idx], 101);

    store.delete_item_where_himokuno({12, 21});
    ASSERT_EQ(s.book.count("SELECT count(*) FROM Items"), 0);
    EXPECT_EQ(store.record_max[items_tbl_idx], 101);

    store.insert_item(1, entry_edit(1, 1, 12, 500), NextIds{store.record_max[items_tbl_idx] + 1});
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items"), ElementsAre(102));
}

TEST(RecordMax, RowsAnotherProgramWroteAreCountedBeforeTheNextWrite) {
    StoreOnBook s;
    TallendoSQL& store = *s.store;
    s.book.exec(
        "INSERT INTO Sisan VALUES (30, 'x', 0, 0);"
        "INSERT INTO Items VALUES (150, '2021/1/1', 2021, 1, 1, 30, 2, 21, NULL, -1, 1, '');");
    EXPECT_EQ(store.record_max[items_tbl_idx], 100);  // not seen until the next write

    // The Id the form reads inside the action is above the other program's row.
    {
        TallendoSQL::Action action(store);
        EXPECT_EQ(store.record_max[items_tbl_idx], 150);
        EXPECT_EQ(store.record_max[sisan_tbl_idx], 30);
        store.insert_item(1, entry_edit(1, 1, 12, 500),
                          NextIds{store.record_max[items_tbl_idx] + 1});
        action.commit();
    }
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items ORDER BY Id"), ElementsAre(100, 150, 151));
}

// Last-used values are kept under their subcategory, not numbered: they are
// in the book as soon as they are written, a later start of the program
// offers them, and the entries' numbering goes on as before.
TEST(RecordMax, LastUsedValuesAreKeptUnderTheirSubcategoryAndNumberNoEntry) {
    StoreOnBook s;
    TallendoSQL& store = *s.store;
    store.insert_lastItem(rcdLastItems{12, 20210709, 500, "弁当"});
    // Read through a connection of our own: written, not held back.
    EXPECT_THAT(stored_row(s.book, "LastItems", 12),
                ElementsAre("integer:12", "integer:20210709", "integer:500", "text:弁当"));

    store.insert_item(1, entry_edit(1, 1, 12, 500), NextIds{store.record_max[items_tbl_idx] + 1});
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items ORDER BY Id"), ElementsAre(100, 101));

    s.store.reset();  // the program ends, and starts again on the book
    FakeStoreUi ui;
    TallendoSQL restarted(ui, s.book.db_path());
    const std::optional<rcdLastItems> offered = restarted.select_lastitem(12);
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->Hizuke, 20210709);
    EXPECT_EQ(offered->Kingaku, 500);
    EXPECT_EQ(offered->Bikou, "弁当");
}

}  // namespace
