/*
 * Lists the assets with their opening amounts and lets the user create, change or delete one.
 * Selecting a row copies that asset into selected_sisan and the two fields, and the radio box sets
 * the mode. The OK button then checks the form, writes the result as one SisanWrite and fills the
 * list again. Row numbers have a meaning only against listed_assets_, the copy taken at the last
 * drawing, so the list and that copy are replaced together.
 */
#include "windows/tallendo_frm_setsisan.h"

#include "book/asset_balances.h"
#include "book/asset_ops.h"
#include "book/names.h"
#include "ui_support/amount_text.h"
#include "ui_support/boxes.h"
#include "ui_support/list_rows.h"
#include "ui_support/wx_text.h"

namespace {

const char* const kNoAssetSelected =
    "編集（または削除）は、対象資産を選択（クリック）してからできます。";

}  // namespace

TallendofrmSetSisan::TallendofrmSetSisan(wxWindow* parent, BookWindowHost& host)
    : SecondaryWindow(parent, host, Closing::redraws_main), sisan_tallendosql(host.book()) {
    // Columns 0 and 1 have width 0: the row number and the Id are in the list but not shown.
    ltbl_sisan->InsertColumn(0, "no", wxLIST_FORMAT_CENTRE, 0);
    ltbl_sisan->InsertColumn(1, "Id", wxLIST_FORMAT_CENTRE, 0);
    ltbl_sisan->InsertColumn(2, u8("\u3000\u3000名称"), wxLIST_FORMAT_CENTRE, 300);
    ltbl_sisan->InsertColumn(3, u8("初期金額"), wxLIST_FORMAT_RIGHT, 100);
    draw_ltbl_sisan();
}

void TallendofrmSetSisan::draw_ltbl_sisan() {
    // Row i of the list stands for listed_assets_[i]; the selection handler indexes by that, so
    // rows must go in unsorted and unfiltered.
    listed_assets_ = read_asset_balances(sisan_tallendosql).assets;
    const std::vector<rcdSisan>& assets = listed_assets_;
    ltbl_sisan->Freeze();
    ltbl_sisan->DeleteAllItems();
    for (size_t i = 0; i < assets.size(); ++i) {
        const long row =
            ltbl_sisan->InsertItem(static_cast<long>(i), wxString::Format("%zu", i + 1));
        ltbl_sisan->SetItem(row, 1, wxString::Format("%lld", static_cast<long long>(assets[i].Id)));
        ltbl_sisan->SetItem(row, 2, to_wx(assets[i].Namae));
        ltbl_sisan->SetItem(row, 3, format_amount(assets[i].SyokiKingaku));
        ltbl_sisan->SetItemBackgroundColour(row, wxColour(list_row_colour_name(row)));
    }
    ltbl_sisan->Thaw();
}

void TallendofrmSetSisan::forget_selected_sisan() {
    selected_sisan_row_no = -1;
    selected_sisan.reset();
}

void TallendofrmSetSisan::ltbl_sisanOnListItemSelected(wxListEvent& /*event*/) {
    // The row is checked against the size of the copy, so the index below stays in range.
    const std::optional<size_t> at = selected_row_number(*ltbl_sisan, listed_assets_.size());
    if (!at) {
        forget_selected_sisan();
        return;
    }
    selected_sisan_row_no = static_cast<int>(*at);
    selected_sisan = listed_assets_[*at];
    txt_setsisan_name->ChangeValue(to_wx(selected_sisan->Namae));
    txt_setsisan_kingaku->ChangeValue(amount_field_text(selected_sisan->SyokiKingaku));
}

void TallendofrmSetSisan::rbb_setsisanOnRadioBox(wxCommandEvent& /*event*/) {
    const int mode = rbb_setsisan->GetSelection();
    if (mode == mode_new) {
        // A row number of -1 means nothing is chosen, so there is no row to deselect.
        if (selected_sisan_row_no >= 0) {
            ltbl_sisan->SetItemState(selected_sisan_row_no, 0, wxLIST_STATE_SELECTED);
            forget_selected_sisan();
        }
        txt_setsisan_name->ChangeValue(wxEmptyString);
        txt_setsisan_kingaku->ChangeValue("0");
        relabel(btn_setsisan_ok, u8("この新規作成を実行"));
        return;
    }
    if (!selected_sisan) {
        notice(kNoAssetSelected, "対象資産が未選択");
        rbb_setsisan->SetSelection(mode_new);
        return;
    }
    relabel(btn_setsisan_ok, u8(mode == mode_edit ? "この編集処理を実行" : "この削除処理を実行"));
}

std::optional<int64_t> TallendofrmSetSisan::check_kingaku() {
    const AmountField amount =
        read_amount_field(txt_setsisan_kingaku->GetValue(), "数字だけを入力してください。");
    if (amount.refusal == nullptr) return amount.value;
    // In the window's own order: the explanation, then the field.
    notice(amount.refusal, "初期金額の欄");
    return std::nullopt;
}

std::optional<TallendofrmSetSisan::SisanWrite> TallendofrmSetSisan::read_and_check_form() {
    const std::string namae = txt_setsisan_name->GetValue().utf8_string();
    // The amount is read in every mode and before the name: if both are wrong, the user hears
    // about the amount first.
    const std::optional<int64_t> kingaku = check_kingaku();
    if (!kingaku) return std::nullopt;
    const int mode = rbb_setsisan->GetSelection();
    if (mode != mode_delete && !check_passes([&] { check_name_given(namae); })) {
        return std::nullopt;
    }
    // A new asset has no Id yet; the 0 only fills the field, and write_sisan does not pass it on.
    if (mode == mode_new) return SisanWrite{mode, 0, namae, *kingaku};
    // A deleted asset is forgotten: an edit or deletion then needs a new choice.
    if (!selected_sisan) {
        notice(kNoAssetSelected, "対象資産が未選択");
        return std::nullopt;
    }
    // Asked last, so the user confirms only a deletion that has passed the other checks.
    if (mode == mode_delete && !confirmed("この資産の収支レコードも全て削除されます、いいですか？",
                                          "資産削除の確認", Confirm::no_default)) {
        return std::nullopt;
    }
    return SisanWrite{mode, selected_sisan->Id, namae, *kingaku};
}

void TallendofrmSetSisan::write_sisan(const SisanWrite& w) {
    const bool written = run_book_operation([&] {
        if (w.mode == mode_new) {
            create_asset(sisan_tallendosql, w.namae, w.kingaku);
        } else if (w.mode == mode_edit) {
            update_asset(sisan_tallendosql, w.sisan_id, w.namae, w.kingaku);
        } else {
            delete_asset(sisan_tallendosql, w.sisan_id);
        }
    });
    // A deletion that did not go through keeps its asset chosen, so the user can press OK again.
    if (written && w.mode == mode_delete) forget_selected_sisan();
}

void TallendofrmSetSisan::btn_setsisan_okOnButtonClick(wxCommandEvent& /*event*/) {
    const std::optional<SisanWrite> w = read_and_check_form();
    if (!w) return;
    write_sisan(*w);
    // The list is read again whether or not the write succeeded, so it shows what the book holds
    // now.
    draw_ltbl_sisan();
}

void TallendofrmSetSisan::btn_setsisan_cancelOnButtonClick(wxCommandEvent& /*event*/) {}
