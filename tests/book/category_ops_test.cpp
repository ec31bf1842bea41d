// The five category operations against a real book: where a new or moved
// category goes, what a delete or merge takes with it, what a rename touches,
// and the refusals, each with the texts the window shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "himoku_book.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs create, delete, rename, reorder and merge on a book filled with a small set of categories
// and compares the whole arrangement afterwards. Tables of cases feed one test body per operation:
// open the rows, call the operation, then read the outline, the raw rows and the invariants.
// Outlines read "食費:3 [外食1 自炊2]": the category with its HVorder, then its subcategories with their
// KVorder. The categories start at 1 to 5, with Ids 1, 3, 10, 20 and 30 in that order, and the
// last group checks that refused requests write nothing.
const char kNewName[] = "新\"費'目";  // quotes: the name is bound, never spliced

// There is no SetUp here: each test calls open with the rows it needs, which also lets a loop
// start every case on a book of its own.
class CategoryOpsTest : public HimokuBookTest {};

// ---------------------------------------------------------------- new

struct NewCase {
    const char* name;
    const char* more_rows;
    int64_t kind;
    // The second member is the side: {10, false} is before category 10 and {10, true} after it.
    RowPlace place;
    int64_t value;  // the new category's HVorder
    std::vector<std::string> outline;
};

void PrintTo(const NewCase& c, std::ostream* os) {
    *os << c.name;
}

using CategoryNewTest = CaseTable<CategoryOpsTest, NewCase>;

TEST_P(CategoryNewTest, PlacesTheNewCategoryWithItsOnlySubcategory) {
    const NewCase& c = GetParam();
    open(std::string(kCategoryRows) + c.more_rows);
    create_category(store(), c.kind, kNewName, c.place);
    EXPECT_EQ(outline(), c.outline);
    // The category owns itself; its one subcategory "その他" takes its kind and place.
    const std::string kind = "integer:" + std::to_string(c.kind);
    const std::string value = "integer:" + std::to_string(c.value);
    // stored_row gives each value with its storage type, so an Id or an order written as text
    // would fail here. The columns run Id, kind, name, Hno, Ucount, HVorder, KVorder; Ucount is 1
    // for the one subcategory, and KVorder 0 marks the category row.
    EXPECT_THAT(stored_row(book(), "Himoku", 33),
                ElementsAre("integer:33", kind, std::string("text:") + kNewName, "integer:33",
                            "integer:1", value, "integer:0"));
    EXPECT_THAT(stored_row(book(), "Himoku", 34),
                ElementsAre("integer:34", kind, "text:その他", "integer:33", "integer:0", value,
                            "integer:1"));
    EXPECT_THAT(violations(), IsEmpty());
}

// The new category takes the value at its place and the rows from there on move up by one: before
// 食費 it gets 3, and 食費, 住居 and 給与 go from 3, 4, 5 to 4, 5, 6. In the gap case, "after 食費" means
// the value of the row that follows, 5, and not 3 + 1.
INSTANTIATE_TEST_SUITE_P(
    Places, CategoryNewTest,
    ::testing::Values(NewCase{"before_shokuhi",
                              "",
                              kind_sisyutu,
                              {10, false},
                              3,
                              {"雑支出:1 [その他1]", "雑収入:2 [その他1]", "新\"費'目:3 [その他1]",
                               "食費:4 [外食1 自炊2]", "住居:5 [家賃1]", "給与:6 [給料1 賞与2]"}},
                      // The kind is compared with the chosen category, not with the one that
                      // follows it: an expense category may go after the last expense one.
                      NewCase{"after_jukyo_though_an_income_one_follows",
                              "",
                              kind_sisyutu,
                              {20, true},
                              5,
                              {"雑支出:1 [その他1]", "雑収入:2 [その他1]", "食費:3 [外食1 自炊2]",
                               "住居:4 [家賃1]", "新\"費'目:5 [その他1]", "給与:6 [給料1 賞与2]"}},
                      NewCase{"after_the_last",
                              "",
                              kind_syuunyuu,
                              {30, true},
                              6,
                              {"雑支出:1 [その他1]", "雑収入:2 [その他1]", "食費:3 [外食1 自炊2]",
                               "住居:4 [家賃1]", "給与:5 [給料1 賞与2]", "新\"費'目:6 [その他1]"}},
                      NewCase{"before_the_last",
                              "",
                              kind_syuunyuu,
                              {30, false},
                              5,
                              {"雑支出:1 [その他1]", "雑収入:2 [その他1]", "食費:3 [外食1 自炊2]",
                               "住居:4 [家賃1]", "新\"費'目:5 [その他1]", "給与:6 [給料1 賞与2]"}},
                      NewCase{"before_the_first",
                              "",
                              kind_sisyutu,
                              {1, false},
                              1,
                              {"新\"費'目:1 [その他1]", "雑支出:2 [その他1]", "雑収入:3 [その他1]",
                               "食費:4 [外食1 自炊2]", "住居:5 [家賃1]", "給与:6 [給料1 賞与2]"}},
                      // A merge left 4 free: the new category takes the value after 食費 and
                      // the gap stays where it was.
                      NewCase{"after_shokuhi_beside_a_gap",
                              "UPDATE Himoku SET HVorder = HVorder + 1 WHERE HVorder >= 4;",
                              kind_sisyutu,
                              {10, true},
                              5,
                              {"雑支出:1 [その他1]", "雑収入:2 [その他1]", "食費:3 [外食1 自炊2]",
                               "新\"費'目:5 [その他1]", "住居:6 [家賃1]", "給与:7 [給料1 賞与2]"}}),
    case_name);

