// Each category operation is one action on the book as it is at that moment:
// a failure in the middle leaves the book as it was, and what another program
// changed after the window listed the categories decides what the operation
// touches, or that it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "himoku_book.h"

namespace {

using ::testing::IsEmpty;

class HimokuActionTest : public HimokuBookTest {
  protected:
    // The window lists the categories; another program writes afterwards.
    void list_then_other_program_writes(const std::string& sql) {
        store().read_from_himoku();
        book().exec(sql);
    }
};

// ---------------------------------------------------------------- a failure in the middle

struct FailureCase {
    const char* name;
    const char* trap;  // when the trigger stops the statement
    Operation op;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

using HimokuFailureTest = CaseTable<HimokuActionTest, FailureCase>;

// Each trap lets the first writes through and stops a later one, where a
// store that committed step by step would leave half an operation behind.
TEST_P(HimokuFailureTest, LeavesTheBookAsItWas) {
    const FailureCase& c = GetParam();
    open(kCategoryRows);
    book().exec(std::string("CREATE TRIGGER trap ") + c.trap +
                " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    const std::string before = dump_rows(book());
    EXPECT_THROW(c.op(store()), StoreFailure);
    EXPECT_EQ(dump_rows(book()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, HimokuFailureTest,
    ::testing::Values(
        // The renumbering for 新 before 食費 is made, the category row inserted.
        FailureCase{"new_category_at_its_subcategory",
                    "BEFORE INSERT ON Himoku WHEN NEW.KVorder = 1",
                    [](TallendoSQL& s) { create_category(s, kind_sisyutu, "新", RowPlace{10}); }},
        // Entries deleted, balances recomputed.
        FailureCase{"delete_category_at_its_rows", "BEFORE DELETE ON Himoku",
                    [](TallendoSQL& s) { delete_category(s, 10); }},
        // 雑支出 parked at 99999, the others stepped down.
        FailureCase{"reorder_category_with_one_parked",
                    "BEFORE UPDATE OF HVorder ON Himoku WHEN OLD.HVorder = 99999",
                    [](TallendoSQL& s) {
                        reorder_category(s, 1, RowPlace{20, true});
                    }},
        // The subcategories moved, the source row deleted.
        FailureCase{"merge_category_at_the_count", "BEFORE UPDATE OF Ucount ON Himoku",
                    [](TallendoSQL& s) { merge_category(s, 20, 10); }},
        // Renumbered and counted.
        FailureCase{"new_subcategory_at_its_row", "BEFORE INSERT ON Himoku",
                    [](TallendoSQL& s) { create_subcategory(s, 10, "n", RowPlace{11}); }},
        // Entries deleted, balances recomputed, the row deleted, the gap closed.
        FailureCase{"delete_subcategory_at_the_count", "BEFORE UPDATE OF Ucount ON Himoku",
                    [](TallendoSQL& s) { delete_subcategory(s, 11); }},
        FailureCase{"reorder_subcategory_with_one_parked",
                    "BEFORE UPDATE OF KVorder ON Himoku WHEN OLD.KVorder = 99999",
                    [](TallendoSQL& s) {
                        reorder_subcategory(s, 11, RowPlace{12, true});
                    }},
        // Entries re-booked as income, balances recomputed.
        FailureCase{"merge_subcategory_at_its_row", "BEFORE DELETE ON Himoku",
                    [](TallendoSQL& s) { merge_subcategory(s, 11, 31); }}),
    case_name);

// ---------------------------------------------------------------- another program

// 弁当 (33) joins 食費 with an expense of 700 from 銀行, as a well-behaved
// program writes it: counted in Ucount, the balance kept.
const char kLunchBoxAdded[] =
    "INSERT INTO Himoku VALUES (33, 1, '弁当', 10, 0, 3, 3);"
    "UPDATE Himoku SET Ucount = 3 WHERE Id = 10;"
    "INSERT INTO Items VALUES (6, '2021/7/5', 2021, 7, 5, 2, 1, 33, NULL, -1, 700, '');"
    "UPDATE Sisan SET Zankin = 300 WHERE Id = 2;";

TEST_F(HimokuActionTest, ADeleteTakesTheEntriesOfASubcategoryAddedSinceTheListing) {
    open(kCategoryRows);
    list_then_other_program_writes(kLunchBoxAdded);
    delete_category(store(), 10);
    EXPECT_EQ(book().count("SELECT count(*) FROM Himoku WHERE Hno = 10"), 0);
    EXPECT_EQ(int_column(book(), "SELECT Id FROM Items ORDER BY Id"),
              (std::vector<int64_t>{2, 3, 4, 5}));
    EXPECT_EQ(zankin(2), 1000);
    // No entry is left on a removed subcategory, every balance matches.
    EXPECT_THAT(violations(), IsEmpty());
}

TEST_F(HimokuActionTest, AMergeMovesASubcategoryAddedSinceTheListing) {
    open(kCategoryRows);
    list_then_other_program_writes(kLunchBoxAdded);
    merge_category(store(), 10, 20);
    EXPECT_EQ(outline_of("住居"), "住居:4 [家賃1 外食2 自炊3 弁当4]");
    EXPECT_EQ(book().count("SELECT Ucount FROM Himoku WHERE Id = 20"), 4);
    EXPECT_EQ(book().count("SELECT HimokuNo FROM Items WHERE Id = 6"), 33);
    EXPECT_THAT(violations(), IsEmpty());
}

// 住居 (20, 21) went with its entry, and 自炊 (12) alone.
const char kJukyoAndJisuiGone[] =
    "DELETE FROM Items WHERE Id = 2; DELETE FROM LastItems WHERE Id = 21;"
    "DELETE FROM Himoku WHERE Hno = 20; UPDATE Sisan SET Zankin = 249000 WHERE Id = 1;"
    "DELETE FROM Himoku WHERE Id = 12; UPDATE Himoku SET Ucount = 1 WHERE Id = 10;";

struct GoneCase {
    const char* name;
    Operation op;
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

using HimokuGoneTest = CaseTable<HimokuActionTest, GoneCase>;

TEST_P(HimokuGoneTest, ARowNamedByIdThatIsGoneIsRefusedAndNothingWritten) {
    open(kCategoryRows);
    list_then_other_program_writes(kJukyoAndJisuiGone);
    ASSERT_THAT(violations(), IsEmpty()) << "the other program's writes";
    expect_refused(GetParam().op, kHimokuChanged);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, HimokuGoneTest,
    ::testing::Values(
        GoneCase{"new_category_beside_jukyo",
                 [](TallendoSQL& s) {
                     create_category(s, kind_sisyutu, "新", RowPlace{20, true});
                 }},
        GoneCase{"delete_jukyo", [](TallendoSQL& s) { delete_category(s, 20); }},
        GoneCase{"rename_jukyo", [](TallendoSQL& s) { rename_category(s, 20, "住まい"); }},
        GoneCase{"reorder_jukyo", [](TallendoSQL& s) { reorder_category(s, 20, RowPlace{10}); }},
        GoneCase{"reorder_beside_jukyo",
                 [](TallendoSQL& s) {
                     reorder_category(s, 10, RowPlace{20, true});
                 }},
        GoneCase{"merge_jukyo", [](TallendoSQL& s) { merge_category(s, 20, 10); }},
        GoneCase{"merge_into_jukyo", [](TallendoSQL& s) { merge_category(s, 10, 20); }},
        GoneCase{"new_subcategory_in_jukyo",
                 [](TallendoSQL& s) { create_subcategory(s, 20, "n", RowPlace{21}); }},
        GoneCase{"new_subcategory_beside_jisui",
                 [](TallendoSQL& s) {
                     create_subcategory(s, 10, "n", RowPlace{12, true});
                 }},
        GoneCase{"delete_jisui", [](TallendoSQL& s) { delete_subcategory(s, 12); }},
        GoneCase{"rename_jisui", [](TallendoSQL& s) { rename_subcategory(s, 12, "n"); }},
        GoneCase{"check_reorder_jisui",
                 [](TallendoSQL& s) { check_reorder_subcategory(s, 12, RowPlace{11}); }},
        GoneCase{"reorder_jisui", [](TallendoSQL& s) { reorder_subcategory(s, 12, RowPlace{11}); }},
        GoneCase{"reorder_beside_jisui",
                 [](TallendoSQL& s) {
                     reorder_subcategory(s, 11, RowPlace{12, true});
                 }},
        GoneCase{"merge_jisui", [](TallendoSQL& s) { merge_subcategory(s, 12, 31); }},
        GoneCase{"merge_into_jisui", [](TallendoSQL& s) { merge_subcategory(s, 11, 12); }}),
    case_name);

}  // namespace
