/*
 * Runs the main window: the asset list, the entries of the selected asset, and the form that
 * writes them. Selecting an asset reads its entries into ledger_, from which tblItems takes its
 * cell text while drawing; selecting an entry loads it into the form. The OK button reads the
 * form, checks it, writes it and redraws. Other windows are opened from the menu with this window
 * as their host, and book_changed then starts the lists over through init_table. The selected row
 * numbers and loaded_note_ belong to the lists as drawn, so a redraw of the entries drops the
 * entry's row and note together.
 */
#include "windows/tallendo_main_form.h"

#include <wx/display.h>
#include <wx/icon.h>
#include <wx/persist/toplevel.h>
#include <wx/platinfo.h>
#include <wx/version.h>

#include <algorithm>
#include <filesystem>

#include "book/asset_balances.h"
#include "book/category_tree.h"
#include "book/due_rows.h"
#include "book/last_used.h"
#include "store/TallendoSQL.h"
#include "store/book_backup.h"
#include "text/entry_date.h"
#include "ui_support/amount_text.h"
#include "ui_support/boxes.h"
#include "ui_support/kind_choice.h"
#include "ui_support/list_rows.h"
#include "ui_support/resource_path.h"
#include "ui_support/today.h"
#include "ui_support/wx_text.h"
#include "windows/tallendo_frm_budget.h"
#include "windows/tallendo_frm_card_bills.h"
#include "windows/tallendo_frm_due.h"
#include "windows/tallendo_frm_himoku.h"
#include "windows/tallendo_frm_import.h"
#include "windows/tallendo_frm_reportbalance.h"
#include "windows/tallendo_frm_reportchart.h"
#include "windows/tallendo_frm_reportsisan.h"
#include "windows/tallendo_frm_schedules.h"
#include "windows/tallendo_frm_search.h"
#include "windows/tallendo_frm_setsisan.h"

namespace {

const char* const kContactAddress = "tallendo-dev@example.com";

// These texts also serve as a test: set_ok_label_new_if_edit_or_delete compares the button's label
// with them, so the button must be labelled from these constants.
const char* const kLabelNewRegister = "このデータを新規登録する";
const char* const kLabelEditRegister = "このデータを編集登録する";
const char* const kLabelDelete = "このデータを削除する";

}  // namespace

TallendoForm::TallendoForm(wxWindow* parent)
    : frmMain(parent), tallendosql(std::make_unique<TallendoSQL>(store_ui_)) {
    png_file = get_path("Tallendo_about.png");
    even_row_.SetBackgroundColour(wxColour(list_row_colour_name(0)));
    odd_row_.SetBackgroundColour(wxColour(list_row_colour_name(1)));
    // The list asks for text and colour while it draws instead of storing them, so both sources
    // are in place before it can have rows.
    tblItems->SetTextSource([this](long row, long column) { return items_cell_text(row, column); });
    tblItems->SetAttrSource([this](long row) { return row_colour(row); });
    // Must come before form_init, which takes the date it displays from this calendar.
    cldData->SetDate(today_date());
    form_init();
}

void TallendoForm::remember_geometry() {
    wxPersistentRegisterAndRestore(this, "TallendoForm");
    // A place kept from a bigger or another screen: the window opens whole,
    // centred on the screen it is nearest to.
    const int nearest = wxDisplay::GetFromWindow(this);
    // A window that is on no screen is measured against the first one, number 0.
    const wxRect area = wxDisplay(nearest == wxNOT_FOUND ? 0u : unsigned(nearest)).GetClientArea();
    // Contains asks for the whole window, so one that hangs partly over the edge is moved too.
    if (!area.Contains(GetRect())) {
        wxSize size = GetSize();
        // DecTo only shrinks: on an area of 1280 by 800, a window of 1400 by 700 becomes 1280 by
        // 700.
        size.DecTo(area.GetSize());
        SetSize(size);
        CentreOnScreen(wxBOTH);
    }
}

TallendoForm::~TallendoForm() {
    // A copy still running stops here, before the window it reports to goes.
    daily_backup_.reset();
}

