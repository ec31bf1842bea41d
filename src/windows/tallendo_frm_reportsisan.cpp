/*
 * Lists the assets under a row for all of them together, and exports the chosen one as a report
 * sheet. Selecting a row stores its id in selected_sisan_id and enables the export; the button
 * then picks the report by that id. An export that did not fail clears the choice, so a row must
 * be selected again before the next one.
 */
#include "windows/tallendo_frm_reportsisan.h"

#include "book/asset_report.h"
#include "ui_support/today.h"
#include "ui_support/wx_text.h"
#include "windows/report_export_ui.h"

namespace {

// wxDateTime counts months from 0, so January becomes 1 here.
ReportDay report_day() {
    const wxDateTime today = today_date();
    return {today.GetYear(), today.GetMonth() + 1, today.GetDay()};
}

}  // namespace

TallendofrmReportSisan::TallendofrmReportSisan(wxWindow* parent, BookWindowHost& host)
    : SecondaryWindow(parent, host, Closing::redraws_main), report_tallendosql(host.book()) {
    // Both stay disabled until a row is selected.
    txt_sheet_name->Disable();
    btn_export_sisansheet->Disable();
    ltbl_report_sisan->InsertColumn(0, u8("    レポート対象の資産名"), wxLIST_FORMAT_LEFT, 220);
    // Zero width hides the column; it carries each row's id for the selection handler to read
    // back.
    ltbl_report_sisan->InsertColumn(1, "Id", wxLIST_FORMAT_RIGHT, 0);
    draw_tbl_report_sisan();
}

void TallendofrmReportSisan::draw_tbl_report_sisan() {
    const std::vector<rcdSisan> assets = asset_balances(report_tallendosql).assets;
    // Without assets the list is left as it is, and no row for all assets is added.
    if (assets.empty()) return;
    ltbl_report_sisan->DeleteAllItems();
    ltbl_report_sisan->InsertItem(0, u8("全資産残高"));
    // Id 0 stands for all assets together; the export button tests for it.
    ltbl_report_sisan->SetItem(0, 1, "0");
    for (size_t i = 0; i < assets.size(); ++i) {
        const long row =
            ltbl_report_sisan->InsertItem(static_cast<long>(i + 1), to_wx(assets[i].Namae));
        ltbl_report_sisan->SetItem(row, 1,
                                   wxString::Format("%lld", static_cast<long long>(assets[i].Id)));
        // The first asset is light blue: the colours count from the row of all assets.
        ltbl_report_sisan->SetItemBackgroundColour(row, wxColour(list_row_colour_name(row + 1)));
    }
}

void TallendofrmReportSisan::ltbl_report_sisanOnListItemSelected(wxListEvent& /*event*/) {
    const long row = ltbl_report_sisan->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0) return;
    txt_sheet_name->Enable();
    btn_export_sisansheet->Enable();
    // Stays -1, meaning no choice, if the text is not a number.
    long long id = -1;
    ltbl_report_sisan->GetItemText(row, 1).ToLongLong(&id);
    selected_sisan_id = id;
    relabel(btn_export_sisansheet, ltbl_report_sisan->GetItemText(row, 0) + u8(" のレポート作成"));
}

void TallendofrmReportSisan::btn_export_sisansheetOnButtonClick(wxCommandEvent& /*event*/) {
    // Negative means nothing is chosen, 0 means all assets, and a positive id means that one
    // asset.
    if (selected_sisan_id < 0) return;
    show_export_outcome(selected_sisan_id == 0 ? report_all_assets() : report_selected_asset());
}

std::string TallendofrmReportSisan::typed_sheet_name() const {
    return txt_sheet_name->GetValue().utf8_string();
}

void TallendofrmReportSisan::show_export_outcome(const ExportOutcome& outcome) {
    // A failure leaves the window as it was, so the user can try again at once.
    if (outcome.status == ExportOutcome::Status::failed) return;
    btn_export_sisansheet->Disable();
    selected_sisan_id = -1;
    // The row is unselected so that clicking it again counts as a new selection, which is what
    // enables the button.
    const long row = ltbl_report_sisan->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row >= 0) ltbl_report_sisan->SetItemState(row, 0, wxLIST_STATE_SELECTED);
}

ExportOutcome TallendofrmReportSisan::report_all_assets() {
    // The balances are read at the time of export, not taken from the list.
    return export_report_sheet(typed_sheet_name(), BlankSheetName::refused,
                               all_assets_sheet(asset_balances(report_tallendosql), report_day()));
}

ExportOutcome TallendofrmReportSisan::report_selected_asset() {
    // Only the id is kept from the list, so the asset is looked up again before its ledger is
    // made.
    const std::optional<rcdSisan> sisan = listed_asset(report_tallendosql, selected_sisan_id);
    if (!sisan) return ExportOutcome{};
    return export_report_sheet(typed_sheet_name(), BlankSheetName::refused,
                               ledger_sheet(report_tallendosql, *sisan, report_day()));
}
