// The category settings window over a real book, opened from the main
// window as its menu command does, with its widgets within reach of the tests.
#pragma once

#include <gmock/gmock.h>

#include "category_outline.h"
#include "secondary_window_fixture.h"
#include "windows/tallendo_frm_himoku.h"

class HimokuProbe : public TallendofrmHimoku {
  public:
    explicit HimokuProbe(TallendoForm* parent) : TallendofrmHimoku(parent, *parent) {}
    using TallendofrmHimoku::btn_set_himoku_ok;
    using TallendofrmHimoku::btn_set_koumoku_ok;
    using TallendofrmHimoku::cmb_hvorder;
    using TallendofrmHimoku::cmb_koumoku_tougou;
    using TallendofrmHimoku::cmb_kvorder;
    using TallendofrmHimoku::cmb_to_himoku_namae;
    using TallendofrmHimoku::lbl_set_koumoku_status;
    using TallendofrmHimoku::lbl_status;
    using TallendofrmHimoku::ltbl_himoku;
    using TallendofrmHimoku::ltbl_himoku_of_koumoku;
    using TallendofrmHimoku::ltbl_koumoku;
    using TallendofrmHimoku::ntbSetHimoku;
    using TallendofrmHimoku::plt_hvorder;
    using TallendofrmHimoku::plt_namae;
    using TallendofrmHimoku::plt_syubetu;
    using TallendofrmHimoku::plt_to;
    using TallendofrmHimoku::rbb_hvorder;
    using TallendofrmHimoku::rbb_kvorder;
    using TallendofrmHimoku::rbb_set_himoku;
    using TallendofrmHimoku::rbb_set_koumoku;
    using TallendofrmHimoku::rbb_set_syubetu;
    using TallendofrmHimoku::selected_himoku;
    using TallendofrmHimoku::selected_koumoku;
    using TallendofrmHimoku::txt_himoku_namae;
    using TallendofrmHimoku::txt_koumoku_namae;
};

inline const char kConfirmHimoku[] = "費目処理の確認";
inline const Notice kNoCategory{
    "「新規」以外での処理には、まず対象の費目をテーブルで選択しておく必要があります。",
    "費目の選択がありません"};
inline const Notice kNoSubcategoryChosen{
    "「新規」以外での処理には、まず対象の項目をテーブルで選択しておく必要があります。",
    "項目の選択がありません"};

// A confirmation of the category page: Yes and No, Yes the default.
inline ExpectBox confirm(const char* message, const char* caption, int answer = wxID_YES,
                         const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return ExpectBox(message, caption, wxYES_NO, answer, file, line);
}

class CategoryWindowTest : public SecondaryWindowFixture<HimokuProbe> {
  protected:
    // Categories in display order (HVorder 1 to 5):
    //   雑支出 (1) その他 (2) · 雑収入 (3) その他 (4) · 食費 (10) 外食 11, 自炊 12 ·
    //   住居 (20) 家賃 21 · 給与 (30, income) 給料 31, 賞与 32.
    // 財布 holds an expense of 外食 and of 家賃 and an income of 給料.
    void arrange_book() {
        rows.category(10, kind_sisyutu, "食費", 3, {"外食", "自炊"});
        rows.category(20, kind_sisyutu, "住居", 4, {"家賃"});
        rows.category(30, kind_syuunyuu, "給与", 5, {"給料", "賞与"});
        rows.asset(1, "財布", 1000, 199000);
        rows.asset(2, "銀行", 0, 1000);
        rows.expense(1, 2021, 7, 1, 1, 11, 1000);
        rows.expense(2, 2021, 7, 2, 1, 21, 50000);
        rows.income(3, 2021, 7, 3, 1, 31, 250000);
        rows.transfer(4, 2021, 7, 4, 1, 2, 1000);
    }

    void select_category(long row) {
        select_row(w().ltbl_himoku, row);
        ASSERT_TRUE(w().selected_himoku.has_value());
    }

    std::vector<std::string> categories() {
        SQLite::Database db = book.open();
        return category_outline(db);
    }
};