void TallendoForm::start_daily_backup() {
    start_daily_backup(BackupPace{});
}

void TallendoForm::start_daily_backup(BackupPace pace) {
    // The object is kept after the copy has ended and so also marks that it was started: a second
    // call does nothing.
    if (daily_backup_) return;
    // The store opened the book in the working folder; the copy goes beside it.
    const std::filesystem::path here = std::filesystem::current_path();
    const wxDateTime today = today_date();
    daily_backup_ = std::make_unique<DailyBackup>(
        (here / kBookFileName).string(), here / kBackupFolderName, today.GetYear(),
        static_cast<int>(today.GetMonth()) + 1, today.GetDay(),
        [this](std::optional<std::string> error) {
            // An empty error means there is nothing to tell the user.
            if (!error) return;
            // Called on the copying thread: the notice waits for the window's.
            CallAfter([message = *error] {
                // Works on its own copy of the text, because this runs later from the event loop,
                // when error no longer exists.
                notice("今日のバックアップを作成できませんでした（" + message +
                           "）。家計簿はそのまま使えます。",
                       "バックアップ");
            });
        },
        std::move(pace));
    daily_backup_->start();
}

// ---------------------------------------------------------------- start and redraws

void TallendoForm::form_init() {
    lblToday->ChangeValue(cldData->GetDate().Format(u8("%Y年 %m月 %d日")));

    // The columns come first: init_table at the end fills rows, and their cells need columns to go
    // into.
    tblSisan->InsertColumn(0, "no", wxLIST_FORMAT_CENTRE, 0);
    tblSisan->InsertColumn(1, u8("    資産名"), wxLIST_FORMAT_LEFT, 220);
    tblSisan->InsertColumn(2, u8("金額   "), wxLIST_FORMAT_RIGHT, 100);

    tblItems->InsertColumn(0, "no", wxLIST_FORMAT_CENTRE, 0);
    tblItems->InsertColumn(1, u8(" 日付"), wxLIST_FORMAT_CENTRE, 100);
    tblItems->InsertColumn(2, u8("   費目"), wxLIST_FORMAT_LEFT, 220);
    tblItems->InsertColumn(3, u8("収入  "), wxLIST_FORMAT_RIGHT);
    tblItems->InsertColumn(4, u8("支出  "), wxLIST_FORMAT_RIGHT);
    tblItems->InsertColumn(5, u8("残金  "), wxLIST_FORMAT_RIGHT);

    // The store has just read the assets and categories.
    init_table(Lists::as_last_read);
}

void TallendoForm::init_table(Lists from) {
    // After another window's changes the balances must be read again; at the start, those the
    // store already holds are enough.
    if (from == Lists::read_afresh) {
        draw_sisan_table();
    } else {
        draw_sisan_rows(asset_balances(*tallendosql));
    }

    // Setting a radio box from code sends no event, so its handler does not run: the button's
    // label is put back by hand here, and the combo is filled at the end.
    rbtnDtype->SetSelection(mode_new);
    rbtnBtype->SetSelection(0);
    set_ok_label_new_if_edit_or_delete();

    // Another window may have added, changed or removed assets: keep the
    // selected asset only if it still exists, found again by its Id, and
    // show its entries again under its heading, so that the heading and the
    // list never disagree and no entry can reach an asset the heading does
    // not name.
    const std::vector<rcdSisan> assets = asset_balances(*tallendosql).assets;
    auto it = selectedSisan
                  ? std::find_if(assets.begin(), assets.end(),
                                 [&](const rcdSisan& s) { return s.Id == selectedSisan->Id; })
                  : assets.end();
    if (it != assets.end()) {
        // Takes the whole record again, not just the row: the name or opening amount may have
        // changed under the same Id. If the asset with Id 7 moved from row 2 to row 1, the row
        // number becomes 1.
        selectedSisan = *it;
        selectedSisanRowNoInTbl = static_cast<int>(it - assets.begin());
        draw_items_table(it->Id, it->Namae, it->SyokiKingaku);
    } else {
        selectedSisan.reset();
        selectedSisanRowNoInTbl = -1;
        lblSisanmei->SetLabel(wxEmptyString);
        pltItems->Layout();
        tblItems->DeleteAllItems();
        // The ledger is emptied with the list, so that no row number can still lead to an entry of
        // an asset that is gone.
        ledger_.clear();
        forget_selected_entry();
    }

    // Has to follow the reset of rbtnBtype above, because the choices offered depend on the kind
    // it shows.
    fill_cmbhimoku(from == Lists::read_afresh ? CategoryTree::read(*tallendosql)
                                              : CategoryTree::last_read(*tallendosql));
    refresh_edit_menu();
}

