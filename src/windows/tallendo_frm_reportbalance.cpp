#include "windows/tallendo_frm_reportbalance.h"

#include <wx/msgdlg.h>

#include "store/book_files.h"
#include "text/text_rules.h"
#include "ui_support/wx_text.h"
#include "workbook/workbook.h"

namespace {

const wxColour kGrey(237, 236, 236);

wxString number(int64_t n) {
    return wxString::Format("%lld", static_cast<long long>(n));
}

}  // namespace

TallendofrmReportBalance::TallendofrmReportBalance(wxWindow* parent, BookWindowHost& host)
    : frmReportBalance(parent), pobj(&host), balance_tallendosql(host.book()) {
    init();
}

void TallendofrmReportBalance::init() {
    wxArrayString years;
    for (int64_t nen : balance_tallendosql.read_nen_from_items()) years.Add(number(nen));
    cmb_nendo4report->Set(years);
    cmb_nendo4report->ChangeValue(u8("年度"));
    auto lists = balance_tallendosql.read_himoku_id_namae();
    himoku_sisyutu_id_namae = std::move(lists.first);
    himoku_syunyuu_id_namae = std::move(lists.second);
    for (const auto* list : {&himoku_sisyutu_id_namae, &himoku_syunyuu_id_namae}) {
        for (const HimokuIdNamae& t : *list) himoku_id_idx_dic[t.Id] = -1;
    }
}

void TallendofrmReportBalance::cmb_nendo4reportOnCombobox(wxCommandEvent& /*event*/) {
    // Only a year chosen from the list draws; typed text does not.
    if (cmb_nendo4report->GetSelection() == wxNOT_FOUND) return;
    const wxString nen_s = cmb_nendo4report->GetString(cmb_nendo4report->GetSelection());
    const auto [sisyutu, syuunyuu] =
        balance_tallendosql.read_items_sum_kingaku_of_nen(nen_s.utf8_string());
    draw_report_balance(nen_s, sisyutu, syuunyuu);
    pnl_to_tbl2sheet->Enable();
}

void TallendofrmReportBalance::draw_block(int first_row, const std::vector<HimokuIdNamae>& triples,
                                          const std::vector<YearSums>& results) {
    std::unordered_map<int64_t, size_t> positions;
    for (size_t p = 0; p < results.size(); ++p) positions[*results[p][0]] = p;
    for (size_t k = 0; k < triples.size(); ++k) {
        const int row = first_row + static_cast<int>(k);
        const HimokuIdNamae& t = triples[k];
        grd_nendo_report->SetCellValue(row, 0, to_wx(t.Namae));
        if (t.Ucount > 0) {
            grd_nendo_report->SetCellBackgroundColour(row, 0, kGrey);
            continue;
        }
        // Looked up among this block's own results: a subcategory whose
        // entries were re-booked to the other kind has its row only there.
        const auto found = positions.find(t.Id);
        if (found == positions.end()) continue;
        const YearSums& sums = results[found->second];
        for (int c = 1; c <= 13; ++c) {
            if (sums[c]) grd_nendo_report->SetCellValue(row, c, number(*sums[c]));
        }
    }
}

void TallendofrmReportBalance::draw_total_row(int row, const char* label,
                                              const std::array<int64_t, 13>& totals) {
    // One shared attribute greys the whole row.
    auto* grey = new wxGridCellAttr;
    grey->SetBackgroundColour(kGrey);
    grd_nendo_report->SetRowAttr(row, grey);
    grd_nendo_report->SetCellValue(row, 0, u8(label));
    for (int c = 1; c <= 13; ++c) grd_nendo_report->SetCellValue(row, c, number(totals[c - 1]));
}

