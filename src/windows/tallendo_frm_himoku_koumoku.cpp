// The subcategory page's run button and its five operations (book/category_ops).
#include "book/names.h"
#include "ui_support/boxes.h"
#include "ui_support/wx_text.h"
#include "windows/tallendo_frm_himoku.h"

namespace {

const char* const kConfirmKoumoku = "項目処理の確認";

}  // namespace

// The index is used unchecked, so the category list must hold at least one entry. The run button's
// handler returns on an empty list before it starts any of the operations that lead here.
const rcdHimoku& TallendofrmHimoku::current_category() const {
    return himoku_in_ltbl_himoku_of_koumoku[selected_ltbl_himoku_of_koumoku];
}

// Turns the widgets into plain values. A box without a selection reports -1, which leaves place or
// target_id empty, so an operation that needs one of them has to test it before use.
TallendofrmHimoku::PageInput TallendofrmHimoku::read_koumoku_page() const {
    PageInput in;
    in.namae = txt_koumoku_namae->GetValue().utf8_string();
    const int p = cmb_kvorder->GetSelection();
    if (p >= 0 && static_cast<size_t>(p) < koumoku_in_himoku.size()) {
        // The box position is also the index into koumoku_in_himoku, so the two must be filled in
        // the same order. The flag is true for the second radio entry, index 1.
        in.place = RowPlace{koumoku_in_himoku[p].Id, rbb_kvorder->GetSelection() == 1};
    }
    const int t = cmb_koumoku_tougou->GetSelection();
    if (t >= 0 && static_cast<size_t>(t) < koumoku_cmb_koumoku_tougou.size()) {
        in.target_id = koumoku_cmb_koumoku_tougou[t].Id;
    }
    return in;
}

// Runs only after an operation has succeeded: each operation returns earlier on a refusal, a "no"
// or a failure, and what the user entered then stays on the page.
void TallendofrmHimoku::koumoku_page_written() {
    clear_set_koumoku();
    himoku_page_stale_ = true;
}

void TallendofrmHimoku::btn_set_koumoku_okOnButtonClick(wxCommandEvent& /*event*/) {
    if (himoku_in_ltbl_himoku_of_koumoku.empty()) return;  // no category to work in
    const std::optional<int> n = koumoku_page_.runnable_choice();
    if (!n) return;
    switch (*n) {
        case choice_new:
            set_koumoku_sinki();
            break;
        case choice_delete:
            // Checked before set_koumoku_sakujyo asks its question, so the user is not asked to
            // confirm a deletion that the check refuses.
            if (!check_passes([&] { check_deletable_subcategory(selected_koumoku->Id); })) return;
            set_koumoku_sakujyo();
            break;
        case choice_rename:
            set_koumoku_meisyouhenkou();
            break;
        case choice_reorder:
            set_koumoku_hyoujijyunhenkou();
            break;
        case choice_merge:
            set_koumoku_tougou();
            break;
        default:
            break;
    }
}

void TallendofrmHimoku::set_koumoku_sinki() {
    // The name is checked before the question. The page is read again after it, and that second
    // reading is what gets written.
    if (!check_passes([&] { check_name_given(read_koumoku_page().namae); })) return;
    if (!confirmed(kConfirmKoumoku, "指定の項目の新設を実行しますか？", Confirm::unless_no)) return;
    const PageInput in = read_koumoku_page();
    // A category with subcategories always has an order choice.
    if (!koumoku_in_himoku.empty() && !in.place) return;
    const int64_t category = current_category().Id;
    // In a category without subcategories in.place may still be empty here, and it is passed on as
    // it is.
    if (!run_action(
            [&] { create_subcategory(himoku_tallendosql, category, in.namae, in.place); })) {
        return;
    }
    koumoku_page_written();
}

void TallendofrmHimoku::set_koumoku_sakujyo() {
    if (!confirmed("この項目のレコードも全て削除されます。いいですか？", "レコード削除の確認",
                   Confirm::unless_no)) {
        return;
    }
    if (!run_action([&] { delete_subcategory(himoku_tallendosql, selected_koumoku->Id); })) return;
    koumoku_page_written();
}

void TallendofrmHimoku::set_koumoku_meisyouhenkou() {
    if (!check_passes([&] { check_name_given(read_koumoku_page().namae); })) return;
    if (!confirmed(kConfirmKoumoku, "指定の名称変更を実行しますか？", Confirm::unless_no)) return;
    const PageInput in = read_koumoku_page();
    if (!run_action(
            [&] { rename_subcategory(himoku_tallendosql, selected_koumoku->Id, in.namae); })) {
        return;
    }
    koumoku_page_written();
}

void TallendofrmHimoku::set_koumoku_hyoujijyunhenkou() {
    // Read before the question, unlike in the other operations, because the check below needs the
    // place. The same id and place then serve both the check and the write.
    const PageInput in = read_koumoku_page();
    if (selected_koumoku_row_no < 0 || !in.place) return;
    const int64_t id = selected_koumoku->Id;
    // Told before the question: nothing would change.
    if (!run_action([&] { check_reorder_subcategory(himoku_tallendosql, id, *in.place); })) return;
    if (!confirmed(kConfirmKoumoku, "指定の表示順変更を実行しますか？", Confirm::unless_no)) return;
    if (!run_action([&] { reorder_subcategory(himoku_tallendosql, id, *in.place); })) return;
    koumoku_page_written();
}

void TallendofrmHimoku::set_koumoku_tougou() {
    if (!confirmed(kConfirmKoumoku, "指定の統合を実行しますか？", Confirm::unless_no)) return;
    const PageInput in = read_koumoku_page();
    // Without a selected target the merge ends here, after the question was answered and before
    // the book is touched.
    if (!in.target_id) return;
    if (!run_action(
            [&] { merge_subcategory(himoku_tallendosql, selected_koumoku->Id, *in.target_id); })) {
        return;
    }
    koumoku_page_written();
}
