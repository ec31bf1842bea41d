// The five subcategory operations against a real book: the order inside a
// category, Ucount, the entries a delete or merge takes or re-books with the
// balances after them, the category that goes with its last subcategory, and
// the refusals, each with the texts the window shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "himoku_book.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Besides the fixed categories: 食費 (10) with a 11, b 12, c 13, d 14 · 給与
// (30, income) with 給料 31. 財布 holds an expense of b and an income of 給料;
// 銀行 an expense of b. b and d have last-used values.
const char kSubcategoryRows[] =
    "INSERT INTO Himoku VALUES (10, 1, '食費', 10, 4, 3, 0), (11, 1, 'a', 10, 0, 3, 1),"
    " (12, 1, 'b', 10, 0, 3, 2), (13, 1, 'c', 10, 0, 3, 3), (14, 1, 'd', 10, 0, 3, 4),"
    " (30, 2, '給与', 30, 1, 4, 0), (31, 2, '給料', 30, 0, 4, 1);"
    "INSERT INTO Sisan VALUES (1, '財布', 1000, 250500), (2, '銀行', 0, -300);"
    "INSERT INTO Items VALUES (1, '2021/7/1', 2021, 7, 1, 1, 1, 12, NULL, -1, 500, ''),"
    " (2, '2021/7/2', 2021, 7, 2, 1, 2, 31, NULL, -1, 250000, ''),"
    " (3, '2021/7/3', 2021, 7, 3, 2, 1, 12, NULL, -1, 300, '');"
    "INSERT INTO LastItems VALUES (12, 20210701, 500, '昼'), (14, 20210701, 9, 'd');";

class SubcategoryOpsTest : public HimokuBookTest {
  protected:
    void open_with(const std::string& more_rows = "") {
        open(std::string(kSubcategoryRows) + more_rows);
    }

    int64_t ucount(int64_t category) const {
        return book().count("SELECT Ucount FROM Himoku WHERE Id = " + std::to_string(category));
    }

    // Id, kind and subcategory of every entry.
    std::vector<std::string> bookings() const {
        SQLite::Database db = book().open();
        return book_invariants::rows_as_text(
            db, "SELECT Id, SyubetuNo, HimokuNo FROM Items ORDER BY Id");
    }
};

// ---------------------------------------------------------------- new

struct NewCase {
    const char* name;
    int64_t category;
    RowPlace place;
    const char* line;  // the category in the outline afterwards
    int64_t kind;
    int64_t hvorder;
    int64_t kvorder;
    int64_t ucount;
};

void PrintTo(const NewCase& c, std::ostream* os) {
    *os << c.name;
}

using SubcategoryNewTest = CaseTable<SubcategoryOpsTest, NewCase>;

