#include "windows/tallendo_frm_reportsisan.h"

#include <wx/msgdlg.h>

#include "store/book_files.h"
#include "text/text_rules.h"
#include "ui_support/today.h"
#include "ui_support/wx_text.h"
#include "workbook/workbook.h"

namespace {}  // namespace

TallendofrmReportSisan::TallendofrmReportSisan(wxWindow* parent, BookWindowHost& host)
    : frmReportSisan(parent), pobj(&host), report_tallendosql(host.book()) {
    txt_sheet_name->Disable();
    btn_export_sisansheet->Disable();
    ltbl_report_sisan->InsertColumn(0, u8("    レポート対象の資産名"), wxLIST_FORMAT_LEFT, 220);
    ltbl_report_sisan->InsertColumn(1, "Id", wxLIST_FORMAT_RIGHT, 0);
    draw_tbl_report_sisan();
}

void TallendofrmReportSisan::draw_tbl_report_sisan() {
    const auto& assets = report_tallendosql.SisanTblValues;
    if (assets.empty()) return;
    ltbl_report_sisan->DeleteAllItems();
    ltbl_report_sisan->InsertItem(0, u8("全資産残高"));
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
    long long id = -1;
    ltbl_report_sisan->GetItemText(row, 1).ToLongLong(&id);
    selected_sisan_id = id;
    btn_export_sisansheet->SetLabel(ltbl_report_sisan->GetItemText(row, 0) + u8(" のレポート作成"));
}

void TallendofrmReportSisan::btn_export_sisansheetOnButtonClick(wxCommandEvent& /*event*/) {
    if (selected_sisan_id < 0) return;
    if (selected_sisan_id == 0) {
        report_all_assets();
    } else {
        report_selected_asset();
    }
    // A failure leaves the window as it was, so the user can try again at once.
    if (last_export_ == Export::failed) return;
    btn_export_sisansheet->Disable();
    selected_sisan_id = -1;
    const long row = ltbl_report_sisan->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row >= 0) ltbl_report_sisan->SetItemState(row, 0, wxLIST_STATE_SELECTED);
}

void TallendofrmReportSisan::fail_export(const std::string& message) {
    last_export_ = Export::failed;
    wxMessageBox(to_wx(message), u8("Tallendo.xlsx への書き出しエラー"));
}

bool TallendofrmReportSisan::begin_export(Workbook& workbook) {
    const wxString name = to_wx(trim_white_space(txt_sheet_name->GetValue().utf8_string()));
    if (name.empty()) {
        wxMessageBox(u8("作成するシート名が入力されていません。"), u8("シート名未入力"));
        last_export_ = Export::stopped;
        return false;
    }
    const std::string utf8_name = name.utf8_string();
    const std::string problem = sheet_name_problem(utf8_name);
    if (!problem.empty()) {
        fail_export(problem);
        return false;
    }
    for (const std::string& existing : workbook.sheet_names()) {
        if (existing != utf8_name) continue;
        if (wxMessageBox(name + u8(" は、既にあります。よろしいですか？"), u8("シート名の確認"),
                         wxYES_NO) != wxYES) {
            last_export_ = Export::stopped;
            return false;
        }
        break;
    }
    // A name already in use, letter case ignored, gets a unique one derived
    // from it; the existing sheet is never touched.
    workbook.add_sheet(utf8_name);
    return true;
}

bool TallendofrmReportSisan::report_all_assets() {
    try {
        Workbook workbook(kWorkbookPath);
        if (!begin_export(workbook)) return false;
        workbook.save(kWorkbookPath);
        const wxDateTime today = today_date();
        workbook.write_text(1, 1, "全資産の残高");
        workbook.write_date(2, 1, today.GetYear(), today.GetMonth() + 1, today.GetDay());
        workbook.write_text(1, 3, "名称");
        workbook.write_text(2, 3, "\u3000\u3000残金");
        const auto& assets = report_tallendosql.SisanTblValues;
        int64_t total = 0;
        int row = 4;
        for (const rcdSisan& s : assets) {
            workbook.write_text(1, row, s.Namae);
            workbook.write_integer(2, row, s.Zankin);
            total = wrapping_balance_after(total, kind_syuunyuu, s.Zankin);
            ++row;
        }
        workbook.write_text(1, row + 1, "\u3000\u3000残金合計");
        workbook.write_integer(2, row + 1, total);
        workbook.set_column_width("A", 20);
        workbook.set_column_width("B", 10);
        workbook.save(kWorkbookPath);
        last_export_ = Export::written;
        return true;
    } catch (const WorkbookError& e) {
        fail_export(e.what());
        return false;
    }
}

bool TallendofrmReportSisan::report_selected_asset() {
    const auto it = report_tallendosql.SisanTblDict.find(selected_sisan_id);
    if (it == report_tallendosql.SisanTblDict.end()) return false;
    const rcdSisan sisan = it->second;
    try {
        Workbook workbook(kWorkbookPath);
        if (!begin_export(workbook)) return false;
        const wxDateTime today = today_date();
        workbook.write_text(4, 1, sisan.Namae + "の収支明細");
        workbook.write_date(7, 1, today.GetYear(), today.GetMonth() + 1, today.GetDay());
        const char* const headings[] = {"年",         "月",         "日",        "\u3000費目",
                                        "\u3000収入", "\u3000支出", "\u3000残金"};
        for (int c = 0; c < 7; ++c) workbook.write_text(c + 1, 3, headings[c]);
        const auto& assets = report_tallendosql.SisanTblDict;
        const auto& himoku = report_tallendosql.HimokuTblDict;
        int64_t balance = sisan.SyokiKingaku;
        int row = 4;
        // Read apart from the main window's list, which stays as it is drawn,
        // and written entry by entry, so a long ledger is never held twice.
        report_tallendosql.visit_items_of_asset(sisan.Id, sisan.Namae, [&](const rcdItems& e) {
            std::string label;
            if (is_transfer_kind(e.SyubetuNo)) {
                const auto other = e.IdouSisanNo ? assets.find(*e.IdouSisanNo) : assets.end();
                label = (other == assets.end() ? std::string("???") : other->second.Namae) +
                        (e.SyubetuNo == kind_idou_sisyutu ? " への出金" : " からの入金");
            } else {
                const auto h = e.HimokuNo ? himoku.find(*e.HimokuNo) : himoku.end();
                label = h == himoku.end() ? std::string("???") : h->second.Namae;
            }
            balance = wrapping_balance_after(balance, e.SyubetuNo, e.Kingaku);
            workbook.write_integer(1, row, e.Nen);
            workbook.write_integer(2, row, e.Tuki);
            workbook.write_integer(3, row, e.Hi);
            workbook.write_text(4, row, label);
            workbook.write_integer(adds_to_balance(e.SyubetuNo) ? 5 : 6, row, e.Kingaku);
            workbook.write_integer(7, row, balance);
            ++row;
        });
        const std::pair<const char*, double> widths[] = {{"A", 5},  {"B", 3},  {"C", 3}, {"D", 20},
                                                         {"E", 10}, {"F", 10}, {"G", 10}};
        for (const auto& [column, width] : widths) workbook.set_column_width(column, width);
        workbook.save(kWorkbookPath);
        last_export_ = Export::written;
        return true;
    } catch (const WorkbookError& e) {
        fail_export(e.what());
        return false;
    }
}

void TallendofrmReportSisan::frmReportSisanOnClose(wxCloseEvent& event) {
    pobj->book_changed();
    pobj->secondary_closed();
    event.Skip();
}