TEST_F(CategoryOpsTest, TheFirstCategoryOfAnEmptyTableGetsIdsOneAndTwoWhateverPlaceIsNamed) {
    // No place and a place whose category is gone give the same result: in an empty table there is
    // nothing to stand beside, so the place is passed over and not refused.
    const std::pair<int64_t, std::optional<RowPlace>> cases[] = {
        {kind_syuunyuu, std::nullopt},
        {kind_sisyutu, RowPlace{3, true}},  // a place the window still showed
    };
    for (const auto& [kind, place] : cases) {
        SCOPED_TRACE(kind);
        // Opened inside the loop, so that the second case also starts empty and gets Ids 1 and 2.
        open("DELETE FROM Himoku;");
        create_category(store(), kind, "収入", place);
        const std::string k = "integer:" + std::to_string(kind);
        EXPECT_EQ(book().count("SELECT count(*) FROM Himoku"), 2);
        EXPECT_THAT(stored_row(book(), "Himoku", 1),
                    ElementsAre("integer:1", k, "text:収入", "integer:1", "integer:1", "integer:1",
                                "integer:0"));
        EXPECT_THAT(stored_row(book(), "Himoku", 2),
                    ElementsAre("integer:2", k, "text:その他", "integer:1", "integer:0",
                                "integer:1", "integer:1"));
    }
}

// ---------------------------------------------------------------- delete