void TallendoForm::draw_sisan_table() {
    draw_sisan_rows(read_asset_balances(*tallendosql));
}

void TallendoForm::draw_sisan_rows(const AssetBalances& listed) {
    // Row i stands for assets[i]. The selection handler turns a row back into an asset by position
    // alone, so this order must be kept.
    const std::vector<rcdSisan>& assets = listed.assets;
    tblSisan->Freeze();
    tblSisan->DeleteAllItems();
    for (size_t i = 0; i < assets.size(); ++i) {
        const long row = tblSisan->InsertItem(static_cast<long>(i), wxString::Format("%zu", i + 1));
        tblSisan->SetItem(row, 1, to_wx(assets[i].Namae));
        tblSisan->SetItem(row, 2, format_amount(assets[i].Zankin));
        tblSisan->SetItemBackgroundColour(row, wxColour(list_row_colour_name(row)));
    }
    tblSisan->Thaw();
    lblSisanGoukei->SetLabel(u8("合計  : ") + format_amount(listed.total) + u8(" 円"));
    pltSisan->Layout();
}

void TallendoForm::set_cmbhimoku() {
    // Reads the categories from the store each time, then fills the combo for the kind now chosen.
    fill_cmbhimoku(CategoryTree::read(*tallendosql));
}

void TallendoForm::fill_cmbhimoku(const CategoryTree& tree) {
    // This vector and the combo's texts are built in the same order; chosen_combo_id finds the Id
    // by the position of the choice.
    cmbHimokuItems.clear();
    const int64_t kind = chosen_kind();
    if (!is_transfer_kind(kind)) {
        for (const auto& k : tree.subcategories_of_kind(kind))
            cmbHimokuItems.emplace_back(k.Id, to_wx(k.Namae));
    } else {
        // For a transfer the combo offers assets instead of subcategories, so the Ids in
        // cmbHimokuItems are asset Ids then. Whoever reads one must look at the kind as well.
        for (const auto& s : asset_balances(*tallendosql).assets)
            cmbHimokuItems.emplace_back(s.Id, to_wx(s.Namae));
    }
    wxArrayString texts;
    texts.reserve(cmbHimokuItems.size());
    for (const auto& item : cmbHimokuItems) texts.Add(item.second);
    cmbHimoku->Set(texts);
    // Preselects the first choice; with an empty list, show_combo_choice also clears the text left
    // from before.
    show_combo_choice(cmbHimokuItems.empty() ? wxNOT_FOUND : 0);
}

// ---------------------------------------------------------------- entry list

