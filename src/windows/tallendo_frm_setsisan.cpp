#include "windows/tallendo_frm_setsisan.h"

#include <wx/msgdlg.h>

#include "ui_support/amount_text.h"
#include "ui_support/wx_text.h"
#include "windows/tallendo_main_form.h"

namespace {

void notice(const char* message, const char* caption) {
    wxMessageBox(u8(message), u8(caption));
}

}  // namespace

TallendofrmSetSisan::TallendofrmSetSisan(TallendoForm* parent)
    : frmSetSisan(parent), pobj(parent), sisan_tallendosql(parent->tallendosql) {
    ltbl_sisan->InsertColumn(0, "no", wxLIST_FORMAT_CENTRE, 0);
    ltbl_sisan->InsertColumn(1, "Id", wxLIST_FORMAT_CENTRE, 0);
    ltbl_sisan->InsertColumn(2, u8("\u3000\u3000名称"), wxLIST_FORMAT_CENTRE, 300);
    ltbl_sisan->InsertColumn(3, u8("初期金額"), wxLIST_FORMAT_RIGHT, 100);
    sisan_tallendosql.read_from_sisan();
    draw_ltbl_sisan();
}

void TallendofrmSetSisan::draw_ltbl_sisan() {
    ltbl_sisan->Freeze();
    ltbl_sisan->DeleteAllItems();
    const auto& assets = sisan_tallendosql.SisanTblValues;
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
    // With several rows selected, the first in list order counts.
    const long row = ltbl_sisan->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    long number = 0;
    if (row < 0 || !ltbl_sisan->GetItemText(row, 0).ToLong(&number) || number < 1 ||
        static_cast<size_t>(number) > sisan_tallendosql.SisanTblValues.size()) {
        forget_selected_sisan();
        return;
    }
    selected_sisan_row_no = static_cast<int>(number - 1);
    selected_sisan = sisan_tallendosql.SisanTblValues[selected_sisan_row_no];
    txt_setsisan_name->ChangeValue(to_wx(selected_sisan->Namae));
    txt_setsisan_kingaku->ChangeValue(
        wxString::Format("%lld", static_cast<long long>(selected_sisan->SyokiKingaku)));
}

void TallendofrmSetSisan::rbb_setsisanOnRadioBox(wxCommandEvent& /*event*/) {
    const int mode = rbb_setsisan->GetSelection();
    if (mode == mode_new) {
        if (selected_sisan_row_no >= 0) {
            ltbl_sisan->SetItemState(selected_sisan_row_no, 0, wxLIST_STATE_SELECTED);
            forget_selected_sisan();
        }
        txt_setsisan_name->ChangeValue(wxEmptyString);
        txt_setsisan_kingaku->ChangeValue("0");
        btn_setsisan_ok->SetLabel(u8("この新規作成を実行"));
        return;
    }
    if (!selected_sisan) {
        notice("編集（または削除）は、対象資産を選択（クリック）してからできます。",
               "対象資産が未選択");
        rbb_setsisan->SetSelection(mode_new);
        return;
    }
    btn_setsisan_ok->SetLabel(u8(mode == mode_edit ? "この編集処理を実行" : "この削除処理を実行"));
}

std::optional<int64_t> TallendofrmSetSisan::check_kingaku() {
    const ParsedAmount parsed = parse_amount(txt_setsisan_kingaku->GetValue());
    switch (parsed.status) {
        case ParsedAmount::Status::ok:
            return parsed.value;
        case ParsedAmount::Status::too_large:
            // In the window's own order: the explanation, then the field.
            notice("金額が大きすぎます。15桁（999,999,999,999,999）までで入力してください。",
                   "初期金額の欄");
            return std::nullopt;
        case ParsedAmount::Status::not_a_number:
            break;
    }
    notice("数字だけを入力してください。", "初期金額の欄");
    return std::nullopt;
}

std::optional<TallendofrmSetSisan::SisanWrite> TallendofrmSetSisan::read_and_check_form() {
    const std::string namae = txt_setsisan_name->GetValue().utf8_string();
    const std::optional<int64_t> kingaku = check_kingaku();
    if (!kingaku) return std::nullopt;
    const int mode = rbb_setsisan->GetSelection();
    if (mode == mode_new) return SisanWrite{mode, rcdSisan{0, namae, *kingaku, *kingaku}};
    // A deleted asset is forgotten: an edit or deletion then needs a new choice.
    if (!selected_sisan) {
        notice("編集（または削除）は、対象資産を選択（クリック）してからできます。",
               "対象資産が未選択");
        return std::nullopt;
    }
    if (mode == mode_delete &&
        wxMessageBox(u8("この資産の収支レコードも全て削除されます、いいですか？"),
                     u8("資産削除の確認"), wxYES_NO | wxNO_DEFAULT) != wxYES) {
        return std::nullopt;
    }
    return SisanWrite{mode, rcdSisan{selected_sisan->Id, namae, *kingaku, *kingaku}};
}

void TallendofrmSetSisan::write_sisan(const SisanWrite& w) {
    try {
        TallendoSQL::Action action(sisan_tallendosql);
        if (w.mode == mode_new) {
            // Numbered inside the action, which has counted what others wrote.
            rcdSisan sisan = w.sisan;
            sisan.Id = sisan_tallendosql.record_max[sisan_tbl_idx] + 1;
            sisan_tallendosql.insert_sisan(sisan);
        } else if (w.mode == mode_edit) {
            sisan_tallendosql.update_sisan(w.sisan);
        } else {
            sisan_tallendosql.delete_sisan(w.sisan.Id);
        }
        action.commit();
        if (w.mode == mode_delete) forget_selected_sisan();
    } catch (const ActionRefused& refused) {
        wxMessageBox(to_wx(refused.message), to_wx(refused.caption));
    }
}

void TallendofrmSetSisan::btn_setsisan_okOnButtonClick(wxCommandEvent& /*event*/) {
    const std::optional<SisanWrite> w = read_and_check_form();
    if (!w) return;
    write_sisan(*w);
    sisan_tallendosql.read_from_sisan();
    draw_ltbl_sisan();
}

void TallendofrmSetSisan::btn_setsisan_cancelOnButtonClick(wxCommandEvent& /*event*/) {}

void TallendofrmSetSisan::frmSetSisanOnClose(wxCloseEvent& event) {
    pobj->init_table();
    pobj->Enable();
    event.Skip();
}
