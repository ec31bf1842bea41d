// The subcategory page's run button: new, delete, rename, reorder and merge
// of the subcategories of the current category, each one action that keeps
// the hierarchy whole and every balance matching its entries.
#include <gmock/gmock.h>

#include "category_window_fixture.h"

using ::testing::ElementsAre;

namespace {

const char kConfirmKoumoku[] = "項目処理の確認";
const char kDeleteQuestion[] = "この項目のレコードも全て削除されます。いいですか？";

class SubcategoryOpsTest : public CategoryWindowTest {
  protected:
    // 雑支出 · 雑収入 · 食費 (10) with a 11, b 12, c 13, d 14 · 給与 (30, income) with 給料 31.
    // 財布 holds an expense of b and an income of 給料; 銀行 an expense of b.
    void arrange_subcategories() {
        rows.category(10, kind_sisyutu, "食費", 3, {"a", "b", "c", "d"});
        rows.category(30, kind_syuunyuu, "給与", 4, {"給料"});
        rows.asset(1, "財布", 1000, 250500);
        rows.asset(2, "銀行", 0, -300);
        rows.expense(1, 2021, 7, 1, 1, 12, 500);
        rows.income(2, 2021, 7, 2, 1, 31, 250000);
        rows.expense(3, 2021, 7, 3, 2, 12, 300);
        book.exec("INSERT INTO LastItems VALUES (12, 20210701, 500, '昼'), (14, 20210701, 9, 'd')");
    }

    // Opens the window on the subcategory page with 食費 current.
    HimokuProbe& open_on_shokuhi() {
        open_window();
        HimokuProbe& h = open_category_window();
        h.ntbSetHimoku->SetSelection(1);
        select_row(h.ltbl_himoku_of_koumoku, 2);
        return h;
    }

    void select_subcategory(long row) {
        select_row(w().ltbl_koumoku, row);
        ASSERT_TRUE(w().selected_koumoku.has_value());
    }

    std::string shokuhi() {
        for (const std::string& c : categories()) {
            if (c.rfind("食費", 0) == 0) return c;
        }
        return "gone";
    }

    int64_t shokuhi_ucount() { return book.count("SELECT Ucount FROM Himoku WHERE Id = 10"); }
};

struct NewCase {
    const char* name;
    int position;
    int after;
    const char* result;
};

void PrintTo(const NewCase& c, std::ostream* os) {
    *os << c.name;
}

class SubcategoryNewTest : public SubcategoryOpsTest,
                           public ::testing::WithParamInterface<NewCase> {};

TEST_P(SubcategoryNewTest, MakesRoomAndTakesTheCategorysKindAndOrder) {
    const NewCase& c = GetParam();
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    h.txt_koumoku_namae->ChangeValue("n");
    h.cmb_kvorder->SetSelection(c.position);
    h.rbb_kvorder->SetSelection(c.after);
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  confirm(kConfirmKoumoku, "指定の項目の新設を実行しますか？"));
    EXPECT_EQ(shokuhi(), c.result);
    EXPECT_EQ(shokuhi_ucount(), 5);
    EXPECT_EQ(book.count("SELECT count(*) FROM Himoku WHERE Id = 32 AND SyubetuNo = 1 AND Hno = 10"
                         " AND Ucount = 0 AND HVorder = 3"),
              1);
    expect_book_whole();
    // The first category is current again, in new mode.
    EXPECT_EQ(u8s(h.lbl_set_koumoku_status->GetLabel()),
              "\u3000\u3000\u3000雑支出のなかの項目の新規作成");
    EXPECT_EQ(h.rbb_set_koumoku->GetSelection(), 0);
}

INSTANTIATE_TEST_SUITE_P(Places, SubcategoryNewTest,
                         ::testing::Values(NewCase{"before_c", 2, 0, "食費:3 [a1 b2 n3 c4 d5]"},
                                           NewCase{"after_c", 2, 1, "食費:3 [a1 b2 c3 n4 d5]"},
                                           NewCase{"before_d", 3, 0, "食費:3 [a1 b2 c3 n4 d5]"},
                                           NewCase{"after_d", 3, 1, "食費:3 [a1 b2 c3 d4 n5]"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SubcategoryOpsTest, DeleteTakesTheEntriesClosesTheGapAndCountsOneLess) {
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    select_subcategory(1);  // b
    choose(h.rbb_set_koumoku, 1);
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok), confirm(kDeleteQuestion, "レコード削除の確認"));
    EXPECT_EQ(shokuhi(), "食費:3 [a1 c2 d3]");
    EXPECT_EQ(shokuhi_ucount(), 3);
    EXPECT_THAT(rows.rows("Items"), ElementsAre(::testing::StartsWith("2 ")));
    EXPECT_EQ(rows.zankin(1), 251000);
    EXPECT_EQ(rows.zankin(2), 0);
    EXPECT_EQ(book.count("SELECT count(*) FROM LastItems WHERE Id = 12"), 0);
    expect_book_whole();
}

