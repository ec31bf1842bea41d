#include "tallendo_main_form.h"

#include <wx/icon.h>
#include <wx/msgdlg.h>
#include <wx/platinfo.h>
#include <wx/version.h>

#include <algorithm>

#include "amount_text.h"
#include "resource_path.h"
#include "today.h"

namespace {

const char* const kContactAddress = "tallendo-dev@example.com";

wxString u8(const char* text) { return wxString::FromUTF8(text); }
wxString u8(const std::string& text) { return wxString::FromUTF8(text); }

enum Mode { mode_new = 0, mode_edit = 1, mode_delete = 2 };

const char* const kLabelNewRegister = "このデータを新規登録する";
const char* const kLabelEditRegister = "このデータを編集登録する";
const char* const kLabelDelete = "このデータを削除する";

void notice(const char* message, const char* caption) { wxMessageBox(u8(message), u8(caption)); }

}  // namespace

TallendoForm::TallendoForm(wxWindow* parent) : frmMain(parent), tallendosql(store_ui_) {
    png_file = get_path("Tallendo_about.png");
    even_row_.SetBackgroundColour(wxColour("LIGHT BLUE"));
    odd_row_.SetBackgroundColour(wxColour("white"));
    tblItems->SetTextSource([this](long row, long column) { return items_cell_text(row, column); });
    tblItems->SetAttrSource([this](long row) { return row_colour(row); });
    cldData->SetDate(today_date());
    form_init();
}

std::optional<int64_t> TallendoForm::isint(const wxString& s) { return parse_amount(s); }

// ---------------------------------------------------------------- start and redraws

void TallendoForm::form_init() {
    lblToday->ChangeValue(cldData->GetDate().Format(u8("%Y年 %m月 %d日")));

    tblSisan->InsertColumn(0, "no", wxLIST_FORMAT_CENTRE, 0);
    tblSisan->InsertColumn(1, u8("    資産名"), wxLIST_FORMAT_LEFT, 220);
    tblSisan->InsertColumn(2, u8("金額   "), wxLIST_FORMAT_RIGHT, 100);

    tblItems->InsertColumn(0, "no", wxLIST_FORMAT_CENTRE, 0);
    tblItems->InsertColumn(1, u8(" 日付"), wxLIST_FORMAT_CENTRE, 100);
    tblItems->InsertColumn(2, u8("   費目"), wxLIST_FORMAT_LEFT, 220);
    tblItems->InsertColumn(3, u8("収入  "), wxLIST_FORMAT_RIGHT);
    tblItems->InsertColumn(4, u8("支出  "), wxLIST_FORMAT_RIGHT);
    tblItems->InsertColumn(5, u8("残金  "), wxLIST_FORMAT_RIGHT);

    init_table();
}

void TallendoForm::init_table() {
    draw_sisan_table();

    // Another window may have added, changed or removed assets: keep the
    // selected asset only if it still exists, found again by its Id, so no
    // entry can reach an asset other than the one the heading names.
    if (selectedSisan) {
        const auto& assets = tallendosql.SisanTblValues;
        auto it = std::find_if(assets.begin(), assets.end(),
                               [&](const rcdSisan& s) { return s.Id == selectedSisan->Id; });
        if (it == assets.end()) {
            selectedSisan.reset();
            selectedSisanRowNoInTbl = -1;
            lblSisanmei->SetLabel(wxEmptyString);
        } else {
            selectedSisan = *it;
            selectedSisanRowNoInTbl = static_cast<int>(it - assets.begin());
            lblSisanmei->SetLabelText(u8(it->Namae) + u8(" の 収支"));
        }
        pltItems->Layout();
    }

    rbtnDtype->SetSelection(mode_new);
    rbtnBtype->SetSelection(0);
    set_ok_label_new_if_edit_or_delete();

    tblItems->DeleteAllItems();
    drawn_generation_.reset();
    drawn_balances_.clear();
    forget_selected_entry();

    set_cmbhimoku();
}