void TallendofrmReportBalance::draw_report_balance(const wxString& nen_s,
                                                   const std::vector<YearSums>& sisyutu,
                                                   const std::vector<YearSums>& syuunyuu) {
    lbl_report_nendo->SetLabel(nen_s + u8(" 年度の費目別収支"));
    for (auto& [id, position] : himoku_id_idx_dic) position = -1;
    std::array<int64_t, 13> income{}, expense{}, balance{};
    // Totals over the result rows, whether a block row shows them or not;
    // wrapping, like every other total the program draws.
    auto add = [](int64_t a, int64_t b) { return wrapping_balance_after(a, kind_syuunyuu, b); };
    for (size_t p = 0; p < syuunyuu.size(); ++p) {
        himoku_id_idx_dic[*syuunyuu[p][0]] = static_cast<int64_t>(p);
        for (int c = 1; c <= 13; ++c) {
            if (!syuunyuu[p][c]) continue;
            income[c - 1] = add(income[c - 1], *syuunyuu[p][c]);
            balance[c - 1] = add(balance[c - 1], *syuunyuu[p][c]);
        }
    }
    for (size_t p = 0; p < sisyutu.size(); ++p) {
        himoku_id_idx_dic[*sisyutu[p][0]] = static_cast<int64_t>(p);
        for (int c = 1; c <= 13; ++c) {
            if (!sisyutu[p][c]) continue;
            expense[c - 1] = add(expense[c - 1], *sisyutu[p][c]);
            balance[c - 1] = wrapping_balance_after(balance[c - 1], kind_sisyutu, *sisyutu[p][c]);
        }
    }

    const int income_rows = static_cast<int>(himoku_syunyuu_id_namae.size());
    const int expense_rows = static_cast<int>(himoku_sisyutu_id_namae.size());
    grd_nendo_report->BeginBatch();
    if (grd_nendo_report->GetNumberRows() > 0) {
        grd_nendo_report->DeleteRows(0, grd_nendo_report->GetNumberRows());
    }
    grd_nendo_report->AppendRows(income_rows + expense_rows + 7);
    grd_nendo_report->SetColSize(0, 120);
    // Every text of the first column is centred: one attribute for the column
    // instead of one per cell.
    auto* centred = new wxGridCellAttr;
    centred->SetAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    grd_nendo_report->SetColAttr(0, centred);
    grd_nendo_report->SetCellValue(0, 0, u8("費目/項目"));
    for (int m = 1; m <= 12; ++m) grd_nendo_report->SetColLabelValue(m, number(m) + u8("月"));
    grd_nendo_report->SetColLabelValue(13, u8("年間合計"));

    draw_block(0, himoku_syunyuu_id_namae, syuunyuu);
    draw_total_row(income_rows + 1, "収入\u3000合計", income);
    draw_block(income_rows + 3, himoku_sisyutu_id_namae, sisyutu);
    draw_total_row(income_rows + expense_rows + 4, "支出\u3000合計", expense);
    draw_total_row(income_rows + expense_rows + 6, "収支\u3000合計", balance);
    grd_nendo_report->EndBatch();
}

void TallendofrmReportBalance::btn_export2excelOnButtonClick(wxCommandEvent& /*event*/) {
    try {
        Workbook workbook(kWorkbookPath);
        const std::string name = trim_white_space(txt_sheet_name->GetValue().utf8_string());
        const std::string problem = name.empty() ? std::string() : sheet_name_problem(name);
        if (!problem.empty()) throw WorkbookError(problem);
        for (const std::string& existing : workbook.sheet_names()) {
            if (existing != name) continue;
            if (wxMessageBox(to_wx(name) + u8(" は、既にあります。よろしいですか？"),
                             u8("シート名の確認"), wxYES_NO) != wxYES) {
                return;
            }
            break;
        }
        // An empty or blank name gets one the workbook chooses.
        workbook.add_sheet(name);
        workbook.save(kWorkbookPath);

        workbook.set_column_width("A", 20);
        for (const char* column : {"B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M"}) {
            workbook.set_column_width(column, 10);
        }
        workbook.set_column_width("N", 12);
        for (int c = 0; c < 14; ++c) {
            workbook.write_text(c + 1, 1, grd_nendo_report->GetColLabelValue(c).utf8_string());
        }
        for (int r = 0; r < grd_nendo_report->GetNumberRows(); ++r) {
            const wxString label = grd_nendo_report->GetCellValue(r, 0);
            if (!label.empty()) workbook.write_text(1, r + 2, label.utf8_string());
            for (int c = 1; c <= 13; ++c) {
                long long value = 0;
                const wxString cell = grd_nendo_report->GetCellValue(r, c);
                if (!cell.empty() && cell.ToLongLong(&value)) {
                    workbook.write_integer(c + 1, r + 2, value);
                }
            }
        }
        workbook.save(kWorkbookPath);
    } catch (const WorkbookError& e) {
        wxMessageBox(to_wx(e.what()), u8("Tallendo.xlsx への書き出しエラー"));
    }
}

void TallendofrmReportBalance::frmReportBalanceOnClose(wxCloseEvent& event) {
    // This window only reads: the main window needs no refresh.
    pobj->secondary_closed();
    event.Skip();
}
