// The subcategory page's run button and its five operations. Each is one
// action: entries, balances, rows, counts and renumbering together.
#include <wx/msgdlg.h>

#include "ui_support/wx_text.h"
#include "windows/display_order.h"
#include "windows/tallendo_frm_himoku.h"

namespace {

enum KoumokuChoice { k_new = 0, k_delete, k_rename, k_reorder, k_merge, k_none };

const char* const kConfirmKoumoku = "項目処理の確認";

void notice(const char* message, const char* caption) {
    wxMessageBox(u8(message), u8(caption));
}

bool confirmed(const char* message, const char* caption) {
    return wxMessageBox(u8(message), u8(caption), wxYES_NO) != wxNO;
}

}  // namespace

const rcdHimoku& TallendofrmHimoku::current_category() const {
    return himoku_in_ltbl_himoku_of_koumoku[selected_ltbl_himoku_of_koumoku];
}

std::vector<int64_t> TallendofrmHimoku::subcategory_orders() const {
    std::vector<int64_t> v;
    for (const rcdHimoku& k : koumoku_in_himoku) v.push_back(k.KVorder);
    return v;
}

void TallendofrmHimoku::btn_set_koumoku_okOnButtonClick(wxCommandEvent& /*event*/) {
    if (himoku_in_ltbl_himoku_of_koumoku.empty()) return;  // no category to work in
    const int n = rbb_set_koumoku->GetSelection();
    if (n == k_new) {
        set_koumoku_sinki();
        return;
    }
    if (!selected_koumoku) {
        notice("「新規」以外での処理には、まず対象の項目をテーブルで選択しておく必要があります。",
               "項目の選択がありません");
        rbb_set_koumoku->SetSelection(k_new);
        return;
    }
    switch (n) {
        case k_delete:
            if (selected_koumoku->Id <= 4) {
                notice("この項目は固定されていて削除できません。", "項目削除の注意");
                return;
            }
            set_koumoku_sakujyo();
            break;
        case k_rename:
            set_koumoku_meisyouhenkou();
            break;
        case k_reorder:
            set_koumoku_hyoujijyunhenkou();
            break;
        case k_merge:
            set_koumoku_tougou();
            break;
        default:
            break;
    }
}

void TallendofrmHimoku::set_koumoku_sinki() {
    if (!confirmed(kConfirmKoumoku, "指定の項目の新設を実行しますか？")) return;
    const std::string namae = txt_koumoku_namae->GetValue().utf8_string();
    const rcdHimoku c = current_category();
    NewPlace place;
    if (koumoku_in_himoku.empty()) {
        place.value = 1;
    } else {
        const int p = cmb_kvorder->GetSelection();
        if (p < 0 || static_cast<size_t>(p) >= koumoku_in_himoku.size()) return;
        place = place_new(subcategory_orders(), static_cast<size_t>(p),
                          rbb_kvorder->GetSelection() == 1);
    }
    if (!run_action([&] {
            if (!place.renumbering.empty()) {
                himoku_tallendosql.update_koumoku_kvorder(c.Hno, place.renumbering);
            }
            himoku_tallendosql.update_himoku_ucount({c.Ucount + 1, c.Id});
            // Numbered inside the action, which has counted what others wrote.
            const int64_t i = himoku_tallendosql.record_max[himoku_tbl_idx] + 1;
            himoku_tallendosql.insert_koumoku(
                rcdHimoku{i, c.SyubetuNo, namae, c.Hno, 0, c.HVorder, place.value});
        })) {
        return;
    }
    clear_set_koumoku();
    himoku_page_stale_ = true;
}

void TallendofrmHimoku::set_koumoku_sakujyo() {
    if (!confirmed("この項目のレコードも全て削除されます。いいですか？", "レコード削除の確認")) {
        return;
    }
    const rcdHimoku c = current_category();
    const rcdHimoku s = *selected_koumoku;
    const Renumbering renumbering =
        close_gap(subcategory_orders(), static_cast<size_t>(selected_koumoku_row_no));
    if (!run_action([&] {
            // Entries first, so none is ever left on a removed subcategory.
            himoku_tallendosql.delete_item_where_himokuno({s.Id});
            recompute_every_balance();
            if (c.Ucount == 1) {
                // Its only subcategory: the category goes with it.
                himoku_tallendosql.delete_himoku_where(HimokuWhere::hno(c.Hno));
                return;
            }
            himoku_tallendosql.delete_himoku_where(HimokuWhere::id(s.Id));
            if (!renumbering.empty()) himoku_tallendosql.update_koumoku_kvorder(c.Hno, renumbering);
            himoku_tallendosql.update_himoku_ucount({c.Ucount - 1, c.Id});
        })) {
        return;
    }
    clear_set_koumoku();
    himoku_page_stale_ = true;
}

void TallendofrmHimoku::set_koumoku_meisyouhenkou() {
    if (!confirmed(kConfirmKoumoku, "指定の名称変更を実行しますか？")) return;
    const std::string namae = txt_koumoku_namae->GetValue().utf8_string();
    const int64_t id = selected_koumoku->Id;
    if (!run_action([&] { himoku_tallendosql.update_himoku_namae(id, namae); })) return;
    clear_set_koumoku();
    himoku_page_stale_ = true;
}

void TallendofrmHimoku::set_koumoku_hyoujijyunhenkou() {
    const int p0 = selected_koumoku_row_no;
    const int p1 = cmb_kvorder->GetSelection();
    if (p0 < 0 || p1 < 0 || static_cast<size_t>(p1) >= koumoku_in_himoku.size()) return;
    // Told before the question: nothing would change.
    const std::optional<Renumbering> renumbering =
        p0 == p1 ? std::nullopt
                 : move_to(subcategory_orders(), static_cast<size_t>(p0), static_cast<size_t>(p1),
                           rbb_kvorder->GetSelection() == 1);
    if (!renumbering) {
        notice("この指定では、表示順に変更はありません。表示順変更処理は行いません。",
               "項目の表示順変更");
        return;
    }
    if (!confirmed(kConfirmKoumoku, "指定の表示順変更を実行しますか？")) return;
    const int64_t hno = selected_koumoku->Hno;
    if (!run_action([&] { himoku_tallendosql.update_koumoku_kvorder(hno, *renumbering); })) return;
    clear_set_koumoku();
    himoku_page_stale_ = true;
}

void TallendofrmHimoku::set_koumoku_tougou() {
    if (!confirmed(kConfirmKoumoku, "指定の統合を実行しますか？")) return;
    const rcdHimoku c = current_category();
    const rcdHimoku source = *selected_koumoku;
    const int t = cmb_koumoku_tougou->GetSelection();
    if (t < 0 || static_cast<size_t>(t) >= koumoku_cmb_koumoku_tougou.size()) return;
    const rcdHimoku target = koumoku_cmb_koumoku_tougou[t];
    if (target.Id == source.Id) {
        notice("統合先が異なる項目でなければなりません。", "統合先が同じ！");
        return;
    }
    if (!run_action([&] {
            // The entries take the target and its kind before the source goes.
            himoku_tallendosql.update_items_for_koumokutougou(target.Id, target.SyubetuNo,
                                                              source.Id);
            recompute_every_balance();
            if (c.Ucount == 1) {
                himoku_tallendosql.delete_himoku_where(HimokuWhere::hno(source.Hno));
                return;
            }
            himoku_tallendosql.delete_himoku_where(HimokuWhere::id(source.Id));
            himoku_tallendosql.update_himoku_ucount({c.Ucount - 1, c.Id});
        })) {
        return;
    }
    clear_set_koumoku();
    himoku_page_stale_ = true;
}