void TallendoForm::draw_items_table(int64_t sisan_id, const std::string& sisan_namae,
                                    int64_t syokikingaku) {
    // Read before the list is given its rows, since cell texts, labels and running balances all
    // come from the ledger.
    ledger_.read(*tallendosql, sisan_id, sisan_namae, syokikingaku);
    // SetLabelText: an asset name is shown as written, "&" included.
    lblSisanmei->SetLabelText(to_wx(sisan_namae) + u8(" の 収支"));
    lblToday->ChangeValue(today_date().Format(u8("%Y年%m月%d日")));
    pltItems->Layout();

    tblItems->DeleteAllItems();
    // The old row number and note belong to the previous entries; kept, they would make the form
    // edit or delete whatever now stands in that row.
    forget_selected_entry();
    const long count = static_cast<long>(ledger_.size());
    tblItems->SetItemCount(count);
    if (count > 0) {
        // The last row gets the focus but is not selected, so the list opens at its end without
        // loading an entry into the form. With 3 entries that is row 2.
        tblItems->SetItemState(count - 1, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        tblItems->EnsureVisible(count - 1);
    }
    tblItems->Refresh();
}

wxString TallendoForm::items_cell_text(long row, long column) const {
    const rcdItems* drawn = drawn_item(row);
    // A row without an entry in the ledger is drawn blank.
    if (drawn == nullptr) return wxString();
    const rcdItems& e = *drawn;
    // Decides which of the two amount columns is filled: an entry of 500 that adds to the balance
    // shows 500 in column 3 and nothing in column 4, and otherwise the reverse.
    const bool is_income = adds_to_balance(e.SyubetuNo);
    switch (column) {
        case 0:
            return wxString::Format("%ld", row + 1);
        case 1:
            return to_wx(e.Hizuke);
        case 2:
            return to_wx(ledger_.label(e));
        case 3:
            return is_income ? format_amount(e.Kingaku) : wxString();
        case 4:
            return is_income ? wxString() : format_amount(e.Kingaku);
        case 5:
            return format_amount(ledger_.balance_after(row));
        default:
            return wxString();
    }
}

wxItemAttr* TallendoForm::row_colour(long row) {
    // The list only borrows these attributes. They are members of the window, so they outlive each
    // drawing and must not be deleted by the receiver.
    return row % 2 == 0 ? &even_row_ : &odd_row_;
}

void TallendoForm::tblSisanOnListItemSelected(wxListEvent& /*event*/) {
    // Uses the balances the store already holds, the same source init_table draws from, so the
    // position of the row finds the asset.
    const std::vector<rcdSisan> assets = asset_balances(*tallendosql).assets;
    const std::optional<size_t> at = selected_row_number(*tblSisan, assets.size());
    if (!at) {
        selectedSisanRowNoInTbl = -1;
        selectedSisan.reset();
        return;
    }
    selectedSisanRowNoInTbl = static_cast<int>(*at);
    selectedSisan = assets[*at];
    draw_items_table(selectedSisan->Id, selectedSisan->Namae, selectedSisan->SyokiKingaku);
}

void TallendoForm::tblItemsOnListItemSelected(wxListEvent& /*event*/) {
    const std::optional<size_t> at = selected_row_number(*tblItems, ledger_.size());
    // Both tests are needed: the row must lie within the ledger, and the ledger must still have an
    // entry for it. The dereference below relies on the second.
    if (!at || drawn_item(static_cast<long>(*at)) == nullptr) {
        forget_selected_entry();
        return;
    }
    selectedItemRowNoInTbl = static_cast<int>(*at);
    // A copy, so filling the form does not depend on the ledger keeping this entry in place.
    const rcdItems e = *drawn_item(selectedItemRowNoInTbl);

    // The kind is set before the combo is filled, and the combo before the search below. In
    // another order the search would run through the choices of the previous kind.
    if (is_entry_kind(e.SyubetuNo)) rbtnBtype->SetSelection(choice_of_kind(e.SyubetuNo));
    set_cmbhimoku();
    // An entry whose subcategory or counterpart is gone leaves the combo
    // without a choice, so the form cannot quietly book it elsewhere.
    const std::optional<int64_t> target =
        is_transfer_kind(e.SyubetuNo) ? e.IdouSisanNo : e.HimokuNo;
    // An entry without a target matches nothing, because target is tested before it is compared.
    auto it = std::find_if(cmbHimokuItems.begin(), cmbHimokuItems.end(),
                           [&](const auto& item) { return target && item.first == *target; });
    show_combo_choice(it == cmbHimokuItems.end() ? wxNOT_FOUND
                                                 : static_cast<int>(it - cmbHimokuItems.begin()));

    // A stored date that is not in the calendar leaves cldData as it was. Months count from 0 in
    // wxDateTime, so March, stored as 3, is passed as 2.
    if (is_calendar_date(e.Nen, e.Tuki, e.Hi)) {
        cldData->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(e.Hi),
                                    static_cast<wxDateTime::Month>(e.Tuki - 1),
                                    static_cast<int>(e.Nen)));
    }
    // ChangeValue, unlike SetValue, sends no text event, so loading an entry does not look like
    // typing.
    txtKingaku->ChangeValue(amount_field_text(e.Kingaku));
    txtBikou->ChangeValue(to_wx(e.Bikou));
    // What the field really shows: it may hold less than the note.
    loaded_note_ = LoadedNote{txtBikou->GetValue(), e.Bikou};
}

