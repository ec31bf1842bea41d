// The subcategory page's run button: new, delete, rename, reorder and merge
// of the subcategories of the current category, each reached from the page's
// widgets, asked with its exact texts, and followed by the page read again.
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
    }

    // Opens the window on the subcategory page with 食費 current.
    HimokuProbe& open_on_shokuhi() {
        open_window();
        HimokuProbe& h = open_secondary_window();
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
};

// After an operation the first category is current again, in new mode, with
// its subcategories listed and nothing selected; the merge targets are read again.
void expect_page_after(HimokuProbe& h, const std::vector<std::string>& targets) {
    EXPECT_EQ(u8s(h.lbl_set_koumoku_status->GetLabel()),
              "\u3000\u3000\u3000雑支出のなかの項目の新規作成");
    EXPECT_EQ(h.rbb_set_koumoku->GetSelection(), 0);
    EXPECT_FALSE(h.selected_koumoku.has_value());
    EXPECT_THAT(column_texts(h.ltbl_koumoku, 2), ElementsAre("その他"));
    EXPECT_EQ(combo_texts(h.cmb_koumoku_tougou), targets);
}

TEST_F(SubcategoryOpsTest, NewPlacesTheSubcategoryWhereTheOrderControlsSay) {
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    h.txt_koumoku_namae->ChangeValue("n");
    h.cmb_kvorder->SetSelection(2);  // before c
    h.rbb_kvorder->SetSelection(0);
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  confirm(kConfirmKoumoku, "指定の項目の新設を実行しますか？"));
    EXPECT_EQ(shokuhi(), "食費:3 [a1 b2 n3 c4 d5]");
    expect_page_after(h, {"雑支出/その他", "雑収入/その他", "食費/a", "食費/b", "食費/n", "食費/c",
                          "食費/d", "給与/給料"});
}

TEST_F(SubcategoryOpsTest, DeleteRemovesTheSelectedSubcategory) {
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    select_subcategory(1);  // b
    choose(h.rbb_set_koumoku, 1);
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok), confirm(kDeleteQuestion, "レコード削除の確認"));
    EXPECT_EQ(shokuhi(), "食費:3 [a1 c2 d3]");
    expect_page_after(
        h, {"雑支出/その他", "雑収入/その他", "食費/a", "食費/c", "食費/d", "給与/給料"});
}

// The fixed rows are refused before the question is asked.
TEST_F(SubcategoryOpsTest, AFixedSubcategoryCannotBeDeleted) {
    arrange_subcategories();
    open_window();
    HimokuProbe& h = open_secondary_window();
    h.ntbSetHimoku->SetSelection(1);  // 雑支出 current, its その他 is Id 2
    select_subcategory(0);
    choose(h.rbb_set_koumoku, 1);
    const std::vector<std::string> before = rows.rows("Himoku");
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  expect_notice({"この項目は固定されていて削除できません。", "項目削除の注意"}));
    EXPECT_EQ(rows.rows("Himoku"), before);
}

TEST_F(SubcategoryOpsTest, RenameGivesTheSelectedSubcategoryTheTypedName) {
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    select_subcategory(2);
    choose(h.rbb_set_koumoku, 2);
    h.txt_koumoku_namae->ChangeValue(wxString::FromUTF8("お菓子 \"甘い\""));
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  confirm(kConfirmKoumoku, "指定の名称変更を実行しますか？"));
    EXPECT_EQ(shokuhi(), "食費:3 [a1 b2 お菓子 \"甘い\"3 d4]");
    expect_page_after(h, {"雑支出/その他", "雑収入/その他", "食費/a", "食費/b",
                          "食費/お菓子 \"甘い\"", "食費/d", "給与/給料"});
}

TEST_F(SubcategoryOpsTest, ReorderMovesTheSelectedSubcategoryWhereTheOrderControlsSay) {
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    select_subcategory(1);  // b after d
    choose(h.rbb_set_koumoku, 3);
    h.cmb_kvorder->SetSelection(3);
    h.rbb_kvorder->SetSelection(1);
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  confirm(kConfirmKoumoku, "指定の表示順変更を実行しますか？"));
    EXPECT_EQ(shokuhi(), "食費:3 [a1 c2 d3 b4]");
    expect_page_after(
        h, {"雑支出/その他", "雑収入/その他", "食費/a", "食費/c", "食費/d", "食費/b", "給与/給料"});
}

// A move to where the subcategory already is is told before the question,
// and the page stays as it was.
TEST_F(SubcategoryOpsTest, AReorderThatChangesNothingIsToldBeforeTheQuestion) {
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    select_subcategory(1);  // b before c
    choose(h.rbb_set_koumoku, 3);
    h.cmb_kvorder->SetSelection(2);
    h.rbb_kvorder->SetSelection(0);
    const std::string before = shokuhi();
    wxTEST_DIALOG(
        click(h.btn_set_koumoku_ok),
        expect_notice({"この指定では、表示順に変更はありません。表示順変更処理は行いません。",
                       "項目の表示順変更"}));
    EXPECT_EQ(shokuhi(), before);
    EXPECT_EQ(h.rbb_set_koumoku->GetSelection(), 3);
    EXPECT_TRUE(h.selected_koumoku.has_value());
}

TEST_F(SubcategoryOpsTest, AMergeRebooksTheEntriesOnTheChosenTarget) {
    arrange_subcategories();
    HimokuProbe& h = open_on_shokuhi();
    select_subcategory(1);  // b, with 500 from 財布 and 300 from 銀行
    choose(h.rbb_set_koumoku, 4);
    h.cmb_koumoku_tougou->SetSelection(6);  // 給与/給料
    wxTEST_DIALOG(click(h.btn_set_koumoku_ok),
                  confirm(kConfirmKoumoku, "指定の統合を実行しますか？"));
    EXPECT_EQ(book.count("SELECT count(*) FROM Items WHERE HimokuNo = 31 AND SyubetuNo = 2"), 3);
    EXPECT_EQ(shokuhi(), "食費:3 [a1 c3 d4]");
    expect_page_after(
        h, {"雑支出/その他", "雑収入/その他", "食費/a", "食費/c", "食費/d", "給与/給料"});
}

}  // namespace
