// The caches the windows draw from: which rows, in which order, under which
// names. Windows map list rows back to records by position, so order matters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/store_caches.h"
#include "store/store_sql.h"
#include "store_test_book.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Keeps the order of the rows, so comparing the result with ElementsAre checks the sequence as
// well as the names.
std::vector<std::string> names(const std::vector<rcdHimoku>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.Namae);
    return out;
}

std::vector<int64_t> ids(const std::vector<rcdItems>& rows) {
    std::vector<int64_t> out;
    for (const auto& r : rows) out.push_back(r.Id);
    return out;
}

// Food (expense, HVorder 5) with Lunch and Dinner, Salary (income, HVorder 3)
// with Pay and a subcategory of kind 1 that a category merge left under it.
const char* const kCategoryRows =
    "INSERT INTO Himoku VALUES (10, 1, 'Food', 10, 2, 5, 0), (12, 1, 'Dinner', 10, 0, 5, 7),"
    " (11, 1, 'Lunch', 10, 0, 5, 2), (20, 2, 'Salary', 20, 2, 3, 0),"
    " (21, 2, 'Pay', 20, 0, 3, 1), (22, 1, 'Refund', 20, 0, 3, 2);";

TEST(CacheHimoku, SubcategoriesShowTheirCategoryNameWhilePlainNamesAreKept) {
    StoreOnBook s(kCategoryRows);
    const TallendoSQL& store = *s.store;

    // Rows are ordered by HVorder, and within a category by the last column, where the category
    // itself has 0 and so leads its group: Salary 0, Pay 1, Refund 2.
    EXPECT_THAT(names(StoreCaches(store).HimokuValues),
                ElementsAre("雑支出", "その他", "雑収入", "その他", "Salary", "Pay", "Refund",
                            "Food", "Lunch", "Dinner"));
    EXPECT_THAT(names(StoreCaches(store).HimokuTblValues),
                ElementsAre("雑支出", "雑支出/その他", "雑収入", "雑収入/その他", "Salary",
                            "Salary/Pay", "Salary/Refund", "Food", "Food/Lunch", "Food/Dinner"));
    // Checked first because at() would throw for an absent key and hide which expectation failed.
    ASSERT_EQ(StoreCaches(store).HimokuTblDict.count(11), 1u);
    EXPECT_EQ(StoreCaches(store).HimokuTblDict.at(11).Namae, "Food/Lunch");
    EXPECT_EQ(StoreCaches(store).HimokuTblDict.at(11).Hno, 10);
    EXPECT_EQ(StoreCaches(store).HimokuTblDict.at(10).Namae, "Food");
    // Equal sizes show that each listed row has its own dictionary entry and none was lost under a
    // shared Id.
    EXPECT_EQ(StoreCaches(store).HimokuTblDict.size(), StoreCaches(store).HimokuTblValues.size());
}

TEST(CacheHimoku, CategoriesOfBothKindsStandTogetherInDisplayOrder) {
    StoreOnBook s(kCategoryRows);
    const TallendoSQL& store = *s.store;

    // Kind plays no part in the order: the income category Salary, with 3, stands before the
    // expense category Food, with 5.
    EXPECT_THAT(names(StoreCaches(store).HimokuHimoku),
                ElementsAre("雑支出", "雑収入", "Salary", "Food"));
    // One value for each category, with gaps kept: nothing has the value 4, and the list does not
    // close up.
    EXPECT_THAT(StoreCaches(store).HimokuHVorderAll, ElementsAre(1, 2, 3, 5));
}

TEST(CacheHimoku, SubcategoryChoicesFollowTheSubcategorysOwnKind) {
    StoreOnBook s(kCategoryRows);
    const TallendoSQL& store = *s.store;

    // Refund has kind 1 and so belongs to the expense choices, although it keeps the name of the
    // income category Salary in front. Categories themselves are not offered.
    EXPECT_THAT(names(StoreCaches(store).HimokuSisyutuKoumoku),
                ElementsAre("雑支出/その他", "Salary/Refund", "Food/Lunch", "Food/Dinner"));
    EXPECT_THAT(names(StoreCaches(store).HimokuSyuunyuKoumoku),
                ElementsAre("雑収入/その他", "Salary/Pay"));
}

