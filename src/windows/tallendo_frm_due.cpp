/*
 * Fills a list control from due_, lets the user tick and edit rows, and passes what was typed to
 * the book to be written or skipped. Each row carries its index in due_, so the two must be
 * refilled together: read_due first, then show_due. The write button collects ticked rows and the
 * skip button selected ones; both then go through change, which rereads the list and tells the
 * host.
 */
#include "windows/tallendo_frm_due.h"

#include "book/import/statement_values.h"
#include "text/entry_date.h"
#include "ui_support/amount_text.h"
#include "ui_support/boxes.h"
#include "ui_support/today.h"
#include "ui_support/wx_text.h"

namespace {

int64_t today_number() {
    const wxDateTime d = today_date();
    // wxDateTime counts months from 0, so January needs the 1 added.
    return date_number(d.GetYear(), d.GetMonth() + 1, d.GetDay());
}

// Pads with zeros, so 5 January 2026 shows as 2026/01/05. A date cell left untouched is read back
// from this text by typed_date, so the format must stay one it accepts.
wxString date_text(int64_t date) {
    const DateParts d = date_of_number(date);
    return wxString::Format("%04d/%02d/%02d", static_cast<int>(d.nen), static_cast<int>(d.tuki),
                            static_cast<int>(d.hi));
}

// The date typed on a row, in any form the importer reads (2026/1/25,
// 2026年1月25日, full-width digits); none when it is not a date.
std::optional<int64_t> typed_date(const wxString& text) {
    const csv_import::StatementDate d = csv_import::parse_statement_date(text.utf8_string(), 2000);
    if (d.status != csv_import::StatementDate::Status::ok) return std::nullopt;
    return date_number(d.nen, d.tuki, d.hi);
}

}  // namespace

TallendofrmDue::TallendofrmDue(wxWindow* parent, BookWindowHost& host)
    : SecondaryWindow(parent, host, Closing::redraws_main) {
    spn_days_ahead->SetValue(static_cast<int>(due_days_ahead(pobj->book())));
    read_due();
    show_due();
}

void TallendofrmDue::read_due() {
    due_ = read_due_rows(pobj->book(), today_number());
}

void TallendofrmDue::show_due() {
    dvl_due->DeleteAllItems();
    for (size_t i = 0; i < due_.size(); ++i) {
        const DueRow& r = due_[i];
        wxVector<wxVariant> values;
        values.push_back(wxVariant(r.ticked));
        values.push_back(wxVariant(date_text(r.date)));
        values.push_back(wxVariant(to_wx(r.bikou)));
        values.push_back(wxVariant(to_wx(r.asset)));
        values.push_back(wxVariant(to_wx(r.target)));
        values.push_back(wxVariant(amount_field_text(r.kingaku)));
        // The index into due_ travels with the item, so row_of does not rely on the display
        // position.
        dvl_due->AppendItem(values, static_cast<wxUIntPtr>(i));
    }
    btn_write->Enable(!due_.empty());
    btn_skip->Enable(!due_.empty());
}

const DueRow& TallendofrmDue::row_of(unsigned row) const {
    const wxUIntPtr at = dvl_due->GetItemData(dvl_due->RowToItem(static_cast<int>(row)));
    return due_.at(static_cast<size_t>(at));
}

// Stops at the first ticked row with a bad date, so on false the rows may be partly filled and
// must be dropped. True with no rows means nothing was ticked. Dates on unticked rows are not
// checked.
bool TallendofrmDue::read_ticked(std::vector<DueRowWrite>& rows) const {
    for (unsigned row = 0; row < static_cast<unsigned>(dvl_due->GetItemCount()); ++row) {
        if (!dvl_due->GetToggleValue(row, col_tick)) continue;
        const std::optional<int64_t> date = typed_date(dvl_due->GetTextValue(row, col_date));
        if (!date) {
            notice("日付が正しくありません。2026/1/25 のように入力してください。", "日付");
            return false;
        }
        rows.push_back({row_of(row), *date, dvl_due->GetTextValue(row, col_kingaku).utf8_string(),
                        dvl_due->GetTextValue(row, col_bikou).utf8_string()});
    }
    return true;
}

template <class Operation>
void TallendofrmDue::change(Operation&& operation) {
    try {
        // Scoped to the try block, so the normal cursor is back before a catch block shows its
        // message.
        wxBusyCursor busy;
        operation();
    } catch (const DueListChanged& changed) {
        show_refusal(changed);
    } catch (const ActionRefused& refused) {
        // A value the user typed: the rows stay as typed, to be corrected.
        show_refusal(refused);
        return;
    }
    // Reached after success and after DueListChanged: in both cases the rows on screen may no
    // longer match the book.
    read_due();
    show_due();
    pobj->book_changed();
}

void TallendofrmDue::spn_days_aheadOnSpinCtrl(wxSpinEvent& /*event*/) {
    const int64_t days = spn_days_ahead->GetValue();
    if (days == due_days_ahead(pobj->book())) return;
    // If the operation does not go through, due_ is kept and the next line puts the stored number
    // back in the control.
    if (run_book_operation([&] { set_due_days_ahead(pobj->book(), days); })) read_due();
    spn_days_ahead->SetValue(static_cast<int>(due_days_ahead(pobj->book())));
    show_due();
}

void TallendofrmDue::btn_writeOnButtonClick(wxCommandEvent& /*event*/) {
    std::vector<DueRowWrite> rows;
    if (!read_ticked(rows)) return;
    if (rows.empty()) {
        notice("記帳する行にチェックを付けてください。", "記帳の予定");
        return;
    }
    change([&] { write_due_rows(pobj->book(), rows, today_number()); });
}

void TallendofrmDue::btn_skipOnButtonClick(wxCommandEvent& /*event*/) {
    std::vector<DueRow> rows;
    wxDataViewItemArray selected;
    dvl_due->GetSelections(selected);
    for (const wxDataViewItem& item : selected) {
        const int row = dvl_due->ItemToRow(item);
        if (row != wxNOT_FOUND) rows.push_back(row_of(static_cast<unsigned>(row)));
    }
    if (rows.empty()) {
        notice("今回は記帳しない行を選んでください。", "記帳の予定");
        return;
    }
    const std::vector<DueKey> keys = skip_keys(rows);
    // Rows were selected but none gave a key, as with card bills alone.
    if (keys.empty()) {
        notice("カードの請求は見送れません。支払いを記帳するまで一覧に残ります。", "記帳の予定");
        return;
    }
    change([&] { skip_due(pobj->book(), keys); });
}

void TallendofrmDue::btn_closeOnButtonClick(wxCommandEvent& /*event*/) {
    Close();
}