void TallendoForm::draw_sisan_table() {
    tallendosql.read_from_sisan();
    tblSisan->Freeze();
    tblSisan->DeleteAllItems();
    int64_t total = 0;
    const auto& assets = tallendosql.SisanTblValues;
    for (size_t i = 0; i < assets.size(); ++i) {
        const long row = tblSisan->InsertItem(static_cast<long>(i), wxString::Format("%zu", i + 1));
        tblSisan->SetItem(row, 1, u8(assets[i].Namae));
        tblSisan->SetItem(row, 2, format_amount(assets[i].Zankin));
        tblSisan->SetItemBackgroundColour(row, wxColour(i % 2 == 0 ? "LIGHT BLUE" : "white"));
        // Wrapping, like the entry list's running balance: never undefined.
        total = static_cast<int64_t>(static_cast<uint64_t>(total) +
                                     static_cast<uint64_t>(assets[i].Zankin));
    }
    tblSisan->Thaw();
    lblSisanGoukei->SetLabel(u8("合計  : ") + format_amount(total) + u8(" 円"));
    pltSisan->Layout();
}

void TallendoForm::set_cmbhimoku() {
    tallendosql.read_from_himoku();
    cmbHimokuItems.clear();
    const int kind = rbtnBtype->GetSelection() + 1;
    if (kind == kind_sisyutu || kind == kind_syuunyuu) {
        const auto& koumoku = kind == kind_sisyutu ? tallendosql.HimokuSisyutuKoumoku
                                                   : tallendosql.HimokuSyuunyuKoumoku;
        for (const auto& k : koumoku) cmbHimokuItems.emplace_back(k.Id, u8(k.Namae));
    } else {
        for (const auto& s : tallendosql.SisanTblValues) cmbHimokuItems.emplace_back(s.Id, u8(s.Namae));
    }
    wxArrayString texts;
    texts.reserve(cmbHimokuItems.size());
    for (const auto& item : cmbHimokuItems) texts.Add(item.second);
    cmbHimoku->Set(texts);
    if (!cmbHimokuItems.empty()) cmbHimoku->SetSelection(0);
}

// ---------------------------------------------------------------- entry list