TEST(CacheHimoku, ASubcategoryBeforeAnyCategoryIsShownWithABareSlash) {
    // HVorder 0 sorts this row ahead of the other categories, and Hno 99 matches none of them, so
    // there is no category name to put before the slash.
    StoreOnBook s("INSERT INTO Himoku VALUES (9, 1, 'Stray', 99, 0, 0, 1);");
    const TallendoSQL& store = *s.store;

    ASSERT_FALSE(StoreCaches(store).HimokuTblValues.empty());
    EXPECT_EQ(StoreCaches(store).HimokuTblValues.front().Namae, "/Stray");
    EXPECT_EQ(StoreCaches(store).HimokuTblDict.at(9).Namae, "/Stray");
    EXPECT_EQ(StoreCaches(store).HimokuValues.front().Namae, "Stray");
}

TEST(CacheHimoku, RereadingReplacesTheCachesWhole) {
    StoreOnBook s(kCategoryRows);
    TallendoSQL& store = *s.store;
    // Deleting by Hno removes Food together with Lunch and Dinner, since a category carries its
    // own number there too.
    s.book.exec(
        "DELETE FROM Himoku WHERE Hno = 10; UPDATE Himoku SET Namae = 'Wages' WHERE Id = 20;");

    store.read_from_himoku();
    EXPECT_THAT(names(StoreCaches(store).HimokuTblValues),
                ElementsAre("雑支出", "雑支出/その他", "雑収入", "雑収入/その他", "Wages",
                            "Wages/Pay", "Wages/Refund"));
    // A reread that only added or replaced entries would leave 11 behind. The dictionary has to be
    // emptied first, like the lists.
    EXPECT_EQ(StoreCaches(store).HimokuTblDict.count(11), 0u);
    EXPECT_THAT(StoreCaches(store).HimokuHVorderAll, ElementsAre(1, 2, 3));
    EXPECT_THAT(names(StoreCaches(store).HimokuSisyutuKoumoku),
                ElementsAre("雑支出/その他", "Wages/Refund"));
}

// The result is split by each row's own kind, so Refund appears among the expenses while Salary,
// which counts it among its 2 subcategories, is in the income list.
TEST(CacheHimoku, NameListsByKindKeepStoredNamesAndSubcategoryCounts) {
    StoreOnBook s(kCategoryRows);
    const auto [expense, income] = s.store->read_himoku_id_namae();

    // Joins Id, name and subcategory count into one text, so a single comparison covers the three
    // fields and the order of the rows.
    auto triples = [](const std::vector<HimokuIdNamae>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) {
            out.push_back(std::to_string(r.Id) + " " + r.Namae + " " + std::to_string(r.Ucount));
        }
        return out;
    };
    EXPECT_THAT(triples(expense), ElementsAre("1 雑支出 1", "2 その他 0", "22 Refund 0",
                                              "10 Food 2", "11 Lunch 0", "12 Dinner 0"));
    EXPECT_THAT(triples(income),
                ElementsAre("3 雑収入 1", "4 その他 0", "20 Salary 2", "21 Pay 0"));
}

TEST(CacheSisan, AssetsAreListedInIdOrderAndFoundByNumber) {
    StoreOnBook s(
        "INSERT INTO Sisan VALUES (7, 'カード', 0, -3000), (2, '財布', 1000, 1500),"
        " (5, '', -20, -20);");
    const TallendoSQL& store = *s.store;

    // Exactly three, so the rows given to StoreOnBook stand alone here, without the assets of the
    // standard book.
    ASSERT_EQ(StoreCaches(store).SisanTblValues.size(), 3u);
    EXPECT_EQ(StoreCaches(store).SisanTblValues[0].Id, 2);
    EXPECT_EQ(StoreCaches(store).SisanTblValues[1].Id, 5);
    EXPECT_EQ(StoreCaches(store).SisanTblValues[2].Id, 7);
    EXPECT_EQ(StoreCaches(store).SisanTblValues[1].Namae, "");
    EXPECT_EQ(StoreCaches(store).SisanTblDict.at(7).Namae, "カード");
    // A balance may be negative. Asset 2 has different opening and current amounts, 1000 and 1500,
    // so mixing up the two columns would be noticed.
    EXPECT_EQ(StoreCaches(store).SisanTblDict.at(7).Zankin, -3000);
    EXPECT_EQ(StoreCaches(store).SisanTblDict.at(2).SyokiKingaku, 1000);
}