void TallendoForm::forget_selected_entry() {
    selectedItemRowNoInTbl = -1;
    // Dropped with the row, or read_entry_form could put this entry's stored note into another one
    // whose field shows the same text.
    loaded_note_.reset();
}

// ---------------------------------------------------------------- entry form

void TallendoForm::set_ok_label_new_if_edit_or_delete() {
    const wxString label = btnDataOk->GetLabel();
    // A label other than these two is left alone.
    if (label == u8(kLabelEditRegister) || label == u8(kLabelDelete)) {
        relabel(btnDataOk, u8(kLabelNewRegister));
    }
}

void TallendoForm::rbtnDtypeOnRadioBox(wxCommandEvent& /*event*/) {
    const int mode = rbtnDtype->GetSelection();
    if (mode == mode_new) {
        relabel(btnDataOk, u8(kLabelNewRegister));
        txtKingaku->ChangeValue("0");
        txtBikou->ChangeValue(wxEmptyString);
        // Going back to new entries also gives up the selected row, so the form is no longer tied
        // to a stored entry.
        if (selectedItemRowNoInTbl >= 0) {
            tblItems->SetItemState(selectedItemRowNoInTbl, 0, wxLIST_STATE_SELECTED);
            forget_selected_entry();
        }
        return;
    }
    if (selectedItemRowNoInTbl < 0) {
        notice("対象データを選択指定（クリック）してから、編集または削除ボタンを押してください。",
               "データのボタン");
        // Puts the choice back to new. No event follows from this, so the label is corrected by
        // the call below.
        rbtnDtype->SetSelection(mode_new);
        set_ok_label_new_if_edit_or_delete();
        return;
    }
    relabel(btnDataOk, u8(mode == mode_edit ? kLabelEditRegister : kLabelDelete));
}

void TallendoForm::rbtnBtypeOnRadioBox(wxCommandEvent& /*event*/) {
    set_cmbhimoku();
}

int64_t TallendoForm::chosen_kind() const {
    return kind_of_choice(rbtnBtype->GetSelection());
}

// A read-only combo on GTK keeps showing its last text when its selection is
// taken away; with no choice it must show nothing, or the user sees a choice
// that the button will not use.
void TallendoForm::show_combo_choice(int index) {
    cmbHimoku->SetSelection(index);
    if (index == wxNOT_FOUND) cmbHimoku->ChangeValue(wxEmptyString);
}

std::optional<int64_t> TallendoForm::chosen_combo_id() const {
    const int choice = cmbHimoku->GetSelection();
    // Covers both no choice, which is -1, and a position beyond the Ids held.
    if (choice < 0 || static_cast<size_t>(choice) >= cmbHimokuItems.size()) return std::nullopt;
    return cmbHimokuItems[choice].first;
}

void TallendoForm::cmbHimokuOnCombobox(wxCommandEvent& /*event*/) {
    // Last-used values are kept per subcategory; a counterpart asset has none,
    // so picking one leaves the amount and note as they are.
    if (is_transfer_kind(chosen_kind())) return;
    const std::optional<int64_t> id = chosen_combo_id();
    if (!id) return;
    const std::optional<rcdLastItems> last = last_used_values(*tallendosql, *id);
    if (!last) {
        // Emptied instead of left alone, so values filled in for the subcategory chosen before are
        // not booked under this one.
        txtKingaku->ChangeValue(wxEmptyString);
        txtBikou->ChangeValue(wxEmptyString);
    } else {
        txtKingaku->ChangeValue(amount_field_text(last->Kingaku));
        txtBikou->ChangeValue(to_wx(last->Bikou));
    }
}