struct DeleteCase {
    const char* name;
    int64_t category;
    std::vector<std::string> outline;
    std::vector<int64_t> items_left;
    int64_t saifu;
    std::vector<int64_t> last_items_left;
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

using CategoryDeleteTest = CaseTable<CategoryOpsTest, DeleteCase>;

// Entries go with their subcategories, so the balance of the first asset has to come out without
// them, while the second keeps its 1,000. LastItems is left alone: the row of subcategory 11 is
// still there after its category 10 has been deleted.
TEST_P(CategoryDeleteTest, TakesTheSubcategoriesAndTheirEntriesButKeepsLastUsedValues) {
    const DeleteCase& c = GetParam();
    open(kCategoryRows);
    delete_category(store(), c.category);
    EXPECT_EQ(outline(), c.outline);
    // Hno holds the owning category's Id, and in the category's own row its own Id, so this one
    // count covers the category and its subcategories together.
    EXPECT_EQ(book().count("SELECT count(*) FROM Himoku WHERE Hno = " + std::to_string(c.category)),
              0);
    // The transfer (4, 5) has no subcategory and stays.
    EXPECT_EQ(int_column(book(), "SELECT Id FROM Items ORDER BY Id"), c.items_left);
    EXPECT_EQ(zankin(1), c.saifu);
    EXPECT_EQ(zankin(2), 1000);
    EXPECT_EQ(int_column(book(), "SELECT Id FROM LastItems ORDER BY Id"), c.last_items_left);
    EXPECT_THAT(violations(), IsEmpty());
}

// Entry 1 belongs to 食費 and entry 3 to 給与, so each case loses just that one. Without 食費 at 3, 住居
// and 給与 move from 4 and 5 down to 3 and 4; without 給与 at 5, nothing stands behind it to move.
INSTANTIATE_TEST_SUITE_P(Deletes, CategoryDeleteTest,
                         ::testing::Values(
                             // The following categories close the gap.
                             DeleteCase{"shokuhi_in_the_middle",
                                        10,
                                        {"雑支出:1 [その他1]", "雑収入:2 [その他1]",
                                         "住居:3 [家賃1]", "給与:4 [給料1 賞与2]"},
                                        {2, 3, 4, 5},
                                        200000,
                                        {11, 21}},
                             // The last one leaves no gap: nothing is renumbered.
                             DeleteCase{"kyuyo_the_last",
                                        30,
                                        {"雑支出:1 [その他1]", "雑収入:2 [その他1]",
                                         "食費:3 [外食1 自炊2]", "住居:4 [家賃1]"},
                                        {1, 2, 4, 5},
                                        -51000,
                                        {11, 21}}),
                         case_name);

// ---------------------------------------------------------------- rename

TEST_F(CategoryOpsTest, RenameTouchesOnlyTheName) {
    const std::pair<int64_t, const char*> cases[] = {
        {10, "食べ物 \"外\""}, {3, "その他の収入"},  // fixed rows are refused by the delete only
    };
    for (const auto& [id, namae] : cases) {
        SCOPED_TRACE(id);
        open(kCategoryRows);
        // id and namae are structured bindings, which C++17 does not let a lambda capture
        // directly, so copies are captured under the same names.
        expect_only_name_changed(
            [id = id, namae = namae](TallendoSQL& s) { rename_category(s, id, namae); }, id, namae);
    }
}

// ---------------------------------------------------------------- reorder

struct ReorderCase {
    const char* name;
    const char* more_rows;
    int64_t category;
    RowPlace place;
    std::vector<std::string> order;
};

void PrintTo(const ReorderCase& c, std::ostream* os) {
    *os << c.name;
}

using CategoryReorderTest = CaseTable<CategoryOpsTest, ReorderCase>;

TEST_P(CategoryReorderTest, MovesTheCategoryWithItsSubcategoriesAmongTheSameValues) {
    const ReorderCase& c = GetParam();
    open(std::string(kCategoryRows) + c.more_rows);
    // Read before the move, so that the values found after it can be held against the same set,
    // gaps included.
    const std::vector<int64_t> values = hvorder_values();
    reorder_category(store(), c.category, c.place);
    EXPECT_EQ(category_names(), c.order);
    EXPECT_EQ(hvorder_values(), values);  // only their assignment changes
    EXPECT_EQ(book().count("SELECT count(*) FROM Himoku WHERE HVorder = 99999"), 0);
    EXPECT_THAT(violations(), IsEmpty());  // the subcategories moved along
}

// Each category is placed beside one of its own kind. Moving 住居 before 雑支出 gives 住居 1, 雑支出 2, 雑収入
// 3 and 食費 4, while 給与 keeps 5 because it lies outside the stretch that shifts. In the gap case
// 雑収入, 食費 and 住居 take 1, 2 and 3, 雑支出 takes 8 and 給与 keeps 9.
INSTANTIATE_TEST_SUITE_P(
    Requests, CategoryReorderTest,
    ::testing::Values(ReorderCase{"jukyo_before_zatsushishutsu",
                                  "",
                                  20,
                                  {1, false},
                                  {"住居", "雑支出", "雑収入", "食費", "給与"}},
                      ReorderCase{"zatsushishutsu_after_jukyo",
                                  "",
                                  1,
                                  {20, true},
                                  {"雑収入", "食費", "住居", "雑支出", "給与"}},
                      ReorderCase{"zatsushishutsu_before_jukyo",
                                  "",
                                  1,
                                  {20, false},
                                  {"雑収入", "食費", "雑支出", "住居", "給与"}},
                      ReorderCase{"jukyo_after_zatsushishutsu",
                                  "",
                                  20,
                                  {1, true},
                                  {"雑支出", "住居", "雑収入", "食費", "給与"}},
                      ReorderCase{"kyuyo_before_zatsushunyu",
                                  "",
                                  30,
                                  {3, false},
                                  {"雑支出", "給与", "雑収入", "食費", "住居"}},
                      // Values 1, 2, 3, 8, 9: the moved category takes 8, no value is added.
                      ReorderCase{"zatsushishutsu_after_jukyo_across_a_gap",
                                  "UPDATE Himoku SET HVorder = HVorder + 4 WHERE HVorder >= 4;",
                                  1,
                                  {20, true},
                                  {"雑収入", "食費", "住居", "雑支出", "給与"}}),
    case_name);

// ---------------------------------------------------------------- merge

struct MergeCase {
    const char* name;
    const char* more_rows;
    int64_t source;
    int64_t target;
    const char* target_name;
    const char* target_line;
    // The target's subcategory count after the merge, its own plus those of the source: 2 + 2 = 4
    // for 外出 into 食費.
    int64_t target_ucount;
    // The order values left in the table, without the source's: merging 食費, at 3, leaves 1, 2, 4,
    // 5, 6.
    std::vector<int64_t> hvorders;
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

using CategoryMergeTest = CaseTable<CategoryOpsTest, MergeCase>;

// 外出 (40) with 映画 41 and 旅行 42 follows 給与; 銀行 paid for a film.
const char kOuting[] =
    "INSERT INTO Himoku VALUES (40, 1, '外出', 40, 2, 6, 0), (41, 1, '映画', 40, 0, 6, 1),"
    " (42, 1, '旅行', 40, 0, 6, 2);"
    "INSERT INTO Items VALUES (6, '2021/7/5', 2021, 7, 5, 2, 1, 41, NULL, -1, 1800, '');"
    "INSERT INTO LastItems VALUES (41, 20210705, 1800, '');"
    "UPDATE Sisan SET Zankin = -800 WHERE Id = 2;";

TEST_P(CategoryMergeTest, PutsTheSubcategoriesBehindTheTargetsOwnAndLeavesAGap) {
    const MergeCase& c = GetParam();
    // kOuting writes the balance of asset 2 itself: 1,000 less the film's 1,800 is -800. A change
    // to that entry has to change this number too, or the balance no longer agrees with the
    // entries.
    open(std::string(kCategoryRows) + kOuting + c.more_rows);
    // Entries point at a subcategory by its Id, as entry 6 does at 41. A merge that changes only
    // Himoku rows therefore leaves these three tables equal to the copies taken here.
    const std::vector<std::string> items = table_rows("Items");
    const std::vector<std::string> last_items = table_rows("LastItems");
    const std::vector<std::string> sisan = table_rows("Sisan");
    merge_category(store(), c.source, c.target);
    EXPECT_EQ(outline_of(c.target_name), c.target_line);
    EXPECT_EQ(book().count("SELECT Ucount FROM Himoku WHERE Id = " + std::to_string(c.target)),
              c.target_ucount);
    EXPECT_EQ(book().count("SELECT count(*) FROM Himoku WHERE Id = " + std::to_string(c.source)),
              0);
    EXPECT_EQ(hvorder_values(), c.hvorders);  // the source's value is not reused
    // The subcategories keep their Ids: entries, last-used values and balances stay.
    EXPECT_EQ(table_rows("Items"), items);
    EXPECT_EQ(table_rows("LastItems"), last_items);
    EXPECT_EQ(table_rows("Sisan"), sisan);
    EXPECT_THAT(violations(), IsEmpty());
}

// The moved subcategories are numbered on from the target's last: 食費 has 1 and 2, so 映画 and 旅行 get
// 3 and 4. The last case swaps those two beforehand, as 3 - KVorder turns 1 into 2 and 2 into 1;
// Ucount = 0 keeps that update off the category row, whose KVorder of 0 would become 3.
INSTANTIATE_TEST_SUITE_P(
    Merges, CategoryMergeTest,
    ::testing::Values(MergeCase{"gaishutsu_into_shokuhi", "", 40, 10, "食費",
                                "食費:3 [外食1 自炊2 映画3 旅行4]", 4,
                                std::vector<int64_t>{1, 2, 3, 4, 5}},
                      MergeCase{"shokuhi_into_jukyo", "", 10, 20, "住居",
                                "住居:4 [家賃1 外食2 自炊3]", 3,
                                std::vector<int64_t>{1, 2, 4, 5, 6}},
                      // By their order, not by their Ids.
                      MergeCase{"gaishutsu_in_its_own_order",
                                "UPDATE Himoku SET KVorder = 3 - KVorder WHERE Hno = 40 AND"
                                " Ucount = 0;",
                                40, 10, "食費", "食費:3 [外食1 自炊2 旅行3 映画4]", 4,
                                std::vector<int64_t>{1, 2, 3, 4, 5}}),
    case_name);

// ---------------------------------------------------------------- refusals

struct RefusalCase {
    const char* name;
    Operation op;
    Refusal refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

using CategoryRefusalTest = CaseTable<CategoryOpsTest, RefusalCase>;

TEST_P(CategoryRefusalTest, WritesNothingAndSaysWhy) {
    open(kCategoryRows);
    expect_refused(GetParam().op, GetParam().refusal);
}

// Used for a new category only. The reorder and merge cases have もの where the second text here has
// もの同士, so they spell out their own and cannot share this constant.
const Refusal kNewKindsDiffer{
    "表示順序で指定された費目と処理する費目の支出か収入の種別が異なります。やり直してください。",
    "種別は同じもの同士でなければなりません"};
// Shared by the delete and by the check asked ahead of it, for both fixed categories, 1 and 3.
const Refusal kFixed{"この費目は固定されていて、削除できません。", "費目削除の注意"};
// For a place the category already has: 食費 at 3 is directly before 住居 at 4, so asking for either
// side of that pair would give the same order again.
const Refusal kNoChange{"指定の変更では表示順に変更がありません。", "表示順に変更がありません"};

// RowPlace{10} leaves out the second member, which means before. Kinds are compared with the
// category that is named: 食費 (10) is an expense and 給与 (30) an income, so that pair is refused by
// reorder and merge alike. Moving 食費 before itself has a refusal of its own, apart from the one
// for an unchanged order.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CategoryRefusalTest,
    ::testing::Values(
        RefusalCase{"new_income_before_shokuhi",
                    [](TallendoSQL& s) { create_category(s, kind_syuunyuu, "x", RowPlace{10}); },
                    kNewKindsDiffer},
        // Compared with the chosen category, though an income category follows it.
        RefusalCase{"new_income_after_jukyo",
                    [](TallendoSQL& s) {
                        create_category(s, kind_syuunyuu, "x", RowPlace{20, true});
                    },
                    kNewKindsDiffer},
        RefusalCase{"delete_fixed_zatsushishutsu", [](TallendoSQL& s) { delete_category(s, 1); },
                    kFixed},
        RefusalCase{"delete_fixed_zatsushunyu", [](TallendoSQL& s) { delete_category(s, 3); },
                    kFixed},
        // Asked before the question, without the book.
        RefusalCase{"check_fixed_zatsushunyu", [](TallendoSQL&) { check_deletable_category(3); },
                    kFixed},
        RefusalCase{"reorder_before_itself",
                    [](TallendoSQL& s) { reorder_category(s, 10, RowPlace{10}); },
                    {"同じ費目の表示順序の変更を指定しました。。やり直してください。", "同じ費目"}},
        RefusalCase{"reorder_across_kinds",
                    [](TallendoSQL& s) { reorder_category(s, 10, RowPlace{30}); },
                    {"表示順序で指定された費目と処理する費目の支出か収入の種別が異なります。"
                     "やり直してください。",
                     "種別は同じものでなければなりません"}},
        RefusalCase{"reorder_shokuhi_before_jukyo",
                    [](TallendoSQL& s) { reorder_category(s, 10, RowPlace{20}); }, kNoChange},
        RefusalCase{"reorder_jukyo_after_shokuhi",
                    [](TallendoSQL& s) {
                        reorder_category(s, 20, RowPlace{10, true});
                    },
                    kNoChange},
        // Merged into itself, the category row would go and leave its
        // subcategories without a category.
        RefusalCase{"merge_into_itself",
                    [](TallendoSQL& s) { merge_category(s, 10, 10); },
                    {"統合先が異なる費目でなければなりません。", "統合先が同じ！"}},
        RefusalCase{"merge_across_kinds",
                    [](TallendoSQL& s) { merge_category(s, 10, 30); },
                    {"統合先の費目と統合する費目の支出か収入の種別が異なります。やり直してくださ"
                     "い。",
                     "種別は同じものでなければなりません"}}),
    case_name);

}  // namespace