// Entries of asset 1 written out of date order; asset 2 holds the other half
// of a transfer and an entry of its own. Hizuke holds mixed forms and would
// sort differently as text.
const char* const kEntryRows =
    "INSERT INTO Sisan VALUES (1, '財布', 0, 0), (2, '銀行', 0, 0), (3, '空', 5, 5);"
    "INSERT INTO Items VALUES"
    " (2, '2021/10/1', 2021, 10, 1, 1, 1, 2, NULL, -1, 100, 'a'),"
    " (5, '2021/7/9', 2021, 7, 9, 1, 1, 2, NULL, -1, 200, NULL),"
    " (3, 'x', 2021, 7, 9, 1, 2, 4, NULL, -1, 300, ''),"
    " (4, '2021-07-19', 2020, 12, 31, 1, 3, NULL, 2, 9, 400, 'to bank'),"
    " (9, '2020/12/31', 2020, 12, 31, 2, 4, NULL, 1, 4, 400, 'to bank'),"
    " (8, '2021-07-10', 2021, 7, 10, 1, 1, 2, NULL, -1, 500, ''),"
    " (6, '2021/1/1', 2021, 1, 1, 2, 1, 2, NULL, -1, 600, '');";

class CacheItemsOrder : public testing::TestWithParam<bool> {};

TEST_P(CacheItemsOrder, EntriesComeByYearMonthDayThenId) {
    StoreOnBook s(kEntryRows);
    // The program must give the same list on a book without indexes, only slower.
    if (!GetParam()) {
        // Without indexes the rows no longer come out sorted by chance of the index being scanned,
        // so the order must be asked for in the query itself.
        s.book.exec(
            "DROP INDEX Items_Sisan_Date; DROP INDEX Items_Sisan_Kind; DROP INDEX Items_Himoku;"
            " DROP INDEX Items_Year_Kind;");
    }
    TallendoSQL& store = *s.store;

    store.read_from_items(1, "財布");
    // Entry 4 leads because its year is 2020, although its Hizuke says 2021-07-19. Entries 3 and 5
    // share 2021/7/9 and fall back to Id. Entry 2 is last: October follows July as a number, while
    // '2021/10/1' would sort before '2021/7/9' as text.
    EXPECT_THAT(ids(StoreCaches(store).ItemsTblValues), ElementsAre(4, 3, 5, 8, 2));
    store.read_from_items(2, "銀行");
    // The same store now lists the other asset, and date wins over Id: 9 is from 2020 and 6 from
    // 2021.
    EXPECT_THAT(ids(StoreCaches(store).ItemsTblValues), ElementsAre(9, 6));
}

INSTANTIATE_TEST_SUITE_P(CacheWithAndWithoutIndexes, CacheItemsOrder, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "Indexed" : "NoIndexes";
                         });

TEST(CacheItems, RowsReadBackWithTheirFieldsAndANullNoteAsEmptyText) {
    StoreOnBook s(kEntryRows);
    TallendoSQL& store = *s.store;
    store.read_from_items(1, "財布");
    ASSERT_EQ(StoreCaches(store).ItemsTblValues.size(), 5u);

    const rcdItems& transfer = StoreCaches(store).ItemsTblValues[0];
    EXPECT_EQ(transfer.Hizuke, "2021-07-19");
    // Year, month and day come from their own columns and are not worked out from Hizuke, which
    // differs from them in this row.
    EXPECT_EQ(transfer.Nen, 2020);
    EXPECT_EQ(transfer.Tuki, 12);
    EXPECT_EQ(transfer.Hi, 31);
    EXPECT_EQ(transfer.SisanNo, 1);
    EXPECT_EQ(transfer.SyubetuNo, 3);
    EXPECT_FALSE(transfer.HimokuNo.has_value());
    EXPECT_EQ(transfer.IdouSisanNo, std::optional<int64_t>(2));
    EXPECT_EQ(transfer.IdouId, 9);
    EXPECT_EQ(transfer.Kingaku, 400);
    EXPECT_EQ(transfer.Bikou, "to bank");

    // The third place belongs to Id 5 by the order 4, 3, 5, 8, 2; the assertion below guards that
    // assumption.
    const rcdItems& null_note = StoreCaches(store).ItemsTblValues[2];
    ASSERT_EQ(null_note.Id, 5);
    EXPECT_EQ(null_note.Bikou, "");
    EXPECT_EQ(null_note.HimokuNo, std::optional<int64_t>(2));
    EXPECT_FALSE(null_note.IdouSisanNo.has_value());
    // An entry that is no transfer has -1 as partner Id, while its partner asset is NULL and reads
    // back as an empty optional.
    EXPECT_EQ(null_note.IdouId, -1);
}