TEST_F(SubcategoryOpsTest, AFixedSubcategoryCannotBeDeleted) {
    arrange_subcategories();
    open_window();
    HimokuProbe& h = open_category_window();
    h.ntbSetHimoku->SetSelection(1);  // 雑支出 current, its その他 is Id 2
    select_subcategory(0);
    choose(h.rbb_set_koumoku, 1);
    const std::vector<std::string> before = rows.rows("Himoku");
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  expect_notice({"この項目は固定されていて削除できません。", "項目削除の注意"}));
    EXPECT_EQ(rows.rows("Himoku"), before);
}

TEST_F(SubcategoryOpsTest, TheOnlySubcategoryTakesItsCategoryWithIt) {
    arrange_subcategories();
    rows.category(40, kind_sisyutu, "趣味", 5, {"本"});
    rows.expense(4, 2021, 7, 4, 2, 41, 100);
    book.exec("UPDATE Sisan SET Zankin = -400 WHERE Id = 2");
    for (const int op : {1, 4}) {
        SCOPED_TRACE(op);
        HimokuProbe& h = open_on_shokuhi();
        select_row(h.ltbl_himoku_of_koumoku, 4);  // 趣味
        select_subcategory(0);
        choose(h.rbb_set_koumoku, op);
        if (op == 1) {
            wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                          confirm(kDeleteQuestion, "レコード削除の確認"));
            EXPECT_EQ(book.count("SELECT count(*) FROM Items WHERE Id = 4"), 0);
        } else {
            h.cmb_koumoku_tougou->SetSelection(2);  // 食費/a
            wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                          confirm(kConfirmKoumoku, "指定の統合を実行しますか？"));
            EXPECT_EQ(book.count("SELECT HimokuNo FROM Items WHERE Id = 4"), 11);
        }
        EXPECT_EQ(book.count("SELECT count(*) FROM Himoku WHERE Hno = 40"), 0);
        EXPECT_THAT(column_texts(h.ltbl_himoku_of_koumoku, 0),
                    ElementsAre("雑支出", "雑収入", "食費", "給与"));
        expect_book_whole();
        // Put 趣味 back for the merge.
        close_category_window();
        close_window();
        book.exec("DELETE FROM Items WHERE Id = 4");
        rows.category(40, kind_sisyutu, "趣味", 5, {"本"});
        rows.expense(4, 2021, 7, 4, 2, 41, 100);
        book.exec("UPDATE Sisan SET Zankin = -400 WHERE Id = 2");
    }
}

TEST_F(SubcategoryOpsTest, RenameChangesOnlyTheName) {
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    select_subcategory(2);
    choose(h.rbb_set_koumoku, 2);
    h.txt_koumoku_namae->ChangeValue(wxString::FromUTF8("お菓子 \"甘い\""));
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  confirm(kConfirmKoumoku, "指定の名称変更を実行しますか？"));
    EXPECT_EQ(shokuhi(), "食費:3 [a1 b2 お菓子 \"甘い\"3 d4]");
}

struct ReorderCase {
    const char* name;
    int from;
    int to;
    int after;
    const char* result;  // empty: the no-change notice, and no question
};

void PrintTo(const ReorderCase& c, std::ostream* os) {
    *os << c.name;
}

class SubcategoryReorderTest : public SubcategoryOpsTest,
                               public ::testing::WithParamInterface<ReorderCase> {};