// Only gathers what the window shows; judging it is left to check_entry_form, so missing choices
// are passed on as missing.
EntryFormInput TallendoForm::read_entry_form() const {
    EntryFormInput in;
    in.mode = rbtnDtype->GetSelection();
    const rcdItems* drawn =
        selectedItemRowNoInTbl < 0 ? nullptr : drawn_item(selectedItemRowNoInTbl);
    in.entry_selected = drawn != nullptr;
    if (drawn != nullptr) in.selected_entry = *drawn;
    // The asset counts only if the store still lists it; otherwise sisan_id is left unset here.
    if (selectedSisan && listed_asset(*tallendosql, selectedSisan->Id)) {
        in.sisan_id = selectedSisan->Id;
    }
    in.kind = chosen_kind();
    const wxDateTime date = cldData->GetDate();
    in.nen = date.GetYear();
    // GetMonth starts at 0, so March comes back as 2 and is passed on as 3.
    in.tuki = date.GetMonth() + 1;
    in.hi = date.GetDay();
    in.chosen_id = chosen_combo_id();
    in.kingaku_text = txtKingaku->GetValue().utf8_string();
    const wxString bikou = txtBikou->GetValue();
    // Holds for edits only: a new entry takes the text of the field even when it equals the loaded
    // note.
    const bool note_untouched =
        in.mode == mode_edit && loaded_note_ && bikou == loaded_note_->shown;
    in.bikou = note_untouched ? loaded_note_->stored : bikou.utf8_string();
    return in;
}

void TallendoForm::btnDataOkOnButtonClick(wxCommandEvent& /*event*/) {
    const std::variant<EntryRefusal, EntryWrite> checked = check_entry_form(read_entry_form());
    if (const auto* refusal = std::get_if<EntryRefusal>(&checked)) {
        notice(refusal->message, refusal->caption);
        return;
    }
    if (write_checked_entry(std::get<EntryWrite>(checked))) redraw_after_write();
}

// True asks the caller to redraw. That covers a finished write, a declined deletion, which changes
// nothing, and an entry found changed; only a plain refusal returns false.
bool TallendoForm::write_checked_entry(const EntryWrite& w) {
    try {
        if (w.call == EntryWrite::Call::remove && !confirm_entry_deletion(*tallendosql, w)) {
            return true;
        }
        // Created after the question, which is therefore asked with the normal cursor. If the
        // write throws, it is gone again before the refusal is shown.
        wxBusyCursor busy;
        write_entry(*tallendosql, w);
        return true;
    } catch (const EntryChanged& changed) {
        // Handlers are tried in order, so this one must stay ahead of the more general refusal
        // below, whose result is the opposite.
        show_refusal(changed);
        // The list no longer shows the book: read it again, so the user
        // chooses among what is stored now.
        return true;
    } catch (const ActionRefused& refused) {
        show_refusal(refused);
        return false;
    }
}

// Needs a selected asset. Unlike init_table, it leaves the mode, kind and fields of the form
// alone.
void TallendoForm::redraw_after_write() {
    draw_sisan_table();
    draw_items_table(selectedSisan->Id, selectedSisan->Namae, selectedSisan->SyokiKingaku);
    refresh_edit_menu();
}

void TallendoForm::btnDataCancelOnButtonClick(wxCommandEvent& /*event*/) {}

// ---------------------------------------------------------------- secondary windows

void TallendoForm::book_changed() {
    try {
        init_table();
    } catch (const ActionRefused& refused) {
        // The lists stay as they were drawn; the closing window must still
        // give the main window back.
        show_refusal(refused);
    }
}