void TallendoForm::draw_items_table(int64_t sisan_id, const std::string& sisan_namae,
                                    int64_t syokikingaku) {
    tallendosql.read_from_items(sisan_id, sisan_namae);
    // SetLabelText: an asset name is shown as written, "&" included.
    lblSisanmei->SetLabelText(u8(sisan_namae) + u8(" の 収支"));
    lblToday->ChangeValue(today_date().Format(u8("%Y年%m月%d日")));
    pltItems->Layout();

    const std::vector<rcdItems>& items = tallendosql.ItemsTblValues;
    drawn_generation_ = tallendosql.items_generation();
    drawn_balances_.resize(items.size());
    int64_t balance = syokikingaku;
    for (size_t i = 0; i < items.size(); ++i) {
        const rcdItems& e = items[i];
        // Wrapping arithmetic: absurd amounts written by other means must not
        // make the list undefined; entries made here never come near the limit.
        const uint64_t amount = static_cast<uint64_t>(e.Kingaku);
        const bool subtracts = e.SyubetuNo == kind_sisyutu || e.SyubetuNo == kind_idou_sisyutu;
        balance = static_cast<int64_t>(subtracts ? static_cast<uint64_t>(balance) - amount
                                                 : static_cast<uint64_t>(balance) + amount);
        drawn_balances_[i] = balance;
    }

    tblItems->DeleteAllItems();
    forget_selected_entry();
    const long count = static_cast<long>(items.size());
    tblItems->SetItemCount(count);
    if (count > 0) {
        tblItems->SetItemState(count - 1, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        tblItems->EnsureVisible(count - 1);
    }
    tblItems->Refresh();
}

const rcdItems* TallendoForm::drawn_item(long row) const {
    const std::vector<rcdItems>& items = tallendosql.ItemsTblValues;
    if (drawn_generation_ != tallendosql.items_generation() || row < 0 ||
        static_cast<size_t>(row) >= items.size() || static_cast<size_t>(row) >= drawn_balances_.size()) {
        return nullptr;
    }
    return &items[row];
}

wxString TallendoForm::items_cell_text(long row, long column) const {
    const rcdItems* drawn = drawn_item(row);
    if (drawn == nullptr) return wxString();
    const rcdItems& e = *drawn;
    const bool is_income = e.SyubetuNo == kind_syuunyuu || e.SyubetuNo == kind_idou_syuunyuu;
    switch (column) {
        case 0: return wxString::Format("%ld", row + 1);
        case 1: return u8(e.Hizuke);
        case 2: {
            if (e.SyubetuNo == kind_idou_sisyutu || e.SyubetuNo == kind_idou_syuunyuu) {
                const auto& assets = tallendosql.SisanTblDict;
                auto it = e.IdouSisanNo ? assets.find(*e.IdouSisanNo) : assets.end();
                const wxString name = it == assets.end() ? wxString("???") : u8(it->second.Namae);
                return name + u8(e.SyubetuNo == kind_idou_sisyutu ? " への出金" : " からの入金");
            }
            const auto& himoku = tallendosql.HimokuTblDict;
            auto it = e.HimokuNo ? himoku.find(*e.HimokuNo) : himoku.end();
            return it == himoku.end() ? wxString("???") : u8(it->second.Namae);
        }
        case 3: return is_income ? format_amount(e.Kingaku) : wxString();
        case 4: return is_income ? wxString() : format_amount(e.Kingaku);
        case 5: return format_amount(drawn_balances_[row]);
        default: return wxString();
    }
}

wxItemAttr* TallendoForm::row_colour(long row) { return row % 2 == 0 ? &even_row_ : &odd_row_; }

void TallendoForm::tblSisanOnListItemSelected(wxListEvent& /*event*/) {
    const long row = tblSisan->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    long number = 0;
    if (row < 0 || !tblSisan->GetItemText(row, 0).ToLong(&number) || number < 1 ||
        static_cast<size_t>(number) > tallendosql.SisanTblValues.size()) {
        selectedSisanRowNoInTbl = -1;
        selectedSisan.reset();
        return;
    }
    selectedSisanRowNoInTbl = static_cast<int>(number - 1);
    selectedSisan = tallendosql.SisanTblValues[selectedSisanRowNoInTbl];
    draw_items_table(selectedSisan->Id, selectedSisan->Namae, selectedSisan->SyokiKingaku);
}

void TallendoForm::tblItemsOnListItemSelected(wxListEvent& /*event*/) {
    const long row = tblItems->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    long number = 0;
    if (row < 0 || !tblItems->GetItemText(row, 0).ToLong(&number) || number < 1 ||
        drawn_item(number - 1) == nullptr) {
        forget_selected_entry();
        return;
    }
    selectedItemRowNoInTbl = static_cast<int>(number - 1);
    const rcdItems e = *drawn_item(selectedItemRowNoInTbl);

    if (e.SyubetuNo >= kind_sisyutu && e.SyubetuNo <= kind_idou_syuunyuu) {
        rbtnBtype->SetSelection(static_cast<int>(e.SyubetuNo - 1));
    }
    set_cmbhimoku();
    // An entry whose subcategory or counterpart is gone leaves the combo
    // without a choice, so the form cannot quietly book it elsewhere.
    const std::optional<int64_t> target = is_transfer_kind(e.SyubetuNo) ? e.IdouSisanNo : e.HimokuNo;
    auto it = std::find_if(cmbHimokuItems.begin(), cmbHimokuItems.end(),
                           [&](const auto& item) { return target && item.first == *target; });
    cmbHimoku->SetSelection(it == cmbHimokuItems.end() ? wxNOT_FOUND
                                                       : static_cast<int>(it - cmbHimokuItems.begin()));

    if (e.Tuki >= 1 && e.Tuki <= 12 && e.Hi >= 1 &&
        e.Hi <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(e.Tuki - 1),
                                            static_cast<int>(e.Nen))) {
        cldData->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(e.Hi),
                                    static_cast<wxDateTime::Month>(e.Tuki - 1),
                                    static_cast<int>(e.Nen)));
    }
    txtKingaku->ChangeValue(wxString::Format("%lld", static_cast<long long>(e.Kingaku)));
    txtBikou->ChangeValue(u8(e.Bikou));
}

void TallendoForm::forget_selected_entry() { selectedItemRowNoInTbl = -1; }

// ---------------------------------------------------------------- entry form