TEST_P(SubcategoryReorderTest, MovesWithParkingOrSaysNothingChanges) {
    const ReorderCase& c = GetParam();
    arrange_subcategories();
    book.exec(
        "INSERT INTO Himoku VALUES (15, 1, 'e', 10, 0, 3, 5);"
        "UPDATE Himoku SET Ucount = 5 WHERE Id = 10");
    HimokuProbe& h = open_on_shokuhi();
    select_subcategory(c.from);
    choose(h.rbb_set_koumoku, 3);
    h.cmb_kvorder->SetSelection(c.to);
    h.rbb_kvorder->SetSelection(c.after);
    const std::string before = shokuhi();
    if (*c.result == '\0') {
        wxTEST_DIALOG(
            click(h.btn_set_koumoku_ok),
            expect_notice({"この指定では、表示順に変更はありません。表示順変更処理は行いません。",
                           "項目の表示順変更"}));
        EXPECT_EQ(shokuhi(), before);
    } else {
        wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                      confirm(kConfirmKoumoku, "指定の表示順変更を実行しますか？"));
        EXPECT_EQ(shokuhi(), c.result);
    }
    EXPECT_EQ(book.count("SELECT count(*) FROM Himoku WHERE KVorder = 99999"), 0);
    expect_book_whole();
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SubcategoryReorderTest,
    ::testing::Values(ReorderCase{"b_after_d", 1, 3, 1, "食費:3 [a1 c2 d3 b4 e5]"},
                      ReorderCase{"b_before_d", 1, 3, 0, "食費:3 [a1 c2 b3 d4 e5]"},
                      ReorderCase{"d_before_b", 3, 1, 0, "食費:3 [a1 d2 b3 c4 e5]"},
                      ReorderCase{"d_after_b", 3, 1, 1, "食費:3 [a1 b2 d3 c4 e5]"},
                      ReorderCase{"b_before_c", 1, 2, 0, ""}, ReorderCase{"b_after_a", 1, 0, 1, ""},
                      ReorderCase{"b_before_b", 1, 1, 0, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SubcategoryOpsTest, AMergeIntoItselfIsRefusedAfterTheQuestion) {
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    select_subcategory(1);  // b
    choose(h.rbb_set_koumoku, 4);
    h.cmb_koumoku_tougou->SetSelection(3);  // 食費/b
    const std::vector<std::string> items = rows.rows("Items");
    const std::vector<std::string> himoku = rows.rows("Himoku");
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  confirm(kConfirmKoumoku, "指定の統合を実行しますか？"),
                  expect_notice({"統合先が異なる項目でなければなりません。", "統合先が同じ！"}));
    EXPECT_EQ(rows.rows("Items"), items);
    EXPECT_EQ(rows.rows("Himoku"), himoku);
}

TEST_F(SubcategoryOpsTest, AMergeIntoAnIncomeSubcategoryRebooksTheEntriesAsIncome) {
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    select_subcategory(1);  // b, with 500 from 財布 and 300 from 銀行
    choose(h.rbb_set_koumoku, 4);
    h.cmb_koumoku_tougou->SetSelection(6);  // 給与/給料
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  confirm(kConfirmKoumoku, "指定の統合を実行しますか？"));
    EXPECT_EQ(book.count("SELECT count(*) FROM Items WHERE HimokuNo = 31 AND SyubetuNo = 2"), 3);
    EXPECT_EQ(rows.zankin(1), 251500);
    EXPECT_EQ(rows.zankin(2), 300);
    EXPECT_EQ(shokuhi(), "食費:3 [a1 c3 d4]");  // the gap stays
    EXPECT_EQ(shokuhi_ucount(), 3);
    EXPECT_EQ(book.count("SELECT count(*) FROM LastItems WHERE Id = 12"), 0);
    expect_book_whole();
}

TEST_F(SubcategoryOpsTest, AFailureInTheMiddleOfAMergeLeavesTheBookAsItWas) {
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    book.exec(
        "CREATE TRIGGER trap BEFORE DELETE ON Himoku BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    const std::vector<std::string> items = rows.rows("Items");
    const std::vector<std::string> sisan = rows.rows("Sisan");
    select_subcategory(1);
    choose(h.rbb_set_koumoku, 4);
    h.cmb_koumoku_tougou->SetSelection(6);
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  confirm(kConfirmKoumoku, "指定の統合を実行しますか？"));
    EXPECT_THROW(rethrow_handler_exception(), StoreFailure);
    EXPECT_EQ(rows.rows("Items"), items);
    EXPECT_EQ(rows.rows("Sisan"), sisan);
}

// Himoku Ids are given out again: a subcategory made after the deletion of
// the one with the highest Id takes its Id, but not its amount and note.
TEST_F(SubcategoryOpsTest, ANewSubcategoryUnderAFreedIdOffersNoLastUsedValues) {
    arrange_subcategories();
    book.exec(
        "DELETE FROM Himoku WHERE Id IN (30, 31); UPDATE Sisan SET Zankin = 500 WHERE Id = 1;"
        "DELETE FROM Items WHERE Id = 2");
    HimokuProbe& h = open_on_shokuhi();
    select_subcategory(3);  // d, Id 14, the highest; its last-used values are stored
    choose(h.rbb_set_koumoku, 1);
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok), confirm(kDeleteQuestion, "レコード削除の確認"));
    select_row(h.ltbl_himoku_of_koumoku, 2);
    h.txt_koumoku_namae->ChangeValue("new");
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  confirm(kConfirmKoumoku, "指定の項目の新設を実行しますか？"));
    EXPECT_EQ(book.count("SELECT count(*) FROM Himoku WHERE Id = 14 AND Namae = 'new'"), 1);
    EXPECT_EQ(book.count("SELECT count(*) FROM LastItems WHERE Id = 14"), 0);
}

}  // namespace
