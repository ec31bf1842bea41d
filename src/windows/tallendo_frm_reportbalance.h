// The yearly category balance report: income and expense of every category
// and subcategory month by month for a chosen year, with the totals, and its
// export as a new sheet of the workbook.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "forms/TallendoFormWithWXFB.h"
#include "store/TallendoSQL.h"
#include "windows/book_window_host.h"

class TallendofrmReportBalance : public frmReportBalance {
  public:
    TallendofrmReportBalance(wxWindow* parent, BookWindowHost& host);
    ~TallendofrmReportBalance() override = default;

    void init();
    void draw_report_balance(const wxString& nen_s, const std::vector<YearSums>& sisyutu,
                             const std::vector<YearSums>& syuunyuu);

  protected:
    void frmReportBalanceOnClose(wxCloseEvent& event) override;
    void cmb_nendo4reportOnCombobox(wxCommandEvent& event) override;
    void btn_export2excelOnButtonClick(wxCommandEvent& event) override;

    BookWindowHost* pobj;
    TallendoSQL& balance_tallendosql;
    std::vector<HimokuIdNamae> himoku_sisyutu_id_namae;
    std::vector<HimokuIdNamae> himoku_syunyuu_id_namae;
    std::unordered_map<int64_t, int64_t> himoku_id_idx_dic;

  private:
    // One block of triples drawn from `first_row` on, with its result rows.
    void draw_block(int first_row, const std::vector<HimokuIdNamae>& triples,
                    const std::vector<YearSums>& results);
    void draw_total_row(int row, const char* label, const std::array<int64_t, 13>& totals);
};