void TallendoForm::set_ok_label_new_if_edit_or_delete() {
    const wxString label = btnDataOk->GetLabel();
    if (label == u8(kLabelEditRegister) || label == u8(kLabelDelete)) {
        btnDataOk->SetLabel(u8(kLabelNewRegister));
    }
}

void TallendoForm::rbtnDtypeOnRadioBox(wxCommandEvent& /*event*/) {
    const int mode = rbtnDtype->GetSelection();
    if (mode == mode_new) {
        btnDataOk->SetLabel(u8(kLabelNewRegister));
        txtKingaku->ChangeValue("0");
        txtBikou->ChangeValue(wxEmptyString);
        if (selectedItemRowNoInTbl >= 0) {
            tblItems->SetItemState(selectedItemRowNoInTbl, 0, wxLIST_STATE_SELECTED);
            forget_selected_entry();
        }
        return;
    }
    if (selectedItemRowNoInTbl < 0) {
        notice("対象データを選択指定（クリック）してから、編集または削除ボタンを押してください。",
               "データのボタン");
        rbtnDtype->SetSelection(mode_new);
        set_ok_label_new_if_edit_or_delete();
        return;
    }
    btnDataOk->SetLabel(u8(mode == mode_edit ? kLabelEditRegister : kLabelDelete));
}

void TallendoForm::rbtnBtypeOnRadioBox(wxCommandEvent& /*event*/) { set_cmbhimoku(); }

std::optional<int64_t> TallendoForm::chosen_combo_id() const {
    const int choice = cmbHimoku->GetSelection();
    if (choice < 0 || static_cast<size_t>(choice) >= cmbHimokuItems.size()) return std::nullopt;
    return cmbHimokuItems[choice].first;
}

void TallendoForm::cmbHimokuOnCombobox(wxCommandEvent& /*event*/) {
    // Last-used values are kept per subcategory; a counterpart asset has none,
    // so picking one leaves the amount and note as they are.
    if (is_transfer_kind(rbtnBtype->GetSelection() + 1)) return;
    const std::optional<int64_t> id = chosen_combo_id();
    if (!id) return;
    const std::optional<rcdLastItems> last = tallendosql.select_lastitem(*id);
    if (!last) {
        txtKingaku->ChangeValue(wxEmptyString);
        txtBikou->ChangeValue(wxEmptyString);
    } else {
        txtKingaku->ChangeValue(wxString::Format("%lld", static_cast<long long>(last->Kingaku)));
        txtBikou->ChangeValue(u8(last->Bikou));
    }
}