std::vector<std::string> described(const std::vector<rcdItems>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) {
        // Covers all twelve columns of Items, so two lists that compare equal agree in content as
        // well as in Ids. A NULL reference is written as a dash to keep it apart from a number.
        out.push_back(std::to_string(r.Id) + " " + r.Hizuke + " " + std::to_string(r.Nen) + "/" +
                      std::to_string(r.Tuki) + "/" + std::to_string(r.Hi) + " " +
                      std::to_string(r.SisanNo) + " " + std::to_string(r.SyubetuNo) + " " +
                      (r.HimokuNo ? std::to_string(*r.HimokuNo) : "-") + " " +
                      (r.IdouSisanNo ? std::to_string(*r.IdouSisanNo) : "-") + " " +
                      std::to_string(r.IdouId) + " " + std::to_string(r.Kingaku) + " " + r.Bikou);
    }
    return out;
}

// What a second store, which has seen none of the writes, reads from the book.
// What a store opening the book now would list (the book is open in ours, so
// through a connection of the test's own, with the store's statement).
std::vector<std::string> fresh_read(const TempBook& book, int64_t sisan_id) {
    SQLite::Database db = book.open();
    // Declared after the connection and so destroyed before it, as an SQLite statement has to be
    // finalized before its database closes.
    store_sql::RawQuery q(db, store_sql::kSelectItemsOfAsset);
    q.bind(1, sisan_id);
    std::vector<rcdItems> rows;
    while (q.step()) rows.push_back(store_sql::items_from_row(q.get()));
    return described(rows);
}

TEST(CacheItems, AReadAfterWritesListsWhatTheBookHolds) {
    StoreOnBook s;
    TallendoSQL& store = *s.store;
    // Each call reads through the store before it returns the Ids, so the expectations below test
    // the list after every write.
    auto listed = [&](int64_t sisan_id) {
        store.read_from_items(sisan_id, "");
        return ids(StoreCaches(store).ItemsTblValues);
    };
    ASSERT_THAT(listed(1), IsEmpty());

    store.insert_item(1, entry_edit(1, 1, 12, 500, "b"), NextIds{101});
    rcdItems earlier = entry_edit(1, 1, 13, 300, "a");
    // The text and the day are changed together, but the day column decides the order. That puts
    // 102 ahead of 101 despite its higher Id.
    earlier.Hizuke = "2021/7/1";
    earlier.Hi = 1;
    store.insert_item(1, earlier, NextIds{102});
    EXPECT_THAT(listed(1), ElementsAre(102, 101));

    // A transfer writes two rows, 103 on asset 1 and 104 on asset 6, so the lists of both assets
    // have to change.
    store.insert_item(3, transfer_edit(1, 3, 6, 1000, "t"), NextIds{103, 104});
    EXPECT_THAT(listed(1), ElementsAre(102, 101, 103));
    EXPECT_THAT(listed(6), ElementsAre(100, 104));

    // The update changes kind, category, amount, note and date of 101 at once. The August date
    // moves it from the middle of the list to the end.
    rcdItems later = entry_edit(1, 2, 21, 700, "c");
    later.Id = 101, later.IdouId = -1;
    later.Hizuke = "2021/8/1";
    later.Tuki = 8;
    later.Hi = 1;
    store.update_item(2, later);
    EXPECT_THAT(listed(1), ElementsAre(102, 103, 101));
    EXPECT_EQ(described(StoreCaches(store).ItemsTblValues), fresh_read(s.book, 1));

    // The stored half is read before the change, because update_2items needs the old pair as well
    // as the new values.
    const std::optional<rcdItems> half = store.read_from_items_1record(104);
    ASSERT_TRUE(half.has_value());
    rcdItems to_card = transfer_edit(6, 4, 7, 1000, "t2");
    to_card.Id = 104, to_card.IdouId = 103;
    // Pointing the transfer at asset 7 replaces the pair under new Ids. Entry 103 leaves asset 1,
    // and asset 6 shows 105 in place of 104.
    store.update_2items(4, to_card, *half, NextIds{105, 106});
    EXPECT_THAT(listed(1), ElementsAre(102, 101));
    EXPECT_EQ(described(StoreCaches(store).ItemsTblValues), fresh_read(s.book, 1));
    EXPECT_THAT(listed(6), ElementsAre(100, 105));

    rcdItems gone = entry_edit(1, 1, 13, 300, "a");
    gone.Id = 102, gone.IdouId = -1;
    store.delete_item(1, gone, /*forced_delete=*/true);
    // Moves entries from category 21 to category 12 with kind 1. That takes in 101, which the
    // update above had put in category 21.
    store.update_items_for_koumokutougou(12, 1, 21);
    // A row written by other means shows up as well.
    s.book.exec(
        "INSERT INTO Items VALUES (200, '2021/1/1', 2021, 1, 1, 1, 1, 12, NULL, -1, 5, 'x')");
    EXPECT_THAT(listed(1), ElementsAre(200, 101));
    EXPECT_EQ(described(StoreCaches(store).ItemsTblValues), fresh_read(s.book, 1));
    // Both remaining entries are in category 12: 200 was inserted that way and 101 came there
    // through the merge. The list is empty only if the merge reached the book.
    store.delete_item_where_himokuno({12});
    EXPECT_THAT(listed(1), IsEmpty());
    EXPECT_EQ(described(StoreCaches(store).ItemsTblValues), fresh_read(s.book, 1));
}