TEST_P(SubcategoryNewTest, MakesRoomAndTakesTheCategorysKindAndOrder) {
    const NewCase& c = GetParam();
    open_with();
    create_subcategory(store(), c.category, "n", c.place);
    EXPECT_THAT(outline(), ::testing::Contains(c.line));
    auto integer = [](int64_t v) { return "integer:" + std::to_string(v); };
    EXPECT_THAT(stored_row(book(), "Himoku", 32),
                ElementsAre("integer:32", integer(c.kind), "text:n", integer(c.category),
                            "integer:0", integer(c.hvorder), integer(c.kvorder)));
    EXPECT_EQ(ucount(c.category), c.ucount);
    EXPECT_THAT(violations(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, SubcategoryNewTest,
    ::testing::Values(
        NewCase{"before_c", 10, {13, false}, "食費:3 [a1 b2 n3 c4 d5]", kind_sisyutu, 3, 3, 5},
        NewCase{"after_c", 10, {13, true}, "食費:3 [a1 b2 c3 n4 d5]", kind_sisyutu, 3, 4, 5},
        NewCase{"before_d", 10, {14, false}, "食費:3 [a1 b2 c3 n4 d5]", kind_sisyutu, 3, 4, 5},
        NewCase{"after_d", 10, {14, true}, "食費:3 [a1 b2 c3 d4 n5]", kind_sisyutu, 3, 5, 5},
        NewCase{"before_a", 10, {11, false}, "食費:3 [n1 a2 b3 c4 d5]", kind_sisyutu, 3, 1, 5},
        NewCase{"after_kyuryo_in_an_income_category",
                30,
                {31, true},
                "給与:4 [給料1 n2]",
                kind_syuunyuu,
                4,
                2,
                2}),
    case_name);

// ---------------------------------------------------------------- delete

struct DeleteCase {
    const char* name;
    int64_t subcategory;
    const char* line;
    std::vector<int64_t> items_left;
    int64_t saifu;
    int64_t ginko;
    std::vector<int64_t> last_items_left;
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

using SubcategoryDeleteTest = CaseTable<SubcategoryOpsTest, DeleteCase>;

TEST_P(SubcategoryDeleteTest, TakesTheEntriesClosesTheGapAndCountsOneLess) {
    const DeleteCase& c = GetParam();
    open_with();
    delete_subcategory(store(), c.subcategory);
    EXPECT_EQ(outline_of("食費"), c.line);
    EXPECT_EQ(ucount(10), 3);
    EXPECT_EQ(int_column(book(), "SELECT Id FROM Items ORDER BY Id"), c.items_left);
    EXPECT_EQ(zankin(1), c.saifu);
    EXPECT_EQ(zankin(2), c.ginko);
    EXPECT_EQ(int_column(book(), "SELECT Id FROM LastItems ORDER BY Id"), c.last_items_left);
    EXPECT_THAT(violations(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Deletes, SubcategoryDeleteTest,
    ::testing::Values(
        DeleteCase{"b_in_the_middle", 12, "食費:3 [a1 c2 d3]", {2}, 251000, 0, {12, 14}},
        // The last one leaves no gap: nothing is renumbered.
        DeleteCase{"d_the_last", 14, "食費:3 [a1 b2 c3]", {1, 2, 3}, 250500, -300, {12, 14}}),
    case_name);

// A category never keeps zero subcategories: its last one takes it along,
// after its entries were deleted or re-booked, and its display value stays free.
TEST_F(SubcategoryOpsTest, TheOnlySubcategoryTakesItsCategoryWithIt) {
    // 趣味 (40) with 本 41 follows 給与; 銀行 bought a book.
    const char hobby[] =
        "INSERT INTO Himoku VALUES (40, 1, '趣味', 40, 1, 5, 0), (41, 1, '本', 40, 0, 5, 1);"
        "INSERT INTO Items VALUES (4, '2021/7/4', 2021, 7, 4, 2, 1, 41, NULL, -1, 100, '');"
        "UPDATE Sisan SET Zankin = -400 WHERE Id = 2;";
    struct Case {
        const char* name;
        Operation op;
        int64_t category_gone;
        std::vector<std::string> names_left;
        std::vector<std::string> bookings;
        int64_t ginko;
    };
    const Case cases[] = {
        {"delete_hon",
         [](TallendoSQL& s) { delete_subcategory(s, 41); },
         40,
         {"雑支出", "雑収入", "食費", "給与"},
         {"1 | 1 | 12", "2 | 2 | 31", "3 | 1 | 12"},
         -300},
        {"merge_hon_into_a",
         [](TallendoSQL& s) { merge_subcategory(s, 41, 11); },
         40,
         {"雑支出", "雑収入", "食費", "給与"},
         {"1 | 1 | 12", "2 | 2 | 31", "3 | 1 | 12", "4 | 1 | 11"},
         -400},
        // The fixed rows are guarded against the delete only.
        {"merge_fixed_sonota_into_a",
         [](TallendoSQL& s) { merge_subcategory(s, 2, 11); },
         1,
         {"雑収入", "食費", "給与", "趣味"},
         {"1 | 1 | 12", "2 | 2 | 31", "3 | 1 | 12", "4 | 1 | 41"},
         -400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_with(hobby);
        std::vector<int64_t> values = hvorder_values();
        c.op(store());
        EXPECT_EQ(book().count("SELECT count(*) FROM Himoku WHERE Hno = " +
                               std::to_string(c.category_gone)),
                  0);
        EXPECT_EQ(category_names(), c.names_left);
        EXPECT_EQ(bookings(), c.bookings);
        EXPECT_EQ(zankin(2), c.ginko);
        const int64_t freed = c.category_gone == 40 ? 5 : 1;
        values.erase(std::find(values.begin(), values.end(), freed));
        EXPECT_EQ(hvorder_values(), values);
        EXPECT_THAT(violations(), IsEmpty());
    }
}

// ---------------------------------------------------------------- rename

TEST_F(SubcategoryOpsTest, RenameTouchesOnlyTheName) {
    const std::pair<int64_t, const char*> cases[] = {
        {13, "お菓子 \"甘い\""}, {2, "雑費"},  // fixed rows are refused by the delete only
    };
    for (const auto& [id, namae] : cases) {
        SCOPED_TRACE(id);
        open_with();
        expect_only_name_changed(
            [id = id, namae = namae](TallendoSQL& s) { rename_subcategory(s, id, namae); }, id,
            namae);
    }
}

// ---------------------------------------------------------------- reorder

struct ReorderCase {
    const char* name;
    const char* more_rows;
    int64_t subcategory;
    RowPlace place;
    const char* line;  // empty: nothing changes, and that is refused
};

void PrintTo(const ReorderCase& c, std::ostream* os) {
    *os << c.name;
}

using SubcategoryReorderTest = CaseTable<SubcategoryOpsTest, ReorderCase>;

const Refusal kNothingChanges{
    "この指定では、表示順に変更はありません。表示順変更処理は行いません。", "項目の表示順変更"};

TEST_P(SubcategoryReorderTest, MovesWithParkingOrSaysNothingChanges) {
    const ReorderCase& c = GetParam();
    // e (15) after d.
    open_with(std::string("INSERT INTO Himoku VALUES (15, 1, 'e', 10, 0, 3, 5);"
                          "UPDATE Himoku SET Ucount = 5 WHERE Id = 10;") +
              c.more_rows);
    const Operation check = [&](TallendoSQL& s) {
        check_reorder_subcategory(s, c.subcategory, c.place);
    };
    const Operation reorder = [&](TallendoSQL& s) {
        reorder_subcategory(s, c.subcategory, c.place);
    };
    if (*c.line == '\0') {
        // The window asks the check before its question; the operation refuses alike.
        expect_refused(check, kNothingChanges);
        expect_refused(reorder, kNothingChanges);
        return;
    }
    const std::string before = dump_rows(book());
    check(store());
    EXPECT_EQ(dump_rows(book()), before);  // the check writes nothing
    const std::vector<int64_t> values =
        int_column(book(), "SELECT KVorder FROM Himoku WHERE Hno = 10 ORDER BY 1");
    reorder(store());
    EXPECT_EQ(outline_of("食費"), c.line);
    EXPECT_EQ(int_column(book(), "SELECT KVorder FROM Himoku WHERE Hno = 10 ORDER BY 1"), values);
    EXPECT_EQ(book().count("SELECT count(*) FROM Himoku WHERE KVorder = 99999"), 0);
    EXPECT_THAT(violations(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SubcategoryReorderTest,
    ::testing::Values(ReorderCase{"b_after_d", "", 12, {14, true}, "食費:3 [a1 c2 d3 b4 e5]"},
                      ReorderCase{"b_before_d", "", 12, {14, false}, "食費:3 [a1 c2 b3 d4 e5]"},
                      ReorderCase{"d_before_b", "", 14, {12, false}, "食費:3 [a1 d2 b3 c4 e5]"},
                      ReorderCase{"d_after_b", "", 14, {12, true}, "食費:3 [a1 b2 d3 c4 e5]"},
                      // A merge leaves gaps; the values stay the ones there are.
                      ReorderCase{
                          "b_after_d_across_gaps",
                          "UPDATE Himoku SET KVorder = 2 * KVorder WHERE Hno = 10 AND Ucount = 0;",
                          12,
                          {14, true},
                          "食費:3 [a2 c4 d6 b8 e10]"},
                      ReorderCase{"b_before_c", "", 12, {13, false}, ""},
                      ReorderCase{"b_after_a", "", 12, {11, true}, ""},
                      ReorderCase{"b_before_b", "", 12, {12, false}, ""},
                      ReorderCase{"b_after_b", "", 12, {12, true}, ""}),
    case_name);

// ---------------------------------------------------------------- merge

struct MergeCase {
    const char* name;
    int64_t target;
    std::vector<std::string> bookings;
    int64_t saifu;
    int64_t ginko;
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

using SubcategoryMergeTest = CaseTable<SubcategoryOpsTest, MergeCase>;

TEST_P(SubcategoryMergeTest, RebooksTheEntriesWithTheTargetsKindAndRemovesTheSource) {
    const MergeCase& c = GetParam();
    open_with();
    merge_subcategory(store(), 12, c.target);  // b: 500 from 財布, 300 from 銀行
    EXPECT_EQ(bookings(), c.bookings);
    EXPECT_EQ(zankin(1), c.saifu);
    EXPECT_EQ(zankin(2), c.ginko);
    EXPECT_EQ(outline_of("食費"), "食費:3 [a1 c3 d4]");  // the gap stays
    EXPECT_EQ(ucount(10), 3);
    EXPECT_EQ(ucount(30), 1);  // the target's category is not counted again
    // Nothing deletes last-used values.
    EXPECT_EQ(book().count("SELECT count(*) FROM LastItems WHERE Id = 12"), 1);
    EXPECT_THAT(violations(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Merges, SubcategoryMergeTest,
    ::testing::Values(
        // An expense subcategory merged into an income one: its entries become income.
        MergeCase{"b_into_kyuryo_of_the_other_kind",
                  31,
                  {"1 | 2 | 31", "2 | 2 | 31", "3 | 2 | 31"},
                  251500,
                  300},
        MergeCase{"b_into_a", 11, {"1 | 1 | 11", "2 | 2 | 31", "3 | 1 | 11"}, 250500, -300}),
    case_name);

// ---------------------------------------------------------------- refusals

TEST_F(SubcategoryOpsTest, RefusalsWriteNothingAndSayWhy) {
    const Refusal fixed{"この項目は固定されていて削除できません。", "項目削除の注意"};
    const std::pair<Operation, Refusal> cases[] = {
        {[](TallendoSQL& s) { delete_subcategory(s, 2); }, fixed},
        {[](TallendoSQL& s) { delete_subcategory(s, 4); }, fixed},
        {[](TallendoSQL&) { check_deletable_subcategory(4); }, fixed},  // before the question
        {[](TallendoSQL& s) { merge_subcategory(s, 12, 12); },
         {"統合先が異なる項目でなければなりません。", "統合先が同じ！"}},
    };
    open_with();
    for (const auto& [op, refusal] : cases) {
        SCOPED_TRACE(refusal.caption);
        expect_refused(op, refusal);
    }
}

// ---------------------------------------------------------------- Ids given out again

// Himoku Ids are given out again: a subcategory made after the deletion of
// the one with the highest Id takes its Id, and with it the last-used amount
// and note that nothing deleted.
TEST_F(SubcategoryOpsTest, ANewSubcategoryUnderAFreedIdOffersTheDeletedOnesLastUsedValues) {
    open_with(
        "DELETE FROM Himoku WHERE Id IN (30, 31); UPDATE Sisan SET Zankin = 500 WHERE Id = 1;"
        "DELETE FROM Items WHERE Id = 2;");
    delete_subcategory(store(), 14);  // d, the highest Id; its last-used values are stored
    create_subcategory(store(), 10, "new", RowPlace{11, false});
    EXPECT_EQ(book().count("SELECT count(*) FROM Himoku WHERE Id = 14 AND Namae = 'new'"), 1);
    const std::optional<rcdLastItems> offered = store().select_lastitem(14);
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->Kingaku, 9);
    EXPECT_EQ(offered->Bikou, "d");
}

}  // namespace