void TallendoForm::mnuSearchOnMenuSelection(wxCommandEvent& /*event*/) {
    // The window passes itself twice, here and in the handlers below: once as the parent and once
    // as the host that provides the book and is told of changes.
    open_secondary_window<TallendofrmSearch>(*this, *this);
}

void TallendoForm::mnuImportOnMenuSelection(wxCommandEvent& /*event*/) {
    open_secondary_window<TallendofrmImport>(*this, *this);
}

void TallendoForm::mnuSisanSetOnMenuSelection(wxCommandEvent& /*event*/) {
    open_secondary_window<TallendofrmSetSisan>(*this, *this);
}

void TallendoForm::mnuHimokuSetOnMenuSelection(wxCommandEvent& /*event*/) {
    open_secondary_window<TallendofrmHimoku>(*this, *this);
}

void TallendoForm::mnuSchedulesOnMenuSelection(wxCommandEvent& /*event*/) {
    open_secondary_window<TallendofrmSchedules>(*this, *this);
}

void TallendoForm::mnuDueListOnMenuSelection(wxCommandEvent& /*event*/) {
    open_secondary_window<TallendofrmDue>(*this, *this);
}

void TallendoForm::mnuCardBillsOnMenuSelection(wxCommandEvent& /*event*/) {
    open_secondary_window<TallendofrmCardBills>(*this, *this);
}

void TallendoForm::offer_due_occurrences() {
    if (!IsEnabled() || !IsShown()) return;
    const wxDateTime today = today_date();
    // The day is passed as a single number made from year, month and day; the month is raised by 1
    // because wxDateTime counts from 0.
    const int64_t day = date_number(today.GetYear(), today.GetMonth() + 1, today.GetDay());
    if (!anything_due(*tallendosql, day)) return;
    open_secondary_window<TallendofrmDue>(*this, *this);
}

void TallendoForm::mnuReportSisanOnMenuSelection(wxCommandEvent& /*event*/) {
    open_secondary_window<TallendofrmReportSisan>(*this, *this);
}

void TallendoForm::mnuReportBalanceOnMenuSelection(wxCommandEvent& /*event*/) {
    open_secondary_window<TallendofrmReportBalance>(*this, *this);
}

void TallendoForm::mnuReportBudgetOnMenuSelection(wxCommandEvent& /*event*/) {
    open_secondary_window<TallendofrmBudget>(*this, *this);
}

void TallendoForm::mnuReportChartOnMenuSelection(wxCommandEvent& /*event*/) {
    open_secondary_window<TallendofrmReportChart>(*this, *this);
}

// ---------------------------------------------------------------- about box

wxAboutDialogInfo TallendoForm::about_info() const {
    wxAboutDialogInfo info;
    // The picture is optional: if the file is missing or cannot be loaded, the box is shown
    // without setting an icon.
    if (wxFileExists(png_file)) {
        wxIcon icon;
        if (icon.LoadFile(png_file, wxBITMAP_TYPE_PNG)) info.SetIcon(icon);
    }
    info.SetName("Tallendo");
    // Joined by the compiler, so TALLENDO_SHORT_VERSION must be a string literal and not a
    // variable.
    info.SetVersion("(Ver " TALLENDO_SHORT_VERSION ")");
    const wxPlatformInfo& platform = wxPlatformInfo::Get();
    const wxString platform_info = wxString::Format(
        "Platform Info: (%s, GTK %d.%d, %s) ", platform.GetOperatingSystemIdName(),
        platform.GetToolkitMajorVersion(), platform.GetToolkitMinorVersion(), wxVERSION_STRING);
    info.SetDescription(
        u8("\n") + u8("Tallendo は wxWidgets で作られたデスクトップアプリケーションです。") +
        u8("\n\n") + u8("家計簿としても、お小遣い帳としても使えます。") + u8("\n\n") +
        u8("問合せ: ") + kContactAddress + u8("\n\n") + platform_info + u8("\n\n"));
    return info;
}

void TallendoForm::mnu_aboutOnMenuSelection(wxCommandEvent& /*event*/) {
    wxAboutBox(about_info());
}