// The store keeps an asset's list current through its own writes; a commit
// from another connection must still be seen at the next read.
TEST(CacheItems, AnotherConnectionsCommitShowsAtTheNextRead) {
    StoreOnBook s;
    TallendoSQL& store = *s.store;
    store.read_from_items(1, "");
    store.insert_item(1, entry_edit(1, 1, 12, 500, "b"), NextIds{101});
    // Taken after the store's own insert, so the next comparison tells whether a read without news
    // leaves the counter alone.
    const uint64_t generation = store.items_generation();
    store.read_from_items(1, "");
    EXPECT_EQ(store.items_generation(), generation);  // nothing new to read
    ASSERT_THAT(ids(StoreCaches(store).ItemsTblValues), ElementsAre(101));

    s.book.exec(
        "INSERT INTO Items VALUES (200, '2021/1/1', 2021, 1, 1, 1, 1, 12, NULL, -1, 5, 'x')");
    store.read_from_items(1, "");
    // Only a difference is expected, not a particular step, since the counter just has to show
    // that the list was read anew.
    EXPECT_NE(store.items_generation(), generation);
    EXPECT_THAT(ids(StoreCaches(store).ItemsTblValues), ElementsAre(200, 101));
    EXPECT_EQ(described(StoreCaches(store).ItemsTblValues), fresh_read(s.book, 1));
}

TEST(CacheItems, AnAssetWithoutEntriesEmptiesTheList) {
    StoreOnBook s(kEntryRows);
    TallendoSQL& store = *s.store;
    store.read_from_items(1, "財布");
    // Makes sure there is something to clear; with an empty list to begin with, the check below
    // would pass without proving anything.
    ASSERT_FALSE(StoreCaches(store).ItemsTblValues.empty());

    store.read_from_items(3, "空");
    EXPECT_THAT(StoreCaches(store).ItemsTblValues, IsEmpty());
}

TEST(CacheItems, OneRecordByIdOrNoneWhenMissing) {
    StoreOnBook s(kEntryRows);
    // No asset's list has been read yet, so the record is found by Id alone, whichever asset it
    // belongs to.
    const std::optional<rcdItems> half = s.store->read_from_items_1record(9);
    ASSERT_TRUE(half.has_value());
    EXPECT_EQ(half->SisanNo, 2);
    EXPECT_EQ(half->SyubetuNo, 4);
    EXPECT_EQ(half->IdouId, 4);

    // An unknown Id is an ordinary outcome, reported by an empty optional and not by an exception.
    EXPECT_FALSE(s.store->read_from_items_1record(77).has_value());
}

}  // namespace
