#include "windows/tallendo_frm_reportbalance.h"

#include "ui_support/wx_text.h"
#include "windows/report_export_ui.h"

namespace {

const wxColour kGrey(237, 236, 236);

wxString number(int64_t n) {
    return wxString::Format("%lld", static_cast<long long>(n));
}

}  // namespace

TallendofrmReportBalance::TallendofrmReportBalance(wxWindow* parent, BookWindowHost& host)
    : SecondaryWindow(parent, host, Closing::reads_only), balance_tallendosql(host.book()) {
    init();
}

void TallendofrmReportBalance::init() {
    wxArrayString years;
    for (int64_t nen : entry_years(balance_tallendosql)) years.Add(number(nen));
    cmb_nendo4report->Set(years);
    cmb_nendo4report->ChangeValue(u8("年度"));
}

void TallendofrmReportBalance::cmb_nendo4reportOnCombobox(wxCommandEvent& /*event*/) {
    // Only a year chosen from the list draws; typed text does not.
    if (cmb_nendo4report->GetSelection() == wxNOT_FOUND) return;
    const wxString nen_s = cmb_nendo4report->GetString(cmb_nendo4report->GetSelection());
    long long nen = 0;
    if (!nen_s.ToLongLong(&nen)) return;
    draw_report_balance(nen_s, read_yearly_grid(balance_tallendosql, nen));
    pnl_to_tbl2sheet->Enable();
}

void TallendofrmReportBalance::draw_report_balance(const wxString& nen_s, YearlyGrid grid) {
    lbl_report_nendo->SetLabel(nen_s + u8(" 年度の費目別収支"));
    drawn_grid_ = std::move(grid);
    draw_grid(*drawn_grid_);
}

void TallendofrmReportBalance::draw_grid(const YearlyGrid& grid) {
    grd_nendo_report->BeginBatch();
    if (grd_nendo_report->GetNumberRows() > 0) {
        grd_nendo_report->DeleteRows(0, grd_nendo_report->GetNumberRows());
    }
    grd_nendo_report->AppendRows(static_cast<int>(grid.rows.size()));
    grd_nendo_report->SetColSize(0, 120);
    // Every text of the first column is centred: one attribute for the column
    // instead of one per cell.
    auto* centred = new wxGridCellAttr;
    centred->SetAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    grd_nendo_report->SetColAttr(0, centred);
    for (int c = 0; c < 14; ++c) {
        grd_nendo_report->SetColLabelValue(c, to_wx(grid.column_labels[c]));
    }
    for (size_t r = 0; r < grid.rows.size(); ++r) draw_row(static_cast<int>(r), grid.rows[r]);
    grd_nendo_report->EndBatch();
}

void TallendofrmReportBalance::draw_row(int row, const YearlyRow& content) {
    if (content.kind == YearlyRowKind::total) {
        // One attribute greys the whole row.
        auto* grey = new wxGridCellAttr;
        grey->SetBackgroundColour(kGrey);
        grd_nendo_report->SetRowAttr(row, grey);
    } else if (content.kind == YearlyRowKind::category) {
        grd_nendo_report->SetCellBackgroundColour(row, 0, kGrey);
    }
    if (!content.label.empty()) grd_nendo_report->SetCellValue(row, 0, to_wx(content.label));
    for (size_t c = 0; c < content.cells.size(); ++c) {
        if (content.cells[c]) {
            grd_nendo_report->SetCellValue(row, static_cast<int>(c) + 1, number(*content.cells[c]));
        }
    }
}

void TallendofrmReportBalance::btn_export2excelOnButtonClick(wxCommandEvent& /*event*/) {
    // Only a drawn year is exported: the panel is enabled by the first drawing.
    if (!drawn_grid_) return;
    // A blank name is not refused: the workbook gives the sheet a name.
    export_report_sheet(txt_sheet_name->GetValue().utf8_string(), BlankSheetName::named_by_workbook,
                        yearly_sheet(*drawn_grid_));
}