void TallendoForm::btnDataOkOnButtonClick(wxCommandEvent& /*event*/) {
    const int mode = rbtnDtype->GetSelection();
    std::optional<rcdItems> stored;  // E, the entry an edit or deletion works on
    if (mode == mode_edit || mode == mode_delete) {
        if (selectedItemRowNoInTbl < 0 ||
            drawn_item(selectedItemRowNoInTbl) == nullptr) {
            notice("編集または削除処理", "対象のitemをクリックし選択（指定）してでなければなりません");
            return;
        }
        stored = *drawn_item(selectedItemRowNoInTbl);
    }

    const wxDateTime date = cldData->GetDate();
    const int nen = date.GetYear();
    const int tuki = date.GetMonth() + 1;
    const int hi = date.GetDay();

    if (!selectedSisan || tallendosql.SisanTblDict.count(selectedSisan->Id) == 0) {
        notice("資産が指定されてない", "資産をクリックし選択（指定）してでなければなりません");
        return;
    }
    const int64_t sisan_id = selectedSisan->Id;

    const int64_t kind = rbtnBtype->GetSelection() + 1;
    const bool transfer = is_transfer_kind(kind);
    const std::optional<int64_t> chosen = chosen_combo_id();
    if (!chosen) {
        if (transfer) {
            notice("移動先の資産が指定されてない",
                   "移動先の資産を選択（指定）してでなければなりません");
        } else {
            notice("費目が指定されてない", "費目の項目を選択（指定）してでなければなりません");
        }
        return;
    }

    const int64_t h = tallendosql.record_max[items_tbl_idx];
    const NextIds next_id_s = transfer ? NextIds{h + 1, h + 2} : NextIds{h + 1, -1};
    if (transfer && *chosen == sisan_id) {
        notice("資産移動の指定エラー", "移動元と移動先が同じです");
        return;
    }

    const std::optional<int64_t> kingaku = isint(txtKingaku->GetValue());
    if (!kingaku) {
        notice("金額欄", "数字以外の文字が入っています。");
        return;
    }
    const std::string bikou = txtBikou->GetValue().utf8_string();

    rcdItemsEdit item;
    std::vector<int64_t> affected;
    if (mode == mode_delete) {
        const rcdItems& e = *stored;
        const bool stored_transfer = is_transfer_kind(e.SyubetuNo);
        item.Id = {e.Id, stored_transfer ? e.IdouId : -1};
        item.Hizuke = e.Hizuke;
        item.Nen = e.Nen;
        item.Tuki = e.Tuki;
        item.Hi = e.Hi;
        item.SisanNo = e.SisanNo;
        item.SyubetuNo = e.SyubetuNo;
        item.HimokuNo = e.HimokuNo;
        if (stored_transfer && e.IdouSisanNo) item.IdouSisanNo = std::make_pair(*e.IdouSisanNo, e.SisanNo);
        item.Kingaku = e.Kingaku;
        item.Bikou = e.Bikou;
        affected = tallendosql.delete_item(e.SyubetuNo, item);
    } else {
        if (stored) {
            item.Id = {stored->Id, is_transfer_kind(stored->SyubetuNo) ? stored->IdouId : -1};
        }
        item.Hizuke = wxString::Format("%d/%d/%d", nen, tuki, hi).utf8_string();
        item.Nen = nen;
        item.Tuki = tuki;
        item.Hi = hi;
        item.SisanNo = sisan_id;
        item.SyubetuNo = kind;
        if (transfer) {
            item.IdouSisanNo = std::make_pair(*chosen, sisan_id);
        } else {
            item.HimokuNo = *chosen;
        }
        item.Kingaku = *kingaku;
        item.Bikou = bikou;

        if (mode == mode_new) {
            affected = tallendosql.insert_item(kind, item, next_id_s);
        } else if (!transfer && !is_transfer_kind(stored->SyubetuNo)) {
            affected = tallendosql.update_item(kind, item);
        } else {
            affected = tallendosql.update_2items(kind, item, *stored, next_id_s);
        }
    }

    if (mode == mode_new && !transfer) {
        const rcdLastItems last{*chosen, nen * 10000LL + tuki * 100LL + hi, *kingaku, bikou};
        if (!tallendosql.select_lastitem(*chosen)) {
            tallendosql.insert_lastItem(last);
        } else {
            tallendosql.update_lastitem(last);
        }
    }

    for (int64_t sisan : affected) tallendosql.update_sisan_zankin_from_items(sisan);
    draw_sisan_table();
    draw_items_table(selectedSisan->Id, selectedSisan->Namae, selectedSisan->SyokiKingaku);
}

void TallendoForm::btnDataCancelOnButtonClick(wxCommandEvent& /*event*/) {}

// ---------------------------------------------------------------- about box

wxAboutDialogInfo TallendoForm::about_info() const {
    wxAboutDialogInfo info;
    if (wxFileExists(png_file)) {
        wxIcon icon;
        if (icon.LoadFile(png_file, wxBITMAP_TYPE_PNG)) info.SetIcon(icon);
    }
    info.SetName("Tallendo");
    info.SetVersion("(Ver 0.7)");
    const wxPlatformInfo& platform = wxPlatformInfo::Get();
    const wxString platform_info =
        wxString::Format("Platform Info: (%s, GTK %d.%d, %s) ", platform.GetOperatingSystemIdName(),
                         platform.GetToolkitMajorVersion(), platform.GetToolkitMinorVersion(),
                         wxVERSION_STRING);
    info.SetDescription(u8("\n") +
                        u8("Tallendo は wxWidgets で作られたデスクトップアプリケーションです。") +
                        u8("\n\n") + u8("家計簿としても、お小遣い帳としても使えます。") +
                        u8("\n\n") + u8("問合せ: ") + kContactAddress + u8("\n\n") +
                        platform_info + u8("\n\n"));
    return info;
}

void TallendoForm::mnu_aboutOnMenuSelection(wxCommandEvent& /*event*/) { wxAboutBox(about_info()); }
